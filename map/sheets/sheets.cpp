/*
 * Converts between map sheet designations and rectangles on the ground, in metres with x growing
 * north and y east, for the five 1965 zones and the 2000 system. Naming starts from a zone grid or
 * a 1:10000 sheet and walks the letters of a Plan through descend, which appends digits and
 * narrows a Cell. Parser goes the other way, narrowing the same kind of Cell from the digits it
 * reads. NeighbourSheetName chains both: it parses a name, moves from the sheet's centre and names
 * the point reached. SheetName1965 and SheetExtent1965 bypass Plan and Parser and do their own
 * arithmetic from the shared zone origins.
 */
#include "map/sheets/sheets.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cmath>
#include <optional>

#include "map/graphics/graphics.h"

namespace kavro::map {
namespace {

// A sheet on the ground: north-west corner and north-south x west-east extent.
// Every edge of both divisions falls on a whole metre.
struct Cell {
    std::int64_t north;
    std::int64_t west;
    std::int64_t ns;
    std::int64_t ew;
};

struct Zone1965 {
    std::int64_t north;
    std::int64_t west;
};
// Indexed by zone number minus one. The grids of zones 1 and 2 overlap for x 5600000 to 5680000,
// and those of zones 3 and 4 for x 5760000 to 5800000; no other pair meets, which the zone choice
// in SheetNameAt relies on.
constexpr std::array<Zone1965, 5> Zone1965Origins{{
    {5680000, 4352000},
    {6000000, 4352000},
    {6160000, 3264000},
    {5800000, 3520000},
    {1000000, 128000},
}};
// Ten rows of 40 km by ten columns of 64 km, so one row and one column digit select a 1:100000
// sheet.
constexpr std::int64_t kZoneGridNS = 400000;
constexpr std::int64_t kZoneGridEW = 640000;

// 2000 system: 1:10000 sheets of 5000 x 8000 m from X 4920000 and from
// 332000 m inside the zone's million of Y. The 42 columns lie symmetric about
// the central meridian (Y 500000); the pole lies in row 1016.
constexpr std::int64_t k2000BaseX = 4920000;
constexpr std::int64_t k2000BaseY = 332000;
constexpr std::int64_t k2000NS = 5000;
constexpr std::int64_t k2000EW = 8000;
constexpr std::int64_t k2000MaxRow = 1016;
constexpr std::int64_t k2000MaxColumn = 41;
constexpr int k2000FirstZone = 5;
constexpr int k2000LastZone = 8;

// Division steps below a zone grid or a 1:10000 sheet: 'R' ten rows, 'C' ten
// columns, 'Q' quarter, 'N' cell of 5 x 5.
struct Plan {
    std::int32_t scale;
    const char* upper;  // 1965 only, after the zone digit
    const char* lower;  // below 1:10000, after a "."
};
// Each letter string must divide down to the extent of its scale: "RCQQQ" takes 400000 x 640000 m
// to 5000 x 8000 m, and "NQN" takes that on to 100 x 160 m for 1:200. Parser::lower accepts the
// same sequences of N and Q, so a change here needs one there too.
constexpr std::array<Plan, 13> kPlans{{
    {100000, "RC", ""},
    {50000, "RCQ", ""},
    {25000, "RCQQ", ""},
    {10000, "RCQQQ", ""},
    {5000, "RCQQQ", "Q"},
    {2000, "RCQQQ", "N"},
    {1000, "RCQQQ", "NQ"},
    {500, "RCQQQ", "NQQ"},
    {200, "RCQQQ", "NQN"},
    {100, "RCQQQ", "NQNQ"},
    {50, "RCQQQ", "NQNQQ"},
    {20, "RCQQQ", "NQNQN"},
    {10, "RCQQQ", "NQNQNQ"},
}};

// The rounded scale must equal a table entry; there is no nearest match. Callers turn null into an
// empty name.
const Plan* planFor(double scale) {
    const std::int32_t s = RoundToInt(scale);
    for (const Plan& p : kPlans)
        if (p.scale == s) return &p;
    return nullptr;
}

int rowsOf(char step) { return step == 'R' ? 10 : step == 'C' ? 1 : step == 'Q' ? 2 : 5; }
int colsOf(char step) { return step == 'R' ? 1 : step == 'C' ? 10 : step == 'Q' ? 2 : 5; }

// Rows count from the north and columns from the west, both from 0. The divisions leave no
// remainder for the sequences in kPlans, down to 5 x 8 m at 1:10.
Cell subCell(const Cell& c, char step, int row, int col) {
    const std::int64_t h = c.ns / rowsOf(step);
    const std::int64_t w = c.ew / colsOf(step);
    return {c.north - row * h, c.west + col * w, h, w};
}

// One division step for a point inside `c`: a point on a boundary takes the
// northern and the western cell. Appends the step's digits and narrows `c`.
void descend(Cell& c, char step, double x, double y, std::string& out) {
    const int rows = rowsOf(step);
    const int cols = colsOf(step);
    const std::int64_t h = c.ns / rows;
    const std::int64_t w = c.ew / cols;
    // Both searches stop at the last row or column, so a point beyond the south or east edge would
    // still get a digit. Callers therefore make sure beforehand that the point lies in the cell.
    int row = 0;
    while (row < rows - 1 && x < static_cast<double>(c.north - (row + 1) * h)) ++row;
    int col = 0;
    while (col < cols - 1 && y > static_cast<double>(c.west + (col + 1) * w)) ++col;
    switch (step) {
        case 'R': out += char('0' + row); break;
        case 'C': out += char('0' + col); break;
        // Quarters read 1 north-west, 2 north-east, 3 south-west, 4 south-east.
        case 'Q': out += char('1' + row * 2 + col); break;
        default: {
            // The 25 cells are numbered row by row from the north-west and written with two
            // digits: row 2, column 2 gives 13, row 0, column 0 gives 01.
            const int n = row * 5 + col + 1;
            out += char('0' + n / 10);
            out += char('0' + n % 10);
        }
    }
    c = subCell(c, step, row, col);
}

// All four edges count as inside, so a point on the common edge of two grids belongs to both.
bool contains(const Cell& c, double x, double y) {
    return x >= static_cast<double>(c.north - c.ns) && x <= static_cast<double>(c.north) &&
           y >= static_cast<double>(c.west) && y <= static_cast<double>(c.west + c.ew);
}

Cell zoneGrid1965(int zone) {
    const Zone1965& z = Zone1965Origins[zone - 1];
    return {z.north, z.west, kZoneGridNS, kZoneGridEW};
}

// Example for zone 1, x 5632500, y 4500000 at 1:2000: 47500 m south and 148000 m east of the
// corner give row 1 and column 2, the quarters are 1, 2 and 3, and the cell is 13, so the name is
// "112.123.13". A point outside the zone's grid gives an empty string.
std::string name1965InZone(int zone, double x, double y, const Plan& plan) {
    Cell c = zoneGrid1965(zone);
    if (!contains(c, x, y)) return {};
    std::string out(1, char('0' + zone));
    for (const char* s = plan.upper; *s; ++s) {
        // Puts the dot before the first quarter only. Reading s[-1] is in range because every
        // upper string starts with 'R'.
        if (*s == 'Q' && s[-1] == 'C') out += '.';
        descend(c, *s, x, y, out);
    }
    if (*plan.lower) out += '.';
    for (const char* s = plan.lower; *s; ++s) descend(c, *s, x, y, out);
    return out;
}

std::string name2000InZone(int zone, double x, double y, const Plan& plan) {
    // This system starts at 1:10000 here, so the coarser plans have no name in it; plan.upper is
    // not used.
    if (plan.scale > 10000) return {};
    if (!(x >= k2000BaseX) || !(y >= zone * 1000000.0) || !(y < (zone + 1) * 1000000.0)) return {};
    const double inZone = y - zone * 1000000.0;
    // Rows count northwards from the base, the reverse of the 1965 rows. Flooring puts a point on
    // a column edge into the eastern sheet, while descend below this level takes the western cell.
    const double rf = std::floor((x - k2000BaseX) / k2000NS);
    const double cf = std::floor((inZone - k2000BaseY) / k2000EW);
    if (rf > k2000MaxRow || cf < 0 || cf > k2000MaxColumn) return {};
    const auto r = static_cast<std::int64_t>(rf);
    const auto col = static_cast<std::int64_t>(cf);
    // Cell wants the north edge, hence r + 1: row 0 spans 4920000 to 4925000.
    Cell c{k2000BaseX + k2000NS * (r + 1), zone * 1000000 + k2000BaseY + k2000EW * col, k2000NS,
           k2000EW};
    std::string out = std::to_string(zone) + '.' + std::to_string(r) + '.' + std::to_string(col);
    if (*plan.lower) out += '.';
    for (const char* s = plan.lower; *s; ++s) descend(c, *s, x, y, out);
    return out;
}

// The ratio of extent to scale changes between 1:25000 and 1:10000, so there are two rules: 5000 m
// gives 2 * 5000 = 10000, while 10000 m gives 10000 * 5 / 2 = 25000.
std::int32_t scaleOf(const Cell& c) {
    return static_cast<std::int32_t>(c.ns < 10000 ? 2 * c.ns : c.ns * 5 / 2);
}

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool isSeparator(char ch) { return ch == ' ' || ch == ',' || ch == '.'; }

// Reads a designation; on success `zone` and `cell` hold the sheet.
class Parser {
public:
    // Keeps only a view of the name, so the text must outlive the parser. A null error suppresses
    // the message.
    Parser(std::string_view name, std::string* error) : s_(name), error_(error) {}

