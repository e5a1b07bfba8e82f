// The editor window driven as a user drives it: keys into Numer, clicks in
// the editing view and on the buttons.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QPointer>

#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/ui/ui.h"
#include "tools/symbolarz/TEdy_sym_main.h"
#include "tools/symbolarz/TEdytor_sym.h"
#include "tools/symbolarz/symbolview.h"
#include "tools/symbolarz/tests/libraryfixture.h"

namespace {

using namespace kavro::symbolarz;
using kavro::symbolarz::testing::Differing;
using kavro::symbolarz::testing::Lib;
using kavro::symbolarz::testing::LibraryFolder;
using kavro::ui::Button;

// One line segment, which a drawing shows as one polyline; tests tell symbols apart by counting
// polylines and circles.
const SymbolElement Seg {0, 0, 1, 1, 'l', 0};

// Opens real editor windows on a test folder, with a scripted user interface in place of message
// boxes. Tests queue the answers in advance and afterwards read which messages were shown.
class SymbolWindow : public LibraryFolder {
protected:
    void SetUp() override {
        LibraryFolder::SetUp();
        // install returns the interface that was active before; it is kept so that TearDown can
        // put it back.
        previous = kavro::ui::install(&ui);
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // A window with unsaved work asks before it closes. Clearing the modified mark and the
            // drawings first lets each one close without needing a queued answer.
            if (auto* e = qobject_cast<TEdytor_sym*>(w)) e->Editor().StoresModified = false;
            if (auto* e = qobject_cast<TEdytor_sym*>(w)) e->Editor().Drawings = {};
            w->close();
        }
        QApplication::processEvents();
        // processEvents does not carry out deletions requested with deleteLater here, so they are
        // sent explicitly. The windows must be gone before the scripted interface is taken out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kavro::ui::install(previous);
        LibraryFolder::TearDown();
    }
    TEdytor_sym* open() {
        TEdytor_sym* w = TEdytor_sym::Open(folder());
        // ASSERT cannot be used in a function that returns a value, so a failed open is recorded
        // here and the tests assert on the returned pointer.
        EXPECT_NE(w, nullptr);
        if (w) {
            w->show();
            QApplication::processEvents();
        }
        return w;
    }
    // Takes a position in drawing units, so that tests are independent of the view's size and
    // pixel spacing.
    static void click(TEdytor_sym& w, Unit u, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseClick(w.Im, b, Qt::NoModifier, PixelOfUnit(u, w.Im->Centre()));
    }
    // Appends to what the field already holds. Keys arrive one by one, and the window reacts to
    // each of them, not just to the finished number.
    static void type(TEdytor_sym& w, const QString& text) {
        w.Numer->setFocus();
        QTest::keyClicks(w.Numer, text);
    }
    // Selecting everything first makes the first key replace the old number; the field is not left
    // empty in between.
    static void retype(TEdytor_sym& w, const QString& text) {
        w.Numer->setFocus();
        w.Numer->selectAll();
        QTest::keyClicks(w.Numer, text);
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& s : ui.shown()) t.push_back(s.message.text);
        return t;
    }

    kavro::ui::ScriptedUi ui;
    kavro::ui::UserInterface* previous = nullptr;
};

// Typing 12 passes through 1, so symbol 1 is read on the way. That must not store anything, raise
// a question or mark the stores as modified.
TEST_F(SymbolWindow, TypingOneThenTwoReadsSymbolTwelveStoringNothing) {
    Lib lib;
    lib.put(1, {Seg}, 1);
    lib.put(12, {Seg, {0, 0, 0.5, 0, 'e', 0}}, 1);
    write(lib);
    const auto before = bytes();
    TEdytor_sym* w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->Numer->hasFocus() || w->Numer->text().isEmpty());
    type(*w, "1");
    EXPECT_EQ(w->Editor().Drawings[0].Polylines.size(), 1u);
    EXPECT_TRUE(w->Editor().Drawings[0].Circles.empty());
    type(*w, "2");
    EXPECT_EQ(w->Editor().Drawings[0].Circles.size(), 1u);
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_FALSE(w->Editor().StoresModified);
    EXPECT_EQ(w->Editor().Stores[0].ElementsOf(1).size(), 1u);
    w->close();
    EXPECT_TRUE(ui.shown().empty());  // nothing changed: no question
    EXPECT_EQ(Differing(bytes(), before), "");
}

