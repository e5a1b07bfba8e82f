// The construction panel: laying out its pages, the job buttons, the
// prompt of the pick, focus keys and the move and turn point functions.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "map/control/constructionpanel.h"
#include "map/control/mapcontroller.h"

using namespace kavro::mapwindow;

namespace {

TEST(ConstructionPanel, JobButtonLaysOutItsPage) {
    ConstructionPanel p;
    EXPECT_FALSE(p.Shown);
    const JobButton* b = FindJobButton("sbt12");
    ASSERT_TRUE(b);
    EXPECT_EQ(PressJobButton(p, *b), MakeToolCode(tool::Select, 12));
    EXPECT_TRUE(p.Shown);
    EXPECT_EQ(p.Page(), 2);
    EXPECT_EQ(p.Geometry().Width, 143);
    EXPECT_EQ(p.Geometry().Height, 454);
    EXPECT_EQ(p.Geometry().ComputeButtonWidth, 138);
    EXPECT_EQ(p.Geometry().CloseButtonLeft, 128);
    EXPECT_EQ(p.Geometry().Title, "Prosta prostopadła");
    EXPECT_TRUE(p.Geometry().StripShown);
    // The move page hides the strip, yet its height counts.
    PressJobButton(p, *FindJobButton("sbt31"));
    EXPECT_FALSE(p.Geometry().StripShown);
    EXPECT_EQ(p.Geometry().Height, 22 + 100 + 20);
    EXPECT_EQ(p.Page(), 11);
}

TEST(ConstructionPanel, SecondPressEmptiesPointsKeepsTypedValues) {
    ConstructionPanel p;
    const JobButton& b = *FindJobButton("sbt12");
    PressJobButton(p, b);
    for (const char* n : {"p_p1", "p_k1", "nr1", "pl1", "kl1", "pk1", "kk1", "nrop1", "nrk1"}) p.SetText(n, "9");
    p.SetValue("b1", 4.5);
    p.SetValue("p_c1", 7);
    p.SetValue("xp1", 1);
    p.SetValue("yk1", 2);
    p.SetChecked("rb12", true);
    p.SetChecked("rb15", true);
    p.SetText("p0", "3");  // another page keeps its fields
    PressJobButton(p, b);
    for (const char* n : {"p_p1", "p_k1", "nr1", "pl1", "kl1", "pk1", "kk1", "nrop1", "nrk1"})
        EXPECT_EQ(p.Text(n), "") << n;
    EXPECT_EQ(p.Value("xp1"), kPanelNoValue);
    EXPECT_EQ(p.Value("yk1"), kPanelNoValue);
    EXPECT_EQ(p.Value("b1"), 4.5);
    EXPECT_EQ(p.Value("p_c1"), 7);
    EXPECT_TRUE(p.Checked("rb12"));
    EXPECT_FALSE(p.Checked("rb11"));
    EXPECT_TRUE(p.Checked("rb15"));
    EXPECT_FALSE(p.Checked("rb13"));
    EXPECT_EQ(p.Text("p0"), "3");
}

TEST(ConstructionPanel, PagesAndButtonsAreComplete) {
    // Every field name is unique over the pages; the pages' initial radios.
    std::set<std::string> names;
    for (int page = 1; page <= 16; ++page)
        for (const PanelItem& i : PanelPage(page))
            if (*i.name) {
                EXPECT_TRUE(names.insert(i.name).second) << i.name;
            }
    EXPECT_TRUE(PanelPage(13).empty());
    ConstructionPanel p;
    for (const char* on : {"rb11", "rb13", "rb21", "rb23", "rb31", "rb33", "rb41", "rb43", "rb8_l", "cb61"})
        EXPECT_TRUE(p.Checked(on)) << on;
    for (const char* off : {"rb12", "rb14", "rb15", "rb8_p", "cb62", "katbtn"}) EXPECT_FALSE(p.Checked(off)) << off;
    // Each job button of the groups is known (but the two style windows).
    for (const ButtonGroup& g : ButtonGroups())
        for (const char* b : g.Buttons)
            EXPECT_TRUE(FindJobButton(b) || std::string(b) == "sbt33" || std::string(b) == "sbt34") << b;
    // The angle page's sub-mode follows the order chosen.
    p.SetChoice("rg24", 3);
    EXPECT_EQ(PressJobButton(p, *FindJobButton("sbt24")), MakeToolCode(tool::Select, 27));
    p.SetChoice("rg24", 1);
    EXPECT_EQ(AngleOrderCode(p), MakeToolCode(tool::Select, 25));
    EXPECT_EQ(PressJobButton(p, *FindJobButton("sbt21")), MakeToolCode(tool::Select, 0));
}

TEST(ConstructionPanel, PromptFollowsSubModeAndStep) {
    ConstructionPanel p;
    const std::string newLine = "Wskaż myszką punkt początkowy nowej prostej";
    const std::string startLine =
        "Wskaż myszką pierwszy punkt linii na ktorej będzie położony punkt początkowy nowej prostej";
    EXPECT_EQ(ConstructionPrompt(p, tool::Select, 13, 3), newLine);
    p.SetChecked("rb22", true);
    EXPECT_EQ(ConstructionPrompt(p, tool::Select, 13, 3), startLine);
    EXPECT_EQ(ConstructionPrompt(p, tool::Select, 12, 3), newLine);  // page 2 still "Nr"
    EXPECT_EQ(ConstructionPrompt(p, tool::Select, 15, 1), newLine);
    EXPECT_EQ(ConstructionPrompt(p, tool::Select, 15, 4), ConstructionPrompt(p, tool::Select, 12, 6));
    EXPECT_EQ(ConstructionPrompt(p, tool::Select, 11, 2),
              "Wskaż myszką punkt końcowy prostej na którą rzutowany będzie punkt");
    EXPECT_EQ(ConstructionPrompt(p, tool::Select, 16, 3), "Wskaż myszką punkt zrzutowany");
    EXPECT_EQ(ConstructionPrompt(p, tool::Select, 12, 1), "Wskaż myszką punkt początkowy prostej danej");
    // No prompt: other sub-modes, the pick's end, another tool.
    for (int sub : {17, 23, 24, 25, 26, 27, 28, 32}) EXPECT_EQ(ConstructionPrompt(p, tool::Select, sub, 1), "") << sub;
    EXPECT_EQ(ConstructionPrompt(p, tool::Select, 12, 0), "");
    EXPECT_EQ(ConstructionPrompt(p, tool::Select, 12, 7), "");
    EXPECT_EQ(ConstructionPrompt(p, tool::ClosedObject, 12, 1), "");
}

TEST(ConstructionPanel, FocusKeys) {
    struct Case {
        MapKey key;
        int shift, move;
    } cases[] = {{MapKey::Enter, 0, 1}, {MapKey::Down, 0, 1},     {MapKey::Up, 0, -1},
                 {MapKey::Enter, kShift, 0}, {MapKey::Down, kCtrl, 0}, {MapKey::Enter, kAlt, 1},
                 {MapKey::Left, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(FocusMove(c.key, c.shift), c.move);
}

TEST(ConstructionPanel, PointFunctions) {
    double x = 0, y = 0;
    const double shift[] = {2.5, -1};
    TranslatePointCallback(x, y, shift, 10, 20);
    EXPECT_DOUBLE_EQ(x, 12.5);
    EXPECT_DOUBLE_EQ(y, 19);
    // A quarter turn about the origin then a shift: x' = 1 - y, y' = 2 + x.
    const double a[] = {1, 2, 0, 1, -1, 0};
    AffinePointCallback(x, y, a, 3, 4);
    EXPECT_DOUBLE_EQ(x, -3);
    EXPECT_DOUBLE_EQ(y, 5);
}

TEST(ConstructionPanel, ChangesAreReported) {
    ConstructionPanel p;
    std::vector<std::string> changed;
    p.Changed = [&](const std::string& n) { changed.push_back(n); };
    p.SetText("p0", "1");
    p.SetText("p0", "1");  // no change, no report
    p.SetChecked("rb12", true);
    p.SetChecked("rb12", false);  // a radio button is not switched off by itself
    EXPECT_TRUE(p.Checked("rb12"));
    EXPECT_EQ(changed, (std::vector<std::string>{"p0", "rb12"}));
}

}  // namespace
