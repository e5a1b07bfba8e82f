/*
 * Reads the polynomial corrections of the 1965 system and applies them to plane coordinates. Parse
 * accepts a text only when all ten sets, two directions by five zones, are complete and their
 * headers match the built-in constants. The table in use is loaded on first demand, held in a
 * shared pointer under a mutex, and may be replaced by InstallGlobalCorrections. The two free
 * functions at the end differ in how they number the directions.
 */
#include "compute/coords/globalcorrections.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <optional>

#include "compute/coords/coordtypes.h"
#include "platform/fs/fs.h"
#include "settings/paths.h"

namespace kavro::coords {
namespace {

// s, Xc, Yc, Xo, Yo of each set: direction 0 (to official) zones 1-5, then
// direction 1 (to computed).
constexpr long double KnownHeaders[10][5] = {
    {3.16701285208058e-06L, 5517488.50603L, 4598889.1111L, 5517488.53158L, 4598889.14168L},
    {3.66728860991941e-06L, 5796241.28401L, 4559496.86327L, 5796241.21486L, 4559496.99075L},
    {3.76506426727652e-06L, 5970419.49328L, 3548547.30784L, 5970419.3611L, 3548547.29359L},
    {3.38504778871894e-06L, 5619707.60717L, 3751470.35185L, 5619707.74836L, 3751470.26874L},
    {4.68604484483043e-06L, 908669.91787L, 244104.09992L, 908670.18005L, 244104.06678L},
    {3.16700906695084e-06L, 5517488.53158L, 4598889.14168L, 5517488.50603L, 4598889.1111L},
    {3.66728281183833e-06L, 5796241.21486L, 4559496.99075L, 5796241.28401L, 4559496.86327L},
    {3.76507921820784e-06L, 5970419.3611L, 3548547.29359L, 5970419.49328L, 3548547.30784L},
    {3.38505646756076e-06L, 5619707.74836L, 3751470.26874L, 5619707.60717L, 3751470.35185L},
    {4.6860488749539e-06L, 908670.18005L, 244104.06678L, 908669.91787L, 244104.09992L},
};

// Also strips '\r', so files with Windows line ends read the same.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The returned views point into the caller's text, which has to outlive them. Runs of blanks count
// as one separator, so no empty words appear.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// Accepts a word only when all of it is a finite number; trailing characters, "inf" and "nan" give
// nullopt.
std::optional<long double> number(std::string_view w) {
    long double v = 0;
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    if (r.ec != std::errc() || r.ptr != w.data() + w.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> integer(std::string_view w) {
    int v = 0;
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    if (r.ec != std::errc() || r.ptr != w.data() + w.size()) return std::nullopt;
    return v;
}

// The tolerance is relative: for 5517488.50603 it is about 5.5e-7, enough for rounding in the
// parse but not for a change in the last written digit.
bool agrees(long double value, long double known) {
    return std::fabs(value - known) <= 1e-13L * std::fabs(known);
}

// Guards the pointer below, not the table, which is const once published.
std::mutex tableMutex;
std::shared_ptr<const GlobalCorrectionTable> currentTable;

}  // namespace

// Works as a two-state reader: a header line opens a set, and the following lines fill its terms
// until the set is full. Errors are thrown, and since the table is published only by the final
// return, a caller does not see a partial one.
std::shared_ptr<const GlobalCorrectionTable> GlobalCorrectionTable::Parse(std::string_view text,
                                                                          const std::string& name) {
    auto damaged = [&name](int lineNo, const std::string& why) {
        return CoordDataError("Uszkodzony plik korekt globalnych układu 1965: " + name + " (wiersz " +
                              std::to_string(lineNo) + ": " + why + ")");
    };
    auto table = std::make_shared<GlobalCorrectionTable>();
    std::array<bool, 10> seen{};
    Set* current = nullptr;
    int expectedTerm = 0;
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) continue;
        const std::vector<std::string_view> w = words(line);
        // The state follows from the counters alone. A header that comes too early is therefore
        // read as a term line and refused for its seven words.
        if (current && expectedTerm < static_cast<int>(current->cX.size())) {
            if (w.size() != 3) throw damaged(lineNo, "oczekiwano numeru wyrazu i dwóch współczynników");
            const auto k = integer(w[0]);
            const auto cx = number(w[1]);
            const auto cy = number(w[2]);
            // Terms must be numbered 0, 1, 2 and so on without gaps, because Apply walks the
            // coefficients by position and a missing line would shift all later ones.
            if (!k || *k != expectedTerm) throw damaged(lineNo, "oczekiwano wyrazu " + std::to_string(expectedTerm));
            if (!cx || !cy) throw damaged(lineNo, "niepoprawna liczba");
            current->cX[static_cast<std::size_t>(expectedTerm)] = *cx;
            current->cY[static_cast<std::size_t>(expectedTerm)] = *cy;
            ++expectedTerm;
            continue;
        }
        if (w.size() != 7) throw damaged(lineNo, "oczekiwano nagłówka zestawu: kierunek, strefa, s, Xc, Yc, Xo, Yo");
        const auto direction = integer(w[0]);
        const auto zone = integer(w[1]);
        if (!direction || !zone || *direction < 0 || *direction > 1 || *zone < 1 || *zone > 5)
            throw damaged(lineNo, "niepoprawny kierunek lub strefa");
        // Maps direction and zone to 0-9: direction 1, zone 3 gives 7. The check for missing sets
        // below reverses it, 7 / 5 = 1 and 7 % 5 + 1 = 3.
        const std::size_t index = static_cast<std::size_t>(*direction * 5 + *zone - 1);
        if (seen[index]) throw damaged(lineNo, "powtórzony zestaw");
        seen[index] = true;
        long double header[5];
        for (int i = 0; i < 5; ++i) {
            const auto v = number(w[static_cast<std::size_t>(2 + i)]);
            if (!v) throw damaged(lineNo, "niepoprawna liczba");
            // Comparing with the row for this direction and zone catches a set filed under the
            // wrong pair, which would otherwise parse without complaint.
            if (!agrees(*v, KnownHeaders[index][i])) throw damaged(lineNo, "nagłówek zestawu nie zgadza się");
            header[i] = *v;
        }
        current = &table->sets_[index];
        // The degree and termCount have to agree: Apply consumes (d + 1)(d + 2)/2 coefficients,
        // which is 153 for degree 16 and 91 for degree 12.
        current->degree = *zone == 5 ? 12 : 16;
        current->s = header[0];
        current->Xc = header[1];
        current->Yc = header[2];
        current->Xo = header[3];
        current->Yo = header[4];
        current->cX.assign(static_cast<std::size_t>(termCount(*zone)), 0.0L);
        current->cY.assign(static_cast<std::size_t>(termCount(*zone)), 0.0L);
        expectedTerm = 0;
    }
    // Term lines are checked as they come, so a text that ends inside a set shows up only here. A
    // text with no sets at all passes this test and fails the next one.
    if (current && expectedTerm < static_cast<int>(current->cX.size()))
        throw damaged(lineNo, "plik urwany w środku zestawu");
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (!seen[i])
            throw CoordDataError("Uszkodzony plik korekt globalnych układu 1965: " + name + " (brak zestawu: kierunek " +
                                 std::to_string(i / 5) + ", strefa " + std::to_string(i % 5 + 1) + ")");
    }
    return table;
}

