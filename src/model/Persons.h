#pragma once
// Sex, smoking status and life events of a person, and calendar names for time stamps.

#include <array>
#include <string>
#include <string_view>

namespace vantrosk {

// Sex as the disease model sees it; 0 is not a valid sex for a risk query.
enum TSex : int { sx_male = 1, sx_female = 2 };
// Elsewhere sex is a 0-based index (0 male, 1 female, 2 both where a cohort allows it).
inline constexpr std::array<TSex, 2> kSexOfIndex = {sx_male, sx_female};
inline constexpr std::array<std::string_view, 2> kSexNames = {"male", "female"};
// Grid titles, indexed 0, 1, 2.
inline constexpr std::array<std::string_view, 3> kSexTitles = {"Male", "Female", "Male+Female"};

// TSex of a 0-based sex index (0 -> 1, 1 -> 2); sx_male for any other index.
TSex SexFromIndex(int sexIndex);
// "male", "female"; empty text for other indexes.
std::string SexName(int sexIndex);
// "Male", "Female", "Male+Female"; empty text for other indexes.
std::string SexTitle(int sexIndex);

enum TSmkStatus : int { smk_non = 0, smk_light, smk_medium, smk_heavy, smk_never, smk_ex };
inline constexpr int kSmkStatusCount = 6;
inline constexpr std::array<std::string_view, kSmkStatusCount> kSmkStatusNames = {
    "non smoker", "light smoker", "medium smoker", "heavy smoker", "never smoked", "ex smoker"};
// 0 non-smoker, 1 smoker.
inline constexpr std::array<int, kSmkStatusCount> kSmkTwoState = {0, 1, 1, 1, 0, 0};
// 0 never smoked, 1 ex-smoker, 2 smoker.
inline constexpr std::array<int, kSmkStatusCount> kSmkThreeState = {1, 2, 2, 2, 0, 1};

std::string SmkStatusName(int status);
// -1 outside 0..5.
int SmkTwoState(int status);
int SmkThreeState(int status);

enum Tevent : int {
  ev_born = 0,
  ev_bmi,
  ev_event2,
  ev_departs,
  ev_disease,
  ev_dies,
  ev_anevent,
  ev_giveBirth
};
inline constexpr int kEventCount = 8;
inline constexpr std::array<std::string_view, kEventCount> kEventNames = {
    "born", "bmi", "event2", "departs", "disease", "dies", "anevent", "give birth"};
// 1: can happen more than once in a life; 0: once at most.
inline constexpr std::array<int, kEventCount> kEventMultiplicity = {0, 1, 1, 0, 1, 0, 0, 1};

std::string EventName(int event);
// 0 for values outside 0..7.
int EventMultiplicity(int event);

// Calendar names of run time stamps: month 0 = January, day 0 = Sunday.
inline constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
inline constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                              "Thursday", "Friday", "Saturday"};
std::string MonthName(int month);
std::string DayName(int day);

}  // namespace vantrosk
