#pragma once
// The draw list's colours, indexed by grid row.

#include <QRgb>

namespace vantrosk {

// Entries of the palette table: 0 is white, 1 to 71 repeat a cycle of eight colours.
inline constexpr int kPaletteSize = 72;

// The colour of palette entry `index`. An index past the table carries on around the cycle;
// a negative index gives white.
QRgb PaletteColour(int index);

}  // namespace vantrosk
