#pragma once
// Label records, one "label=value" a line: the Geodimeter job and the Geodat
// 126 and 124 memories. A station ("2=") opens a task ("-1", "-2" after a
// station set up again); a point ("5=", "62=" a reference) is pending until
// the next point, station or the end, and is written with the values that
// came after its number. Angles are grads.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

enum class LabelForm {
    Geodimeter,  // date (51) and time (52) in the task header
    Geodat126,   // the transverse offset (73)
    Geodat124,   // several "label=value" words a line, labels 2 to 9; 9 a slope distance
};

class LabelReader : public TachyReader {
public:
    LabelReader(TaskWriter& writer, AngleUnit angles, LabelForm form);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;

    int Stations() const override { return stations_; }
    // The labels store no points.
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: etykieta L" (a value that is no number).
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    struct Pending {
        std::string number;
        std::string code;
        Readings r;
        double targetHeight = NoValue;
        double offset = NoValue;
        bool reference = false;
        int line = 0;
        bool any() const { return !number.empty() || Has(r.direction); }
    };

    void line(const std::string& l);
    void label(int label, const std::string& value);
    double number(int label, const std::string& value);
    void flush();
    void closeStation();

    TaskWriter& writer_;
    AngleUnit angles_;
    LabelForm form_;
    LineFeeder lines_;
    Pending pending_;
    bool open_ = false;
    std::string station_;
    double instrumentHeight_ = NoValue;
    TaskModes modes_;
    std::string date_, time_;
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

class GeodimeterReader : public LabelReader {
public:
    GeodimeterReader(TaskWriter& writer, AngleUnit angles) : LabelReader(writer, angles, LabelForm::Geodimeter) {}
};

// "yyyy.mmdd" or "yyyy.mm.dd" as "yyyy-mm-dd"; empty for anything else.
std::string LabelDate(const std::string& text);
// "h.mmss" (seconds optional) as "h:mm"; empty for anything else.
std::string LabelTime(const std::string& text);

// The received job listed as "tabela.txt": a row a point or station, a
// line a job, date, operator, area, volume or slope.
std::string GeodimeterTable(std::string_view job);

}  // namespace kavro::transfer
