#include "ui/About.h"

#include <QMessageBox>
#include <QtGlobal>

#include "platform/InstallPaths.h"
#include "ui/Text.h"

namespace vantrosk::ui {

QString AboutText(const std::filesystem::path& workingFolder, const std::filesystem::path& shippedFolder) {
  const auto html = [](const std::filesystem::path& p) { return PathToQ(p).toHtmlEscaped(); };
  return QStringLiteral(
             "<h3>Vantrosk %1</h3>"
             "<p>Health and cost impact of outdoor air pollution.</p>"
             "<p><b>Your data folder</b> (runs write here): %2<br>"
             "Move it with the environment variable %3.</p>"
             "<p><b>Shipped program folder</b> (read only; \"Restore Defaults\" copies from it): %4<br>"
             "Move it with the environment variable %5.</p>"
             "<p><b>Libraries</b>: Qt %6 (LGPL-3.0), zlib (Zlib licence), minizip (Zlib licence), "
             "pugixml (MIT), CLI11 (BSD-3-Clause), nlohmann/json (MIT).</p>")
      .arg(QStringLiteral(VANTROSK_VERSION), html(workingFolder), QString::fromLatin1(kDataHomeVariable),
           html(shippedFolder), QString::fromLatin1(kProgramDirVariable), QString::fromLatin1(qVersion()));
}

void ShowAbout(QWidget* parent, const std::filesystem::path& workingFolder) {
  QMessageBox::about(parent, QObject::tr("About Vantrosk"),
                     AboutText(workingFolder, ShippedProgramFolder(VANTROSK_DEFAULT_PROGRAM_DIR)));
}

}  // namespace vantrosk::ui
