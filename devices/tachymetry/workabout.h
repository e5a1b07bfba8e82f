#pragma once
// The Psion WorkAbout's stream: station files one after another, each
// begun by a line that names it (".TCH" or "@"); levelling and traverse
// files (".NIW", ".CGN", whose naming line stays their first) and offset
// surveys (".DOM") travel in the same stream. Each station file's
// first line describes the station, the others are observations.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/polvik.h"
#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

// One WorkAbout line: fields by TAB when the line has one, else by blanks;
// number, code, distance, direction, vertical value, target height. A code
// "[y-m-d/h:m]" gives the station's date (yyyy-mm-dd) and time (hh:mm).
struct WorkAboutLine {
    ObservationRecord record;
    std::string date;
    std::string time;
    bool badDate = false;        // a "[" that reads as no date
    std::vector<int> badFields;  // fields (from 1) that hold no number
};
WorkAboutLine ParseWorkAboutLine(const std::string& line);

// A file of the stream, under the name its naming line gave.
struct WorkAboutFile {
    std::string name;
    std::vector<std::string> lines;
};

// Cuts the stream into its files; lines before the first naming line, and
// lines holding CAN or EM, belong to none.
class WorkAboutSplitter {
public:
    WorkAboutSplitter();
    void Feed(std::string_view bytes) { lines_.Feed(bytes); }
    void Finish() { lines_.Finish(); }
    const std::vector<WorkAboutFile>& Files() const { return files_; }

private:
    void line(std::string l);

    LineFeeder lines_;
    std::vector<WorkAboutFile> files_;
    bool open_ = false;
};

// The stream's station files (".tch", any case) into tasks of their names;
// the others are said to be left.
class WorkAboutReader : public TachyReader {
public:
    explicit WorkAboutReader(TaskWriter& writer, StationFileFolder keep = {});
    void Feed(std::string_view bytes) override { splitter_.Feed(bytes); }
    std::string Finish() override;
    int Stations() const override { return stations_; }
    const std::vector<PointRecord>& Points() const override { return points_; }
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void convert(const std::string& name, const std::vector<std::string>& lines);
    void report(const std::string& name, std::size_t line, const WorkAboutLine& w);

    TaskWriter& writer_;
    StationFileFolder keep_;
    WorkAboutSplitter splitter_;
    int stations_ = 0;
    std::vector<PointRecord> points_;  // none: the files hold no coordinates
    std::vector<std::string> problems_;
};

}  // namespace kavro::transfer
