#include "charts/MicroGraphs.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "charts/ChartText.h"
#include "charts/Display.h"
#include "platform/Convert.h"
#include "platform/FloatFormat.h"

namespace vantrosk {
namespace {

constexpr double kDaysPerYear = 365.25;
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGray = qRgb(128, 128, 128);
const char* const kFootnote =
    "disease colour differs for [B] and [I]; the number ### is the average expected disease exposure "
    "[days per person]";

bool IsBlob(int type) { return type == gtBlob || type == gtSuperimposeBlob; }

QString YLabel(double v, int decimals) {
  return QString::fromStdString(FloatToStrF(v, TFloatFormat::ffFixed, 8, std::clamp(decimals, 0, 15)));
}
QString WeightLabel(double total) {
  return QString::fromStdString(FloatToStrF(total * kDaysPerYear, TFloatFormat::ffFixed, 8, 0));
}

// The largest font not above `pixels` whose rendering of text fits in maxWidth (not below 7).
QFont FittingFont(const QString& text, int pixels, bool bold, int maxWidth) {
  QFont font = ChartFont(pixels, bold);
  while (pixels > 7 && QFontMetrics(font).horizontalAdvance(text) > maxWidth) font = ChartFont(--pixels, bold);
  return font;
}

// Reads the series of the list (steps 1 and 2 of a drawing).
void ReadSeries(const std::vector<const TColumnSpec*>& entries, TChartPlan& plan) {
  const TColumnSpec& first = *entries.front();
  const int t = std::min(static_cast<int>(entries.size()) - 1, TmicroGraphs::kMaxSeries);
  int n = first.ValueCount();
  const double unit = first.yUnit != 0 ? first.yUnit : 1.0;
  plan.series.resize(static_cast<size_t>(t));
  for (int s = 0; s < t; ++s) {
    const TColumnSpec& e = *entries[static_cast<size_t>(s) + 1];
    TChartPlan::TSeries& series = plan.series[static_cast<size_t>(s)];
    series.title = e.Title();
    series.colour = e.colour;
    for (int p = 0; p < n; ++p) {
      double x = 0, y = 0;
      const bool valid = TryStrToFloat(first.ValueText(p), x) && TryStrToFloat(e.ValueText(p), y);
      if (valid) y /= unit;
      if (valid && first.zeroYAxis && y < 0) {
        n = std::max(p - 1, 0);  // this series, every later series and the x labels end here
        break;
      }
      const double below = s == 0 ? 0.0 : plan.series[static_cast<size_t>(s) - 1].layered[static_cast<size_t>(p)];
      series.x.push_back(valid ? x : 0);
      series.y.push_back(valid ? y : 0);
      series.valid.push_back(valid);
      series.layered.push_back(below + (valid ? y : 0));
    }
  }
  plan.n = n;
  for (auto& series : plan.series) {
    series.x.resize(static_cast<size_t>(n));
    series.y.resize(static_cast<size_t>(n));
    series.valid.resize(static_cast<size_t>(n));
    series.layered.resize(static_cast<size_t>(n));
    series.total = 0;
    for (int p = 0; p < n; ++p)
      if (series.valid[static_cast<size_t>(p)]) series.total += series.y[static_cast<size_t>(p)];
  }
}

// The axis ranges (step 3).
void FindRanges(const TColumnSpec& first, TChartPlan& plan) {
  double yMax = -10000000.0, yMin = 1000000.0;
  bool any = false;
  for (const auto& series : plan.series)
    for (int p = 0; p < plan.n; ++p) {
      if (!series.valid[static_cast<size_t>(p)]) continue;
      any = true;
      yMax = std::max(yMax, series.y[static_cast<size_t>(p)]);
      yMin = std::min(yMin, series.y[static_cast<size_t>(p)]);
      if (first.graphType == gtLineLayered) {
        yMax = std::max(yMax, series.layered[static_cast<size_t>(p)]);
        yMin = std::min(yMin, series.layered[static_cast<size_t>(p)]);
      }
    }
  if (!any) yMin = 0, yMax = 1;
  if (first.zeroYAxis) yMin = 0;
  // A flat range would map every value to one pixel row outside the grid: widen it.
  if (yMax - yMin <= 1e-5) {
    const double d = std::fabs(yMax) > 1e-5 ? std::fabs(yMax) * 0.1 : 1.0;
    yMax += d;
    if (!first.zeroYAxis) yMin -= d;
  }
  double xMin = 0, xMax = 0;
  bool anyX = false;
  if (!plan.series.empty())
    for (int p = 0; p < plan.n; ++p)
      if (plan.series.front().valid[static_cast<size_t>(p)]) {
        if (!anyX) xMin = plan.series.front().x[static_cast<size_t>(p)];
        xMax = plan.series.front().x[static_cast<size_t>(p)];
        anyX = true;
      }
  if (first.fixedScale) {
    yMax = first.maxValue;
    yMin = first.minValue;
    xMax = first.xMaxValue;
    xMin = first.xMinValue;
  }
  if (xMax == xMin) xMax = xMin + 1;
  plan.xMin = xMin, plan.xMax = xMax, plan.yMin = yMin, plan.yMax = yMax;
}

// Legend lines (step 9): "[B]:" opens the first line; a label whose title was already given
// opens a new line with "[I]:" (the scenario rows); a line that would grow past maxWidth wraps.
void LayoutLegend(const TColumnSpec& first, int maxWidth, const QFontMetrics& fm, TChartPlan& plan) {
  const QString b = QStringLiteral("[B]:"), i = QStringLiteral("[I]:");
  plan.legend.push_back({{b, kBlack}});
  int lineWidth = fm.horizontalAdvance(b);
  std::set<std::string> titles;
  for (const auto& series : plan.series) {
    QString label = ToQString(series.title) + " ";
    if (first.legendType == ltNameWeight) label += WeightLabel(series.total) + " ";
    const int w = fm.horizontalAdvance(label) + 2;
    const bool repeated = titles.count(series.title) > 0;
    if (repeated) {
      plan.legend.push_back({{i, kBlack}});
      lineWidth = fm.horizontalAdvance(i);
      titles.clear();
    } else if (lineWidth + w > maxWidth && plan.legend.back().size() > 1) {
      plan.legend.push_back({});
      lineWidth = 0;
    }
    plan.legend.back().push_back({label, series.colour});
    lineWidth += w;
    titles.insert(series.title);
  }
}

// Blobs (step 8): one circle per series, its area the series total.
void LayoutBlobs(TChartPlan& plan) {
  const int t = static_cast<int>(plan.series.size());
  const bool superimposed = plan.graphType == gtSuperimposeBlob;
  const int count = superimposed ? t / 2 : t;
  auto radius = [&](int s) {
    const double total = plan.series[static_cast<size_t>(s)].total;
    return total > 0 ? std::sqrt(total / std::numbers::pi) : 0.0;
  };
  double d = 0, largest = 0;
  for (int s = 0; s < count; ++s) {
    d += 2 * radius(s);
    largest = std::max(largest, radius(s));
  }
  double k = d > 0 ? (plan.grid.width() - (t + 1) * 2) / d : 1.0;
  if (largest > 0 && 2 * k * largest > plan.grid.height()) k = plan.grid.height() / 2.0 / largest;
  const int middle = plan.grid.top() + plan.grid.height() / 2;
  QFontMetrics fm(ChartFont(plan.fontPixels));
  int x = plan.grid.left() + 2, previousR = 0;
  for (int s = 0; s < count; ++s) {
    const int r = static_cast<int>(std::floor(radius(s) * k));
    x = s == 0 ? x + r : x + previousR + r + 2;
    previousR = r;
    TChartPlan::TBlob blob;
    blob.centre = {x, middle};
    blob.radius = r;
    blob.fill = plan.series[static_cast<size_t>(s)].colour;
    QString label = WeightLabel(plan.series[static_cast<size_t>(s)].total);
    if (superimposed) {
      const int partner = s + t / 2;
      blob.partnerRadius = static_cast<int>(std::floor(radius(partner) * k));
      blob.partnerColour = plan.series[static_cast<size_t>(partner)].colour;
      label += ":" + WeightLabel(plan.series[static_cast<size_t>(partner)].total);
    }
    // Drawn inside the circle only (a label wider than the circle would cover its neighbours).
    if (fm.horizontalAdvance(label) < 2 * r - 4) blob.label = label;
    if (r > 0) plan.blobs.push_back(blob);
  }
}

}  // namespace

TmicroGraphs::TmicroGraphs(TDisplay& plotFrame) : plotFrame_(plotFrame), plan_(std::make_shared<TChartPlan>()) {}

void TmicroGraphs::drawlist(const std::vector<const TColumnSpec*>& entries) {
  if (entries.size() < 2) return;
  const TColumnSpec& first = *entries.front();
  auto plan = std::make_shared<TChartPlan>();
  TChartPlan& c = *plan;
  const int W = plotFrame_.Width(), H = plotFrame_.Height();
  c.width = W, c.height = H;
  c.graphType = first.graphType;
  c.axisColour = axisColour;
  c.fontPixels = ChartFontPixels(W, H);
  const QFontMetrics fm(ChartFont(c.fontPixels));
  const int h = fm.height();
  c.textHeight = h;

  ReadSeries(entries, c);
  FindRanges(first, c);
  // Labels one tenth of the range apart must differ: a range of 3 with no decimals would
  // label its lines 3, 3, 2, 2, ... (the setting stays as it is; only the labels gain digits).
  const double labelStep = (c.yMax - c.yMin) / 10;
  int yDecimals = std::max(first.yDecimals, 0);
  while (yDecimals < 6 && labelStep > 0 && labelStep < std::pow(10.0, -yDecimals)) ++yDecimals;

  // Left strip: room for the widest y label (also when the y maximum is at or below 0).
  const int labelWidth = std::max(fm.horizontalAdvance(YLabel(c.yMax, yDecimals) + "20"),
                                  fm.horizontalAdvance(YLabel(c.yMin, yDecimals) + "20"));
  const int L = std::min(2 * h + labelWidth, W / 3);
  c.leftStrip = L;

  // The legend pushes the grid down when it needs more lines than the top strip holds.
  int top = 7 * h;
  c.legendLineHeight = fm.height();
  c.legendTop = 3 * h;
  if (first.legendType != ltNoLegend) {
    LayoutLegend(first, W - 2 * L, fm, c);
    int bottomOfLegend = c.legendTop + static_cast<int>(c.legend.size()) * c.legendLineHeight;
    if (lastLineLegend_) {
      c.footnote = QString::fromLatin1(kFootnote);
      // Too wide for the picture at a readable size: two lines, split after the ";".
      if (FittingFont(c.footnote, c.fontPixels, false, W - 2 * h).pixelSize() < std::min(c.fontPixels, 10))
        c.footnote.replace(QStringLiteral("; "), QStringLiteral(";\n"));
      bottomOfLegend += c.legendLineHeight * (static_cast<int>(c.footnote.count('\n')) + 1);
    }
    top = std::max(top, bottomOfLegend + h);
  }
  const int bottom = std::max(H - 4 * h, top + 1);
  plotFrame_.setGridRect({L, top, W - L, bottom});
  plotFrame_.setAxis({0, 0, L, H});
  plotFrame_.setMaxMin(static_cast<float>(c.xMin), static_cast<float>(c.xMax), static_cast<float>(c.yMin),
                       static_cast<float>(c.yMax));
  c.grid = QRect(QPoint(L, top), QPoint(W - L, bottom));
  c.gridBottom = bottom;
  c.gridRight = W - L;
  const TDisplay& f = plotFrame_;
  auto py = [&](double y) { return f.YvalToPix(static_cast<float>(y)); };
  auto px = [&](double x) { return f.XvalToPix(static_cast<float>(x)); };

  c.title = ToQString(first.gridTitle) + (IsBlob(c.graphType) ? ": expected disease-days" : "");
  // Too long for one line at a readable size: two lines, broken at the comma nearest the middle.
  if (FittingFont(c.title, c.fontPixels, true, W - 2 * h).pixelSize() < std::min(c.fontPixels, 11)) {
    int best = -1;
    for (int i = c.title.indexOf(", "); i >= 0; i = c.title.indexOf(", ", i + 1))
      if (best < 0 || std::abs(i - c.title.size() / 2) < std::abs(best - c.title.size() / 2)) best = i;
    if (best > 0) c.title = c.title.left(best + 1) + "\n" + c.title.mid(best + 2);
  }
  c.xTitle = ToQString(first.xTitle);
  c.yTitle = ToQString(first.yTitle);
  c.showXTitle = first.showXTitle && !IsBlob(c.graphType);
  c.showYTitle = first.showYTitle && !IsBlob(c.graphType);

  if (IsBlob(c.graphType)) {
    LayoutBlobs(c);
  } else {
    for (int k = 0; k <= 10; ++k) {
      const double v = c.yMax - k * (c.yMax - c.yMin) / 10;
      c.yLines.emplace_back(py(v), YLabel(v, yDecimals));
    }
    if (!first.zeroYAxis && c.yMin < 0) {
      c.zeroLine = py(0);
      c.zeroLabel = YLabel(0, yDecimals);
    }
    // Histogram bars are at most 10 pixels wide and keep a gap between neighbours.
    const double spacing = c.n > 1 ? static_cast<double>(c.grid.width()) / (c.n - 1) : c.grid.width();
    const int halfBar = std::clamp(static_cast<int>(spacing * 0.35), 1, 5);
    const int zeroRow = std::clamp(py(0), top, bottom);
    int lastLabelRight = 0;
    for (size_t s = 0; s < c.series.size(); ++s) {
      const auto& series = c.series[s];
      std::vector<QPoint> line, area(static_cast<size_t>(2 * c.n), QPoint(-1, -1));
      for (int p = 0; p < c.n; ++p) {
        const auto sp = static_cast<size_t>(p);
        if (!series.valid[sp]) {
          line.emplace_back(-1, -1);
          continue;
        }
        const QPoint point(px(series.x[sp]), py(series.y[sp]));
        line.push_back(point);
        if (c.graphType == gtHistogram && p >= 1)
          c.bars.push_back({QRect(QPoint(point.x() - halfBar, std::min(point.y(), zeroRow)),
                                  QPoint(point.x() + halfBar, std::max(point.y(), zeroRow))),
                            series.y[sp] < 0 ? kRed : series.colour});
        const auto back = static_cast<size_t>(c.n - p - 1), front = static_cast<size_t>(c.n + p);
        if (c.graphType == gtLineLayered && s > 0) {
          area[back] = QPoint(point.x(), py(series.layered[sp]));
          area[front] = c.areas[s - 1][back];
        } else {
          area[back] = c.graphType == gtLineLayered ? QPoint(point.x(), py(series.layered[sp])) : point;
          area[front] = QPoint(point.x(), bottom);
        }
        if (s == 0) {
          const QString label = QString::fromStdString(FloatToStrF(series.x[sp], TFloatFormat::ffFixed, 6, 0));
          const int left = point.x() - fm.horizontalAdvance(label) / 2;
          const bool room = left > lastLabelRight + 10;
          c.xTicks.emplace_back(point.x(), room ? label : QString());
          if (room) lastLabelRight = left + fm.horizontalAdvance(label);
        }
      }
      c.lines.push_back(std::move(line));
      c.areas.push_back(std::move(area));
    }
  }
  plan_ = plan;
  plotFrame_.SetDrawing([plan](QPainter& painter) { Paint(painter, *plan); });
}

void TmicroGraphs::Paint(QPainter& painter, const TChartPlan& c) {
  const int W = c.width, H = c.height, h = c.textHeight;
  const QFont regular = ChartFont(c.fontPixels), bold = ChartFont(c.fontPixels, true);
  const QFontMetrics fm(regular);
  painter.fillRect(QRect(0, 0, W, H), Qt::white);
  painter.setFont(regular);
  const QRgb axis = c.axisColour;

  // Y axis: eleven lines with their labels, the title, the zero line.
  for (const auto& [row, label] : c.yLines) {
    painter.setPen(QPen(QColor(axis), 1));
    painter.drawLine(c.leftStrip - 3, row, c.gridRight, row);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, row - h / 2, c.leftStrip - 6, h), Qt::AlignRight | Qt::AlignVCenter, label);
  }
  if (c.showYTitle) {
    painter.save();
    painter.setFont(FittingFont(c.yTitle, c.fontPixels, true, H - 2 * h));
    painter.translate(h / 2.0, H / 2.0);
    painter.rotate(-90);
    const int w = painter.fontMetrics().horizontalAdvance(c.yTitle);
    painter.drawText(QRect(-w / 2 - 2, 0, w + 4, h + 2), Qt::AlignCenter, c.yTitle);
    painter.restore();
  }
  if (c.zeroLine >= 0) {
    painter.setPen(QPen(QColor(kRed), 1));
    painter.drawLine(c.leftStrip - 3, c.zeroLine, c.gridRight, c.zeroLine);
    painter.drawText(QRect(c.gridRight + 3, c.zeroLine - h / 2, W - c.gridRight - 3, h), Qt::AlignLeft | Qt::AlignVCenter,
                     c.zeroLabel);
  }

  // X axis: a tick line per point, labels where they do not crowd each other.
  const int topRow = c.yLines.empty() ? c.grid.top() : c.yLines.front().first;
  for (const auto& [column, label] : c.xTicks) {
    painter.setPen(QPen(QColor(axis), 1));
    painter.drawLine(column, c.gridBottom + 2, column, topRow);
    if (label.isEmpty()) continue;
    painter.setPen(Qt::black);
    const int w = fm.horizontalAdvance(label);
    painter.drawText(QRect(column - w / 2 - 1, c.gridBottom + h / 2, w + 2, h), Qt::AlignCenter, label);
  }
  if (c.showXTitle) {
    painter.setFont(bold);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, H - 3 * h / 2 - h, W, h), Qt::AlignHCenter | Qt::AlignBottom, c.xTitle);
    painter.setFont(regular);
  }

  // Series: smooth lines and areas; axes and bars stay on whole pixels.
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (size_t s = 0; s < c.lines.size(); ++s) {
    if (c.graphType == gtHistogram) continue;
    painter.setPen(QPen(QColor(c.series[s].colour), 2));
    // Segments between neighbouring drawn points (a gap where a value is not a number); drawn
    // one by one, which strokes far faster than a polyline of a hundred points.
    const auto& line = c.lines[s];
    QVector<QLine> segments;
    for (size_t p = 1; p < line.size(); ++p)
      if (line[p - 1].x() >= 0 && line[p].x() >= 0) segments.append(QLine(line[p - 1], line[p]));
    painter.drawLines(segments);
  }
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const auto& bar : c.bars) {
    painter.setPen(QPen(QColor(kGray), 1));
    painter.setBrush(QColor(bar.fill));
    painter.drawRect(bar.rect);
  }
  // Areas are not smoothed: neighbouring layers meet without a seam, and 40 of them fill fast.
  painter.setRenderHint(QPainter::Antialiasing, false);
  if (c.graphType == gtLineFilled || c.graphType == gtLineLayered) {
    for (size_t s = 0; s < c.areas.size(); ++s) {
      QPolygon polygon;
      for (const QPoint& point : c.areas[s])
        if (point.x() >= 0) polygon << point;
      // Filled lines overlap one another: see-through, so that no series hides those before it.
      QColor colour(c.series[s].colour);
      if (c.graphType == gtLineFilled) colour.setAlpha(150);
      painter.setPen(QPen(colour, 1));
      painter.setBrush(colour);
      painter.drawPolygon(polygon);
    }
  }
  for (const auto& blob : c.blobs) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(blob.fill));
    painter.drawEllipse(blob.centre, blob.radius, blob.radius);
    if (blob.partnerRadius >= 0) {
      painter.setPen(QPen(QColor(blob.partnerColour), 2));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(blob.centre, blob.partnerRadius, blob.partnerRadius);
    }
    if (!blob.label.isEmpty()) {
      painter.setPen(Qt::black);
      painter.drawText(QRect(blob.centre.x() - blob.radius, blob.centre.y() - h / 2, 2 * blob.radius, h),
                       Qt::AlignCenter, blob.label);
    }
  }
  painter.setBrush(Qt::NoBrush);
  painter.setRenderHint(QPainter::Antialiasing, false);

  // Legend: lines left-aligned in a block centred on the picture, then the footnote.
  if (!c.legend.empty()) {
    int blockWidth = 0;
    for (const auto& line : c.legend) {
      int w = 0;
      for (const auto& item : line) w += fm.horizontalAdvance(item.text) + 2;
      blockWidth = std::max(blockWidth, w);
    }
    int y = c.legendTop;
    for (const auto& line : c.legend) {
      int x = (W - blockWidth) / 2;
      for (const auto& item : line) {
        painter.setPen(QColor(item.colour));
        painter.drawText(QPoint(x, y + fm.ascent()), item.text);
        x += fm.horizontalAdvance(item.text) + 2;
      }
      y += c.legendLineHeight;
    }
    const QStringList notes = c.footnote.split('\n', Qt::SkipEmptyParts);
    QString longest;
    for (const QString& note : notes)
      if (note.size() > longest.size()) longest = note;
    painter.setFont(FittingFont(longest, c.fontPixels, false, W - 2 * h));
    for (const QString& note : notes) {
      painter.setPen(Qt::black);
      painter.drawText(QRect(0, y, W, c.legendLineHeight), Qt::AlignHCenter | Qt::AlignVCenter, note);
      y += c.legendLineHeight;
    }
  }

  // Title and reference line.
  const QStringList titleLines = c.title.split('\n');
  QString longestTitle;
  for (const QString& line : titleLines)
    if (line.size() > longestTitle.size()) longestTitle = line;
  painter.setFont(FittingFont(longestTitle, c.fontPixels, true, W - 2 * h));
  painter.setPen(Qt::black);
  for (int i = 0; i < titleLines.size(); ++i)
    painter.drawText(QRect(0, h / 2 + i * h, W, h), Qt::AlignHCenter | Qt::AlignVCenter, titleLines[i]);
  painter.setFont(bold);
  painter.drawText(QPoint(3 * h / 2, H - 3 * h / 2 + QFontMetrics(bold).ascent()), ReferenceText());
}

}  // namespace vantrosk
