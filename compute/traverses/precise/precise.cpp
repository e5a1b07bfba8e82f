/*
 * Computes one precise levelling line from its raw scale readings. ComputePreciseLine drives the
 * rest: it finds the extent of the line, gets the bench mark heights from the host, reduces the
 * readings and runs the stations twice, first uncorrected to find the misclosure, then with the
 * correction spread over them. Intermediate heights, the height unit and shift, and storing the
 * points follow in that order, each step working on the H values left in the rows by the one
 * before. The rows are the shared state, and NoValue marks what is absent.
 */
#include "compute/traverses/precise/precise.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "core/services/textformat.h"

namespace kavro::precise {

namespace {

double distanceOrDefault(double d) { return d == NoValue ? kDefaultSightDistance : d; }

// A right reading alone does not count, since ReducedPair gives nothing without the left one.
bool hasLeft(const PreciseLevellingRow& r) {
    return Present(r.LeftI) || Present(r.LeftII) || Present(r.IntermediateLeftI) || Present(r.IntermediateLeftII);
}

bool hasReducedIntermediate(const PreciseLevellingRow& r) {
    return Present(r.ReducedIntermediateI) || Present(r.ReducedIntermediateII);
}

std::string upper(std::string s) {
    // toupper is undefined for negative values, hence the cast to unsigned char.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool PreciseLevellingRow::HasReading() const {
    for (double v : {LeftI, RightI, LeftII, RightII, IntermediateLeftI, IntermediateRightI, IntermediateLeftII,
                     IntermediateRightII})
        if (Present(v)) return true;
    return false;
}

bool PreciseLevellingRow::HasData() const {
    return !Number.empty() || !Code.empty() || Present(Distance) || Present(H) || HasReading();
}

void PreciseLine::Clear() {
    for (auto& r : Rows) r = PreciseLevellingRow{};
    Settings.ShiftPointNumber.clear();
    Settings.ShiftHeight = NoValue;
}

int PreciseLine::LastDataRow() const {
    // Searches from the end, so empty rows between filled ones do not cut the line short.
    for (int i = kMaxRows; i >= 1; --i)
        if (Rows[i].HasData()) return i;
    return 0;
}

double ReduceScaleReading(double r) { return r < 0 ? r + kScaleConstant : r; }

// Left 150000 and right -456500 reduce to 150000 each (606500 - 456500), mean 150000; with
// half-centimetre division the result is 75000, or 0.75 m.
double ReducedPair(double left, double right, bool centimetreDivision) {
    if (!Present(left)) return NoValue;
    const double v = Present(right) ? (ReduceScaleReading(left) + ReduceScaleReading(right)) / 2
                                    : ReduceScaleReading(left);
    return centimetreDivision ? v : v / 2;
}

void ComputeReducedReadings(PreciseRows& rows, int count, bool cm) {
    for (int i = 1; i <= count; ++i) {
        PreciseLevellingRow& r = rows[i];
        r.ReducedI = ReducedPair(r.LeftI, r.RightI, cm);
        r.ReducedII = ReducedPair(r.LeftII, r.RightII, cm);
        r.ReducedIntermediateI = ReducedPair(r.IntermediateLeftI, r.IntermediateRightI, cm);
        r.ReducedIntermediateII = ReducedPair(r.IntermediateLeftII, r.IntermediateRightII, cm);
    }
}

// A single row without a left reading does not end the line. With rows 1 to 4 read and 5 and 6
// empty the count is 4; with rows 1 and 2 empty it is 0.
int LineRowCount(const PreciseRows& rows) {
    for (int i = 1; i < kMaxRows; ++i)
        if (!hasLeft(rows[i]) && !hasLeft(rows[i + 1])) return i - 1;
    return kGridRows;
}

int MisplacedIntermediateRow(const PreciseRows& rows, int count) {
    for (int j = 1; j <= count; ++j) {
        if (rows[j].IsIntermediate()) continue;
        // Steps over the fore row, and the loop's own ++j then goes to the row after the station.
        // For back, fore, intermediate, back, intermediate the result is 5.
        ++j;  // the fore row of the station whose back row is j - 1
        if (j <= count && rows[j].IsIntermediate()) return j;
    }
    return 0;
}

std::string MisplacedIntermediateMessage(int row) {
    return "Wiersz " + std::to_string(row) +
           ": odczyt pośredni między odczytem wstecz a odczytem w przód. Punkty pośrednie wpisz po odczycie w przód.";
}

void ComputePreciseStations(PreciseRows& rows, int count, double startHeight, double c, PreciseResults& res) {
    rows[1].H = startHeight;
    // Reset here because the function runs twice over the same results; otherwise the second pass
    // would double the length and the station count.
    res.Length = 0;
    res.Stations = 0;
    double prev = startHeight;
    for (int j = 1; j <= count; ++j) {
        PreciseLevellingRow& back = rows[j];
        if (hasReducedIntermediate(back)) {
            back.role = Role::Intermediate;
            continue;
        }
        ++res.Stations;
        const int f = j + 1;  // the fore row; beyond the line it has no readings
        const bool inLine = f <= count;
        // Stands in for the fore row when the line ends on a back row: it has no readings, so
        // neither run counts, and what is written to it is dropped.
        PreciseLevellingRow empty;
        PreciseLevellingRow& fore = inLine ? rows[f] : empty;
        // The index stays inside the array: LineRowCount gives at most 699, so f is at most 700.
        res.Length += distanceOrDefault(back.Distance) + distanceOrDefault(rows[f].Distance);
        const bool runI = Present(back.ReducedI) && Present(fore.ReducedI);
        const bool runII = Present(back.ReducedII) && Present(fore.ReducedII);
        const double unitsI = runI ? back.ReducedI - fore.ReducedI : 0;
        const double unitsII = runII ? back.ReducedII - fore.ReducedII : 0;
        const double dI = unitsI / kUnitsPerMetre, dII = unitsII / kUnitsPerMetre;
        back.Dh = runI ? unitsI : NoValue;
        fore.Dh = runII ? unitsII : NoValue;
        fore.Fdh = runI && runII ? unitsII - unitsI : NoValue;
        double d = runI && runII ? (dI + dII) / 2 : runI ? dI : runII ? dII : 0;
        d += c;
        back.H = prev;
        fore.H = prev + d;
        prev = fore.H;
        back.role = Role::Back;
        fore.role = Role::Fore;
        // The fore row is done; the loop continues behind it.
        j = f;
    }
}

void ComputeIntermediateHeights(PreciseRows& rows, int count) {
    // The first possible intermediate row is 3, after one back and one fore row, which also keeps
    // j - 2 a valid row.
    int j = 3;
    while (j <= count) {
        if (!hasReducedIntermediate(rows[j])) {
            ++j;
            continue;
        }
        const PreciseLevellingRow& back = rows[j - 2];
        // The height of the sight line: the back point's height plus its reading, taken from the
        // other run when this run has none. With H 100 and a back reading of 150000 it is 101.5,
        // and an intermediate reading of 120000 then gives 100.3. A run needs a reading in the
        // first row of the block to get a horizon.
        auto horizon = [&](double own, double first, double other) {
            if (!Present(own) || !Present(back.H)) return NoValue;
            const double r = Present(first) ? first : other;
            return Present(r) ? back.H + r / kUnitsPerMetre : NoValue;
        };
        const double hI = horizon(rows[j].ReducedIntermediateI, back.ReducedI, back.ReducedII);
        const double hII = horizon(rows[j].ReducedIntermediateII, back.ReducedII, back.ReducedI);
        int k = j;
        for (;;) {
            PreciseLevellingRow& r = rows[k];
            const double a = Present(hI) && Present(r.ReducedIntermediateI) ? hI - r.ReducedIntermediateI / kUnitsPerMetre
                                                                             : NoValue;
            const double b = Present(hII) && Present(r.ReducedIntermediateII)
                                 ? hII - r.ReducedIntermediateII / kUnitsPerMetre
                                 : NoValue;
            if (Present(a) && Present(b))
                r.H = (a + b) / 2;
            else if (Present(a))
                r.H = a;
            else if (Present(b))
                r.H = b;
            // The block ends at the next row that holds a reading of a run.
            if (k + 1 > count || Present(rows[k + 1].ReducedI) || Present(rows[k + 1].ReducedII)) break;
            ++k;
        }
        // Row k + 1 is the next back row and k + 2 its fore row, so no block can begin before k +
        // 3.
        j = k + 2;
    }
}

// The shift height is in the unit of the line, since it is compared after the multiplication. With
// factor 1000, H 100.5 becomes 100500; a shift height of 100600 then raises all present heights by
// 100.
void ApplyHeightUnitAndShift(PreciseRows& rows, int count, const PreciseSettings& s) {
    for (int i = 1; i <= count; ++i)
        if (Present(rows[i].H)) rows[i].H *= s.HeightUnitFactor;
    if (s.ShiftPointNumber.empty() || !Present(s.ShiftHeight)) return;
    const std::string wanted = upper(s.ShiftPointNumber);
    int row = 0;
    for (int i = 1; i <= count; ++i)
        if (upper(rows[i].Number) == wanted) row = i;
    if (row == 0 || !Present(rows[row].H)) return;
    const double delta = s.ShiftHeight - rows[row].H;
    for (int i = 1; i <= count; ++i)
        if (Present(rows[i].H)) rows[i].H += delta;
    // Set outright, so that rounding in the addition cannot leave the shift point slightly off.
    rows[row].H = s.ShiftHeight;
}

std::optional<double> ParseHeightAnswer(const std::string& text) {
    std::string t = TrimSpaces(text);
    if (const auto comma = t.find(','); comma != std::string::npos) t[comma] = '.';
    if (t.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // Requires the whole text to be used up: "100,25" gives 100.25, but "1,2,3" becomes "1.2,3",
    // stops at the second comma and is refused. Infinities, NaN and values from 1e10 up are
    // refused too.
    if (end == t.c_str() || *end != '\0' || !std::isfinite(v) || std::fabs(v) >= 1e10) return std::nullopt;
    return v;
}

int ParseLeadingInteger(const std::string& text) {
    const std::string t = TrimSpaces(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    long long v = 0;
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
        v = v * 10 + (t[i] - '0');
        // Capping after each digit keeps the next multiplication from overflowing, however long
        // the input is.
        if (v > 2147483647LL) v = 2147483647LL;
    }
    return static_cast<int>(negative ? -v : v);
}

std::optional<double> AskPreciseBenchmarkHeight(PreciseHost& host, const std::string& number) {
    if (!host.AskText) return std::nullopt;
    const std::optional<std::string> answer = host.AskText("Wysokość reperu " + TrimSpaces(number) + " ?");
    if (!answer) return std::nullopt;
    const std::optional<double> h = ParseHeightAnswer(*answer);
    if (!h) return std::nullopt;
    // The store is opened only after a usable answer, so a cancelled question leaves no batch
    // behind.
    if (host.BeginStore) host.BeginStore();
    PointRecord rec;
    rec.number = number;
    rec.H = *h;
    std::string stored;
    if (host.Store) host.Store(rec, stored);
    if (host.EndStore) host.EndStore();
    return h;
}

namespace {

std::optional<double> benchmarkHeight(PreciseHost& host, const std::string& number) {
    PointRecord rec;
    rec.number = number;
    // A point found with H above 1e15, such as NoValue, has no usable height, so the user is asked
    // as if it were missing.
    if (host.Find && host.Find(rec) && rec.H <= 1e15) return rec.H;
    return AskPreciseBenchmarkHeight(host, number);
}

void storeHeights(PreciseRows& rows, int count, double factor, PreciseHost& host) {
    if (host.BeginStore) host.BeginStore();
    std::string previous, previousStored;
    // Starts at row 2, because row 1 is the bench mark that supplied the start height.
    for (int i = 2; i <= count; ++i) {
        PreciseLevellingRow& r = rows[i];
        const std::string number = TrimSpaces(r.Number);
        if (number.empty()) continue;
        // A turning point is the fore row of one station and the back row of the next. It is
        // stored once, and its second row takes the number it was stored under; the comparison
        // uses the number as typed, since the stored one may differ.
        if (number == previous) {
            r.Number = previousStored;  // a turning point's second row
            continue;
        }
        PointRecord rec;
        rec.number = number;
        rec.code = r.Code;
        // Back to metres, with the shift kept.
        rec.H = Present(r.H) ? r.H / factor : NoValue;
        std::string stored = number;
        if (!host.Store || !host.Store(rec, stored)) break;
        previous = number;
        previousStored = stored;
        r.Number = stored;
    }
    if (host.EndStore) host.EndStore();
}

}  // namespace

PreciseOutcome ComputePreciseLine(PreciseLine& line, PreciseHost& host, bool forReport, PreciseResults& res) {
    PreciseRows& rows = line.Rows;
    const PreciseSettings& s = line.Settings;
    const int count = LineRowCount(rows);
    // Checked before any row is changed, so a refused line keeps its rows as they were.
    if (const int bad = MisplacedIntermediateRow(rows, count)) {
        if (host.Warn) host.Warn(MisplacedIntermediateMessage(bad));
        return PreciseOutcome::Refused;
    }
    res.Count = count;
    res.HasIntermediates = false;
    for (int i = 1; i <= count; ++i)
        if (rows[i].IsIntermediate()) res.HasIntermediates = true;

    const std::optional<double> start = benchmarkHeight(host, rows[1].Number);
    if (!start) return PreciseOutcome::NoStart;
    const double hStart = *start;

    // The end point is the last row with a left reading of run I; later intermediate rows do not
    // move it.
    int e = 1;
    for (int i = 1; i <= count; ++i)
        if (Present(rows[i].LeftI)) e = i;
    double hEnd = hStart;
    // A line that returns to its start number closes on the start height without a second
    // question. If no end height is given, the line stays open and is not corrected.
    if (rows[e].Number != rows[1].Number) hEnd = benchmarkHeight(host, rows[e].Number).value_or(NoValue);

    ComputeReducedReadings(rows, count, s.CentimetreDivision);
    ComputePreciseStations(rows, count, hStart, 0, res);
    res.StartHeight = hStart;
    res.EndHeight = hEnd;
    res.EndRow = e;
    res.Correction = 0;
    res.Misclosure = Present(hEnd) && Present(rows[e].H) ? hEnd - rows[e].H : NoValue;
    res.Measured = FloatToText(6, Present(rows[e].H) ? rows[e].H - hStart : NoValue);
    if (Present(hEnd)) res.Theoretical = FloatToText(6, hEnd - hStart);
    if (s.CentimetreDivision) {
        res.LengthLabel = kLengthLabel;
        res.LengthValue = FloatToText(2, res.Length);
    } else {
        res.LengthLabel = kStationsLabel;
        res.LengthValue = std::to_string(res.Stations);
    }
    if (Present(res.Misclosure)) {
        if (!forReport && host.Inform)
            host.Inform("Odchyłka zamknięcia ciągu fh = " + FloatToText(2, res.Misclosure * 1000) + " mm");
        // A misclosure of 0.004 m over 4 stations adds 0.001 m to each. The second pass starts
        // again from hStart, so the first pass leaves nothing behind in the station heights.
        res.Correction = res.Stations > 0 ? res.Misclosure / res.Stations : 0;
        ComputePreciseStations(rows, count, hStart, res.Correction, res);
        // Puts the end point exactly on its given height, free of rounding from the summed
        // corrections.
        rows[e].H = hEnd;
    }
    // Follows the second pass, because the horizons rest on the corrected heights of the back
    // rows.
    ComputeIntermediateHeights(rows, count);
    ApplyHeightUnitAndShift(rows, count, s);
    // Keeps storeHeights from dividing by zero.
    const double factor = s.HeightUnitFactor != 0 ? s.HeightUnitFactor : 1;
    if (count > 0) storeHeights(rows, count, factor, host);
    return PreciseOutcome::Computed;
}

std::array<DifferencePanel, 4> RightLeftCheck(const PreciseLevellingRow& r, int lower, int upper) {
    const std::array<std::pair<double, double>, 4> pairs = {{{r.LeftI, r.RightI},
                                                              {r.LeftII, r.RightII},
                                                              {r.IntermediateLeftI, r.IntermediateRightI},
                                                              {r.IntermediateLeftII, r.IntermediateRightII}}};
    std::array<DifferencePanel, 4> out{};
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        const auto [left, right] = pairs[k];
        if (!Present(left) || !Present(right)) continue;
        out[k].Shown = true;
        out[k].Value = std::llround(right - left);
        // The rounded value is compared and both limits are allowed. With both at 606500, a
        // difference of 606500.4 rounds to 606500 and passes, while 606501 is red.
        out[k].Red = out[k].Value < lower || out[k].Value > upper;
    }
    return out;
}

}  // namespace kavro::precise
