#pragma once
// The Polvik field program's station data: the station files an organiser
// (Psion XP, LZ) sends with its file protocol, and the Leica text that
// Polvik and this program exchange.
#include <string>
#include <string_view>
#include <vector>

#include "devices/serial/organiser.h"
#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

// One line of an organiser station file: number TAB [code TAB] distance TAB
// direction TAB vertical TAB target height [TAB code]; the code after the
// number only when the line has exactly five TABs. "$" before the number
// marks a reference. Absent values are NoValue; `bad` gets the field
// numbers (from 1) that hold no number.
ObservationRecord ParsePsionXpLine(const std::string& line, std::vector<int>* bad = nullptr);

// Where received station files are kept while they are converted: a folder
// of the run's own (empty: nowhere). Each file is written there under its
// name before its task is made and removed when the task was written.
struct StationFileFolder {
    std::string folder;
    // Writes `text` as `name`; false when it cannot.
    bool Keep(const std::string& name, const std::string& text) const;
    void Drop(const std::string& name) const;
};

// The bytes an organiser sends: each station file ("<name>.tch", any case)
// becomes the task of its name; its last line is the station (distance 1:
// horizontal distances, vertical 1: height differences, target height: the
// instrument height), the lines before it the observations. Files of other
// names and files cut off before their end are not converted, and said so.
class PsionXpReader : public TachyReader {
public:
    explicit PsionXpReader(TaskWriter& writer, StationFileFolder keep = {});
    void Feed(std::string_view bytes) override { files_.Feed(bytes); }
    std::string Finish() override;
    int Stations() const override { return stations_; }
    const std::vector<PointRecord>& Points() const override { return points_; }
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void convert(const std::string& name, const std::string& text);

    TaskWriter& writer_;
    StationFileFolder keep_;
    devices::OrganiserFiles files_;
    int stations_ = 0;
    std::vector<PointRecord> points_;  // none: the files hold no coordinates
    std::vector<std::string> problems_;
};

// The Leica text of Polvik: "@" and the station number in columns 2 to 13,
// the next line its instrument height; any other line number, distance,
// direction, vertical value, target height and optionally X, Y, H of the
// point (TAB-separated when the line has a TAB, else by blanks). `reduced`:
// horizontal distances and height differences.
class PolvikTextReader : public TachyReader {
public:
    PolvikTextReader(TaskWriter& writer, bool reduced);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;
    int Stations() const override { return stations_; }
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: pole k" (no number), "wiersz n: wysokość instrumentu",
    // "wiersz n: brak numeru stanowiska".
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(const std::string& l);
    void closeStation();
    double number(const std::string& field, int index);
    void problem(const std::string& what);

    TaskWriter& writer_;
    bool reduced_;
    LineFeeder lines_;
    bool open_ = false;
    bool heightNext_ = false;
    std::string station_;
    double instrumentHeight_ = NoValue;
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

}  // namespace kavro::transfer
