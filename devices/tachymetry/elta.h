#pragma once
// Zeiss Elta REC E records (Elta R, and the ACU with a wider number field)
// and Elta C records: fixed-column lines whose "#" marks and "PI" say what
// they hold. "##" (REC E also "a") before the number opens a station, "#" is
// a reference, "PI" with "Hz" a picket, "PODANE"/"EINGABEWERTE" give th and
// ih, and lines with "x" or "X" hold coordinates.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

// The number field ends at column 33 (Elta R), 34 (ACU) or 35 (Elta C).
enum class RecEForm { EltaR, Acu, EltaC };

struct RecEOptions {
    RecEForm form = RecEForm::EltaR;
    // Elta C: not asked; pickets before the first station are dropped.
    StationQuestion askStation;
};

class RecEReader : public TachyReader {
public:
    RecEReader(TaskWriter& writer, RecEOptions options);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;

    int Stations() const override { return stations_; }
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: kolumny a-b" (no number), "wiersz n: th" or "ih" (no number).
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(const std::string& l);
    int kind(const std::string& l) const;
    int kindC(const std::string& l) const;
    // The number of a station or reference line of Elta C.
    std::string markedNumberC(const std::string& l) const;
    void station(const std::string& l);
    void measurement(const std::string& l, bool reference);
    void heights(const std::string& l);
    void coordinates(const std::string& l);
    bool begin(const std::string& name, const std::string& number);
    void closeStation();
    std::string numberField(const std::string& l) const;
    double value(const std::string& l, std::size_t first, std::size_t last);
    void problem(const std::string& what);

    TaskWriter& writer_;
    RecEOptions options_;
    LineFeeder lines_;
    bool stationOpen_ = false;
    std::string station_;
    bool horizontal_ = false;  // the distance kind of the last label, across stations
    double instrumentHeight_ = NoValue;
    double targetHeight_ = NoValue;
    TaskModes modes_;
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

}  // namespace kavro::transfer
