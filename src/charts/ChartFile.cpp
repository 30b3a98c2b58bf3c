#include "charts/ChartFile.h"

#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>

#include "charts/ChartText.h"
#include "charts/Display.h"

namespace vantrosk {

TPictureFormat PictureFormatOf(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  if (ext == ".png") return TPictureFormat::pfPng;
  if (ext == ".jpg" || ext == ".jpeg") return TPictureFormat::pfJpeg;
  if (ext == ".svg") return TPictureFormat::pfSvg;
  return TPictureFormat::pfUnknown;
}

std::string SavePicture(const TDisplay& frame, const std::filesystem::path& file) {
  const QString name = QString::fromStdString(file.string());
  switch (PictureFormatOf(file)) {
    case TPictureFormat::pfPng:
    case TPictureFormat::pfJpeg: {
      const char* format = PictureFormatOf(file) == TPictureFormat::pfPng ? "PNG" : "JPEG";
      if (!frame.picture().save(name, format, PictureFormatOf(file) == TPictureFormat::pfJpeg ? 92 : -1))
        return "Cannot write file " + file.string();
      return {};
    }
    case TPictureFormat::pfSvg: {
      QSvgGenerator svg;
      svg.setFileName(name);
      svg.setSize(QSize(frame.Width(), frame.Height()));
      svg.setViewBox(QRect(0, 0, frame.Width(), frame.Height()));
      svg.setTitle(QStringLiteral("Vantrosk chart"));
      svg.setDescription(ReferenceText());
      QPainter painter;
      if (!painter.begin(&svg)) return "Cannot write file " + file.string();
      painter.fillRect(QRect(0, 0, frame.Width(), frame.Height()), Qt::white);
      frame.Render(painter);
      if (!painter.end()) return "Cannot write file " + file.string();
      return {};
    }
    case TPictureFormat::pfUnknown:
      break;
  }
  return "Unknown picture type of " + file.string() + " (use .png, .jpg, .jpeg or .svg)";
}

}  // namespace vantrosk
