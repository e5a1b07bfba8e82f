#pragma once
// REC 500 listings: labelled text lines. Coordinate lines carry X, Y and Z,
// a station line th and ih, an observation line E (horizontal distance) or
// D (slope distance), Hz and h (height difference) or V1 (vertical angle).
// What the recorder sends over its port and what a listing file holds are
// told apart by where the number and the code stand and by what announces
// a station line.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

enum class Rec500Form {
    Received,  // tokens 3 and 4: code, number; two th/ih lines, the second the station
    File,      // number from column 19, code token 3; "Measurement and recording" announces the station
};

class Rec500Reader : public TachyReader {
public:
    Rec500Reader(TaskWriter& writer, Rec500Form form);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;

    int Stations() const override { return stations_; }
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: X" (the value after that label is no number), "wiersz n:
    // brak X lub Y" (a coordinate line that stores no point).
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(const std::string& l);
    void coordinates(const std::string& l);
    void station(const std::string& l);
    void observation(const std::string& l);
    void closeStation();
    // The first token after the first `label` found from `from`, that token
    // before `before` (npos: anywhere); NoValue when absent, reported when
    // it is no number. `end` is set past the label (npos when not found).
    double valueAfter(const std::string& l, std::string_view label, std::size_t from, std::size_t before,
                      std::size_t* end = nullptr);
    void problem(const std::string& what);

    TaskWriter& writer_;
    Rec500Form form_;
    LineFeeder lines_;
    bool inStation_ = false;
    bool stationOpen_ = false;  // its task begun
    bool stationNext_ = false;  // the next line may be a station line
    std::string station_;
    double instrumentHeight_ = NoValue;
    double targetHeight_ = NoValue;
    TaskModes modes_;
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

}  // namespace kavro::transfer
