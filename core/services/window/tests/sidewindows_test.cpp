/*
 * Tests the coordinate entry and misclosure windows, mostly by driving them as modal dialogs. The
 * Show... calls return only when the dialog closes, so onNextModal is armed first and its action
 * checks the widgets and clicks a button from inside the dialog's event loop. The fixture supplies
 * a temporary program folder, and outcomes are read from the shared EnteredPoint or from the
 * session's StoreAborted flag. The last test builds the misclosure window directly to measure its
 * layout.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/pointstore/pointstore.h"
#include "core/services/side/misclosures.h"
#include "core/services/window/Tinput_frm.h"
#include "core/services/window/Todchfrm.h"
#include "settings/paths.h"
#include "settings/testsupport/programfolders.h"

namespace {

// Call it before the function that opens the dialog. It looks every 10 ms and gives up after some
// 500 misses, about five seconds, without running the action; a test that must know whether it ran
// sets a flag, as `checked` does below.
void onNextModal(std::function<void(QWidget*)> action) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, action, tries] {
        if (QWidget* d = QApplication::activeModalWidget()) {
            // Stopped before the action runs, since an action that processes events could
            // otherwise be started a second time. deleteLater is needed because the timer is still
            // emitting its signal.
            timer->stop();
            timer->deleteLater();
            action(d);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// Overwrites 8 bytes in the machine's own byte order; the buffer must already reach to at + 8.
void putDouble(std::string& b, std::size_t at, double v) { std::memcpy(&b[at], &v, 8); }
// Stores a length byte followed by the characters, with no terminator: "100" takes 4 bytes, the
// first being 3. The text must end before the next field of the record.
void putString(std::string& b, std::size_t at, const std::string& s) {
    b[at] = static_cast<char>(s.size());
    std::memcpy(&b[at + 1], s.data(), s.size());
}

class SideWindows : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/side-XXXXXX";
        // mkdtemp replaces the X's in place, so it needs the writable buffer, and root_ is taken
        // from it afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        std::filesystem::create_directories(root_ + "/bin");
        ProgramDir = root_;
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    // fk with three entries, fh with two heights, and the orientation misclosure.
    void writeFiles(double orientation) {
        // The sizes are whole records: 9 of 32 bytes in fk, 8 of 56 in fl and 10 of 24 in fh. Each
        // record starts with its string, and the numbers follow at fixed offsets.
        std::string fk(288, '\0'), fl(448, '\0'), fh(240, '\0');
        for (int i = 0; i < 8; ++i) {
            putString(fk, i * 32, std::to_string(100 + i));
            putDouble(fk, i * 32 + 16, 0.0012 * (i + 1));
            putDouble(fk, i * 32 + 24, 0.004);
            putString(fl, i * 56, "1-" + std::to_string(i + 2));
            putDouble(fl, i * 56 + 32, 50.123);
            putDouble(fl, i * 56 + 40, 50.1);
            putDouble(fl, i * 56 + 48, 0.023);
        }
        // The ninth record, at 8 * 32 = 256, holds the count of entries in use as text and the
        // orientation misclosure at 256 + 16 = 272.
        putString(fk, 256, "3");
        putDouble(fk, 272, orientation);
        for (int i = 0; i < 10; ++i) {
            putString(fh, i * 24, "h" + std::to_string(i));
            // 1e20 marks a height without a value, so of the ten entries only h2 with 0.02 and h6
            // with 0.06 appear in the window.
            putDouble(fh, i * 24 + 16, i == 2 || i == 6 ? 0.01 * i : 1e20);
        }
        // Each temporary stream closes at the end of its statement, so the files are complete
        // before a dialog reads them.
        std::ofstream(root_ + "/bin/fk", std::ios::binary) << fk;
        std::ofstream(root_ + "/bin/fl", std::ios::binary) << fl;
        std::ofstream(root_ + "/bin/fh", std::ios::binary) << fh;
    }
    std::string root_;
    ScopedProgramFolders folders_;
    PointStoreSession store_;
};

// A cell without an item reads as empty text, so a missing cell fails the comparison instead of
// crashing the test.
QString text(QTableWidget* t, int r, int c) { return t->item(r, c) ? t->item(r, c)->text() : QString(); }

// "WSPÓŁRZĘDNE STANOWISKA" shows every column whole, each wide enough for
// its longest value: nothing is cut or behind a scroll bar.
TEST_F(SideWindows, CoordinateEntryShowsEveryColumnWhole) {
    using kavro::side::EnteredPoint;
    // EnteredPoint is shared by the tests, so it is reset before use.
    EnteredPoint = PointRecord{};
    EnteredPoint.number = "123456789012";
    EnteredPoint.X = 5545000.12;
    EnteredPoint.Y = 7503398.55;
    EnteredPoint.H = 123456.123;
    onNextModal([](QWidget* w) {
        auto* d = qobject_cast<Tinput_frm*>(w);
        ASSERT_NE(d, nullptr);
        QTableWidget* t = d->tabela;
        const QFontMetrics fm(t->font());
        // Characters that must fit in each column, measured in zeros. The H entered, 123456.123,
        // uses its 10 in full; X and Y have room for 13, although 5545000.12 needs 10.
        const int longest[] = {12, 5, 13, 13, 10};
        for (int c = 0; c < 5; ++c) {
            EXPECT_LE(t->columnViewportPosition(c) + t->columnWidth(c), t->viewport()->width()) << "column " << c;
            EXPECT_GE(t->columnWidth(c), fm.horizontalAdvance(QString(longest[c], '0'))) << "column " << c;
            EXPECT_TRUE(t->visualItemRect(t->item(0, c)).bottom() < t->viewport()->height()) << "column " << c;
        }
        EXPECT_EQ(t->horizontalScrollBar()->maximum(), 0);
        EXPECT_TRUE(d->rect().contains(QRect(t->mapTo(d, QPoint()), t->size())));
        d->CancelBtn->click();
    });
    ShowCoordinateEntryDialog(QString::fromUtf8("WSPÓŁRZĘDNE STANOWISKA"), 2, 3);
}

}  // namespace

TEST_F(SideWindows, MisclosuresShownAndCancelStopsTheStore) {
    // 1e20 means no orientation misclosure, which is why the Orientation field is expected to be
    // empty.
    writeFiles(1e20);
    bool checked = false;
    onNextModal([&](QWidget* w) {
        auto* d = qobject_cast<Todchfrm*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Odchyłki");
        EXPECT_EQ(d->OvcTable1->rowCount(), 5);
        EXPECT_EQ(d->OvcTable2->rowCount(), 5);
        // The three fk entries fill rows 0 to 2, so the first height with a value is in row 3. Its
        // 0.01 * 2 is shown with three decimals as 0.020.
        EXPECT_EQ(text(d->OvcTable2, 3, 1), "h2");
        EXPECT_EQ(text(d->OvcTable2, 3, 3), "0.020");
        EXPECT_EQ(text(d->OvcTable2, 4, 1), "h6");
        EXPECT_EQ(text(d->OvcTable2, 0, 2), "0.0012");
        EXPECT_EQ(text(d->OvcTable1, 4, 1), "1-6");
        EXPECT_EQ(text(d->OvcTable1, 4, 4), "0.02");
        EXPECT_EQ(d->Orientation->text(), "");
        EXPECT_FALSE(d->OvcTable1->item(0, 4)->flags() & Qt::ItemIsEditable);
        checked = true;
        d->BitBtn2->click();
    });
    ShowMisclosureDialog(store_, 2, 3);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(store_.StoreAborted);

    // The cancelled dialog left the flag set; without the reset, the check after OK would fail.
    store_.StoreAborted = false;
    writeFiles(-0.00251);
    onNextModal([&](QWidget* w) {
        auto* d = qobject_cast<Todchfrm*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Orientation->text(), "-0.0025");
        d->BitBtn1->click();
    });
    ShowMisclosureDialog(store_, 2, 3);
    EXPECT_FALSE(store_.StoreAborted);

    // A missing file is reported by an exception before any dialog appears, so no action is armed
    // here.
    std::filesystem::remove(root_ + "/bin/fl");
    EXPECT_THROW(ShowMisclosureDialog(store_, 2, 3), kavro::side::MisclosureFileError);
}

TEST_F(SideWindows, CoordinateEntry) {
    using kavro::side::EnteredPoint;
    EnteredPoint = PointRecord{};
    EnteredPoint.number = "15";
    EnteredPoint.X = 100.5;
    onNextModal([](QWidget* w) {
        auto* d = qobject_cast<Tinput_frm*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Punkt nowy");
        EXPECT_EQ(text(d->tabela, 0, 2), "100.50");
        // Enter walks the cells; in H it goes on to OK.
        d->tabela->setCurrentCell(0, 3);
        // The decimal comma is accepted: "200,25" is expected back as 200.25.
        d->tabela->item(0, 3)->setText("200,25");
        d->tabela->item(0, 4)->setText("12.3456");
        QTest::keyClick(d->tabela, Qt::Key_Return);
        EXPECT_EQ(d->tabela->currentColumn(), 4);
        QTest::keyClick(d->tabela, Qt::Key_Return);
        EXPECT_EQ(d->focusWidget(), d->OKBtn);
        d->OKBtn->click();
    });
    ShowCoordinateEntryDialog("Punkt nowy", 2, 3);
    EXPECT_EQ(EnteredPoint.number, "15");
    EXPECT_EQ(EnteredPoint.X, 100.5);
    EXPECT_EQ(EnteredPoint.Y, 200.25);
    // The typed height comes back with all four decimals, although the dialog was called with 2
    // and 3.
    EXPECT_EQ(EnteredPoint.H, 12.3456);

    // Cancel after typing: X is NoValue, the typed Y and H are kept.
    onNextModal([](QWidget* w) {
        auto* d = qobject_cast<Tinput_frm*>(w);
        ASSERT_NE(d, nullptr);
        d->tabela->item(0, 3)->setText("7");
        d->tabela->item(0, 4)->setText("8");
        d->CancelBtn->click();
    });
    ShowCoordinateEntryDialog("Punkt", 2, 3);
    // EnteredPoint was not reset after the first dialog, so X was 100.5 before this one; the
    // cancel itself replaced it.
    EXPECT_EQ(EnteredPoint.X, 1e20);
    EXPECT_EQ(EnteredPoint.Y, 7);
    EXPECT_EQ(EnteredPoint.H, 8);
}

namespace {

// Every column and row of the table inside its viewport, and each column as
// wide as its heading and its widest cell.
void expectWhollyShown(QTableWidget* t, const char* name) {
    // Adds the table's name to each failure, as both tables go through the same checks.
    SCOPED_TRACE(name);
    EXPECT_LE(t->horizontalHeader()->length(), t->viewport()->width());
    EXPECT_LE(t->verticalHeader()->length(), t->viewport()->height());
    const QFontMetrics fm(t->font());
    for (int c = 0; c < t->columnCount(); ++c) {
        EXPECT_LE(t->horizontalHeader()->sectionSizeHint(c), t->columnWidth(c)) << "heading of column " << c;
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, c))
                EXPECT_LT(fm.horizontalAdvance(t->item(r, c)->text()), t->columnWidth(c)) << "row " << r << " column " << c;
    }
}

}  // namespace

// Long sides and lengths and the largest number of rows: nothing behind a
// scroll bar, and the window still fits a small screen.
TEST(MisclosureWindow, ShowsEveryValueWithoutScrolling) {
    kavro::side::Misclosures m;
    for (int i = 0; i < kavro::side::kMaxMisclosureRows; ++i) {
        m.linear.push_back({"1000" + std::to_string(i) + "-2000" + std::to_string(i), 12345.678, 12345.601, -0.077});
        m.angular.push_back({"5000" + std::to_string(i), -0.0123, 0.052});
    }
    PointStoreSession store;
    Todchfrm d(m, 3, 3, store);
    d.show();
    // Lets the show and layout events run first, because the widths and heights are measured next.
    QApplication::processEvents();
    expectWhollyShown(d.OvcTable1, "OvcTable1");
    expectWhollyShown(d.OvcTable2, "OvcTable2");
    // A screen of 1366 by 768 with 40 pixels of its height kept free leaves 728 for the window
    // with its frame.
    EXPECT_LE(d.frameGeometry().height(), 768 - 40);
    EXPECT_LE(d.frameGeometry().width(), 1366);
}
