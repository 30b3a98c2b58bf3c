"""Structural checks of the shipped program folder: encodings, line ends and the file layouts the readers expect."""
import glob
import os
import sys
import unittest

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "program")
DATA = os.path.join(PROGRAM, "Data")

KEYWORDS = ["incidence", "survival", "mortality", "relative", "costs", "calibration", "QoL", "comment",
            "relative_tobac", "prevalence", "remission", "relative_BPsys", "relative_salt", "relative_oh",
            "relative_pa", "SC_costs", "multistate", "transitions", "relative_alb", "diseaseState", "relative_boh",
            "common", "IC_costs", "SMKcalibration", "BPcalibration", "SALCalibration", "OHCalibration",
            "BOHcalibration", "PAcalibration", "ALBcalibration", "relative_no2", "relative_pm25", "AB_costs"]
POLLUTANTS = {"NO2": ("relative_no2", "No2calibration", "NO2M", (0.4, 20.5, 28.5)),
              "PM2_5": ("relative_pm25", "Pm25calibration", "PM25M", (3.04, 12.3, 13.5))}
COHORTS = ["[1 to 18] [all exposure groups]", "[18+] [all exposure groups] ", "[18 to 39] [all exposure groups]",
           "[40 to 64] [all exposure groups]", "[65+] [all exposure groups] "] + [
    "[%s] [Individuals exposed to high pollution levels]" % r for r in ("1 to 18", "18+", "18 to 39", "40 to 64", "65+")]
PICK = {"start year": [str(y) for y in range(2015, 2020)],
        "stop year": [str(y) for y in range(2022, 2041)] + ["last person dead"],
        "cohort gender": ["Male", "Female", "Male+Female"], "cohort": COHORTS,
        "[% move to area with low NO2]": [str(i) for i in range(100)] + ["100%: attributable to air pollution"],
        "[% move to area with low PM2.5]": [str(i) for i in range(100)] + ["100%: attributable to air pollution"],
        "% reduction applied to RR": [str(i) for i in range(100)],
        "Discounting rate [% per year]": ["%.1f" % (i / 10) for i in range(101)],
        "Show Diseases by stage": ["true", "false"]}
NUMERIC = ["Health discounting rate (%) x 10", "Intervention cost per person per year (?)",
           "Baseline cost per person per year (?)", "Sensitivity Analysis on Int Cost (%)"]


def lines_of(path):
    with open(path, "rb") as f:
        raw = f.read()
    text = raw.decode("cp1252")
    assert raw.endswith(b"\r\n"), "%s: last line not ended by CR LF" % path
    assert b"\n" not in raw.replace(b"\r\n", b""), "%s: a line end is not CR LF" % path
    return text[:-2].split("\r\n")


def after(lines, key, path):
    assert lines.count(key) == 1, "%s: %r occurs %d times" % (path, key, lines.count(key))
    return lines.index(key) + 1


