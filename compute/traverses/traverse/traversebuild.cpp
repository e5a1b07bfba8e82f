/*
 * Builds the input of a traverse from tachymetry task files and writes it out as a task.
 * ReadTachStations turns a folder into stations with horizontal distances; BuildChainTraverse then
 * follows a chain of station numbers and asks ChainAngleSide for the angle and side at each, while
 * the ties get coordinates from the caller's lookup. Missing sights travel through as NoValue
 * rather than as errors, so a built traverse can have gaps. WriteChainTask saves the outcome.
 */
#include "compute/traverses/traverse/traversebuild.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "compute/tachymetry/tachtask.h"
#include "core/services/textformat.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::traverse {

namespace {

bool given(double v) { return v < NoValue; }

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Reduced distances pass as they are; the others need the vertical reading and without it give
// NoValue. With a height difference it is Pythagoras (5 and 3 give 4), with a zenith angle the
// sine: 100 m at 50 grads gives 70.71 m.
double horizontal(const tachy::Station& st, const tachy::ObservationRow& row, const kavro::geometry::GeometryOptions& g) {
    const double d = row.Distance;
    if (!given(d)) return NoValue;
    if (st.Distances == tachy::DistanceMode::Reduced) return d;
    const double v = row.Vertical;
    if (!given(v)) return NoValue;
    if (st.Verticals == tachy::VerticalMode::HeightDifference) {
        const double q = d * d - v * v;
        return q < 0 ? NoValue : std::sqrt(q);
    }
    double z = kavro::geometry::AngleToGrads(g, g.AnglesInGrads, v);
    if (!given(z)) return NoValue;
    // A reading past 200 comes from the other face of the circle: 300 means the same slope as 100.
    if (z > 200) z = 400 - z;
    return d * std::cos((100 - z) / kRho);
}

// Of two distances the mean, or the one there is.
double mean(double a, double b) {
    if (!given(a)) return b;
    if (!given(b)) return a;
    return (a + b) / 2;
}

}  // namespace

const TachTarget* TachStation::Target(const std::string& number) const {
    for (const TachTarget& t : Targets)
        if (t.Number == number) return &t;
    return nullptr;
}

// The number starts as the file name up to its first dot and gives way to one stored in the task.
// If the file can't be read, the station comes back with that name and no targets.
TachStation ReadTachStation(const std::string& path, const kavro::geometry::GeometryOptions& g) {
    TachStation s;
    const std::string name = std::filesystem::path(path).filename().string();
    s.Number = text::leftChars(name.substr(0, name.find('.')), kNumberLength);
    tachy::Station st;
    try {
        if (!tachy::ReadTchTask(path, st).ok()) return s;
    } catch (const std::exception&) {
        return s;
    }
    if (const std::string n = trimmed(st.Data.Number); !n.empty()) s.Number = n;
    // Stops at the first row without an observation; rows that aren't references are passed over
    // and don't use up a place in kMaxTargets.
    for (int r = 1; r <= tachy::kMaxRows && static_cast<int>(s.Targets.size()) < kMaxTargets; ++r) {
        const tachy::ObservationRow& row = st.Rows[r];
        if (!row.HasObservation()) break;
        if (!row.Reference) continue;
        TachTarget t;
        t.Number = trimmed(row.Number);
        t.Code = row.Code;
        t.Direction = row.Direction;
        t.Vertical = row.Vertical;
        t.Distance = horizontal(st, row, g);
        s.Targets.push_back(std::move(t));
    }
    return s;
}

std::vector<TachStation> ReadTachStations(const std::string& folder, const kavro::geometry::GeometryOptions& g) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() < 4 || !e.is_regular_file(ec)) continue;
        std::string ext = name.substr(name.size() - 4);
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext == ".tch") files.push_back(e.path().string());
    }
    // Directory order is unspecified; sorting before the cut makes the choice of files depend on
    // their names alone.
    std::sort(files.begin(), files.end());
    if (files.size() > static_cast<std::size_t>(kMaxBuildStations)) files.resize(kMaxBuildStations);
    std::vector<TachStation> out;
    out.reserve(files.size());
    for (const std::string& f : files) out.push_back(ReadTachStation(f, g));
    return out;
}

const TachStation* FindStation(const std::vector<TachStation>& stations, const std::string& number) {
    for (const TachStation& s : stations)
        if (s.Number == number) return &s;
    return nullptr;
}

