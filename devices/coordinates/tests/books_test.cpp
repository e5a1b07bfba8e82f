// The organiser's books as field-book tasks: the rows and their keys, which
// received files count, the task replaced whole, the task name as a path, and
// a book arriving from an organiser on a pty.
#include "devices/coordinates/books.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "devices/serial/portlink.h"
#include "devices/serial/testsupport/ptypeer.h"
#include "platform/ini/bigini.h"
#include "platform/testsupport/temp_folder.h"

namespace coordinates_books_test {

using kavro::coordinates::BookConversion;
using kavro::coordinates::BookKind;
using kavro::coordinates::ConvertBook;
using kavro::devices::OrganiserFile;
using kavro::devices::OrganiserFiles;

// What the organiser sends for these files: "?" name "#" text "!" each, "}";
// a line end in a text goes as "&".
std::string OrganiserStream(const std::vector<std::pair<std::string, std::string>>& files, bool end = true) {
    std::string out;
    for (const auto& [name, text] : files) {
        out += "?" + name + "#";
        for (const char c : text) out += c == '\n' ? '&' : c;
        out += "!";
    }
    // Without the closing "}" the stream is one whose end was lost, though each file in it is
    // complete.
    return end ? out + "}" : out;
}

// The whole stream goes in with one `Feed`; arrival in pieces is left to the pty test at the end.
std::vector<OrganiserFile> Received(const std::string& stream) {
    OrganiserFiles f;
    f.Feed(stream);
    return f.Files();
}

using Keys = std::map<std::string, std::string>;

// The conversions of a test share one folder and, by default, one task name, so each works on the
// task the previous one left. Several tests rely on this to see old keys removed or the other book
// kept; the others remove the file or choose another name.
class Books : public kavro::testing::TempFolderTest {
protected:
    std::string task(const std::string& name) const { return path(name + ".dzi"); }
    BookConversion convert(const std::string& stream, BookKind kind, const std::string& name = "pomiar1") {
        return ConvertBook(Received(stream), kind, dir_, name, format_);
    }
    static std::string value(const std::string& file, const char* section, const std::string& key) {
        TBigIniFile ini(file);
        return ini.ValueExists(section, key) ? ini.ReadString(section, key, "") : "<none>";
    }
    static void expectKeys(const std::string& file, const char* section, const Keys& keys) {
        for (const auto& [k, v] : keys) EXPECT_EQ(value(file, section, k), v) << section << " " << k;
    }
    kavro::fieldbook::DziFormat format_;
};

// Angle keys are a column digit followed by the row index from 0, so "41" is column 4 of the
// second row. The readings are not stored in the order they arrive: the fifth field goes to "3"
// and the sixth to "2", as 200.5 and 100.0 in the first case show. A last row without a line end
// still counts.
TEST_F(Books, RowsBecomeTheBookKeysOfTheTask) {
    const struct {
        BookKind kind;
        const char* book;
        std::string text;
        const char* section;
        const char* countKey;
        int count;
        Keys keys;
    } cases[] = {
        {BookKind::Angles, "katy.kat", "A\tB\tST1\t0.12\t200.5\t100.0\t300.25\n", "K", "Ilosc punktow - grid_1", 1,
         {{"L0", "A"}, {"P0", "B"}, {"S0", "ST1"}, {"10", "0.12"}, {"20", "100"}, {"30", "200.5"}, {"40", "300.25"}}},
        // Texts keep their first 10 characters; an empty reading writes no key.
        {BookKind::Angles, "katy.kat", "LEWY\tPRAWY\tSTANOWISKO12\t1\t\t3\t4\nL2\tP2\tS2\t5\t6\t7\t8", "K",
         "Ilosc punktow - grid_1", 2,
         {{"S0", "STANOWISKO"}, {"30", "<none>"}, {"20", "3"}, {"S1", "S2"}, {"40", "4"}, {"41", "8"}}},
        // -1 is no value: its key is left out; other values stand.
        {BookKind::Sides, "boki.bok", "1\t2\t-1\t99.5\t123.456\n", "B", "Ilosc punktow - grid_2", 1,
         {{"P0", "1"}, {"K0", "2"}, {"Hz0", "<none>"}, {"V0", "99.5"}, {"Dp0", "123.46"}}},
        {BookKind::Sides, "boki.bok", "1\t2\t10.5\t-1\t -1 \n", "B", "Ilosc punktow - grid_2", 1,
         {{"Hz0", "10.5"}, {"V0", "<none>"}, {"Dp0", "<none>"}}},
    };
    // The cases run on the same task, so their order matters: the first leaves 200.5 under "30",
    // and the second, whose reading is empty there, must take that key away. The last case does
    // the same to the V0 and Dp0 of the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const BookConversion r = convert(OrganiserStream({{c.book, c.text}}), c.kind);
        // Stops the test here, since the checks below would otherwise read a task that was not
        // written.
        ASSERT_TRUE(r.Written) << r.Message;
        EXPECT_EQ(r.TaskPath, task("pomiar1"));
        EXPECT_EQ(r.Rows, c.count);
        EXPECT_EQ(value(r.TaskPath, "Ustawienia", c.countKey), std::to_string(c.count));
        expectKeys(r.TaskPath, c.section, c.keys);
        // The window opens the task: the books read it back.
        kavro::fieldbook::FieldBooks books;
        // Reads with the same format the conversion wrote with; a count or key the reader does not
        // accept would show here.
        EXPECT_TRUE(kavro::fieldbook::ReadDziTask(r.TaskPath, books, format_).Read);
    }
}

