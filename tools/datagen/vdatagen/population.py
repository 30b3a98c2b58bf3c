"""Population by single year 0..100 (100 = 100+) for England and its regions, mid-2015."""
from .tables import AREAS, SEXES, TOP_AGE, MAX_AGE, population_2015


def survivorship(qx):
    """l_x for x = 0..MAX_AGE+1 with l_0 = 1."""
    l = [1.0]
    for q in qx:
        l.append(l[-1] * (1.0 - q))
    return l


def open_age_weights(qx, first=90):
    """Shares of the first+ group at ages first..TOP_AGE-1 and TOP_AGE+ (person-years of the life table)."""
    l = survivorship(qx)
    years = [(l[x] + l[x + 1]) / 2.0 for x in range(first, MAX_AGE + 1)]
    w = years[:TOP_AGE - first] + [sum(years[TOP_AGE - first:])]
    total = sum(w)
    return [x / total for x in w]


def split_integer(total, weights):
    """Integers in proportion to weights that add up to total (largest remainders)."""
    raw = [total * w for w in weights]
    out = [int(x) for x in raw]
    order = sorted(range(len(raw)), key=lambda i: raw[i] - out[i], reverse=True)
    for i in order[:total - sum(out)]:
        out[i] += 1
    return out


def population_by_age(life_table):
    """{area: {sex: [count at age 0..100]}}; the 90+ count spread with the life table of the sex."""
    src = population_2015()
    out = {}
    for area in AREAS:
        out[area] = {}
        for s in SEXES:
            counts = src[area][s]
            w = open_age_weights(life_table[s]["qx"])
            out[area][s] = counts[:90] + split_integer(counts[90], w)
    return out
