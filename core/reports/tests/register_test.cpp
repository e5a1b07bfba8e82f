/*
 * Checks the filing of a finished report in the project's register table. SaveReportToRegistry
 * takes the temp report file, converts it to RTF and stores that as a raw deflate stream, with
 * name, group, date and coordinate system beside it. The tests write a small report, save it, then
 * open the table read-only and compare the fields and the inflated text. The rest covers having
 * nothing to file, upgrading an older table, an independent check of the stream with Python, and
 * the mapping between titles and groups.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/reports/markup.h"
#include "core/reports/register.h"
#include "core/reports/rtfconvert.h"
#include "core/reports/tests/reports_fixture.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"

namespace {

namespace db = kavro::db;

// Gives each test a project folder, a scripted UI and a save context filled with fixed values, so
// that only the report itself and the options vary.
class RegisterTest : public reports_test::ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        installed_ = std::make_unique<kavro::ui::ScopedInstall>(&ui_);
        ctx_.projectDir = projectDir();
        // The context points to the options, so a test can change options_ between two saves and
        // the next save sees it.
        ctx_.options = &options_;
        ctx_.user = "Jan";
    }
    void TearDown() override {
        installed_.reset();
        ReportsFixture::TearDown();
    }
    // Writes the temp report file that a save picks up, with each line encoded and ended as the
    // report writer does it.
    void writeReport(const std::vector<std::pair<std::string, std::uint8_t>>& lines) {
        std::string bytes;
        for (const auto& [text, kind] : lines) bytes += EncodeReportLine(text, kind) + "\r\n";
        write(bin("wyniki.tmp"), bytes);
    }
    std::string registry() const { return projectDir() + "/pro/raporty.db"; }

    kavro::ui::ScriptedUi ui_;
    std::unique_ptr<kavro::ui::ScopedInstall> installed_;
    ReportSaveContext ctx_;
};

TEST_F(RegisterTest, FilesTheReportJustConvertedWhateverItsSize) {
    options_.Projection = 3;
    options_.Zone2000 = 2;
    // A stale rap.rtf of an earlier report must not be filed.
    write(bin("rap.rtf"), "{\\rtf1 stary raport}");
    writeReport({{"^j\"0\"b\"1\"t\"1\"^WSPÓŁRZĘDNE -> MIARY BIEGUNOWE - zad", kReportTitle}});
    // A report of a single title is under 128 bytes and must still count as data.
    ASSERT_LT(std::filesystem::file_size(bin("wyniki.tmp")), 128u);
    // Group 0 and empty names leave the choice to the save: the group and name then come from the
    // title, and the table name becomes "robocza".
    const std::int32_t first = SaveReportToRegistry(0, "", "", ctx_);
    EXPECT_GT(first, 0);
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Raport zapisany !");

    options_.Projection = 1;
    options_.Zone1965 = 5;
    // Turns off the message after saving; the count of shown messages stays at 1 below.
    options_.ConfirmReportSave = false;
    writeReport({{"TYTUŁ", kReportTitle}, {"tekst", kReportBody}});
    // Values that are given win over those from the title: group 8, the object's name and the
    // table "inna" are stored as passed.
    const std::int32_t second = SaveReportToRegistry(8, "Mój obiekt", "inna", ctx_);
    EXPECT_EQ(ui_.shown().size(), 1u);
    // Read after the second save, so it is that report's RTF and must equal the second row's
    // inflated text.
    const std::string rtf = read(bin("rap.rtf"));

    db::Table t = db::Table::open(registry(), db::OpenMode::ReadOnly);
    ASSERT_EQ(t.recordCount(), 2);
    t.first();
    EXPECT_EQ(t["Id"].asInteger(), first);
    EXPECT_EQ(t["grupa"].asInteger(), 28);
    EXPECT_EQ(t["nazwa"].asString(), "WSPÓŁRZĘDNE -> MIARY BIEGUNOWE - zad");
    EXPECT_EQ(t["tabela"].asString(), "robocza");
    EXPECT_EQ(t["uzytk"].asString(), "Jan");
    // The projection decides which zone option is used: 3 takes Zone2000, where 2 is stored as 21,
    // while 1 takes Zone1965 and stores its 5 as it is.
    EXPECT_EQ(t["uklad"].asString(), "2000/21");
    // Rows are numbered in steps of 10, so the second one gets 20.
    EXPECT_EQ(t["user_def"].asFloat(), 10);
    EXPECT_FALSE(t["zaz"].asBool());
    // Date and time come from the clock, so only their plausibility can be checked.
    EXPECT_GT(t["data"].asDate().year, 2000);
    EXPECT_EQ(t["czas"].asString().size(), 8u);
    const std::string firstRtf = InflateRaw(t["tekst"].value().bytes());
    EXPECT_NE(firstRtf.find("MIARY BIEGUNOWE - zad\\par"), std::string::npos);
    EXPECT_EQ(firstRtf.find("stary raport"), std::string::npos);
    t.next();
    EXPECT_EQ(t["Id"].asInteger(), second);
    EXPECT_EQ(t["grupa"].asInteger(), 8);
    EXPECT_EQ(t["nazwa"].asString(), "Mój obiekt");
    EXPECT_EQ(t["tabela"].asString(), "inna");
    EXPECT_EQ(t["uklad"].asString(), "1965/5");
    EXPECT_EQ(t["user_def"].asFloat(), 20);
    EXPECT_EQ(InflateRaw(t["tekst"].value().bytes()), rtf);
    const db::TableDef def = t.definition();
    EXPECT_EQ(def.indexes.size(), 4u);
}

TEST_F(RegisterTest, NothingToFile) {
    // No report file: the earlier rap.rtf is not filed.
    write(bin("rap.rtf"), "{\\rtf1 stary raport}");
    // A missing report file and an empty one end alike: the result is 0 and a message is shown.
    EXPECT_EQ(SaveReportToRegistry(0, "", "", ctx_), 0);
    write(bin("wyniki.tmp"), "");
    EXPECT_EQ(SaveReportToRegistry(0, "", "", ctx_), 0);
    ASSERT_EQ(ui_.shown().size(), 2u);
    EXPECT_EQ(ui_.shown()[1].message.text, "Brak danych !");
    // The register must not even be created when there is nothing to store in it.
    EXPECT_FALSE(std::filesystem::exists(registry()));
}

TEST_F(RegisterTest, OlderTableGainsTheColumn) {
    std::filesystem::create_directories(projectDir() + "/pro");
    db::TableDef old;
    // The layout of an older register: it has no "uklad" column, which EnsureReportRegistry has to
    // add to the existing table.
    old.fields = {{"Id", db::FieldType::AutoInc, 0, false}, {"grupa", db::FieldType::Int32, 0, false},
                  {"nazwa", db::FieldType::Text, 100, false}, {"data", db::FieldType::Date, 0, false},
                  {"czas", db::FieldType::Text, 8, false}, {"tabela", db::FieldType::Text, 50, false},
                  {"uzytk", db::FieldType::Text, 60, false}, {"zaz", db::FieldType::Bool, 0, false},
                  {"user_def", db::FieldType::Float, 0, false}, {"tekst", db::FieldType::Blob, 0, false}};
    old.indexes = {db::primaryIndex("Id", "Id"), db::secondaryIndex("idx_user_def", "user_def")};
    db::createTable(registry(), old);
    EnsureReportRegistry(projectDir());
    db::Table t = db::Table::open(registry(), db::OpenMode::ReadOnly);
    ASSERT_TRUE(t.hasField("uklad"));
    EXPECT_EQ(t.fields()[t.fieldIndex("uklad")].size, 15);
}

TEST_F(RegisterTest, PythonInflatesTheStoredStream) {
    // The check needs an outside interpreter, so without python3 it is skipped, not failed.
    if (std::system("python3 -c 'import zlib, sqlite3' > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is missing";
    // Braces, a backslash, a long run and a Polish letter make the RTF differ from the plain text.
    writeReport({{"TYTUŁ {x}", kReportTitle}, {std::string(200, '-') + " | \\ ł", kReportBody}});
    const std::int32_t id = SaveReportToRegistry(0, "", "", ctx_);
    ASSERT_GT(id, 0);
    db::Table t = db::Table::open(registry(), db::OpenMode::ReadOnly);
    t.first();
    write(root_ + "/blob", t["tekst"].value().bytes());
    t.close();
    const std::string script = root_ + "/check.py";
    // The window value -15 tells zlib to expect raw deflate data with no header or checksum, the
    // form stored in the table. A difference exits with 3, and an exception also gives a nonzero
    // code.
    write(script,
          "import sys, zlib\n"
          "data = open(sys.argv[1], 'rb').read()\n"
          "rtf = open(sys.argv[2], 'rb').read()\n"
          "sys.exit(0 if zlib.decompress(data, -15) == rtf else 3)\n");
    const std::string cmd = "python3 '" + script + "' '" + root_ + "/blob' '" + bin("rap.rtf") + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST(ReportGroupTest, TitlesToGroups) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"WSPÓŁRZĘDNE -> MIARY BIEGUNOWE - zad 7", "28"},
        {"PRZEKROJE - obliczenie powierzchni", "9"},
        {"NIWELACJA PRECYZYJNA", "16"},
        {"OBLICZENIE OBJĘTOŚCI Z PRZEKROJÓW PIONOWYCH", "6"},
        {"PODZIAŁ OBIEKTU nr 2", "3"},
        {"&TACHIMETRIA", "48"},
        {"coś innego", "0"},
        {"niwelacja", "0"},
    };
    // With true as the last argument the title is looked up and the group number returned as text.
    // Whatever follows a known title, such as "- zad 7", does not matter, and an unknown title
    // gives "0".
    for (const auto& [title, group] : cases) EXPECT_EQ(ReportGroupOfTitle(0, title, true), group) << title;
    // With false the lookup goes the other way, from number to name; 0 and 50 have no name and
    // give an empty string.
    EXPECT_EQ(ReportGroupOfTitle(49, "", false), "TRANSFORMACJA WSPÓŁRZĘDNYCH");
    EXPECT_EQ(ReportGroupOfTitle(0, "", false), "");
    EXPECT_EQ(ReportGroupOfTitle(50, "", false), "");
    EXPECT_THROW(InflateRaw("not deflate at all"), std::runtime_error);
    // Equal bytes shrink to a very short stream, so inflating has to produce far more output than
    // it was given.
    const std::string big(100000, 'q');
    EXPECT_EQ(InflateRaw(DeflateRaw(big)), big);
    // Empty input must survive the round trip as well, although its deflate stream is not empty.
    EXPECT_EQ(InflateRaw(DeflateRaw("")), "");
}

}  // namespace
