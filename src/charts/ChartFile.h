#pragma once
// Saving the chart on the plot frame: PNG, JPEG or SVG by the file name's extension.

#include <filesystem>
#include <string>

namespace vantrosk {

class TDisplay;

enum class TPictureFormat { pfPng, pfJpeg, pfSvg, pfUnknown };

// By extension, ignoring case: ".png", ".jpg"/".jpeg", ".svg"; `otherwise` for any other name.
TPictureFormat PictureFormatOf(const std::filesystem::path& file, TPictureFormat otherwise = TPictureFormat::pfUnknown);

// The save dialog's filter: JPEG first (the picture menu's "save picture as jpeg"), PNG, SVG.
inline constexpr const char* kPictureFilter = "JPEG picture (*.jpg *.jpeg);;PNG picture (*.png);;SVG drawing (*.svg)";

// Writes the frame's last drawing under exactly `file`, as `format` (PictureFormatOf the name,
// when not given): PNG and JPEG as the picture, SVG as a vector drawing of the same size in
// pixels. The window saves a name without a known extension as JPEG. Returns an error text,
// empty on success.
std::string SavePicture(const TDisplay& frame, const std::filesystem::path& file,
                        TPictureFormat format = TPictureFormat::pfUnknown);

}  // namespace vantrosk
