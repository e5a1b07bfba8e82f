/*
 * Builds the angle, side and direction books from tachymetry station files. Reading turns each
 * file into a TachStationFile with its reference rows and its observations kept apart.
 * BuildFieldBooks then goes through the chosen stations twice, first pairing repeated targets into
 * direction rows, then making side and angle records from the references. What does not fit in a
 * book is counted in the outcome instead of stored, and WriteBuiltFieldBook hands the result to
 * the task writer.
 */
#include "compute/traverses/fieldbooks/builder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "compute/tachymetry/tachtask.h"
#include "core/services/textformat.h"
#include "platform/text/codepage.h"

namespace kavro::fieldbook {

namespace {

using kavro::geometry::GeometryOptions;

bool Observed(double v) { return kavro::tachy::Present(v); }

std::string Cut(const std::string& s, std::size_t n) { return kavro::text::leftChars(s, n); }

// Drops just the last extension: "a.b.tch" gives "a.b", and a name without a dot stays whole.
std::string StemOf(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

}  // namespace

std::string TachStationFile::Entry() const { return Station + " - [" + FileStem + "]"; }

// The station is assembled in a local and moved to out at the end, so out is unchanged when the
// file cannot be read.
bool ReadTachStationFile(const std::string& path, TachStationFile& out) {
    kavro::tachy::Station st;
    if (!kavro::tachy::ReadTchTask(path, st).ok()) return false;
    TachStationFile f;
    f.Path = path;
    f.FileStem = Cut(StemOf(path), kStationNameLength);
    std::string name = TrimSpaces(st.Data.Number);
    if (name.empty()) name = TrimSpaces(StemOf(path));
    f.Station = Cut(name, kStationNameLength);
    // A missing instrument height becomes 0, not NoValue, and so appears as a real 0 in the side
    // records.
    f.InstrumentHeight = Observed(st.Data.InstrumentHeight) ? st.Data.InstrumentHeight : 0;
    f.ReducedDistances = st.Distances == kavro::tachy::DistanceMode::Reduced;
    f.HeightDifferences = st.Verticals == kavro::tachy::VerticalMode::HeightDifference;
    for (int q = 1; q <= kMaxStationRows; ++q) {
        const kavro::tachy::ObservationRow& r = st.Rows[q];
        // Rows count from 1. A row with nothing but a vertical reading does not end this scan, yet
        // it ends the one for Rows below. If row 3 is such a row, a reference in row 5 is still
        // taken while Rows stops after two entries.
        if (!Observed(r.Direction) && !Observed(r.Distance) && !Observed(r.Vertical)) break;
        if (!r.Reference || static_cast<int>(f.References.size()) >= kMaxReferenceRows) continue;
        // Vertical comes before Distance in this struct, but after it in TachObservation. All are
        // doubles, so swapped values would compile without complaint.
        f.References.push_back({Cut(TrimSpaces(r.Number), kNameLength), r.Direction, r.Vertical, r.Distance,
                                r.TargetHeight});
    }
    for (int q = 1; q <= kMaxStationRows; ++q) {
        const kavro::tachy::ObservationRow& r = st.Rows[q];
        if (!Observed(r.Direction) && !Observed(r.Distance)) break;
        f.Rows.push_back({Cut(TrimSpaces(r.Number), kStationNameLength), r.Direction, r.Distance, r.Vertical});
    }
    out = std::move(f);
    return true;
}

std::vector<TachStationFile> ListTachStations(const std::string& folder) {
    std::vector<std::string> paths;
    std::error_code ec;
    // Errors go to ec instead of being thrown: a folder that cannot be opened gives an empty list.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The length test must come first, as size() - 4 would wrap around for a shorter name.
        if (name.size() < 4 || !kavro::text::equalsNoCase(name.substr(name.size() - 4), ".tch")) continue;
        if (!it->is_regular_file(ec)) continue;
        paths.push_back(it->path().string());
    }
    // Sorting before the cut makes the kept files depend on their paths, not on directory order.
    // The limit applies before reading, so an unreadable file still takes up a place.
    std::sort(paths.begin(), paths.end());
    if (paths.size() > static_cast<std::size_t>(kMaxStationFiles)) paths.resize(kMaxStationFiles);
    std::vector<TachStationFile> out;
    for (const std::string& p : paths) {
        TachStationFile f;
        if (ReadTachStationFile(p, f)) out.push_back(std::move(f));
    }
    return out;
}

double ReducedObservationDistance(const TachObservation& row, bool reduced, bool heightDifferences,
                                  const GeometryOptions& units) {
    const double z = row.Vertical, d = row.Distance;
    if (!Observed(z) && !Observed(d)) return NoValue;
    if (reduced) return Observed(d) ? d : NoValue;
    if (!Observed(z) || !Observed(d)) return NoValue;
    if (heightDifferences) {
        // A slope of 5 with a height difference of 3 gives 4. A height difference larger than the
        // slope has no horizontal distance and yields NoValue.
        const double s = d * d - z * z;
        return s >= 0 ? std::sqrt(s) : NoValue;
    }
    const double g = kavro::geometry::AngleToGrads(units, units.AnglesInGrads, z);
    if (!Observed(g)) return NoValue;
    // Folds a second-face zenith angle onto the first face, so 310 becomes 90 grads. A level
    // sight, 100 or 300, gives a cosine of 1 and keeps its full distance.
    const double zI = g > 200 ? 400 - g : g;
    return d * std::cos((100 - zI) / kavro::geometry::Rho);
}

BuildOutcome BuildFieldBooks(const std::vector<TachStationFile>& chosen, const GeometryOptions& units) {
    BuildOutcome out;
    FieldBooks& b = out.Books;
    // Both lists must start empty, since records are appended and size() is compared with the
    // limit.
    b.Angles.clear();
    b.Sides.clear();
    int k = 0;  // direction rows written
    for (const TachStationFile& st : chosen) {
        // A copy, because pairing marks rows as used by clearing their numbers.
        std::vector<TachObservation> rows = st.Rows;
        bool firstPair = true;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].Number.empty()) continue;
            for (std::size_t j = i + 1; j < rows.size(); ++j) {
                // Each row pairs with the next unused row of the same number. For targets 1, 2, 1,
                // 1 the first and third rows form a pair, while 2 and the last 1 give no direction
                // row.
                if (rows[j].Number != rows[i].Number) continue;
                if (k >= kDirectionRows) {
                    ++out.DirectionRowsDropped;
                } else {
                    DirectionRow& r = b.Directions[static_cast<std::size_t>(k++)];
                    // Just the first stored row of a station carries its name; the later ones
                    // leave it blank.
                    if (firstPair) r.Station = Cut(st.Station, kNameLength);
                    firstPair = false;
                    r.Target = rows[i].Number;
                    r.K1 = rows[i].Direction;
                    r.K2 = rows[j].Direction;
                    r.O1 = ReducedObservationDistance(rows[i], st.ReducedDistances, st.HeightDifferences, units);
                    r.O2 = ReducedObservationDistance(rows[j], st.ReducedDistances, st.HeightDifferences, units);
                }
                // Cleared for dropped pairs too, or the second reading could be matched and
                // counted again.
                rows[i].Number.clear();
                rows[j].Number.clear();
                break;
            }
        }
    }
    for (const TachStationFile& st : chosen) {
        const std::vector<TachReferenceRow>& refs = st.References;
        // An angle needs two references, and a station with fewer gives no side records either.
        if (refs.size() < 2) continue;
        // One record is reused for all references. The distance and vertical modes are fixed per
        // station, so fields that this station's mode does not fill keep their initial values.
        SideRecord s;
        s.Start = st.Station;
        s.Hi = st.InstrumentHeight;
        AngleStationRecord a;
        a.Station = st.Station;
        a.LeftTarget = refs[0].Number;
        a.LeftI = refs[0].Direction;
        for (const TachReferenceRow& h : refs) {
            s.End = h.Number;
            s.Hz = h.Direction;
            s.Hc = h.TargetHeight;
            if (st.ReducedDistances) {
                s.Dzred = h.Distance;
                s.Dp = NoValue;
            } else {
                s.Dp = h.Distance;
            }
            (st.HeightDifferences ? s.dH : s.V) = h.Vertical;
            if (static_cast<int>(b.Sides.size()) < kMaxBookRecords)
                b.Sides.push_back(s);
            else
                ++out.RecordsDropped;
        }
        // The second reading of the left target must be found before the angle records are stored,
        // because each of them copies it from a.
        for (std::size_t h = 1; h < refs.size(); ++h)
            if (refs[h].Number == a.LeftTarget) {
                if (!Present(a.LeftII)) a.LeftII = refs[h].Direction;
                break;
            }
        std::vector<bool> used(refs.size(), false);
        // Each other target forms one angle with the first reference. For A, B, C, A, B the
        // records are A-B with both readings on each side, and A-C with RightII empty; used keeps
        // the second B from starting a third record.
        for (std::size_t h = 1; h < refs.size(); ++h) {
            if (refs[h].Number == a.LeftTarget || used[h]) continue;
            a.RightTarget = refs[h].Number;
            a.RightI = refs[h].Direction;
            a.RightII = NoValue;
            used[h] = true;
            // No break here: if a right target occurs more than twice, all its rows are marked
            // used and the last reading stays in RightII. The left target takes its first repeat
            // instead.
            for (std::size_t g = 1; g < refs.size(); ++g)
                if (g != h && refs[g].Number == refs[h].Number) {
                    a.RightII = refs[g].Direction;
                    used[g] = true;
                }
            if (static_cast<int>(b.Angles.size()) < kMaxBookRecords)
                b.Angles.push_back(a);
            else
                ++out.RecordsDropped;
        }
    }
    if (b.Angles.size() < static_cast<std::size_t>(kInitialStations)) b.Angles.resize(kInitialStations);
    if (b.Sides.size() < static_cast<std::size_t>(kInitialSides)) b.Sides.resize(kInitialSides);
    return out;
}

// The books are complete before the old file is removed. A failed removal is ignored, while errors
// from writing reach the caller.
BuildOutcome WriteBuiltFieldBook(const std::string& path, const std::vector<TachStationFile>& chosen,
                                 const DziFormat& format) {
    BuildOutcome out = BuildFieldBooks(chosen, format.Angles);
    std::error_code ec;
    std::filesystem::remove(path, ec);
    WriteDziTask(path, out.Books, format);
    return out;
}

}  // namespace kavro::fieldbook
