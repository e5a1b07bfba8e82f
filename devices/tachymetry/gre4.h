#pragma once
// Wild GSI8 data in code blocks: the memory of a GRE4 collector. A "41" line
// opens a block by the last two digits of its first word: 88 a station
// (42 number, 43 ih, 44 th), 66 pickets, 77 references (42 th on the block
// line); the "11" lines of a block are its observations.
//
// Also the GSI8 words by place and by search that the Wild readers (GRE4,
// REC module, TC 600) share.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/gsi.h"
#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

// The GSI8 words of one line, taken by place (16 columns each) or found by
// their first characters; a word that is there but holds no number is noted
// as "wiersz n: słowo wi".
class Gsi8Line {
public:
    Gsi8Line(std::string_view line, int lineNumber, std::vector<std::string>& problems)
        : line_(line), number_(lineNumber), problems_(problems) {}
    // The word at `place` (from 1) when its index is `wi`.
    std::optional<GsiWord> At(int place, std::string_view wi) const;
    // The word beginning at the first `key` of the line ("87..").
    std::optional<GsiWord> Found(std::string_view key) const;
    // NoValue for a word that is absent or no number.
    double Length(const std::optional<GsiWord>& w);
    double AngleGrads(const std::optional<GsiWord>& w);
    // The data as a signed whole number over `divisor` (information words
    // of a code block carry centimetres).
    double Data(const std::optional<GsiWord>& w, double divisor);
    // The data without leading zeros ("0" for zeros only), blanks trimmed.
    static std::string Number(const std::optional<GsiWord>& w);
    // Word indices 21, 22, 31, 32, 33 of an observation line: 21 at place 2,
    // 22 at 3, 31 and 33 at 4, 32 at 4 (and at 3 when `horizontalAtThree`).
    Readings Observation(bool horizontalAtThree);
    void Problem(const std::string& what);

private:
    std::string_view line_;
    int number_;
    std::vector<std::string>& problems_;
};

// One observation of a Wild reader as a row of the task in its modes.
ObservationRecord WildRow(const Readings& r, TaskModes& modes, const AngleUnit& angles);

struct Gre4Options {
    // "Wild Gre 4 (hc i hi / 100)": heights given in centimetres (a target
    // height of 99 stays 99).
    bool hundredths = false;
    AngleUnit angles;
};

class Gre4Reader : public TachyReader {
public:
    Gre4Reader(TaskWriter& writer, Gre4Options options);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;

    int Stations() const override { return stations_; }
    // A GRE4 memory holds no coordinates.
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: słowo wi" (no number), "wiersz n: poza blokiem" (an
    // observation outside a block of observations, skipped), "wiersz n: bez
    // stanowiska" (an observation before any station).
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(const std::string& raw);
    void codeBlock(const std::string& l);
    void observation(const std::string& l);
    void closeStation();
    double targetHeight() const;
    void problem(const std::string& what);

    TaskWriter& writer_;
    Gre4Options options_;
    LineFeeder lines_;
    int block_ = 0;  // the code of the block the lines belong to; 0: none
    bool stationOpen_ = false;
    std::string station_;
    double instrumentHeight_ = NoValue;
    double targetHeight_ = NoValue;
    TaskModes modes_;
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

}  // namespace kavro::transfer
