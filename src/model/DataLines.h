#pragma once
// Reading values from the lines of a data file held as a list. The readers of the disease
// model report a required value that is missing or malformed with ELineError, which carries the
// 0-based line index; the disease loader adds the file name (EDataFileError).

#include <string>
#include <string_view>
#include <vector>

#include "platform/Errors.h"
#include "platform/StringList.h"

namespace vantrosk {

// A required value of a list of lines that is missing or is not what was expected.
class ELineError : public EConvertError {
 public:
  // line: 0-based index into the list (may equal the count: the list ended too early).
  ELineError(int line, const std::string& what) : EConvertError(what), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// First and last line (0-based) used by a reader; -1 when nothing was read.
struct TLineRange {
  int first = -1;
  int last = -1;
};

namespace DataLines {

// Index of the first line equal to text at index >= from, -1 when absent.
int Find(const TStringList& lines, const std::string& text, int from = 0);

// "Try" forms: false when the index is outside the list or the text does not convert.
bool TryInt(const TStringList& lines, int index, int& value);
bool TryFloat(const TStringList& lines, int index, double& value);
bool TryFloat(const TStringList& lines, int index, float& value);
bool TryBool(const TStringList& lines, int index, bool& value);

// Raising forms: ELineError naming what was expected and what was found.
const std::string& Line(const TStringList& lines, int index, std::string_view what);
int Int(const TStringList& lines, int index, std::string_view what);
double Float(const TStringList& lines, int index, std::string_view what);
bool Bool(const TStringList& lines, int index, std::string_view what);

// What a data value may hold. Every kind must also be finite as a 32-bit float.
enum class TValueRange {
  kProbability,  // a yearly risk or a share: 0 to 1
  kNonNegative,  // a rate, a relative risk, a cost or a count: >= 0
};

// A number within range, as the float the model stores; ELineError naming the range otherwise.
float Value(const TStringList& lines, int index, std::string_view what, TValueRange range);
// True when value lies within range and is finite as a float.
bool InValueRange(double value, TValueRange range);

// An age-indexed table of n groups after line `at`, each "lower age, male value, female value"
// on three lines; `at` ends on the last line read. The lower ages must rise strictly within
// 0..maxAge, so a missing, extra or shifted line is refused with its line rather than read as
// the next group's value.
void AgeTable(const TStringList& lines, int& at, int n, int maxAge, TValueRange range, std::vector<int>& ages,
              std::vector<float>& male, std::vector<float>& female);

// Second tab-separated field of a labelled value line ("label<TAB>1.23"), cleaned like every
// delimited field; throws ELineError when the line has no tab.
std::string SecondField(const TStringList& lines, int index, std::string_view what);

}  // namespace DataLines
}  // namespace vantrosk
