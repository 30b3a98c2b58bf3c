#pragma once
// Help > About: version, where the program reads and writes its data, and the libraries it uses.

#include <QString>
#include <filesystem>

class QWidget;

namespace vantrosk::ui {

// The text of the About box (rich text).
QString AboutText(const std::filesystem::path& workingFolder, const std::filesystem::path& shippedFolder);
void ShowAbout(QWidget* parent, const std::filesystem::path& workingFolder);

}  // namespace vantrosk::ui
