/*
 * Writes the lengths of sides as text rows: for whole objects, for whole layers, or for one side
 * picked with two clicks on the map. An object is broken into sides by following its row chain,
 * each side is reduced to a midpoint, length and angle, and the label is written through a text
 * batch that the public entry points open and commit. The insert mode decides whether a side's
 * label is added, updated or deleted. The interactive tool feeds two snapped points into the same
 * writing code, and the last functions convert between dialog values, stored settings and
 * labelling options.
 */
#include "map/control/sidelabels.h"
#include "map/control/snapsettings.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <numbers>
#include <set>

#include "core/edits/maptexts.h"
#include "core/store/Ttabele.h"
#include "core/store/tablefiles.h"
#include "map/fonts/vectorfont.h"
#include "map/render/trysuj.h"
#include "map/control/mapsettings.h"
#include "map/interact/selection.h"
#include "map/interact/elementpainter.h"
#include "map/interact/maprows.h"
#include "map/interact/snapping.h"
#include "map/control/drawtool.h"
#include "map/control/mapcontroller.h"
#include "map/control/texttool.h"
#include "map/control/textrowfields.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

using kavro::db::Table;
using kavro::db::Value;

// Stands in for a missing coordinate. It is compared with >=, so stored values of this size or
// larger count as missing too.
constexpr double kNoValue = 1e20;

// The fallback covers both a table without the column and a row whose field is null, so callers
// need no separate checks; floatOr works the same way.
std::int64_t integerOr(Table& t, const char* name, std::int64_t fallback) {
    const int i = t.fieldIndex(name);
    if (i < 0) return fallback;
    const kavro::db::Field f = t.field(i);
    return f.isNull() ? fallback : f.asInteger();
}

double floatOr(Table& t, const char* name, double fallback) {
    const int i = t.fieldIndex(name);
    if (i < 0) return fallback;
    const kavro::db::Field f = t.field(i);
    return f.isNull() ? fallback : f.asFloat();
}

// Gives 0 for a null or empty Typ, which matches no branch in labelObject, so such an object gets
// no labels.
char letterOf(Table& t) {
    if (t.field("Typ").isNull()) return 0;
    const std::string s = t.field("Typ").asString();
    return s.empty() ? 0 : s[0];
}

// One missing coordinate is enough to give no geometry. Example: (0, 0) to (30, 40) gives the
// midpoint (15, 20), length 50 and angle -3230.
std::optional<SideGeometry> between(double x1, double y1, double x2, double y2) {
    if (std::fabs(x1) >= kNoValue || std::fabs(y1) >= kNoValue || std::fabs(x2) >= kNoValue ||
        std::fabs(y2) >= kNoValue)
        return std::nullopt;
    SideGeometry g;
    g.X = (x1 + x2) / 2;
    g.Y = (y1 + y2) / 2;
    g.Length = std::hypot(x2 - x1, y2 - y1);
    g.Angle = SideAngle(x1, y1, x2, y2);
    return g;
}

}  // namespace

// The angle is in tenths of a degree, measured from the Y axis and rounded to a whole degree
// first. Swapping the ends leaves the quotient, and so the angle, unchanged, which keeps a label's
// direction independent of the order of the ends. Equal y values would divide by zero, so they
// take 900 directly. The result is always below zero: (0, 0) to (10, 10) gives 45 degrees, 450,
// then -3150.
std::int32_t SideAngle(double x1, double y1, double x2, double y2) {
    std::int32_t a = 900;
    if (y1 != y2)
        a = static_cast<std::int32_t>(std::nearbyint(std::atan((x2 - x1) / (y2 - y1)) * 180 / std::numbers::pi)) * 10;
    while (a >= 0) a -= 3600;
    return a;
}

// Expects an angle from -3600 up to but not including 0, as SideAngle returns, and stays in that
// range. Example: -3150 gives -450, while -450 gives 450 and then -3150. A sum of exactly 0
// becomes -3600.
std::int32_t PerpendicularAngle(std::int32_t angle) {
    std::int32_t r = angle + 2700 <= 0 ? angle + 2700 : angle + 900;
    if (r >= 0) r -= 3600;
    return r;
}

