#pragma once
// Toposet files of Psion handhelds (*.pxt): the record kind in columns 4-5
// (10 station, 11 reference direction, 31 observation), comma-separated
// fields from column 8 on. A reference direction takes the target height
// of the latest observation. A task is named by the first 8 characters of
// its station number.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/fieldtext.h"

namespace kavro::transfer {

class ToposetReader : public TachyReader {
public:
    explicit ToposetReader(TaskWriter& writer);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    // "Konwersja zakończona", CR LF, "Wczytano stanowisk " and the count.
    std::string Finish() override;

    int Stations() const override { return stations_; }
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: <field>" (no number).
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(const std::string& raw);
    void closeStation();

    TaskWriter& writer_;
    LineFeeder lines_;
    std::vector<std::string> problems_;
    FieldNumbers numbers_;
    bool open_ = false;
    std::string number_;
    double instrumentHeight_ = NoValue;
    double lastTargetHeight_ = NoValue;  // of the latest observation line
    TaskModes modes_;
    int stations_ = 0;
    std::vector<PointRecord> points_;
};

}  // namespace kavro::transfer
