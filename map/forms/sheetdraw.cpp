/*
 * Paints a form sheet by walking the chain once and drawing each record at the offset in force
 * there. Sheet X maps to rows and sheet Y to columns. Chain order matters beyond overlap: a drawn
 * work field leaves its data in Last, and the texts after it use that to fill placeholders. Work
 * fields borrow their table from the project, draw its map clipped to the box and give the table
 * back. Screen decorations go on after the items, and single items can be redrawn without a full
 * pass.
 */
#include "map/forms/sheetdraw.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "map/fonts/czcionka.h"
#include "map/render/trysuj.h"
#include "platform/gdi/canvas.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::forms {

using kavro::gdi::Brush;
using kavro::gdi::BrushStyle;
using kavro::gdi::Canvas;
using kavro::gdi::Pen;
using kavro::gdi::PenMode;
using kavro::gdi::PenStyle;

namespace {

constexpr std::uint8_t kLabelNumber = 1, kLabelCode = 2, kLabelX = 4, kLabelY = 8, kLabelH = 16;

// Label content from section "Mapa" of the map folder's MAPA.INI.
std::uint8_t labelContent(const std::string& mapFolder) {
    // With the error code a missing folder gives an empty walk, not an exception, and the labels
    // fall back to the number alone.
    std::error_code ec;
    std::string file;
    for (const auto& e : std::filesystem::directory_iterator(mapFolder, ec)) {
        // Names are compared without regard to case so that the file is also found on a
        // case-sensitive file system.
        if (kavro::text::equalsNoCase(e.path().filename().string(), "MAPA.INI")) file = e.path().string();
    }
    if (file.empty()) return kLabelNumber;
    TBigIniFile ini(file);
    std::uint8_t items = 0;
    // The defaults match the result without a file: with none of these keys present only the
    // number is shown.
    if (ini.ReadBool("Mapa", "XYH_nr", true)) items |= kLabelNumber;
    if (ini.ReadBool("Mapa", "XYH_kod", false)) items |= kLabelCode;
    if (ini.ReadBool("Mapa", "XYH_x", false)) items |= kLabelX;
    if (ini.ReadBool("Mapa", "XYH_y", false)) items |= kLabelY;
    if (ini.ReadBool("Mapa", "XYH_h", false)) items |= kLabelH;
    return items;
}

// Carries the painter's cancel function through the renderer's untyped object pointer. It holds
// only a pointer, so the function must outlive the drawing.
struct CancelHook {
    const std::function<bool()>* cancelled;
};
void progress(void* object, Trysuj& r, std::int32_t) {
    auto* h = static_cast<CancelHook*>(object);
    // The first test is for an empty std::function, which would throw when called.
    if (*h->cancelled && (*h->cancelled)()) r.Cancelled = true;
}

// Gives the canvas back its plain pen and empty brush, so that no item inherits the tools of the
// one before.
void resetTools(Canvas& c) {
    c.setPen(Pen{});
    c.setBrush(Brush::clear());
}

}  // namespace

SheetPainter::SheetPainter(const FormChain& chain, Tlisttabele* project, const SheetDrawOptions& options)
    : chain_(chain), project_(project), options_(options) {}

void SheetPainter::report(const std::string& name, const std::string& message) {
    // Failed collects each name that failed since the last full pass, even when its message is
    // held back. Reported outlives a pass and limits a name to one message; without that set the
    // message comes every time.
    Failed.insert(name);
    if (Reported) {
        if (Reported->count(name)) return;
        Reported->insert(name);
    }
    if (OnMessage) OnMessage(message);
}

// Finds the offset by walking the chain as Draw does, so an item redrawn alone lands where the
// full pass put it. An index the walk does not meet gets the base offset.
Offset SheetPainter::offsetAt(std::int32_t index) const {
    Offset at = chain_.BaseOffset;
    chain_.WalkWithOffset([&](std::int32_t i, std::int16_t, const Offset& o) {
        if (i == index) at = o;
    });
    return at;
}