    // The upper part leaves i_ at the first character of the finer division or at the end of the
    // name, and lower continues from there.
    bool parse(SheetScheme scheme, int& zone, Cell& cell) {
        if (!(scheme == SheetScheme::System2000 ? upper2000(zone, cell) : upper1965(zone, cell)))
            return false;
        return lower(cell);
    }

private:
    // Always returns false, so that callers can report and leave in one statement.
    bool fail(const std::string& why) {
        if (error_)
            *error_ = "Błędne godło arkusza \u201e" + std::string(s_) + "\u201d: " + why + ".";
        return false;
    }
    bool atEnd() const { return i_ >= s_.size(); }
    std::size_t left() const { return s_.size() - i_; }

    bool number(std::int64_t max, std::int64_t& v, const char* what) {
        const std::size_t start = i_;
        v = 0;
        while (!atEnd() && isDigit(s_[i_])) {
            v = v * 10 + (s_[i_] - '0');
            // Checking the limit after each digit keeps v small however long the run of digits is.
            // Leading zeros are accepted, and i_ stops at the first character that is not a digit.
            if (v > max)
                return fail(std::string(what) + " musi mieścić się w zakresie 0.." + std::to_string(max));
            ++i_;
        }
        if (i_ == start) return fail(std::string(what) + " musi być liczbą całkowitą");
        return true;
    }

