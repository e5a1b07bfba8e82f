#pragma once
// The POLVIK handheld's levelling lines, traverses and offset surveys, as
// the WorkAbout and the Organiser send them, read into the tasks of the
// levelling, traverse and orthogonal-survey windows. Each reader takes the
// text of one received file in any pieces; what it could not place in its
// task (rows beyond what the task holds, rows it cannot read) it says.
#include <string>
#include <string_view>
#include <vector>

#include "compute/basic/orthogonal.h"
#include "compute/traverses/levelling/levelling.h"
#include "compute/traverses/traverse/traverse.h"
#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

// Rows past a task's end: counted, and the first of their numbers kept for
// the message.
class OverflowNames {
public:
    static constexpr std::size_t kShown = 20;
    void Add(const std::string& number);
    int Count() const { return count_; }
    // "<what>: <count> ... (12, 13, ...)"; empty when none.
    std::string Message(const std::string& what) const;

private:
    int count_ = 0;
    std::vector<std::string> names_;
};

enum class PsionDevice { WorkAbout, Organiser };

// A levelling file: the WorkAbout's ".NIW" (its naming line and a header
// first) or the Organiser's ".odb". Rows go to the book in the order of the
// line: a station's two points, then the intermediate sights held since the
// station before. Intermediate readings are those of the second run.
class PsionLevellingReader {
public:
    explicit PsionLevellingReader(PsionDevice device);
    void Feed(std::string_view bytes) { lines_.Feed(bytes); }
    // Writes the sights still held; then the book is whole.
    void Finish();

    const levelling::Book& Rows() const { return rows_; }
    int RowCount() const { return used_; }
    std::vector<std::string> Problems() const;
    // Distances of the device's files: 2 decimals (WorkAbout), 0 (Organiser).
    int DistanceDecimals() const { return device_ == PsionDevice::WorkAbout ? 2 : 0; }

private:
    void line(const std::string& l);
    void workAbout(const std::string& l);
    void organiser(const std::string& l);
    void add(const levelling::LevellingRow& r);
    void hold(const levelling::LevellingRow& r);
    void writeHeld();

    PsionDevice device_;
    LineFeeder lines_;
    int lineNo_ = 0;
    bool secondPoint_ = false;  // the Organiser's line after a station line
    levelling::Book rows_ = levelling::EmptyBook();
    int used_ = 0;
    std::vector<levelling::LevellingRow> held_;
    OverflowNames beyond_;
};

// A traverse file ".CGN": its naming line and a header, four tie points
// (X, Y, name), then one line per station (angle, side, next point).
class PsionTraverseReader {
public:
    PsionTraverseReader();
    void Feed(std::string_view bytes) { lines_.Feed(bytes); }
    void Finish();

    const traverse::TraverseData& Data() const { return data_; }
    int RowCount() const { return rows_; }
    std::vector<std::string> Problems() const;

private:
    void line(const std::string& l);

    LineFeeder lines_;
    int lineNo_ = 0;
    int ties_ = 0;
    std::string station_;
    traverse::TraverseData data_;
    int rows_ = 0;
    OverflowNames beyond_;
    std::vector<std::string> problems_;
};

// An offset survey ".DOM" (the lines after its naming line): the start and
// the end point of the measuring line, then the rows, fields by TAB.
class PsionOrthoReader {
public:
    PsionOrthoReader();
    void Feed(std::string_view bytes) { lines_.Feed(bytes); }
    void Finish() { lines_.Finish(); }

    const ortho::OrthoTask& Task() const { return task_; }
    int RowCount() const { return rows_; }
    std::vector<std::string> Problems() const;

private:
    void line(const std::string& l);

    LineFeeder lines_;
    int lineNo_ = 0;
    ortho::OrthoTask task_;
    int rows_ = 0;
    OverflowNames beyond_;
    std::vector<std::string> problems_;
};

// The name a received file gives its task: the part after its last "/",
// "\" or ":", trimmed, without its extension ("C:\POLVIK\LINIA1.DOM" gives
// "LINIA1"); empty when nothing is left.
std::string ReceivedTaskName(const std::string& fileName);

// Bytes of the WorkAbout's stream as kept in psion.txt: CAN dropped.
std::string WorkAboutLogText(std::string_view raw);

}  // namespace kavro::transfer