// A book counts when its text was closed by "!" and its name matches in full, ignoring case and a
// drive prefix such as "A:". Names that merely contain the book's name, before or after other
// characters, do not count.
TEST_F(Books, OnlyThisTransfersCompleteBookUnderItsOwnNameCounts) {
    const std::string row = "A\tB\tST1\t1\t2\t3\t4";
    const struct {
        std::string stream;
        bool taken;
    } cases[] = {
        {"", false},                                            // nothing arrived
        {OrganiserStream({{"katy.kat", row}}, false), true},     // "}" lost: the file itself came whole
        {"?katy.kat#" + row, false},                            // cut off before "!"
        {OrganiserStream({{"boki.bok", row}}), false},           // the other book
        {OrganiserStream({{"..\\h.INI", row}}), false},
        {OrganiserStream({{"katy.kat.INI", row}}), false},
        {OrganiserStream({{"xkaty.kat", row}}), false},
        {OrganiserStream({{"KATY.KAT", row}}), true},
        {OrganiserStream({{"A:katy.kat", row}}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stream);
        // A task left by an earlier case would make the check for the file's existence pass or
        // fail for the wrong reason.
        std::filesystem::remove(task("pomiar1"));
        const BookConversion r = convert(c.stream, BookKind::Angles);
        EXPECT_EQ(r.Written, c.taken) << r.Message;
        EXPECT_EQ(std::filesystem::exists(task("pomiar1")), c.taken);
        if (!c.taken) {
            // Whatever the reason a stream holds no usable book, the user gets the same message.
            EXPECT_EQ(r.Message, kavro::coordinates::NoBookMessage(BookKind::Angles));
        }
    }
    // Nothing arriving leaves an earlier task as it was.
    write(task("pomiar1"), "[Ustawienia]\r\nIlosc punktow - grid_1=1\r\n[K]\r\nS0=OLD\r\n");
    // The bytes are compared, not the keys, so even rewriting the task with the same content in
    // another layout would fail.
    const std::string before = read(task("pomiar1"));
    EXPECT_FALSE(convert("", BookKind::Angles).Written);
    EXPECT_EQ(read(task("pomiar1")), before);
    // Of two books of one name the last counts.
    const BookConversion r =
        convert(OrganiserStream({{"katy.kat", "A\tB\tFIRST"}, {"katy.kat", "A\tB\tLAST"}}), BookKind::Angles);
    ASSERT_TRUE(r.Written);
    // The rows here have three fields only; the readings they lack do not stop the conversion.
    EXPECT_EQ(value(r.TaskPath, "K", "S0"), "LAST");
}

// Guards against mixing old and new rows: keys carry the row index, so writing two rows over five
// without clearing would leave rows 2 to 4 in the file.
TEST_F(Books, TheBookIsReplacedWholeAndTheOtherBooksStay) {
    std::string angles, sides;
    for (int i = 0; i < 5; ++i) angles += "L\tP\tOLD" + std::to_string(i) + "\t1\t2\t3\t4\n";
    for (int i = 0; i < 3; ++i) sides += "S" + std::to_string(i) + "\tE\t1\t2\t3\n";
    ASSERT_TRUE(convert(OrganiserStream({{"katy.kat", angles}}), BookKind::Angles).Written);
    ASSERT_TRUE(convert(OrganiserStream({{"boki.bok", sides}}), BookKind::Sides).Written);

    // These rows have no readings, so the old ones of rows 0 and 1 must go as well, not just the
    // rows past the new count.
    const BookConversion r = convert(OrganiserStream({{"katy.kat", "A\tB\tNEW0\nA\tB\tNEW1\n"}}), BookKind::Angles);
    ASSERT_TRUE(r.Written) << r.Message;
    EXPECT_EQ(value(r.TaskPath, "Ustawienia", "Ilosc punktow - grid_1"), "2");
    // "10" belonged to a row that is replaced and "34" to the old fifth row, so the two ways of
    // leaving a stale reading are both covered.
    expectKeys(r.TaskPath, "K", {{"S0", "NEW0"}, {"S1", "NEW1"}, {"S2", "<none>"}, {"S4", "<none>"},
                                 {"10", "<none>"}, {"34", "<none>"}});
    // The distance book of the task is as it was.
    EXPECT_EQ(value(r.TaskPath, "Ustawienia", "Ilosc punktow - grid_2"), "3");
    expectKeys(r.TaskPath, "B", {{"P0", "S0"}, {"P2", "S2"}, {"Dp2", "3"}});

    // An empty book empties the task's book.
    const BookConversion e = convert(OrganiserStream({{"boki.bok", ""}}), BookKind::Sides);
    // A complete book without rows is not the same as no book: it is written with a count of 0,
    // whereas a transfer that brought nothing leaves the task alone.
    ASSERT_TRUE(e.Written) << e.Message;
    EXPECT_EQ(value(e.TaskPath, "Ustawienia", "Ilosc punktow - grid_2"), "0");
    EXPECT_EQ(value(e.TaskPath, "B", "P0"), "<none>");
    // The angle book still has the second row from the conversion before, so emptying one book
    // does not touch the other.
    EXPECT_EQ(value(e.TaskPath, "K", "S1"), "NEW1");
}

TEST_F(Books, ATaskThatCannotBeReadOrABookTooLongIsNotWritten) {
    // A count the books cannot hold: the task is not replaced.
    write(task("pomiar1"), "[Ustawienia]\r\nIlosc punktow - grid_1=20000\r\n");
    const std::string before = read(task("pomiar1"));
    // The existing task is read before the new book is put in, because its other book has to be
    // kept; when that reading fails, replacing the file would lose data.
    BookConversion r = convert(OrganiserStream({{"katy.kat", "A\tB\tC"}}), BookKind::Angles);
    EXPECT_FALSE(r.Written);
    // The message quotes the count found, so the user can see what is wrong in the task.
    EXPECT_NE(r.Message.find("20000"), std::string::npos) << r.Message;
    EXPECT_EQ(read(task("pomiar1")), before);

    std::string longBook;
    // The `<=` makes one row more than a task holds.
    for (int i = 0; i <= kavro::fieldbook::kMaxBookRecords; ++i) longBook += "P\tK\t1\t2\t3\n";
    // Another task name, as "pomiar1" now holds the unreadable count and would be refused for that
    // instead of the length.
    r = convert(OrganiserStream({{"boki.bok", longBook}}), BookKind::Sides, "dlugi");
    EXPECT_FALSE(r.Written);
    EXPECT_EQ(r.Message, kavro::coordinates::BookTooLongMessage(BookKind::Sides));
    EXPECT_FALSE(std::filesystem::exists(task("dlugi")));
    // As many rows as a task holds are taken.
    longBook.resize(longBook.size() - 10);  // one row less
    r = convert(OrganiserStream({{"boki.bok", longBook}}), BookKind::Sides, "dlugi");
    ASSERT_TRUE(r.Written) << r.Message;
    EXPECT_EQ(r.Rows, kavro::fieldbook::kMaxBookRecords);
}

// Blanks around the name are dropped and those inside kept; an empty name falls back to the book's
// own, "boki". Separators of either kind, a drive, ".." and control characters are refused, not
// replaced, so the user learns that the name was not taken.
TEST_F(Books, TheTaskNameIsAPlainFileNameInTheProjectFolder) {
    const std::string stream = OrganiserStream({{"boki.bok", "1\t2\t3\t4\t5"}});
    const struct {
        std::string name;
        std::string file;  // empty: refused
    } cases[] = {
        {"pomiar1", "pomiar1.dzi"}, {"", "boki.dzi"},      {"  ", "boki.dzi"},  {" p 2 ", "p 2.dzi"},
        {"../pomiar", ""},          {"..", ""},            {"a/b", ""},         {"c:\\x", ""},
        {"x\ty", ""},               {std::string("\x01"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BookConversion r = convert(stream, BookKind::Sides, c.name);
        // An empty expected file marks a name that must be refused with the message about the
        // name.
        if (c.file.empty()) {
            EXPECT_FALSE(r.Written);
            EXPECT_EQ(r.Message, kavro::coordinates::kBadBookTaskName);
        } else {
            ASSERT_TRUE(r.Written) << r.Message;
            EXPECT_EQ(r.TaskPath, path(c.file));
            EXPECT_TRUE(std::filesystem::exists(r.TaskPath));
        }
    }
    // Nothing went outside the folder.
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/../pomiar.dzi"));
}

TEST_F(Books, TheInstructionSaysWhichBook) {
    EXPECT_EQ(kavro::coordinates::BookInstructionFor(BookKind::Angles).Line, 1);
    EXPECT_EQ(kavro::coordinates::BookInstructionFor(BookKind::Angles).Text,
              "Wybierz opcje \"POLVIK --> Transmisje --> Dziennik kątów\" w Psion");
    EXPECT_EQ(kavro::coordinates::BookInstructionFor(BookKind::Sides).Line, 2);
    EXPECT_EQ(kavro::coordinates::BookInstructionFor(BookKind::Sides).Text,
              "Wybierz opcje \"POLVIK --> Transmisje --> Dziennik boków\" w Psion");
}

class BooksOverPty : public Books {
protected:
    // The port's notifications need a Qt application object, and a process can have just one, so
    // an existing one is used. `QCoreApplication` keeps a reference to `argc` and the pointer to
    // `argv`, hence the statics; the object is left alive for later suites.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "kavro_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
};

// An organiser on a pty sends two files and the angle book; the reception
// ends at "}" and the book becomes the task; the other file is not taken.
TEST_F(BooksOverPty, AnAngleBookFromTheOrganiserBecomesATask) {
    kavro::devices::testsupport::PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    // The file with the path in its name comes first, so the test also shows that it neither ends
    // the reception nor hides the book after it.
    peer.Play({{"", OrganiserStream({{"..\\h.INI", "X=1"}, {"katy.kat", "A\tB\tST1\t0.12\t200.5\t100.0\t300.25\n"}})}});

    kavro::devices::SerialPort port;
    // The organiser's 7O2 a pseudo-terminal cannot keep: 8N1 here.
    kavro::devices::PortSettings s;
    s.device = peer.Device();
    port.Configure(s);
    ASSERT_TRUE(port.Open()) << port.ErrorText();
    kavro::devices::OrganiserReception reception;
    kavro::devices::PortLink link(port, reception);
    bool finished = false;
    // Set before `Start`, so the end of the reception cannot be missed. The lambda refers to the
    // local flag, which outlives the link because it is used only within this test.
    link.Finished = [&] { finished = true; };
    ASSERT_TRUE(link.Start());
    // Runs the event loop until the flag is set; the bytes are handled there, not in `Start`.
    ASSERT_TRUE(kavro::devices::testsupport::ProcessUntil([&] { return finished; }));
    port.Close();
    EXPECT_EQ(peer.Received(), "");  // the organiser is only listened to

    // With no task name given, the task is named after the book, "katy".
    const BookConversion r = ConvertBook(reception.Files(), BookKind::Angles, dir_, "", format_);
    ASSERT_TRUE(r.Written) << r.Message;
    EXPECT_EQ(r.TaskPath, task("katy"));
    expectKeys(r.TaskPath, "K", {{"L0", "A"}, {"S0", "ST1"}, {"20", "100"}, {"40", "300.25"}});
    // A backslash is an ordinary character in file names here, so both the bare name and the
    // parent folder are checked.
    EXPECT_FALSE(std::filesystem::exists(path("h.INI")));
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/../h.INI"));
}

}  // namespace coordinates_books_test
