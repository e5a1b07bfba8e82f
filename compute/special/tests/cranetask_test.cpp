// Crane-rail task files: the .swn task written and read back, the checks of
// what a file may hold, and the .suw records of the DOS version.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <string>

#include "compute/special/cranetask.h"

using namespace kavro::crane;

namespace {

// Binary mode keeps the line ends as they are on disk. A file that cannot be opened reads as an
// empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the bytes
// are on disk when the function returns.
void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

// Comma and point are both decimal marks, and blanks around the number are ignored. Empty text and
// 1E20 both succeed and mean an absent value. Text that is no number, a nan and 1e400, which does
// not fit a double, are refused.
TEST(CraneTaskFileTest, ParseTaskFloat) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"12,5", true, 12.5}, {"12.5", true, 12.5}, {" -3.25 ", true, -3.25}, {"1E20", true, NoValue},
        {"1e20", true, NoValue}, {"", true, NoValue}, {"abc", false, 0}, {"1,2,3", false, 0},
        {"nan", false, 0}, {"1e400", false, 0},
    };
    for (const Case& c : cases) {
        double v = -1;
        EXPECT_EQ(ParseTaskFloat(c.text, v), c.ok) << c.text;
        // The output is compared only after a success; what a refused text leaves in v is not
        // fixed here.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(CraneTaskFileTest, SectionsRoundTripKeepsEveryRowAtFullPrecision) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("hala1.swn").toStdString();
    CraneTask t;
    t.sections[0].numer = "S1";
    // The sum is not exactly 0.3 in binary and needs 17 significant digits to survive as text. The
    // exact comparison after reading would fail if the writer used fewer.
    t.sections[0].chainage = 0.1 + 0.2;
    t.sections[0].a = 512.345678901234;
    t.sections[0].R = 20001.5;
    t.sections[0].b = 480;
    t.sections[1].numer = "S2";  // no chainage: not computed, still saved
    t.sections[2].numer = "S3";
    t.sections[2].chainage = 12;
    t.sections[2].Hp = -3.5;
    std::string err;
    ASSERT_TRUE(WriteCraneTask(path, t, err)) << err;

    CraneTask back;
    // These two are set before reading to show what the read replaces: FitDegree comes back as 2,
    // not 4, while HorizontalOnly is still true afterwards.
    back.options.HorizontalOnly = true;
    back.options.FitDegree = 4;
    ASSERT_TRUE(ReadCraneTask(path, back, err)) << err;
    // A new task starts with ten section rows; after reading there are three, up to the last one
    // that was filled.
    ASSERT_EQ(back.sections.size(), 3u);
    EXPECT_EQ(back.options.DataKind, 0);
    EXPECT_EQ(back.options.FitDegree, 2);
    EXPECT_TRUE(back.options.HorizontalOnly);
    EXPECT_EQ(back.sections[0].chainage, 0.1 + 0.2);
    EXPECT_EQ(back.sections[0].a, 512.345678901234);
    EXPECT_EQ(back.sections[0].R, 20001.5);
    EXPECT_EQ(back.sections[1].numer, "S2");
    EXPECT_FALSE(Present(back.sections[1].chainage));
    EXPECT_EQ(back.sections[2].Hp, -3.5);
    EXPECT_FALSE(Present(back.sections[2].Hl));
    // Section S1 alone has a chainage, a, R and b. S2 lacks the chainage and S3 has only a
    // chainage and Hp, so neither counts, though both are kept in the file.
    EXPECT_EQ(CountFilledRows(back), 1);
}

