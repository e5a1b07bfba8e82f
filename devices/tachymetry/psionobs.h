#pragma once
// ImpexGeo observation files of Psion handhelds (*.obs): the first
// character of a line is its record code (2 station, 4 to 9 observations,
// 4 a reference), blank-separated words after it. In the "kod = numer"
// form no code is read and a number beginning with "1111" is a reference.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/fieldtext.h"

namespace kavro::transfer {

class PsionObsReader : public TachyReader {
public:
    // `codeInNumber`: the "kod = numer" form.
    PsionObsReader(TaskWriter& writer, bool codeInNumber);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;

    int Stations() const override { return stations_; }
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: <field>" (no number), and stations left out for want of an
    // instrument height.
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(const std::string& l);
    void closeStation();

    TaskWriter& writer_;
    bool codeInNumber_;
    LineFeeder lines_;
    std::vector<std::string> problems_;
    FieldNumbers numbers_;
    bool open_ = false;
    std::string number_;
    double instrumentHeight_ = NoValue;
    TaskModes modes_;
    int stations_ = 0;
    std::vector<PointRecord> points_;
};

}  // namespace kavro::transfer
