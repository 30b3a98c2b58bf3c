#pragma once
// Light and dark mode. The platform's own palette is kept for the mode it belongs to; the other
// mode gets a palette of its own. Call RememberPlatformPalette once, before any mode is set.

namespace vantrosk::ui {

void RememberPlatformPalette();
// True when the platform's palette has dark windows.
bool PlatformIsDark();
// Applies the light or the dark palette to the whole application.
void ApplyMode(bool dark);

}  // namespace vantrosk::ui