// A file that is absent and one that cannot be read both end in CoordDataError but with different
// messages; errors found by Parse pass through unchanged.
std::shared_ptr<const GlobalCorrectionTable> GlobalCorrectionTable::Load(const std::string& path) {
    std::optional<std::string> bytes;
    try {
        bytes = kavro::fs::readFile(path);
    } catch (const std::exception&) {
        throw CoordDataError("Nie można odczytać pliku korekt globalnych układu 1965: " + path);
    }
    if (!bytes) throw CoordDataError("Brak pliku korekt globalnych układu 1965: " + path);
    return Parse(*bytes, path);
}

// X and Y arrive by value, so a caller may pass the same variables for input and output.
void GlobalCorrectionTable::Apply(long double X, long double Y, long double& outX, long double& outY, int zone,
                                  int direction) const {
    if (zone < 1 || zone > 5) {
        outX = X;
        outY = Y;
        return;
    }
    const Set& c = set(direction == 0 ? 0 : 1, zone);
    // Shifting to the centre and scaling keeps u and v small, without which powers up to 16 of
    // coordinates in the millions would lose precision.
    const long double u = (X - c.Xc) * c.s;
    const long double v = (Y - c.Yc) * c.s;
    // The sums start at the set's target origin, so the polynomial supplies the offset from it. In
    // zone 1 the origin of direction 0, 5517488.53158, is the centre of direction 1.
    long double x = c.Xo, y = c.Yo;
    long double p = 1;
    std::size_t k = 0;
    for (int i = 0; i <= c.degree; ++i) {
        long double q = 1;
        // Powers of v run fastest and the total degree is capped, so degree 2 would read its terms
        // as 1, v, v², u, uv, u².
        for (int j = 0; j <= c.degree - i; ++j) {
            x += c.cX[k] * p * q;
            y += c.cY[k] * p * q;
            ++k;
            q *= v;
        }
        p *= u;
    }
    outX = x;
    outY = y;
}

std::shared_ptr<const GlobalCorrectionTable> CurrentGlobalCorrections() {
    std::lock_guard lock(tableMutex);
    // Loading under the lock makes simultaneous first callers wait for one load. If Load throws,
    // the pointer stays null and the next call tries again.
    if (!currentTable) currentTable = GlobalCorrectionTable::Load(ProgramBinFile(GlobalCorrectionsFileName));
    return currentTable;
}

// Callers that already hold the previous table keep it alive through their own pointer. Installing
// null makes the next CurrentGlobalCorrections call load the file again.
void InstallGlobalCorrections(std::shared_ptr<const GlobalCorrectionTable> table) {
    std::lock_guard lock(tableMutex);
    currentTable = std::move(table);
}

}  // namespace kavro::coords

void Correct1965Plane(long double X, long double Y, long double& outX, long double& outY, int zone, int direction) {
    // Tested before the table is fetched, so a point without a valid zone passes through even when
    // the correction file is missing.
    if (zone < 1 || zone > 5) {
        outX = X;
        outY = Y;
        return;
    }
    kavro::coords::CurrentGlobalCorrections()->Apply(X, Y, outX, outY, zone, direction);
}

void Apply1965GlobalCorrections(long double X, long double Y, long double& outX, long double& outY, int zone,
                                int direction) {
    // Directions here are 1 and 2, mapped below to 0 and 1. Another value copies the input,
    // whereas Apply would treat any nonzero direction as 1.
    if ((direction != 1 && direction != 2) || zone < 1 || zone > 5) {
        outX = X;
        outY = Y;
        return;
    }
    Correct1965Plane(X, Y, outX, outY, zone, direction == 1 ? 0 : 1);
}