    bool upper2000(int& zone, Cell& cell) {
        if (s_.size() < 2 || s_[0] < '0' + k2000FirstZone || s_[0] > '0' + k2000LastZone)
            return fail("numer strefy układu 2000 musi być cyfrą od 5 do 8");
        if (s_[1] != '.') return fail("po numerze strefy brak kropki");
        zone = s_[0] - '0';
        i_ = 2;
        std::int64_t row = 0, col = 0;
        if (!number(k2000MaxRow, row, "numer pasa (wiersza)")) return false;
        if (atEnd() || s_[i_] != '.') return fail("po numerze pasa brak kropki");
        ++i_;
        if (!number(k2000MaxColumn, col, "numer słupa (kolumny)")) return false;
        cell = {k2000BaseX + k2000NS * (row + 1), zone * 1000000 + k2000BaseY + k2000EW * col,
                k2000NS, k2000EW};
        // A dot is accepted only if something follows it, so "6.10.20" is complete and "6.10.20."
        // is an error.
        if (!atEnd()) {
            if (s_[i_] != '.') return fail("po numerze słupa brak kropki");
            ++i_;
            if (atEnd()) return fail("po ostatniej kropce brak dalszej części godła");
        }
        return true;
    }

    bool upper1965(int& zone, Cell& cell) {
        if (s_.size() < 3) return fail("godło jest za krótkie");
        if (s_[0] < '1' || s_[0] > '5') return fail("numer strefy układu 1965 musi być cyfrą od 1 do 5");
        zone = s_[0] - '0';
        cell = zoneGrid1965(zone);
        if (!isDigit(s_[1])) return fail("numer pasa musi być cyfrą");
        cell = subCell(cell, 'R', s_[1] - '0', 0);
        if (!isDigit(s_[2])) return fail("numer słupa musi być cyfrą");
        cell = subCell(cell, 'C', 0, s_[2] - '0');
        i_ = 3;
        // Three characters alone name a 1:100000 sheet. Anything further needs a separator and at
        // least one quarter.
        if (atEnd()) return true;
        if (!isSeparator(s_[i_])) return fail("po numerze słupa oczekiwano kropki, przecinka lub spacji");
        ++i_;
        if (atEnd()) return fail("po separatorze oczekiwano numeru ćwiartki");
        // Fewer than three quarters are allowed only where the name ends. Past this loop with text
        // left, the cell is therefore a 1:10000 sheet, as lower requires.
        for (int k = 0; k < 3 && !atEnd(); ++k)
            if (!quarter(cell)) return false;
        if (atEnd()) return true;
        if (!isSeparator(s_[i_]))
            return fail("po trzech ćwiartkach oczekiwano kropki, przecinka lub spacji");
        ++i_;
        if (atEnd()) return fail("po ostatnim separatorze brak dalszej części godła");
        return true;
    }

