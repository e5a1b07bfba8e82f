#pragma once
// Leica GSI words and the GSI converter: GSI8 (16-character words) and GSI16
// (24-character words, a line may begin with "*"), one station a task, the
// coordinate lines as points.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

// After one leading "*" is removed: GSI16 when the first blank stands after
// column 20.
bool IsGsi16Line(std::string_view line);

// One word of a line.
struct GsiWord {
    std::string wi;    // the word index, two characters
    std::string info;  // information characters, columns 3-6
    char units = ' ';  // column 6
    char sign = '+';   // column 7
    std::string data;  // columns 8 on
};
// The words of a line (without its leading "*"), by the line's width.
std::vector<GsiWord> GsiWords(std::string_view line);

// A length word's value in metres, scaled by its units digit (0 mm, 1 ft/1000,
// 6 m/10000, 7 ft/10000, 8 m/100000); NoValue when its data are no number.
double GsiLength(const GsiWord& w);
// An angle word's value in grads by its units digit (2 gon, 3 decimal
// degrees, 4 degrees-minutes-seconds, 5 mil; any other digit: gon).
double GsiAngleGrads(const GsiWord& w);

struct GsiOptions {
    bool geonet = false;
    AngleUnit angles;
    StationQuestion askStation;
};

class GsiReader : public TachyReader {
public:
    GsiReader(TaskWriter& writer, GsiOptions options);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;

    int Stations() const override { return stations_; }
    // The coordinate lines' points, in order.
    const std::vector<PointRecord>& Points() const override { return points_; }
    // Lines that could not be read whole: "wiersz n: słowo wi" (no
    // number), "wiersz n: słowo wi niepełne", "wiersz n: nieczytelny".
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(const std::string& raw);
    // Leading control bytes and "*" removed; false, and the problem noted,
    // for a line that cannot be read; a word cut off is noted and removed.
    bool readable(std::string& l);
    void problem(const std::string& what);
    void observation(const std::vector<GsiWord>& words, const std::string& line, bool reference);
    void station(const std::vector<GsiWord>& words, const std::string& line);
    void point(const std::vector<GsiWord>& words);
    void offset(double e);
    bool begin(const std::string& number);
    void closeStation();
    double length(const GsiWord* w);
    double angle(const GsiWord* w);

    TaskWriter& writer_;
    GsiOptions options_;
    LineFeeder lines_;
    bool nextIsReference_ = false;
    std::string station_;
    bool stationOpen_ = false;
    double instrumentHeight_ = 0;
    double targetHeight_ = 0;
    TaskModes modes_;
    ObservationRecord last_;      // the last observation (GEONET keeps it for an offset)
    bool lastWritten_ = false;    // ... and it is the open task's last row
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

}  // namespace kavro::transfer
