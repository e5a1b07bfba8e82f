/*
 * Tests the record chain behind a form sheet: reading it from text lines and binary images,
 * editing records, saving, and walking it with offsets. The images tested have a 20-byte header
 * followed by 4-byte units, and record indexes count those units. A record starts with one unit
 * holding its kind in the high half and the index of the next record in the low half. Sheets
 * loaded from text start with a settings record of 5 units, so their first item is at index 5.
 */
#include "map/forms/formchain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace kavro::forms {
namespace {

std::vector<std::int16_t> kinds(const FormChain& c) {
    std::vector<std::int16_t> out;
    c.Walk([&](std::int32_t, std::int16_t k) { out.push_back(k); });
    return out;
}

// Walk goes on to the end, so the check on found keeps the first match from being overwritten. The
// result is -1 when no record has the kind.
std::int32_t firstOf(const FormChain& c, std::int16_t kind) {
    std::int32_t found = -1;
    c.Walk([&](std::int32_t i, std::int16_t k) {
        if (found < 0 && k == kind) found = i;
    });
    return found;
}

// Uses EXPECT because ASSERT can't be used in a function that returns a value. After a failed load
// the test goes on with whatever the chain then holds.
FormChain loaded(std::string_view text) {
    FormChain c;
    EXPECT_TRUE(c.LoadText(text, {}).Ok);
    return c;
}

// A scratch directory for one test, removed at the end. Its name comes from the running test, so
// it can only be made inside one, and two in the same test would share and delete the same
// directory.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        path = std::filesystem::temp_directory_path() /
               ("formchain_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted earlier run may have left under the same name.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

// Binary mode and an explicit size keep zero bytes and line ends exactly as given, which the image
// and CR LF tests rely on.
void writeBytes(const std::string& f, const std::string& bytes) {
    std::ofstream o(f, std::ios::binary);
    o.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(FormChain, EmptyChainHasSignatureAndNoRecords) {
    FormChain c;
    EXPECT_EQ(c.End(), 0);
    EXPECT_EQ(c.Version(), 0x8D);
    // The signature is 15 characters; the version byte follows at offset 15 and the chain length
    // at offset 16, which makes up the 20 bytes checked below.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.Bytes().data()), 15), "formularz Kavro");
    EXPECT_TRUE(kinds(c).empty());
    EXPECT_EQ(c.FileImage().size(), 20u);
}

TEST(FormChain, TextLinesBecomeRecordsOrAreIgnored) {
    // The keyword must match as a whole word, so LINIAX is ignored. A line with a missing or
    // malformed number gives no record and no error, while words left over after the needed values
    // do no harm. A TEKST line without its text is still a text.
    struct Case {
        const char* line;
        std::vector<std::int16_t> kinds;  // after the settings record
    } cases[] = {
        {"LINIA 10 10 10 10 1 0 0.5", {KindLine}},
        {";LINIA 10 10 10 10 1 0 0.5", {}},
        {"linia 10 10 10 10 1 0 0.5", {KindLine}},  // keywords in any case
        {"Tekst 10 20 30 40 0 1 0 2.5 a", {KindText}},
        {"LINIAX 10 10 10 10 1 0 0.5", {}},
        {"LINIA 10 10 10 10 1 0", {}},          // a value missing
        {"LINIA 10 10 10 x 1 0 0.5", {}},       // not a number
        {"POLE_ROBOCZE 10 20 30", {}},
        {"POLE_ROBOCZE 10 20 30 40 ramka", {KindWorkField}},
        {"GRUPA 0 0 10 10", {KindGroup}},
        {"KONIEC_GRUPA cokolwiek", {KindGroupEnd}},
        {"TEKST 10 20 30 40 0 1 0 2.5", {KindText}},
        {"uwaga", {}},
    };
    for (const Case& k : cases) {
        FormChain c = loaded(k.line);
        // Even a sheet whose lines are all ignored gets its settings record.
        std::vector<std::int16_t> want{KindSettings};
        want.insert(want.end(), k.kinds.begin(), k.kinds.end());
        EXPECT_EQ(kinds(c), want) << k.line;
    }
}

TEST(FormChain, LineValuesAndColourIndex) {
    // After the coordinates come the colour index, the style and the width: "4 2 0.5" is colour 4,
    // style 2 and width 0.5.
    FormChain c = loaded("LINIA 10 11 12 13 4 2 0.5\nLINIA 1 2 3 4 9 0 0.25\n");
    const std::int32_t i = firstOf(c, KindLine);
    const LineItem l = c.ReadLine(i);
    EXPECT_EQ(l.X1, 10);
    EXPECT_EQ(l.Y1, 11);
    EXPECT_EQ(l.X2, 12);
    EXPECT_EQ(l.Y2, 13);
    EXPECT_EQ(l.Style, 2);
    EXPECT_EQ(l.Width, 0.5);
    // Colours keep red in the lowest byte, so 0x0000FF is red, not blue.
    EXPECT_EQ(l.Colour, 0x0000FFu);  // red
    // One unit for the kind and next index, and 12 units of data.
    EXPECT_EQ(c.Next(i) - i, 13);
    EXPECT_EQ(c.ReadLine(c.Next(i)).Colour, 0u) << "index 9 is black";
}

TEST(FormChain, TextLineGivesKind4WithStylesAndWidenedBox) {
    // The four numbers after the coordinates are alignment, colour index, style flags and height.
    // Alignment counts row by row through a 3 by 3 grid: 2 is row 0, column 2, hence VAlign 0 and
    // HAlign 2.
    FormChain c = loaded("TEKST 10 20 10 80 2 4 3 5.0 Nazwa");
    const std::int32_t i = firstOf(c, KindText);
    ASSERT_GE(i, 0);
    const TextItem t = c.ReadText(i);
    EXPECT_EQ(t.Text, "Nazwa");
    EXPECT_EQ(t.VAlign, 0);
    EXPECT_EQ(t.HAlign, 2);
    EXPECT_EQ(t.Colour, 0x0000FFu);
    EXPECT_EQ(t.Flags, TextItalic | TextBold);
    EXPECT_EQ(t.Height, 5.0);
    // Both X values are 10, so the box has no height and is widened to 1.6 times the text height:
    // 1.6 * 5 = 8. With VAlign 0 the top stays at 10 and the bottom goes down to 2.
    EXPECT_DOUBLE_EQ(t.Box.XBottom, 2);
    EXPECT_DOUBLE_EQ(t.Box.XTop, 10);
    EXPECT_EQ(c.Next(i) - i, TextUnits(5));
}

TEST(FormChain, TextEdgeCases) {
    EXPECT_EQ(loaded("TEKST 10 20 30 40 0 1 0 2.5").ReadText(5).Text, "");
    const TextItem bottomRight = loaded("TEKST 10 20 30 40 8 1 0 2.5 A").ReadText(5);
    // Alignment 8 is 2 * 3 + 2, the last row and last column.
    EXPECT_EQ(bottomRight.VAlign, 2);
    EXPECT_EQ(bottomRight.HAlign, 2);
    // Boxes upside down are swapped; centred zero-height boxes grow both ways.
    const TextItem swapped = loaded("TEKST 30 0 10 40 0 1 0 2 A").ReadText(5);
    EXPECT_EQ(swapped.Box.XBottom, 10);
    EXPECT_EQ(swapped.Box.XTop, 30);
    // Alignment 3 is the middle row, so the 8 units are split into 4 on each side of 10, giving 6
    // to 14. Alignment 6 below is the last row: the bottom stays at 10 and the top rises to 18.
    const TextItem centred = loaded("TEKST 10 0 10 40 3 1 0 5 A").ReadText(5);
    EXPECT_DOUBLE_EQ(centred.Box.XBottom, 6);
    EXPECT_DOUBLE_EQ(centred.Box.XTop, 14);
    const TextItem bottom = loaded("TEKST 10 0 10 40 6 1 0 5 A").ReadText(5);
    EXPECT_DOUBLE_EQ(bottom.Box.XTop, 18);
}

TEST(FormChain, WorkFieldNamesAndUnits) {
    FormChain c;
    WorkField f;
    f.Box = {10, 10, 110, 210};
    f.TableName = "sample12345";  // 11 characters
    f.Designation = "6.125.30.01";
    ASSERT_TRUE(c.AppendWorkField(f));
    f.TableName = "krotka";
    ASSERT_TRUE(c.AppendWorkField(f));
    f.TableName = "";
    ASSERT_TRUE(c.AppendWorkField(f));
    // Appending to an empty chain adds no settings record, so the first field is at index 0.
    EXPECT_EQ(c.Next(0), 25) << "an 11-character name takes 25 units";
    EXPECT_EQ(c.Next(25) - 25, 24);
    // The name's length byte is at offset 66 of the record's data and its nine characters run from
    // 67 to 75. A longer name is marked by length 9 with code 0 as the ninth character, and
    // WorkFieldList must still give back all 11 characters.
    EXPECT_EQ(c.Bytes()[20 + 4 + 66], 9) << "length byte 9";
    EXPECT_EQ(c.Bytes()[20 + 4 + 75], 0) << "the ninth character has code 0";
    const auto list = c.WorkFieldList();
    ASSERT_EQ(list.size(), 2u) << "unnamed fields are not listed";
    EXPECT_EQ(list[0].TableName, "sample12345");
    EXPECT_EQ(list[0].Field.Designation, "6.125.30.01");
    EXPECT_EQ(list[1].TableName, "krotka");
}

TEST(FormChain, WorkFieldListStopsAtTen) {
    FormChain c;
    WorkField f;
    // Twelve named fields, t0 to t11, are stored, but the list ends with the tenth, t9.
    for (int n = 0; n < 12; ++n) {
        f.TableName = "t" + std::to_string(n);
        ASSERT_TRUE(c.AppendWorkField(f));
    }
    const auto list = c.WorkFieldList();
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list.back().TableName, "t9");
}

TEST(FormChain, ResizingMovesTheRecordsBehind) {
    FormChain c = loaded("TEKST 0 0 10 40 0 1 0 2 A\nLINIA 1 2 3 4 1 0 0.5\nTEKST 0 0 10 40 0 1 0 2 B\n");
    const std::int32_t first = firstOf(c, KindText);
    const std::int32_t l0 = c.End();
    TextItem t = c.ReadText(first);
    t.Text = std::string(40, 'x');
    ASSERT_TRUE(c.WriteText(first, t));
    // The end moves by exactly the difference between the sizes of the two texts, as nothing else
    // in the chain changes size.
    EXPECT_EQ(c.End(), l0 + TextUnits(40) - TextUnits(1));
    EXPECT_EQ(kinds(c), (std::vector<std::int16_t>{KindSettings, KindText, KindLine, KindText}));
    EXPECT_EQ(c.ReadText(first).Text, std::string(40, 'x'));
    // Indexes behind a resized record are stale after the write, so they are looked up again from
    // the record itself, whose own index stays put.
    const std::int32_t line = c.Next(first);
    EXPECT_EQ(c.ReadLine(line).Y2, 4);
    EXPECT_EQ(c.ReadText(c.NextTextAfter(first)).Text, "B");
    // And back down.
    t.Text = "";
    ASSERT_TRUE(c.WriteText(first, t));
    EXPECT_EQ(c.End(), l0 + TextUnits(0) - TextUnits(1));
    EXPECT_EQ(c.ReadLine(c.Next(first)).X1, 1);
    EXPECT_EQ(c.ReadText(c.NextTextAfter(first)).Text, "B");
    // At the end index both the kind and the next index read 0. Shrinking must leave this end mark
    // in place, without remains of the moved records.
    EXPECT_EQ(c.Kind(c.End()), 0);
    EXPECT_EQ(c.Next(c.End()), 0);
}

TEST(FormChain, SaveAndLoadGiveTheChainByteForByte) {
    TempDir dir;
    FormChain c = loaded(
        "POLE_ROBOCZE 10 10 110 210\nLINIA 0 0 100 50 1 2 0.35\nGRUPA 0 0 10 10\n"
        "TEKST 10 20 10 80 2 4 3 5.0 Nazwa\nKONIEC_GRUPA\n");
    WorkField f = c.ReadWorkField(firstOf(c, KindWorkField));
    // Eleven characters, so the long form of the name goes through the file as well.
    f.TableName = "longername1";
    ASSERT_TRUE(c.WriteWorkField(firstOf(c, KindWorkField), f));
    const std::string file = dir.file("a.fr");
    ASSERT_TRUE(c.SaveFile(file).Ok);
    EXPECT_EQ(std::filesystem::file_size(file), static_cast<std::uintmax_t>(20 + 4 * c.End()));
    FormChain d;
    ASSERT_TRUE(d.LoadFile(file, {}).Ok);
    ASSERT_EQ(d.End(), c.End());
    // Compares the header and the units in use, and nothing behind the end index.
    EXPECT_TRUE(std::equal(c.Bytes().begin(), c.Bytes().begin() + 20 + 4 * c.End(), d.Bytes().begin()));
    EXPECT_EQ(d.WorkFieldList().at(0).TableName, "longername1");
}

TEST(FormChain, SheetWithoutSettingsRecordGetsOne) {
    // A binary chain of the layout before the settings record: one line at 0.
    FormChain src;
    LineItem l{1, 2, 3, 4, 0, 0.5, 0};
    ASSERT_TRUE(src.AppendLine(l));
    ASSERT_TRUE(src.AppendGroupEnd());
    FormChain c;
    // The stored image has the line at 0 and the group end at 13. Putting 5 units of settings in
    // front moves them to 5 and 18 and the end to 19, so the stored next indexes must be shifted
    // too. The offset passed to the load becomes the base offset.
    ASSERT_TRUE(c.LoadBinary(src.FileImage(), {7, 8}).Ok);
    EXPECT_EQ(kinds(c), (std::vector<std::int16_t>{KindSettings, KindLine, KindGroupEnd}));
    EXPECT_EQ(c.Next(5), 18);
    EXPECT_EQ(c.ReadLine(5).Y2, 4);
    EXPECT_EQ(c.BaseOffset.X, 7);
    EXPECT_EQ(c.BaseOffset.Y, 8);
    EXPECT_EQ(c.End(), 19);
}

TEST(FormChain, OldTextLayoutIsUpgraded) {
    FormChain src = loaded("TEKST 0 0 10 40 0 1 0 2 Ab");
    std::string image = src.FileImage();
    // Index 5 plus the record's first unit: 20 + 4 * 6 = 44. The box fills the first 32 bytes of
    // the data, and the values rewritten below follow it without padding.
    const std::size_t d = 20 + 4 * 6;  // data of the text at index 5
    // Rewrite the text in the older layout: flags, alignments, height, colour.
    image[15] = static_cast<char>(0x8C);
    image[d + 32] = 3;
    image[d + 33] = 1;
    image[d + 34] = 2;
    const double h = 10;
    // Offsets 35 and 43 aren't aligned for a double or a 32-bit value, so the bytes are copied
    // instead of written through a cast pointer.
    std::memcpy(&image[d + 35], &h, 8);
    const std::uint32_t colour = 0x123456;
    std::memcpy(&image[d + 43], &colour, 4);
    FormChain c;
    ASSERT_TRUE(c.LoadBinary(image, {}).Ok);
    const TextItem t = c.ReadText(5);
    EXPECT_EQ(c.Version(), 0x8D);
    // The stored height of 10 is converted to 6.5 on loading, while colour, flags and alignments
    // only change place.
    EXPECT_DOUBLE_EQ(t.Height, 6.5);
    EXPECT_EQ(t.Colour, 0x123456u);
    EXPECT_EQ(t.Flags, 3);
    EXPECT_EQ(t.VAlign, 1);
    EXPECT_EQ(t.HAlign, 2);
    EXPECT_EQ(t.Text, "Ab");
}

TEST(FormChain, FaultyBinaryFilesAreRefusedAndTheChainKept) {
    FormChain good = loaded("LINIA 1 2 3 4 1 0 0.5\nLINIA 5 6 7 8 1 0 0.5\n");
    // The sound image has settings at 0 and lines at 5 and 18, and ends at 31. Each case below
    // spoils one thing in an image, so a refusal can be put down to that check.
    const std::string image = good.FileImage();
    const auto setU32 = [](std::string& s, std::size_t at, std::uint32_t v) { std::memcpy(&s[at], &v, 4); };
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    {
        std::string s = image;  // next index pointing back: a loop
        // The unit at index 5 holds kind 2, a line, and its next index. Pointing it at 5 itself
        // would make a walk go round without end.
        setU32(s, 20 + 4 * 5, (2u << 16) | 5u);
        cases.push_back({"loop", s});
    }
    {
        std::string s = image;  // next index beyond L
        setU32(s, 20 + 4 * 5, (2u << 16) | 400u);
        cases.push_back({"beyond L", s});
    }
    {
        std::string s = image;  // L beyond the file
        setU32(s, 16, 1000);
        cases.push_back({"L beyond the file", s});
    }
    {
        std::string s = image;  // negative L
        // Read as a signed 32-bit number this is -16.
        setU32(s, 16, 0xFFFFFFF0u);
        cases.push_back({"negative L", s});
    }
    {
        std::string s = image;  // a line record too short for its data
        // From 5 to 10 is 5 units, where a line needs 13.
        setU32(s, 20 + 4 * 5, (2u << 16) | 10u);
        cases.push_back({"short record", s});
    }
    {
        std::string s = image;  // longer than the chain
        s.resize(kChainBytes + 4, '\0');
        cases.push_back({"oversized", s});
    }
    {
        std::string s = image;  // text length beyond its record
        FormChain t = loaded("TEKST 0 0 10 40 0 1 0 2 A");
        s = t.FileImage();
        // The text's length byte is at offset 47 of its data; 200 characters can't fit in a record
        // sized for one.
        s[20 + 4 * 6 + 47] = static_cast<char>(200);
        cases.push_back({"text beyond its record", s});
    }
    TempDir dir;
    for (const Case& k : cases) {
        // The chain starts with other content than the faulty files, so a load that changed it
        // before refusing would show in the comparison below.
        FormChain c = loaded("GRUPA 0 0 1 1");
        const std::string before = c.FileImage();
        const std::string file = dir.file("bad.fr");
        writeBytes(file, k.bytes);
        const LoadResult r = c.LoadFile(file, {});
        EXPECT_FALSE(r.Ok) << k.what;
        EXPECT_NE(r.Message.find("nie jest poprawnym formularzem"), std::string::npos) << k.what << ": " << r.Message;
        EXPECT_EQ(c.FileImage(), before) << k.what;
    }
}

TEST(FormChain, TextFileWithMoreItemsThanFitIsRefused) {
    std::string text;
    // 5100 lines of 13 units and 5 units of settings make 66305, more than the 65535 that a 16-bit
    // next index can hold.
    for (int i = 0; i < 5100; ++i) text += "LINIA 1 2 3 4 1 0 0.5\n";
    FormChain c;
    const LoadResult r = c.LoadText(text, {});
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(r.Message.empty());
    // An end of 0 also shows that no settings record was left behind by the refused load.
    EXPECT_EQ(c.End(), 0) << "the chain is kept";
}

TEST(FormChain, FilesOfOtherKinds) {
    TempDir dir;
    FormChain c = loaded("LINIA 1 2 3 4 1 0 0.5");
    const LoadResult missing = c.LoadFile(dir.file("brak.frm"), {});
    EXPECT_FALSE(missing.Ok);
    EXPECT_EQ(missing.Message, "Brak pliku \"" + dir.file("brak.frm") + "\".");
    // Still the settings record and the line from before the failed load.
    EXPECT_EQ(kinds(c).size(), 2u);
    // Exactly the 16 bytes of the signature: read as text, an empty sheet.
    const std::string file = dir.file("sig.fr");
    writeBytes(file, FormChain().FileImage().substr(0, 16));
    ASSERT_TRUE(c.LoadFile(file, {3, 4}).Ok);
    // The earlier line is gone: an empty sheet is a successful load and replaces the chain.
    EXPECT_EQ(kinds(c), (std::vector<std::int16_t>{KindSettings}));
    // A text file through LoadFile, with CR LF line ends.
    writeBytes(file, "LINIA 1 2 3 4 1 0 0.5\r\nTEKST 0 0 10 40 0 1 0 2 Ab\r\n");
    ASSERT_TRUE(c.LoadFile(file, {}).Ok);
    // A carriage return left on the line would show up here as a third character.
    EXPECT_EQ(c.ReadText(c.NextTextAfter(0)).Text, "Ab");
}

TEST(FormChain, ExtentAndOffsets) {
    FormChain c;
    ASSERT_TRUE(c.LoadText("LINIA 0 0 100 50 1 0 0.5", {}).Ok);
    EXPECT_FALSE(FormChain().GetExtent().has_value());
    c.BaseOffset = {10, 0};
    const auto e = c.GetExtent();
    ASSERT_TRUE(e);
    // The base offset is subtracted from the stored coordinates, so 0 to 100 becomes -10 to 90.
    EXPECT_EQ(e->MinX, -10);
    EXPECT_EQ(e->MaxX, 90);
    EXPECT_EQ(e->MinY, 0);
    EXPECT_EQ(e->MaxY, 50);
    // A group shifts what follows by its origin; its end restores the base.
    FormChain g = loaded("GRUPA 0 0 1 1\nLINIA 0 0 1 1 1 0 1\nKONIEC_GRUPA\nLINIA 0 0 1 1 1 0 1\n");
    std::int32_t line = 0;
    g.Walk([&](std::int32_t i, std::int16_t k) {
        // The GRUPA line gives only a box, so the origin of 5 and 6 is written into the record
        // afterwards.
        if (k == KindGroup) g.WriteGroup(i, {{0, 0, 1, 1}, 5, 6});
    });
    std::vector<Offset> seen;
    g.WalkWithOffset([&](std::int32_t, std::int16_t k, const Offset& o) {
        if (k == KindLine) {
            seen.push_back(o);
            ++line;
        }
    });
    ASSERT_EQ(seen.size(), 2u);
    // Inside the group the offset is the base less the origin, 0 - 5 = -5; after the group end
    // it's the base of 0 again.
    EXPECT_EQ(seen[0].X, -5);
    EXPECT_EQ(seen[0].Y, -6);
    EXPECT_EQ(seen[1].X, 0);
}

}  // namespace
}  // namespace kavro::forms

