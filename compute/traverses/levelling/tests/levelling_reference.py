#!/usr/bin/python3
"""Reference levelling lines: random books of 50 stations (both
measurements, some stations with the second only partly read or not at all,
intermediate sights of one or two readings) computed with numpy from the
station differences, independently of the C++ pass.

Writes data/levelling_reference.txt beside this script; the C++ test reads
that file and needs neither python nor numpy. Run it again only when the
cases change.
"""
import os
import numpy as np

NO = None


def fmt(v):
    return "-" if v is None else repr(float(v))


def make_case(rng, name, basis, stations=50):
    hp = 200.0 + rng.uniform(-50, 50)
    rows = []  # number, distance, rI, rII, intI, intII
    # per station: back/fore readings of both measurements
    dh_true = rng.uniform(-1.2, 1.2, stations)  # m
    kinds = rng.choice(["both", "one", "backII"], size=stations, p=[0.7, 0.15, 0.15])
    back_row = []
    inters = []  # (row index, station, intI, intII)
    for s in range(stations):
        b1 = np.round(rng.uniform(1300, 2700), 2)
        f1 = np.round(b1 - dh_true[s] * 1000 + rng.normal(0, 0.4), 2)
        c = 50.0 + rng.integers(-3, 4)
        b2 = np.round(b1 + c + rng.normal(0, 0.3), 2)
        f2 = np.round(f1 + c + rng.normal(0, 0.3), 2)
        if kinds[s] == "one":
            b2 = f2 = None
        elif kinds[s] == "backII":
            f2 = None  # a back reading II without its fore reading II
        db = None if rng.random() < 0.2 else np.round(rng.uniform(10, 60), 2)
        df = None if rng.random() < 0.2 else np.round(rng.uniform(10, 60), 2)
        bnum = "RP1" if s == 0 else "_"
        fnum = "RP2" if s == stations - 1 else ("x" if rng.random() < 0.5 else str(1000 + s))
        back_row.append(len(rows))
        rows.append([bnum, db, b1, b2, None, None])
        rows.append([fnum, df, f1, f2, None, None])
        for _ in range(rng.integers(0, 3)):
            i1 = np.round(rng.uniform(500, 2900), 2)
            i2 = np.round(i1 + c + rng.normal(0, 0.3), 2) if rng.random() < 0.6 else None
            if i2 is not None and rng.random() < 0.2:
                i1 = None
            inters.append((len(rows), s, i1, i2))
            rows.append(["p%d" % (len(rows) + 1), None, None, None, i1, i2])
    hk = hp + dh_true.sum() + rng.uniform(-0.012, 0.012)

    B = np.array([[np.nan if rows[back_row[s]][k] is None else rows[back_row[s]][k] for k in (2, 3)]
                  for s in range(stations)], dtype=float)
    F = np.array([[np.nan if rows[back_row[s] + 1][k] is None else rows[back_row[s] + 1][k] for k in (2, 3)]
                  for s in range(stations)], dtype=float)
    D = B - F  # mm, nan where a measurement is incomplete
    M = np.nanmean(D, axis=1) / 1000.0  # m
    dist = np.array([[50.0 if rows[back_row[s] + k][1] is None else rows[back_row[s] + k][1] for k in (0, 1)]
                     for s in range(stations)])
    L = dist.sum()
    n = stations
    fh = hk - (hp + M.sum())
    fhmax = 20 * np.sqrt(L / 1000) if basis == "length" else 20 * np.sqrt(n / 10)
    v = fh / n
    H_fore = hp + np.cumsum(M + v)
    H_fore[-1] = hk
    H_back = np.concatenate([[hp], H_fore[:-1]])

    H = [None] * len(rows)
    dh = [None] * len(rows)
    fdh = [None] * len(rows)
    for s in range(stations):
        b = back_row[s]
        H[b], H[b + 1] = H_back[s], H_fore[s]
        dh[b] = None if np.isnan(D[s, 0]) else D[s, 0]
        dh[b + 1] = None if np.isnan(D[s, 1]) else D[s, 1]
        fdh[b + 1] = None if np.isnan(D[s]).any() else D[s, 1] - D[s, 0]
    for r, s, i1, i2 in inters:
        b = back_row[s]
        a1 = H[b] + B[s, 0] / 1000
        a2 = H[b] + (B[s, 1] if not np.isnan(B[s, 1]) else B[s, 0]) / 1000
        h = [x for x in ((None if i1 is None else a1 - i1 / 1000), (None if i2 is None else a2 - i2 / 1000))
             if x is not None]
        H[r] = float(np.mean(h))
        if len(h) == 2:
            fdh[r] = (h[1] - h[0]) * 1000

    out = ["case %s %s %s %s" % (name, basis, fmt(hp), fmt(hk))]
    for i, r in enumerate(rows):
        out.append("row " + " ".join([r[0]] + [fmt(x) for x in r[1:]]))
    out.append("expect %s %s %s %d %s" % (fmt(fh), fmt(fhmax), fmt(L), n, fmt(v)))
    for i in range(len(rows)):
        out.append("h %d %s %s %s" % (i + 1, fmt(H[i]), fmt(dh[i]), fmt(fdh[i])))
    out.append("end")
    return out


def main():
    rng = np.random.default_rng(4307)
    lines = []
    for k in range(6):
        lines += make_case(rng, "line%d" % k, "length" if k % 2 == 0 else "stations")
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "data", "levelling_reference.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
