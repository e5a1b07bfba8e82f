/*
 * Writes point numbers, coordinates, heights and angle values into the map as text rows. The
 * commands collect the choices from dialogs, selection or picks, store them in the shared text
 * settings and build the writer's options from those settings, so storing has to come before
 * Options(). The writer selects the font in the renderer, which then measures the texts, and
 * stores the rows, those of points through one batch per call. The row of a point label is found
 * again by its letter and the point's id, which lets a later run move, extend or delete it.
 */
#include "map/control/labeltexts.h"

#include <charconv>
#include <cmath>
#include <numbers>

#include "core/edits/maptexts.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "core/store/tablefiles.h"
#include "map/fonts/czcionka.h"
#include "map/render/trysuj.h"
#include "map/interact/maprows.h"
#include "map/fonts/vectorfont.h"
#include "map/control/mapcontroller.h"
#include "map/control/mapsettings.h"
#include "map/interact/snapping.h"
#include "map/control/drawtool.h"
#include "map/control/snapsettings.h"
#include "map/control/pointpick.h"
#include "map/control/textrowfields.h"
#include "map/control/texttool.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

using kavro::db::Table;
using kavro::db::Value;

constexpr double kNoValue = kavro::store::NoValue;

// A column the table lacks and a null value both give the fallback, so tables without the field
// can still be read.
double floatOr(Table& t, const char* name, double fallback) {
    const int i = t.fieldIndex(name);
    if (i < 0) return fallback;
    const kavro::db::Field f = t.field(i);
    return f.isNull() ? fallback : f.asFloat();
}

// Infinity and NaN count as missing, and so does a magnitude at or above the marker, whatever its
// sign.
bool absent(double v) { return !std::isfinite(v) || std::fabs(v) >= kNoValue; }

// The label of `letter` for the point `idP`: its row in n, 0 when none.

}  // namespace

// With separator '.', "12.345" gives "12" in mode 1 and "345" in mode 2; mode 3 with drop 3 gives
// "345" as well. The split is at the first separator, so "1.2.3" in mode 2 gives "2.3". A number
// without the separator, or mode 3 with drop 0, comes back whole, while dropping as many
// characters as there are gives an empty text.
std::string NumberPart(const std::string& numer, int mode, char separator, int drop) {
    if (mode == 3 && drop > 0) return static_cast<std::size_t>(drop) >= numer.size() ? std::string() : numer.substr(static_cast<std::size_t>(drop));
    if (separator != 0) {
        const std::size_t at = numer.find(separator);
        if (at != std::string::npos) {
            if (mode == 1) return numer.substr(0, at);
            if (mode == 2) return numer.substr(at + 1);
        }
    }
    return numer;
}

LabelTextCount LabelTextWriter::WriteLayerPointLabels(std::int32_t layer, int mode, std::int32_t angle, int flags) {
    LabelTextCount count;
    Ttabele& t = map_.Table();
    if (options_.Layer <= 0 || !t.HasMapTables()) return count;
    // The font must be selected before pointLabels runs, because the renderer's text boxes are
    // measured with it.
    map_.Renderer().SelectTextFont(options_.Font, options_.Height);
    // The ids are gathered first and the cursor is closed before the batch starts, so writing does
    // not happen in the middle of the scan.
    std::vector<std::int32_t> points;
    {
        Table p = t.Points.openAnother(kavro::db::OpenMode::ReadOnly);
        p.setIndex("");
        for (p.first(); !p.eof(); p.next()) {
            const kavro::db::Field w = p.field("warstwa"), pomoc = p.field("pomoc");
            if (w.isNull() || w.asInteger() != layer) continue;
            if (!pomoc.isNull() && pomoc.asInteger() == kavro::store::HelperPointMark) continue;
            points.push_back(static_cast<std::int32_t>(p.rowId()));
        }
    }
    kavro::edits::TextBatch batch(t);
    for (const std::int32_t id : points) pointLabels(batch, id, 0.5, angle, mode, flags, true, count);
    batch.Commit();
    return count;
}