TEST(CraneTaskFileTest, CoordinatesOverwriteTheOldFile) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("t.swn").toStdString();
    CraneTask t;
    t.options.DataKind = 1;
    t.coords[0] = {"L1", 100.25, 200.5, 10.125, true};
    t.coords[1] = {"P1", 100.25, 220.5, kavro::crane::NoValue, false};
    std::string err;
    ASSERT_TRUE(WriteCraneTask(path, t, err)) << err;
    // The second write holds less than the first. If the writer merged into the old file, the
    // former rail mark and the group of the second point would remain and be read back later.
    t.coords[0].left = false;
    t.coords[1] = CraneCoordRow{};
    ASSERT_TRUE(WriteCraneTask(path, t, err)) << err;
    const std::string text = Slurp(path);
    EXPECT_EQ(text.find("l=1"), std::string::npos) << text;
    EXPECT_EQ(text.find("wsp1"), std::string::npos) << text;

    t.coords[1] = {"P1", 100.25, 220.5, kavro::crane::NoValue, false};
    t.coords[0].left = true;
    ASSERT_TRUE(WriteCraneTask(path, t, err)) << err;
    CraneTask back;
    ASSERT_TRUE(ReadCraneTask(path, back, err)) << err;
    EXPECT_EQ(back.options.DataKind, 1);
    // Unlike the sections, the coordinate rows keep their full number of 600 although two were
    // written.
    EXPECT_EQ(back.coords.size(), 600u);
    EXPECT_TRUE(back.coords[0].left);
    EXPECT_FALSE(back.coords[1].left);
    EXPECT_EQ(back.coords[0].H, 10.125);
    EXPECT_FALSE(Present(back.coords[1].H));
    // The second point has no H and still counts, so a height is not needed for a coordinate row
    // to be filled.
    EXPECT_EQ(CountFilledRows(back), 2);
}

TEST(CraneTaskFileTest, BadFilesAreRefusedAndLeaveTheTask) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("bad.swn").toStdString();
    struct Case {
        const char* what;
        const char* text;
    } cases[] = {
        {"no count", "[Ustawienia]\nTyp danych=0\n"},
        {"301 sections", "[Ustawienia]\nIlosc punktow=301\nTyp danych=0\n"},
        {"601 points", "[Ustawienia]\nIlosc punktow=601\nTyp danych=1\n"},
        {"negative count", "[Ustawienia]\nIlosc punktow=-1\n"},
        {"unknown kind", "[Ustawienia]\nIlosc punktow=1\nTyp danych=2\n"},
        {"bad number", "[Ustawienia]\nIlosc punktow=1\n[grid1_0]\nnumer=1\nbiezaca x=x12\n"},
        {"bad rail mark", "[Ustawienia]\nIlosc punktow=1\nTyp danych=1\n[wsp0]\nnumer=1\nx=1\ny=2\nl=yes\n"},
    };
    // The counts of 301 and 601 are one above the limits of 300 sections and 600 points. In each
    // case the error must name the file.
    for (const Case& c : cases) {
        Put(path, c.text);
        CraneTask t;
        // A marker in the old data: a refused file must leave the task untouched, so both this
        // number and the ten default rows must still be there afterwards.
        t.sections[0].numer = "keep";
        std::string err;
        EXPECT_FALSE(ReadCraneTask(path, t, err)) << c.what;
        EXPECT_NE(err.find("bad.swn"), std::string::npos) << c.what << ": " << err;
        EXPECT_EQ(t.sections[0].numer, "keep") << c.what;
        EXPECT_EQ(t.sections.size(), 10u) << c.what;
    }
    CraneTask t;
    std::string err;
    EXPECT_FALSE(ReadCraneTask(dir.filePath("none.swn").toStdString(), t, err));
    // The message gives the file name without its folder.
    EXPECT_EQ(err, "Nie ma pliku none.swn.");
}

TEST(CraneTaskFileTest, MissingKeysReadAsAbsent) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("m.swn").toStdString();
    // There is no "Typ danych" key, so the data are taken as sections. The number has 12
    // characters and is cut to 10. A key with no value and a key that is not there both read as
    // absent, and the second row, which has no group at all, still takes its place as an empty
    // row.
    Put(path, "[Ustawienia]\nIlosc punktow=2\n[grid1_0]\nnumer=ABCDEFGHIJKL\nbiezaca x=12,5\nodczyt l a=\n");
    CraneTask t;
    std::string err;
    ASSERT_TRUE(ReadCraneTask(path, t, err)) << err;
    ASSERT_EQ(t.sections.size(), 2u);
    EXPECT_EQ(t.sections[0].numer, "ABCDEFGHIJ");
    EXPECT_EQ(t.sections[0].chainage, 12.5);
    EXPECT_FALSE(Present(t.sections[0].a));
    EXPECT_FALSE(Present(t.sections[0].R));
    EXPECT_TRUE(t.sections[1].Empty());
}

