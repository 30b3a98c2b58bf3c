"""Shares of each area's population in the low, medium and high exposure groups.

The program reads an area's exposure as three group shares and spreads each group's people evenly
between the group's bounds (its cumulative share is interpolated linearly between the bounds), and
every trajectory of a group takes the group's midpoint. The shipped distribution is that reading:
within a group exposure is even between the bounds, so the mean exposure of a group's people is its
midpoint in every area.

England has a third in each group (the bounds are England's tertiles). A region's mean exposure is
England's times the region's ratio, and its shares are the least informative ones with that mean:
s_g proportional to exp(theta * midpoint_g), theta solved for the mean (theta = 0 gives England's
thirds).
"""
import math

from .tables import AREAS, REGIONS, pm25_regional

# Measure group bounds (low, medium, high): lower bound, two band bounds, upper bound.
BOUNDS = {"NO2": (0.4, 20.5, 28.5, 76.9), "PM2.5": (3.04, 12.3, 13.5, 20.7)}


def midpoints(pollutant):
    b = BOUNDS[pollutant]
    return [(b[g] + b[g + 1]) / 2.0 for g in range(3)]


def tilted_shares(mids, target):
    """Shares proportional to exp(theta * midpoint) whose mean exposure is target."""
    def shares(theta):
        top = max(theta * m for m in mids)
        w = [math.exp(theta * m - top) for m in mids]
        return [x / sum(w) for x in w]

    def mean(theta):
        return sum(s * m for s, m in zip(shares(theta), mids))
    if not mids[0] < target < mids[-1]:
        raise ValueError("mean exposure %.3f is outside the group midpoints %s" % (target, mids))
    lo, hi = -50.0, 50.0
    for _ in range(200):
        mid = (lo + hi) / 2.0
        if mean(mid) < target:
            lo = mid
        else:
            hi = mid
    return tuple(shares((lo + hi) / 2.0))


def group_mean(pollutant, g):
    """Mean exposure of a group's people: even between the bounds."""
    b = BOUNDS[pollutant]
    return (b[g] + b[g + 1]) / 2.0


class AreaModel:
    def __init__(self, pollutant, ratios, power, ratio_text):
        self.pollutant, self.power, self.ratio_text = pollutant, power, ratio_text
        self.mids = midpoints(pollutant)
        self.england_mean = sum(self.mids) / 3.0
        self.ratios = dict(ratios, England=1.0)

    def mean(self, area):
        return self.england_mean * self.ratios[area]

    def shares(self, area):
        """(low, medium, high) shares of an area's population."""
        if area == "England":
            return (1.0 / 3.0,) * 3
        return tilted_shares(self.mids, self.mean(area))


def build_models(assumptions, population):
    """Exposure models of both pollutants from the regional PM2.5 figures and the assumptions."""
    year = int(assumptions["exposure.pm25_region_year"])
    pm = pm25_regional(year, "old_anthropogenic")
    pm_ratio = {r: pm[r] / pm["England"] for r in REGIONS}
    pm_power = assumptions["exposure.pm25_region_contrast_power"]
    no2_power = assumptions["exposure.no2_region_contrast_power"]
    return {"NO2": AreaModel("NO2", {r: pm_ratio[r] ** no2_power for r in REGIONS}, no2_power,
                             "the regional PM2.5 ratio of %d to the power %s (no regional NO2 figures were found)"
                             % (year, assumptions.text("exposure.no2_region_contrast_power"))),
            "PM2.5": AreaModel("PM2.5", {r: pm_ratio[r] ** pm_power for r in REGIONS}, pm_power,
                               "the regional PM2.5 of %d over England's (PHOF back-calculation), to the power %s"
                               % (year, assumptions.text("exposure.pm25_region_contrast_power")))}


def shares_by_area(model):
    return {area: model.shares(area) for area in AREAS}