// Differs from the layer run in its source of points and in the first line, 1.5 instead of 0.5,
// which shifts the stack of labels by one line. Helper points in the list are skipped by
// pointLabels.
LabelTextCount LabelTextWriter::WritePointLabels(const std::vector<std::int32_t>& points, int mode, int flags) {
    LabelTextCount count;
    Ttabele& t = map_.Table();
    if (options_.Layer <= 0 || !t.HasMapTables()) return count;
    map_.Renderer().SelectTextFont(options_.Font, options_.Height);
    kavro::edits::TextBatch batch(t);
    const bool keepAngle = mode == kLabelsKeep || mode == kLabelsAppend;
    for (const std::int32_t id : points) pointLabels(batch, id, 1.5, 0, mode, flags, keepAngle, count);
    batch.Commit();
    return count;
}

// Labels of one point are stacked: line drops by 1 after each one written. Starting at 1.5 with
// number, X and H chosen, they get 1.5, 0.5 and -0.5. A label that is skipped uses up no line, so
// a missing height or an empty number leaves no gap.
void LabelTextWriter::pointLabels(kavro::edits::TextBatch& batch, std::int32_t idP, double line, std::int32_t angle,
                                  int mode, int flags,
                                  bool keepAngle, LabelTextCount& count) {
    Ttabele& t = map_.Table();
    Table p = t.Points.openAnother(kavro::db::OpenMode::ReadOnly);
    if (!p.findRowId(idP)) return;
    const kavro::db::Field pomoc = p.field("pomoc");
    if (!pomoc.isNull() && pomoc.asInteger() == kavro::store::HelperPointMark) return;
    const std::string numer = p.field("Numer").isNull() ? std::string() : p.field("Numer").asString();
    const double px = floatOr(p, "x", kNoValue), py = floatOr(p, "y", kNoValue), ph = floatOr(p, "h", kNoValue);
    const Trysuj& r = map_.Renderer();
    struct Value {
        int bit;
        char letter;
    };
    // The order here is the order of the stack, and the letter is the key under which the row is
    // later found, so changing a letter would orphan the labels already written.
    for (const auto& [bit, letter] : {Value{1, 'p'}, Value{2, 'k'}, Value{4, 'x'}, Value{8, 'y'}, Value{16, 'h'}}) {
        if (!(flags & bit)) continue;
        const std::int64_t found = batch.Find(letter, idP);
        // Handled before any text is built, so labels can be deleted even when the point has lost
        // its coordinates or its number.
        if (mode == kLabelsDelete) {
            if (found && batch.Delete(found)) ++count.Deleted;
            continue;
        }
        std::string text;
        switch (bit) {
        case 1: text = NumberPart(numer, options_.NumberMode, options_.Separator, options_.DropChars); break;
        case 4: text = absent(px) ? std::string() : FixedText(px, options_.XYDecimals); break;
        case 8: text = absent(py) ? std::string() : FixedText(py, options_.XYDecimals); break;
        case 16: text = absent(ph) ? std::string() : FixedText(ph, options_.HDecimals); break;
        default: break;  // codes are never written
        }
        // Strips leading blanks; a text of blanks only becomes empty and is skipped below.
        text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
        // Skipping leaves an existing row as it is: a point whose number became empty keeps its
        // old label until a delete run.
        if (text.empty() || text[0] == '@' || absent(px) || absent(py)) continue;
        double x = px, y = py;
        std::int32_t kat = angle;
        Trysuj::MapBox box = r.TextBox(text, x, y, line);
        const std::optional<kavro::edits::TextRowValues> old = found ? batch.Read(found) : std::nullopt;
        // Keep and append hold the old position, and the defaults fill in whatever the row has as
        // null. Append joins the texts: old "12" and new "100.5" give "12 100.5" beside, or two
        // lines below each other. The box is then measured again, as text, angle and place may all
        // differ from those it was first computed for.
        if (old && (mode == kLabelsKeep || mode == kLabelsAppend)) {
            x = old->X.value_or(x);
            y = old->Y.value_or(y);
            if (keepAngle) kat = old->Angle.value_or(angle);
            if (mode == kLabelsAppend) text = old->Text.value_or(std::string()) + (options_.Beside ? " " : "\r\n") + text;
            box = r.TextCorners(kat, text, -1, x, y);
        }
        kavro::edits::TextRowWrite n;
        // A row that was found but could not be read is treated as absent, and the label is
        // written as new.
        n.Row = old ? found : 0;
        n.OwnerKind = std::string(1, letter);
        n.OwnerId = idP;
        n.Layer = options_.Layer;
        SetTextRowFields(n, x, y, options_.Height, options_.Height * options_.WidthFactor, kat, text, options_.Font, box);
        n.Colour = -1;
        batch.Write(n);
        ++count.Written;
        line -= 1;
    }
}

