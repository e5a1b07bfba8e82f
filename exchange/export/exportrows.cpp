/*
 * Builds the export dialog's starting state from a mode string and a map table. MakeExportState
 * looks up the mode's layout, then has BuildExportRows make the points row and a row per layer
 * read from Opis; a row's position in that list also supplies its default number and colour. The
 * selection tools and SelectVisibleLayers then change the Selected flags, and
 * UpdateRangeFromLayers turns the selected layers into an extent kept in Options. InExportRange is
 * a separate test against the map window held in View.
 */
#include "exchange/export/exportrows.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"

namespace kavro::exchange {

namespace {

// Fills in the texts alone. The flags keep the defaults of ExportModeLayout, so a branch of
// LayoutForMode sets just what differs from them.
ExportModeLayout layout(const char* mode, const char* caption, const char* codeHeading, const char* targetHeading) {
    ExportModeLayout l;
    l.Mode = mode;
    l.Caption = caption;
    l.CodeHeading = codeHeading;
    l.TargetHeading = targetHeading;
    return l;
}

std::string cut(std::string_view utf8, std::size_t n) { return kavro::text::leftChars(utf8, n); }

// The fields of a point table from the 13th on, after "Stary_Nr".
std::vector<ExportFieldRow> pointFields(Ttabele& t) {
    // Stary_Nr is listed even when the point table is closed, so the result has at least one
    // entry.
    std::vector<ExportFieldRow> out{{true, "Stary_Nr", "Stary_Nr"}};
    if (!t.Points.isOpen()) return out;
    const auto& fields = t.Points.fields();
    for (std::size_t i = 12; i < fields.size(); ++i) out.push_back({true, fields[i].name, fields[i].name});
    return out;
}

// The descriptive fields of a layer's data set for the GEO-INFO modes.
std::vector<ExportFieldRow> dataSetFields(Ttabele& t, std::int64_t nr, bool pointSet) {
    std::vector<ExportFieldRow> out;
    if (pointSet) out = pointFields(t);
    else out.push_back({true, "Kod", "Kod"});
    // The file is named by the layer number: layer 7 is read from 7.db in the map folder. When it
    // does not exist, the starting entries are returned alone.
    const std::string file = t.MapFolder() + "/" + std::to_string(nr) + ".db";
    try {
        if (!kavro::db::tableExists(file)) return out;
        kavro::db::Table set = kavro::db::Table::open(file, kavro::db::OpenMode::ReadOnly);
        const auto& fields = set.fields();
        // Index 0 is passed over. Names are compared in upper case, so "kod" and "Kod" are both
        // dropped; outside point sets Kod already heads the list and would otherwise appear twice.
        for (std::size_t i = 1; i < fields.size(); ++i) {
            const std::string upper = kavro::text::toUpper(fields[i].name);
            if (upper == "OZN" || upper == "KOD" || upper == "NUMER") continue;
            out.push_back({true, fields[i].name, fields[i].name});
        }
    } catch (const std::exception&) {
        // A data set that cannot be read contributes no fields.
    }
    // After an exception the entries gathered up to that point are still returned.
    return out;
}

}  // namespace

// LayoutForMode has a branch for each of these strings. The two are kept in step by hand, so a new
// mode has to be added to both.
const std::vector<std::string>& ExportModes() {
    static const std::vector<std::string> modes{"ms", "dxf", "gi", "gi26", "ew", "inroads",
                                                "mi", "nobel", "innam", "etango", "ewi", "imi"};
    return modes;
}

std::optional<ExportModeLayout> LayoutForMode(const std::string& mode) {
    ExportModeLayout l;
    if (mode == "dxf") {
        l = layout("dxf", "Eksport do Auto Cad'a", "Kod ob.", "Warstwa Auto Cad'a");
        l.ShowColour = l.ShowTarget = true;
        l.PanelDxf = true;
        l.FileFilter = "Pliki DXF (*.DXF)|*.DXF|";
        l.FileExtension = "DXF";
        l.Built = true;
    } else if (mode == "ms") {
        // The caption stops at "1:" because MakeExportState appends the map scale to it.
        l = layout("ms", "Eksport do Microstation - Skala mapy 1:", "Kod ob.", "Warstwa Microstation");
        l.ShowColour = l.ShowTarget = true;
        l.PanelDgn = true;
        l.FileFilter = "Pliki SCR (*.SCR)|*.SCR|";
        l.FileExtension = "SCR";
        l.Built = true;
    } else if (mode == "gi") {
        l = layout("gi", "Eksport do GeoInfo", "Kod ob.", "Plik wsadowy GeoInfo");
        l.ShowCode = l.ShowTarget = true;
        l.PanelGeoInfo = true;
        l.HasPointsRow = true;
        l.Built = true;
    } else if (mode == "gi26") {
        l = layout("gi26", "Eksport do GeoInfo 2.6", "Kod ob.", "Nazwa struktury GeoInfo");
        l.ShowCode = l.ShowTarget = true;
        l.PanelGeoInfo = true;
        l.FileFilter = "Pliki WSD (*.wsd)|*.wsd|Pliki TXT (*.TXT)|*.TXT|";
        l.FileExtension = "txt";
        l.Built = true;
    } else if (mode == "ew") {
        l = layout("ew", "Eksport do EwMapy", "Kod obiektów", "Plik EwMapy");
        l.ShowTarget = true;
        l.PanelEwmapa = true;
        l.HasPointsRow = true;
        l.Built = true;
    } else if (mode == "inroads") {
        l = layout("inroads", "Eksport do InRoads", "Kod obiektów", "Plik InRoads");
        l.ShowTarget = true;
        l.PanelEwmapa = true;
        l.HasPointsRow = true;
        l.Built = true;
    } else if (mode == "mi") {
        l = layout("mi", "Eksport do Map Info", "Kod ob.", "Warstwa Mapinfo");
        l.FileFilter = "Pliki MIF (*.MIF)|*.MIF|";
        l.FileExtension = "MIF";
        l.Built = true;
    } else if (mode == "nobel") {
        l = layout("nobel", "Eksport do Nobla", "Kod obiektów", "Plik Nobla");
        l.ShowTarget = true;
        l.HasPointsRow = true;
        l.Built = true;
    } else if (mode == "innam") {
        l = layout("innam", "Export do mapy", "Kod obiektów", "Plik EwMapa'y");
        l.Built = true;
    } else if (mode == "etango") {
        l = layout("etango", "Export do TANGO", "Kod ob.", "Plik EwMapa'y");
        l.ShowCode = true;
        l.FileFilter = "Pliki Tango (*.TNG)|*.TNG|";
        l.FileExtension = "tng";
        l.Built = true;
    } else if (mode == "ewi" || mode == "imi") {
        l = layout(mode.c_str(),
                   mode == "ewi" ? "Import z EwMapy na wybraną warstwe" : "Import z Map Info na wybraną warstwe",
                   "Kod obiektów", "Plik EwMapa'y");
        l.Import = true;
        l.ActionCaption = "&Importuj";
        l.ShowRange = false;
        l.SingleSelection = true;
        l.HasPointsRow = mode == "ewi";
        l.Built = true;
    } else {
        return std::nullopt;
    }
    return l;
}

std::uint16_t DxfColourOfLayer(std::int64_t kolor, int rowNumber) {
    // The case values are Windows colours with red in the low byte: 255 is pure red and gives DXF
    // colour 1, 65535 is red plus green, thus yellow, and gives 2. The match is exact, so 254
    // falls through to the row number.
    switch (kolor) {
        case 65535: return 2;
        case 0: return 7;
        case 32768: return 3;
        case 16711680: return 5;
        case 32896: return 16;
        case 255: return 1;
        case 8388736: return 6;
        case 65280: return 30;
        default: return static_cast<std::uint16_t>(rowNumber);
    }
}

std::vector<ExportLayerRow> BuildExportRows(const std::string& mode, Ttabele& t) {
    std::vector<ExportLayerRow> rows;
    const std::optional<ExportModeLayout> l = LayoutForMode(mode);
    if (!l) return rows;
    const std::string table = t.TableName();
    if (l->HasPointsRow) {
        ExportLayerRow r;
        r.Name = "Punkty";
        r.IsPointsRow = true;
        r.Selected = mode != "ewi";
        r.LineTypeText = "1";
        r.Colour = 1;
        r.Fields = pointFields(t);
        // A table named "gminna_mapa" is cut to "gminna_m", which in mode "gi" gives
        // "gminna_m.wsp".
        const std::string base = cut(table, 8);
        if (mode == "gi") r.Target = base + ".wsp";
        else if (mode == "ew" || mode == "inroads") r.Target = base + ".txt";
        else if (mode == "nobel") r.Target = base + ".pkt";
        rows.push_back(std::move(r));
    }
    // Without a map the list ends here, holding the points row or nothing.
    if (!t.HasMapTables() || !t.Opis.isOpen()) return rows;
    // The index change and the loop below act on a second, read-only table object rather than on
    // t.Opis itself.
    kavro::db::Table opis = t.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
    opis.setIndex("");  // Nr
    const bool importMode = mode == "ewi" || mode == "imi";
    for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next()) {
        ExportLayerRow r;
        // The points row is already in the list and counts: in mode "ew" the first layer gets
        // number 2, in "dxf", which has no points row, it gets 1.
        const int number = static_cast<int>(rows.size()) + 1;
        r.Name = opis["Nazwa"].asString();
        // Import modes take a single row, so they start with none selected; exports start with the
        // layers switched on.
        r.Selected = !importMode;
        r.LineTypeText = std::to_string(number);
        r.Colour = static_cast<std::uint16_t>(number);
        const std::int64_t nr = opis["Nr"].asInteger();
        if (mode == "dxf") {
            r.Target = r.Name;
            r.Colour = DxfColourOfLayer(opis["Kolor"].asInteger(), number);
        } else if (mode == "ms") {
            r.Target = std::to_string(number);
        } else if (mode == "nobel") {
            r.Target = table + ".txo";
        } else if (mode == "ew" || mode == "inroads") {
            r.Target = cut(r.Name, 8) + ".txt";
        } else if (mode == "gi" || mode == "gi26") {
            // Typ_w, Zbior and Typ_z are read only after hasField, so an Opis table lacking them
            // still gives rows: an empty kind leads to "BAS" and ".inn".
            const std::string kind = opis.hasField("Typ_w") ? opis["Typ_w"].asString() : std::string();
            const bool gi = mode == "gi";
            std::string ext = ".inn";
            if (kind == "d") r.Code = gi ? "EDZI" : "ESDZI", ext = ".dzi";
            else if (kind == "u") r.Code = gi ? "EKLU" : "ESUŻY", ext = ".uzy";
            else if (kind == "b") r.Code = gi ? "EBUO" : "ESBUN", ext = ".bud";
            else r.Code = "BAS";
            // In "gi" a layer "budynki/stare" of kind "b" is cut to "budynki/", gets ".bud" and
            // ends as "budynki_.bud". In "gi26" the full name is kept and the extension goes
            // unused.
            r.Target = gi ? cut(r.Name, 8) + ext : r.Name;
            // A batch file's name holds no folder.
            if (gi) std::replace_if(r.Target.begin(), r.Target.end(), [](char c) { return c == '/' || c == '\\'; }, '_');
            // For a layer without a data set Fields stays without a value, which
            // LoadExportSettings and SaveExportSettings test for before they walk the list.
            if (opis.hasField("Zbior") && opis["Zbior"].asBool())
                r.Fields = dataSetFields(t, nr, opis.hasField("Typ_z") && opis["Typ_z"].asBool());
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

bool ExportDialogState::InExportRange(bool whollyInside, double minX, double minY, double maxX, double maxY) const {
    if (Options.WholeMap || !View) return true;
    const MapWindowView& v = *View;
    // X grows up the screen and Y to the right, so the top edge gives the largest X. With X0 =
    // 1000, Y0 = 2000, k = 0.5, both offsets 0 and a client area 400 high and 600 wide, the window
    // covers X 800 to 1000 and Y 2000 to 2300.
    const double wMaxX = v.X0 + v.Top * v.k;
    const double wMinX = v.X0 + (v.Top - v.ClientHeight) * v.k;
    const double wMinY = v.Y0 - v.Left * v.k;
    const double wMaxY = v.Y0 - (v.Left - v.ClientWidth) * v.k;
    // In that window an extent with X 790 to 810 and Y 2100 to 2200 fails this test, as 790 is
    // below 800, but passes the next one, which asks only for overlap.
    if (whollyInside) return minX >= wMinX && minY >= wMinY && maxX <= wMaxX && maxY <= wMaxY;
    return maxX >= wMinX && maxY >= wMinY && minX <= wMaxX && minY <= wMaxY;
}

// The row is a zero-based index, and one past the end is ignored. Under SingleSelection, toggling
// the selected row again leaves nothing selected.
void ExportDialogState::Toggle(std::size_t row) { ToggleRow(Rows, row, Layout.SingleSelection); }
void ExportDialogState::SelectAll() { SetAllRows(Rows, true); }
void ExportDialogState::ClearAll() { SetAllRows(Rows, false); }
void ExportDialogState::Invert() { InvertRows(Rows); }

void SelectVisibleLayers(std::vector<ExportLayerRow>& rows, Ttabele& t) {
    if (!t.HasMapTables() || !t.Opis.isOpen()) return;
    kavro::db::Table opis = t.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
    opis.setIndex("nazwai");
    for (ExportLayerRow& r : rows) {
        if (r.IsPointsRow) {
            r.Selected = false;
            continue;
        }
        // The order of the two tests matters: Widoczna may be read only once findKey has placed
        // opis on the layer's record. A name that is not found leaves the row unselected.
        r.Selected = opis.findKey({kavro::db::Value(r.Name)}) && opis["Widoczna"].asBool();
    }
}

void UpdateRangeFromLayers(ExportDialogState& state, Ttabele& t) {
    if (!t.HasMapTables()) return;
    std::vector<std::string> names;
    for (const ExportLayerRow& r : state.Rows)
        if (r.Selected && !r.IsPointsRow) names.push_back(kavro::text::toUpper(r.Name));
    // The result replaces all four range fields, also when no layer is selected and the list of
    // names is empty.
    const MapExtent e = t.GetLayersExtent(names);
    state.Options.MinX = e.MinX;
    state.Options.MinY = e.MinY;
    state.Options.MaxX = e.MaxX;
    state.Options.MaxY = e.MaxY;
}

ExportDialogState MakeExportState(const std::string& mode, Ttabele& t, int lineStyleCount,
                                  std::optional<MapWindowView> view) {
    ExportDialogState s;
    s.Mode = mode;
    // An unknown mode raises no error: Layout keeps its defaults and Rows comes out empty.
    if (auto l = LayoutForMode(mode)) s.Layout = *l;
    if (mode == "ms") {
        const double scale = t.MapScale;
        char buf[64];
        // A whole scale avoids %g, which would print 1000000 as 1e+06. A scale of 2.5 takes the
        // other branch and stays "2.5".
        if (scale == std::floor(scale)) std::snprintf(buf, sizeof buf, "%.0f", scale);
        else std::snprintf(buf, sizeof buf, "%g", scale);
        s.Layout.Caption += buf;
    }
    s.Rows = BuildExportRows(mode, t);
    // Without map tables the view is dropped, and InExportRange then accepts everything.
    s.View = t.HasMapTables() ? view : std::nullopt;
    // A count of 3 gives 4 entries and a negative count gives 1. LoadExportSettings fills these
    // slots without resizing the list, so the size must be right here.
    s.DxfLineTypes.assign(static_cast<std::size_t>(std::max(0, lineStyleCount) + 1), "CONTINUOUS");
    return s;
}

}  // namespace kavro::exchange