std::string SideLabelText(double length, int decimals, bool whiskers) {
    char buffer[64];
    // to_chars ignores the locale, so the decimal separator is always a point. A length of 12.5
    // with two decimals gives "12.50", or "-12.50-" with whiskers. If the number does not fit the
    // buffer, the text is left empty.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, length, std::chars_format::fixed,
                                 decimals < 0 ? 0 : decimals);
    std::string s(buffer, r.ec == std::errc() ? r.ptr : buffer);
    return whiskers ? "-" + s + "-" : s;
}

// The letter says what id refers to: 'L' a row of L, whose side runs to the row named by its Next;
// 'c' a row of CZ, which holds both ends; 'l' an object whose side is a diagonal of its box.
// Missing rows and other letters give no geometry.
std::optional<SideGeometry> SideGeometryOf(Ttabele& t, std::int32_t id, char letter) {
    if (!t.HasMapTables() || id <= 0) return std::nullopt;
    if (letter == 'L') {
        Table l = t.L.openAnother(kavro::db::OpenMode::ReadOnly);
        if (!l.findRowId(id)) return std::nullopt;
        // The start point and Next have to be read before the second findRowId, which moves the
        // same table to the other end. A row with Next 0 ends an open chain and starts no side.
        const double x1 = floatOr(l, "x", kNoValue), y1 = floatOr(l, "y", kNoValue);
        const std::int64_t next = integerOr(l, "Next", 0);
        if (next == 0 || !l.findRowId(next)) return std::nullopt;
        return between(x1, y1, floatOr(l, "x", kNoValue), floatOr(l, "y", kNoValue));
    }
    if (letter == 'c') {
        Table cz = t.CZ.openAnother(kavro::db::OpenMode::ReadOnly);
        if (!cz.findRowId(id)) return std::nullopt;
        return between(floatOr(cz, "x1", kNoValue), floatOr(cz, "y1", kNoValue), floatOr(cz, "x2", kNoValue),
                       floatOr(cz, "y2", kNoValue));
    }
    if (letter == 'l') {
        Table o = t.O.openAnother(kavro::db::OpenMode::ReadOnly);
        if (!o.findRowId(id)) return std::nullopt;
        const double maxX = floatOr(o, "Max_x", kNoValue), maxY = floatOr(o, "Max_y", kNoValue);
        const double minX = floatOr(o, "Min_x", kNoValue), minY = floatOr(o, "Min_y", kNoValue);
        // The box alone cannot tell which diagonal the line follows, so Id serves as a flag:
        // nonzero joins the maximum corner to the minimum one, zero joins the other two corners.
        if (integerOr(o, "Id", 0) != 0) return between(maxX, maxY, minX, minY);
        return between(maxX, minY, minX, maxY);
    }
    return std::nullopt;
}

SideLabelCount SideLabeller::LabelObjects(const std::vector<std::int32_t>& objects) {
    SideLabelCount count;
    Ttabele& t = map_.Table();
    if (!t.HasMapTables()) return count;
    // The font is selected before any label is written, because write asks the renderer for the
    // text's corners without passing a font or height.
    map_.Renderer().SelectTextFont(options_.Font, options_.Height);
    kavro::edits::TextBatch batch(t);
    for (std::int32_t id : objects) labelObject(batch, id, count);
    batch.Commit();
    return count;
}

SideLabelCount SideLabeller::LabelLayers(const std::vector<std::int32_t>& layers) {
    SideLabelCount count;
    Ttabele& t = map_.Table();
    if (!t.HasMapTables()) return count;
    map_.Renderer().SelectTextFont(options_.Font, options_.Height);
    kavro::edits::TextBatch batch(t);
    for (const std::int32_t layer : layers) {
        std::vector<std::int32_t> objects;
        {
            // The row ids are collected before any label is written; the gauge also needs their
            // number in advance.
            Table o = t.O.openAnother(kavro::db::OpenMode::ReadOnly);
            o.setIndex("");
            for (o.first(); !o.eof(); o.next())
                if (integerOr(o, "Warstwa", 0) == layer) objects.push_back(static_cast<std::int32_t>(o.rowId()));
        }
        // The gauge runs over the layer's objects.
        kavro::ui::ProgressScope gauge(static_cast<int>(objects.size()));
        for (std::size_t i = 0; i < objects.size(); ++i) {
            labelObject(batch, objects[i], count);
            gauge.set(static_cast<int>(i + 1));
        }
    }
    batch.Commit();
    return count;
}