// Returns the id of the new row, or 0 when there is no target layer or no map tables. Each call
// adds a row; no earlier label is looked up, unlike with point labels.
std::int32_t LabelTextWriter::WriteConstructionLabel(const std::string& text, std::int32_t angle, int side,
                                                     double x, double y) {
    Ttabele& t = map_.Table();
    if (options_.Layer <= 0 || !t.HasMapTables()) return 0;
    Trysuj& r = map_.Renderer();
    r.SelectTextFont(options_.Font, options_.Height);
    int alignment = 1;
    switch (side) {
    case 0: alignment = 6; break;
    case 1: alignment = 5; break;
    case 2: alignment = 0; break;
    case 3: alignment = 2; break;
    case 4: alignment = 4; break;  // the angle label along its bisector
    default: break;
    }
    const Trysuj::MapBox box = r.TextCorners(angle, text, alignment, x, y);
    kavro::edits::TextRowWrite n;
    n.Layer = options_.Layer;
    SetTextRowFields(n, x, y, options_.Height, options_.Height * options_.WidthFactor, angle, text, options_.Font, box);
    // No point owns this text, so -1 stands where point labels hold the point's id.
    n.OwnerId = -1;
    n.OwnerKind = "";
    n.Colour = -1;
    return kavro::edits::WriteTextRow(t, n);
}

// Index 1 is the apex, 0 and 2 the arms. Directions are measured from the Y axis towards X, and
// the angle runs from arm 2 (Q) to arm 0 (R). With the apex at (0, 0), arm 0 at (1, 0) and arm 2
// at (0, 1), Q is 0 and R is pi/2: the value is 90 degrees or 100 grads.
AngleLabelResult LabelTextWriter::WriteAngleLabel(const std::array<double, 3>& x, const std::array<double, 3>& y,
                                                  bool grads, int decimals) {
    AngleLabelResult a;
    a.ApexX = x[1];
    a.ApexY = y[1];
    a.Q = std::atan2(x[2] - x[1], y[2] - y[1]);
    a.R = std::atan2(x[0] - x[1], y[0] - y[1]);
    // Lifting R by a full turn keeps it at or above Q, so the difference is the angle from Q to R
    // and their mean lies inside it.
    if (a.R < a.Q) a.R += 2 * std::numbers::pi;
    // The bisector (Q + R) / 2 in tenths of a degree, hence 900 and not 1800; Q = 0 and R = pi/2
    // give 450. A negative result is moved up a full turn, so -900 becomes 2700.
    std::int32_t kat = static_cast<std::int32_t>(std::lround((a.Q + a.R) * 900 / std::numbers::pi));
    if (kat < 0) kat += 3600;
    double value = (a.R - a.Q) * (grads ? 200 : 180) / std::numbers::pi;
    if (value < 0) value += grads ? 400 : 360;
    const std::string text = FixedText(value, decimals);
    a.IdN = WriteConstructionLabel(text, kat, 4, x[1], y[1]);
    // Set only when the row was written and a font is loaded; the arc drawn by
    // WriteCollectedAngleLabel takes its size from it.
    if (a.IdN && map_.Renderer().TextFont) a.TextHeight = map_.Renderer().TextFont->TextHeight(text);
    return a;
}

