#pragma once
// DiNi level files: each levelling line begins with a "Poczatek ciagu"
// line and gives one task named by its start point; its readings ("|Rb",
// "|Rf", "|Rz" lines of "|"-separated fields) are the task's rows, which
// hold horizontal distances and height differences.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

class DiniReader : public TachyReader {
public:
    explicit DiniReader(TaskWriter& writer);
    void Feed(std::string_view bytes) override { lines_.Feed(bytes); }
    std::string Finish() override;

    int Stations() const override { return stations_; }
    // A level file holds no coordinates.
    const std::vector<PointRecord>& Points() const override { return points_; }
    // "wiersz n: pole k" (no number).
    const std::vector<std::string>& Problems() const override { return problems_; }

private:
    void line(const std::string& raw);
    void startLine(const std::string& raw);
    void reading(const std::string& raw, bool reference);
    void closeTask();

    TaskWriter& writer_;
    LineFeeder lines_;
    bool startNext_ = false;  // the next line carries the start point
    bool taskOpen_ = false;
    std::string start_;
    int stations_ = 0;
    std::vector<PointRecord> points_;
    std::vector<std::string> problems_;
};

}  // namespace kavro::transfer