// Returns the row of the new label, or 0 when there are no map tables or both ends coincide. It
// passes no existing row, so a label is always added whatever the insert mode, with no owner
// letter and owner id -1.
std::int32_t SideLabeller::LabelPickedSide(double x1, double y1, double x2, double y2) {
    Ttabele& t = map_.Table();
    if (!t.HasMapTables()) return 0;
    std::optional<SideGeometry> side = between(x1, y1, x2, y2);
    if (!side || side->Length == 0) return 0;
    if (options_.Reduce) side->Length = options_.Reduce(x2, y2, side->Length);
    map_.Renderer().SelectTextFont(options_.Font, options_.Height);
    kavro::edits::TextBatch batch(t);
    const std::int32_t id = write(batch, 0, *side, 0, -1);
    batch.Commit();
    return id;
}

void SideLabeller::labelObject(kavro::edits::TextBatch& batch, std::int32_t idO, SideLabelCount& count) {
    Ttabele& t = map_.Table();
    Table o = t.O.openAnother(kavro::db::OpenMode::ReadOnly);
    if (!o.findRowId(idO)) return;
    const char typ = letterOf(o);
    const std::int64_t first = integerOr(o, "Id", 0);
    if (typ == 'd' || typ == 'u') {
        Table dp = t.DP.openAnother(kavro::db::OpenMode::ReadOnly);
        // The set of visited rows ends the walk if the chain loops back; without it a circular
        // Next would never stop.
        std::set<std::int64_t> seen;
        for (std::int64_t at = first; at > 0 && seen.insert(at).second;) {
            if (!dp.findRowId(at)) break;
            const std::int64_t segment = integerOr(dp, "Id_cz", 0);
            at = integerOr(dp, "Next", 0);
            labelSide(batch, static_cast<std::int32_t>(segment), 'c', count);
        }
    } else if (typ == 'l') {
        // Here the object is itself the side, so its own id is passed on instead of that of a
        // chained row.
        labelSide(batch, idO, 'l', count);
    } else if (typ == 'o' || typ == 'z') {
        Table l = t.L.openAnother(kavro::db::OpenMode::ReadOnly);
        std::set<std::int64_t> seen;
        for (std::int64_t at = first; at > 0 && seen.insert(at).second;) {
            if (!l.findRowId(at)) break;
            const std::int64_t next = integerOr(l, "Next", 0);
            labelSide(batch, static_cast<std::int32_t>(at), 'L', count);
            // A closed ring ends here, after the side back to the first row has been labelled. In
            // an open chain the last row has Next 0: labelSide finds no geometry for it and the
            // loop condition then stops.
            if (next == first) break;
            at = next;
        }
    }
}

// A side without geometry or with zero length is passed over in every mode, before any existing
// label is looked up.
void SideLabeller::labelSide(kavro::edits::TextBatch& batch, std::int32_t id, char letter, SideLabelCount& count) {
    std::optional<SideGeometry> side = SideGeometryOf(map_.Table(), id, letter);
    if (!side || side->Length == 0) return;
    if (options_.Reduce) side->Length = options_.Reduce(side->X, side->Y, side->Length);
    const std::int64_t found = batch.Find(letter, id);
    // Mode 3 only deletes. Below, mode 1 touches only sides that already have a label, mode 2 only
    // those without one, and mode 0 does both, rewriting the found row or adding a new one.
    if (options_.InsertMode == 3) {
        if (found && batch.Delete(found)) ++count.Deleted;
        return;
    }
    if ((options_.InsertMode == 1 && !found) || (options_.InsertMode == 2 && found)) return;
    write(batch, found, *side, letter, id);
    ++count.Written;
}