namespace {

void warn(const char* text) {
    kavro::ui::Message m;
    m.caption = "Uwaga";
    m.text = text;
    m.icon = kavro::ui::Icon::Warning;
    kavro::ui::current().message(m);
}

// Translates the dialog's choice into a writer mode. Position 4 and above give 0, on which the
// commands stop without writing, though the dialog's settings are stored by then.
int modeOf(std::uint8_t position) {
    switch (position) {
    case 0: return kLabelsKeep;
    case 1: return kLabelsPlace;
    case 2: return kLabelsDelete;
    case 3: return kLabelsAppend;
    default: return 0;
    }
}

}  // namespace

LabelTextCommands::LabelTextCommands(MapController& map) : map_(map) {}

// Takes one snapped pick, and refuses it without an editable layer, with three picks already held
// or when nothing was snapped to. The order must be 1 to 3, since it later selects a row of
// kRoles.
bool LabelTextCommands::PickAngleLabelPoint(int order, double x, double y) {
    // The first pick of a label starts it afresh.
    if (map_.PickStep() == 1) picks_.clear();
    if (map_.EditableLayer() <= 0 || order < 1 || order > 3 || picks_.size() >= 3) return false;
    kavro::interact::SnapRequest request;
    request.X = x;
    request.Y = y;
    request.Tolerance = map_.SearchTolerance();
    const kavro::interact::SnapResult s =
        kavro::interact::SnapPositionEx(map_.Table(), SnapSettingsOf(map_.Settings()), request);
    if (!s.Accepted) return false;
    // A repeated position would give an arm of no length and so no direction. Exact comparison is
    // enough to catch a second snap to the same coordinates.
    for (const auto& p : picks_)
        if (p[0] == s.X && p[1] == s.Y) return false;
    // The order given with the last accepted pick is the one that counts.
    pickOrder_ = order;
    picks_.push_back({s.X, s.Y});
    return true;
}

void LabelTextCommands::WriteCollectedAngleLabel(bool withArc) {
    if (picks_.size() < 3) return;
    // Left arm, apex, right arm whatever order the picks came in.
    static constexpr int kRoles[3][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}};
    // For order 3 the row {1, 0, 2} takes the first pick as the apex and the second and third as
    // the arms; for order 2 the apex is the third pick.
    const int* role = kRoles[pickOrder_ - 1];
    std::array<double, 3> x{}, y{};
    for (int k = 0; k < 3; ++k) {
        x[static_cast<std::size_t>(k)] = picks_[static_cast<std::size_t>(role[k])][0];
        y[static_cast<std::size_t>(k)] = picks_[static_cast<std::size_t>(role[k])][1];
    }
    // Emptied before writing, so the next label starts afresh even if this one is refused.
    picks_.clear();
    const AngleLabelResult a = WriteAngleLabel(x, y);
    if (!withArc || a.IdN <= 0 || a.TextHeight <= 0) return;
    const double d = 1.5 * a.TextHeight;
    DrawInput& draw = map_.Drawing();
    // The arc goes through the same input as hand drawing, so pending vertices have to go first or
    // they would become part of it.
    draw.CancelPolylineInput();
    // Start, middle and end of the arc. As R is not below Q, the middle one falls inside the
    // measured angle and not on the opposite side. X takes the sine and Y the cosine, matching the
    // atan2(dx, dy) the angles came from.
    for (const double angle : {a.Q, (a.Q + a.R) / 2, a.R}) {
        VertexRecord v;
        v.Id_p = 0;
        v.X = a.ApexX + d * std::sin(angle);
        v.Y = a.ApexY + d * std::cos(angle);
        draw.InsertVertex(v);
    }
    draw.FinishInput('a', tool::Arc, nullptr);
}

// Reads the text settings as they are at the moment of the call. Beside is not among them, so a
// command with a dialog sets it on the result. Without an editable layer the writer refuses these
// options.
LabelTextOptions LabelTextCommands::Options() const {
    const TextSettingsRecord& s = map_.Texting().TextSettings;
    LabelTextOptions o;
    o.Font = s.FontName + ::FontStyleLetter(StyleFlagsOf(s.Bold, s.Italic, s.Underline, s.DoubleLine, s.Masking));
    o.Height = s.Height;
    o.WidthFactor = WidthFactor;
    o.NumberMode = s.NumberMode;
    o.Separator = s.Separator;
    o.DropChars = s.DropChars;
    o.XYDecimals = XYDecimals;
    o.HDecimals = HDecimals;
    o.Layer = map_.EditableLayer();
    return o;
}

