#pragma once
// Text helpers of the spreadsheet package: XML escaping for writing and the number test that
// decides whether a cell is written as a number.

#include <string>
#include <string_view>

namespace vantrosk::VRAL::Excel {

// UTF-8 text made safe for XML character data (attribute = false) or a double-quoted attribute
// value. "<", ">" and a bare "&" become entity references; a well-formed reference already in
// the text ("&lt;", "&#163;", ...) is kept, so callers may write references themselves. Control
// characters that XML 1.0 cannot carry become "?"; CR (and, in attributes, TAB and LF) become
// character references so that they survive line-end normalisation.
std::string XmlEscape(std::string_view text, bool attribute = false);

// True when the whole text is a decimal number as SpreadsheetML stores one: optional sign,
// digits with an optional fraction, optional exponent. No blanks, hex, "inf" or "nan".
bool IsNumberText(std::string_view text);

// Name without its namespace prefix ("x:row" -> "row").
std::string_view LocalName(const char* name);

}  // namespace vantrosk::VRAL::Excel