TEST_F(SymbolWindow, PolylineAndDiscDrawnStoredAndSaved) {
    copyShipped();
    TEdytor_sym* w = open();
    ASSERT_TRUE(w);
    type(*w, "25");
    ASSERT_TRUE(w->Editor().Drawings[0].Empty());
    w->szer->button(2)->click();  // 0.25
    QTest::mouseClick(w->Button1, Qt::LeftButton);
    EXPECT_EQ(w->Prompt().toStdString(), "Wskaż początek lini.");
    click(*w, {40, 50});
    EXPECT_EQ(w->Prompt().toStdString(), "Wskaż nastepny punkt.");
    click(*w, {60, 50});
    EXPECT_EQ(w->Prompt().toStdString(), "Wskaż nastepny punkt (3).");
    click(*w, {60, 30});
    click(*w, {0, 0}, Qt::RightButton);
    // The right button ends the polyline but leaves the tool on, ready for the next one.
    EXPECT_EQ(w->ToolState(), 2);
    QTest::mouseClick(w->Button2, Qt::LeftButton);
    w->typ_lo->button(1)->click();  // wypełniony
    click(*w, {50, 70});
    EXPECT_EQ(w->Prompt().toStdString(), "Wskaż punkt na okręgu.");
    // The second click sets the radius: from (50, 70) to (53, 74) is 3 across and 4 down, so 5
    // units or 0.5 mm.
    click(*w, {53, 74});
    QTest::mouseClick(w->Button8, Qt::LeftButton);  // Zapisz symbol
    EXPECT_TRUE(w->Editor().Stores[0].HasElements(25));
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);  // Zachowaj zmiany
    EXPECT_TRUE(ui.shown().empty()) << texts()[0];
    QTest::mouseClick(w->BitBtn2, Qt::LeftButton);  // Zamknij, nothing left to ask
    EXPECT_TRUE(ui.shown().empty());

    SymbolEditor back = load();
    const auto el = back.Stores[0].ElementsOf(25);
    ASSERT_EQ(el.size(), 3u);
    EXPECT_EQ(el[0], (SymbolElement {0, 2, 0.5, 0, 'k', 2}));  // filled first
    // The three clicks at (40, 50), (60, 50) and (60, 30) as a lone first vertex and a closing
    // element. The width, chosen with button 2, is on the closing element only.
    EXPECT_EQ(el[1], (SymbolElement {-1, 0, 0, 0, '1', 0}));
    EXPECT_EQ(el[2], (SymbolElement {1, 0, 1, -2, 'l', 2}));
}

TEST_F(SymbolWindow, PolylineLimitsAndTheRightButton) {
    write(Lib());
    TEdytor_sym* w = open();
    ASSERT_TRUE(w);
    type(*w, "3");
    QTest::mouseClick(w->Button1, Qt::LeftButton);
    click(*w, {10, 10});
    click(*w, {0, 0}, Qt::RightButton);  // one point: nothing added
    EXPECT_TRUE(w->Editor().Drawings[0].Polylines.empty());
    EXPECT_FALSE(w->Editor().Drawings[0].Changed);
    // 17 clicks leave a single polyline of 15 points, the most a drawn line can have.
    for (int i = 0; i < 17; ++i) click(*w, {10 + i, 10});
    click(*w, {0, 0}, Qt::RightButton);
    ASSERT_EQ(w->Editor().Drawings[0].Polylines.size(), 1u);
    EXPECT_EQ(w->Editor().Drawings[0].Polylines[0].Count, 15);
    // Three points on a line make no arc.
    QTest::mouseClick(w->Button3, Qt::LeftButton);
    click(*w, {10, 10});
    click(*w, {30, 10});
    // All three points have Y 10, so no circle passes through them and nothing is added. The tool
    // starts afresh, and the next three clicks form an arc without pressing the button again.
    click(*w, {20, 10});
    EXPECT_TRUE(w->Editor().Drawings[0].Arcs.empty());
    click(*w, {10, 10});
    click(*w, {30, 10});
    click(*w, {20, 0});
    ASSERT_EQ(w->Editor().Drawings[0].Arcs.size(), 1u);
    // The end points (10, 10) and (30, 10) and the point (20, 0) all lie 10 units from (20, 10).
    EXPECT_EQ(w->Editor().Drawings[0].Arcs[0].Centre, (Unit {20, 10}));
}

