// The sheet writer's texts: their record kinds and sizes, and what the
// form-sheet window reads back of them.
#include "map/forms/formsheetwriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace kavro::forms {
namespace {

// A text record takes 13 units plus one for every 4 characters begun: 5 characters give 13 + 2 =
// 15, 255 give 13 + 64 = 77.
TEST(FormSheetWriter, TextUnitsFollowTheTextLength) {
    struct Case {
        std::size_t length;
        std::int32_t units;
    };
    for (const Case c : {Case{0, 13}, Case{1, 14}, Case{2, 14}, Case{5, 15}, Case{255, 77}}) {
        TTworz_Formularz w;
        ASSERT_TRUE(w.AddText(0, 0, false, 1, 2, 3, 4, 1, 0, 2.5, std::string(c.length, 'a')));
        EXPECT_EQ(w.Chain().End(), c.units) << c.length;
        EXPECT_EQ(w.Chain().Next(0), c.units) << c.length;
    }
}

TEST(FormSheetWriter, EditableTextsAreKind4AndFixedOnesKind3) {
    TTworz_Formularz w;
    // The arguments run vertical and horizontal alignment, editable or not, box, colour index,
    // flags, height, text. The values differ so that a swapped pair shows when they are read back.
    ASSERT_TRUE(w.AddText(1, 2, true, 10, 20, 15, 80, 4, 2, 3, "Zmienny"));
    ASSERT_TRUE(w.AddText(2, 0, false, 30, 20, 35, 80, 7, 1, 4, "$S"));
    std::vector<std::int16_t> kinds;
    w.Chain().Walk([&](std::int32_t, std::int16_t k) { kinds.push_back(k); });
    EXPECT_EQ(kinds, (std::vector<std::int16_t>{KindText, KindText3}));

    // Both read back with every value; the colour through the code table.
    const TextItem a = w.Chain().ReadText(0);
    EXPECT_EQ(a.Text, "Zmienny");
    EXPECT_EQ(a.Colour, 0x0000FFu);
    EXPECT_EQ(a.Flags, 2);
    EXPECT_EQ(a.VAlign, 1);
    EXPECT_EQ(a.HAlign, 2);
    EXPECT_DOUBLE_EQ(a.Height, 3);
    const TextItem b = w.Chain().ReadText(w.Chain().Next(0));
    EXPECT_EQ(b.Text, "$S");
    EXPECT_EQ(b.Colour, 0xFF0000u);
    EXPECT_DOUBLE_EQ(b.Box.XBottom, 30);
    EXPECT_DOUBLE_EQ(b.Box.YRight, 80);
}

TEST(FormSheetWriter, ReadingWidensOnlyEditableTextsOfNoHeight) {
    TTworz_Formularz w;
    ASSERT_TRUE(w.AddText(0, 0, true, 50, 10, 50, 90, 1, 0, 3, "Edytowalny"));
    ASSERT_TRUE(w.AddText(0, 0, false, 50, 10, 50, 90, 1, 0, 3, "Staly"));
    FormChain c;
    ASSERT_TRUE(c.LoadBinary(w.Chain().FileImage(), {}).Ok);
    // The reader puts a sheet-origin record first (5 units).
    ASSERT_EQ(c.Kind(0), KindSettings);
    // Reading lowers the bottom edge from 50 to 45.2 and leaves the top at 50, which gives the
    // editable text a box with some height. The fixed text keeps its flat box.
    const TextItem editable = c.ReadText(5);
    EXPECT_NEAR(editable.Box.XBottom, 45.2, 1e-12);
    EXPECT_DOUBLE_EQ(editable.Box.XTop, 50);
    const TextItem fixed = c.ReadText(c.Next(5));
    EXPECT_EQ(fixed.Text, "Staly");
    EXPECT_DOUBLE_EQ(fixed.Box.XBottom, 50);
    EXPECT_DOUBLE_EQ(fixed.Box.XTop, 50);
}

TEST(FormSheetWriter, TextThatDoesNotFitIsRefusedAndTheSheetKept) {
    TTworz_Formularz w;
    const std::string text(255, 'x');
    // Adds records of 77 units until one is refused; the loop relies on that refusal to end.
    while (w.AddText(0, 0, false, 0, 0, 1, 1, 1, 0, 2, text)) {
    }
    const std::int32_t end = w.Chain().End();
    // Room is left for the 5-unit sheet origin the reader inserts.
    EXPECT_LE(end + 5, kMaxEnd);
    // One more record plus the sheet origin would pass the limit, so the refusal did not come too
    // early.
    EXPECT_GT(end + 77 + 5, kMaxEnd);
    EXPECT_FALSE(w.AddText(0, 0, true, 0, 0, 1, 1, 1, 0, 2, text));
    // A refused text leaves no partial record behind, and the chain can still be saved and loaded.
    EXPECT_EQ(w.Chain().End(), end);
    FormChain c;
    ASSERT_TRUE(c.LoadBinary(w.Chain().FileImage(), {}).Ok);
    EXPECT_EQ(c.End(), end + 5);
}

}  // namespace
}  // namespace kavro::forms
