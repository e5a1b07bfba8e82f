/*
 * Checks how an old results journal, a file of encoded report lines, is read and moved into the
 * report register. The first tests call the parsing steps on strings: dates, directive groups, and
 * the index that cuts a journal into entries. The import tests then put a journal in a project
 * folder, run ImportOldJournal and read back the register table, the renamed journal and the
 * messages shown. A scripted UI stands in for the user there, so it has to be installed before an
 * import runs.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/reports/journal.h"
#include "core/reports/markup.h"
#include "core/reports/register.h"
#include "core/reports/tests/reports_fixture.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"

namespace {

namespace db = kavro::db;

TEST(JournalDateTest, DayFirstYearFirstAndRemembered) {
    struct Case {
        const char* text;
        ReportDate expected;
    };
    // Each case starts a new import.
    const std::vector<Case> fresh = {
        {"12.3.98", {1998, 3, 12}},    {"2003.12.5", {2003, 12, 5}}, {"12.03.1998", {1998, 3, 12}},
        {"31.12.2004", {2004, 12, 31}}, {"5.1.03", {2003, 1, 5}},    {"1999-07-20", {1999, 7, 20}},
        {"31.2.99", {0, 0, 0}},        {"", {0, 0, 0}},              {"3.4.2", {2002, 4, 3}},
        {"2.3.1", {2001, 3, 2}},       {"7.13.98", {0, 0, 0}},
    };
    for (const Case& c : fresh) {
        // A fresh Unknown for each case keeps the order shown by "2003.12.5" from reaching
        // "3.4.2", which with no hint is read day first as 3 April 2002.
        JournalDateOrder order = JournalDateOrder::Unknown;
        const ReportDate d = ParseJournalDate(c.text, order);
        EXPECT_EQ(std::tie(d.year, d.month, d.day), std::tie(c.expected.year, c.expected.month, c.expected.day)) << c.text;
    }
    // A day and a year below 5 in both places: the order an earlier entry showed.
    JournalDateOrder order = JournalDateOrder::Unknown;
    // 2001 cannot be a day, so this entry settles the order; ParseJournalDate passes it on through
    // the reference argument.
    ParseJournalDate("2001.3.12", order);
    EXPECT_EQ(order, JournalDateOrder::YearFirst);
    ReportDate d = ParseJournalDate("2.3.4", order);
    EXPECT_EQ(std::tie(d.year, d.month, d.day), std::make_tuple(2002, 3, 4));
    // The remembered order is not final: 98 can only be a year, so this entry turns it round and
    // the same "2.3.4" moves from 2002-03-04 to 2004-03-02.
    ParseJournalDate("12.3.98", order);
    EXPECT_EQ(order, JournalDateOrder::DayFirst);
    d = ParseJournalDate("2.3.4", order);
    EXPECT_EQ(std::tie(d.year, d.month, d.day), std::make_tuple(2004, 3, 2));
}

TEST(JournalDateTest, NumbersAndDirectives) {
    EXPECT_EQ(LeadingNumber("12.3.98"), 12);
    EXPECT_EQ(MiddleNumber("12.3.98"), 3);
    EXPECT_EQ(TrailingNumber("12.3.98"), 98);
    // A part that is missing or not a number reads as 1, not 0.
    EXPECT_EQ(LeadingNumber("x"), 1);
    EXPECT_EQ(MiddleNumber("12"), 1);
    EXPECT_EQ(TrailingNumber(""), 1);
    // A group runs from one ^ to the next and goes with both carets; the text between groups
    // stays, blanks included.
    EXPECT_EQ(RemoveDirectiveGroups("^j\"1\"^TYTUŁ ^b\"1\"^x"), "TYTUŁ x");
    // A caret with no partner takes the rest of the line with it.
    EXPECT_EQ(RemoveDirectiveGroups("a ^ niezamknięta"), "a ");
}

// Builds journal bytes the way the writer stores them, one encoded line and CR LF for each pair,
// so the tests can state plain text and kinds.
std::string journalOf(const std::vector<std::pair<std::string, std::uint8_t>>& lines) {
    std::string bytes;
    for (const auto& [t, k] : lines) bytes += EncodeReportLine(t, k) + "\r\n";
    return bytes;
}

TEST(JournalIndexTest, EntriesStartAtTheirDateLines) {
    const std::string bytes = journalOf({{"12.3.98", kReportDate},
                                         {"^j\"1\"^WCIĘCIE WSTECZ - zad 1", kReportTitle},
                                         {"wiersz 1", kReportBody},
                                         {"2003.12.5", kReportDate},
                                         {"WYKAZ WSPÓŁRZĘDNYCH " + std::string(60, 'x'), kReportTitle},
                                         {"wiersz 2 --- #", kReportBody}});
    const std::vector<std::string> lines = SplitReportLines(bytes);
    // Starts as true so that the check below proves IndexJournal sets the flag even when nothing
    // was cut.
    bool truncated = true;
    const auto entries = IndexJournal(lines, truncated);
    EXPECT_FALSE(truncated);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].title, "WCIĘCIE WSTECZ - zad 1");
    EXPECT_EQ(entries[0].date, "12.3.98");
    EXPECT_EQ(entries[0].start, 0);
    // The 20 characters before the x's leave room for 30 of them. The limit counts characters: Ó,
    // Ł and Ę take two bytes each in UTF-8, so this title is 53 bytes long.
    EXPECT_EQ(entries[1].title, "WYKAZ WSPÓŁRZĘDNYCH " + std::string(30, 'x'));  // 50 characters
    EXPECT_EQ(entries[1].start, 3);
    EXPECT_EQ(JournalReportLines(lines, entries[0]).size(), 3u);
    const auto second = JournalReportLines(lines, entries[1]);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second.back(), lines.back());

    std::vector<std::pair<std::string, std::uint8_t>> many = {{"1.1.2000", kReportDate}};
    // One date line is followed by three titles more than the limit, so titles without a date line
    // of their own must open entries too.
    for (int i = 0; i < kJournalMaxEntries + 3; ++i) many.emplace_back("T" + std::to_string(i), kReportTitle);
    EXPECT_EQ(IndexJournal(SplitReportLines(journalOf(many)), truncated).size(), std::size_t(kJournalMaxEntries));
    EXPECT_TRUE(truncated);
}

class JournalImportTest : public reports_test::ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        // Goes in after the base fixture is ready and comes out before it is torn down, so
        // TearDown runs in the reverse order.
        installed_ = std::make_unique<kavro::ui::ScopedInstall>(&ui_);
    }
    void TearDown() override {
        installed_.reset();
        ReportsFixture::TearDown();
    }
    std::string journal() const { return projectDir() + "/wyniki.geo"; }
    std::string renamed() const { return projectDir() + "/wyniki.ge_"; }
    kavro::ui::ScriptedUi ui_;
    // Holds a pointer to ui_, so it is declared after it and destroyed first.
    std::unique_ptr<kavro::ui::ScopedInstall> installed_;
};

TEST_F(JournalImportTest, FilesEveryReportThenRenames) {
    // The braces and the backslash are RTF syntax and must come through the conversion as text.
    // The two dates use different orders within one journal.
    write(journal(), journalOf({{"12.3.98", kReportDate},
                                {"NIWELACJA PRECYZYJNA - ciąg {1}", kReportTitle},
                                {"| 1 | 2 \\ |", kReportBody},
                                {"2003.12.5", kReportDate},
                                {"coś innego", kReportTitle},
                                {"tekst", kReportBody}}));
    // A renamed journal from an earlier import is in the way; the new one has to replace it.
    write(renamed(), "stary");
    const JournalImport r = ImportOldJournal(projectDir(), par_wptools_t{});
    EXPECT_TRUE(r.found);
    EXPECT_TRUE(r.imported);
    EXPECT_EQ(r.reports, 2);
    EXPECT_FALSE(std::filesystem::exists(journal()));
    ASSERT_TRUE(std::filesystem::exists(renamed()));
    EXPECT_NE(read(renamed()), "stary");
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_NE(ui_.shown()[0].message.text.find("Nastąpi teraz jego konwersja"), std::string::npos);

    db::Table t = db::Table::open(ReportRegistryFile(projectDir()), db::OpenMode::ReadOnly);
    ASSERT_EQ(t.recordCount(), 2);
    // Rows are read by user_def, which grows by 10 with each report filed, so the order is that of
    // the journal.
    t.setIndex("idx_user_def");
    t.first();
    EXPECT_EQ(t["nazwa"].asString(), "NIWELACJA PRECYZYJNA - ciąg {1}");
    EXPECT_EQ(t["grupa"].asInteger(), 16);
    // The date filed is the one in the journal's date line, not the day of the import.
    EXPECT_EQ(t["data"].asDate(), (db::Date{1998, 3, 12}));
    EXPECT_EQ(t["user_def"].asFloat(), 10);
    const std::string rtf = InflateRaw(t["tekst"].value().bytes());
    // The literal is two backslashes: the single one in the body line, escaped for RTF.
    EXPECT_NE(rtf.find("\\\\"), std::string::npos);
    EXPECT_EQ(rtf.find("tekst"), std::string::npos);  // the next report's line is not in this one
    t.next();
    EXPECT_EQ(t["grupa"].asInteger(), 0);
    EXPECT_EQ(t["data"].asDate(), (db::Date{2003, 12, 5}));
    EXPECT_EQ(t["user_def"].asFloat(), 20);
    EXPECT_NE(InflateRaw(t["tekst"].value().bytes()).find("tekst"), std::string::npos);

    // Nothing more to import at the next opening.
    ui_.clear();
    // The rename is what ends the import: with wyniki.geo gone, a second call finds nothing and
    // shows no message.
    EXPECT_FALSE(ImportOldJournal(projectDir(), par_wptools_t{}).found);
    EXPECT_TRUE(ui_.shown().empty());
}

TEST_F(JournalImportTest, AFailedImportKeepsTheJournal) {
    const std::string bytes = journalOf({{"12.3.98", kReportDate}, {"TYTUŁ", kReportTitle}, {"x", kReportBody}});
    write(journal(), bytes);
    // The register cannot be made: a file stands where its folder goes.
    write(projectDir() + "/pro", "plik");
    const JournalImport r = ImportOldJournal(projectDir(), par_wptools_t{});
    // found and imported are separate answers: the journal was there, but its reports were not
    // filed.
    EXPECT_TRUE(r.found);
    EXPECT_FALSE(r.imported);
    EXPECT_EQ(read(journal()), bytes);
    // The journal must keep its name after a failure, or the next opening would no longer find it.
    EXPECT_FALSE(std::filesystem::exists(renamed()));

    // A damaged register: no record is left and the journal stays.
    std::filesystem::remove(projectDir() + "/pro");
    // The plain file has to be removed first, since a folder cannot be created under a name that a
    // file holds.
    std::filesystem::create_directories(projectDir() + "/pro");
    write(projectDir() + "/pro/raporty.db", std::string(4096, 'z'));
    EXPECT_FALSE(ImportOldJournal(projectDir(), par_wptools_t{}).imported);
    EXPECT_EQ(read(journal()), bytes);
}

}  // namespace
