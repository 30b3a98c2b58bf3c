#pragma once
// Reading result cells back as numbers. Result grids keep the exact value behind each rounded
// text, so later steps compute from full precision; a cell without one is parsed from its text.

#include <string>
#include <vector>

#include "model/Diseases.h"

namespace vantrosk {

class TStringGrid;

// The exact value behind the cell, else its text as a number, else 0.
double CellNumber(const TStringGrid& grid, int col, int row);

// Alive share of data column `col` (year col - 1) of a probability grid: the year's entry of
// `alive` when given, else 1 - the dead share of the last row.
double AliveShare(const TStringGrid& probability, int col, const std::vector<double>* alive);

// Nearest integer, halves away from zero; never -0.
double RoundHalfAway(double value);

// One disease of the run's disease list, in list order (the unspecified disease included).
struct TResultDisease {
  TDiseases disease = uns;
  int stageCount = 1;
};

// The diseases shown as grid rows 1, 2, ...: the list without the unspecified disease.
std::vector<TDiseases> DiseaseRows(const std::vector<TResultDisease>& diseases);

// True when some disease of the list has more than one stage.
bool HasMultiStageDisease(const std::vector<TResultDisease>& diseases);

}  // namespace vantrosk
