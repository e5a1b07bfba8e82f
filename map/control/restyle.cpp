/*
 * Changes the line style, fill or colour of the selected map elements, and marks or colours the
 * points they stand on. A command gathers element ids from the map controller's selection, keeps
 * the kinds it can handle and hands the ids to a function in kavro::edits. After a successful
 * write it flushes the tables; a database error is shown to the user instead, and the command ends
 * before the flush. The two point commands share pointsCommand, which turns objects into point ids
 * through ObjectPoints.
 */
#include "map/control/restyle.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/edits/elementstyles.h"
#include "core/store/Ttabele.h"
#include "core/store/tablefiles.h"
#include "map/control/mapcontroller.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

using kavro::db::Table;
using kavro::db::Value;

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool isColourObject(char k) { return k && std::string_view("abehloz").find(k) != std::string_view::npos; }
bool isFillObject(char k) { return k == 'd' || k == 'u' || k == 'z'; }
bool hasPointsKind(char k) { return k && std::string_view("abdehouwz").find(k) != std::string_view::npos; }

void warn(const char* text) {
    kavro::ui::Message m;
    m.caption = "Uwaga";
    m.text = text;
    m.icon = kavro::ui::Icon::Warning;
    kavro::ui::current().message(m);
}

void reportError(const kavro::db::DbError& error) { kavro::ui::showError(error.message()); }

// A missing field and a null value both give `fallback`. With 0 as fallback, ObjectPoints reads
// either one as "no link": a chain ends there, and add() passes over the point.
std::int64_t integerOr(Table& t, const char* name, std::int64_t fallback) {
    const int i = t.fieldIndex(name);
    if (i < 0) return fallback;
    const kavro::db::Field f = t.field(i);
    return f.isNull() ? fallback : f.asInteger();
}

struct Element {
    char Kind;
    std::int32_t Id;
};

// The highlighted element, then the marked ones.
std::vector<Element> selected(MapController& map) {
    const kavro::interact::Selection& s = map.Selection();
    std::vector<Element> out;
    if (s.HasHighlight) out.push_back({lower(s.HighlightedKind), s.HighlightedId});
    for (const kavro::interact::MarkedEntry& e : s.Marked()) out.push_back({lower(e.Kind), e.Id});
    return out;
}

// Typ_l and kolor of the objects of kinds a b e h l o z among `elements`,
// in one transaction; then the map is drawn again.
void writeLineStyle(MapController& map, const std::vector<Element>& elements, std::int32_t lineType,
                    std::int32_t colour) {
    Ttabele& t = map.Table();
    if (!t.HasMapTables()) return;
    try {
        std::vector<std::int32_t> objects;
        for (const Element& e : elements)
            if (isColourObject(e.Kind)) objects.push_back(e.Id);
        kavro::edits::SetObjectLineStyle(t, objects, lineType, colour);
    } catch (const kavro::db::DbError& error) {
        reportError(error);
        // Leaving here keeps the flush and the redraw for a write that went through.
        return;
    }
    t.FlushTables();
    map.Redraw();
}

}  // namespace

void RestyleCommands::SetHighlightedColour(std::int32_t colour) {
    if (!map_.Selection().HasHighlight) return;
    Ttabele& t = map_.Table();
    if (!t.HasMapTables()) return;
    try {
        std::vector<kavro::edits::ElementRef> rows;
        for (const Element& e : selected(map_)) {
            // Object kinds are merged into 'o', while texts and points keep their own letter.
            // Other kinds, such as 'd' or 'u', are dropped without a message.
            if (isColourObject(e.Kind)) rows.push_back({'o', e.Id});
            else if (e.Kind == 'n' || e.Kind == 'p') rows.push_back({e.Kind, e.Id});
        }
        kavro::edits::SetElementColour(t, rows, colour);
    } catch (const kavro::db::DbError& error) {
        reportError(error);
        return;
    }
    t.FlushTables();
    map_.Redraw();
}

void RestyleCommands::ApplyLineStyle(std::int32_t lineType, std::int32_t colour) {
    if (!map_.Selection().HasHighlight) {
        warn("Nie wybrano obiektu.");
        return;
    }
    writeLineStyle(map_, selected(map_), lineType, colour);
}

void RestyleCommands::RestyleHighlighted(std::int32_t lineType, std::int32_t colour) {
    const kavro::interact::Selection& s = map_.Selection();
    // A missing highlight ends the call silently, where ApplyLineStyle would warn. Marked elements
    // are not passed on, so their style stays.
    if (!s.HasHighlight || !isColourObject(lower(s.HighlightedKind))) return;
    writeLineStyle(map_, {{lower(s.HighlightedKind), s.HighlightedId}}, lineType, colour);
}