namespace kavro::forms {
namespace {

TEST(FormChain, ShippedSheetLoads) {
    FormChain c;
    const LoadResult r = c.LoadFile(std::string(KAVRO_SOURCE_DIR) + "/data/formular/ramka_a4.frm", {});
    ASSERT_TRUE(r.Ok) << r.Message;
    int lines = 0, texts = 0, fields = 0;
    c.Walk([&](std::int32_t, std::int16_t k) {
        lines += k == KindLine;
        texts += k == KindText;
        fields += k == KindWorkField;
    });
    // These counts and the extent below are those of the shipped sheet, so a change to that sheet
    // means changing them here.
    EXPECT_EQ(lines, 7);
    EXPECT_EQ(texts, 12);
    EXPECT_EQ(fields, 1);
    const auto e = c.GetExtent();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->MaxX, 277);
    EXPECT_EQ(e->MaxY, 200);
    // Texts are kept in code page 1250, as the form editor writes them.
    std::string shown;
    c.Walk([&](std::int32_t i, std::int16_t k) {
        // rfind with position 0 looks only at the start of the text. Texts beginning with the
        // UTF-8 spelling are passed over, and those with the byte 0xB3, the letter ł in code page
        // 1250, are taken; the last match is kept.
        if (k == KindText && c.ReadText(i).Text.rfind("Godło", 0) == std::string::npos &&
            c.ReadText(i).Text.find('\xB3') != std::string::npos)
            shown = c.ReadText(i).Text;
    });
    EXPECT_EQ(shown, "God\xB3o:");
}

}  // namespace
}  // namespace kavro::forms
