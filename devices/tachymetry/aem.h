#pragma once
// Recorder files of three-digit codes and values.
//
// AEM: the code in columns 1-3, the value after it; "010" a station, "014"
// its ih, "020" a point whose block runs to the first line ending in "*":
// "030" code, "035" Hz, "023" dh, "045" V, "071" a vertical value of the
// kind last given, "061" horizontal and "051" slope distance, "024" th.
// The kinds carry on from station to station.
//
// Recota: the code in columns 4-6, the value in 9-16; a group line ("05" in
// columns 9-10) announces a "110" station or a "120" point, whose block
// runs to the line with its first "*" in column 18: "135" Hz, "123" and
// "171" dh, "161" horizontal distance, "000" code. The first point after a
// station line is its reference.
//
// Angles are taken in the options' unit, as they stand.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

// The row of `rec` with the readings in the task's modes; angles in the
// options' unit in and out.
ObservationRecord RowInModes(ObservationRecord rec, const Readings& inUnit, TaskModes& modes,
                             const AngleUnit& angles);

class AemReader : public TachyReader {
public:
    AemReader(TaskWriter& writer, AngleUnit angles);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;

    int Stations() const override { return stations_; }
    // The files hold no coordinates.
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: kod c" (no number).
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(const std::string& l);
    void blockLine(const std::string& code, const std::string& value);
    void writePoint();
    void closeStation();
    double number(const std::string& code, const std::string& value);

    TaskWriter& writer_;
    AngleUnit angles_;
    LineFeeder lines_;
    bool stationOpen_ = false;
    double instrumentHeight_ = NoValue;
    bool horizontalKind_ = true;  // "061" last, not "051"
    bool heightDiffKind_ = true;  // "023" last, not "045"
    bool inBlock_ = false;
    ObservationRecord rec_;
    double distance_ = NoValue;
    double vertical_ = NoValue;
    bool distanceHorizontal_ = true;  // the kinds of this point's values
    bool verticalHeightDiff_ = true;
    TaskModes modes_;
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

class RecotaReader : public TachyReader {
public:
    RecotaReader(TaskWriter& writer, AngleUnit angles);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;

    int Stations() const override { return stations_; }
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: kod c" (no number).
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    enum class Next { Any, AfterGroup, AfterStation };
    void line(const std::string& l);
    void station(const std::string& l);
    void beginPoint(const std::string& value);
    void blockLine(const std::string& code, const std::string& l);
    void writePoint();
    void closeStation();
    double number(const std::string& code, const std::string& value);

    TaskWriter& writer_;
    AngleUnit angles_;
    LineFeeder lines_;
    Next next_ = Next::Any;
    bool stationCurrent_ = false;
    std::string stationText_;  // columns 9 up to the first "." as they stand
    bool firstPoint_ = false;  // the next point is the station's reference
    bool inBlock_ = false;
    ObservationRecord rec_;
    double distance_ = NoValue;
    double heightDiff_ = NoValue;
    TaskModes modes_;
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

}  // namespace kavro::transfer
