#pragma once
// Geodos field books of Psion handhelds (*.odb): a line with "Stn" begins a
// station, every other line after it is an observation of six words
// (number, code, direction, zenith angle, distance, target height). TAB
// characters separate as blanks do; the file itself is only read.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/fieldtext.h"

namespace kavro::transfer {

class GeodosReader : public TachyReader {
public:
    explicit GeodosReader(TaskWriter& writer);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    // "Konwersja zakończona".
    std::string Finish() override;

    int Stations() const override { return stations_; }
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: <field>" (no number).
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(std::string l);
    void closeStation();

    TaskWriter& writer_;
    LineFeeder lines_;
    std::vector<std::string> problems_;
    FieldNumbers numbers_;
    bool station_ = false;
    bool open_ = false;
    std::string number_;
    double instrumentHeight_ = NoValue;
    TaskModes modes_;
    int stations_ = 0;
    std::vector<PointRecord> points_;
};

}  // namespace kavro::transfer
