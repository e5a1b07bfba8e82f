#!/usr/bin/env python3
"""Reference heights of precise levelling lines, computed with numpy.

Each line has 50 stations (back row, fore row, then up to two intermediate
rows) with random two-scale readings of both runs; some runs, right readings
and distances are missing. The heights are computed here from the readings
alone, vectorised, and written with the readings to
data/precise_reference.txt; the C++ test reads that file and needs neither
python nor numpy. Run it again only when the cases change.

A run of a station counts when its back and fore readings are both there;
two runs give their mean; the misclosure on the end bench mark is spread
evenly over the stations; intermediate points take the horizon of their
station's back sight (run I, else run II).
"""
import os
import numpy as np

K = 606500.0          # right scale over left scale, 0.01 mm
UNITS = 100000.0      # 0.01 mm per metre
NAN = np.nan


def reduced(left, right, cm):
    """Mean of the reduced readings; NaN without a left reading."""
    l = np.where(left < 0, left + K, left)
    r = np.where(right < 0, right + K, right)
    v = np.where(np.isnan(r), l, (l + r) / 2)
    return v if cm else v / 2


def make_line(rng, stations, cm):
    rows = []  # [number, distance, lI, rI, lII, rII, iLI, iRI, iLII, iRII]
    scale = 1 if cm else 2
    true_h = 200.0 + rng.uniform(-50, 50)
    for s in range(stations):
        n_int = rng.choice([0, 0, 1, 2])
        dh = rng.uniform(-1.5, 1.5)
        back = rng.uniform(1.6, 2.9)           # metres on the staff
        fore = back - dh if back - dh > 0.1 else back + 0.2
        shift = rng.uniform(0.2, 0.5)          # run II: another instrument height
        ints = [rng.uniform(0.2, 2.9) for _ in range(n_int)]

        def reading(m, noise=0.3):
            return np.round((m * UNITS + rng.normal(0, noise)) * scale, 1)

        def pair(m):
            left = reading(m)
            right = left + K + np.round(rng.normal(0, 3), 1)
            if rng.random() < 0.1:
                right = NAN
            return left, right

        has_II = rng.random() > 0.15
        drop_fore_II = has_II and rng.random() < 0.1
        bI = pair(back)
        fI = pair(fore)
        bII = pair(back + shift) if has_II else (NAN, NAN)
        fII = pair(fore + shift) if has_II and not drop_fore_II else (NAN, NAN)
        dist_b = float(np.round(rng.uniform(10, 45), 1)) if rng.random() > 0.1 else NAN
        dist_f = float(np.round(rng.uniform(10, 45), 1)) if rng.random() > 0.1 else NAN
        rows.append([f"P{s}", dist_b, *bI, *bII, NAN, NAN, NAN, NAN])
        rows.append([f"P{s + 1}", dist_f, *fI, *fII, NAN, NAN, NAN, NAN])
        for k, m in enumerate(ints):
            iI = pair(m)
            iII = pair(m + shift) if has_II and rng.random() > 0.2 else (NAN, NAN)
            rows.append([f"S{s}_{k}", NAN, NAN, NAN, NAN, NAN, *iI, *iII])
        true_h += dh
    rows[0][0] = "RP1"
    return rows, true_h


def compute(rows, h_start, h_end, cm):
    a = np.array([r[1:] for r in rows], dtype=float)
    dist = a[:, 0]
    rI = reduced(a[:, 1], a[:, 2], cm)
    rII = reduced(a[:, 3], a[:, 4], cm)
    iI = reduced(a[:, 5], a[:, 6], cm)
    iII = reduced(a[:, 7], a[:, 8], cm)
    intermediate = ~np.isnan(iI) | ~np.isnan(iII)
    backs = np.flatnonzero(~intermediate)
    # every station: a back row followed by its fore row
    backs = backs[np.isin(backs + 1, backs)]
    stations = []
    i = 0
    while i < len(backs):
        stations.append(backs[i])
        i += 2 if i + 1 < len(backs) and backs[i + 1] == backs[i] + 1 else 1
    b = np.array(stations)
    f = b + 1
    dI = (rI[b] - rI[f]) / UNITS
    dII = (rII[b] - rII[f]) / UNITS
    both = ~np.isnan(dI) & ~np.isnan(dII)
    d = np.where(both, (dI + dII) / 2, np.where(np.isnan(dI), np.where(np.isnan(dII), 0.0, dII), dI))
    measured = h_start + np.cumsum(d)
    fh = h_end - measured[-1]
    c = fh / len(d)
    h_fore = h_start + np.cumsum(d + c)
    H = np.full(len(rows), NAN)
    H[b] = np.concatenate([[h_start], h_fore[:-1]])
    H[f] = h_fore
    H[f[-1]] = h_end
    # intermediates: the back row two above the first of a block
    j = 2
    while j < len(rows):
        if not intermediate[j]:
            j += 1
            continue
        back = j - 2
        bI_ = rI[back] if not np.isnan(rI[back]) else rII[back]
        bII_ = rII[back] if not np.isnan(rII[back]) else rI[back]
        hI = H[back] + bI_ / UNITS if not np.isnan(iI[j]) else NAN
        hII = H[back] + bII_ / UNITS if not np.isnan(iII[j]) else NAN
        k = j
        while True:
            x = np.array([hI - iI[k] / UNITS, hII - iII[k] / UNITS])
            if not np.all(np.isnan(x)):
                H[k] = np.nanmean(x)
            if k + 1 >= len(rows) or not np.isnan(rI[k + 1]) or not np.isnan(rII[k + 1]):
                break
            k += 1
        j = k + 2
    length = np.sum(np.where(np.isnan(dist[b]), 50.0, dist[b]) + np.where(np.isnan(dist[f]), 50.0, dist[f]))
    return H, fh, length


def fmt(v):
    return "-" if np.isnan(v) else repr(float(v))


def main():
    rng = np.random.default_rng(20261217)
    here = os.path.dirname(os.path.abspath(__file__))
    out = []
    for case in range(6):
        cm = case % 2 == 0
        rows, true_end = make_line(rng, 50, cm)
        h_start = float(np.round(rng.uniform(100, 300), 4))
        h_end_off = float(np.round(rng.normal(0, 0.004), 5))
        # the end bench mark: the theoretical height near what was measured
        last_fore = max(i for i, r in enumerate(rows) if not np.isnan(r[2]))
        rows[last_fore][0] = "RP2"
        _, fh0, _ = compute(rows, h_start, 0.0, cm)
        measured_end = 0.0 - fh0
        h_end = float(np.round(measured_end + h_end_off, 5))
        H, fh, length = compute(rows, h_start, h_end, cm)
        out.append(f"line {case} {1 if cm else 0} {len(rows)} {h_start!r} {h_end!r} {fh!r} {length!r}")
        for r, h in zip(rows, H):
            out.append(" ".join([r[0]] + [fmt(v) for v in r[1:]] + [fmt(h)]))
    os.makedirs(os.path.join(here, "data"), exist_ok=True)
    with open(os.path.join(here, "data", "precise_reference.txt"), "w") as fh_:
        fh_.write("# written by precise_reference.py: line <case> <cm> <rows> <Hstart> <Hend> <fh> <L>\n")
        fh_.write("# then rows: number distance lI rI lII rII iLI iRI iLII iRII H ('-' absent)\n")
        fh_.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
