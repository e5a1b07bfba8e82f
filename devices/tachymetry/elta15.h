#pragma once
// The keyword records of the Zeiss Elta 15 (Polish and German) and of the
// RecElta: lines of words such as "PI", "Hz", "E"/"D", "th", "ih", "X", "Y".
// A value is the word behind its keyword, or the rest of the line when it
// ends the line; a value that is missing is absent, one that is no number
// is absent and its line reported.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

// What the three keyword readers share: the station open, the heights, the
// stations closed, the points and the problems.
class EltaWordsReader : public TachyReader {
public:
    explicit EltaWordsReader(TaskWriter& writer);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;
    int Stations() const override { return stations_; }
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: <key> <text>": a value that is no number.
    const std::vector<std::string>& Problems() const override { return problems_; }

protected:
    virtual void line(const std::string& l) = 0;
    // The value of `word` (empty: absent); a word that is no number is
    // reported under `key`.
    double number(const std::string& word, const char* key);
    // A height line's instrument height was read.
    void heightsChanged();
    // Closes the open task with the height its rows were taken with.
    void closeStation();
    // Closes the open task and begins `station` (with the suffix of a
    // station set up again when `suffix`).
    void beginStation(const std::string& station, bool suffix);
    // A row of the open task: `horizontal` says the distance is reduced,
    // `heightDiff` that the vertical value is a height difference.
    void writeRow(ObservationRecord r, double distance, double direction, double vertical, bool horizontal,
                  bool heightDiff);
    // "th" value, then "ih" value behind it.
    void heights(const std::string& t);
    // The values behind "X", "Y" (in the order they stand) and "Z"; the
    // point is kept. `xIsX`: the value behind "X" is X, else Y. With
    // `zRestWhenYFirst` all of the rest behind "Z" when "Y" came first.
    void pointValues(const std::string& t, PointRecord& p, bool xIsX, bool zRestWhenYFirst);
    // An observation: "E" or "D" and the distance, "Hz" and the direction,
    // then "h" and a height difference ("E") or "V" and a zenith angle.
    void measure(const std::string& t, const std::string& number, const std::string& code);

    TaskWriter& writer_;
    LineFeeder lines_;
    bool open_ = false;
    std::string station_;
    double targetHeight_ = NoValue;
    double instrumentHeight_ = NoValue;
    double stationHeight_ = NoValue;  // the open station's instrument height
    int rows_ = 0;                    // rows of the open station
    bool lastHorizontal_ = false;
    bool lastHeightDiff_ = false;
    TaskModes modes_;
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

// Elta 15: a "POMIAR" line names the station in the line after it; "th"
// lines give both heights; "PI" lines with "Hz" are observations ("E":
// horizontal distance and height difference, "D": slope distance and zenith
// angle), with "X" and "Y" a point whose X is the value behind "Y".
class Elta15Reader : public EltaWordsReader {
public:
    using EltaWordsReader::EltaWordsReader;

private:
    void line(const std::string& l) override;
    bool afterPomiar_ = false;
    std::string stationWord_;
};

// The German Elta 15: each line's second word is its station ("EINGABEWERTE"
// and "MESSEN" lines keep the last); the rest holds heights, a point behind
// "PI" (X the value behind "Y") or an observation with "Hz".
class Elta15GermanReader : public EltaWordsReader {
public:
    using EltaWordsReader::EltaWordsReader;

private:
    void line(const std::string& l) override;
    std::string stationWord_;
};

// RecElta: "$" lines open a station with its instrument height; "PI"-less
// lines of number, code (columns 24-29), target height, distance, "Hz" and
// "V" or "h"; points put the value behind "X" into X. A station set up again
// goes through the clash question.
class RecEltaReader : public EltaWordsReader {
public:
    using EltaWordsReader::EltaWordsReader;

private:
    void line(const std::string& l) override;
    std::string stationWord_;
};

}  // namespace kavro::transfer
