#include "model/DataLines.h"

#include <cmath>

#include "model/GridFuncs.h"
#include "platform/Convert.h"

namespace vantrosk::DataLines {
namespace {

bool InRange(const TStringList& lines, int index) { return index >= 0 && index < lines.Count(); }

std::string Found(const TStringList& lines, int index) {
  if (!InRange(lines, index)) return "the file ends after line " + std::to_string(lines.Count());
  return "found '" + lines[index] + "'";
}

[[noreturn]] void Fail(const TStringList& lines, int index, std::string_view what) {
  throw ELineError(index, "expected " + std::string(what) + ", " + Found(lines, index));
}

}  // namespace

int Find(const TStringList& lines, const std::string& text, int from) {
  for (int i = from < 0 ? 0 : from; i < lines.Count(); ++i)
    if (lines[i] == text) return i;
  return -1;
}

bool TryInt(const TStringList& lines, int index, int& value) {
  return InRange(lines, index) && TryStrToInt(lines[index], value);
}

bool TryFloat(const TStringList& lines, int index, double& value) {
  return InRange(lines, index) && TryStrToFloat(lines[index], value);
}

bool TryFloat(const TStringList& lines, int index, float& value) {
  double v = 0;
  if (!TryFloat(lines, index, v)) return false;
  value = static_cast<float>(v);
  return true;
}

bool TryBool(const TStringList& lines, int index, bool& value) {
  return InRange(lines, index) && TryStrToBool(lines[index], value);
}

const std::string& Line(const TStringList& lines, int index, std::string_view what) {
  if (!InRange(lines, index)) Fail(lines, index, what);
  return lines[index];
}

int Int(const TStringList& lines, int index, std::string_view what) {
  int v = 0;
  if (!TryInt(lines, index, v)) Fail(lines, index, what);
  return v;
}

double Float(const TStringList& lines, int index, std::string_view what) {
  double v = 0;
  if (!TryFloat(lines, index, v)) Fail(lines, index, what);
  return v;
}

bool Bool(const TStringList& lines, int index, std::string_view what) {
  bool v = false;
  if (!TryBool(lines, index, v)) Fail(lines, index, what);
  return v;
}

std::string SecondField(const TStringList& lines, int index, std::string_view what) {
  const std::string& line = Line(lines, index, what);
  // A tab that is the line's last character is not a separator.
  const size_t tab = line.find('\t');
  if (tab == std::string::npos || tab + 1 >= line.size())
    throw ELineError(index, "expected a label, a tab and " + std::string(what) + ", found '" + line + "'");
  return TGridFuncs::getdelimited(line, 1);
}

}  // namespace vantrosk::DataLines
