#pragma once
// The drawing library's commands, gathered into its entry table by DrawingLibrary.cpp.

#include "cli/Drawing.h"

namespace vantrosk::cli {

int ChartCommand(const TChartOptions& options);
int ReportCommand(const TReportOptions& options);

}  // namespace vantrosk::cli
