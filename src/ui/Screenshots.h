#pragma once
// Pictures of every window and page, for looking at the layout after a change: the launcher,
// the setup page, the help page with each guide, then every page after the default NO2 run
// (hidden pages shown for the picture). Quits the application when done.

#include <QString>

namespace vantrosk::ui {

class TIntroWindow;

void StartScreenshots(TIntroWindow& launcher, const QString& folder);

}  // namespace vantrosk::ui
