#pragma once
// Topcon GTS measurement words (the stream cleaned of its block frames):
// words separated by "_", opened by "'" (station), ")" (instrument height),
// "+" (target), "*" (code), "," (target height) or a blank and a record
// letter; one station a task, coordinate records as points.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

struct TopconOptions {
    bool distanceTimes10 = false;  // "D*10": distances multiplied by 10
    AngleUnit angles;
    StationQuestion askStation;
};

class TopconReader : public TachyReader {
public:
    TopconReader(TaskWriter& writer, TopconOptions options);
    void Feed(std::string_view bytes) override;
    std::string Finish() override;

    int Stations() const override { return stations_; }
    const std::vector<PointRecord>& Points() const override { return points_; }
    // Words with a field that was no number: "słowo n: ...".
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void word(std::string w);
    void record(char letter, const std::string& body);
    void coordinates(const std::string& w);
    void flush();
    void stationStep(const std::string& text);
    bool begin(const std::string& name);
    void closeTask();
    double field(const std::string& body, std::size_t& at, char terminator, std::size_t n, double divisor);
    void problem(const std::string& what);
    void storePoint();

    TaskWriter& writer_;
    TopconOptions options_;
    std::string pending_;
    bool openerMet_ = false;
    int words_ = 0;
    // The pending picket.
    std::string target_;
    bool hasTarget_ = false;
    std::string code_;
    Readings readings_;
    double targetHeight_ = NoValue;
    // The station.
    std::string pendingStation_;
    bool hasPendingStation_ = false;
    std::string startedStation_;
    double instrumentHeight_ = NoValue;
    TaskModes modes_;
    bool taskOpen_ = false;
    int stations_ = 0;
    // A coordinate record waiting for its Y and H words.
    int coordStage_ = 0;  // 0 none, 1 Y next, 2 H next
    double x_ = NoValue, y_ = NoValue, h_ = NoValue;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

}  // namespace kavro::transfer
