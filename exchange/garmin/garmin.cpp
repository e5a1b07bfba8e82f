/*
 * Turns the text of a track file into map objects in two stages. ReadGarminTracks splits the text
 * into lines and collects latitude and longitude pairs, with 1e20 standing for an angle that could
 * not be read. ImportGarminFile converts each pair to plane coordinates, drops the ones that fail
 * and stores what is left of a track as one object. New points and objects go through one batch
 * that is committed after the last track, and ImportNotes words the counters afterwards.
 */
#include "exchange/garmin/garmin.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "compute/coords/Ttransf_m_ukladami.h"
#include "core/edits/importedits.h"
#include "core/store/Ttabele.h"
#include "exchange/shp/vertexpoints.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"

namespace kavro::exchange::garmin {

using kavro::db::DbError;
using kavro::db::Table;

namespace {

std::string trimSpaces(std::string s) {
    std::size_t a = 0;
    while (a < s.size() && s[a] == ' ') ++a;
    std::size_t b = s.size();
    while (b > a && s[b - 1] == ' ') --b;
    return s.substr(a, b - a);
}

// Parsing stops at the first character that does not fit, so "102m" gives 102. Text without a
// number at its start, a value out of range, infinity and NaN all give 1e20.
double readNumber(const std::string& s) {
    double v = 0;
    const char* b = s.data();
    const char* e = b + s.size();
    // from_chars does not accept a leading plus, so it is stepped over here.
    if (b != e && *b == '+') ++b;
    const auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr == b || !std::isfinite(v)) return 1e20;
    return v;
}

bool startsWith(std::string_view line, std::string_view head) { return line.substr(0, head.size()) == head; }

}  // namespace

std::string CutField(std::string& text, char delimiter) {
    const std::size_t p = text.find(delimiter);
    std::string field;
    if (p == std::string::npos) {
        field = text;
        text.clear();
    } else {
        field = text.substr(0, p);
        text.erase(0, p + 1);
    }
    // Dropping the blanks here makes a run of them count as one separator: "52  13" cut at ' '
    // gives "52", then "13".
    std::size_t a = 0;
    while (a < text.size() && text[a] == ' ') ++a;
    text.erase(0, a);
    return field;
}

double GarminReadAngle(char letter, std::string_view line) {
    std::string rest(line);
    const std::size_t at = rest.find(letter);
    if (at == std::string::npos) return 1e20;
    rest.erase(0, at + 1);
    // Outer blanks must go before the split below: a leading one would make the degrees an empty
    // field, and the whole angle 1e20.
    std::string field = trimSpaces(CutField(rest, letter == 'N' ? 'E' : '\t'));
    double parts[5] = {1e20, 1e20, 1e20, 1e20, 1e20};
    for (int i = 0; i < 5 && !field.empty(); ++i) parts[i] = readNumber(trimSpaces(CutField(field, ' ')));
    // Degrees and minutes are both required, seconds are added only when read: "52 14 7.5" gives
    // 52 + 14/60 + 7.5/3600 = 52.2354167.
    if (parts[0] >= 1e20 || parts[1] >= 1e20) return 1e20;
    double a = parts[0] + parts[1] / 60;
    if (parts[2] < 1e20) a += parts[2] / 3600;
    return a;
}

std::vector<GarminTrack> ReadGarminTracks(std::string_view text) {
    // The list starts with one empty track, so back() is valid for points that come before any
    // "Track" line.
    std::vector<GarminTrack> tracks(1);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (startsWith(line, "Track\t")) {
            // An empty last track is used again instead of adding another, so only the very last
            // one can still be empty after the loop.
            if (!tracks.back().Points.empty()) tracks.emplace_back();
        } else if (startsWith(line, "Trackpoint\t")) {
            const double lat = GarminReadAngle('N', line);
            // The longitude is searched from the 'N' on, so an 'E' earlier in the line is not
            // taken for its letter.
            const std::size_t n = line.find('N');
            const double lon = n == std::string_view::npos ? 1e20 : GarminReadAngle('E', line.substr(n));
            // A point with an unreadable angle is kept with its 1e20, which lets the import count
            // it as unconverted.
            tracks.back().Points.push_back({lat, lon});
        }
    }
    if (tracks.back().Points.empty()) tracks.pop_back();
    return tracks;
}

