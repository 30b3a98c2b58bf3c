#include "ui/Theme.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <optional>

namespace vantrosk::ui {
namespace {

std::optional<QPalette>& Platform() {
  static std::optional<QPalette> palette;  // read-only after start-up
  return palette;
}

QPalette MadeDark() {
  QPalette p;
  const QColor window(45, 45, 48), base(30, 30, 30), text(230, 230, 230), disabled(127, 127, 127);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, QColor(55, 55, 58));
  p.setColor(QPalette::ToolTipBase, window);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, disabled);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, Qt::red);
  p.setColor(QPalette::Light, QColor(70, 70, 74));
  p.setColor(QPalette::Midlight, QColor(60, 60, 64));
  p.setColor(QPalette::Mid, QColor(40, 40, 42));
  p.setColor(QPalette::Dark, QColor(20, 20, 20));
  p.setColor(QPalette::Shadow, Qt::black);
  p.setColor(QPalette::Highlight, QColor(191, 144, 0));  // gold
  p.setColor(QPalette::HighlightedText, Qt::black);
  p.setColor(QPalette::Link, QColor(255, 200, 80));
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabled);
  return p;
}

QPalette MadeLight() {
  QPalette p = QApplication::style()->standardPalette();
  p.setColor(QPalette::Highlight, QColor(0, 128, 128));  // turquoise
  p.setColor(QPalette::HighlightedText, Qt::white);
  return p;
}

}  // namespace

void RememberPlatformPalette() {
  if (!Platform()) Platform() = QApplication::palette();
}

bool PlatformIsDark() {
  const QPalette p = Platform().value_or(QApplication::palette());
  return p.color(QPalette::Window).lightness() < 128;
}

void ApplyMode(bool dark) {
  if (dark == PlatformIsDark() && Platform())
    QApplication::setPalette(*Platform());
  else
    QApplication::setPalette(dark ? MadeDark() : MadeLight());
}

}  // namespace vantrosk::ui