void SheetPainter::Draw(Canvas& c, const SheetPass& p) {
    Failed.clear();
    // Cleared so that texts ahead of the first work field do not pick up data from the previous
    // pass.
    Last = {};
    const int w = c.width(), h = c.height();
    if (p.Printing) {
        c.setPen(Pen{kavro::gdi::kWhite});
        c.setBrush(Brush::solid(kavro::gdi::kWhite));
    } else {
        c.setPen(Pen{});
        c.setBrush(Brush::solid(kavro::gdi::kWhite));
    }
    // The canvas may be one strip of a taller picture: with a picture of 3000 rows and a top of
    // 1000 the rectangle runs from -1000 to 2000. Without a picture height the canvas height is
    // used.
    c.rectangle(0, -p.PictureTop, w, (p.PictureHeight > 0 ? p.PictureHeight : h) - p.PictureTop);
    resetTools(c);
    bool stopped = false;
    chain_.WalkWithOffset([&](std::int32_t i, std::int16_t kind, const Offset& o) {
        // The callback has no result with which to end the walk, so `stopped` makes the remaining
        // calls return at once, without asking Cancelled again.
        if (stopped || (Cancelled && Cancelled())) {
            stopped = true;
            return;
        }
        switch (kind) {
        case KindWorkField: workField(c, p, i, o); break;
        case KindLine: line(c, p, i, o); break;
        case KindText:
        case KindText3: text(c, p, i, o, false); break;
        case KindGroup: group(c, p, i, o); break;
        default: break;
        }
    });
    if (p.ShowDecorations && !p.Printing) {
        const PixelBox& f = p.PageFrame;
        // Not-xor mixing undoes itself when repeated: the canvas is covered first and the page
        // frame a second time, so the page regains its look and only the surroundings keep the
        // face colour.
        c.setPen(Pen{p.FaceColour, 1, PenStyle::Solid, PenMode::NotXor});
        c.setBrush(Brush::solid(p.FaceColour));
        c.rectangle(0, 0, w, h);
        c.rectangle(f.Left, f.Top, f.Right, f.Bottom);
        for (int r = 1; r < p.Pages.Rows; ++r) {
            // Multiplying before dividing spreads the rounding: 100 pixels in 3 rows split at 33
            // and 66. Starting at 1 means that 0 or 1 rows never reach the division.
            const int y = f.Top + (f.Bottom - f.Top) * r / p.Pages.Rows;
            c.moveTo(f.Left, y);
            c.lineTo(f.Right, y);
        }
        for (int k = 1; k < p.Pages.Columns; ++k) {
            const int x = f.Left + (f.Right - f.Left) * k / p.Pages.Columns;
            c.moveTo(x, f.Top);
            c.lineTo(x, f.Bottom);
        }
        c.setBrush(Brush::clear());
        c.setPen(Pen{});
    }
}

void SheetPainter::DrawWorkFieldAt(Canvas& c, const SheetPass& p, std::int32_t index) {
    workField(c, p, index, offsetAt(index));
}

void SheetPainter::DrawTextAt(Canvas& c, const SheetPass& p, std::int32_t index, bool erase) {
    text(c, p, index, offsetAt(index), erase);
}

void SheetPainter::line(Canvas& c, const SheetPass& p, std::int32_t index, const Offset& o) {
    const LineItem l = chain_.ReadLine(index);
    Pen pen;
    pen.colour = l.Colour & 0xFFFFFF;
    pen.style = l.Style == 1 ? PenStyle::Dot : l.Style == 2 ? PenStyle::Dash : PenStyle::Solid;
    // Millimetres times pixels per millimetre, at least one pixel: 0.1 mm at a scale of 4 rounds
    // to 0 and is raised to 1.
    pen.width = std::max(1, static_cast<int>(std::lround(l.Width * std::fabs(p.Mapping.ScaleX))));
    if (p.MonoExport) pen.colour = 0;
    c.setPen(pen);
    c.moveTo(p.Mapping.Column(l.Y1, o.Y), p.Mapping.Row(l.X1, o.X));
    c.lineTo(p.Mapping.Column(l.Y2, o.Y), p.Mapping.Row(l.X2, o.X));
    c.setPen(Pen{});
    // The collected ends are raw sheet coordinates, without the offset or the mapping.
    if (Lines) Lines->push_back({l.X1, l.Y1, l.X2, l.Y2});
}