TEST_F(SymbolWindow, ChangedDrawingsAreNotDroppedWithoutAQuestion) {
    Lib lib;
    lib.put(3, {Seg}, 1);
    write(lib);
    const auto before = bytes();
    TEdytor_sym* w = open();
    ASSERT_TRUE(w);
    type(*w, "7");
    QTest::mouseClick(w->Button2, Qt::LeftButton);
    click(*w, {50, 50});
    click(*w, {55, 50});
    ASSERT_TRUE(w->Editor().DrawingsChanged());

    // Cancel takes back the move: the field returns to 7 and the drawn circle is still there.
    ui.queueAnswer(Button::Cancel);
    retype(*w, "3");
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(w->Numer->text(), "7");
    EXPECT_EQ(w->Editor().Drawings[0].Circles.size(), 1u);

    // Yes stores the circle under the old number, 7, and only then reads symbol 3. The store is
    // changed in memory, not on disk.
    ui.queueAnswer(Button::Yes);
    retype(*w, "3");
    EXPECT_EQ(w->Numer->text(), "3");
    EXPECT_TRUE(w->Editor().Stores[0].HasElements(7));
    EXPECT_EQ(w->Editor().Drawings[0].Polylines.size(), 1u);

    // Closing with stored, unsaved changes asks; No closes and writes nothing.
    ui.clear();
    // A QPointer turns null when its object is destroyed, so it tells a deleted window from one
    // that is merely hidden.
    QPointer<TEdytor_sym> alive(w);
    ui.queueAnswer(Button::Cancel);
    w->close();
    ASSERT_EQ(texts(), std::vector<std::string> {"Dane zostały zmienione. Zapisać zmiany ?"});
    EXPECT_TRUE(w->isVisible());
    ui.queueAnswer(Button::No);
    // Escape goes the same way as closing the window, question included.
    QTest::keyClick(w, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(Differing(bytes(), before), "");
}

// The text "5x" names no symbol, so there is no number to store the circle under. Save must refuse
// before it writes a file, and the drawing must stay in the window.
TEST_F(SymbolWindow, SavingUnderANumberThatIsNoWholeNumberIsRefused) {
    write(Lib());
    const auto before = bytes();
    TEdytor_sym* w = open();
    ASSERT_TRUE(w);
    type(*w, "5x");  // reads as 0: empty drawings
    QTest::mouseClick(w->Button2, Qt::LeftButton);
    click(*w, {50, 50});
    click(*w, {55, 50});
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_NE(texts()[0].find("nie jest liczbą"), std::string::npos);
    EXPECT_EQ(Differing(bytes(), before), "");
    // Nor are they lost by moving on from that number without a question.
    ui.queueAnswer(Button::No);
    QTest::mouseClick(w->Button7, Qt::LeftButton);
    ASSERT_EQ(ui.shown().size(), 2u);
    EXPECT_EQ(w->Numer->text(), "5x");
    EXPECT_EQ(w->Editor().Drawings[0].Circles.size(), 1u);
}

TEST_F(SymbolWindow, ASaveOverAnotherWindowsSaveAsks) {
    Lib lib;
    lib.put(1, {Seg}, 1);
    write(lib);
    TEdytor_sym* first = open();
    // Both windows load before either one saves, so the second keeps working from contents that
    // the first is about to replace.
    TEdytor_sym* second = open();
    ASSERT_TRUE(first && second);
    type(*first, "2");
    QTest::mouseClick(first->Button2, Qt::LeftButton);
    click(*first, {50, 50});
    click(*first, {55, 50});
    // Saving also stores the drawing at hand; the store button was not pressed first.
    QTest::mouseClick(first->BitBtn1, Qt::LeftButton);
    ASSERT_TRUE(ui.shown().empty());
    const auto saved = bytes();
    type(*second, "3");
    QTest::mouseClick(second->Button2, Qt::LeftButton);
    click(*second, {50, 50});
    click(*second, {52, 50});
    // No leaves the first window's files in place. The drawing stays as well, so the next attempt
    // can be answered with Yes.
    ui.queueAnswer(Button::No);
    QTest::mouseClick(second->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_NE(texts()[0].find("zmieniły się"), std::string::npos);
    EXPECT_EQ(Differing(bytes(), saved), "");
    ui.queueAnswer(Button::Yes);
    QTest::mouseClick(second->BitBtn1, Qt::LeftButton);
    SymbolEditor back = load();
    EXPECT_FALSE(back.Stores[0].HasElements(2));  // the second window's store wins, as asked
    EXPECT_TRUE(back.Stores[0].HasElements(3));
}

TEST_F(SymbolWindow, NextAndPreviousExisting) {
    Lib lib;
    lib.put(5, {Seg}, 1);
    lib.scale(3).put(1024, {Seg}, 1);
    write(lib);
    TEdytor_sym* w = open();
    ASSERT_TRUE(w);
    // With the box ticked, the next and previous buttons visit only numbers that have elements.
    QTest::mouseClick(w->CheckBox2, Qt::LeftButton);
    type(*w, "1023");
    QTest::mouseClick(w->Button7, Qt::LeftButton);
    EXPECT_EQ(w->Numer->text(), "1024");
    // Symbol 1024 exists at the last scale alone, which is enough for it to be visited.
    EXPECT_EQ(w->Editor().Drawings[3].Polylines.size(), 1u);
    QTest::mouseClick(w->Button7, Qt::LeftButton);
    EXPECT_EQ(w->Numer->text(), "5");
    retype(*w, "1");
    QTest::mouseClick(w->Button12, Qt::LeftButton);
    EXPECT_EQ(w->Numer->text(), "1024");
    QTest::mouseClick(w->CheckBox2, Qt::LeftButton);
    // Without the tick the number simply goes up by one, even past 1024, and the drawings shown
    // there are empty.
    QTest::mouseClick(w->Button7, Qt::LeftButton);
    EXPECT_EQ(w->Numer->text(), "1025");
    EXPECT_TRUE(w->Editor().Drawings[3].Empty());
}

TEST_F(SymbolWindow, BrowsingEveryShippedSymbolAndSavingKeepsTheLibraries) {
    copyShipped();
    const auto before = bytes();
    TEdytor_sym* w = open();
    ASSERT_TRUE(w);
    type(*w, "1");
    // 1023 presses lead from 1 to 1024, reading each symbol in turn. A symbol taken for changed on
    // the way would bring up a question or alter the files.
    for (int n = 1; n < SymbolCount; ++n) QTest::mouseClick(w->Button7, Qt::LeftButton);
    EXPECT_EQ(w->Numer->text(), "1024");
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_EQ(Differing(bytes(), before), "");
}

TEST_F(SymbolWindow, SymbolPastTheLimitsIsShownReadOnly) {
    Lib lib;
    // One circle repeated 33 times, more than a drawing can hold.
    lib.put(1, std::vector<SymbolElement>(33, {0, 0, 0.5, 0, 'e', 0}), 1);
    write(lib);
    const auto before = bytes();
    TEdytor_sym* w = open();
    ASSERT_TRUE(w);
    type(*w, "1");
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_NE(texts()[0].find("tylko do odczytu"), std::string::npos);
    QTest::mouseClick(w->Button2, Qt::LeftButton);
    click(*w, {50, 50});
    click(*w, {55, 50});
    // The attempt to draw brings a second message, and the drawing is not marked as changed.
    EXPECT_EQ(ui.shown().size(), 2u);
    EXPECT_FALSE(w->Editor().Drawings[0].Changed);
    QTest::mouseClick(w->Button7, Qt::LeftButton);
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(Differing(bytes(), before), "");
}

TEST_F(SymbolWindow, InsertionPointReadOutsAndClearing) {
    Lib lib;
    for (int c = 0; c < 4; ++c) lib.scale(c).put(2, {Seg}, 1);
    write(lib);
    TEdytor_sym* w = open();
    ASSERT_TRUE(w);
    type(*w, "2");
    QTest::mouseClick(w->Button5, Qt::LeftButton);
    EXPECT_EQ(w->Prompt().toStdString(), "Wybież punkt.");
    click(*w, {60, 40});
    EXPECT_EQ(w->Editor().Drawings[0].Insertion, (Unit {60, 40}));
    EXPECT_EQ(w->ToolState(), 0);
    QTest::mouseMove(w->Im, PixelOfUnit({73, 35}, w->Im->Centre()));
    // The read-outs are in millimetres from the insertion point, and x counts upwards while y
    // counts to the right. From (60, 40) to (73, 35) is 5 units up and 13 to the right, so x is
    // 0.5 and y is 1.3.
    EXPECT_EQ(w->XLabel->text(), "x : 0.5");
    EXPECT_EQ(w->YLabel->text(), "y : 1.3");
    // Between two units: the one to the right and below.
    const QPoint c = w->Im->Centre();
    // A point two pixels past a unit lies halfway to the next. It counts as the next unit to the
    // right or below, while two pixels before a unit still counts as that unit.
    EXPECT_EQ(UnitOfPixel(PixelOfUnit({50, 50}, c) + QPoint(2, 2), c), (Unit {51, 51}));
    EXPECT_EQ(UnitOfPixel(PixelOfUnit({50, 50}, c) + QPoint(1, -2), c), (Unit {50, 50}));

    // The scale 1:500 dragged onto 1:5000 takes its drawing and insertion point.
    w->Im_DragDrop(*w, 0, 3);
    EXPECT_EQ(w->Editor().Drawings[3].Insertion, (Unit {60, 40}));
    EXPECT_TRUE(w->Editor().Drawings[3].Changed);

    // A thumbnail that is not the current scale's is chosen, not dragged.
    QTest::mouseClick(w->Thumbs[2], Qt::LeftButton);
    EXPECT_EQ(w->CurrentScale(), 2);
    QTest::mouseClick(w->Thumbs[0], Qt::LeftButton);
    EXPECT_EQ(w->CurrentScale(), 0);

    QTest::mouseClick(w->Button6, Qt::LeftButton);  // this scale only
    EXPECT_TRUE(w->Editor().Drawings[0].Empty());
    EXPECT_FALSE(w->Editor().Drawings[1].Empty());
    // The button works in two steps: it clears the current scale, or all scales if the current one
    // is already empty.
    QTest::mouseClick(w->Button6, Qt::LeftButton);  // already empty: every scale
    for (const SymbolDrawing& d : w->Editor().Drawings) EXPECT_TRUE(d.Empty());
    // Storing the cleared drawings removes symbol 2 from all four stores.
    QTest::mouseClick(w->Button8, Qt::LeftButton);
    for (const SymbolStore& s : w->Editor().Stores) EXPECT_FALSE(s.HasElements(2));
}

TEST_F(SymbolWindow, ListDialogDeletesAFigure) {
    write(Lib());
    TEdytor_sym* w = open();
    ASSERT_TRUE(w);
    type(*w, "4");
    QTest::mouseClick(w->Button1, Qt::LeftButton);
    click(*w, {10, 10});
    click(*w, {20, 10});
    click(*w, {20, 20});
    click(*w, {0, 0}, Qt::RightButton);
    click(*w, {30, 30});
    click(*w, {40, 30});
    click(*w, {0, 0}, Qt::RightButton);
    QStringList shown;
    // The dialog is modal, so the click that opens it does not return until it closes. The timer
    // is set beforehand and fires inside the dialog's own event loop, where this code works it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto lists = dialog->findChildren<QListWidget*>();
        ASSERT_EQ(lists.size(), 3);
        for (int i = 0; i < lists[0]->count(); ++i) shown << lists[0]->item(i)->text();
        lists[0]->setCurrentRow(0);
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8("usuń")) {
                b->click();
                break;
            }
        // Closes the dialog; without it the mouse click below would not return.
        dialog->accept();
    });
    QTest::mouseClick(w->SpeedButton5, Qt::LeftButton);
    EXPECT_EQ(shown, (QStringList {"linia nr.  1; typ - l", "linia nr.  2; typ - l"}));
    const SymbolDrawing& d = w->Editor().Drawings[0];
    ASSERT_EQ(d.Polylines.size(), 1u);
    // Deleting the three-point line closes the gap in the shared slots: the second line moves from
    // slot 3 to slot 0, and two slots remain in use.
    EXPECT_EQ(d.Polylines[0].FirstSlot, 0);
    EXPECT_EQ(d.Slots[0], (Unit {30, 30}));
    EXPECT_EQ(d.SlotsUsed, 2);
}

