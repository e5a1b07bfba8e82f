#pragma once
// The logic of the map transformation dialog's page of fitted
// transformations: the adjustment rows, the primary points fetched from the
// map's point table by number, the fit and its parameter text, and the
// transformation of the map after the user agrees.
#include <array>
#include <string>

#include "compute/transform/maptransform.h"

class Ttabele;

namespace kavro::transform {

// One side of the page of conversions between systems: the system (0 the
// 1942 system, 1 the 1965, 2 the 1992, 3 the 2000, 4 a local system; -1
// none) and its sub-choice (the meridian, the zone or the local system's
// index; -1 none).
struct MapSystemChoice {
    int system = -1;
    int sub = -1;
};

// The first problem of the choice as its message; empty when both sides are
// complete and differ.
std::string CheckMapSystemChoice(const MapSystemChoice& primary, const MapSystemChoice& secondary);

class MapTransformController {
public:
    // `rotateTexts`: the option that turns non-negative text angles too.
    MapTransformController(Ttabele& table, bool rotateTexts) : table_(table), rotateTexts_(rotateTexts) {}

    std::array<MapAdjustmentRow, MapAdjustmentRows> Rows{};
    MapFitKind Kind = MapFitKind::Helmert;

    Ttabele& Table() { return table_; }
    const MapFit& LastFit() const { return fit_; }

    // "Nowe dane": every number empty, every coordinate absent.
    void NewData();
    // Looks `number` up in the point table; when found, row `row` (0 based)
    // takes it with the point's X and Y. False (the row unchanged) otherwise.
    bool FetchPrimary(int row, const std::string& number);
    // Fits on the complete rows; a failure is shown and gives false.
    bool Fit();
    // "Pokaż współ. transformacji": the fit, and its text shown on success.
    bool ShowParameters();
    // "&Transformuj": the fit, the question with its text, then the map
    // transformed in one transaction. True when the map was transformed.
    bool Transform();
    // "&Transformuj" on the page of conversions: the check (its message
    // shown), the question, then the map converted by the system converter.
    // "Zapisz zadanie" into `path`: an existing file is kept as the backup
    // whose name ends in "~" instead of its last character. False (shown)
    // when the file cannot be written.
    bool SaveTask(const std::string& path);
    // "Wczytaj zadanie": the rows and the fit of the file. False (shown,
    // rows unchanged) when it cannot be read.
    bool LoadTask(const std::string& path);
    bool TransformBetweenSystems(const MapSystemChoice& primary, const MapSystemChoice& secondary,
                                 bool globalCorrections);

private:
    Ttabele& table_;
    bool rotateTexts_;
    MapFit fit_;
};

}  // namespace kavro::transform
