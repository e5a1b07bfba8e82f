/*
 * Turns the flat command table into one HTML page held in a string. HelpPage drives a Writer:
 * fixed markup goes in through raw, section picks its top entries with a predicate, and item and
 * children call each other to nest submenus by matching parent names against entry names.
 * Everything lands in one buffer, so the order of the calls is the order of the page, and take
 * hands the buffer over at the end. Table text is HTML-escaped on its way in; text given to raw is
 * not.
 */
#include "tools/helpgen/helppage.h"

#include <string_view>

namespace kavro::helpgen {
namespace {

// Compares characters; == on two const char* would compare addresses.
bool is(const char* a, std::string_view b) { return std::string_view(a) == b; }

bool container(const HelpEntry& e) { return is(e.kind, "Menu") || is(e.kind, "Toolbar") || is(e.kind, "Popup"); }

// Works byte by byte, yet UTF-8 letters stay whole: the bytes of a multi-byte character are above
// 0x7F and match no case here.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// What the command needs before it runs.
std::string_view needs(const HelpEntry& e) {
    // A rule not listed here, such as Always, gives an empty view, and item then leaves out the
    // bracketed note.
    const std::string_view r = e.rule;
    if (r == "Map") return "aktywne okno mapy";
    if (r == "Table") return "aktywne okno tabeli punktów";
    if (r == "MapThenTable" || r == "TableThenMap") return "aktywne okno mapy lub tabeli punktów";
    if (r == "EveryMap") return "działa we wszystkich otwartych oknach map";
    if (r == "Project") return "otwarty projekt";
    return {};
}

// Both columns count: a line with run "nullptr" and missing "PointTable" is unavailable, and so is
// one that has a handler but still names something missing.
bool available(const HelpEntry& e) { return is(e.missing, "nullptr") && !is(e.run, "nullptr"); }

class Writer {
public:
    // Keeps only a view of the table, which must outlive the writer.
    explicit Writer(std::span<const HelpEntry> table) : table_(table) {}

    // Recurses through children, so the parent names must not form a loop of containers.
    void item(const HelpEntry& e, int depth) {
        if (is(e.kind, "WindowList")) {
            line(depth, "<li id=\"" + anchor(e) + "\"><i>lista otwartych okien</i></li>");
            return;
        }
        if (is(e.kind, "Palette")) {
            line(depth, "<li id=\"" + anchor(e) + "\"><i>paleta kolorów</i></li>");
            return;
        }
        std::string text = "<li id=\"" + anchor(e) + "\"><b>" + escaped(ShownCaption(e.caption)) + "</b>";
        // The optional columns are empty strings when unused, never null, because their first
        // character is read.
        if (*e.shortcut) text += " <kbd>" + escaped(e.shortcut) + "</kbd>";
        if (*e.english) text += " <span lang=\"en\">(" + escaped(ShownCaption(e.english)) + ")</span>";
        if (*e.hint) text += " &ndash; " + escaped(e.hint);
        // A container whose run is "nullptr" would otherwise be marked as unavailable.
        if (!container(e)) {
            if (const std::string_view n = needs(e); !n.empty()) text += " <small>[" + std::string(n) + "]</small>";
            if (!available(e)) text += " <em>(jeszcze niedostępne)</em>";
        }
        if (!container(e)) {
            line(depth, text + "</li>");
            return;
        }
        // The li stays open until children has written its list, because a nested ul belongs
        // inside its item.
        line(depth, text);
        children(e, depth + 1);
        line(depth, "</li>");
    }

    void children(const HelpEntry& holder, int depth) {
        bool open = false;
        for (const HelpEntry& c : table_) {
            if (!is(c.parent, holder.name)) continue;
            // Opened at the first match only, so a container without entries gets no empty list.
            if (!open) line(depth, "<ul>");
            open = true;
            item(c, depth + 1);
        }
        if (open) line(depth, "</ul>");
    }

    void section(const char* title, const char* id, auto&& wanted) {
        out_ += "<h2 id=\"" + std::string(id) + "\">" + title + "</h2>\n";
        for (const HelpEntry& e : table_) {
            if (!wanted(e)) continue;
            out_ += "<h3 id=\"" + anchor(e) + "\">" + escaped(ShownCaption(e.caption)) + "</h3>\n";
            // The heading already carries the container's id, so its children are listed directly
            // instead of going through item.
            if (container(e)) {
                children(e, 0);
            } else {
                out_ += "<ul>\n";
                item(e, 1);
                out_ += "</ul>\n";
            }
        }
    }

    // Moves the buffer out; the writer is finished after this.
    std::string take() { return std::move(out_); }
    void raw(std::string_view text) { out_ += text; }

private:
    static std::string anchor(const HelpEntry& e) { return escaped(e.name); }
    void line(int depth, const std::string& text) {
        out_.append(static_cast<std::size_t>(depth) * 2, ' ');
        out_ += text;
        out_ += '\n';
    }

    std::span<const HelpEntry> table_;
    std::string out_;
};

}  // namespace

std::string ShownCaption(const char* caption) {
    std::string out;
    for (const char* p = caption; *p; ++p) {
        if (*p == '&') {
            // Takes two characters at once: in "&&&X" the first pair gives "&", the third is
            // dropped, and the result is "&X". At the end of the text p[1] is the terminator, so
            // "a&" gives "a".
            if (p[1] == '&') out += '&', ++p;
            continue;
        }
        out += *p;
    }
    return out;
}

std::string HelpPage(std::span<const HelpEntry> table) {
    Writer w(table);
    // The links #menu, #popups and #toolbars must match the ids passed to section below.
    w.raw("<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n"
          "<title>Pomoc KAVRO 7</title>\n"
          "<style>body{font-family:sans-serif;max-width:60em;margin:1em auto}"
          "kbd{border:1px solid #888;border-radius:3px;padding:0 3px}em{color:#888}small{color:#555}</style>\n"
          "</head>\n<body>\n<h1>Pomoc KAVRO 7</h1>\n"
          "<p>Polecenia okna głównego: menu, menu podręczne i paski narzędzi. W nawiasach kwadratowych: "
          "czego polecenie wymaga. Polecenia oznaczone jako jeszcze niedostępne są w menu wyłączone.</p>\n"
          "<p><a href=\"#menu\">Menu</a> &middot; <a href=\"#popups\">Menu podręczne</a> &middot; "
          "<a href=\"#toolbars\">Paski narzędzi</a></p>\n");
    w.section("Menu", "menu", [](const HelpEntry& e) { return is(e.parent, "tool_menu"); });
    w.raw("<h3 id=\"Wtyczki\">Wtyczki</h3>\n"
          "<p>Menu pokazuje się, gdy w folderze programu jest folder <code>wtyczki</code>: jedna pozycja na każdy "
          "program wykonywalny, skrypt <code>*.sh</code> i dowiązanie symboliczne. Wtyczka dostaje trzy argumenty, "
          "każdy w apostrofach (apostrof wewnątrz podwojony): folder projektu, tabelę roboczą i tabelę aktywnego "
          "okna mapy lub tabeli punktów (pustą dla innego okna).</p>\n");
    w.section("Menu podręczne", "popups", [](const HelpEntry& e) { return is(e.kind, "Popup"); });
    w.section("Paski narzędzi", "toolbars", [](const HelpEntry& e) { return is(e.kind, "Toolbar"); });
    w.raw("</body>\n</html>\n");
    return w.take();
}

}  // namespace kavro::helpgen