// Writes the label (a new row, or the row `existing`): with "aktualizuj"
// an existing label keeps its angle and anchor.
std::int32_t SideLabeller::write(kavro::edits::TextBatch& batch, std::int64_t existing, const SideGeometry& side,
                                 char letter, std::int32_t id) {
    const std::string text = SideLabelText(side.Length, options_.Decimals, options_.Whiskers);
    const Trysuj& r = map_.Renderer();
    double x = side.X, y = side.Y;
    std::int32_t angle = side.Angle;
    int alignment = options_.Position;
    // Position 3 is not an alignment of its own: it turns the text across the side and then uses
    // alignment 1.
    if (alignment == 3) {
        angle = PerpendicularAngle(angle);
        alignment = 1;
    }
    // If the existing row cannot be read, old stays empty and the label is written as a new row
    // with owner and layer.
    const std::optional<kavro::edits::TextRowValues> old =
        existing ? batch.Read(existing) : std::optional<kavro::edits::TextRowValues>();
    // Only mode 1 keeps the old placement, field by field, falling back to the computed value
    // where the old one is null. In mode 0 an existing label is moved back to the side's midpoint
    // and angle.
    if (old && options_.InsertMode == 1) {
        x = old->X.value_or(x);
        y = old->Y.value_or(y);
        angle = old->Angle.value_or(angle);
        alignment = -1;
    }
    const Trysuj::MapBox box = r.TextCorners(angle, text, alignment, x, y);
    kavro::edits::TextRowWrite n;
    n.Row = old ? existing : 0;
    // Owner and layer are set for new rows only; an update leaves them out of the write.
    if (!old) {
        if (letter) n.OwnerKind = std::string(1, letter);
        n.OwnerId = id;
        n.Layer = options_.Layer;
    }
    SetTextRowFields(n, x, y, options_.Height, options_.Height * options_.WidthFactor, angle, text, options_.Font, box);
    n.Colour = options_.Colour;
    return batch.Write(n);
}

// Gives nothing unless the highlighted element is itself of a labelled kind, even if suitable
// elements are marked. The highlighted id comes first and repeated ids are dropped, so no object
// is labelled twice.
std::vector<std::int32_t> SideLabelObjectsOfSelection(const kavro::interact::Selection& s) {
    const auto labelled = [](char k) {
        k = kavro::interact::Lower(k);
        // The test for zero is needed because strchr would match a zero character with the
        // string's terminator.
        return k && std::strchr("dlouz", k) != nullptr;
    };
    std::vector<std::int32_t> objects;
    if (!s.HasHighlight || !labelled(s.HighlightedKind)) return objects;
    objects.push_back(s.HighlightedId);
    for (const kavro::interact::MarkedEntry& e : s.Marked())
        if (labelled(e.Kind) && std::find(objects.begin(), objects.end(), e.Id) == objects.end())
            objects.push_back(e.Id);
    return objects;
}

void SideLabelSettingsFromText(const TextSettingsRecord& text, int position, bool whiskers, SideLabelSettings& out) {
    out.Font = text.FontName;
    out.Height = text.Height;
    // Each style has its own bit, so bold with underline gives 5; FontStyleLetter packs the sum
    // into one letter.
    const int flags = (text.Bold ? 1 : 0) | (text.Italic ? 2 : 0) | (text.Underline ? 4 : 0) |
                      (text.DoubleLine ? 8 : 0) | (text.Masking ? 16 : 0);
    out.Style = std::string(1, FontStyleLetter(flags));
    out.InsertMode = 0;
    out.Position = position;
    out.Whiskers = whiskers;
}

// ------------------------------------------------------------------ tool 17

SideLabelTool::SideLabelTool(MapController& map) : map_(map) { map_.Tools().Add(*this, {tool::SideLabels}); }

// Unregisters the tool from the controller, which therefore has to outlive it.
SideLabelTool::~SideLabelTool() { map_.Tools().Remove(*this); }

void SideLabelTool::Press(int t, const MouseEvent&, MapPoint at) {
    if (t == tool::SideLabels) Click(at.X, at.Y);
}

void SideLabelTool::Move(int t, const MouseEvent&, MapPoint at) {
    if (t == tool::SideLabels) Move(at.X, at.Y);
}

bool SideLabelTool::KeepsTextGhost(int t) const { return t == tool::SideLabels; }

void SideLabelTool::ToolLeft(int old) {
    if (old == tool::SideLabels) Cancel();
}

void SideLabelTool::Redrawn() {
    // The image was drawn anew: the rubber line goes on it again.
    if (pending_ && map_.CurrentTool() == tool::SideLabels) rubber();
}

// Drawing the same segment twice takes it off again. While pending_ is true exactly one copy is on
// the image, so each change of the band or end of the input must first call this with the old
// coordinates.
void SideLabelTool::rubber() { map_.Drawing().RubberSegment(x1_, y1_, bandX_, bandY_); }

