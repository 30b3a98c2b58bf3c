// The chart drawer's structure: what is drawn, independent of the fonts of the machine.

#include <gtest/gtest.h>

#include "ChartFixtures.h"
#include "charts/Display.h"
#include "charts/MicroGraphs.h"
#include "charts/MultiDraw.h"
#include "charts/Palette.h"

namespace vantrosk {
namespace {

using test::SeriesGrid;
using test::Years;

// Draws rows 1.. of `grid` (row 0 the x series) with the given settings.
const TChartPlan& Draw(TDisplay& frame, TmicroGraphs& drawer, const TStringGrid& grid,
                       const std::vector<std::pair<std::string, std::string>>& settings,
                       const std::vector<int>& rows = {}) {
  TmultiDraw d;
  d.addRowToDrawList(grid, "year", 0);
  if (rows.empty())
    for (int r = 1; r < grid.RowCount(); ++r) d.addRowToDrawList(grid, "Baseline", r);
  for (int r : rows) d.addRowToDrawList(grid, "Baseline", r);
  d.listgraphs();
  for (const auto& [k, v] : settings) EXPECT_TRUE(d.SetSetting(k, v)) << k;
  d.SetGraphics();
  drawer.drawlist(d.Entries());
  (void)frame;
  return drawer.Plan();
}

TEST(MicroGraphsTest, HistogramHasNoBarForTheFirstPointAndRedBarsBelowZero) {
  const TStringGrid g = SeriesGrid(Years(2015, 5), {{"[B-S] costs", {"0", "3", "-2", "4", "-1"}}});
  TDisplay frame(400, 300);
  TmicroGraphs drawer(frame);
  const TChartPlan& plan = Draw(frame, drawer, g, {{"graph type", "histogram"}, {"zero y-axis", "false"}});
  ASSERT_EQ(plan.bars.size(), 4u);
  const QRgb series = PaletteColour(1);
  EXPECT_EQ(plan.bars[0].fill, series);
  EXPECT_EQ(plan.bars[1].fill, qRgb(255, 0, 0));
  EXPECT_EQ(plan.bars[3].fill, qRgb(255, 0, 0));
  // A negative bar hangs below the zero line, a positive one stands on it.
  EXPECT_GT(plan.bars[1].rect.bottom(), plan.zeroLine);
  EXPECT_LE(plan.bars[0].rect.bottom(), plan.zeroLine + 1);
  EXPECT_GE(plan.zeroLine, 0) << "a red zero line when the range goes below 0";
  EXPECT_GT(test::CountColour(frame.picture(), qRgb(255, 0, 0)), 20) << "red bars are painted";
}

TEST(MicroGraphsTest, ZeroYAxisShortensEveryLineAtTheFirstNegativeValue) {
  const TStringGrid g = SeriesGrid(Years(2015, 6), {{"a", {"1", "2", "3", "4", "5", "6"}},
                                                    {"b", {"1", "2", "3", "-4", "5", "6"}},
                                                    {"c", {"1", "2", "3", "4", "5", "6"}}});
  TDisplay frame(400, 300);
  TmicroGraphs drawer(frame);
  const TChartPlan& plan = Draw(frame, drawer, g, {{"zero y-axis", "true"}});
  EXPECT_EQ(plan.n, 2);
  for (const auto& line : plan.lines) EXPECT_EQ(line.size(), 2u);
  EXPECT_EQ(plan.xTicks.size(), 2u);
  EXPECT_EQ(plan.yMin, 0.0);
  EXPECT_EQ(plan.xMax, 2016.0);
}

TEST(MicroGraphsTest, DrawsTheFirstFortySeriesOnly) {
  std::vector<std::pair<std::string, std::vector<std::string>>> rows;
  for (int s = 0; s < 45; ++s) rows.push_back({"s" + std::to_string(s), {"1", "2", std::to_string(s)}});
  const TStringGrid g = SeriesGrid(Years(2015, 3), rows);
  TDisplay frame(400, 300);
  TmicroGraphs drawer(frame);
  const TChartPlan& plan = Draw(frame, drawer, g, {});
  EXPECT_EQ(plan.series.size(), 40u);
  EXPECT_EQ(plan.lines.size(), 40u);
  EXPECT_EQ(plan.yMax, 39.0) << "the ignored series do not widen the range";
}

TEST(MicroGraphsTest, LegendOpensWithBaselineAndStartsAScenarioLineAtTheFirstRepeatedTitle) {
  const TStringGrid base = SeriesGrid(Years(2015, 3), {{"stroke", {"0.1", "0.2", "0.3"}}, {"copd", {"0.1", "0.1", "0.1"}}});
  const TStringGrid scenario = base;
  TmultiDraw d;
  d.addRowToDrawList(base, "Baseline", 0);
  d.addRowToDrawList(base, "Baseline", 1);
  d.addRowToDrawList(base, "Baseline", 2);
  d.addRowToDrawList(scenario, "Scenario", 1);
  d.addRowToDrawList(scenario, "Scenario", 2);
  d.listgraphs();
  d.SetSetting("legend type", "name+weight");
  d.SetGraphics();
  TDisplay frame(800, 600);
  TmicroGraphs drawer(frame);
  drawer.drawlist(d.Entries());
  const auto& legend = drawer.Plan().legend;
  ASSERT_EQ(legend.size(), 2u);
  EXPECT_EQ(legend[0][0].text, "[B]:");
  EXPECT_EQ(legend[1][0].text, "[I]:");
  ASSERT_EQ(legend[0].size(), 3u);
  ASSERT_EQ(legend[1].size(), 3u);
  // name+weight: the series total as disease-days (0.6 years x 365.25).
  EXPECT_EQ(legend[0][1].text, "stroke 219 ");
  EXPECT_EQ(legend[1][1].colour, PaletteColour(21));
  EXPECT_FALSE(drawer.Plan().footnote.isEmpty());
  EXPECT_GE(drawer.Plan().grid.top(), drawer.Plan().legendTop + 3 * drawer.Plan().legendLineHeight)
      << "the grid starts below the legend and its footnote";
}

TEST(MicroGraphsTest, ANarrowPictureWrapsTheLegend) {
  std::vector<std::pair<std::string, std::vector<std::string>>> rows;
  for (int s = 0; s < 12; ++s) rows.push_back({"chronic disease " + std::to_string(s), {"1", "2"}});
  const TStringGrid g = SeriesGrid(Years(2015, 2), rows);
  TDisplay frame(400, 300);
  TmicroGraphs drawer(frame);
  const TChartPlan& plan = Draw(frame, drawer, g, {{"legend type", "name only"}});
  EXPECT_GT(plan.legend.size(), 2u);
  for (size_t i = 1; i < plan.legend.size(); ++i) EXPECT_NE(plan.legend[i][0].text, "[I]:") << "no title repeats";
}

TEST(MicroGraphsTest, TextThatIsNotANumberLeavesAGap) {
  const TStringGrid g = SeriesGrid(Years(2015, 4), {{"a", {"1", "x", "3", "4"}}});
  TDisplay frame(400, 300);
  TmicroGraphs drawer(frame);
  const TChartPlan& plan = Draw(frame, drawer, g, {});
  ASSERT_EQ(plan.lines[0].size(), 4u);
  EXPECT_LT(plan.lines[0][1].x(), 0) << "the point is not drawn";
  EXPECT_EQ(plan.series[0].total, 8.0);
  EXPECT_EQ(plan.yMin, 0.0);
  EXPECT_EQ(plan.yMax, 4.0);
}

TEST(MicroGraphsTest, NegativeMaximumKeepsRoomForTheLabels) {
  const TStringGrid g = SeriesGrid(Years(2015, 3), {{"a", {"-1000", "-2000", "-3000"}}});
  TDisplay frame(400, 300);
  TmicroGraphs drawer(frame);
  const TChartPlan& plan = Draw(frame, drawer, g, {{"zero y-axis", "false"}});
  EXPECT_GT(plan.leftStrip, 0);
  EXPECT_EQ(plan.grid.left(), plan.leftStrip);
  EXPECT_EQ(plan.yLines.front().second, "-1000.0");
  EXPECT_EQ(plan.yLines.back().second, "-3000.0");
  EXPECT_EQ(frame.leftStrip.right, plan.leftStrip);
}

TEST(MicroGraphsTest, YLabelsGainDecimalsUntilTheyDiffer) {
  const TStringGrid g = SeriesGrid(Years(2015, 3), {{"a", {"0", "2", "3"}}});
  TDisplay frame(400, 300);
  TmicroGraphs drawer(frame);
  const TChartPlan& plan = Draw(frame, drawer, g, {{"decimalPts y-axis", "0"}});
  ASSERT_EQ(plan.yLines.size(), 11u);
  EXPECT_EQ(plan.yLines[0].second, "3.0");
  EXPECT_EQ(plan.yLines[1].second, "2.7");
  const TChartPlan& wide = Draw(frame, drawer, SeriesGrid(Years(2015, 2), {{"a", {"0", "3000"}}}),
                                {{"decimalPts y-axis", "0"}});
  EXPECT_EQ(wide.yLines[1].second, "2700");
}

TEST(MicroGraphsTest, LayeredRangeCoversTheStackedSums) {
  const TStringGrid g = SeriesGrid(Years(2015, 3), {{"a", {"1", "2", "3"}}, {"b", {"2", "2", "2"}}});
  TDisplay frame(400, 300);
  TmicroGraphs drawer(frame);
  const TChartPlan& plan = Draw(frame, drawer, g, {{"graph type", "line layered"}});
  EXPECT_EQ(plan.yMax, 5.0);
  EXPECT_EQ(plan.areas.size(), 2u);
  // The lines stay at each series' own values; the second layer lies on the first.
  EXPECT_EQ(plan.lines[1][2].y(), frame.YvalToPix(2));
  EXPECT_EQ(plan.areas[1][0].y(), frame.YvalToPix(5));
  EXPECT_EQ(plan.areas[1][3], plan.areas[0][2]);
}

TEST(MicroGraphsTest, SuperimposedBlobsPairTheFirstHalfWithTheSecond) {
  const TStringGrid g = SeriesGrid(Years(2015, 2), {{"a", {"1", "1"}}, {"b", {"2", "2"}},
                                                    {"a", {"0.5", "0.5"}}, {"b", {"1", "1"}}});
  TDisplay frame(800, 600);
  TmicroGraphs drawer(frame);
  const TChartPlan& plan = Draw(frame, drawer, g, {{"graph type", "superimposeBlob"}});
  ASSERT_EQ(plan.blobs.size(), 2u);
  EXPECT_GT(plan.blobs[0].radius, plan.blobs[0].partnerRadius);
  EXPECT_EQ(plan.blobs[1].partnerColour, plan.series[3].colour);
  EXPECT_EQ(plan.blobs[1].label, "1461:731");
  EXPECT_TRUE(plan.yLines.empty()) << "blobs have no axes";
  EXPECT_TRUE(plan.title.endsWith(": expected disease-days"));
}

TEST(MicroGraphsTest, BlobOfANonPositiveTotalIsNotDrawn) {
  const TStringGrid g = SeriesGrid(Years(2015, 2), {{"a", {"1", "1"}}, {"b", {"0", "0"}}, {"c", {"-1", "0"}}});
  TDisplay frame(400, 300);
  TmicroGraphs drawer(frame);
  const TChartPlan& plan = Draw(frame, drawer, g, {{"graph type", "blob"}, {"zero y-axis", "false"}});
  EXPECT_EQ(plan.blobs.size(), 1u);
}

TEST(MicroGraphsTest, FlatSeriesStaysInsideTheGrid) {
  const TStringGrid g = SeriesGrid(Years(2015, 3), {{"a", {"0", "0", "0"}}});
  TDisplay frame(400, 300);
  TmicroGraphs drawer(frame);
  const TChartPlan& plan = Draw(frame, drawer, g, {});
  for (const QPoint& p : plan.lines[0]) {
    EXPECT_GE(p.y(), plan.grid.top());
    EXPECT_LE(p.y(), plan.gridBottom);
  }
}

}  // namespace
}  // namespace vantrosk
