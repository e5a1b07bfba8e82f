/*
 * Moves one boundary between the map's tables and a list of rows counted from 1, row 0 being a
 * placeholder. LoadParcel() fills the list with the parcel's number and area, the row methods
 * complete single rows from the point and segment tables, and StoreParcel() sends the points
 * through the point store before it writes the ring that refers to them. CurrentObject links the
 * two directions: it tells a store which object to write. RegisteredArea is held in the chosen
 * area unit and converted on loading and storing.
 */
#include "cadastre/parceleditor.h"

#include "cadastre/parcelreport.h"
#include "core/edits/parcelring.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"

namespace kavro::cadastre {

using kavro::db::OpenMode;
using DbTable = kavro::db::Table;
using kavro::db::Value;

ParcelEditor::ParcelEditor(Ttabele* table, ParcelEditorSettings settings) : Settings(std::move(settings)), table_(table) {
    Clear();
}

void ParcelEditor::Clear() {
    List.Clear();
    CurrentObject = -1;
    ParcelNumber.clear();
}

bool ParcelEditor::LookUpRowPoint(int r) {
    if (r < 1 || r > List.LastRow()) return false;
    BoundaryRow& row = List.Rows[static_cast<std::size_t>(r)];
    if (row.Number.empty()) {
        row.X = row.Y = NoValue;
        row.PointId = -1;
        return false;
    }
    // Cleared before the search, so a failed one cannot leave the id of the number the row had
    // before.
    row.PointId = -1;
    if (!table_ || !table_->IsOpen()) return false;
    DbTable points = table_->Points.openAnother(OpenMode::ReadOnly);
    points.setIndex("numer");
    if (!points.findKey({Value(row.Number)})) return false;
    const kavro::db::Field x = points.field("X"), y = points.field("Y");
    row.X = RoundToDecimals(x.isNull() ? NoValue : x.asFloat(), Settings.XYDecimals);
    row.Y = RoundToDecimals(y.isNull() ? NoValue : y.asFloat(), Settings.XYDecimals);
    row.PointId = static_cast<std::int32_t>(points.field("Id_p").asInteger());
    return true;
}

void ParcelEditor::ReadMeasuredFront(int r) {
    if (r <= 1 || r > List.LastRow() || !table_ || !table_->HasMapTables()) return;
    std::int32_t a = List.Rows[static_cast<std::size_t>(r - 1)].PointId;
    std::int32_t b = List.Rows[static_cast<std::size_t>(r)].PointId;
    // A row r without a point makes this the closing side, back to row 1.
    if (b <= 0) b = List.Rows[1].PointId;
    // Segments are looked up with the lower id first: points 12 and 7 give the key (7, 12). After
    // the swap `a` is the smaller id, so one test covers both ends.
    if (b < a) std::swap(a, b);
    if (a <= 0) return;
    DbTable cz = table_->CZ.openAnother(OpenMode::ReadOnly);
    cz.setIndex("idp");
    if (!cz.findKey({Value(a), Value(b)}) || cz.field("cz_z").isNull()) return;
    const double v = cz.field("cz_z").asFloat();
    // A stored 0 counts as no measurement and becomes NoValue; a value of NoValue or above leaves
    // the row as it was.
    if (v < NoValue) List.Rows[static_cast<std::size_t>(r - 1)].MeasuredFront = v == 0 ? NoValue : v;
}

ParcelLayer ParcelEditor::Layer() const {
    return table_ && table_->HasMapTables() ? FindLayerOfKind(*table_, Settings.Kind) : ParcelLayer{};
}

std::string ParcelEditor::CheckLayer() const { return CheckParcelLayer(Layer(), Settings.Kind); }

void ParcelEditor::LoadParcel(std::int32_t idO, std::int32_t layerNr) {
    Clear();
    if (!table_ || !table_->HasMapTables()) return;
    if (layerNr < 0) {
        DbTable o = table_->O.openAnother(OpenMode::ReadOnly);
        o.setIndex("");
        if (o.findKey({Value(idO)}) && !o.field("Warstwa").isNull())
            layerNr = static_cast<std::int32_t>(o.field("Warstwa").asInteger());
    }
    ParcelLayer layer;
    {
        DbTable opis = table_->Opis.openAnother(OpenMode::ReadOnly);
        opis.setIndex("");
        if (opis.findKey({Value(layerNr)})) {
            layer.Nr = layerNr;
            layer.HasDataSet = opis.field("Zbior").asBool();
            layer.PointSet = opis.field("Typ_z").asBool();
            layer.NumberField = opis.field("N_n").asString();
        }
    }
    RegisteredArea = NoValue;
    HasRegisteredField = true;
    if (layer.HasDataSet && !layer.PointSet && !layer.NumberField.empty()) {
        const LayerParcel p = ReadLayerParcel(*table_, layer, idO, Settings.XYDecimals);
        if (p.IdO >= 0) {
            ParcelNumber = p.Number.substr(0, 20);
            HasRegisteredField = p.HasRegisteredField;
            RegisteredArea = ToAreaUnit(p.RegisteredArea, Settings.AreaUnit);
        }
    }
    const std::vector<BoundaryRow> ring = LoadParcelRing(*table_, idO, Settings.XYDecimals);
    table_->VertexCount = 0;
    // Row 0 stays, the ring follows from row 1 and a blank row ends the list: 4 ring rows fill 1
    // to 4 and leave 5 blank. The fronts are computed once the rows are all in place.
    List.Rows.resize(1);
    for (const BoundaryRow& r : ring) List.Rows.push_back(r);
    List.Rows.emplace_back();
    List.ComputeAllFronts(Settings.Fronts);
    // Set last: if a read above throws, the editor keeps the -1 from Clear(), and a later store
    // does not take a half-loaded list for this object.
    CurrentObject = idO;
}

ParcelStoreOutcome ParcelEditor::StoreParcel(const std::string& number, PointStoreSession& session) {
    ParcelStoreOutcome out;
    out.Notes = List.ClosingSideCrossings();
    if (!table_ || !table_->IsOpen()) {
        out.Error = "Brak tabeli punktów";
        return out;
    }
    const ParcelLayer layer = Layer();
    // Checked before the first point is stored, so an unusable layer ends the call with nothing
    // written.
    out.Error = CheckParcelLayer(layer, Settings.Kind);
    if (!out.Error.empty()) return out;
    ParcelNumber = number.substr(0, 20);

    int n = List.LastNumberedRow();
    // A list that repeats its first number at the end, such as 1, 2, 3, 4, 1, is stored without
    // the repeat: n goes from 5 to 4.
    if (n > 1 && List.Rows[static_cast<std::size_t>(n)].Number == List.Rows[1].Number) --n;
    std::vector<kavro::edits::ParcelRingVertex> ring;
    BeginPointStore(session);
    for (int i = 1; i <= n; ++i) {
        BoundaryRow& row = List.Rows[static_cast<std::size_t>(i)];
        if (!row.HasXY()) continue;
        PointRecord rec;
        rec.number = row.Number;
        rec.X = row.X;
        rec.Y = row.Y;
        rec.code = row.Code;
        PointRecord found = rec;
        std::int32_t id = -1;
        // A point of that number is reused if both coordinates agree with the row to XYDecimals
        // places. A missing or differing one goes to StorePoint(), and the row takes over the
        // number it was stored under.
        if (FindPoint(found, nullptr, table_) && !Differs(Settings.XYDecimals, found.X, row.X) &&
            !Differs(Settings.XYDecimals, found.Y, row.Y)) {
            id = PointState(*table_).FoundPointId;
        } else {
            StorePoint(session, rec, nullptr, table_);
            row.Number = session.LastStoredNumber;
            if (session.StoreAborted) {
                // An abort leaves Error empty, so the caller knows it by Stored being false
                // without a message.
                EndPointStore(session, table_);
                return out;
            }
            id = table_->LastStoredPointId;
            if (id <= 0 && FindPoint(found, nullptr, table_)) id = PointState(*table_).FoundPointId;
        }
        row.PointId = id;
        ring.push_back({id, row.X, row.Y, row.MeasuredFront});
    }
    EndPointStore(session, table_);
    // Rows without coordinates were skipped, so a list of five rows can still give a ring of two.
    // The points have been through the store by the time this is found.
    if (ring.size() < 3) {
        out.Error = "Za mało punktów";
        return out;
    }
    kavro::edits::ParcelRingRequest req;
    req.IdO = CurrentObject;
    req.Layer = layer.Nr;
    req.Kind = Settings.Kind;
    req.Ring = std::move(ring);
    req.NumberField = layer.NumberField;
    req.Number = ParcelNumber;
    req.AreaField = layer.AreaField;
    req.RegisteredArea = FromAreaUnit(RegisteredArea, Settings.AreaUnit);
    // A DbError from writing the ring becomes a message, and CurrentObject keeps its value, so a
    // retry addresses the same object.
    try {
        const kavro::edits::ParcelRingResult r = kavro::edits::StoreParcelRing(*table_, req);
        out.Stored = true;
        out.IdO = r.IdO;
        out.Area = r.Area;
        CurrentObject = r.IdO;
    } catch (const kavro::db::DbError& e) {
        out.Error = e.what();
    }
    return out;
}

ParcelAreas ParcelEditor::ComputeArea() const {
    ParcelAreas a;
    const std::vector<BoundaryRow> ring = List.Ring();
    const RingArea r = ShoelaceArea(ring);
    a.NoData = r.Points < 2;
    a.Area = ToAreaUnit(r.Area, Settings.AreaUnit);
    // RealArea() gets the area before conversion, with the ring's mean position; the unit is
    // applied to its result.
    a.Real = ToAreaUnit(RealArea(r.Area, Settings.Real, r.MeanX, r.MeanY), Settings.AreaUnit);
    return a;
}

std::vector<ReportLine> ParcelEditor::Report() const {
    ParcelReportSettings s;
    s.TitleHeight = Settings.TitleHeight;
    s.BodyHeight = Settings.BodyHeight;
    s.XYDecimals = Settings.XYDecimals;
    s.AreaDecimals = Settings.AreaDecimals;
    s.AreaUnit = Settings.AreaUnit;
    s.Kind = Settings.Kind;
    s.Options = Settings.Options;
    s.Real = Settings.Real;
    s.Drawing = Settings.Drawing;
    const int typ = Settings.Options.Typ;
    // Typ 1 reports the list as it stands in the editor, unstored changes included; just the two
    // areas come from the tables.
    if (typ == 1) {
        double adjusted = NoValue, registered = NoValue;
        if (CurrentObject >= 0 && table_ && table_->HasMapTables()) {
            const ParcelLayer layer = Layer();
            const LayerParcel p = ReadLayerParcel(*table_, layer, CurrentObject, Settings.XYDecimals);
            table_->VertexCount = 0;
            if (p.IdO >= 0 && p.HasObject) {
                // An existing field without a value gives 0 and a missing field stays NoValue,
                // which keeps the two cases apart.
                if (p.HasAdjustedField) adjusted = p.AdjustedArea < NoValue ? p.AdjustedArea : 0;
                if (p.HasRegisteredField) registered = p.RegisteredArea < NoValue ? p.RegisteredArea : 0;
            }
        }
        std::vector<BoundaryRow> rows;
        for (int i = 1; i <= List.LastRow(); ++i) rows.push_back(List.Rows[static_cast<std::size_t>(i)]);
        return CurrentParcelReport(s, ParcelNumber, rows, adjusted, registered);
    }
    if (typ < 2 || typ > 4 || !table_) return {};
    const ParcelLayer layer = Layer();
    if (!CheckParcelLayer(layer, Settings.Kind).empty()) {
        // With an unusable layer, Typ 2 still gives its report for an empty list of parcels, while
        // 3 and 4 give no lines.
        if (typ == 2) {
            std::vector<ReportLine> head = AllParcelsReport(s, {});
            return head;
        }
        return {};
    }
    const std::vector<LayerParcel> parcels = ReadLayerParcels(*table_, layer, Settings.XYDecimals);
    table_->VertexCount = 0;
    if (typ == 2) return AllParcelsReport(s, parcels);
    return AreaListReport(s, parcels, typ == 3);
}

void ParcelEditor::Renumber(const RenumberParams& params) {
    std::vector<std::string> numbers;
    for (int i = 1; i <= List.LastRow(); ++i) numbers.push_back(List.Rows[static_cast<std::size_t>(i)].Number);
    numbers = RenumberNumbers(std::move(numbers), params);
    // `numbers` starts at row 1, hence i - 1; RenumberNumbers() has to return at least as many
    // entries as it was given.
    for (int i = 1; i <= List.LastRow(); ++i) List.Rows[static_cast<std::size_t>(i)].Number = numbers[static_cast<std::size_t>(i - 1)];
}

}  // namespace kavro::cadastre
