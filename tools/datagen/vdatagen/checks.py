"""Consistency checks of the generated data with a small re-implementation of the yearly cohort step.

The step follows the model: a person's state is a combination of disease stages; each year death
comes first (background risk plus the case fatality of every terminal disease held), then every
disease moves independently among its stages, onset scaled by the relative risk of the exposure
group. The model's start puts each disease's prevalence in the single-disease states. Combinations
are kept in full (the model drops those with five or more diseases; with these data their mass is
negligible).
"""
import itertools

from .formats import mean_rr, rr_at
from .tables import MAX_AGE, SEXES, TOP_AGE


def life_expectancy(qx, curtate=False):
    """Life expectancy at birth from yearly death risks 0..110 (a_0 = 0.1, a_x = 0.5 otherwise).

    curtate: the whole years survived, as the cohort model counts them.
    """
    alive, total = 1.0, 0.0
    for age, q in enumerate(qx):
        deaths = alive * q
        if curtate:
            total += alive - deaths
        else:
            total += alive - deaths * (0.9 if age == 0 else 0.5)
        alive -= deaths
    return total


class Cohort:
    """Distribution over disease-stage combinations of one sex, start age and exposure group."""

    def __init__(self, diseases, pollutant, sex, age, group, shares, q):
        self.diseases, self.sex, self.age, self.q = diseases, sex, age, q
        self.pollutant, self.group, self.shares = pollutant, group, shares
        self.combos = list(itertools.product(*[range(d.stages + 1) for d in diseases]))
        self.p = {c: 0.0 for c in self.combos}
        healthy = tuple(0 for _ in diseases)
        rest = 1.0
        for k, d in enumerate(diseases):
            for st in range(1, d.stages + 1):
                c = list(healthy)
                c[k] = st
                v = d.prevalence[st - 1][sex][age]
                self.p[tuple(c)] += v
                rest -= v
        self.p[healthy] = rest
        self.dead = 0.0

    def _moves(self, d, age):
        """Per disease: {from stage: [(to stage, probability)]} at this age and exposure."""
        s, a = self.sex, age
        rr = rr_at(d, self.pollutant, a)[self.group] if self.pollutant in d.rr else 1.0
        m = mean_rr(d, self.pollutant, self.shares, a) if self.pollutant in d.rr else 1.0
        onset = d.incidence[s][a] / m * rr
        moves = {0: [(0, 1 - onset), (1, onset)]}
        if d.stages == 1:
            r = d.remission[s][a]
            moves[1] = [(0, r), (1, 1 - r)]
        else:
            g = d.progression[s][a]
            moves[1] = [(1, 1 - g), (2, g)]
            moves[2] = [(2, 1.0)]
        return moves

    def step(self):
        a = min(self.age, TOP_AGE)
        survivors = {}
        q = self.q[self.sex]
        for c, mass in self.p.items():
            pd = q[min(self.age, len(q) - 1)]
            for d, st in zip(self.diseases, c):
                if st and d.terminal:
                    pd += d.case_fatality[st - 1][self.sex][a]
            self.dead += mass * pd
            survivors[c] = mass * (1 - pd)
        for k, d in enumerate(self.diseases):
            moves = self._moves(d, a)
            nxt = {c: 0.0 for c in self.combos}
            for c, mass in survivors.items():
                for to, pr in moves[c[k]]:
                    t = list(c)
                    t[k] = to
                    nxt[tuple(t)] += mass * pr
            survivors = nxt
        self.p = survivors
        self.age += 1

    def prevalence(self, k):
        alive = sum(self.p.values())
        return sum(m for c, m in self.p.items() if c[k]) / alive, alive


def cohort_life_expectancy(diseases, pollutant, shares, q, sex):
    """Whole years survived from birth to 110 by England's cohort of one sex, its exposure groups
    weighted by the shares: background risk q (ages 0..110) plus the case fatality of the diseases held."""
    total = 0.0
    for g in range(3):
        c = Cohort(diseases, pollutant, sex, 0, g, shares, q)
        years = 0.0
        for _ in range(MAX_AGE + 1):
            c.step()
            years += 1 - c.dead
        total += shares[g] * years
    return total


def prevalence_check(diseases, pollutant, shares, population, q, years=10, tolerance=0.25,
                     min_prevalence=0.0005, start_ages=range(0, 86, 5)):
    """Modelled against stated prevalence after `years`, by sex and start age, and for the 18+ cohort.

    Start ages stop at 85: the model starts everyone with at most one disease, and at the oldest ages,
    where diseases overlap most, that start alone shifts the prevalences by up to a quarter.

    Returns (rows, failures): rows of (disease, sex, start age, stated, modelled, ratio).
    """
    rows, failures = [], []
    cohort_sums = {}
    for sex in SEXES:
        for a0 in start_ages:
            groups = [Cohort(diseases, pollutant, sex, a0, g, shares, q) for g in range(3)]
            for _ in range(years):
                for c in groups:
                    c.step()
            for k, d in enumerate(diseases):
                num = den = 0.0
                for g, c in enumerate(groups):
                    prev, alive = c.prevalence(k)
                    num += shares[g] * alive * prev
                    den += shares[g] * alive
                modelled = num / den
                stated = d.total_prevalence(sex)[min(a0 + years, TOP_AGE)]
                ratio = modelled / stated if stated > 0 else float("nan")
                rows.append((d.code, sex, a0, stated, modelled, ratio))
                if stated >= min_prevalence and abs(ratio - 1) > tolerance:
                    failures.append(rows[-1])
                if a0 >= 18:
                    people = sum(population["England"][sex][a0:a0 + 5]) * den
                    s = cohort_sums.setdefault(d.code, [0.0, 0.0])
                    s[0] += people * stated
                    s[1] += people * modelled
    for code, (stated, modelled) in cohort_sums.items():
        ratio = modelled / stated
        rows.append((code, "18+ cohort", 18, stated, modelled, ratio))
        if abs(ratio - 1) > tolerance:
            failures.append(rows[-1])
    return rows, failures
