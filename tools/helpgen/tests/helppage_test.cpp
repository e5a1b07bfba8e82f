// The help page: nesting of menus, captions as shown, the marks of what an
// item needs and whether it is built, and every line of the real table.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tools/helpgen/helppage.h"

namespace helppage_test {

using kavro::helpgen::CommandTable;
using kavro::helpgen::HelpEntry;
using kavro::helpgen::HelpPage;
using kavro::helpgen::ShownCaption;

std::size_t at(const std::string& page, std::string_view text) {
    const std::size_t i = page.find(text);
    EXPECT_NE(i, std::string::npos) << "missing: " << text;
    return i;
}

TEST(HelpPage, CaptionsDropTheAcceleratorAndKeepADoubledAmpersand) {
    struct Case {
        const char* caption;
        const char* shown;
    } cases[] = {{"&Plik", "Plik"}, {"Po&moc", "Pomoc"}, {"A && B", "A & B"}, {"&&&X", "&X"}, {"", ""}, {"a&", "a"}};
    for (const Case& c : cases) EXPECT_EQ(ShownCaption(c.caption), c.shown) << c.caption;
}

TEST(HelpPage, MenusNestTheirItemsInTableOrderWithTheirMarks) {
    const HelpEntry table[] = {
        {"bar", "", "Toolbar", "Pasek", "", "", "", "Always", "nullptr", "nullptr"},
        {"File1", "tool_menu", "Menu", "&Plik", "", "&File", "", "Always", "nullptr", "nullptr"},
        {"Sub1", "File1", "Menu", "&Eksport", "", "", "", "Always", "nullptr", "nullptr"},
        {"dxf", "Sub1", "Item", "<DXF> && co", "", "", "", "Map", "RouteToChild", "nullptr"},
        {"close", "File1", "Item", "Z&amknij", "", "&Close", "Ctrl+F4", "Always", "CloseActiveChild", "nullptr"},
        {"later", "File1", "Item", "Później", "", "", "", "Table", "nullptr", "PointTable"},
        {"btn", "bar", "Item", "Przycisk", "Pokazuje coś", "", "", "Project", "RunPanelCommand", "nullptr"},
        {"Help1", "tool_menu", "Menu", "Po&moc", "", "", "", "Always", "nullptr", "nullptr"},
    };
    const std::string page = HelpPage(table);
    // The menu bar first (its menus in order), the toolbars after.
    EXPECT_LT(at(page, "<h3 id=\"File1\">Plik</h3>"), at(page, "<h3 id=\"Help1\">Pomoc</h3>"));
    EXPECT_LT(at(page, "<h3 id=\"Help1\">"), at(page, "<h3 id=\"bar\">Pasek</h3>"));
    // The submenu holds its item, before the menu's next item.
    const std::size_t sub = at(page, "<li id=\"Sub1\"><b>Eksport</b>");
    const std::size_t dxf = at(page, "<li id=\"dxf\"><b>&lt;DXF&gt; &amp; co</b> <small>[aktywne okno mapy]</small></li>");
    const std::size_t close = at(page, "<li id=\"close\"><b>Zamknij</b> <kbd>Ctrl+F4</kbd> <span lang=\"en\">(Close)</span></li>");
    EXPECT_LT(sub, dxf);
    EXPECT_LT(dxf, close);
    EXPECT_LT(page.find("</ul>", dxf), close);
    at(page, "<li id=\"later\"><b>Później</b> <small>[aktywne okno tabeli punktów]</small> <em>(jeszcze niedostępne)</em></li>");
    at(page, "<li id=\"btn\"><b>Przycisk</b> &ndash; Pokazuje coś <small>[otwarty projekt]</small></li>");
    // Only the item without a handler is marked as not built (the text above the lists names the mark).
    const std::size_t lists = at(page, "<h2 id=\"menu\">");
    EXPECT_EQ(page.find("niedostępne", lists), page.rfind("niedostępne"));
}

TEST(HelpPage, EveryLineOfTheCommandTableHasItsPlace) {
    const std::string page = HelpPage(CommandTable());
    ASSERT_FALSE(CommandTable().empty());
    std::vector<std::string> absent;
    for (const HelpEntry& e : CommandTable())
        if (page.find("id=\"" + std::string(e.name) + "\"") == std::string::npos) absent.emplace_back(e.name);
    EXPECT_TRUE(absent.empty()) << absent.size() << " lines without a place, the first " << absent.front();
    at(page, "<li id=\"Contekst1\"><b>Pomoc Kavro</b> <span lang=\"en\">(Kavro help)</span></li>");
    EXPECT_EQ(page.find("<html"), page.rfind("<html"));
    EXPECT_NE(page.find("</html>"), std::string::npos);
}

}  // namespace helppage_test
