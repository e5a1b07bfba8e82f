#pragma once
// "Proszę czekać ... trwa import": the progress of a DXF import on the
// gauge of kavro::ui (the bar goes round 0 to 100, a tenth of a step per
// entity; the counts of symbols and objects beside it) and its totals at
// the end. "Import zakończono pomyślnie" only when nothing was left out.
#include <string>

namespace kavro::dxf {

struct DxfImportTotals;

class Tfrmmetdxf {
public:
    Tfrmmetdxf();
    ~Tfrmmetdxf();
    Tfrmmetdxf(const Tfrmmetdxf&) = delete;
    Tfrmmetdxf& operator=(const Tfrmmetdxf&) = delete;

    void CountSymbol();
    void CountObject();
    void Tick();
    // Hides the gauge and shows the totals.
    void ShowTotals(const DxfImportTotals& totals);

    int Symbols() const { return symbols_; }
    int Objects() const { return objects_; }
    int Bar() const { return bar_; }

private:
    void showCounts();
    int symbols_ = 0, objects_ = 0, ticks_ = 0, bar_ = 0;
    bool shown_ = false;
};

}  // namespace kavro::dxf
