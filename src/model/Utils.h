#pragma once
// String tests and splitting, text-type conversions, grid column sizing and locating a
// risk-factor data file.

#include <functional>
#include <string>
#include <vector>

namespace vantrosk {

class TStringGrid;

namespace Utils {

// Whole text is a base-10 64-bit integer; leading blanks and a sign allowed, nothing after it.
bool isInteger(const std::string& text);
// Whole text is a decimal number (long double range); leading blanks and a sign allowed.
bool isFloat(const std::string& text);
// isInteger or isFloat.
bool isNumeric(const std::string& text);

// Pieces between occurrences of delimiter; the text after the last one is the last piece.
// An empty delimiter yields one empty piece. removeEmpty drops empty pieces.
std::vector<std::string> splitString(const std::string& text, const std::string& delimiter, bool removeEmpty);
// Replaces every non-overlapping occurrence of from, left to right. An empty `from` changes nothing.
void stringReplaceAll(std::string& text, const std::string& from, const std::string& to);

// folder + "/" + the last (by name) file of folder whose extension is ".rfa" in any case;
// "null" when there is none.
std::string FindRfaFile(const std::string& folder);

// Core text is already 8-bit Windows-1252: both are identity (see platform/TextCodec.h for UTF-8).
inline std::string toStdString(const std::string& wide) {
  return wide;
}
inline std::string toUnicodeString(const std::string& eightBit) {
  return eightBit;
}

// Width of a text in pixels at a font size (points).
using TTextWidthFunc = std::function<int(const std::string& text, int fontSize)>;
// Estimate without a canvas: 3/4 of the font size per character (about 6 px at size 8).
int EstimateTextWidth(const std::string& text, int fontSize);
// Sets each column's width to the largest (text width + 20) x font size / 8 over its rows;
// a column without rows gets 0. A null grid is ignored.
void adjustStringGrid(TStringGrid* grid, const TTextWidthFunc& textWidth = EstimateTextWidth);

}  // namespace Utils
}  // namespace vantrosk
