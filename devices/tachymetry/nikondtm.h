#pragma once
// Nikon DTM 310 and 400 records: comma-separated lines whose first field is
// dropped; the first character of the rest is the kind: 0 a station (with
// instrument height, backsight and backsight direction), 2 an observation,
// 1, 3 and 4 coordinates; the fields of the last two follow "MG".
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

class Nikon400Reader : public TachyReader {
public:
    explicit Nikon400Reader(TaskWriter& writer);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;

    // The stations closed.
    int Stations() const override { return stations_; }
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: pole k" (no number there).
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(const std::string& l);
    void station(const std::vector<std::string>& f);
    void closeStation();
    double number(const std::vector<std::string>& f, std::size_t k, const char* what = nullptr);
    void problem(const std::string& what);

    TaskWriter& writer_;
    LineFeeder lines_;
    bool current_ = false;  // a station line was read
    bool open_ = false;     // its task begun
    std::string station_;
    double instrumentHeight_ = NoValue;
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

// Nikon DTM 300 records: the third character of a line is its kind, a
// digit 1 to 9 with a "." before column 20 a station ("station.ih ,X,Y,H"),
// 0 or no digit an observation ("point ,distance, direction, zenith, th");
// the body begins three characters after the "M" of "MG".
// A DTM 300 file (Nikon300Form::File) differs: the kind is the first
// character after the first comma and a station has its "." among the first
// 26 characters; the body follows the first comma after "MG", the last
// character of a line (at most 120) is not read, the instrument height runs
// to the next comma, and only a station set up with height 0 is stored as a
// point; its result names no count.
enum class Nikon300Form { Received, File };

class Nikon300Reader : public TachyReader {
public:
    explicit Nikon300Reader(TaskWriter& writer, Nikon300Form form = Nikon300Form::Received);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;

    int Stations() const override { return stations_; }
    // The stations' coordinates.
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: <what>" for a value that is no number.
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(const std::string& l);
    void closeStation();
    double value(const std::string& text, const char* what);

    TaskWriter& writer_;
    Nikon300Form form_;
    LineFeeder lines_;
    bool current_ = false;
    bool open_ = false;
    std::string station_;
    double instrumentHeight_ = NoValue;
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

}  // namespace kavro::transfer