std::string ImportNotes(const GarminImportResult& r) {
    std::string s;
    if (r.Unconverted > 0)
        s += "Pominięto punkty, których nie udało się przeliczyć: " + std::to_string(r.Unconverted) + "\n";
    if (r.CutTracks > 0)
        s += "Track-i skrócone do " + std::to_string(Ttabele::MaxVertices) + " punktów: " +
             std::to_string(r.CutTracks) + "\n";
    if (r.TooShort > 0) s += "Pominięto track-i o zbyt małej liczbie punktów: " + std::to_string(r.TooShort) + "\n";
    if (!s.empty()) s.pop_back();
    return s;
}

GarminImportResult ImportGarminFile(Ttabele& table, const GarminImportRequest& req) {
    GarminImportResult r;
    std::optional<std::string> text;
    try {
        text = kavro::fs::readFile(req.FileName);
    } catch (const kavro::fs::FsError&) {
        text.reset();
    }
    if (!text) {
        r.Error = "Nie można otworzyć pliku " + req.FileName;
        return r;
    }
    const std::vector<GarminTrack> tracks = ReadGarminTracks(*text);

    Ttransf_m_ukladami conv;
    conv.SetSystem(true, 4, 0);
    // The zone picked is shifted down by one and stops at 0: 0 and 1 both give index 0, 5 gives 4.
    if (req.Target.Kind == 1) conv.SetSystem(false, 1, req.Target.Index > 0 ? req.Target.Index - 1 : 0);
    else if (req.Target.Kind == 2) conv.SetSystem(false, 2, 0);
    else conv.SetSystem(false, 3, req.Target.Index);

    const char letter = req.Closed ? 'z' : 'o';
    const std::size_t least = req.Closed ? 3 : 2;
    std::int64_t counter = req.StartNumber;
    try {
        kavro::edits::ImportBatch batch(table);
        kavro::exchange::VertexPoints vp(table, batch, std::pow(10.0, -table.Options.XYDecimals));
        std::vector<VertexEntry> vertices;
        for (const GarminTrack& track : tracks) {
            std::vector<std::pair<double, double>> plane;
            for (auto [lat, lon] : track.Points) {
                TPunkt3 in, out;
                in.X = lat;
                in.Y = lon;
                // The negated comparisons also catch NaN, for which any "less than" is false.
                if (lat >= 1e20 || lon >= 1e20 || !conv.TransformPoint(in, out) || !(std::fabs(out.X) < 1e20) ||
                    !(std::fabs(out.Y) < 1e20)) {
                    ++r.Unconverted;
                    continue;
                }
                plane.push_back({out.X, out.Y});
            }
            // The limit applies to converted points, so skipped ones do not use up room.
            if (plane.size() > static_cast<std::size_t>(Ttabele::MaxVertices)) {
                plane.resize(Ttabele::MaxVertices);
                ++r.CutTracks;
            }
            if (plane.size() < least) {
                // A track with no converted point is not counted here, since its points are
                // already in Unconverted.
                if (!plane.empty()) ++r.TooShort;
                continue;
            }
            vertices.clear();
            for (auto [x, y] : plane) {
                std::int32_t id = vp.Find(x, y);
                if (id >= 0) {
                    ++r.ReusedPoints;
                } else {
                    // The counter moves only for new points, so reused ones leave no gaps in the
                    // numbering.
                    id = vp.Add(x, y, 1e20, req.Numbered ? std::to_string(++counter) : std::string());
                    ++r.NewPoints;
                }
                vertices.push_back(VertexEntry{id, x, y, 0});
            }
            if (batch.StoreObject(letter, req.Layer, vertices) > 0) ++r.Objects;
        }
        batch.Commit();
        // Done is set only once Commit has returned; a DbError on the way leaves it false and
        // fills Error.
        r.Done = true;
    } catch (const DbError& e) {
        table.VertexCount = 0;
        r.Error = e.message();
    }
    return r;
}

}  // namespace kavro::exchange::garmin
