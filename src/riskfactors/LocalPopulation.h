#pragma once
// The area's population by single year of age: the population tables, the list of areas,
// and the extraction of an area's age density (and of five age ranges) into ".pf" files.

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vantrosk {

class TDialog;
class Tpdf;

// One age range of the cohort: ages firstAge..lastAge in defaultGroups groups.
struct TAgeRange {
  int firstAge;
  int lastAge;
  int defaultGroups;
};
// Index 0 is the whole adult range (not extracted); 1..5 are extracted.
inline constexpr std::array<TAgeRange, 6> kAgeRanges = {
    {{18, 100, 8}, {1, 18, 4}, {18, 100, 20}, {18, 39, 6}, {40, 64, 5}, {65, 100, 6}}};
// The population tables hold ages 0 to 100.
inline constexpr int kPopulationAges = 101;

// <base>/Data/MalesByAgebyCountryStudy.txt (sex 0) or FemalesByAgebyCountryStudy.txt (sex 1).
std::filesystem::path PopulationFile(const std::filesystem::path& base, int sex);
// <base>/Data/GeographicalAreas.txt.
std::filesystem::path GeographicalAreasFile(const std::filesystem::path& base);
// <base>/Data/pdfs/<area>: where an area's densities are written.
std::filesystem::path DensityFolder(const std::filesystem::path& base, const std::string& area);
// The area names in display order (empty lines skipped); empty when the file is missing.
std::vector<std::string> LoadGeographicalAreas(const std::filesystem::path& base);

// Extracts the population of one sex (0 male, 1 female) of `area` from a population table
// into the whole-age density <area>_<male|female>_byAge.pf and the five age-range densities,
// in DensityFolder(base, area). Returns the whole-age density's path and, only then, sets
// total (people of that sex), densityPaths (0 whole-age, 1..5 the ranges) and
// ageRangeGroups[1..5] (the actual group counts). Returns "" and changes nothing when the
// table does not exist, or, after telling "Country not found", when no column is the area.
// Throws EDataFileError when the table does not hold exactly the ages 0 to 100, EFileError
// when it cannot be read or a density cannot be written.
std::string ExtractLocalPopulationFile(int sex, const std::filesystem::path& populationFile,
                                       const std::string& area, int& total, const std::filesystem::path& base,
                                       std::array<std::string, 6>& densityPaths,
                                       std::array<int, 6>& ageRangeGroups, TDialog& dialog);

// Builds the density of the ages firstAge..lastAge of `whole` (bin k + 1 holds age k) in
// groups of equal width, labelled "<first>-<last>" (the last group may be shorter); saves it
// as <folder>/<whole.name>_<first>to<last>.pf and returns the path. `groups` comes in as
// the wanted count and goes out as the count needed to cover the range.
std::string ExtractSubPdf(int sex, int firstAge, int lastAge, int& groups, const Tpdf& whole,
                          const std::filesystem::path& folder);

// The first and last age of group `index` from its label; (0, 0) when there is no such label.
std::pair<int, int> getPdfLoHi(const Tpdf& pdf, int index);

}  // namespace vantrosk
