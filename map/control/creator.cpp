/*
 * Turns the typed list into a stored object: Enter picks the target layer from opis, fills a
 * CreatorRequest with the list, kind, colour and point lookup, and hands it to BuildTypedObject. A
 * stored object updates LastObject, flushes the tables and redraws the map. A missing layer, a
 * database error or too many points is reported in a message box, and LastObject then keeps its
 * earlier value.
 */
#include "map/control/creator.h"

#include "core/pointstore/pointstore.h"
#include "core/store/Ttabele.h"
#include "map/control/drawtool.h"
#include "map/control/mapcontroller.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

void show(const std::string& text, kavro::ui::Icon icon, std::vector<kavro::ui::Button> buttons) {
    kavro::ui::Message m;
    m.caption = icon == kavro::ui::Icon::Error ? "Błąd" : "Informacja";
    m.text = text;
    m.icon = icon;
    m.buttons = std::move(buttons);
    kavro::ui::current().message(m);
}

}  // namespace

bool CreatorInput::Enter(const std::string& text) {
    Ttabele& t = map_.Table();
    // The first editable layer of opis.
    std::int32_t layer = 0;
    std::string kind;
    {
        kavro::db::Table opis = t.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        for (opis.first(); !opis.eof(); opis.next()) {
            const kavro::db::Field e = opis.field("Edytowalna");
            // A null flag counts as not editable. The scan stops at the first row that passes, so
            // table order decides between several editable layers.
            if (e.isNull() || !e.asBool()) continue;
            layer = static_cast<std::int32_t>(opis.field("Nr").asInteger());
            kind = opis.field("Typ_w").isNull() ? std::string() : opis.field("Typ_w").asString();
            break;
        }
    }
    // Tested before the empty list, so pressing Enter on an empty field still reports a missing
    // layer.
    if (layer == 0) {
        show("Brak warstwy edytowalnej!", kavro::ui::Icon::Information, {kavro::ui::Button::Yes});
        return false;
    }
    if (text.empty()) return false;
    kavro::edits::CreatorRequest r;
    r.List = text;
    r.Kind = Kind;
    r.Layer = layer;
    r.LayerKind = kind.empty() ? 0 : kind[0];
    r.Colour = map_.Drawing().CurrentColour;
    r.Lookup = Lookup;
    if (!r.Lookup)
        r.Lookup = [&t](const std::string& number) -> std::optional<VertexEntry> {
            PointRecord p;
            p.number = number;
            if (!FindPoint(p, nullptr, &t)) return std::nullopt;
            const std::int32_t id = PointState(t).FoundPointId;
            // FindPoint leaves the id in the table's shared point state, so it is read here before
            // another search can replace it.
            if (id <= 0) return std::nullopt;
            return VertexEntry{id, p.X, p.Y, 0};
        };
    kavro::edits::CreatorResult result;
    try {
        result = kavro::edits::BuildTypedObject(t, r);
    } catch (const kavro::db::DbError& error) {
        show(error.message(), kavro::ui::Icon::Error, {kavro::ui::Button::Ok});
        return false;
    }
    if (result.State == kavro::edits::CreatorResult::Status::TooMany) {
        show("Lista zawiera zbyt wiele punktów: obiekt może mieć najwyżej " + std::to_string(Ttabele::MaxVertices) +
                 " wierzchołków. Obiekt nie został zapisany.",
             kavro::ui::Icon::Error, {kavro::ui::Button::Ok});
        return false;
    }
    // Any other unsuccessful state ends without a message.
    if (result.State != kavro::edits::CreatorResult::Status::Stored) return false;
    LastObject = result.IdO;
    t.FlushTables();
    map_.Redraw();
    return true;
}

}  // namespace kavro::mapwindow
