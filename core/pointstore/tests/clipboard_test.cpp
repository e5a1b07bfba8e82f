/*
 * Tests TPolStr in its two roles, as the list of recent codes kept in a file and as the clipboard
 * for points. The list tests check order, length, the exact bytes written and how unreadable files
 * are treated. The clipboard tests put rows into the point table, run copy, cut or paste, and then
 * compare the table, the clipboard, the recorded hook calls and the messages shown. Dialog and
 * message answers are queued before the call that asks for them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/pointstore/TPolStr.h"
#include "core/pointstore/tests/pointstore_fixture.h"

namespace pointstore_test {
namespace {

using kavro::store::HelperPointMark;
using store_test::readFile;
using store_test::writeFile;

const std::string kHeader = std::string("\x06\x07TStDQue\x06\x0bTStListNode\x01", 23);

// Returns a copy, so the list can also be taken from a temporary TPolStr and compared after that
// object is gone.
std::deque<std::int32_t> codesOf(const TPolStr& c) { return c.RecentCodes(); }

TEST(RecentCodes, NewestFirstFifteenAtMostWithoutRepeats) {
    TPolStr c("/nonexistent-folder/kody.q");
    EXPECT_EQ(c.LastCode(), -1);
    // -1 stands for no code and must leave the list as it is, both here on the empty list and
    // further down on the filled one.
    c.AddRecentCode(-1);
    EXPECT_TRUE(c.RecentCodes().empty());
    for (int i = 1; i <= 16; ++i) c.AddRecentCode(i);
    std::deque<std::int32_t> expected;
    // Sixteen codes went in and fifteen stay: 16 down to 2, with 1, the oldest, dropped.
    for (int i = 16; i >= 2; --i) expected.push_back(i);
    EXPECT_EQ(codesOf(c), expected);
    EXPECT_EQ(c.LastCode(), 16);

    // Full list, code already in it: the oldest still goes.
    c.AddRecentCode(5);
    // The list held 16 down to 2. Adding 5 drops 2 from the end and moves 5 to the front, so 14
    // codes remain instead of 15.
    expected = {5, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 4, 3};
    EXPECT_EQ(codesOf(c), expected);
    c.AddRecentCode(-1);
    EXPECT_EQ(codesOf(c), expected);
    EXPECT_EQ(c.RememberedScale, 1000);
}

class RecentCodesFile : public store_test::StoreFixture {};

TEST_F(RecentCodesFile, StreamBytesAndRoundTrip) {
    const std::string file = ProgramBinFile("kody.q");
    {
        TPolStr c;
        EXPECT_EQ(c.RecentCodesFile(), file);
        // The codes cover each stored width with both signs: 100 and -2 fit in one byte, 5000 and
        // -200 need two, 70000 and -70000 need four. The last one added, 100, comes first in the
        // file.
        for (std::int32_t code : {-70000, -200, -2, 70000, 5000, 100}) c.AddRecentCode(code);
    }  // written when destroyed
    const std::string bytes = readFile(file);
    // The length is given because the values contain a zero byte, at which a plain C string would
    // end. Six tags and 1+2+4+1+2+4 value bytes make 20.
    const std::string values("\x02\x64"
                             "\x03\x88\x13"
                             "\x04\x70\x11\x01\x00"
                             "\x02\xfe"
                             "\x03\x38\xff"
                             "\x04\x90\xee\xfe\xff",
                             20);
    EXPECT_EQ(bytes, kHeader + values + std::string(1, '\0'));

    if (store_test::havePython()) {
        // An independent reading of the layout.
        const std::string script =
            "import struct,sys\n"
            "b=open(sys.argv[1],'rb').read()\n"
            "assert b[:23]==b'\\x06\\x07TStDQue\\x06\\x0bTStListNode\\x01'\n"
            "i=23;out=[]\n"
            "while b[i]!=0:\n"
            "  t=b[i];n={2:1,3:2,4:4}[t];f={1:'<b',2:'<h',4:'<i'}[n]\n"
            "  out.append(struct.unpack(f,b[i+1:i+1+n])[0]);i+=1+n\n"
            "print(','.join(map(str,out)),end='')\n";
        EXPECT_EQ(store_test::run("/usr/bin/python3 -c " + store_test::shellQuote(script) + " " +
                                  store_test::shellQuote(file)),
                  "100,5000,70000,-2,-200,-70000");
    }

    // A new object on the same default path must read the codes back in the same order, newest
    // first, with their signs intact.
    TPolStr again;
    EXPECT_EQ(codesOf(again), (std::deque<std::int32_t>{100, 5000, 70000, -2, -200, -70000}));
}

// A file that departs from the layout at any point gives an empty list rather than the part read
// so far, and constructing the object must not throw.
TEST_F(RecentCodesFile, FilesNotInTheLayoutGiveAnEmptyList) {
    const std::string file = ProgramBinFile("kody.q");
    const std::string bad[] = {
        "",
        kHeader,                                                  // no list end
        kHeader + std::string("\x05\x01\x00", 3),                 // unknown value tag
        kHeader + std::string("\x03\x01", 2),                     // value cut short
        std::string("\x06\x07TStDQuX\x06\x0bTStListNode\x01\x00", 24),  // other class
    };
    for (const std::string& bytes : bad) {
        writeFile(file, bytes);
        TPolStr c;
        EXPECT_TRUE(c.RecentCodes().empty()) << bytes.size();
    }
    // The counterpart to the bad files: the same header with one value and the closing zero is
    // accepted, so the empty lists above come from the damage alone.
    writeFile(file, kHeader + std::string("\x02\x07\x00", 3));
    EXPECT_EQ(codesOf(TPolStr()), (std::deque<std::int32_t>{7}));

    std::filesystem::remove(file);
    // With a folder in the file's place the list can be neither read nor written. Loading then
    // gives an empty list, and saving reports the failure by returning false.
    std::filesystem::create_directory(file);  // a folder where the file should be
    TPolStr blocked;
    EXPECT_TRUE(blocked.RecentCodes().empty());
    blocked.AddRecentCode(3);
    EXPECT_FALSE(blocked.SaveRecentCodes());
}

// A caption is the code's text, a tab and its description, looked up in the dictionary that Codes
// points to. Code 1 was added last and so comes first.
TEST_F(RecentCodesFile, MenuItemsNameTheCodes) {
    TPolStr c(root_ + "/kody.q");
    c.Codes = &codes_;
    c.AddRecentCode(30);
    c.AddRecentCode(1);
    const auto items = c.RecentCodesMenuItems(true);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Code, 1);
    EXPECT_EQ(items[0].Caption, "BUD \tBudynek");
    EXPECT_EQ(items[1].Caption, "HYD \tHydrant");
}

// Gives each test its own clipboard, whose recent-codes file lies in the test's folder root_
// instead of the program's folder.
class ClipboardTest : public PointStoreFixture {
protected:
    void SetUp() override {
        PointStoreFixture::SetUp();
        clipboard_ = std::make_unique<TPolStr>(root_ + "/kody.q");
    }
    void TearDown() override {
        // Destroying the clipboard writes its codes file, so this happens while the base fixture's
        // folder is still in place.
        clipboard_.reset();
        PointStoreFixture::TearDown();
    }

    // Changes one column of the point with this number through a table object of its own, which is
    // closed on return. The number must exist; a failed ASSERT leaves only this helper, not the
    // calling test.
    void setColumn(const std::string& numer, const char* field, const kavro::db::Value& v) {
        kavro::db::Table p = kavro::db::Table::open(pointFile());
        p.setIndex("numer");
        ASSERT_TRUE(p.findKey({kavro::db::Value(numer)})) << numer;
        p.edit();
        p[field].setValue(v);
        p.post();
    }

    std::unique_ptr<TPolStr> clipboard_;
};

// Of the four points, 2 is not marked and @9 is marked but carries the helper mark, so only 1 and
// 3 may reach the clipboard. The entry put there beforehand must be replaced, not added to.
TEST_F(ClipboardTest, CopyTakesMarkedPointsButNoHelperPoints) {
    addPoints(pointFile(), {{"1", 10, 20, 1, 0, 0, true},
                            {"2", 30, 40, 30, 0, 0, false},
                            {"3", 50, 60, 30, 0, 0, true},
                            {"@9", 1, 1, -1, HelperPointMark, 0, true}});
    setColumn("3", "snum", kavro::db::Value("S3"));
    ClipboardPoint old;
    old.Numer = "old";
    clipboard_->AddPoint(old);

    CopyMarkedPoints(t(), *clipboard_);
    ASSERT_EQ(clipboard_->Count(), 2u);
    EXPECT_EQ(clipboard_->Point(0).Numer, "1");
    EXPECT_EQ(clipboard_->Point(0).Code, "BUD");
    // Copied points carry no row id, unlike cut ones, which keep the id of the row they came from.
    EXPECT_EQ(clipboard_->Point(0).Id_p, 0);
    EXPECT_EQ(clipboard_->Point(1).Numer, "3");
    EXPECT_EQ(clipboard_->Point(1).Snum, "S3");
    EXPECT_DOUBLE_EQ(clipboard_->Point(1).Y, 60);
    // Copying must leave the caller's open table in its own index order.
    EXPECT_EQ(t().Points.indexName(), "moj");

    UnmarkAllPoints("T1", project());
    CopyMarkedPoints(t(), *clipboard_);  // nothing marked: the clipboard stays
    EXPECT_EQ(clipboard_->Count(), 2u);
}

TEST_F(ClipboardTest, CutDetachesMappedPointsBeforeDeletingThem) {
    addPoints(pointFile(), {{"1", 10, 20, 1, 0, 4, true}, {"2", 30, 40, 30, 0, 0, true}, {"3", 5, 5, 1, 0, 0}});
    t().Options.ConfirmObjectDelete = true;
    // Answering No must leave both the rows and the clipboard untouched.
    ui_.queueAnswer(kavro::ui::Button::No);
    CutMarkedPoints(t(), *clipboard_, store_.Hooks);
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(clipboard_->Count(), 0u);

    bool rowPresentAtDetach = false;
    store_.Hooks.DetachPoint = [&](Ttabele&, std::int32_t id, std::int32_t layer, bool withDataSet) {
        calls.push_back({"detach", id, 0, 0, layer});
        // The flag becomes true only if the point's row is still in the table when the hook runs
        // and the hook was also asked to handle the data set.
        for (const Row& r : rows())
            if (r.id == id) rowPresentAtDetach = withDataSet;
    };
    ui_.queueAnswer(kavro::ui::Button::Yes);
    // Read before the cut, since the row is gone afterwards.
    const std::int32_t id1 = only("1").id;
    CutMarkedPoints(t(), *clipboard_, store_.Hooks);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].numer, "3");
    ASSERT_EQ(clipboard_->Count(), 2u);
    EXPECT_EQ(clipboard_->Point(0).Id_p, id1);
    ASSERT_EQ(calls.size(), 1u);  // point 2 has no layer
    EXPECT_EQ(calls[0].id, id1);
    EXPECT_EQ(calls[0].value, 4);
    EXPECT_TRUE(rowPresentAtDetach);
}

// Detaching succeeds for the first point and throws for the second. Since rows are deleted and the
// clipboard replaced only after that, both points and the old entry must survive. The error ends
// in one message and does not leave CutMarkedPoints.
TEST_F(ClipboardTest, FailedCutDeletesNothingAndKeepsTheClipboard) {
    addPoints(pointFile(), {{"1", 10, 20, 1, 0, 4, true}, {"2", 30, 40, 1, 0, 4, true}});
    ClipboardPoint old;
    old.Numer = "old";
    clipboard_->AddPoint(old);
    int detached = 0;
    store_.Hooks.DetachPoint = [&](Ttabele&, std::int32_t, std::int32_t, bool) {
        if (++detached == 2) throw kavro::db::DbError(kavro::db::DbError::Kind::Io, "Błąd zapisu pliku o.db");
    };
    CutMarkedPoints(t(), *clipboard_, store_.Hooks);
    EXPECT_EQ(rows().size(), 2u);
    ASSERT_EQ(clipboard_->Count(), 1u);
    EXPECT_EQ(clipboard_->Point(0).Numer, "old");
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Błąd zapisu pliku o.db");
    EXPECT_FALSE(ui_.progressVisible());
}

TEST_F(ClipboardTest, PasteStopsOnTheStopButtonAndKeepsWhatWasPasted) {
    store("2", 500, 500, 1, "BUD");
    const std::vector<ClipboardPoint> points = {
        {"1", "S1", 10, 20, 1, "BUD", 0},
        {"", "S0", 7, 8, 9, "HYD", 0},
        {"2", "S2", 30, 40, 2, "BUD", 0},  // exists with other values: the user stops
        {"3", "S3", 50, 60, 3, "BUD", 0},
    };
    for (const auto& p : points) clipboard_->AddPoint(p);
    dialogs_.queueStore(StoreButton::Stop);
    // Drops what the preparation recorded, so that only hook calls made by the paste are examined.
    calls.clear();
    PastePoints(t(), *clipboard_, store_);

    EXPECT_TRUE(store_.StoreAborted);
    EXPECT_EQ(dialogs_.storeViews.size(), 1u);
    const auto all = rows();
    // The three rows are the existing 2, the pasted 1 and the point without a number. Point 3
    // comes after the stop and is not stored.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(only("1").snum, "S1");
    EXPECT_DOUBLE_EQ(only("2").x, 500);
    EXPECT_EQ(only("2").snum, "");
    // A point without a number is stored without a question and still gets its code: HYD becomes
    // 30, and the hook is called with that value.
    const Row unnumbered = only("");
    EXPECT_EQ(unnumbered.snum, "S0");
    EXPECT_EQ(unnumbered.kod, 30);
    EXPECT_EQ(unnumbered.warstwa, 0);
    bool coded = false;
    for (const HookCall& c : calls) coded |= c.what == "code" && c.id == unnumbered.id && c.value == 30;
    EXPECT_TRUE(coded);
    EXPECT_EQ(clipboard_->Count(), 4u);  // pasting does not empty the clipboard
    EXPECT_FALSE(ui_.progressVisible());
}

TEST_F(ClipboardTest, PasteStoresPointsOfUnknownCodesWithoutCode) {
    store("2", 500, 500, 1, "BUD");
    clipboard_->AddPoint({"2", "S2", 30, 40, 2, "BUD", 0});
    clipboard_->AddPoint({"4", "S4", 1, 2, 3, "BUD", 0});
    clipboard_->AddPoint({"5", "S5", 1, 2, 3, "QQQ", 0});  // code not in the dictionary
    clipboard_->AddPoint({"", "S6", 7, 8, 9, "QQQ", 0});   // nor is it for a point without number
    clipboard_->AddPoint({"7", "S7", 1, 2, 3, "WWW", 0});
    // Only point 2 exists with other values, so one answer is enough; keeping the existing point
    // also keeps its empty snum.
    dialogs_.queueStore(StoreButton::KeepExisting);
    PastePoints(t(), *clipboard_, store_);
    EXPECT_FALSE(store_.StoreAborted);
    EXPECT_EQ(only("2").snum, "");
    EXPECT_EQ(only("4").snum, "S4");
    EXPECT_EQ(only("5").snum, "S5");
    EXPECT_EQ(only("5").kod, -1);
    EXPECT_EQ(only("7").kod, -1);
    const Row unnumbered = only("");
    EXPECT_EQ(unnumbered.kod, -1);
    EXPECT_EQ(unnumbered.snum, "S6");
    // The existing 2 plus 4, 5, 7 and the point without a number.
    EXPECT_EQ(rows().size(), 5u);
    // One message covers the whole paste and names each unknown code once, although QQQ occurs on
    // two points.
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text,
              "Kodów \"QQQ\", \"WWW\" nie ma w słowniku kodów. Punkty z tymi kodami zapisano bez kodu (kod -1).");
}

}  // namespace
}  // namespace pointstore_test