TEST_F(SymbolWindow, MaintenancePanelImportExportAndCircles) {
    Lib lib;
    lib.put(6, {{0, 0, 0.15, 0, 'e', 0}, {0, 0, 0.16, 0, 'e', 0}}, 1);
    write(lib);
    const auto before = bytes();
    TEdytor_sym* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->TopRight->currentWidget(), w->TopRight->widget(0));
    // A double click near the right edge of the window swaps the top right area for the
    // maintenance panel.
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() - 5, w->height() / 2));
    EXPECT_EQ(w->TopRight->currentWidget(), w->Panel6);

    type(*w, "6");
    QTest::mouseClick(w->SpeedButton3, Qt::LeftButton);  // 0,2-0,4
    // The circle of 0.15 doubles in the store, and the drawing on screen is read again with it:
    // 0.3 mm is 3 units.
    EXPECT_EQ(w->Editor().Stores[0].Elements[0].X2, 0.3);
    EXPECT_EQ(w->Editor().Drawings[0].Circles[0].Radius, 3.0);

    write(path("in.txt"), "9 0 0 1\n0 0 0 1 0 0\n");
    w->SpeedButton1Import(path("in.txt"));
    EXPECT_TRUE(w->Editor().Stores[0].HasElements(9));
    write(path("bad.txt"), "9 0 0 1\n0 0 0 1 0 0\n1025 0 0 0\n");
    w->SpeedButton1Import(path("bad.txt"));
    EXPECT_NE(texts().back().find("Wiersz 3"), std::string::npos);

    w->Button4Export(path("out.txt"));
    // rfind with position 0 tests for a prefix. Symbol 6 measures 0.600, the diameter of its
    // larger circle, and symbol 9 follows with element 3.
    EXPECT_EQ(read(path("out.txt")).rfind("plik 0\r\nsr data\r\n6\t1\t2\t   0.600\r\n9\t3\t3\t   1.000\r\n", 0), 0u);
    EXPECT_EQ(Differing(bytes(), before), "");  // the export changes no library

    QTest::mouseClick(w->SpeedButton4, Qt::LeftButton);  // s
    // Symbols 6 and 9 become 1 and 2. The number field goes to 1, since 6 no longer names a
    // symbol.
    EXPECT_EQ(w->Numer->text(), "1");
    EXPECT_TRUE(w->Editor().Stores[0].HasElements(1));
    EXPECT_TRUE(w->Editor().Stores[0].HasElements(2));
    EXPECT_FALSE(w->Editor().Stores[0].HasElements(6));
}

