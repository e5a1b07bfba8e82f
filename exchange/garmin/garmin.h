#pragma once
// GPS tracks in the Garmin text layout: "Track<TAB>..." starts a track,
// "Trackpoint<TAB>...N<lat> E<lon><TAB>..." adds a point. Each track becomes
// one map object in a national plane system, its vertices existing points
// at the same place or new ones.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Ttabele;

namespace kavro::exchange::garmin {

// The field before the first `delimiter` (all of `text` when it has none);
// `text` keeps what follows, leading blanks removed.
std::string CutField(std::string& text, char delimiter);

// The angle after the first `letter` ('N' up to the next 'E', 'E' up to the
// next TAB): degrees, minutes and optional seconds separated by blanks.
// 1e20 when it holds no number.
double GarminReadAngle(char letter, std::string_view line);

struct GarminTrack {
    std::vector<std::pair<double, double>> Points;  // latitude, longitude in degrees
};
// The tracks of a file, empty ones left out; points before the first
// "Track" line belong to the first track.
std::vector<GarminTrack> ReadGarminTracks(std::string_view text);

// The target system: kind 1 the 1965 system with the zone picked (0 to 5;
// zone n is index n - 1, "0" index 0), 3 the 2000 system with the meridian
// index (0 to 4), 2 the 1992 system.
struct GarminTarget {
    int Kind = 3;
    int Index = 0;
};

struct GarminImportRequest {
    std::string FileName;
    GarminTarget Target;
    bool Closed = true;        // "twórz obiekty zamknięte", else open objects
    bool Numbered = false;     // "zacznij od numeru:", else helper points
    std::int64_t StartNumber = 0;  // the first new point gets StartNumber + 1
    std::int32_t Layer = 1;
};

struct GarminImportResult {
    bool Done = false;
    int Objects = 0, NewPoints = 0, ReusedPoints = 0;
    int Unconverted = 0;  // track points whose conversion failed: skipped
    int CutTracks = 0;    // tracks longer than an object holds: cut to it
    int TooShort = 0;     // tracks with too few points left for their object
    std::string Error;
};

GarminImportResult ImportGarminFile(Ttabele& table, const GarminImportRequest& request);

// What the user is told after an import; empty when nothing was skipped.
std::string ImportNotes(const GarminImportResult& r);

}  // namespace kavro::exchange::garmin
