#pragma once
// Saving the chart on the plot frame: PNG, JPEG or SVG by the file name's extension.

#include <filesystem>
#include <string>

namespace vantrosk {

class TDisplay;

enum class TPictureFormat { pfPng, pfJpeg, pfSvg, pfUnknown };

// By extension, ignoring case: ".png", ".jpg"/".jpeg", ".svg".
TPictureFormat PictureFormatOf(const std::filesystem::path& file);

// Writes the frame's last drawing under exactly `file`: PNG and JPEG as the picture, SVG as
// vector drawing of the same size. Returns an error text, empty on success.
std::string SavePicture(const TDisplay& frame, const std::filesystem::path& file);

}  // namespace vantrosk
