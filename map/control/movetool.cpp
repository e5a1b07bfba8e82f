/*
 * Moves or turns the highlighted element by typed values, in place or as a copy. Shift and Rotate
 * first let check refuse with a warning, then wrap their parameters in a point function for
 * transform. That runs the function through TransformObject, flushes the tables, redraws the map
 * and highlights the resulting id. A refusal or a database error leaves the highlight where it
 * was.
 */
#include "map/control/movetool.h"

#include <cmath>
#include <numbers>

#include "core/store/Ttabele.h"
#include "core/store/tablefiles.h"
#include "map/control/constructionpanel.h"
#include "map/control/mapcontroller.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

using kavro::db::Table;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool isChainKind(char k) { return k == 'a' || k == 'b' || k == 'h' || k == 'o' || k == 'w' || k == 'z'; }
bool isMovable(char k) { return isChainKind(k) || k == 'e' || k == 'l'; }

void warn(const char* text) {
    kavro::ui::Message m;
    m.caption = "Uwaga";
    m.text = text;
    m.icon = kavro::ui::Icon::Warning;
    kavro::ui::current().message(m);
}

}  // namespace

// The constant terms keep (x0, y0) in place. For 100 grads about (10, 20), c is 0 and s is 1, so
// a0 = -10 and a1 = 30, and the point (11, 20) goes to (10, 19).
std::array<double, 6> RotationParameters(double x0, double y0, double angle, bool grads) {
    const double a = angle * std::numbers::pi / (grads ? 200.0 : 180.0);
    const double c = std::cos(a), s = std::sin(a);
    return {(1 - c) * x0 - s * y0, (1 - c) * y0 + s * x0, c, -s, s, c};
}

// Kinds d and u pass here although isMovable leaves them out; transform then does nothing with
// them. `rotation` only selects the wording of the refusal.
bool MoveCommands::check(bool rotation) {
    const kavro::interact::Selection& s = map_.Selection();
    if (!s.HasHighlight) {
        warn("Nie wybrano obiektu.");
        return false;
    }
    const char k = lower(s.HighlightedKind);
    if (!isMovable(k) && k != 'd' && k != 'u') {
        warn(rotation ? "Nie mozna obrocić wybranego obiektu." : "Nie można przesunąć wybranego obiektu.");
        return false;
    }
    bool editable = false;
    if (map_.Table().Opis.isOpen()) {
        // A second cursor, so the scan does not move the position of the map's own layer table. A
        // layer without a row stays not editable.
        Table opis = map_.Table().Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        for (opis.first(); !opis.eof(); opis.next())
            if (kavro::store::IntegerOr(opis, opis.fieldIndex("Nr"), -1) == s.HighlightedLayer) {
                editable = !opis.field("Edytowalna").isNull() && opis.field("Edytowalna").asBool();
                break;
            }
    }
    if (!editable) {
        warn("Obiekt znajduje się na warstwie nie edytowalnej.");
        return false;
    }
    return true;
}

void MoveCommands::transform(const kavro::edits::PointFunction& f, bool copy) {
    kavro::interact::Selection& s = map_.Selection();
    const char kind = lower(s.HighlightedKind);
    // Parcels and land use pass the checks and stay as they are.
    if (kind == 'd' || kind == 'u') return;
    std::int32_t id = 0;
    try {
        id = kavro::edits::TransformObject(map_.Table(), s.HighlightedId, kind, f, copy);
    } catch (const kavro::db::DbError& error) {
        kavro::ui::Message m;
        m.caption = "Błąd";
        m.text = error.message();
        m.icon = kavro::ui::Icon::Error;
        kavro::ui::current().message(m);
        return;
    }
    if (id == 0) return;
    // The old highlight goes before the redraw and the new one is set on the finished picture. The
    // id is the one TransformObject returned, not the one highlighted before.
    map_.Table().FlushTables();
    map_.ClearHighlight();
    map_.Redraw();
    map_.HighlightElement(id, kind);
}

void MoveCommands::Shift(double dx, double dy, bool copy) {
    if (!check(false)) return;
    // Each field is judged alone: 1e20 and 5 give a shift of (0, 5).
    const double px = std::fabs(dx) > 1e19 ? 0 : dx, py = std::fabs(dy) > 1e19 ? 0 : dy;
    const double p[2] = {px, py};
    transform(
        [p](double x, double y) {
            kavro::edits::PlanePoint m;
            TranslatePointCallback(m.X, m.Y, p, x, y);
            return m;
        },
        copy);
}

void MoveCommands::Rotate(double x0, double y0, double angle, bool right, bool copy, bool grads) {
    if (!check(true)) return;
    const auto value = [](double v) { return std::fabs(v) > 1e19 ? 0.0 : v; };
    double a = value(angle);
    // The parameters count counter-clockwise as positive, so 30 to the right becomes -30.
    if (right) a = -a;
    const std::array<double, 6> p = RotationParameters(value(x0), value(y0), a, grads);
    transform(
        [p](double x, double y) {
            kavro::edits::PlanePoint m;
            AffinePointCallback(m.X, m.Y, p.data(), x, y);
            return m;
        },
        copy);
}

}  // namespace kavro::mapwindow