// Position is left at its default 0, so a dialog confirmed without a change there means keep.
LabelTextParameters LabelTextCommands::parametersFromTextSettings() const {
    const TextSettingsRecord& s = map_.Texting().TextSettings;
    LabelTextParameters p;
    p.FontName = s.FontName;
    p.Height = s.Height;
    p.Style = StyleFlagsOf(s.Bold, s.Italic, s.Underline, s.DoubleLine, s.Masking);
    p.NumberMode = s.NumberMode;
    p.Separator = s.Separator;
    p.Characters = s.DropChars;
    return p;
}

// The number mode, separator and dropped characters are not stored here; InsertPointLabelsByLayers
// sets them itself.
void LabelTextCommands::storeIntoTextSettings(const LabelTextParameters& p) {
    TextSettingsRecord& s = map_.Texting().TextSettings;
    s.FontName = p.FontName;
    s.Height = p.Height;
    s.Bold = p.Style & 1;
    s.Italic = p.Style & 2;
    s.Underline = p.Style & 4;
    s.DoubleLine = p.Style & 8;
    s.Masking = p.Style & 16;
}

// True means the user has been warned and the command must stop.
bool LabelTextCommands::warnWithoutLayer() {
    if (map_.EditableLayer() > 0) return false;
    warn("Nie wybrano warstwy edytowalnej.");
    return true;
}

// The highlighted point comes first and is left out when it is also marked; in append mode a
// second entry would add its text twice.
std::vector<std::int32_t> LabelTextCommands::selectedPoints() const {
    std::vector<std::int32_t> out;
    const kavro::interact::Selection& s = map_.Selection();
    if (s.HasHighlight && kavro::interact::Lower(s.HighlightedKind) == 'p') out.push_back(s.HighlightedId);
    for (const kavro::interact::MarkedEntry& e : s.Marked())
        if (e.Kind == 'p' && !(out.size() && out.front() == e.Id)) out.push_back(e.Id);
    return out;
}

// The choices come in turn: layers, font, then label items. Cancelling one of them, or an unset
// callback, ends the command before the label items or text settings change, though the highlight
// is already gone.
void LabelTextCommands::InsertPointLabelsAsTexts() {
    if (warnWithoutLayer()) return;
    map_.ClearHighlight();
    if (!ChooseLayers) return;
    const std::optional<std::vector<std::int32_t>> layers = ChooseLayers();
    if (!layers || layers->empty()) return;
    LabelTextParameters p = parametersFromTextSettings();
    if (!ShowFontDialog || !ShowFontDialog(p)) return;
    Trysuj& r = map_.Renderer();
    int flags = r.LabelItems & ~kLabelCode;
    flags = ChooseFlags ? ChooseFlags(flags, nullptr, nullptr) : 0;
    if (flags == 0) return;
    // The choice is kept in both the renderer and the map settings, so the two agree on which
    // items are shown.
    r.LabelItems = static_cast<std::uint8_t>(flags);
    map_.Settings().LabelItems = r.LabelItems;
    storeIntoTextSettings(p);
    const int mode = modeOf(p.Position);
    if (mode == 0) return;
    LabelTextOptions o = Options();
    o.Beside = p.Beside;
    LabelTextWriter w(map_, o);
    // Codes are masked out again because the chooser may return that bit.
    for (const std::int32_t layer : *layers) w.WriteLayerPointLabels(layer, mode, 0, flags & ~kLabelCode);
    map_.Table().FlushTables();
    map_.Redraw();
}

