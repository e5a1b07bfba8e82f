// The crane-rail form sheet: its blocks along the track, the scale box and
// the sheet's file.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <string>

#include "compute/special/cranesheet.h"
#include "map/forms/formchain.h"
#include "settings/paths.h"

using namespace kavro::crane;

namespace {

// Rows are spread evenly from 0 to length, so Track(60, 4) puts them at 0, 20, 40 and 60 m. At
// least two rows are needed, because a single one would divide zero by zero. The product with
// length is taken first, which keeps the division in floating point.
CraneResults Track(double length, int rows) {
    CraneResults res;
    res.valid = true;
    res.dataKind = 1;
    for (int i = 0; i < rows; ++i) {
        CraneResultRow r;
        r.leftNumber = r.rightNumber = std::to_string(i + 1);
        r.leftX = r.rightX = length * i / (rows - 1);
        r.R = 20.0004;
        r.dHL = i;
        r.dHP = 2 * i;
        r.vL = 1;
        r.vP = -2;
        res.rows.push_back(r);
    }
    return res;
}

// Returns the first item with this text, or null. The pointer leads into the caller's vector and
// holds only as long as that vector is neither changed nor destroyed.
const CraneSheetItem* Find(const std::vector<CraneSheetItem>& items, const std::string& text) {
    auto it = std::find_if(items.begin(), items.end(), [&](const CraneSheetItem& i) { return i.text == text; });
    return it == items.end() ? nullptr : &*it;
}

// The value in the cell below a scale-box label.
std::string Below(const std::vector<CraneSheetItem>& items, const std::string& label) {
    const CraneSheetItem* l = Find(items, label);
    // A missing label gives a text of its own, so that a test expecting an empty cell cannot pass
    // just because the label is gone.
    if (!l) return "(no label)";
    // The value belongs to the label when it starts at the same x and lies in the row at y 15. An
    // empty result means a label without a value.
    for (const CraneSheetItem& i : items)
        if (i.kind == CraneSheetItem::Value && i.y1 == 15 && i.x1 == l->x1) return i.text;
    return "";
}

}  // namespace

TEST(CraneSheetTest, SixtyMetresAtOneToFiveHundred) {
    CraneTask task;
    const CraneResults res = Track(60, 4);
    CraneScales s;
    s.VertScale = 3;
    s.HorScale = 0.4;
    s.AlongScale = 0.002;
    const std::vector<CraneSheetItem> items = CraneSheetItems(task, res, s, 1);
    // Looks for the right end of the horizontal lines at y 275. At 0.002 the 60 m take 0.12 m, or
    // 120 mm, on paper: from x 45 to 165, and the line runs 5 mm further, to 170.
    double maxX = 0;
    for (const CraneSheetItem& i : items)
        if (i.kind == CraneSheetItem::Line && i.y1 == 275 && i.y2 == 275) maxX = std::max(maxX, i.x2);
    EXPECT_DOUBLE_EQ(maxX, 170);  // p = 120 mm
    const CraneSheetItem* pion = Find(items, "Suw_pion");
    ASSERT_NE(pion, nullptr);
    EXPECT_EQ(pion->kind, CraneSheetItem::Field);
    EXPECT_DOUBLE_EQ(pion->x1, 45);
    EXPECT_DOUBLE_EQ(pion->x2, 170);
    const CraneSheetItem* poz = Find(items, "Suw_poz");
    ASSERT_NE(poz, nullptr);
    EXPECT_DOUBLE_EQ(poz->fieldX0, -0.044 - 2.0 / 1000 * 0.4);
    // The last column: 60 m at x = 165, its values just right of the line.
    const CraneSheetItem* last = Find(items, "60.00");
    ASSERT_NE(last, nullptr);
    EXPECT_DOUBLE_EQ(last->x1, 165.2);
    EXPECT_EQ(last->style, 24);
    // The last row has dHL 3 and dHP 6, hence -3.0.
    EXPECT_NE(Find(items, "-3.0"), nullptr);  // dHL - dHP of the last row
    // R is 20.0004 in each row and is shown with three decimals.
    EXPECT_NE(Find(items, "20.000"), nullptr);
    EXPECT_EQ(Below(items, "Sk. p.pion."), "3 : 1");
    // A scale below one is turned round and given as a whole number: 1 / 0.4 is 2.5, shown as 3,
    // and 1 / 0.002 is 500. A scale above one, such as 3, is written as "3 : 1".
    EXPECT_EQ(Below(items, "Sk. p.poz."), "1 : 3");
    EXPECT_EQ(Below(items, "Sk. rozst."), "");
    EXPECT_EQ(Below(items, "Sk. odl."), "1 : 500");

    // Written through the sheet writer and read back.
    QTemporaryDir dir;
    const std::string file = dir.filePath("hala1.fr").toStdString();
    WriteCraneSheet(items, file);
    kavro::forms::FormChain chain;
    ASSERT_TRUE(chain.LoadFile(file, {}).Ok);
    int texts = 0, fields = 0, lines = 0;
    std::int32_t firstText = -1;
    // Counts the records by kind; a true comparison adds one. The start value -1 marks that no
    // text has been met yet, so only the first index is kept.
    chain.Walk([&](std::int32_t i, std::int16_t kind) {
        if (kind == kavro::forms::KindText && firstText < 0) firstText = i;
        texts += kind == kavro::forms::KindText;
        fields += kind == kavro::forms::KindWorkField;
        lines += kind == kavro::forms::KindLine;
    });
    EXPECT_EQ(fields, 2);
    // Labels and values both end up as text records, so the file must hold as many texts as the
    // two kinds together.
    EXPECT_EQ(texts, static_cast<int>(std::count_if(items.begin(), items.end(), [](auto& i) {
                  return i.kind == CraneSheetItem::Label || i.kind == CraneSheetItem::Value;
              })));
    EXPECT_GT(lines, 20);
    ASSERT_GE(firstText, 0);
    const kavro::forms::TextItem t = chain.ReadText(firstText);
    EXPECT_EQ(t.Text, "odległość [m]");
    // In the stored box X runs up the sheet and Y across it, the reverse of the items, where y1 is
    // the height. The label therefore lies between 265 and 275 in height and between 15 and 45
    // across.
    EXPECT_DOUBLE_EQ(t.Box.XBottom, 265);
    EXPECT_DOUBLE_EQ(t.Box.YLeft, 15);
    EXPECT_DOUBLE_EQ(t.Box.XTop, 275);
    EXPECT_DOUBLE_EQ(t.Box.YRight, 45);
    EXPECT_EQ(t.Height, 2);
    EXPECT_EQ(t.HAlign, 1);
}

