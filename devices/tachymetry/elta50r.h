#pragma once
// Zeiss Elta 50R records: fixed columns. "##" or "KR S" opens a station
// (columns 23-26), one "#" in columns 20-22 marks a reference, "PODANE"
// gives th and ih, lines with "Hz" are observations and lines with "x" or
// "X" coordinates; the labels at columns 28, 48 and 68 say which value is
// which.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

struct Elta50ROptions {
    // "Kod w numerze punktu:" TAK: columns 20-22 hold the code, the number
    // is columns 23-26; NIE: the number is columns 20-26 and there is no code.
    bool codeInNumber = true;
    StationQuestion askStation;
};

class Elta50RReader : public TachyReader {
public:
    Elta50RReader(TaskWriter& writer, Elta50ROptions options);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;
    int Stations() const override { return stations_; }
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: kolumny a-b": a value that is no number.
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(const std::string& l);
    void station(const std::string& l);
    void given(const std::string& l);
    void observation(const std::string& l, bool reference);
    void coordinates(const std::string& l);
    void closeStation();
    double value(const std::string& l, std::size_t first, std::size_t last);

    TaskWriter& writer_;
    Elta50ROptions options_;
    LineFeeder lines_;
    bool open_ = false;
    std::string station_;
    bool reduced_ = false;  // "HD" lines until an "SD" line
    double targetHeight_ = NoValue;
    double instrumentHeight_ = NoValue;
    double stationHeight_ = NoValue;  // the open station's instrument height
    int rows_ = 0;
    TaskModes modes_;
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

}  // namespace kavro::transfer