TEST_F(SymbolWindow, FitsTheSmallScreen) {
    write(Lib());
    TEdytor_sym* w = open();
    ASSERT_TRUE(w);
    EXPECT_LE(w->frameGeometry().width(), 1366);
    EXPECT_LE(w->frameGeometry().height(), 740);
    EXPECT_GE(w->Im->width(), 401);
    EXPECT_GE(w->Im->height(), 403);
    // A button narrower than its caption would cut the text off. The widths are final by now
    // because open() shows the window and handles its events.
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();
}

// The newer element file of the last scale is missing. Open then returns null after one message,
// and no half-loaded window is left behind.
TEST_F(SymbolWindow, IncompleteFolderOpensNoWindow) {
    write(Lib());
    std::filesystem::remove(folder() + ::SymbolElementFileName(3));
    EXPECT_EQ(TEdytor_sym::Open(folder()), nullptr);
    ASSERT_EQ(ui.shown().size(), 1u);
}

TEST_F(SymbolWindow, FrameCountsItsWindows) {
    write(Lib());
    std::filesystem::create_directories(path("other"));
    // Replies of the folder chooser in the order it is called: cancelled, a folder without
    // libraries, a good one. Start uses the folder given to the constructor and consumes none of
    // them.
    std::vector<std::string> answers {"", path("other") + "/", folder()};
    std::size_t asked = 0;
    auto* frame = new TEdy_sym_main(folder(), [&] { return answers[asked++]; });
    frame->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TEdy_sym_main> alive(frame);
    std::vector<TEdytor_sym*> windows;
    // Connected before Start, so that the first window is recorded as well.
    QObject::connect(frame, &TEdy_sym_main::WindowOpened, [&](TEdytor_sym* w) { windows.push_back(w); });
    frame->show();
    EXPECT_EQ(frame->windowTitle(), "Edytor Symboli");
    frame->Start();
    EXPECT_EQ(frame->Count(), 1);
    frame->NoweOkno->trigger();  // cancelled
    EXPECT_EQ(frame->Count(), 1);
    frame->NoweOkno->trigger();  // a folder without libraries
    EXPECT_EQ(frame->Count(), 1);
    // Only the folder without libraries brings a message; cancelling the choice is silent.
    EXPECT_EQ(ui.shown().size(), 1u);
    frame->NoweOkno->trigger();
    EXPECT_EQ(frame->Count(), 2);
    ASSERT_EQ(windows.size(), 2u);
    windows[0]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame->Count(), 1);
    windows[1]->close();
    // Closing the last window closes the frame too. The first round deletes the editor window, and
    // the second carries out a deletion of the frame that was requested during the first.
    for (int i = 0; i < 2; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

}  // namespace
