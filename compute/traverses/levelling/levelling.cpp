/*
 * Turns the readings of a levelling book into heights and can also make readings from known
 * heights. ComputeLevellingLine() leads the reduction: it bounds the used rows, tries the pairing
 * on a copy, runs one pass to find the misclosure and, given an end height, another to spread it
 * evenly over the stations. Heights of intermediate points come last, since they hang on the final
 * heights of the back rows. Row numbers passed in and out start at 1, the vector at 0. Readings
 * are in millimetres, heights and distances in metres, and NoValue marks an empty number.
 */
#include "compute/traverses/levelling/levelling.h"

#include <algorithm>
#include <cmath>

#include "core/services/textformat.h"
#include "platform/text/codepage.h"

namespace kavro::levelling {

namespace {

bool anyReading(const LevellingRow& r) { return r.HasReading(); }

// A sight without a distance counts as 50 m, so a station with neither adds 100 m to the line.
double distanceOrDefault(double d) { return d == NoValue ? 50.0 : d; }

bool blank(const std::string& s) { return TrimSpaces(s).empty(); }

}  // namespace

int LastDataRow(const Book& rows) {
    for (int r = static_cast<int>(rows.size()); r >= 1; --r)
        if (rows[static_cast<std::size_t>(r - 1)].HasData()) return r;
    return 0;
}

// Keeps the size of the book by dropping its last row, and refuses when that row holds data. The
// range test comes first and also stops an empty book before rows.back() is reached.
bool InsertRow(Book& rows, int row) {
    if (row < 1 || row > static_cast<int>(rows.size()) || rows.back().HasData()) return false;
    rows.insert(rows.begin() + (row - 1), LevellingRow{});
    rows.pop_back();
    return true;
}

// An empty row is added at the end, so the size of the book stays the same.
void DeleteRow(Book& rows, int row) {
    if (row < 1 || row > static_cast<int>(rows.size())) return;
    rows.erase(rows.begin() + (row - 1));
    rows.emplace_back();
}

// The line ends before the first two neighbouring rows without readings; a single empty row stays
// inside it. With readings in rows 1, 2 and 4 the result is 4: row 3 is followed by a reading,
// rows 5 and 6 are not. The result never passes kRows - 1.
int LineRowCount(const Book& rows) {
    const int n = static_cast<int>(rows.size());
    for (int r = 1; r <= n; ++r) {
        const bool here = anyReading(rows[static_cast<std::size_t>(r - 1)]);
        const bool next = r < n && anyReading(rows[static_cast<std::size_t>(r)]);
        if (!here && !next) return std::min(r - 1, kRows - 1);
    }
    return std::min(n, kRows - 1);
}

// 20 mm times the root of the length in kilometres, or of the tens of stations: 4 km allow 40 mm,
// 10 stations 20 mm. A zero length falls back to the stations.
double ToleranceMm(ToleranceBasis basis, double lengthM, int stations) {
    if (basis == ToleranceBasis::Length && lengthM != 0) return 20.0 * std::sqrt(lengthM / 1000.0);
    return 20.0 * std::sqrt(stations / 10.0);
}

// Walks the book station by station, carrying the height R from each fore row to the next back
// row. The correction v is in metres and is added once per station. Rows are changed as it goes,
// so an error leaves those before it already computed; a caller that must keep its book on error
// passes a copy.
PassResult ComputeLevellingPass(Book& rows, int rowCount, double start, double v, std::string& carried) {
    PassResult res;
    auto row = [&](int r) -> LevellingRow& { return rows[static_cast<std::size_t>(r - 1)]; };
    rowCount = std::min(rowCount, static_cast<int>(rows.size()));
    if (rowCount < 1) return res;
    double R = start;
    row(1).H = start;
    for (int j = 1; j <= rowCount;) {
        LevellingRow& back = row(j);
        if (back.IsIntermediate()) {
            back.Role = RoleOther;
            ++j;
            continue;
        }
        // A back row without its fore row ends the book untaken.
        if (j + 1 > rowCount) {
            back.Role = RoleOther;
            break;
        }
        LevellingRow& fore = row(j + 1);
        if (fore.IsIntermediate()) {
            res.Error = "Wiersz " + std::to_string(j + 1) +
                        ": odczyt pośredni między odczytem wstecz a odczytem w przód stanowiska";
            return res;
        }
        ++res.Stations;
        res.Length += distanceOrDefault(back.Distance) + distanceOrDefault(fore.Distance);
        // A measurement counts when both its readings are there.
        const bool m1 = Present(back.ReadingI) && Present(fore.ReadingI);
        const bool m2 = Present(back.ReadingII) && Present(fore.ReadingII);
        const double dh1 = m1 ? back.ReadingI - fore.ReadingI : 0;  // mm
        const double dh2 = m2 ? back.ReadingII - fore.ReadingII : 0;
        // The pair shares its result columns: the back row shows the first measurement's
        // difference, the fore row the second's and, when both exist, their discrepancy.
        back.Dh = m1 ? dh1 : NoValue;
        fore.Dh = m2 ? dh2 : NoValue;
        fore.Fdh = m1 && m2 ? dh2 - dh1 : NoValue;
        // Differences of 300 and 302 mm average 301, so a back height of 100 gives 100.301 at the
        // fore row before v. With one complete measurement, that one is used alone.
        double M = m1 && m2 ? (dh1 + dh2) / 2 : m1 ? dh1 : dh2;
        M = M / 1000.0 + v;
        back.H = R;
        fore.H = R + M;
        R = fore.H;
        back.Role = RoleBack;
        fore.Role = RoleFore;
        // The fore point of one station is the back point of the next, so a blank back number
        // takes the fore number before it.
        if (!carried.empty() && back.Number.empty()) back.Number = carried;
        carried = fore.Number;
        j += 2;
    }
    return res;
}

// Each run of intermediate rows hangs on the back row of the station just above it, two rows
// before the run starts; hence the start at row 3.
void ComputeIntermediateHeights(Book& rows, int rowCount) {
    auto row = [&](int r) -> LevellingRow& { return rows[static_cast<std::size_t>(r - 1)]; };
    rowCount = std::min(rowCount, static_cast<int>(rows.size()));
    for (int j = 3; j <= rowCount; ++j) {
        if (!row(j).IsIntermediate()) continue;
        const LevellingRow& back = row(j - 2);
        const double rI = Present(back.ReadingI) ? back.ReadingI : back.ReadingII;
        const double rII = Present(back.ReadingII) ? back.ReadingII : back.ReadingI;
        const bool haveA1 = Present(back.H) && Present(rI);
        const bool haveA2 = Present(back.H) && Present(rII);
        // The height of the line of sight. A back height of 100 and a reading of 1500 give 101.5,
        // and an intermediate reading of 1200 from there gives 100.3.
        const double A1 = haveA1 ? back.H + rI / 1000.0 : NoValue;
        const double A2 = haveA2 ? back.H + rII / 1000.0 : NoValue;
        int k = j;
        for (; k <= rowCount && row(k).IsIntermediate() && !Present(row(k).ReadingI); ++k) {
            LevellingRow& r = row(k);
            const bool one = haveA1 && Present(r.IntermediateI);
            const bool two = haveA2 && Present(r.IntermediateII);
            const double h1 = one ? A1 - r.IntermediateI / 1000.0 : 0;
            const double h2 = two ? A2 - r.IntermediateII / 1000.0 : 0;
            if (one && two) {
                r.H = (h1 + h2) / 2;
                r.Fdh = h2 * 1000.0 - h1 * 1000.0;
            } else if (one) {
                r.H = h1;
            } else if (two) {
                r.H = h2;
            }
        }
        // k stands one past the run, so the loop goes on from there. The max matters when the run
        // is empty because the row also has a first reading: j would otherwise step back and the
        // loop never end.
        j = std::max(j, k - 1);
    }
}

// Without a start height, or without rows, the result is marked Stopped. Without an end height the
// line is still computed, but gets no misclosure and no correction.
LineResult ComputeLevellingLine(Book& rows, ToleranceBasis basis, const BenchmarkLookup& benchmark) {
    LineResult res;
    res.RowCount = LineRowCount(rows);
    const int count = res.RowCount;
    if (count < 1) {
        res.Stopped = true;
        return res;
    }
    // The pairing is checked on a copy first: a refused book asks nothing.
    {
        Book trial(rows.begin(), rows.begin() + count);
        std::string carried;
        const PassResult p = ComputeLevellingPass(trial, count, 0, 0, carried);
        if (!p.Error.empty()) {
            res.Error = p.Error;
            return res;
        }
        // The end row: the fore row of the last station.
        for (int r = count; r >= 1; --r)
            if (trial[static_cast<std::size_t>(r - 1)].Role == RoleFore) {
                res.EndRow = r;
                break;
            }
    }
    const std::string& first = rows[0].Number;
    const std::optional<double> hp = benchmark(first);
    if (!hp) {
        res.Stopped = true;
        return res;
    }
    res.Start = *hp;
    if (res.EndRow > 0) {
        const std::string& last = rows[static_cast<std::size_t>(res.EndRow - 1)].Number;
        // A loop closes on its own starting point, so the height is not asked for twice.
        if (last == first) {
            res.End = res.Start;
        } else if (const std::optional<double> hk = benchmark(last)) {
            res.End = *hk;
        }
    }
    // Clears the results of an earlier run, as a row may have changed its kind since.
    for (int r = 0; r < count; ++r) {
        LevellingRow& row = rows[static_cast<std::size_t>(r)];
        row.Dh = row.Fdh = NoValue;
        row.Role = RoleOther;
    }
    std::string carried;
    PassResult pass = ComputeLevellingPass(rows, count, res.Start, 0, carried);
    res.Length = pass.Length;
    res.Stations = pass.Stations;
    if (res.EndRow > 0) {
        LevellingRow& end = rows[static_cast<std::size_t>(res.EndRow - 1)];
        res.Measured = end.H - res.Start;
        if (Present(res.End)) {
            res.Theoretical = res.End - res.Start;
            // Fh is in metres while FhMax is in millimetres. With an end benchmark of 101 and a
            // computed 101.004, Fh is -0.004, and four stations take -0.001 each.
            res.Fh = res.End - end.H;
            res.FhMax = ToleranceMm(basis, res.Length, res.Stations);
            res.Correction = res.Stations == 0 ? 0 : res.Fh / res.Stations;
            pass = ComputeLevellingPass(rows, count, res.Start, res.Correction, carried);
            // Pins the end row to the benchmark, so rounding in the summed corrections leaves no
            // trace.
            end.H = res.End;
        }
    }
    ComputeIntermediateHeights(rows, count);
    return res;
}

// Row 1 is the starting point and is not stored. A fore row and the back row after it name the
// same point, so a number equal to the last one stored is skipped. When store returns nothing, the
// row is neither changed nor counted.
int StoreLevellingPoints(Book& rows, int rowCount, const StoreFunction& store) {
    rowCount = std::min(rowCount, static_cast<int>(rows.size()));
    std::string previous;
    int stored = 0;
    for (int r = 2; r <= rowCount; ++r) {
        LevellingRow& row = rows[static_cast<std::size_t>(r - 1)];
        if (blank(row.Number) || row.Number == previous) continue;
        if (const std::optional<std::string> number = store(row)) {
            row.Number = *number;
            previous = *number;
            ++stored;
        }
    }
    return stored;
}

// Besides refusing bad input, this guarantees that the drawing loop in MakeBookFromHeights() can
// end, as at least one whole reading fits. With Min 300, Max 4000 and Constant 500 the range is
// 301 to 3499. The sums are done in long long so that they cannot overflow.
std::string CheckGeneratorParams(const GeneratorParams& p) {
    if (p.Error < 0) return "Błąd między odczytami nie może być ujemny";
    const long long lo = std::max<long long>(p.Min + 1LL, 0);
    const long long hi = std::min<long long>(p.Max - 1LL, static_cast<long long>(p.Max) - p.Constant - 1LL);
    if (lo > hi)
        return "Brak odczytu wstecz spełniającego warunki: minimalny < odczyt < maksymalny, "
               "odczyt < maksymalny - stała dla drugiego pomiaru";
    return {};
}

namespace {

// A uniform whole number from 0 to k - 1.
int draw(std::mt19937& random, int k) {
    // The distribution needs its upper bound not below the lower one, so k of 0 or less must not
    // reach it.
    if (k <= 1) return 0;
    return std::uniform_int_distribution<int>(0, k - 1)(random);
}

}  // namespace

bool MakeBookFromHeights(Book& rows, const GeneratorParams& p, std::mt19937& random, std::string& message) {
    message = CheckGeneratorParams(p);
    if (!message.empty()) return false;
    const int n = static_cast<int>(rows.size());
    for (int i = 2; i <= n; i += 2) {
        LevellingRow& back = rows[static_cast<std::size_t>(i - 2)];
        LevellingRow& fore = rows[static_cast<std::size_t>(i - 1)];
        if (!Present(fore.H) || !Present(back.H)) continue;
        // The difference in whole millimetres. From 100.000 down to 99.700 it is 300, so a back
        // reading of 1200 calls for a fore reading of 1500.
        const double d = std::nearbyint((back.H - fore.H) * 1000.0);  // half to even
        double b = 0;
        do b = draw(random, p.Max - p.Constant);
        while (!(p.Min < b && b < p.Max));
        double f = b + d;
        if (f > p.Max) {
            // The fore reading is moved to within 9 mm of the limit, and the back reading follows
            // it so that their difference stays d.
            f = p.Max - draw(random, 10);
            b = f - d;
        }
        if (f < p.Min) {
            f = p.Min + draw(random, 10);
            b = f - d;
        }
        back.ReadingI = b;
        fore.ReadingI = f;
        // Both errors take the same sign, so the second difference stays within p.Error of the
        // first; opposite signs could double that.
        const int s = draw(random, 2) == 1 ? -1 : 1;
        back.ReadingII = b + p.Constant + s * draw(random, p.Error + 1);
        fore.ReadingII = f + p.Constant + s * draw(random, p.Error + 1);
    }
    return true;
}

// The reverse of ComputeIntermediateHeights(): a back height of 100 with a reading of 1500 and a
// point at 100.3 give 1200. Here a is the last row that is not itself to be filled, taken as the
// fore row, so its back row has index a - 2.
int MakeIntermediatesFromHeights(Book& rows, bool second) {
    const int n = static_cast<int>(rows.size());
    int a = 1, filled = 0;
    for (int i = 2; i <= n; ++i) {
        LevellingRow& row = rows[static_cast<std::size_t>(i - 1)];
        if (Present(row.H) && row.ReadingI > 1e15) {
            if (a < 2) continue;  // no station before this row
            const LevellingRow& back = rows[static_cast<std::size_t>(a - 2)];
            const double reading = second ? back.ReadingII : back.ReadingI;
            if (!Present(back.H) || !Present(reading)) continue;
            row.IntermediateI = (back.H - row.H) * 1000.0 + reading;
            ++filled;
        } else {
            a = i;
        }
    }
    return filled;
}

// A negative step keeps each number and only adds the prefix and suffix. Otherwise first 100, step
// 5 and prefix "P" give P100, P105 and so on, counting only rows with a first intermediate
// reading.
int RenumberIntermediates(Book& rows, long long first, long long step, const std::string& prefix,
                          const std::string& suffix) {
    long long current = first;
    int renumbered = 0;
    for (LevellingRow& row : rows) {
        if (!Present(row.IntermediateI)) continue;
        std::string number;
        if (step < 0) {
            number = prefix + row.Number + suffix;
        } else {
            number = prefix + std::to_string(current) + suffix;
            current += step;
        }
        // Cut from the right, so in a number that is too long the suffix goes first.
        row.Number = text::leftChars(number, kNumberLength);
        ++renumbered;
    }
    return renumbered;
}

}  // namespace kavro::levelling
