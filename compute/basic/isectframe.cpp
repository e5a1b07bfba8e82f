/*
 * Drives the six-page intersections window, moving point data between the editable grid rows and
 * the records the routines work on. Computing, saving and sketching start with RowsToData, so that
 * grid edits reach Data, and a computation ends with DataToRows, which shows its results. Page
 * decides which computation, report or sketch is made. Some result columns travel only from the
 * records to the grids. The a-priori errors of the adjusted page are kept in an ini file, from
 * which clearing that page reloads them.
 */
#include "compute/basic/isectframe.h"

#include <stdexcept>

#include "core/reports/markup.h"
#include "core/services/textformat.h"
#include "platform/ini/inifile.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

namespace kavro::calc {

using namespace kavro::isect;

CalcWindowKind IsectKind() {
    return {"Wcięcia", "Wcięcia", IsectWindowKind, "Wcięcia|*.wca", "Wcięcia|*.wca|Wszystkie pliki|*.*", "wca"};
}

// Each grid is given its row count and its number of value columns, which have to cover the column
// constants. Grid4 needs 10 because kCompH is 9, and Grid3 needs 4 because kHci is 3.
IsectFrame::IsectFrame()
    : CalcFrame(IsectKind()),
      Grid0(3, 2, -1),
      Grid1(3, 2, -1),
      Grid2(4, 2, -1),
      Grid3(4, 4, -1),
      Grid4(6, 10, -1),
      Grid5(3, 6, -1) {
    ClearData(true);
    // Set last, so a new window counts as unmodified whatever the clearing above did to the flag.
    Modified = false;
}

// A page number outside 0 to 4 ends up at Grid5, so the caller gets a valid reference even for a
// page out of range.
RowList& IsectFrame::GridOfPage(int page) {
    switch (page) {
        case 0: return Grid0;
        case 1: return Grid1;
        case 2: return Grid2;
        case 3: return Grid3;
        case 4: return Grid4;
        default: return Grid5;
    }
}

namespace {

// withH is false for pages 0 to 2, whose grids hold only X and Y and have no column for kH. The
// code is cut to 5 characters for display, and FromRow relies on the same cut to tell an edited
// code from a shortened one.
void ToRow(const PointRecord& p, CalcRow& r, bool withH) {
    r.Number = p.number;
    r.Code = kavro::text::leftChars(p.code, 5);
    r.Values[IsectFrame::kX] = p.X;
    r.Values[IsectFrame::kY] = p.Y;
    if (withH) r.Values[IsectFrame::kH] = p.H;
}

// Reverse of ToRow. With ABCDEFG in the record the row holds ABCDE; the cut forms agree, so the
// record keeps all seven characters. If the user types ABCDX they differ, and the record's code
// becomes ABCDX without the old tail. With withH false the record's H is left alone.
void FromRow(const CalcRow& r, PointRecord& p, bool withH) {
    p.number = kavro::text::leftChars(r.Number, PointRecord::NumberLength);
    // A code longer than the grid shows stays as it was.
    if (kavro::text::leftChars(p.code, 5) != r.Code) p.code = r.Code;
    p.X = r.Values[IsectFrame::kX];
    p.Y = r.Values[IsectFrame::kY];
    if (withH) p.H = r.Values[IsectFrame::kH];
}

}  // namespace

// Rewrites the rows of all six grids, not just the current page's, so a grid edit not yet taken
// over by RowsToData is lost here. Inputs outside the grids, such as lewy or kat_a, are not
// touched.
void IsectFrame::DataToRows() {
    ToRow(Data.linear.L, Grid0[0], false);
    ToRow(Data.linear.P, Grid0[1], false);
    ToRow(Data.linear.W, Grid0[2], false);
    ToRow(Data.angular.L, Grid1[0], false);
    ToRow(Data.angular.P, Grid1[1], false);
    ToRow(Data.angular.W, Grid1[2], false);
    for (int i = 0; i < 4; ++i) ToRow(Data.resection.points[i], Grid2[i], false);
    for (int i = 0; i < 4; ++i) {
        ToRow(Data.adjusted.points[i], Grid3[i], true);
        Grid3[i].Values[kHci] = Data.adjusted.hci[i];
    }
    for (int i = 0; i < 6; ++i) {
        const CombinedRow& c = Data.combined.rows[i];
        CalcRow& r = Grid4[i];
        ToRow(c.point, r, true);
        r.Values[kDir] = c.direction;
        r.Values[kDist] = c.distance;
        r.Values[kDh] = c.dh;
        r.Values[kTargetH] = c.targetH;
        // The corrections and the computed height are results: RowsToData does not read them back,
        // so typing over them in the grid never reaches the record.
        r.Values[kCorrX] = c.corrX;
        r.Values[kCorrY] = c.corrY;
        r.Values[kCompH] = c.computedH;
    }
    for (int i = 0; i < 3; ++i) {
        const SpatialRow& s = Data.spatial.rows[i];
        CalcRow& r = Grid5[i];
        ToRow(s.point, r, true);
        r.Values[kHi] = s.hi;
        r.Values[kHorizontal] = s.horizontal;
        r.Values[kZenith] = s.zenith;
    }
}

void IsectFrame::RowsToData() {
    FromRow(Grid0[0], Data.linear.L, false);
    FromRow(Grid0[1], Data.linear.P, false);
    FromRow(Grid0[2], Data.linear.W, false);
    FromRow(Grid1[0], Data.angular.L, false);
    FromRow(Grid1[1], Data.angular.P, false);
    FromRow(Grid1[2], Data.angular.W, false);
    for (int i = 0; i < 4; ++i) FromRow(Grid2[i], Data.resection.points[i], false);
    for (int i = 0; i < 4; ++i) {
        FromRow(Grid3[i], Data.adjusted.points[i], true);
        Data.adjusted.hci[i] = Grid3[i].Values[kHci];
    }
    for (int i = 0; i < 6; ++i) {
        CombinedRow& c = Data.combined.rows[i];
        const CalcRow& r = Grid4[i];
        FromRow(r, c.point, true);
        c.direction = r.Values[kDir];
        c.distance = r.Values[kDist];
        c.dh = r.Values[kDh];
        c.targetH = r.Values[kTargetH];
    }
    for (int i = 0; i < 3; ++i) {
        SpatialRow& s = Data.spatial.rows[i];
        const CalcRow& r = Grid5[i];
        FromRow(r, s.point, true);
        s.hi = r.Values[kHi];
        s.horizontal = r.Values[kHorizontal];
        s.zenith = r.Values[kZenith];
    }
}

// The starting values stand when opening or reading the ini file throws. A failure part way keeps
// the keys read before it, because Data is assigned only after the try block.
void IsectFrame::ReadAprioriErrors() {
    double md = 0.01, mk = 0.001, mkz = 0.001;
    try {
        TIniFile ini(ProgramBinFile("init.INI"));
        // A missing key yields the default text, so md becomes 0.01. Text that does not parse, or
        // a number of 1e20 or more, gives NoValue and not the default.
        auto read = [&](const char* key, const char* def) {
            const std::optional<double> v = kavro::options::ParseDecimal(ini.ReadString("Wciecia", key, def));
            return v && *v < NoValue ? *v : NoValue;
        };
        mk = read("mk", "0.001");
        mkz = read("mkp", "0.001");
        md = read("md", "0.01");
    } catch (const std::exception&) {
    }
    Data.adjusted.md = md;
    Data.adjusted.mk = mk;
    Data.adjusted.mkz = mkz;
}

// A failed write raises nothing to the caller. mkz is stored under the key mkp, as
// ReadAprioriErrors expects; renaming it on one side alone would bring back the default.
void IsectFrame::WriteAprioriErrors() const {
    try {
        TIniFile ini(ProgramBinFile("init.INI"));
        ini.WriteString("Wciecia", "mk", FloatToReportText(5, Data.adjusted.mk));
        ini.WriteString("Wciecia", "mkp", FloatToReportText(5, Data.adjusted.mkz));
        ini.WriteString("Wciecia", "md", FloatToReportText(4, Data.adjusted.md));
    } catch (const std::exception&) {
    }
}

// Clearing comes first so that what it resets does not carry over from the previous task where the
// loader leaves a field alone. It also puts the ini errors into Data before the loader runs, so
// values set by the loader win.
void IsectFrame::ReadTaskFile(const std::string& path) {
    ClearData(true);
    LoadIsectTaskFile(path, Data);
    DataToRows();
}

// Grid edits are taken over first, otherwise the file would hold the state of the last
// synchronisation.
void IsectFrame::WriteTaskFile(const std::string& path) {
    RowsToData();
    TaskDecimals dec;
    dec.xy = Env.Options.XYDecimals;
    dec.h = Env.Options.HDecimals;
    // The frame keeps the old file and reports when this fails.
    if (!SaveIsectTaskFile(path, Data, dec)) throw std::runtime_error("zapis zadania " + path);
}

void IsectFrame::ClearData(bool allPages) {
    auto clearPage = [&](int page) {
        switch (page) {
            case 0:
                for (PointRecord* p : {&Data.linear.L, &Data.linear.P, &Data.linear.W}) ClearPoint(*p);
                Data.linear.lewy = Data.linear.prawy = NoValue;
                break;
            case 1:
                for (PointRecord* p : {&Data.angular.L, &Data.angular.P, &Data.angular.W}) ClearPoint(*p);
                Data.angular.lewy_kat = Data.angular.prawy_kat = NoValue;
                break;
            case 2:
                for (auto& p : Data.resection.points) ClearPoint(p);
                Data.resection.kat_a = Data.resection.kat_b = NoValue;
                break;
            case 3:
                for (auto& p : Data.adjusted.points) ClearPoint(p);
                Data.adjusted.hci.fill(NoValue);
                for (auto& a : Data.adjusted.angles) a = AdjustedAngle{};
                for (auto& d : Data.adjusted.distances) d = AdjustedDistance{};
                // Errors changed in the window but not yet written with WriteAprioriErrors are
                // dropped here.
                ReadAprioriErrors();
                break;
            case 4:
                // A default CombinedRow has NoValue in its observation and result fields, so one
                // assignment empties them together.
                for (auto& r : Data.combined.rows) r = CombinedRow{};
                Data.combined.hi_sf = NoValue;
                break;
            case 5:
                for (auto& r : Data.spatial.rows) r = SpatialRow{};
                break;
        }
    };
    if (allPages)
        for (int p = 0; p < 6; ++p) clearPage(p);
    else
        clearPage(Page);
    DataToRows();
}

// When ShowNotice is set it receives each notice and no message box appears. Otherwise an
// ErrorCode shows its number and its text is not used.
void IsectFrame::show(const Notices& notices) {
    for (const Notice& n : notices) {
        if (ShowNotice) {
            ShowNotice(n);
        } else if (n.kind == Notice::ErrorCode) {
            kavro::ui::showWarning("Błąd nr " + std::to_string(n.code));
        } else if (n.kind == Notice::Information) {
            kavro::ui::showInformation(n.text);
        } else {
            kavro::ui::showWarning(n.text);
        }
    }
}

// Points without X are skipped, so a caller may pass a fixed list with empty rows in it.
// BeginStore and EndStore enclose the whole group and run even when no point qualifies. The
// pointers lead to the records in Data, not to copies.
void IsectFrame::store(std::initializer_list<PointRecord*> points) {
    BeginStore();
    for (PointRecord* p : points) {
        if (!HasValue(p->X)) continue;
        StorePointRow(*p, p->number);
    }
    EndStore();
}

// Handles the current page alone. The routine's notices are shown before anything is stored, and
// the given points are stored together with the result, only when the result has coordinates.
// DataToRows comes last to pick up what the routine and the storing left in the records.
void IsectFrame::ComputeAll() {
    RowsToData();
    const GeometryOptions o = GeometryOptions::From(Env.Options);
    IsectData& d = Data;
    switch (Page) {
        case 0:
            show(LinearIntersection(o, d.linear));
            if (HasXY(d.linear.W)) store({&d.linear.L, &d.linear.P, &d.linear.W});
            break;
        case 1:
            // A degenerate angle leaves W empty: nothing is stored then.
            show(AngularIntersection(o, d.angular));
            if (HasXY(d.angular.W)) store({&d.angular.L, &d.angular.P, &d.angular.W});
            break;
        case 2: {
            auto& p = d.resection.points;
            show(Resection(o, d.resection));
            if (HasXY(p[3])) store({&p[0], &p[1], &p[2], &p[3]});
            break;
        }
        case 3: {
            AdjustedPage& a = d.adjusted;
            show(AdjustedIntersection(o, a));
            const int dec = Env.Options.XYDecimals, hdec = Env.Options.HDecimals;
            const double values[5] = {a.mx, a.my, a.mh, a.mp, a.m0};
            const int decimals[5] = {dec, dec, hdec, dec, 5};
            // values, decimals and AdjustedPanels share one index order. With XYDecimals 2 and
            // HDecimals 3 the panels get 2, 2, 3, 2 and 5 decimals.
            for (int i = 0; i < 5; ++i)
                if (HasValue(values[i])) AdjustedPanels[i] = FloatToText(decimals[i], values[i]);
            if (HasXY(a.points[3])) store({&a.points[0], &a.points[1], &a.points[2], &a.points[3]});
            break;
        }
        case 4: {
            auto& r = d.combined.rows;
            show(CombinedIntersection(o, d.combined));
            if (HasValue(r[5].point.X))
                store({&r[0].point, &r[1].point, &r[2].point, &r[3].point, &r[4].point, &r[5].point});
            break;
        }
        case 5: {
            auto& r = d.spatial.rows;
            show(SpatialIntersection(o, d.spatial));
            if (HasValue(r[2].point.X)) store({&r[0].point, &r[1].point, &r[2].point});
            // Set on each computation of this page, so a missing heightDifference leaves the label
            // with nothing after it and not the former number.
            SpatialLine = "Różnica wyznaczenia wysokości z 2 kierunków: " +
                          FormatFloatOrEmpty(Env.Options.HDecimals, d.spatial.heightDifference);
            break;
        }
    }
    DataToRows();
}

IsectReportSettings IsectFrame::reportSettings() const {
    IsectReportSettings s;
    s.dec = Env.Options.XYDecimals;
    s.hdec = Env.Options.HDecimals;
    s.adec = Env.Options.AngleDecimals;
    s.titleHeight = Env.Options.ReportTitleHeight;
    s.textHeight = Env.Options.ReportFontHeight;
    return s;
}

// WriteReportBody does no RowsToData of its own, so it has to follow this call for grid edits to
// show in the body.
void IsectFrame::WriteReportTitle(TReportFile& file, const TReportOutput& output) {
    RowsToData();
    WriteIsectReportTitle(file, output, Page, reportSettings());
}

void IsectFrame::WriteReportBody(TReportFile& file, const TReportOutput& output) {
    WriteIsectReportBody(file, output, Data, Page, reportSettings());
}

// The computed point goes in with code "1" and the given points with "2". The sketch comes back
// empty when the page's test on a point's X fails.
kavro::sketch::SketchData IsectFrame::BuildSketch() {
    RowsToData();
    kavro::sketch::SketchData s;
    auto point = [&](const PointRecord& p, const char* code) {
        if (HasXY(p)) s.points.push_back({p.number, p.X, p.Y, code});
    };
    // Needs both ends, so a ray to a point without coordinates is left out even where the page's
    // own test looked at another point.
    auto line = [&](const PointRecord& a, const PointRecord& b, std::int16_t style) {
        if (HasXY(a) && HasXY(b)) s.lines.push_back({a.X, a.Y, b.X, b.Y, style});
    };
    switch (Page) {
        case 0:
        case 1: {
            const PointRecord& L = Page == 0 ? Data.linear.L : Data.angular.L;
            const PointRecord& P = Page == 0 ? Data.linear.P : Data.angular.P;
            const PointRecord& W = Page == 0 ? Data.linear.W : Data.angular.W;
            if (!HasValue(W.X)) break;
            point(L, "2");
            point(P, "2");
            point(W, "1");
            line(L, P, 1);
            line(L, W, 2);
            line(P, W, 2);
            break;
        }
        case 2: {
            const auto& p = Data.resection.points;
            if (!HasValue(p[3].X)) break;
            for (int i = 0; i < 3; ++i) point(p[i], "2");
            point(p[3], "1");
            for (int i = 0; i < 3; ++i) line(p[i], p[3], 1);
            break;
        }
        case 3: {
            const auto& p = Data.adjusted.points;
            if (!HasValue(p[0].X)) break;
            for (int i = 0; i < 3; ++i)
                if (HasValue(p[i].X)) {
                    point(p[i], "2");
                    line(p[i], p[3], 1);
                }
            point(p[3], "1");
            break;
        }
        case 4: {
            const auto& r = Data.combined.rows;
            if (!HasValue(r[5].point.X)) break;
            for (int i = 0; i < 6; ++i)
                if (HasValue(r[i].point.X)) {
                    point(r[i].point, i == 5 ? "1" : "2");
                    // Rays start at the station in row 5; the test keeps the station from getting
                    // a zero-length line to itself.
                    if (i < 5) line(r[5].point, r[i].point, 2);
                }
            break;
        }
        case 5: {
            const auto& r = Data.spatial.rows;
            if (!HasValue(r[0].point.X)) break;
            for (int i = 0; i < 3; ++i)
                if (HasValue(r[i].point.X)) point(r[i].point, i == 2 ? "1" : "2");
            line(r[0].point, r[1].point, 1);
            line(r[0].point, r[2].point, 1);
            line(r[1].point, r[2].point, 1);
            break;
        }
    }
    return s;
}

}  // namespace kavro::calc