class ProgramFolder(unittest.TestCase):
    def test_every_text_file_is_cp1252_with_crlf(self):
        files = [p for p in glob.glob(os.path.join(PROGRAM, "**", "*"), recursive=True)
                 if os.path.isfile(p) and os.path.splitext(p)[1] in (".txt", ".bat", ".ab", ".rfa", ".nhf")
                 and os.path.basename(p) != "CMakeLists.txt"]
        self.assertGreater(len(files), 150)
        for p in files:
            lines_of(p)

    def test_areas_and_population_tables(self):
        areas = lines_of(os.path.join(DATA, "GeographicalAreas.txt"))
        self.assertEqual(areas[0], "England")
        self.assertEqual(len(areas), 10)
        for name in ("MalesByAgebyCountryStudy.txt", "FemalesByAgebyCountryStudy.txt"):
            rows = [ln.split("\t") for ln in lines_of(os.path.join(DATA, name))]
            self.assertEqual(rows[0][1:], areas)
            self.assertEqual(len(rows), 102)  # header and ages 0..100
            counts = [[int(c) for c in r[1:]] for r in rows[1:]]
            england, regions = sum(r[0] for r in counts), sum(sum(r[1:]) for r in counts)
            self.assertAlmostEqual(england / regions, 1.0, delta=1e-5)  # England is its regions (rounding aside)
            self.assertTrue(all(c >= 0 for r in counts for c in r))

    def test_setup_files_rows_help_and_pick_lists(self):
        for name, help_name, own in (("setupFile_no2.nhf", "no2Help.txt", "[% move to area with low NO2]"),
                                     ("setupFile_pm25.nhf", "pm25Help.txt", "[% move to area with low PM2.5]")):
            rows = [ln.split("=", 1) for ln in lines_of(os.path.join(PROGRAM, name))]
            keys = [k for k, _ in rows]
            for key in ["geographical area", "start year", "stop year", "cohort gender", "cohort", own,
                        "risk factor", "Discounting rate [% per year]", "Show Diseases by stage"] + NUMERIC:
                self.assertIn(key, keys, name)
            # The run summary's intervention row shows this text.
            self.assertIn("intervention", keys, name)
            self.assertTrue(dict(rows)["intervention"].strip(), name)
            self.assertEqual(len(keys), len(set(k.lower() for k in keys)), name)
            for key, value in rows:
                if key in PICK:
                    self.assertIn(value, PICK[key], "%s: %s" % (name, key))
                if key in NUMERIC:
                    float(value)
            self.assertEqual(len(lines_of(os.path.join(PROGRAM, "UserGuides", help_name))), len(rows))
        for name in ("Glossaryterms.txt", "CalculatingCosts.txt"):
            self.assertTrue(lines_of(os.path.join(PROGRAM, "UserGuides", name)))
        self.assertTrue(os.path.getsize(os.path.join(DATA, "Images", "logos.jpg")) > 1000)

    def test_exposure_files(self):
        for folder, (_, _, tag, _) in POLLUTANTS.items():
            for area in lines_of(os.path.join(DATA, "GeographicalAreas.txt")):
                base = os.path.join(DATA, folder, area)
                rfa = glob.glob(os.path.join(base, "*.rfa"))
                self.assertEqual(len(rfa), 1)
                rf = lines_of(rfa[0])
                dyn = rf[after(rf, "dynamic filename", rfa[0])]
                self.assertIn(tag, dyn)
                self.assertTrue(os.path.exists(os.path.join(PROGRAM, dyn)), dyn)
                self.assertEqual(rf[after(rf, "static filename", rfa[0])], dyn)
                ab = lines_of(os.path.join(PROGRAM, dyn))
                self.assertEqual(len(ab), 33)
                self.assertIn("PROC=1", ab[0].split("\t"))
                for k, line in enumerate(ab[1:]):
                    cells = line.split("\t")
                    self.assertEqual(cells[0], "%d,%d" % (k // 2, k % 2 + 1))
                    self.assertEqual(len(cells), 5)
                    [float(c) for c in cells[1:]]

    def check_risk(self, lines, header, path, groups=None):
        i = after(lines, header, path)
        self.assertEqual(lines[i], "1")
        n = int(lines[i + 1])
        if groups is not None:
            self.assertEqual(n, groups, "%s: %s" % (path, header))
        ages = [int(lines[i + 2 + 3 * k]) for k in range(n)]
        self.assertEqual(ages, sorted(ages))
        for k in range(n):
            self.assertGreaterEqual(float(lines[i + 3 + 3 * k]), 0)
            self.assertGreaterEqual(float(lines[i + 4 + 3 * k]), 0)
        return n, i + 2 + 3 * n

    def check_rr(self, lines, header, bounds, path):
        i = after(lines, header, path)
        self.assertEqual(lines[i], "1")
        n_a = int(lines[i + 1])
        j = i + 2 + n_a
        self.assertEqual((lines[j], lines[j + 1]), ("2", "3"))
        self.assertEqual(tuple(float(x) for x in lines[j + 2:j + 5]), bounds)
        rr = lines[j + 5:j + 5 + n_a * 2 * 3]
        for line in rr:
            label, value = line.split("\t")
            self.assertGreaterEqual(float(value), 1.0)
        self.assertNotIn("\t", lines[j + 5 + n_a * 6])

    def test_disease_files(self):
        for folder, (rr_key, cal_key, _, bounds) in POLLUTANTS.items():
            for bat in glob.glob(os.path.join(DATA, folder, "*", "Diseases.bat")):
                names = lines_of(bat)
                self.assertIn("unspec.txt", names)
                for name in names:
                    path = os.path.join(os.path.dirname(bat), name)
                    lines = lines_of(path)
                    int(lines[1])
                    for line in lines:
                        if line.count("|") == 3:  # four-token header: the number names the same keyword
                            key, number = line.split("|")[:2]
                            if key in KEYWORDS:
                                self.assertEqual(KEYWORDS[int(number)], key, path)
                    if "multistate" in lines:
                        self.check_staged(lines, rr_key, cal_key, bounds, path)
                    else:
                        self.check_one_stage(lines, rr_key, cal_key, bounds, path)

    def check_one_stage(self, lines, rr_key, cal_key, bounds, path):
        for key in ("mortality", "incidence", "survival", "relative", "costs"):
            after(lines, key, path)  # the keyword reader requires these, once each
        r = after(lines, "relative", path)
        self.assertEqual(lines[r], "0")
        self.assertEqual(lines[r + 4], "costs")  # three flags: terminal, male-only, female-only
        if lines[1] == "10":
            n, _ = self.check_risk(lines, "mortality", path, groups=111)
            return
        n, _ = self.check_risk(lines, "incidence", path, groups=101)
        self.check_risk(lines, "prevalence", path, groups=101)
        self.check_rr(lines, rr_key, bounds, path)
        c = after(lines, cal_key, path)
        self.assertEqual(lines[c], "1")
        pairs = [float(x) for x in lines[c + 2:c + 2 + 2 * n]]  # the calibrated incidence
        self.assertTrue(all(x >= 0 for x in pairs))
        q = lines[after(lines, "QoL", path):][:2]
        self.assertTrue(all(0 < float(x) <= 1 for x in q))
        for key in ("CostPerCasePerYear", "IC_CostPerCasePerYear", "AB_CostPerCasePerYear", "SC_CostPerCasePerYear"):
            self.assertGreaterEqual(float(lines[after(lines, key, path)]), 0)

    def check_staged(self, lines, rr_key, cal_key, bounds, path):
        m = after(lines, "multistate", path)
        self.assertEqual(lines[m], "1")
        stages = int(lines[m + 1]) - 1
        self.assertGreaterEqual(stages, 2)
        for key in ("common", "maleOnly", "femaleOnly", "terminal", "rrSmkRiskType"):
            after(lines, key, path)
        self.assertEqual(len(lines[after(lines, "RFsActive", path)].split("\t")), 10)
        n, _ = self.check_risk(lines, "incidence|0|0|1", path)
        for k in range(1, stages):
            self.check_risk(lines, "incidence|0|%d|%d" % (k, k + 1), path)
        for k in range(1, stages + 1):
            self.check_risk(lines, "prevalence|9|%d|%d" % (k, k), path)
            self.check_risk(lines, "survival|1|%d|%d" % (k, k), path)
            for header in ("costs|4", "IC_costs|22", "AB_costs|32", "SC_costs|15", "QoL|6"):
                after(lines, "%s|%d|%d" % (header, k, k), path)
        num = {"relative_no2": 30, "relative_pm25": 31}[rr_key]
        self.check_rr(lines, "%s|%d|0|1" % (rr_key, num), bounds, path)
        c = after(lines, "%s|0|0|1" % cal_key, path)
        self.assertEqual((lines[c], int(lines[c + 2])), ("1", n))


if __name__ == "__main__":
    unittest.main()
