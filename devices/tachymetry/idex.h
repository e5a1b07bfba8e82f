#pragma once
// Leica IDEX exchange files (TPS 300/700): the points of the DATABASE
// section and one task a station of the THEODOLITE section, its
// observations in the station's SLOPE block.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

// The result text of a file that has neither section.
inline constexpr const char* kIdexNothingFound =
    "W pliku nie ma sekcji DATABASE ani THEODOLITE: nie wczytano punktów ani stanowisk.";

class IdexReader : public TachyReader {
public:
    explicit IdexReader(TaskWriter& writer);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    // ConversionResult, or kIdexNothingFound.
    std::string Finish() override;

    int Stations() const override { return stations_; }
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: pole k" (no number), the stations without observations or
    // without an instrument height, and SLOPE blocks beyond a station's first.
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(const std::string& raw);
    void databaseLine(const std::string& raw);
    void theodoliteLine(const std::string& raw);
    void observation(const std::string& raw);
    void startStation(const std::string& raw);
    void instrumentHeight(const std::string& raw);
    void closeStation();
    double number(const std::string& text, int field);
    void problem(const std::string& what);
    // On the current station's line.
    void stationProblem(const std::string& what);

    enum class Section { Before, Inside, After };

    TaskWriter& writer_;
    LineFeeder lines_;
    Section database_ = Section::Before;
    bool skipHeader_ = false;  // the column line after "DATABASE"
    bool theodolite_ = false;
    bool haveStation_ = false;
    bool afterStation_ = false;  // the line before was the station line
    bool taskOpen_ = false;
    bool inSlope_ = false;
    int slopeBlocks_ = 0;
    int stationLine_ = 0;
    std::string station_;
    double instrumentHeight_ = NoValue;
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

}  // namespace kavro::transfer
