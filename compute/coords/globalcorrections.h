#pragma once
// Global corrections of system 1965: per zone and direction a pair of
// two-dimensional polynomials between coordinates computed from the
// projection equations and the official 1965 coordinates.
//
// The coefficients are read from the text file "korekty65.txt" in the
// program's bin folder at first use. Layout: text after '#' is a comment,
// blank lines are skipped. Ten blocks, in any order, one per direction and
// zone, each a header line
//     <direction> <zone> <s> <Xc> <Yc> <Xo> <Yo>
// (direction 0 to official, 1 to computed; zone 1-5) followed by one line per
// term, in term order,
//     <k> <cX[k]> <cY[k]>
// 153 terms for zones 1-4 (degree 16) and 91 for zone 5 (degree 12). Numbers
// use '.' and are read in extended precision. The header values must agree
// with the known ones of each set; anything else marks the file as damaged.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::coords {

inline constexpr const char* GlobalCorrectionsFileName = "korekty65.txt";

class GlobalCorrectionTable {
public:
    struct Set {
        int degree = 0;
        long double s = 0, Xc = 0, Yc = 0, Xo = 0, Yo = 0;
        std::vector<long double> cX, cY;
    };

    // Throws CoordDataError naming `path` when the file is missing, unreadable
    // or damaged.
    static std::shared_ptr<const GlobalCorrectionTable> Load(const std::string& path);
    // The same from text; `name` is the file name used in messages.
    static std::shared_ptr<const GlobalCorrectionTable> Parse(std::string_view text, const std::string& name);

    // direction 0: to official, else to computed; zone 1-5 (anything else
    // leaves the point as it is).
    void Apply(long double X, long double Y, long double& outX, long double& outY, int zone, int direction) const;

    const Set& set(int direction, int zone) const { return sets_[static_cast<std::size_t>(direction * 5 + zone - 1)]; }

    static int termCount(int zone) { return zone == 5 ? 91 : 153; }

private:
    std::array<Set, 10> sets_;
};

// The table in use: the one installed, else "korekty65.txt" of the bin folder,
// read at the first call (a failed read is tried again at the next call).
// Throws CoordDataError naming the file when it cannot be had.
std::shared_ptr<const GlobalCorrectionTable> CurrentGlobalCorrections();
// Uses `table` from now on; null: read the file again at the next use.
void InstallGlobalCorrections(std::shared_ptr<const GlobalCorrectionTable> table);

}  // namespace kavro::coords

// direction 0 = to official, any other = to computed; zone outside 1-5: the
// output equals the input. Throws kavro::coords::CoordDataError when the
// correction table is needed and cannot be had.
void Correct1965Plane(long double X, long double Y, long double& outX, long double& outY, int zone, int direction);
// The same with direction 1 = to official and 2 = to computed; any other
// direction or a zone outside 1-5: the output equals the input.
void Apply1965GlobalCorrections(long double X, long double Y, long double& outX, long double& outY, int zone,
                                int direction);