// A missing station s isn't the end: the side can still come from the sight f took back to s. The
// angle needs both directions at s, else it stays NoValue.
ChainStation ChainAngleSide(const std::vector<TachStation>& stations, const std::string& s, const std::string& b,
                            const std::string& f, const kavro::geometry::GeometryOptions& g) {
    ChainStation out;
    const TachStation* S = FindStation(stations, s);
    const TachTarget* tb = S ? S->Target(b) : nullptr;
    const TachTarget* tf = S ? S->Target(f) : nullptr;
    double dFS = NoValue;
    if (const TachStation* F = FindStation(stations, f))
        if (const TachTarget* t = F->Target(s)) dFS = t->Distance;
    out.Side = mean(tf ? tf->Distance : NoValue, dFS);
    if (tb && tf && given(tb->Direction) && given(tf->Direction)) {
        // Directions can straddle zero: back 350 and fore 30 give -320, then 80 grads.
        double a = kavro::geometry::AngleToGrads(g, g.AnglesInGrads, tf->Direction) -
                   kavro::geometry::AngleToGrads(g, g.AnglesInGrads, tb->Direction);
        if (a < 0) a += 400;
        out.Angle = kavro::geometry::GradsToAngle(g, g.AnglesInGrads, a);
    }
    return out;
}

TraverseData BuildChainTraverse(const std::vector<TachStation>& stations, const std::vector<std::string>& chain,
                                const std::string& p1, const std::string& k2, const kavro::geometry::GeometryOptions& g,
                                const std::function<bool(const std::string& number, double& X, double& Y)>& lookup) {
    TraverseData d;
    if (chain.empty()) return d;
    const std::string ties[4] = {p1, chain.front(), chain.back(), k2};
    for (int t = 0; t < 4; ++t) {
        TraverseRow& r = d.Ties[static_cast<std::size_t>(t)];
        r.Number = ties[t];
        // lookup fills locals, so whatever it wrote before returning false doesn't reach the tie.
        double X = NoValue, Y = NoValue;
        if (lookup && lookup(r.Number, X, Y)) {
            r.X = X;
            r.Y = Y;
        }
    }
    const int m = std::min(static_cast<int>(chain.size()), kMaxRows);
    for (int k = 1; k <= m; ++k) {
        // For the chain A, B, C the first angle is at A from p1 to B and the last at C from B to
        // k2, so the last station's side runs to k2, beyond the chain.
        const std::string& back = k == 1 ? p1 : chain[static_cast<std::size_t>(k - 2)];
        const std::string& fore = k == m ? k2 : chain[static_cast<std::size_t>(k)];
        const ChainStation c = ChainAngleSide(stations, chain[static_cast<std::size_t>(k - 1)], back, fore, g);
        TraverseRow& r = d.Station(k);
        r.Number = chain[static_cast<std::size_t>(k - 1)];
        r.Angle = c.Angle;
        r.Side = c.Side;
    }
    return d;
}

void WriteChainTask(const std::string& path, const TraverseData& d, int chainLength, int decimals) {
    TBigIniFile ini(path);
    ini.ClearSections();
    const char* const sections[4] = {"N1", "N2", "N3", "N4"};
    for (int t = 0; t < 4; ++t) {
        const TraverseRow& r = d.Ties[static_cast<std::size_t>(t)];
        ini.WriteString(sections[t], "1", r.Number);
        // In the tie sections keys 3 and 4 hold X and Y; in the station sections the same keys
        // hold angle and side.
        ini.WriteString(sections[t], "3", FloatToReportText(decimals, r.X));
        ini.WriteString(sections[t], "4", FloatToReportText(decimals, r.Y));
    }
    const int m = std::min(chainLength, kMaxRows);
    for (int k = 1; k <= m; ++k) {
        const TraverseRow& r = d.Station(k);
        const std::string s = std::to_string(k);
        ini.WriteString(s, "1", r.Number);
        ini.WriteString(s, "3", FloatToReportText(4, r.Angle));
        ini.WriteString(s, "4", FloatToReportText(decimals, r.Side));
    }
    ini.Modified = true;
    try {
        ini.UpdateFile();
    } catch (...) {
        // Lowers the flag before passing the error on, so the object isn't destroyed while still
        // marked as changed.
        ini.Modified = false;
        throw;
    }
}

}  // namespace kavro::traverse
