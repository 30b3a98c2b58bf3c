#pragma once
// The exposure distribution of one risk factor (a ".ab" file): for every age row and sex the
// coefficients of a model of the share of people in each exposure group, optionally trending
// with the calendar year; the shares, percentiles and values at percentiles derived from it.

#include <array>
#include <string>
#include <vector>

#include "model/RiskFactors.h"
#include "platform/StringList.h"

namespace vantrosk {

// The measure whose name is found in the file name (without its folder); of several matches,
// the last in code order wins ("bmi3M" also contains "bmi"). NAM when none is found.
TMeasure MeasureFromFileName(const std::string& fileName);
// The risk factor a measure belongs to (bmi measures rf_bmi, smoking measures rf_smk, ...).
TRiskFactorType MeasureRiskFactorType(TMeasure measure);

class TFileData {
 public:
  static constexpr int kMaxColumns = 6;  // coefficient columns of a data line

  // Measure, group count and risk factor from the file name (the measure argument is not
  // used); loads the file when it exists. Throws EFileError when it exists but cannot be read.
  TFileData(const std::string& fileName, TMeasure measure);

  // Reads the coefficients: line 1 is the header (PROC=<n>), then one line per age row and
  // sex (male, female): a label, then intercept and slope of each column. A cell that is not
  // a number gives 0; an unpaired last line is ignored.
  void LoadabFile_Preferred(const std::string& fileName);

  // Share of `group` in the file's own measure. Rows outside the data use the nearest row
  // (the last row holds the oldest ages); a sex other than 0/1 or a group outside the measure
  // gives 0.
  float pBmiGp(float year, int group, int row, int sex) const;
  // Share of `group` of the wanted measure derived from the file's shares; 0 where the
  // wanted measure has no mapping.
  float pGp(float year, int group, int row, int sex, TMeasure wanted) const;
  // pGp of every group of the wanted measure.
  std::vector<float> getDistribution(float year, int row, int sex, TMeasure wanted) const;
  // One line per group with its share, for bmi3M, smk2M, smk3M, OH3M, NO2M and PM25M; the
  // list stays empty for other measures.
  void ExportPdfStringList(int year, int row, int sex, TStringList& list) const;

  // Cumulative share below an exposure value (form 0 interpolated between the group bounds,
  // 1 normal, 2 log-normal through the first two bounds; other forms 0).
  float PercentileFromRFval(int row, int year, int sex, float value, TpdfType form) const;
  // Exposure value at a cumulative share (inverse of the above); 0 for smoking measures and
  // forms other than 0 to 2.
  float RFvalFromPercentile(int row, int year, int sex, float percentile, TpdfType form) const;

  // Piecewise-linear interpolation in the n points (xs, ys), constant beyond the ends.
  static float Interpolate(int n, const float* xs, const float* ys, float x);
  // Multinomial logit: out[i] share of category i of n, from the linear predictors
  // a[i] + year * b[i] (pair 0 is the reference and is taken as 0).
  static void Pdistrib(int n, const float* a, const float* b, float year, float* out);
  // (tanh(a + b * year) + 1) / 2.
  static float Y_nl(float year, float a, float b);

  TMeasure measure = TMeasure::NAM;
  int groupCount = 0;  // exposure groups of the measure
  TRiskFactorType riskFactorType = rf_bmi;
  std::string fileName;  // the file loaded; empty when it did not exist
  bool loaded = false;   // the coefficient arrays exist
  int rowCount = 0;      // age rows = (lines - 1) / 2
  // [sex][column][row]
  std::array<std::array<std::vector<float>, kMaxColumns>, 2> intercept, slope;
  int proc = 0;  // the header's PROC item; not interpreted

 private:
  // Cumulative shares C[0..groupCount] at the group bounds B[0..groupCount].
  void CumulativeAtBounds(int row, int year, int sex, std::vector<float>& bounds,
                          std::vector<float>& cum) const;
  // Mean and sd of the normal (with logs: log-normal) form through the upper bounds of the
  // first two groups; false when the measure has fewer than two groups or a bound is not
  // positive for the logarithm.
  bool FitNormal(int row, int year, int sex, bool logs, double& mean, double& sd) const;
  int ClampRow(int row) const;
};

}  // namespace vantrosk