void RestyleCommands::ApplyFill(std::int32_t fillValue) {
    if (!map_.Selection().HasHighlight) {
        warn("Nie wybrano obiektu.");
        return;
    }
    Ttabele& t = map_.Table();
    if (!t.HasMapTables()) return;
    // The shift is done on an unsigned value because a pattern of 128 or more makes the packed
    // number negative, and a signed shift would carry the sign into the pattern. For example
    // 0xC80000FF splits into pattern 200 and colour 255.
    const std::uint32_t v = static_cast<std::uint32_t>(fillValue);
    const std::int64_t pattern = v >> 24, colour = v & 0xFFFFFFu;
    try {
        std::vector<std::int32_t> objects;
        for (const Element& e : selected(map_))
            if (isFillObject(e.Kind)) objects.push_back(e.Id);
        kavro::edits::SetObjectFill(t, objects, static_cast<std::int32_t>(pattern), static_cast<std::int32_t>(colour));
    } catch (const kavro::db::DbError& error) {
        reportError(error);
        return;
    }
    t.FlushTables();
    map_.Redraw();
}

// The object's row gives one number in its field Id, and the kind decides what it refers to: the
// centre point itself for 'e', a row of DP for 'd' and 'u', a row of L for the other kinds with
// points. An unknown object, a kind without points or a broken first link gives an empty list.
std::vector<std::int32_t> RestyleCommands::ObjectPoints(char kind, std::int32_t id) {
    kind = lower(kind);
    std::vector<std::int32_t> out;
    Ttabele& t = map_.Table();
    if (!t.HasMapTables()) return out;
    const auto add = [&](std::int64_t p) {
        // Ids of 0 or below stand for no point. A repeated id keeps its first place in the list.
        if (p > 0 && std::find(out.begin(), out.end(), p) == out.end()) out.push_back(static_cast<std::int32_t>(p));
    };
    Table o = t.O.openAnother(kavro::db::OpenMode::ReadOnly);
    if (!o.findRowId(id)) return out;
    const std::int64_t first = integerOr(o, "Id", 0);
    if (kind == 'e') {
        add(first);
    } else if (kind == 'd' || kind == 'u') {
        Table dp = t.DP.openAnother(kavro::db::OpenMode::ReadOnly), cz = t.CZ.openAnother(kavro::db::OpenMode::ReadOnly);
        dp.setIndex("");
        if (first <= 0 || !dp.findRowId(first)) return out;
        // The walk steps with next() and reads Next only to see the end of the chain, so the rows
        // of one boundary have to follow each other in the order the table is read.
        for (; dp.hasCurrent() && !dp.eof(); dp.next()) {
            if (cz.findRowId(integerOr(dp, "Id_cz", 0))) {
                // Neighbouring segments share an end, which add() takes once: segments 5-6, 6-7
                // and 7-5 give 5, 6, 7.
                add(integerOr(cz, "Id_p1", 0));
                add(integerOr(cz, "Id_p2", 0));
            }
            if (integerOr(dp, "Next", 0) == 0) break;
        }
    } else if (hasPointsKind(kind)) {
        Table l = t.L.openAnother(kavro::db::OpenMode::ReadOnly);
        l.setIndex("");
        if (first <= 0 || !l.findRowId(first)) return out;
        for (; l.hasCurrent() && !l.eof(); l.next()) {
            add(integerOr(l, "Id_p", 0));
            const std::int64_t next = integerOr(l, "Next", 0);
            // An open line ends with Next 0, a closed one with Next back at its first row: rows
            // 10, 11, 12 with Next 11, 12, 10 stop after row 12.
            if (next == 0 || next == first) break;
        }
    }
    return out;
}

void RestyleCommands::MarkObjectPoints() { pointsCommand(false, 0); }
void RestyleCommands::ColourObjectPoints(std::int32_t colour) { pointsCommand(true, colour); }

void RestyleCommands::pointsCommand(bool colourMode, std::int32_t colour) {
    const kavro::interact::Selection& s = map_.Selection();
    Ttabele& t = map_.Table();
    if (!t.IsOpen()) return;
    std::vector<std::int32_t> points;
    const char kind = lower(s.HighlightedKind);
    if (s.HasHighlight && kind == 'p' && s.HighlightedId > 0) points.push_back(s.HighlightedId);
    const bool onlyPoint = !points.empty() && s.Marked().empty();
    if (!onlyPoint) {
        // Objects are replaced by their points, and marked points are taken as they are. Kinds
        // that hasPointsKind does not know, such as texts, add nothing.
        if (s.HasHighlight && hasPointsKind(kind))
            for (std::int32_t p : ObjectPoints(kind, s.HighlightedId)) points.push_back(p);
        for (const kavro::interact::MarkedEntry& e : s.Marked()) {
            const char k = lower(e.Kind);
            if (k == 'p') points.push_back(e.Id);
            else if (hasPointsKind(k))
                for (std::int32_t p : ObjectPoints(k, e.Id)) points.push_back(p);
        }
    }
    if (points.empty()) return;
    try {
        if (colourMode) kavro::edits::SetPointColour(t, points, colour);
        else kavro::edits::MarkPoints(t, points);
    } catch (const kavro::db::DbError& error) {
        reportError(error);
        return;
    }
    t.FlushTables();
    if (colourMode) map_.Redraw();
}

}  // namespace kavro::mapwindow
