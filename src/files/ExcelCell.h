#pragma once
// A spreadsheet cell: a text (8-bit, as written or read) and a style of text and fill colours.

#include <cstdint>
#include <string>
#include <type_traits>

namespace vantrosk::VRAL::Excel {

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Colour&) const = default;
};

// Text colour.
struct Font {
  Colour colour{0, 0, 0};
  bool operator==(const Font&) const = default;
};

// Background colour.
struct Fill {
  Colour colour{255, 255, 255};
  bool operator==(const Fill&) const = default;
};

// Black text on white by default; equal when all six bytes are equal.
struct Style {
  Font font;
  Fill fill;
  bool operator==(const Style&) const = default;
};

class Cell {
 public:
  Cell() = default;
  // A text with text colour (fontR, fontG, fontB) on fill colour (fillR, fillG, fillB).
  explicit Cell(std::string text, std::uint8_t fontR = 0, std::uint8_t fontG = 0, std::uint8_t fontB = 0,
                std::uint8_t fillR = 255, std::uint8_t fillG = 255, std::uint8_t fillB = 255);

  Cell& operator=(const std::string& text) {
    text_ = text;
    return *this;
  }
  Cell& operator=(const char* text) {
    text_ = text;
    return *this;
  }
  // Numbers are stored as std::to_string writes them: integers in decimal (a char as its code),
  // floating-point values with 6 decimals.
  template <typename N>
  requires std::is_arithmetic_v<N> Cell& operator=(N value) {
    if constexpr (std::is_integral_v<N> && sizeof(N) < sizeof(int))
      text_ = std::to_string(static_cast<int>(value));
    else
      text_ = std::to_string(value);
    return *this;
  }

  const char* c_str() const { return text_.c_str(); }
  const std::string& text() const { return text_; }
  operator std::string() const { return text_; }
  bool operator==(const std::string& text) const { return text_ == text; }
  bool operator==(const char* text) const { return text_ == text; }
  bool empty() const { return text_.empty(); }

  Colour getForeground() const { return style_.font.colour; }
  void setForeground(std::uint8_t r, std::uint8_t g, std::uint8_t b) { style_.font.colour = {r, g, b}; }
  Colour getBackground() const { return style_.fill.colour; }
  void setBackground(std::uint8_t r, std::uint8_t g, std::uint8_t b) { style_.fill.colour = {r, g, b}; }
  const Style& getStyle() const { return style_; }
  void setStyle(const Style& style) { style_ = style; }

 private:
  std::string text_;
  Style style_;
};

}  // namespace vantrosk::VRAL::Excel
