/*
 * Empties observation rows and finds which of them count. Scans run over rows 1 to 1000, since row
 * 0 is never used, and absence is tested against NoValue itself rather than the 1e10 bound of
 * Present.
 */
#include "compute/tachymetry/station.h"

namespace kavro::tachy {

bool ObservationRow::HasObservation() const {
    return Direction < NoValue || Distance < NoValue || Vertical < NoValue;
}

bool ObservationRow::HasData() const {
    return !Number.empty() || !Code.empty() || HasObservation() || TargetHeight < NoValue || Offset < NoValue ||
           Reference || HeightReference;
}

void ObservationTable::Clear() {
    for (ObservationRow& r : rows_) r = ObservationRow();
}

void ObservationTable::ClearResults() {
    for (ObservationRow& r : rows_) r.ClearResults();
}

int ObservationTable::LastObservedRow() const {
    for (int r = kMaxRows; r >= 1; --r)
        if ((*this)[r].HasObservation()) return r;
    return 0;
}

int ObservationTable::LastDataRow() const {
    for (int r = kMaxRows; r >= 1; --r)
        if ((*this)[r].HasData()) return r;
    return 0;
}

int ObservationTable::LeadingDirectionRows() const {
    // The bound is tested before row n + 1 is read, because the row operator throws past 1000.
    int n = 0;
    while (n < kMaxRows && (*this)[n + 1].Direction < NoValue) ++n;
    return n;
}

int ObservationTable::ShownRows() const {
    int n = 1;
    // Starting at 999 keeps n + 1 within the table: data down to row 7 gives 8, an empty table 2.
    for (int r = kMaxRows - 1; r >= 2; --r) {
        const ObservationRow& row = (*this)[r];
        if (!row.Number.empty() || row.HasObservation()) {
            n = r;
            break;
        }
    }
    return n + 1;
}

void Station::Clear() {
    Data = StationData();
    Rows.Clear();
}

}  // namespace kavro::tachy