TEST(CraneTaskFileTest, SuwRecords) {
    std::vector<CraneSectionRow> rows(2);
    rows[0].numer = "Ł12";
    rows[0].chainage = 1.5;
    rows[0].a = 500.25;
    rows[0].b = 480;
    rows[0].R = 20000;
    rows[0].status = "a";
    rows[1].numer = "2";
    rows[1].extra[3] = 7;
    const std::string bytes = EncodeSuw(rows);
    // Two records of 109 bytes each.
    ASSERT_EQ(bytes.size(), 218u);
    // The Polish letter takes two bytes in UTF-8 but one in code page 852, so the length is 3 and
    // not 4.
    EXPECT_EQ(bytes[0], 3);  // length byte, then the number in code page 852
    std::vector<CraneSectionRow> back;
    std::string err;
    ASSERT_TRUE(DecodeSuw(bytes, back, err)) << err;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].numer, "Ł12");
    EXPECT_EQ(back[0].a, 500.25);
    EXPECT_EQ(back[0].b, 480);
    EXPECT_EQ(back[0].R, 20000);
    EXPECT_EQ(back[0].status, "a");
    EXPECT_EQ(back[1].extra[3], 7);
    EXPECT_FALSE(Present(back[1].chainage));

    // No bytes are a valid file of no records: the call succeeds and clears the rows left from
    // before.
    ASSERT_TRUE(DecodeSuw("", back, err));
    EXPECT_TRUE(back.empty());

    // In a record, byte 0 is the length of the number, which may be at most 10, and byte 107 is
    // the length of the status, at most 1. The altered length bytes replace existing ones, so the
    // total stays 218 and the size check alone cannot explain the refusal.
    struct Case {
        const char* what;
        std::string bytes;
    } bad[] = {
        {"not whole records", bytes.substr(0, 200)},
        {"number length 11", std::string(1, '\x0B') + bytes.substr(1)},
        {"number length 255", std::string(1, '\xFF') + bytes.substr(1)},
        {"status length 2", bytes.substr(0, 107) + '\x02' + bytes.substr(108)},
        {"301 records", std::string(301 * 109, '\0')},
    };
    for (const Case& c : bad) {
        // The rows are put back before each case, so the size check shows that a refused file does
        // not touch them.
        back = rows;
        EXPECT_FALSE(DecodeSuw(c.bytes, back, err)) << c.what;
        EXPECT_EQ(back.size(), 2u) << c.what;
    }
    std::string nan = bytes;
    // Eight bytes of FF form a NaN in IEEE format. They overwrite the first value of the first
    // record, which starts at byte 11, after the length byte and ten characters.
    for (int i = 0; i < 8; ++i) nan[11 + i] = '\xFF';
    EXPECT_FALSE(DecodeSuw(nan, back, err));

    QTemporaryDir dir;
    const std::string path = dir.filePath("old.suw").toStdString();
    Put(path, bytes);
    CraneTask t;
    ASSERT_TRUE(ImportSuw(path, t, err)) << err;
    EXPECT_EQ(t.sections.size(), 2u);
    // One byte more than 300 whole records. The import must fail and leave the two sections of the
    // earlier import in the task.
    Put(path, std::string(300 * 109 + 1, '\0'));
    EXPECT_FALSE(ImportSuw(path, t, err));
    EXPECT_EQ(t.sections.size(), 2u);
    EXPECT_FALSE(ImportSuw(dir.filePath("none.suw").toStdString(), t, err));
}
