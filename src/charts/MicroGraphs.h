#pragma once
// The chart drawer (TmicroGraphs): draws one chart of a draw list on the plot frame's picture:
// lines, filled lines, stacked lines, blobs, superimposed blobs or a histogram, with axes,
// titles and a legend that tells baseline rows from scenario rows.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

#include "charts/ColumnSpec.h"

class QPainter;

namespace vantrosk {

class TDisplay;

// What one drawing consists of, in pixels of the picture: computed from the draw list, then
// painted. Kept so that tests can check a chart's structure without looking at its pixels.
struct TChartPlan {
  struct TSeries {
    std::string title;
    QRgb colour = 0;
    std::vector<double> x, y, layered;  // per point; y already divided by the y-unit
    std::vector<bool> valid;            // both cells of the point are numbers
    double total = 0;                   // sum of the valid y values
  };
  struct TText {
    QString text;
    QRgb colour = 0;
  };
  struct TBar {
    QRect rect;
    QRgb fill;
  };
  struct TBlob {
    QPoint centre;
    int radius = 0;
    QRgb fill = 0;
    int partnerRadius = -1;  // superimposed blobs: the partner's outline, -1 for none
    QRgb partnerColour = 0;
    QString label;  // empty when it does not fit inside the circle
  };

  int width = 0, height = 0;
  int fontPixels = 0, textHeight = 0, leftStrip = 0;
  int graphType = gtLine;
  int n = 0;  // points per series
  std::vector<TSeries> series;
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  QRect grid;  // the plotting grid (QRect: right and bottom inclusive)
  int gridBottom = 0, gridRight = 0;

  std::vector<std::pair<int, QString>> yLines;  // pixel row and label
  int zeroLine = -1;                            // pixel row of the red zero line, -1 for none
  QString zeroLabel;
  std::vector<std::pair<int, QString>> xTicks;  // pixel column and label ("" when skipped)
  std::vector<std::vector<QPoint>> lines;       // per series, its points; -1 x marks a gap
  std::vector<std::vector<QPoint>> areas;       // per series, the filled polygon
  std::vector<TBar> bars;
  std::vector<TBlob> blobs;
  std::vector<std::vector<TText>> legend;  // lines of the legend; "[B]:" and "[I]:" in black
  int legendTop = 0, legendLineHeight = 0;
  QString footnote;  // empty when not drawn
  QString title, xTitle, yTitle;
  QRgb axisColour = 0;  // tick and grid lines
  bool showXTitle = false, showYTitle = false;
};

class TmicroGraphs {
 public:
  // At most this many y series are drawn; further entries are ignored.
  static constexpr int kMaxSeries = 40;

  explicit TmicroGraphs(TDisplay& plotFrame);

  void setLastLineLegend(bool value) { lastLineLegend_ = value; }
  // Draws the chart of `entries` (the x series first, carrying the settings) on the frame's
  // picture and sets the frame's grid, strips and ranges. Needs at least two entries (the
  // callers check); draws nothing otherwise.
  void drawlist(const std::vector<const TColumnSpec*>& entries);
  // The plan of the last drawing.
  const TChartPlan& Plan() const { return *plan_; }

  // Paints a plan on any device of the plan's size.
  static void Paint(QPainter& painter, const TChartPlan& plan);

  QRgb axisColour = qRgb(200, 200, 200);

 private:
  bool lastLineLegend_ = true;
  TDisplay& plotFrame_;
  std::shared_ptr<TChartPlan> plan_;
};

}  // namespace vantrosk
