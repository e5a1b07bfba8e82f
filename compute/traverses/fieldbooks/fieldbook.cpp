/*
 * Edits the three field books in memory: places dropped tachymetry rows, inserts and deletes
 * records, and finds how far the data reaches. An index outside a book leaves it unchanged, except
 * that an insert into the angle or side book is clamped to the nearest end. The angle and side
 * lists grow and shrink, while the direction book is brought back to kDirectionRows after an
 * insert or a delete. The counts rest on HasData, so a blank tail is not counted.
 */
#include "compute/traverses/fieldbooks/fieldbook.h"

#include <algorithm>

#include "compute/tachymetry/tachydrag.h"
#include "platform/text/codepage.h"

namespace kavro::fieldbook {

namespace {

bool Has(double v) { return v < NoValue; }

// The drop functions pass station and target names through here, so a dropped name cannot exceed
// kNameLength.
std::string Name(const std::string& s) { return kavro::text::leftChars(s, kNameLength); }

template <class T>
int LastWithData(const std::vector<T>& list) {
    // Searched from the end, so blank records in between are counted: with only records 0 and 2
    // filled the result is 3.
    for (int i = static_cast<int>(list.size()); i > 0; --i)
        if (list[static_cast<std::size_t>(i - 1)].HasData()) return i;
    return 0;
}

template <class T>
void InsertAt(std::vector<T>& list, int index) {
    // An index of -1 inserts at the front, and one past the end appends.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, T{});
}

template <class T>
void DeleteAt(std::vector<T>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    // The last record is blanked instead of erased, so deleting never leaves the list empty.
    if (list.size() == 1) {
        list[0] = T{};
        return;
    }
    list.erase(list.begin() + index);
}

}  // namespace

// Computed fields count as data too, so a record holding nothing but an angle is still counted.
bool AngleStationRecord::HasData() const {
    return !Station.empty() || !LeftTarget.empty() || !RightTarget.empty() || Has(LeftI) || Has(LeftII) ||
           Has(RightI) || Has(RightII) || Has(Angle) || Has(Misclosure);
}

bool SideRecord::HasData() const {
    return !Start.empty() || !End.empty() || Has(Hz) || Has(V) || Has(Dp) || Has(Dzred) || Has(dH) || Has(Hi) ||
           Has(Hc) || Has(DH);
}

bool DirectionRow::HasData() const {
    return !Station.empty() || !Target.empty() || Has(K1) || Has(K2) || Has(O1) || Has(O2) || Has(Fk);
}

int CountedStations(const FieldBooks& b) { return LastWithData(b.Angles); }
int CountedSides(const FieldBooks& b) { return LastWithData(b.Sides); }
int CountedDirectionRows(const FieldBooks& b) { return LastWithData(b.Directions); }

void DropOnAngleBook(FieldBooks& b, int index, bool right, const kavro::tachy::TachyDrag& drag) {
    if (index < 0 || index >= static_cast<int>(b.Angles.size())) return;
    AngleStationRecord& r = b.Angles[static_cast<std::size_t>(index)];
    r.Station = Name(drag.Station);
    double& faceI = right ? r.RightI : r.LeftI;
    double& faceII = right ? r.RightII : r.LeftII;
    std::string& target = right ? r.RightTarget : r.LeftTarget;
    // The target name is taken again with face II, so the name of the second drop replaces that of
    // the first.
    if (!Present(faceI)) {
        faceI = drag.Row.Direction;
        target = Name(drag.Row.Number);
    } else if (!Present(faceII)) {
        faceII = drag.Row.Direction;
        target = Name(drag.Row.Number);
    }
}

// Overwrites what the record held but leaves Dzred, dH and DH as they were; they follow the new
// readings only once ReduceSide has run.
void DropOnSideBook(FieldBooks& b, int index, const kavro::tachy::TachyDrag& drag) {
    if (index < 0 || index >= static_cast<int>(b.Sides.size())) return;
    SideRecord& r = b.Sides[static_cast<std::size_t>(index)];
    r.Start = Name(drag.Station);
    r.End = Name(drag.Row.Number);
    r.Hz = drag.Row.Direction;
    r.V = drag.Row.Vertical;
    r.Dp = drag.Row.Distance;
    r.Hc = drag.Row.TargetHeight;
    r.Hi = drag.InstrumentHeight;
}

void DropOnDirectionBook(FieldBooks& b, int index, const kavro::tachy::TachyDrag& drag) {
    if (index < 0 || index >= static_cast<int>(b.Directions.size())) return;
    DirectionRow& r = b.Directions[static_cast<std::size_t>(index)];
    r.Station = Name(drag.Station);
    // The direction and distance pairs fill separately: the first value goes to face I, and any
    // later one replaces face II.
    r.Target = Name(drag.Row.Number);
    (Present(r.K1) ? r.K2 : r.K1) = drag.Row.Direction;
    (Present(r.O1) ? r.O2 : r.O1) = drag.Row.Distance;
}

void InsertAngleStation(FieldBooks& b, int index) { InsertAt(b.Angles, index); }
void DeleteAngleStation(FieldBooks& b, int index) { DeleteAt(b.Angles, index); }
void InsertSide(FieldBooks& b, int index) { InsertAt(b.Sides, index); }
void DeleteSide(FieldBooks& b, int index) { DeleteAt(b.Sides, index); }

void InsertDirectionRow(FieldBooks& b, int index) {
    if (index < 0 || index >= kDirectionRows) return;
    b.Directions.insert(b.Directions.begin() + index, DirectionRow{});
    // The insert makes 501 rows, and the cut back to 500 drops the last row with whatever it held.
    b.Directions.resize(kDirectionRows);
}

void DeleteDirectionRow(FieldBooks& b, int index) {
    if (index < 0 || index >= kDirectionRows) return;
    b.Directions.erase(b.Directions.begin() + index);
    // Adds a blank row at the end in place of the erased one.
    b.Directions.resize(kDirectionRows);
}

}  // namespace kavro::fieldbook