TEST(CraneSheetTest, NoHeightChartAndRowsWithoutPlace) {
    CraneTask task;
    CraneResults res = Track(60, 4);
    // Copies the last row, so that the added row differs from a good one only in its missing left
    // point.
    res.rows.push_back(res.rows.back());
    res.rows.back().leftX = NoValue;  // a right point only
    res.rows.back().leftNumber.clear();
    CraneScales s;
    s.VertScale = 0;
    s.HorScale = 1;
    const std::vector<CraneSheetItem> items = CraneSheetItems(task, res, s, 0);
    // A vertical scale of 0 leaves out the height chart: its field, the "lewej" label and the
    // value in the scale box all go, while the horizontal chart stays.
    EXPECT_EQ(Find(items, "Suw_pion"), nullptr);
    EXPECT_EQ(Find(items, "lewej"), nullptr);
    EXPECT_EQ(Below(items, "Sk. p.pion."), "");
    EXPECT_EQ(Below(items, "Sk. p.poz."), "1 : 1");
    for (const CraneSheetItem& i : items) {
        // NoValue is a huge number, so an absent position that slipped into the drawing would
        // throw an item far off the sheet. The bound of 1000 catches that.
        EXPECT_LT(std::fabs(i.x1), 1000) << i.text;
        EXPECT_LT(std::fabs(i.x2), 1000) << i.text;
    }
}

TEST(CraneSheetTest, SheetFileIsNamedAfterTheTask) {
    // ProgramDir is a global, and the expected paths start with it. The task's own folder and
    // extension are dropped, a long name is kept whole, and a name without folder or extension
    // works as well.
    ProgramDir = "/opt/kavro";
    EXPECT_EQ(CraneSheetFile("/p/proj/hala1.swn"), "/opt/kavro/formular/hala1.fr");
    EXPECT_EQ(CraneSheetFile("/p/proj/suwnica_hala_polnocna.swn"), "/opt/kavro/formular/suwnica_hala_polnocna.fr");
    EXPECT_EQ(CraneSheetFile("Nieznany"), "/opt/kavro/formular/Nieznany.fr");
}
