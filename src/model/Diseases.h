#pragma once
// Disease identifiers and their names. The numbers are stored in disease files: never renumber.

#include <array>
#include <string>
#include <string_view>

namespace vantrosk {

// Laid out by hand, rows of ten values.
// clang-format off
enum TDiseases : int {
  chd = 0, str, dia, cr_C, br_C, ki_C, oe_C, en_C, gbd, art,
  uns = 10, hyt, adi, li_C, pa_C, lu_C, copd, ckd, or_C, dem,
  d20 = 20, lx_C, pan, bl_C, dthO, rd_I, vio, posn, depn, d29,
  liv = 30, d31, ga_C, ov_C, d34, knee_OA, p_di, dvt, gll_d, pulm_e,
  thy_C = 40, asthma, psori, gout, chron_bk, pro_C, MScl, chron_p, NAFLD, Slp_Ap,
  LBW = 50
};

inline constexpr int kDiseaseCount = 51;

// Short code: the member identifier ("chd", "str", "Slp_Ap"); key of per-disease cost listings.
inline constexpr std::array<std::string_view, kDiseaseCount> kDiseaseCodes = {
    "chd", "str", "dia", "cr_C", "br_C", "ki_C", "oe_C", "en_C", "gbd", "art",
    "uns", "hyt", "adi", "li_C", "pa_C", "lu_C", "copd", "ckd", "or_C", "dem",
    "d20", "lx_C", "pan", "bl_C", "dthO", "rd_I", "vio", "posn", "depn", "d29",
    "liv", "d31", "ga_C", "ov_C", "d34", "knee_OA", "p_di", "dvt", "gll_d", "pulm_e",
    "thy_C", "asthma", "psori", "gout", "chron_bk", "pro_C", "MScl", "chron_p", "NAFLD", "Slp_Ap",
    "LBW"};
// clang-format on

// File code: names disease states ("copd_0") and prevalence columns.
inline constexpr std::array<std::string_view, kDiseaseCount> kDiseaseFileCodes = {
    "chd",   "stroke",   "diabetes",     "cr_C",     "br_C",     "ki_C",   "oe_C",  "en_C",  "gb_C",
    "arthr", "unspec",   "hypertension", "adisease", "liver_C",  "pa_C",   "lu_C",  "copd",  "ckd",
    "or_C",  "dementia", "ce_C",         "lx_C",     "pan",      "bl_C",   "dthO",  "rd_I",  "vio",
    "posn",  "depn",     "dis29",        "liv",      "cm_L",     "ga_C",   "ov_C",  "dis34", "knee_OA",
    "p_di",  "dvt",      "gallbladderD", "pulm_e",   "thy_C",    "asthma", "psori", "gout",  "chron_bk",
    "pro_C", "MScl",     "chron_p",      "NAFLD",    "Sleep_Ap", "LBW"};

// Display name: result grids, menus, the data-input workbook.
inline constexpr std::array<std::string_view, kDiseaseCount> kDiseaseNames = {"coronary heart disease",
                                                                              "stroke",
                                                                              "diabetes",
                                                                              "colo-rectal cancer",
                                                                              "breast cancer",
                                                                              "kidney cancer",
                                                                              "oesophageal cancer",
                                                                              "endometrial cancer",
                                                                              "gall bladder cancer",
                                                                              "arthritis",
                                                                              "unspecified",
                                                                              "hypertension",
                                                                              "adisease",
                                                                              "liver cancer",
                                                                              "pancreatic cancer",
                                                                              "lung cancer",
                                                                              "copd",
                                                                              "dis17",
                                                                              "oropharynx cancer",
                                                                              "dementia",
                                                                              "cervical cancer",
                                                                              "larynx cancer",
                                                                              "pancreatitis",
                                                                              "bladder cancer",
                                                                              "deathsOnly",
                                                                              "road injury",
                                                                              "violence",
                                                                              "poisoning",
                                                                              "depression",
                                                                              "dis29",
                                                                              "liver disease",
                                                                              "cm_Leukaemia",
                                                                              "gastric cancer",
                                                                              "ovarian cancer",
                                                                              "dis34",
                                                                              "knee osteoarthritis",
                                                                              "pre-diabetes",
                                                                              "deep vein thrombosis",
                                                                              "gallbladder disease",
                                                                              "pulmonary embolus",
                                                                              "thyroid cancer",
                                                                              "asthma",
                                                                              "psoriasis",
                                                                              "gout",
                                                                              "chronic back pain",
                                                                              "prostatecancer",
                                                                              "multiplesclerosis",
                                                                              "chronic pain",
                                                                              "NAFLD",
                                                                              "Sleep Apnoea",
                                                                              "LBW"};

// True for 0..50.
bool IsValidDisease(int value);
// Names of a disease; empty text for a value outside 0..50.
std::string DiseaseCode(int disease);
std::string DiseaseFileCode(int disease);
std::string DiseaseName(int disease);
// Reverse lookups by exact, case-sensitive text; -1 when absent.
int FindDiseaseByCode(std::string_view code);
int FindDiseaseByFileCode(std::string_view fileCode);
int FindDiseaseByName(std::string_view name);

// Decay of the ex-smoker relative risk: disease file code and two coefficients, kept as text
// and converted when used.
struct TExSmokerDecay {
  std::string_view diseaseCode;
  std::string_view first;
  std::string_view second;
};
inline constexpr std::array<TExSmokerDecay, 9> kExSmokerDecay = {{
    {"oe_C", "0.05374", "0.0"},
    {"lx_C", "0.02799", "0.0"},
    {"pa_C", "0.09279", "0.0"},
    {"lu_C", "0.15637", "0.02065"},
    {"copd", "0.20333", "0.03087"},
    {"ki_C", "0.03859", "0.0"},
    {"chd", "0.24228", "0.05822"},
    {"stroke", "0.31947", "0.01648"},
    {"diabetes", "0.02481", "0.0"},
}};
// Row of the decay table for a disease file code; nullptr when the disease has none.
const TExSmokerDecay* FindExSmokerDecay(std::string_view diseaseFileCode);

}  // namespace vantrosk
