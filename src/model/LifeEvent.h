#pragma once
// A life-event record, used to convert event codes.

#include <string>

#include "model/Persons.h"

namespace vantrosk {

class TLifeEvent {
 public:
  TLifeEvent(float time, int id, int diseaseRef, Tevent event, const std::string& text);

  static int EventMultiplicity(Tevent event);  // 1 for events 1, 2, 4 and 7
  static std::string eventToStr(Tevent event);
  static int eventToInt(Tevent event);
  static Tevent IntToEvent(int value);  // 1..7 give that event, anything else ev_born

  int id;
  float time;
  int diseaseRef;     // a TDiseases value or -1
  std::string label;  // event name, "[disease name]" for disease and dies, "[text]" for bmi
  std::string text;
  Tevent event;
  int multiplicity;
};

}  // namespace vantrosk
