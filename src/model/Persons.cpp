#include "model/Persons.h"

#include "model/NameTable.h"

namespace vantrosk {

TSex SexFromIndex(int sexIndex) {
  return sexIndex == 1 ? sx_female : sx_male;
}
std::string SexName(int sexIndex) {
  return NameAt(kSexNames, sexIndex);
}
std::string SexTitle(int sexIndex) {
  return NameAt(kSexTitles, sexIndex);
}

std::string SmkStatusName(int status) {
  return NameAt(kSmkStatusNames, status);
}
int SmkTwoState(int status) {
  return status >= 0 && status < kSmkStatusCount ? kSmkTwoState[static_cast<size_t>(status)] : -1;
}
int SmkThreeState(int status) {
  return status >= 0 && status < kSmkStatusCount ? kSmkThreeState[static_cast<size_t>(status)] : -1;
}

std::string EventName(int event) {
  return NameAt(kEventNames, event);
}
int EventMultiplicity(int event) {
  return event >= 0 && event < kEventCount ? kEventMultiplicity[static_cast<size_t>(event)] : 0;
}

std::string MonthName(int month) {
  return NameAt(kMonthNames, month);
}
std::string DayName(int day) {
  return NameAt(kDayNames, day);
}

}  // namespace vantrosk
