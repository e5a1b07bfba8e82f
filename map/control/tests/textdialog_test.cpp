// The text dialog's model: the angle and its reference, the width that
// follows the height, the checks of OK, the record back, and the recent
// texts (the daily clean-up, the stored row, "Zap.").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/control/textdialog.h"
#include "platform/db/table.h"

using namespace kavro::mapwindow;
using kavro::db::Date;
using kavro::db::FieldType;
using kavro::db::Table;

namespace {

Table recentTable() {
    kavro::db::TableDef def;
    def.fields = {
        {"id", FieldType::AutoInc},         {"tekst_s", FieldType::Text, 200}, {"tekst", FieldType::Memo},
        {"glue", FieldType::Bool},          {"font", FieldType::Text, 100},    {"h", FieldType::Float},
        {"kursywa", FieldType::Bool},       {"podkreslenie", FieldType::Bool}, {"podkreslenie1", FieldType::Bool},
        {"bold", FieldType::Bool},          {"przeslanianie", FieldType::Bool}, {"odnosnik", FieldType::Int32},
        {"kat", FieldType::Float},          {"kat1", FieldType::Bool},         {"kat_siatka", FieldType::Bool},
        {"kolor", FieldType::Int32},        {"szerokosc", FieldType::Bool},    {"szerokosc_v", FieldType::Float},
        {"sort_glue", FieldType::Int32},    {"data", FieldType::Date},
    };
    def.indexes = {kavro::db::secondaryIndex("id1", "sort_glue;tekst_s"), kavro::db::secondaryIndex("id2", "tekst_s")};
    return Table::createInMemory(def);
}

struct Row {
    std::string First, Text;
    Date Day;
    bool Keep = false;
    std::int64_t SortGlue = 0, Colour = 0;
};

std::vector<Row> rows(Table& t) {
    std::vector<Row> out;
    Table c = t.openAnother(kavro::db::OpenMode::ReadOnly);
    for (c.first(); c.hasCurrent() && !c.eof(); c.next())
        out.push_back({c.field("tekst_s").asString(), c.field("tekst").asString(), c.field("data").asDate(),
                       c.field("glue").asBool(), c.field("sort_glue").asInteger(), c.field("kolor").asInteger()});
    return out;
}

void addRow(Table& t, const std::string& first, const Date& day, bool keep) {
    t.append();
    t.field("tekst_s").setString(first);
    t.field("tekst").setString(first);
    t.field("glue").setBool(keep);
    t.field("sort_glue").setInteger(keep ? 0 : 1);
    t.field("data").setDate(day);
    t.post();
}

// set_kat and get_kat: the sign carries the reference both ways; angles
// beyond 1e10 are 0.
TEST(TextDialogModel, AngleAndItsReference) {
    struct Case {
        double in;
        const char* shown;
        bool grid;
        double out;
    } const cases[] = {{-10, "-10", true, -10}, {10, "10", false, 10},  {370, "10", false, 10},
                       {-350, "10", true, -350}, {2e10, "0", false, 0}, {-2e10, "0", true, -360},
                       {190, "-170", false, 190}};
    for (const Case& k : cases) {
        TextDialogModel m;
        m.SetAngle(k.in);
        EXPECT_EQ(m.AngleText, k.shown) << k.in;
        EXPECT_EQ(m.AgainstGrid, k.grid) << k.in;
        EXPECT_DOUBLE_EQ(m.GetAngle(), k.out) << k.in;
    }
    // Typed: 0 against the grid is -360, 370 against the frame 10.
    struct Typed {
        const char* text;
        bool grid;
        double out;
    } const typed[] = {{"0", true, -360},   {"370", false, 10},  {"-90", false, 270}, {"abc", false, 0},
                       {"1e11", true, -360}, {"45", true, -315}, {"45", false, 45}};
    for (const Typed& k : typed) {
        TextDialogModel m;
        m.AngleText = k.text;
        m.AgainstGrid = k.grid;
        EXPECT_DOUBLE_EQ(m.GetAngle(), k.out) << k.text;
    }
}

// Without "Szerokość" the width follows the height by the options' ratio;
// with it the typed width stays.
TEST(TextDialogModel, WidthFollowsTheHeightUnlessSet) {
    TextDialogModel m(0.4);
    m.SetHeightText("5");
    EXPECT_EQ(m.WidthText, "2");
    m.SetWidthSet(true);
    m.WidthText = "3.3";
    m.SetHeightText("10");
    EXPECT_EQ(m.WidthText, "3.3");
    m.SetWidthSet(false);
    EXPECT_EQ(m.WidthText, "4");
    EXPECT_TRUE(m.PreviewDrawable());
    m.SetHeightText("0.1");
    EXPECT_FALSE(m.PreviewDrawable());
}

// OK refuses the first bad control (a decimal comma among them) and fills
// the record otherwise; the record loaded and returned keeps its values.
TEST(TextDialogModel, OkChecksAndFillsTheRecord) {
    struct Case {
        const char* text;
        const char* height;
        bool widthSet;
        const char* width;
        bool typed;
        const char* angle;
        TextDialogFocus focus;
    } const cases[] = {
        {"", "2.5", false, "1", true, "0", TextDialogFocus::Text},
        {"A", "2,5", false, "1", true, "0", TextDialogFocus::Height},
        {"A", "2.5", true, "x", true, "0", TextDialogFocus::Width},
        {"A", "2.5", false, "x", true, "0", TextDialogFocus::None},
        {"A", "2.5", false, "1", true, "", TextDialogFocus::Angle},
        {"A", "2.5", false, "1", false, "", TextDialogFocus::None},
    };
    for (const Case& k : cases) {
        TextDialogModel m;
        m.Text = k.text;
        m.HeightText = k.height;
        m.WidthSet = k.widthSet;
        m.WidthText = k.width;
        m.AngleTyped = k.typed;
        m.AngleText = k.angle;
        TextSettingsRecord r;
        r.Text = "unchanged";
        EXPECT_EQ(m.Accept(r), k.focus) << k.text << "|" << k.height << "|" << k.width << "|" << k.angle;
        if (k.focus != TextDialogFocus::None) {
            EXPECT_EQ(r.Text, "unchanged");
        }
    }

    TextSettingsRecord in;
    in.Text = "Ab\r\ncd";
    in.FontName = "@kavro";  // matched ignoring case
    in.Height = 3.5;
    in.Width = 2;
    in.WidthSet = true;
    in.Bold = in.Underline = in.DoubleLine = in.Masking = true;
    in.Leader = 3;
    in.LeaderAllowed = true;
    in.Angle = -45;
    in.Colour = 0x00FF00;
    TextDialogModel m;
    m.Fonts = {"@KAVRO", "@DIN"};
    m.Load(in, true, 2);
    EXPECT_EQ(m.FontName, "@KAVRO");
    EXPECT_EQ(m.LeaderButton, 2);
    EXPECT_TRUE(m.WithLeader && m.AgainstGrid && m.QuickWindow);
    TextSettingsRecord out;
    ASSERT_EQ(m.Accept(out), TextDialogFocus::None);
    EXPECT_EQ(out.Text, in.Text);
    EXPECT_EQ(out.FontName, "@KAVRO");
    EXPECT_DOUBLE_EQ(out.Height, 3.5);
    EXPECT_DOUBLE_EQ(out.Width, 2);
    EXPECT_DOUBLE_EQ(out.Angle, -45);
    EXPECT_EQ(out.Leader, 2);
    EXPECT_EQ(out.Colour, 0x00FF00);
    EXPECT_TRUE(out.Bold && out.Underline && out.DoubleLine && out.Masking && out.WidthSet);
    // The leader box cleared: no leader whatever button is pressed; checked with none pressed: 1.
    m.WithLeader = false;
    m.Accept(out);
    EXPECT_EQ(out.Leader, 0);
    m.WithLeader = true;
    m.LeaderButton = 0;
    m.Accept(out);
    EXPECT_EQ(out.Leader, 1);
    // An unknown font selects nothing.
    in.FontName = "Nieznana";
    m.Load(in, false, 9);
    EXPECT_EQ(m.FontName, "");
    EXPECT_EQ(m.LeaderButton, 0);
}

// A recent row loaded: one decimal, its leader button pressed without the
// leader box changed (0 clears the box), "=====" from podkreslenie1's negation.
TEST(TextDialogModel, RecentRowLoads) {
    TextDialogModel m;
    m.WithLeader = true;
    RecentText r;
    r.Text = "Dom";
    r.Font = "@KAVRO";
    r.Height = 2.25;
    r.Width = 1;
    r.Angle = 12.34;
    r.Underline = true;
    r.SingleLine = false;
    r.Leader = 2;
    m.LoadRecent(r);
    EXPECT_EQ(m.HeightText, "2.2");
    EXPECT_EQ(m.AngleText, "12.3");
    EXPECT_EQ(m.WidthText, "1.0");
    EXPECT_EQ(m.LeaderButton, 2);
    EXPECT_TRUE(m.WithLeader);
    EXPECT_TRUE(m.DoubleLine);
    r.Leader = 0;
    m.LoadRecent(r);
    EXPECT_FALSE(m.WithLeader);
    EXPECT_EQ(m.LeaderButton, 2);
}

// The clean-up keeps today's rows and the kept ones; storing rewrites the
// row of the same first line (case counts) with its day kept, a first line
// of blanks stores nothing; "Zap." toggles the keep and its sort key.
TEST(RecentTexts, CleanUpStoreAndKeep) {
    Table t = recentTable();
    const Date today{2026, 5, 14}, yesterday{2026, 5, 13};
    addRow(t, "stary", yesterday, false);
    addRow(t, "trwały", {2020, 1, 1}, true);
    addRow(t, "dzisiejszy", today, false);
    PurgeRecentTexts(t, today);
    std::vector<Row> r = rows(t);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].First, "trwały");
    EXPECT_EQ(r[1].First, "dzisiejszy");

    TextDialogModel m;
    m.Text = "dzisiejszy\r\ndruga linia";
    m.HeightText = "3,5";
    m.Colour = -1;
    StoreRecentText(t, m, Date{2026, 5, 15});
    r = rows(t);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].Text, m.Text);
    EXPECT_EQ(r[1].Day, today);
    EXPECT_EQ(r[1].Colour, kRecentNoColour);
    {
        Table c = t.openAnother();
        c.last();
        EXPECT_DOUBLE_EQ(c.field("h").asFloat(), 3.5);
    }
    m.Text = "Dzisiejszy";
    StoreRecentText(t, m, Date{2026, 5, 15});
    m.Text = "   \r\nreszta";
    StoreRecentText(t, m, Date{2026, 5, 15});
    r = rows(t);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[2].First, "Dzisiejszy");
    EXPECT_EQ(r[2].Day, (Date{2026, 5, 15}));

    EXPECT_NE(FindRecentText(t, "DZIS"), 0);
    EXPECT_EQ(FindRecentText(t, "nic"), 0);
    Table c = t.openAnother();
    c.last();
    const std::int64_t id = c.rowId();
    ToggleRecentKeep(t, id);
    r = rows(t);
    EXPECT_TRUE(r[2].Keep);
    EXPECT_EQ(r[2].SortGlue, 0);
    ToggleRecentKeep(t, id);
    EXPECT_EQ(rows(t)[2].SortGlue, 1);
    // Read back as the quick window takes it.
    ASSERT_TRUE(c.findRowId(id));
    const RecentText back = ReadRecentText(c);
    EXPECT_EQ(back.Text, "Dzisiejszy");
    EXPECT_EQ(back.Colour, -1);
    EXPECT_TRUE(back.SingleLine);
}

}  // namespace