    // Inverse of the quarter digit in descend: 3 gives q = 2, hence row 1, column 0. It reads
    // s_[i_] unchecked, so callers test for the end of the name first.
    bool quarter(Cell& cell) {
        const char ch = s_[i_];
        if (ch < '1' || ch > '4') return fail("numer ćwiartki musi być cyfrą od 1 do 4");
        const int q = ch - '1';
        cell = subCell(cell, 'Q', q / 2, q % 2);
        ++i_;
        return true;
    }

    // Groups below a 1:10000 sheet: cell then quarter, three times; a lone
    // last character is the quarter of the sheet above.
    bool lower(Cell& cell) {
        if (atEnd()) return true;
        if (cell.ns != k2000NS) return fail("dalszy podział wymaga arkusza w skali 1:10000");
        // Two or more characters left start with a 01..25 cell; a single one is a quarter. From a
        // 1:10000 sheet "13" gives 1000 x 1600 m, "131" adds a quarter for 500 x 800 m, and in
        // "1312" the last digit is alone and quarters again to 250 x 400 m.
        for (int k = 0; k < 3 && !atEnd(); ++k) {
            if (left() >= 2) {
                if (!isDigit(s_[i_]) || !isDigit(s_[i_ + 1]))
                    return fail("numer arkusza podziału musi mieścić się w zakresie 01..25");
                const int n = (s_[i_] - '0') * 10 + (s_[i_ + 1] - '0');
                if (n < 1 || n > 25)
                    return fail("numer arkusza podziału musi mieścić się w zakresie 01..25");
                cell = subCell(cell, 'N', (n - 1) / 5, (n - 1) % 5);
                i_ += 2;
            } else if (!quarter(cell)) {
                return false;
            }
            if (!atEnd() && !quarter(cell)) return false;
        }
        if (!atEnd()) return fail("nadmiarowe znaki na końcu godła");
        return true;
    }