void SideLabelTool::Click(double x, double y) {
    if (map_.EditableLayer() <= 0) return;
    const kavro::interact::SnapSettings settings = SnapSettingsOf(map_.Settings());
    kavro::interact::SnapRequest request;
    request.X = x;
    request.Y = y;
    request.Tolerance = map_.SearchTolerance();
    const kavro::interact::SnapResult snap = kavro::interact::SnapPositionEx(map_.Table(), settings, request);
    // A refused click changes no state, so after a failed second click the first point and its
    // rubber line remain and the user can try again.
    if (!snap.Accepted) {
        map_.Drawing().PlayToolSound(1);
        map_.RefuseClick(RefusedClickText(map_.Settings(), SnapTarget::Point));
        return;
    }
    map_.Drawing().PlayToolSound(snap.PointId > 0 ? 2 : snap.OnLine ? 3 : 4);
    if (!pending_) {
        pending_ = true;
        // The band starts with zero length at the first point, so the next Move has a defined
        // segment to take off.
        x1_ = bandX_ = snap.X;
        y1_ = bandY_ = snap.Y;
        rubber();
        return;
    }
    // Takes the line off at the last band position, which may differ from the snapped point,
    // before pending_ is cleared.
    rubber();
    pending_ = false;
    if (!Options) return;
    SideLabeller labeller(map_, Options());
    lastLabel_ = labeller.LabelPickedSide(x1_, y1_, snap.X, snap.Y);
    if (lastLabel_ > 0) {
        // The new row is flushed before painting, since DrawElement is given only its id and the
        // table.
        map_.Table().FlushTables();
        kavro::interact::PaintContext paint{&map_.Renderer(), &map_.Table(), map_.ViewRect(),
                                            map_.Renderer().BackgroundColour == 0};
        kavro::interact::DrawElement(paint, lastLabel_, 'n');
    }
}

void SideLabelTool::Move(double x, double y) {
    if (!pending_) return;
    rubber();
    bandX_ = x;
    bandY_ = y;
    rubber();
}

void SideLabelTool::Cancel() {
    if (!pending_) return;
    rubber();
    pending_ = false;
}

}  // namespace kavro::mapwindow

namespace kavro::mapwindow {

SideLabelDialogValues SideLabelValuesOf(const SideLabelSettings& s, std::int32_t colour) {
    SideLabelDialogValues v;
    v.Font = s.Font;
    // A height that is zero or negative, as in settings never filled in, is shown as 2.5.
    v.Height = s.Height > 0 ? s.Height : 2.5;
    v.Style = s.Style.empty() ? 0 : FontStyleFlags(s.Style[0]);
    v.InsertMode = s.InsertMode;
    v.Position = s.Position;
    v.Whiskers = s.Whiskers;
    v.Colour = colour;
    return v;
}

// The counterpart of SideLabelValuesOf, except that the colour is not written to the settings; the
// caller has to keep it elsewhere.
void StoreSideLabelValues(const SideLabelDialogValues& v, SideLabelSettings& s) {
    s.Font = v.Font;
    s.Height = v.Height;
    s.Style = std::string(1, FontStyleLetter(v.Style));
    s.InsertMode = v.InsertMode;
    s.Position = v.Position;
    s.Whiskers = v.Whiskers;
}

// Spaces are dropped and commas become points, so "2,5" gives 2.5 and "1 000" gives 1000, the
// largest size accepted. The whole text must be one number: "1,2,3" stops after 1.2 and is
// refused. Writing the test as !(value > 0) also refuses "nan", which from_chars can parse.
std::optional<double> SideLabelSize(const std::string& text) {
    std::string t;
    for (char ch : text)
        if (ch != ' ') t += ch == ',' ? '.' : ch;
    double value = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !(value > 0) || value > 1000)
        return std::nullopt;
    return value;
}

SideLabelOptions SideLabelOptionsOf(const SideLabelDialogValues& v) {
    SideLabelOptions o;
    // The style travels as a last letter appended to the font name. Layer, decimals, width factor
    // and the length reduction are not set here and keep their defaults until the caller fills
    // them in.
    o.Font = (v.Font.empty() ? std::string("@KAVRO") : v.Font) + FontStyleLetter(v.Style);
    o.Height = v.Height;
    o.InsertMode = v.InsertMode;
    o.Position = v.Position;
    o.Whiskers = v.Whiskers;
    o.Colour = v.Colour;
    return o;
}

}  // namespace kavro::mapwindow