void SheetPainter::group(Canvas& c, const SheetPass& p, std::int32_t index, const Offset& o) {
    const GroupItem g = chain_.ReadGroup(index);
    const PixelBox b = FieldPixels(p.Mapping, g.Box, o);
    if (p.Printing) {
        c.setPen(Pen{kavro::gdi::kWhite});
        c.setBrush(Brush::solid(kavro::gdi::kWhite));
    } else {
        c.setPen(Pen{kavro::gdi::kWhite});
        c.setBrush(Brush::solid(kavro::gdi::rgb(191, 191, 191)));
    }
    c.rectangle(b.Left, b.Top, b.Right, b.Bottom);
    resetTools(c);
}

void SheetPainter::text(Canvas& c, const SheetPass& p, std::int32_t index, const Offset& o, bool erase) {
    const TextItem t = chain_.ReadText(index);
    if (t.Text.empty()) {
        // An empty text has nothing to show, so its box is hatched on screen to be found there;
        // print and passes without decorations leave it out.
        if (p.ShowDecorations && !p.Printing) {
            const PixelBox b = FieldPixels(p.Mapping, t.Box, o);
            c.setPen(Pen{0, 1, PenStyle::Null, PenMode::NotXor});
            c.setBrush(Brush::hatch(BrushStyle::DiagCross, kavro::gdi::rgb(128, 128, 128)));
            c.rectangle(b.Left, b.Top, b.Right, b.Bottom);
            resetTools(c);
        }
        return;
    }
    PlaceholderContext ctx;
    ctx.Date = options_.Date;
    ctx.Last = Last;
    ctx.XYDecimals = options_.XYDecimals;
    const auto scheme = options_.Scheme;
    ctx.Neighbour = [scheme](const std::string& d, int n, int e) {
        return kavro::map::NeighbourSheetName(scheme, d, n, e);
    };
    Tlisttabele* project = project_;
    // Placeholders number description lines from 1, the project call from 0. Without a project
    // each line is empty.
    ctx.DescriptionLine = [project](int n) { return project ? project->GetDescriptionLine(n - 1) : std::string(); };
    const std::string shown = ExpandPlaceholder(kavro::text::toUtf8(t.Text, kavro::text::CodePage::Cp1250), ctx);
    if (shown.empty()) return;

    Tczcionka font;
    font.SetFontName(options_.FontName + "0");
    font.SetHeight(t.Height);
    font.Width = t.Height * options_.TextWidthRatio;
    font.StyleFlags = static_cast<std::uint8_t>(((t.Flags & TextItalic) ? 2 : 0) + ((t.Flags & TextBold) ? 1 : 0) +
                                                ((t.Flags & TextUnderline) ? 4 : 0));
    const double sx = p.Mapping.ScaleX, sy = p.Mapping.ScaleY;
    // Measured in two steps: the angle is needed to set the font matrix, and the matrix has to be
    // set before the font can measure the text. This call with zero sizes yields only the angle;
    // the one below uses the real height and width.
    const TextReach probe = TextReachOf(t.Flags, 0, 0);
    if (probe.Angle == 0)
        font.SetTextMatrix(0, -sx, sy, 0);
    else if (probe.Angle == 900)
        font.SetTextMatrix(-sy, 0, 0, -sx);
    else
        font.SetTextMatrix(sy, 0, 0, sx);
    const TextReach reach = TextReachOf(t.Flags, font.TextHeight(shown), font.TextWidth(shown));
    const MapXY ref = TextReference(t, reach);
    if (Texts) Texts->push_back({shown, ref.X, ref.Y, reach.Angle, t.Height, t.Flags});
    // Erasing draws the same glyphs again in white, so it must run while the record still holds
    // the old text.
    const std::uint32_t colour = erase ? kavro::gdi::kWhite : p.MonoExport ? 0 : (t.Colour & 0xFFFFFF);
    if (font.StrokeFont)
        c.setPen(Pen{colour, font.PenWidth()});
    else
        c.setPen(Pen{colour, 1, PenStyle::Null});
    c.setBrush(Brush::solid(colour));
    DrawFontText(c, font, p.Mapping.Column(ref.Y, o.Y), p.Mapping.Row(ref.X, o.X), shown);
    resetTools(c);
}