    std::string_view s_;
    std::string* error_;
    std::size_t i_ = 0;
};

}  // namespace

SheetScheme SheetSchemeForCoordinateSystem(int coordinateSystem) {
    return coordinateSystem == 3 ? SheetScheme::System2000 : SheetScheme::Zones1965;
}

// The preference flags matter only where two zone grids overlap. The point x 5632500, y 4500000
// lies in zones 1 and 2: at 1:100000 it is "112" with preferZone1 and "292" without. An unlisted
// scale, a coordinate that is not finite or a point outside the grids gives an empty string.
std::string SheetNameAt(SheetScheme scheme, double x, double y, double scale, bool preferZone1,
                        bool preferZone3) {
    const Plan* plan = planFor(scale);
    if (!plan || !std::isfinite(x) || !std::isfinite(y)) return {};
    if (scheme == SheetScheme::System2000) {
        // The millions of y carry the zone number, so the 2000 system needs no preference between
        // zones.
        const double z = std::floor(y / 1000000.0);
        if (z < k2000FirstZone || z > k2000LastZone) return {};
        return name2000InZone(static_cast<int>(z), x, y, *plan);
    }
    bool in[6] = {};
    for (int z = 1; z <= 5; ++z) in[z] = contains(zoneGrid1965(z), x, y);
    int zone = 0;
    if (in[1] && (preferZone1 || !in[2])) zone = 1;
    if (in[2] && (!preferZone1 || !in[1])) zone = 2;
    if (in[3] && (preferZone3 || !in[4])) zone = 3;
    if (in[4] && (!preferZone3 || !in[3])) zone = 4;
    if (in[5]) zone = 5;
    if (zone == 0) return {};
    return name1965InZone(zone, x, y, *plan);
}

std::string SheetName1965InZone(int zone, double x, double y, double scale) {
    const Plan* plan = planFor(scale);
    if (!plan || zone < 1 || zone > 5 || !std::isfinite(x) || !std::isfinite(y)) return {};
    return name1965InZone(zone, x, y, *plan);
}

// On failure out stays untouched and error, if given, receives the message; on success error is
// not written.
bool ParseSheetName(SheetScheme scheme, std::string_view name, SheetExtent& out,
                    std::string* error) {
    int zone = 0;
    Cell c{};
    if (!Parser(name, error).parse(scheme, zone, c)) return false;
    out.xSouth = static_cast<double>(c.north - c.ns);
    out.yWest = static_cast<double>(c.west);
    out.xNorth = static_cast<double>(c.north);
    out.yEast = static_cast<double>(c.west + c.ew);
    out.scale = scaleOf(c);
    return true;
}

std::string NeighbourSheetName(SheetScheme scheme, std::string_view name, std::int32_t north,
                               std::int32_t east) {
    int zone = 0;
    Cell c{};
    if (!Parser(name, nullptr).parse(scheme, zone, c)) return {};
    // Steps of a 40 x 64 cm sheet at the sheet's scale from its centre; where
    // zones overlap the neighbour is named in the zone of the given sheet.
    const double scale = scaleOf(c);
    // Halving as a double matters for the smallest sheets, 5 m high. At 1:10000 one step north is
    // 4000 m from a centre 2500 m below the edge, so it lands 1500 m inside the next sheet.
    const double x = static_cast<double>(c.north) - c.ns / 2.0 + double(north) * SheetHeightAtScale(scale);
    const double y = static_cast<double>(c.west) + c.ew / 2.0 + double(east) * SheetWidthAtScale(scale);
    // Passing the parsed zone as the preference keeps the neighbour in that zone inside an
    // overlap; beyond it the other zone's name results. In the 2000 system a step past the outer
    // columns gives an empty string.
    return SheetNameAt(scheme, x, y, scale, zone != 2, zone != 4);
}

namespace {

constexpr std::array<std::int32_t, 7> kNamed1965Scales{500, 1000, 2000, 5000, 10000, 25000, 50000};

char quarterDigit1965(std::int64_t u, std::int64_t v) { return char('1' + (u ? 2 : 0) + (v ? 1 : 0)); }

}  // namespace

// The zone is given, not searched for, and the point is expected inside its grid, where both
// leading quotients are single digits. 1:100000 is not among the scales accepted; those refused
// give an empty string.
std::string SheetName1965(char zone, std::int32_t x, std::int32_t y, std::int32_t scale) {
    if (zone < '1' || zone > '5') return {};
    bool known = false;
    for (std::int32_t s : kNamed1965Scales) known = known || s == scale;
    if (!known) return {};
    const Zone1965& z = Zone1965Origins[zone - '1'];
    // Distances south and east of the zone's north-west corner; each step below keeps the
    // remainder within the sheet just chosen. Division sends a point on an edge to the southern or
    // eastern sheet, where descend takes the northern or western.
    std::int64_t dx = z.north - x, dy = std::int64_t(y) - z.west;
    std::string out(1, zone);
    out += std::to_string(dx / 40000).front();
    out += std::to_string(dy / 64000).front();
    dx %= 40000;
    dy %= 64000;
    out += '.';
    struct Half {
        std::int32_t scale;
        std::int64_t hx, hy;
    };
    // hx and hy are the extents of the sheet at that scale, half of the level above, so u and v
    // are 0 or 1. The loop returns as soon as the requested scale is reached.
    for (const Half h : {Half{50000, 20000, 32000}, Half{25000, 10000, 16000}, Half{10000, 5000, 8000}}) {
        const std::int64_t u = dx / h.hx, v = dy / h.hy;
        dx %= h.hx;
        dy %= h.hy;
        out += quarterDigit1965(u, v);
        if (scale == h.scale) return out;
    }
    if (scale == 5000) {
        out += '.';
        out += quarterDigit1965(dx / 2500, dy / 4000);
        return out;
    }
    const std::int64_t u = dx / 1000, v = dy / 1600;
    dx %= 1000;
    dy %= 1600;
    const std::int64_t nn = 5 * u + v + 1;
    out += '.';
    out += char('0' + std::abs(nn / 10) % 10);
    out += char('0' + std::abs(nn % 10));
    // 1:2000 leaves at once, 1:1000 adds one quarter and 1:500 two. The strict comparison puts a
    // point on the middle line into the northern or western quarter.
    for (const Half h : {Half{1000, 500, 800}, Half{500, 250, 400}}) {
        if (scale > h.scale) break;
        const bool n = dx > h.hx, e = dy > h.hy;
        if (n) dx -= h.hx;
        if (e) dy -= h.hy;
        out += quarterDigit1965(n, e);
    }
    return out;
}

// Reads by fixed position and reports no error, unlike ParseSheetName: 1 zone, 2 row, 3 column, 5
// to 7 quarters, 9 onwards the finer division; 4 and 8 are separators and are not checked. The
// length alone decides the scale. x1 and y1 are the south-west corner, x2 and y2 the north-east.
void SheetExtent1965(std::string_view name, double& x1, double& y1, double& x2, double& y2,
                     std::int32_t& scale) {
    name = name.substr(0, 12);
    const std::size_t L = name.size();
    scale = L <= 4 ? 100000 : L == 5 ? 50000 : L == 6 ? 25000 : L <= 8 ? 10000 : L == 9 ? 5000 : L == 10 ? 2000
            : L == 11 ? 1000 : 500;
    // One-digit value at a 1-based position; absent or not a digit: none.
    auto at = [&](std::size_t pos) -> int {
        if (pos > L) return -1;
        const char ch = name[pos - 1];
        return ch >= '0' && ch <= '9' ? ch - '0' : -1;
    };
    auto digit = [&](std::size_t pos) { return std::max(0, at(pos)); };
    std::int64_t X0 = 0, Y0 = 0;
    const int zone = at(1);
    if (zone >= 1 && zone <= 5) {
        X0 = Zone1965Origins[zone - 1].north;
        Y0 = Zone1965Origins[zone - 1].west;
    }
    // 1 for a northern quarter, which lifts the south edge by half the parent sheet. An absent
    // digit adds 0 and so leaves the south-west corner of the larger sheet.
    auto north = [&](std::size_t pos) { const int d = at(pos); return d == 1 || d == 2 ? 1 : 0; };
    auto east = [&](std::size_t pos) { const int d = at(pos); return d == 2 || d == 4 ? 1 : 0; };
    // The + 1 moves from the row's north edge to its south edge. For "112.123.13" this gives
    // 5680000 - 80000 + 20000 + 10000 = 5630000.
    std::int64_t X = X0 - (digit(2) + 1) * 40000LL + 20000 * north(5) + 10000 * north(6) + 5000 * north(7);
    std::int64_t Y = Y0 + 64000LL * digit(3) + 32000 * east(5) + 16000 * east(6) + 8000 * east(7);
    if (L == 9) {
        X += 2500 * north(9);
        Y += 4000 * east(9);
    } else if (L >= 10) {
        const int nn = digit(9) * 10 + digit(10);
        // Counts the rows of the 5 x 5 division from the south, because X is a south edge: 13
        // gives rs = 2 and cs = 2, so X rises by 2000 to 5632000 and Y by 3200.
        const int rs = nn <= 5 ? 4 : nn <= 10 ? 3 : nn <= 15 ? 2 : nn <= 20 ? 1 : 0;
        const int cs = nn % 5 == 0 ? 4 : nn % 5 - 1;
        X += 1000 * rs + 500 * north(11) + 250 * north(12);
        Y += 1600 * cs + 800 * east(11) + 400 * east(12);
    }
    double ex = 0, ey = 0;
    switch (scale) {
        case 100000: ex = 40000; ey = 64000; break;
        case 50000: ex = 20000; ey = 32000; break;
        case 25000: ex = 10000; ey = 16000; break;
        // From 1:10000 down a sheet is 0.5 by 0.8 of the scale, 5000 x 8000 m at 1:10000. The
        // coarser sheets are smaller in proportion and are listed above.
        default: ex = 0.5 * scale; ey = 0.8 * scale;
    }
    x1 = static_cast<double>(X);
    y1 = static_cast<double>(Y);
    x2 = x1 + ex;
    y2 = y1 + ey;
}

// The nominal 40 x 64 cm sheet, not the extent of every division sheet: at 1:10000 it gives 4000 m
// against 5000 m for the Cell.
double SheetHeightAtScale(double scale) { return 0.4 * scale; }
double SheetWidthAtScale(double scale) { return 0.64 * scale; }

}  // namespace kavro::map
