/*
 * Lays out a printable sheet as a flat list of lines, texts and chart fields in millimetres, then
 * replays that list into a form writer. CraneSheetItems works out the positions from the results
 * and the scales, and WriteCraneSheet turns the items into writer calls in list order and saves.
 * The item list is all that passes between the two. Both tables place a section with the same
 * horizontal mapping, so its columns stand at one x in each of them.
 */
#include "compute/special/cranesheet.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "core/services/textformat.h"
#include "map/forms/formsheetwriter.h"
#include "settings/paths.h"

namespace kavro::crane {

namespace {

// The helpers take the corners y first; swapped arguments still compile and put the item in the
// wrong place.
struct Sheet {
    std::vector<CraneSheetItem> items;
    void line(double y1, double x1, double y2, double x2) { items.push_back({CraneSheetItem::Line, y1, x1, y2, x2}); }
    void label(double y1, double x1, double y2, double x2, std::string t, int style = 0) {
        items.push_back({CraneSheetItem::Label, y1, x1, y2, x2, std::move(t), style});
    }
    // Differs from label in the kind alone, which WriteCraneSheet passes on as the second argument
    // of AddText: 0 here, 1 for labels.
    void value(double y1, double x1, double y2, double x2, std::string t, int style = 0) {
        items.push_back({CraneSheetItem::Value, y1, x1, y2, x2, std::move(t), style});
    }
};

// An absent value prints as blanks, so the sentinel number never reaches the sheet.
std::string Val(double v, int decimals) { return Present(v) ? FloatToText(decimals, v) : "    "; }

// A scale of 2 gives "2 : 1" and 0.002 gives "1 : 500". Zero or a negative scale gives empty text,
// on which the caller leaves the box blank.
std::string ScaleText(double s) {
    if (s >= 1) return FloatToText(0, s) + " : 1";
    if (s > 0) return "1 : " + FloatToText(0, 1.0 / s);
    return "";
}

// The span of row i: R of the result for coordinates, the measured R of the section (m) for sections.
double Span(const CraneTask& t, const CraneResults& res, int i) {
    // The kind comes from the results, so the choice follows the computation and not the task's
    // current option. The index is not checked here; callers pass positions found in res.rows.
    if (res.dataKind == 1) return res.rows[static_cast<std::size_t>(i)].R;
    // There may be fewer sections than result rows, hence the bound test. A measured 20000 becomes
    // 20.
    if (i < static_cast<int>(t.sections.size()) && Present(t.sections[static_cast<std::size_t>(i)].R))
        return t.sections[static_cast<std::size_t>(i)].R / 1000.0;
    return NoValue;
}

}  // namespace

std::vector<CraneSheetItem> CraneSheetItems(const CraneTask& task, const CraneResults& res, const CraneScales& s,
                                            int dec) {
    Sheet sh;
    const CraneExtremes e = FindExtremes(res.rows);
    // Metres become sheet millimetres: a track of 60 m at 0.002 gives p = 120 and right = 170.
    // Columns start at x = 45, so the frame ends 5 mm past the track.
    const double p = e.trackLength * s.AlongScale * 1000.0, right = p + 50;
    // Rows without a left place have no column.
    std::vector<int> cols;
    for (int i = 0; i < e.rows; ++i)
        if (Present(res.rows[static_cast<std::size_t>(i)].leftX)) cols.push_back(i);
    auto xi = [&](int i) { return res.rows[static_cast<std::size_t>(i)].leftX * s.AlongScale * 1000.0; };

    // A vertical scale of zero drops the height table and the height chart together; the rest of
    // the sheet keeps its place.
    if (s.VertScale != 0) {
        for (double y : {275.0, 265.0, 245.0, 238.0}) sh.line(y, 15, y, right);
        // Starts at 30 and not at 15, because the upright caption to its left spans both rail
        // rows.
        sh.line(255, 30, 255, right);
        sh.line(275, 15, 238, 15);
        sh.line(265, 30, 245, 30);
        sh.line(275, right, 238, right);
        sh.label(265, 15, 275, 45, "odległość [m]");
        sh.label(255, 30, 265, 45, "lewej");
        sh.label(245, 30, 255, 45, "prawej");
        sh.label(238, 18, 245, 45, "różnica wysokości");
        sh.label(245, 17, 265, 22, "wysokość", 8);
        sh.label(245, 23, 265, 28, "szyny [mm]", 8);
        for (int i : cols) {
            const CraneResultRow& r = res.rows[static_cast<std::size_t>(i)];
            // A row at 12 m with scale 0.002 has xi = 24, so its line stands at x = 69 and its
            // texts between 69.2 and 71.2.
            const double x = xi(i) + 45;
            sh.line(275, x, 238, x);
            sh.value(265, x + 0.2, 275, x + 2.2, Val(r.leftX, 2), 24);
            sh.value(255, x + 0.2, 265, x + 2.2, Val(r.dHL, dec), 24);
            sh.value(245, x + 0.2, 255, x + 2.2, Val(r.dHP, dec), 24);
            // The difference needs both rails. With one absent the cell stays empty, since
            // subtracting the sentinel would print a huge number.
            if (Present(r.dHL) && Present(r.dHP)) sh.value(238, x + 0.2, 245, x + 2.2, Val(r.dHL - r.dHP, dec), 24);
        }
        sh.items.push_back({CraneSheetItem::Field, 165, 45, 230, right, kHeightChart, 0, -0.001, -0.001});
    }
    // The first map coordinate of the corner falls as maxVP grows: 20 at scale 1 gives -0.044 -
    // 0.02 = -0.064.
    sh.items.push_back({CraneSheetItem::Field, 75, 45, 160, right, kHorizontalChart, 0,
                        -0.044 - e.maxVP / 1000.0 * s.HorScale, -0.001});
    for (double y : {65.0, 55.0, 45.0}) sh.line(y, 15, y, right);
    sh.line(65, 15, 45, 15);
    sh.line(65, right, 45, right);
    sh.label(55, 15, 65, 45, "odległość [m]");
    sh.label(45, 15, 55, 45, "rozstaw [m]");
    for (int i : cols) {
        const double x = xi(i) + 45;
        sh.line(65, x, 45, x);
        sh.value(55, x + 0.2, 65, x + 2.2, Val(res.rows[static_cast<std::size_t>(i)].leftX, 2), 24);
        sh.value(45, x + 0.2, 55, x + 2.2, Val(Span(task, res, i), 3), 24);
    }
    sh.line(35, 15, 35, 140);
    sh.line(15, 15, 15, 140);
    // Ends at 50, so the signature cells to the right are not split in two.
    sh.line(25, 15, 25, 50);
    for (double x : {15.0, 30.0, 50.0, 80.0, 110.0, 140.0}) sh.line(35, x, 15, x);
    sh.label(25, 15, 35, 30, "Data");
    sh.label(25, 30, 35, 50, "Miejsce");
    sh.label(25, 50, 35, 80, "Podpis");
    sh.label(15, 50, 25, 80, " i pieczęć");
    sh.label(25, 80, 35, 110, "Podpis");
    sh.label(15, 80, 25, 110, "i pieczęć");
    sh.label(25, 110, 35, 140, "Podpis");
    sh.label(15, 110, 25, 140, "i pieczęć");
    for (double y : {35.0, 25.0, 15.0}) sh.line(y, 145, y, 205);
    for (double x : {145.0, 160.0, 175.0, 190.0, 205.0}) sh.line(35, x, 15, x);
    sh.label(25, 145, 35, 160, "Sk. p.pion.");
    sh.label(25, 160, 35, 175, "Sk. p.poz.");
    sh.label(25, 175, 35, 190, "Sk. rozst.");
    sh.label(25, 190, 35, 205, "Sk. odl.");
    if (const std::string v = ScaleText(s.VertScale); !v.empty()) sh.value(15, 145, 25, 160, v);
    if (const std::string v = ScaleText(s.HorScale); !v.empty()) sh.value(15, 160, 25, 175, v);
    // The spans are drawn across the 40 mm between the reference lines, not to a scale: no value.
    if (s.AlongScale > 0) sh.value(15, 190, 25, 205, "1 : " + FloatToText(0, 1.0 / s.AlongScale));
    return sh.items;
}

// The folder and the extension are dropped: "prace/hala.swn" leads to formular/hala.fr.
std::string CraneSheetFile(const std::string& taskPath) {
    std::string base = taskPath.empty() || taskPath == "Nieznany"
                           ? std::string("Nieznany")
                           : std::filesystem::path(taskPath).stem().string();
    // A path ending in a separator has an empty stem and falls back to the name for unsaved tasks.
    if (base.empty()) base = "Nieznany";
    return ProgramFile("formular/" + base + ".fr");
}

void WriteCraneSheet(const std::vector<CraneSheetItem>& items, const std::string& file) {
    kavro::forms::TTworz_Formularz w;
    for (const CraneSheetItem& it : items) {
        bool ok = true;
        switch (it.kind) {
        case CraneSheetItem::Line: ok = w.AddFrame(1, 0, it.y1, it.x1, it.y2, it.x2, 0.25); break;
        case CraneSheetItem::Label:
            ok = w.AddText(1, 1, true, it.y1, it.x1, it.y2, it.x2, 1, static_cast<std::uint8_t>(it.style), 2, it.text);
            break;
        case CraneSheetItem::Value:
            ok = w.AddText(1, 0, true, it.y1, it.x1, it.y2, it.x2, 1, static_cast<std::uint8_t>(it.style), 2, it.text);
            break;
        case CraneSheetItem::Field:
            ok = w.AddField(2, it.text, it.y1, it.x1, it.y2, it.x2, it.fieldX0, it.fieldY0, 0, "");
            break;
        }
        // The first refused item stops the work before SaveToFile, so no partial sheet is saved.
        if (!ok) throw std::runtime_error("Formularz " + file + " ma za dużo elementów.");
    }
    w.SaveToFile(file);
}

}  // namespace kavro::crane
