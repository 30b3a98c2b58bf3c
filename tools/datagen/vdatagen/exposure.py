"""Shares of each area's population in the low, medium and high exposure groups.

Each region's annual exposure is log-normal with a common spread sigma and a median M * k_region,
k_region being the region's concentration relative to England. England is the population-weighted
mixture of the regions; M and sigma are solved so that England's tertiles fall on the band bounds
(so England's three shares are one third each). Shares are renormalised to the measure's range.
"""
import math

from .tables import AREAS, REGIONS, SEXES, pm25_regional

# Measure group bounds (low, medium, high): lower bound, two band bounds, upper bound.
BOUNDS = {"NO2": (0.4, 20.5, 28.5, 76.9), "PM2.5": (3.04, 12.3, 13.5, 20.7)}


def midpoints(pollutant):
    b = BOUNDS[pollutant]
    return [(b[g] + b[g + 1]) / 2.0 for g in range(3)]


def _phi(z):
    return 0.5 * math.erfc(-z / math.sqrt(2.0))


def _cdf(x, median, sigma):
    return _phi((math.log(x) - math.log(median)) / sigma)


class RegionalModel:
    def __init__(self, pollutant, ratios, weights):
        self.pollutant, self.ratios, self.weights = pollutant, ratios, weights
        self.lo, self.b1, self.b2, self.hi = BOUNDS[pollutant]
        self.sigma, self.median = self._solve()

    def _mix(self, x, lnm, sigma):
        return sum(self.weights[r] * _cdf(x, math.exp(lnm) * self.ratios[r], sigma) for r in REGIONS)

    def _truncated(self, x, lnm, sigma):
        lo, hi = self._mix(self.lo, lnm, sigma), self._mix(self.hi, lnm, sigma)
        return (self._mix(x, lnm, sigma) - lo) / (hi - lo)

    def _lnm_for(self, sigma):
        """Log median of England for which a third of England lies below the first band bound."""
        a, b = math.log(self.lo), math.log(self.hi)
        for _ in range(200):
            m = (a + b) / 2.0
            if self._truncated(self.b1, m, sigma) > 1.0 / 3.0:
                a = m
            else:
                b = m
        return (a + b) / 2.0

    def _solve(self):
        def gap(sigma):
            return self._truncated(self.b2, self._lnm_for(sigma), sigma) - 2.0 / 3.0
        # The widest spread that works: scan down from a wide log-normal to the first sign change.
        b, a = 1.0, None
        while b > 0.002:
            if gap(b * 0.9) > 0:
                a = b * 0.9
                break
            b *= 0.9
        if a is None or gap(b) > 0:
            raise RuntimeError("%s: no spread puts England's tertiles on the bounds" % self.pollutant)
        for _ in range(200):
            m = (a + b) / 2.0
            if gap(m) > 0:
                a = m
            else:
                b = m
        sigma = (a + b) / 2.0
        return sigma, math.exp(self._lnm_for(sigma))

    def shares(self, area):
        """(low, medium, high) shares of an area's population, within the measure's range."""
        lnm = math.log(self.median)
        if area == "England":
            f = lambda x: self._mix(x, lnm, self.sigma)
        else:
            f = lambda x: _cdf(x, self.median * self.ratios[area], self.sigma)
        c = [f(x) for x in (self.lo, self.b1, self.b2, self.hi)]
        total = c[3] - c[0]
        return tuple((c[g + 1] - c[g]) / total for g in range(3))

    def regional_median(self, area):
        return self.median * (1.0 if area == "England" else self.ratios[area])


def build_models(assumptions, population):
    """Exposure models of both pollutants from the regional PM2.5 figures and the assumptions."""
    year = int(assumptions["exposure.pm25_region_year"])
    pm = pm25_regional(year, "old_anthropogenic")
    pm_ratio = {r: pm[r] / pm["England"] for r in REGIONS}
    pm_power = assumptions["exposure.pm25_region_contrast_power"]
    no2_power = assumptions["exposure.no2_region_contrast_power"]
    no2_ratio = {r: pm_ratio[r] ** no2_power for r in REGIONS}
    pm_ratio = {r: pm_ratio[r] ** pm_power for r in REGIONS}
    totals = {r: sum(sum(population[r][s]) for s in SEXES) for r in REGIONS}
    england = sum(totals.values())
    weights = {r: totals[r] / england for r in REGIONS}
    return {"NO2": RegionalModel("NO2", no2_ratio, weights),
            "PM2.5": RegionalModel("PM2.5", pm_ratio, weights)}


def shares_by_area(model):
    return {area: model.shares(area) for area in AREAS}