void LabelTextCommands::InsertPointLabelsOfSelection() {
    if (warnWithoutLayer()) return;
    if (!map_.Selection().HasHighlight) return;
    LabelTextParameters p = parametersFromTextSettings();
    if (!ShowFontDialog || !ShowFontDialog(p)) return;
    // Copies for the chooser to edit, so the decimals held by this object stay as they were.
    int xy = XYDecimals, h = HDecimals;
    int flags = map_.Renderer().LabelItems & ~kLabelCode;
    flags = ChooseFlags ? ChooseFlags(flags, &xy, &h) : 0;
    if (flags == 0) return;
    storeIntoTextSettings(p);
    TextSettingsRecord& s = map_.Texting().TextSettings;
    s.Width = s.Height / 2;
    s.Colour = -1;
    const int mode = modeOf(p.Position);
    if (mode == 0) return;
    LabelTextOptions o = Options();
    o.Beside = p.Beside;
    // The dialog's decimals hold for this run only.
    o.XYDecimals = xy;
    o.HDecimals = h;
    LabelTextWriter(map_, o).WritePointLabels(selectedPoints(), mode, flags & ~kLabelCode);
    map_.Table().FlushTables();
    map_.Redraw();
}

void LabelTextCommands::InsertPointLabelsByLayers(const PointLabelValues& values) {
    if (warnWithoutLayer()) return;
    // The code bit is removed before the test, so Content 2 (code alone) counts as nothing chosen
    // and brings the warning.
    const int flags = values.Content & ~kLabelCode;
    if (flags == 0) {
        warn("Nie wybrano pol do wstawienia.");
        return;
    }
    map_.ClearHighlight();
    if (!ChooseLayers) return;
    const std::optional<std::vector<std::int32_t>> layers = ChooseLayers();
    if (!layers || layers->empty()) return;
    const LabelTextParameters& p = values.Text;
    storeIntoTextSettings(p);
    TextSettingsRecord& s = map_.Texting().TextSettings;
    // These values come from the caller and not from the text settings, and have to be put there
    // for Options() to pick them up below.
    s.NumberMode = p.NumberMode;
    s.DropChars = p.Characters;
    s.Separator = p.Separator;
    s.Colour = -1;
    const int mode = modeOf(p.Position);
    if (mode == 0) return;
    LabelTextOptions o = Options();
    o.Beside = p.Beside;
    o.XYDecimals = values.XYDecimals;
    o.HDecimals = values.HDecimals;
    LabelTextWriter w(map_, o);
    // The angle passed here reaches new and newly placed labels; in keep and append mode an
    // existing row's own angle wins over it.
    for (const std::int32_t layer : *layers) w.WriteLayerPointLabels(layer, mode, p.AgainstGrid ? -3600 : 0, flags);
    map_.Table().FlushTables();
    map_.Redraw();
}

// Works without dialogs or warnings: with no editable layer, no highlight or no item besides the
// code it returns silently. Existing labels keep their place and angle and get the current text.
void LabelTextCommands::WriteSelectionPointLabels(int flags) {
    flags &= ~kLabelCode;
    if (map_.EditableLayer() <= 0 || !map_.Selection().HasHighlight || flags == 0) return;
    LabelTextWriter(map_, Options()).WritePointLabels(selectedPoints(), kLabelsKeep, flags);
    map_.Table().FlushTables();
    map_.Redraw();
}

void LabelTextCommands::WriteConstructionLabel(const ConstructionLabel& label) {
    if (map_.EditableLayer() <= 0) return;
    LabelTextWriter(map_, Options()).WriteConstructionLabel(label.Text, label.Angle, label.Side, label.X, label.Y);
    map_.Table().FlushTables();
    map_.Redraw();
}

// Without an editable layer the default result comes back and nothing is flushed or redrawn;
// callers test IdN before using the rest.
AngleLabelResult LabelTextCommands::WriteAngleLabel(const std::array<double, 3>& x, const std::array<double, 3>& y) {
    if (map_.EditableLayer() <= 0) return {};
    const AngleLabelResult a = LabelTextWriter(map_, Options()).WriteAngleLabel(x, y, AnglesInGrads, AngleDecimals);
    map_.Table().FlushTables();
    map_.Redraw();
    return a;
}

}  // namespace kavro::mapwindow