void SheetPainter::workField(Canvas& c, const SheetPass& p, std::int32_t index, const Offset& o) {
    const WorkField f = chain_.ReadWorkField(index);
    const PixelBox b = FieldPixels(p.Mapping, f.Box, o);
    c.setPen(Pen{p.Printing ? kavro::gdi::kWhite : kavro::gdi::kBlack});
    c.setBrush(Brush::solid(kavro::gdi::kWhite));
    c.rectangle(b.Left, b.Top, b.Right, b.Bottom);
    resetTools(c);
    const auto cross = [&] {
        if (p.Printing) return;
        c.moveTo(b.Left, b.Top);
        c.lineTo(b.Right, b.Bottom);
        c.moveTo(b.Left, b.Bottom);
        c.lineTo(b.Right, b.Top);
    };
    // On screen the map can be switched off, while printing always tries to draw it.
    if ((!p.DrawMapContent && !p.Printing) || f.TableName.empty() || !project_) {
        cross();
        return;
    }
    std::shared_ptr<Ttabele> table;
    try {
        table = project_->AcquireTable(f.TableName);
    } catch (const std::exception&) {
        // A table that fails to load is treated like one the project does not have.
        table.reset();
    }
    if (!table) {
        report(f.TableName, "Brak tabeli :" + f.TableName + " w projekcie");
        cross();
        return;
    }
    struct Release {
        Tlisttabele* list;
        Ttabele* t;
        // Runs on every way out below, exceptions included, and before `table` lets go of its
        // pointer. It is set up only once the table is known to exist.
        ~Release() { list->ReleaseTable(t); }
    } release{project_, table.get()};
    if (!table->HasMap()) {
        report(f.TableName, "Brak mapy :" + f.TableName + " w projekcie");
        cross();
        return;
    }
    const double s = f.Scale != 0 ? f.Scale : table->MapScale;
    // The sheet point at the device's pixel (0, 0).
    const double x0 = p.Mapping.RowBase / p.Mapping.ScaleX + o.X;
    // Inverts the mapping at pixel 0: with no offset, a row base of 800 and a column base of 40 at
    // scale 4 give X 200 and Y -10.
    const double y0 = o.Y - p.Mapping.ColumnBase / p.Mapping.ScaleY;
    const MapXY origin = RendererOrigin(f, s, x0, y0);
    // Reached only by fields that have a table and a map; after any other field the texts still
    // see the previous values.
    Last = LastWorkFieldOf(f, s);

    c.save();
    c.setClipRect({b.Left, b.Top, b.Right + 1, b.Bottom + 1});
    // The scale is in pixels per millimetre and 0.03937 is a millimetre in inches, so 4 becomes
    // 102 per inch. Horizontal resolution comes from ScaleY because sheet Y runs across.
    const int ppiX = std::max(1, static_cast<int>(std::lround(std::fabs(p.Mapping.ScaleY) / 0.03937)));
    const int ppiY = std::max(1, static_cast<int>(std::lround(std::fabs(p.Mapping.ScaleX) / 0.03937)));
    Trysuj r(&c, table.get(), ppiX, ppiY, 0, options_.Renderer);
    r.NominalScale = table->MapScale;
    r.Mirrored = p.Mirrored;
    r.SetScale(s);
    r.LabelsOn = f.Flags & 64;
    r.GridLines = f.Flags & 1;
    // This bit works the other way round from its neighbours: setting it turns the square grid
    // off.
    r.SquareGridOn = !(f.Flags & 2);
    r.SymbolsAtCurrentScale = f.Flags & 4;
    r.TextsAtCurrentScale = f.Flags & 8;
    r.SheetFramesOn = f.Flags & 32;
    r.Printing = true;
    if (p.Printing) {
        r.Monochrome = options_.BlackWhitePrint;
        r.SetThinLines(options_.ThinLines);
    }
    // Comes after the print options so that a mono export wins over a BlackWhitePrint that is off.
    if (p.MonoExport) r.Monochrome = true;
    r.SetRotation(f.Rotation);
    r.OriginX = origin.X;
    r.OriginY = origin.Y;
    r.LabelItems = labelContent(table->MapFolder());
    CancelHook hook{&Cancelled};
    r.OnProgress = progress;
    r.OnProgressObject = &hook;
    try {
        r.DrawMap({b.Left, b.Top, b.Right + 1, b.Bottom + 1});
    } catch (...) {
        // The canvas outlives this call, so the clip must come off before the exception goes on.
        c.restore();
        throw;
    }
    c.restore();
    resetTools(c);
}

}  // namespace kavro::forms
