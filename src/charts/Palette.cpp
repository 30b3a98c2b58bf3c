#include "charts/Palette.h"

#include <array>

namespace vantrosk {
namespace {

// Red, dark yellow, teal, green and their darker shades, in the order rows take them.
constexpr std::array<QRgb, 8> kCycle = {qRgb(217, 78, 78), qRgb(217, 199, 78), qRgb(0, 149, 149),
                                        qRgb(62, 173, 62), qRgb(114, 0, 0),    qRgb(114, 99, 0),
                                        qRgb(0, 71, 71),   qRgb(0, 91, 0)};

}  // namespace

QRgb PaletteColour(int index) {
  if (index <= 0) return qRgb(255, 255, 255);
  return kCycle[static_cast<size_t>((index - 1) % static_cast<int>(kCycle.size()))];
}

}  // namespace vantrosk
