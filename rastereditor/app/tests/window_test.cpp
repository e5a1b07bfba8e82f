// The raster editor's main window driven offscreen as a user drives it:
// menus opened and chosen with keys, dialogs answered with typed values.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QWheelEvent>
#include <functional>

#include "platform/testsupport/keytyping.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"
#include "rastereditor/app/TMainForm.h"
#include "rastereditor/app/commands.h"
#include "rastereditor/app/dialogs.h"
#include "rastereditor/app/tests/fixtures.h"
#include "rastereditor/dialogs/TfrmApplyBrightness.h"
#include "rastereditor/surface/drawboxwidget.h"
#include "rastereditor/surface/textwindows.h"
#include "rastereditor/surface/tools.h"
#include "rastereditor/aids/drawingaids.h"
#include "rastereditor/vector/drawtools.h"
#include "shell/dialogs/TFloatingWindow.h"
#include "rastereditor/transform/turns.h"
#include "rastereditor/transform/window/Ttrans_dlg.h"

using namespace kavro::gridell;
using namespace kavro::gridell::testing;
using kavro::rastereditor::EditorGeoref;

namespace {

// Runs `answer` on the first modal window of type D that shows while the
// caller's next step runs; `answered` counts them. Resetting the handle
// stops the wait.
using Waiting = std::shared_ptr<std::function<void()>>;
// The dialogs run their own event loop inside the step that opens them, so the step doesn't return
// until the dialog closes. The answer therefore has to be scheduled first and arrive through
// timers, which go on firing in that inner loop. Call this before the step that opens the window,
// not after it.
template <class D>
Waiting whenModal(std::function<void(D*)> answer, int* answered = nullptr) {
    // The function is allocated empty and filled below, so that its own body can refer to it and
    // start it again from a timer.
    auto poll = std::make_shared<std::function<void()>>();
    // The body holds itself weakly. A strong copy inside the function would form a cycle and keep
    // it alive whatever the caller and the list do.
    std::weak_ptr<std::function<void()>> weak = poll;
    *poll = [weak, answer, answered] {
        // The cast gives null both when no modal window is up and when the one on top is of
        // another type. In either case the poll goes on, so waits for different dialog types can
        // be pending together.
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            // Counted before the answer runs, so the count is right even when an assertion inside
            // the answer returns early.
            if (answered) ++*answered;
            // The answer runs while the dialog's own loop is active. It may close the dialog, so
            // `d` isn't touched after this call.
            answer(d);
            // Marks the wait as done. Clearing the function destroys the closure that is running,
            // captures included, so this has to stay its last step and works through the local
            // `p`.
            if (auto p = weak.lock()) *p = nullptr;
        } else {
            // Looks again in 10 ms. A single shot set anew on each miss leaves no timer running
            // once the answer has been given.
            QTimer::singleShot(10, [weak] {
                // The shot may fire after the wait was cleared by the test. Both the owner and the
                // function are checked, so such a late shot does nothing.
                if (auto p = weak.lock(); p && *p) (*p)();
            });
        }
    };
    // Kept alive by the test's handle or by the tests' list of waits.
    static std::vector<Waiting> pending;
    // One list per dialog type, and nothing is taken out of it. Callers may thus drop the returned
    // handle, but a wait whose dialog doesn't come goes on polling, even into a later test. A test
    // that expects no dialog must keep the handle and assign nullptr to the function.
    pending.push_back(poll);
    // The first look waits for the next turn of an event loop, so the caller gets to return from
    // here and open the dialog.
    QTimer::singleShot(0, [weak] {
        if (auto p = weak.lock(); p && *p) (*p)();
    });
    // For most callers the result can be ignored; it is needed to call off a wait for a dialog
    // that must not appear.
    return poll;
}

// Fills in the next file dialog and accepts it. The same helper serves opening and saving, since
// it relies on nothing but the dialog's class.
Waiting answerFile(const std::string& path, int* answered = nullptr) {
    return whenModal<QFileDialog>(
        [path](QFileDialog* d) {
            // Takes a full path, so the folder the dialog happens to start in doesn't matter.
            d->selectFile(QString::fromStdString(path));
            // Called by name because QFileDialog declares its accept as protected. Queued, so the
            // answer returns first and the dialog closes from its own event loop, which also lets
            // a second wait on the same dialog still find it open.
            QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
        },
        answered);
}

// Opens the menus of `path` with the pointer's keys and chooses its last item with Enter.
void chooseMenu(TMainForm& f, std::initializer_list<CommandId> path) {
    // The first command of the path is a menu of the bar, the ones between are submenus and the
    // last is the item to run. A failed ASSERT in here returns from this helper and not from the
    // test that called it.
    QAction* first = f.Action(*path.begin());
    ASSERT_NE(first, nullptr);
    // Making the action current on the menu bar also pops its menu up.
    f.menuBar()->setActiveAction(first);
    QMenu* menu = first->menu();
    // Keys sent to a menu that isn't on the screen yet would be lost, so each level is waited for
    // before the next key.
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
    auto it = path.begin();
    // Starts at the second command, as the first menu is already open. For {View1, Magnify1,
    // MagnifyX10} the loop opens Magnify1 with the right arrow and presses Enter on MagnifyX10.
    for (++it; it != path.end(); ++it) {
        QAction* item = f.Action(*it);
        ASSERT_NE(item, nullptr);
        // Enter on a disabled item does nothing. Without this check the test would fail later, at
        // a place that doesn't show the cause.
        ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
        // Highlights the item, so the key that follows acts on it wherever it stands in the menu.
        menu->setActiveAction(item);
        if (item->menu()) {
            QTest::keyClick(menu, Qt::Key_Right);
            menu = item->menu();
            ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
        } else {
            // If the item opens a modal dialog, this call returns after the dialog has closed.
            // Everything that answers the dialog must be set up before chooseMenu is called.
            QTest::keyClick(menu, Qt::Key_Return);
        }
    }
    // Lets events posted by the command run, so the caller sees its finished result.
    QApplication::processEvents();
}

// Selects the box's text and types `text` over it, key by key.
void retype(QLineEdit* e, const QString& text) {
    // typeText is given no widget, so the keys go to whatever has the focus. The box's window has
    // to be active before the box can receive them.
    e->window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(e->window()));
    e->setFocus();
    // Gives the events of the focus change time to run before the text is selected, so they can't
    // alter the selection afterwards.
    QTest::qWait(20);
    // With the whole text selected the first typed key replaces it; otherwise the new value would
    // be added to the old one.
    e->selectAll();
    kavro::testing::typeText(text);
}

// The fixture for the window tests: a temporary folder with a program folder and a data folder,
// and a scripted user interface in place of real message boxes. Tests queue the button for a
// coming question in `ui` and afterwards read there what was shown.
class GridellWindow : public kavro::testing::TempFolderTest {
public:
    void SetUp() override {
        TempFolderTest::SetUp();
        // Handed to the window as its program folder. The window reads and writes gridell.cfg
        // here, so a test that needs settings must write that file before start().
        program = path("program");
        std::filesystem::create_directories(program);
        std::filesystem::create_directories(path("dane"));
    }
    // Gives a shown window that the caller owns. Windows started in the same test share the
    // program folder, so a second one picks up the settings the first wrote when it closed.
    std::unique_ptr<TMainForm> start() {
        auto f = std::make_unique<TMainForm>(program);
        f->show();
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and can't
        // stand in a function that returns one. The same holds for the other helpers here with a
        // result.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        QApplication::processEvents();
        return f;
    }
    // A 40 x 30 PNG with its world file and, when asked, two elements.
    std::string sheet(const std::string& name, bool elements) {
        // The side files share the picture's base name and differ in the extension, which is how
        // opening the picture finds them. A call with a name used before writes the files again,
        // so a test can start over from the same sheet.
        const std::string p = path("dane/" + name + ".png");
        EXPECT_TRUE(PatternRaster(40, 30).save(QString::fromStdString(p), "PNG"));
        WriteText(path("dane/" + name + ".pgw"), kWorldFile);
        if (elements) WriteText(path("dane/" + name + ".sga"), TwoLineElements());
        return p;
    }
    // The usual way for a test to load a sheet. It doesn't queue a button, so a test that opens
    // over unsaved changes must queue one itself.
    void openThroughMenu(TMainForm& f, const std::string& p) {
        int answered = 0;
        // Set before the menu is chosen, as the file dialog holds chooseMenu until it closes.
        answerFile(p, &answered);
        chooseMenu(f, {CommandId::File1, CommandId::Open1});
        // Shows that the file dialog really came up and was answered, so a later failure is about
        // the file and not about the menu.
        EXPECT_EQ(answered, 1);
    }
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> t;
        for (const auto& s : ui.shown()) t.push_back(s.message.text);
        return t;
    }
    // The device point over the centre of pixel (c, r).
    static QPoint overPixel(TMainForm& f, int c, int r) {
        // The half pixel moves from the pixel's corner to its middle: pixel (10, 20) is aimed at
        // as world point (10.5, 20.5). Rounding to whole device points then stays inside the pixel
        // as long as it covers at least a device point or so.
        const kavro::gdi::Point p = f.Box().Transformer.WorldToDevice(kavro::rdraw::TSGPoint{c + 0.5, r + 0.5});
        return {p.x, p.y};
    }

    // Declared before `installed`, which takes its address. Members are destroyed in reverse
    // order, so the scripted interface is uninstalled while it still exists.
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed{&ui};
    std::string program;
};

}  // namespace

// Goes from a fresh window through the file dialog to every place that reflects the opened file,
// then moves the pointer and finally reopens the file from the recent list.
TEST_F(GridellWindow, OpenShowsTheRasterItsMapCoordinatesAndTheRecentFile) {
    auto f = start();
    EXPECT_EQ(f->windowTitle().toStdString(), "Gridell - Nowy");
    // The fresh raster's size has a small "x", an opened file's a capital "X"; the comparisons
    // depend on it.
    EXPECT_EQ(f->Panel(2)->text().toStdString(), "300 x 300");
    // A "&" in the name is part of the path.
    const std::string p = sheet("ark&usz", true);
    openThroughMenu(*f, p);
    // The text after << is evaluated on failure alone, when there is at least one message, so [0]
    // is not read from an empty list.
    EXPECT_TRUE(ui.shown().empty()) << shownTexts()[0];
    EXPECT_EQ(f->windowTitle().toStdString(), "Gridell - " + p);
    EXPECT_EQ(f->Panel(2)->text().toStdString(), "40 X 30");
    EXPECT_EQ(f->Box().Raster.size(), QSize(40, 30));
    EXPECT_EQ(f->Georef, (EditorGeoref{0.5, -0.5, 5000, 6050}));
    EXPECT_EQ(f->Box().Elements.Count(), 2);
    EXPECT_EQ(f->OpenDir, path("dane"));
    EXPECT_EQ(f->LastFiles[0], p);

    // One pixel inside the raster and the last one of the top row, where a mix-up of column and
    // row would show.
    for (QPoint px : {QPoint(10, 20), QPoint(39, 0)}) {
        const QPoint at = overPixel(*f, px.x(), px.y());
        QTest::mouseMove(f->BoxWidget(), at);
        // The device point is a whole number, so its world point can differ slightly from the
        // pixel's centre. The expected text is built from this converted point, as the window does
        // it.
        const auto w = f->Box().Transformer.DeviceToWorld(kavro::gdi::Point{at.x(), at.y()});
        EXPECT_EQ(f->Panel(0)->text().toStdString(), PointerText(w.X, w.Y, f->Georef));
        // rfind with position 0 finds the text at the very start or not at all, so this is a
        // "starts with" test. For the first pixel the text must begin with "(10, 20) [".
        EXPECT_EQ(f->Panel(0)->text().toStdString().rfind(QString("(%1, %2) [").arg(px.x()).arg(px.y()).toStdString(), 0), 0u)
            << f->Panel(0)->text().toStdString();
        // Northing first, from the upper-left corner.
        const double northing = 6050 - 0.5 * w.Y, easting = 5000 + 0.5 * w.X;
        // For pixel (10, 20) the centre lies at 6050 - 0.5 * 20.5 = 6039.75 north and 5000 + 0.5 *
        // 10.5 = 5005.25 east. The tolerance of 0.5 is the size of one pixel on the map.
        EXPECT_NEAR(northing, 6050 - 0.5 * (px.y() + 0.5), 0.5);
        EXPECT_NEAR(easting, 5000 + 0.5 * (px.x() + 0.5), 0.5);
    }

    // The recent item below "E&xit" shows the "&" and opens the file again.
    QAction* recent = f->FileMenu()->actions().back();
    // Qt takes a single "&" in a menu text as the mark of a shortcut letter, so the item has to
    // carry it doubled to show one.
    EXPECT_EQ(recent->text().toStdString(), path("dane/ark&&usz.png"));
    // Makes the raster differ from the file, so the comparison below proves that the file was read
    // again. The flip is also an unsaved change, for which the Yes is queued.
    f->Box().FlipHorizontal();
    ui.queueAnswer(kavro::ui::Button::Yes);
    recent->trigger();
    EXPECT_EQ(DifferentPixels(f->Box().Raster, PatternRaster(40, 30)), 0);
    // Opening the same file again adds a second entry and keeps the older one below it.
    EXPECT_EQ(f->LastFiles[1], p);
}

// Opens a good sheet, then tries a file that can't be opened and checks that the window is still
// entirely on the good one. Each case has its own window, so no state is carried over.
TEST_F(GridellWindow, AFailedOpenKeepsTheRasterAndSaysWhy) {
    const std::string good = sheet("dobry", true);
    // Has a picture's extension but not its content, so it fails when the raster is read.
    WriteText(path("dane/zly.png"), "not a picture");
    const std::string badElements = sheet("elementy", false);
    // Here the PNG itself is readable and the elements beside it are not. The open as a whole must
    // fail, so the raster may not be taken over before the elements have been read.
    WriteText(path("dane/elementy.sga"), "SGA?garbage");
    struct Case {
        std::string file;
        bool fromRecent;
        const char* says;
    } cases[] = {
        {path("dane/zly.png"), false, "zly.png"},
        {path("dane/brak.png"), true, "brak.png"},
        {badElements, false, "elementy.sga"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto f = start();
        openThroughMenu(*f, good);
        // Drops what the first open may have shown, so that the count below belongs to the failing
        // open.
        ui.clear();
        if (c.fromRecent) {
            // A file that doesn't exist is reached through the recent list instead of the file
            // dialog. Its path is put into the first slot and the menu rebuilt, which gives an
            // item for it.
            f->LastFiles[0] = c.file;
            f->UpdateLastFiles();
            for (QAction* a : f->FileMenu()->actions())
                if (a->data().toString().toStdString() == c.file) {
                    // One trigger is enough, and opening may rebuild the recent items. Leaving the
                    // loop right after it avoids walking on over actions that might be gone.
                    a->trigger();
                    break;
                }
        } else {
            openThroughMenu(*f, c.file);
        }
        // ASSERT, since the next line reads the first message.
        ASSERT_EQ(ui.shown().size(), 1u);
        EXPECT_NE(ui.shown()[0].message.text.find(c.says), std::string::npos) << ui.shown()[0].message.text;
        EXPECT_EQ(f->windowTitle().toStdString(), "Gridell - " + good);
        // In the case with the bad elements both sheets have the same raster and world file, so
        // there it is the title, the file name and the two elements that tell whether the good
        // sheet is still open.
        EXPECT_EQ(DifferentPixels(f->Box().Raster, PatternRaster(40, 30)), 0);
        EXPECT_EQ(f->Box().Elements.Count(), 2);
        EXPECT_EQ(f->Georef, (EditorGeoref{0.5, -0.5, 5000, 6050}));
        EXPECT_EQ(f->FileName, good);
        EXPECT_FALSE(f->HasChanges());
        ui.clear();
        f->close();
    }
}

// Changes the sheet, refuses one save, makes another and opens the result in a second window,
// which can know the data from the files alone.
TEST_F(GridellWindow, SaveWritesRasterWorldFileAndElementsThatReopenAlike) {
    // Must exist before the window starts. With this setting the save is expected to write the
    // world file too.
    WriteText(program + "/gridell.cfg", "[Save]\nmake_tfw=1\n");
    auto f = start();
    openThroughMenu(*f, sheet("arkusz", true));
    chooseMenu(*f, {CommandId::Effects1, CommandId::FlipV1});
    // Leaves one of the two elements. The saved element file must then match this changed list and
    // not the one that was opened.
    f->Box().Elements.Delete(0);
    // QImage shares its pixels until one side is written to, so this copy stays as it is whatever
    // the window does to its raster later.
    const QImage flipped = f->Box().Raster;
    const std::string elements = f->Box().Elements.FileBytes();

    // Cancel on the vector elements' notice saves nothing.
    ui.queueAnswer(kavro::ui::Button::Cancel);
    int dialogs = 0;
    // The handle is kept because no file dialog may come here. The wait is called off below; left
    // pending, it would answer the next save's dialog with the wrong name.
    Waiting wait = answerFile(path("dane/nic.png"), &dialogs);
    chooseMenu(*f, {CommandId::File1, CommandId::SaveAs1});
    // Several polls of 10 ms fit into this time, so a dialog that came up late would still be
    // counted before the wait is called off.
    QTest::qWait(50);
    *wait = nullptr;
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(std::filesystem::exists(path("dane/nic.png")));

    ui.clear();
    ui.queueAnswer(kavro::ui::Button::Ok);
    const std::string out = path("dane/wynik.png");
    // The dialog proposes the opened file's name and type.
    int checked = 0;
    // Two waits look at the same dialog. This one reads what the dialog proposes and leaves it
    // open, the next one enters the new name and accepts.
    whenModal<QFileDialog>([](QFileDialog* d) {
        EXPECT_EQ(d->windowTitle().toStdString(), "Zapisz");
        EXPECT_TRUE(d->selectedNameFilter().contains("*.png")) << d->selectedNameFilter().toStdString();
        EXPECT_TRUE(d->selectedFiles().value(0).endsWith("arkusz.png")) << d->selectedFiles().value(0).toStdString();
    }, &checked);
    answerFile(out);
    chooseMenu(*f, {CommandId::File1, CommandId::SaveAs1});
    EXPECT_EQ(checked, 1);
    // The notice about vector elements and nothing else: a failed write would add a message.
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_NE(ui.shown()[0].message.text.find("Na rysunku są elementy wektorowe."), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(out));
    EXPECT_TRUE(std::filesystem::exists(path("dane/wynik.pgw")));
    // Compared byte for byte with the list as it was before the save.
    EXPECT_EQ(ReadText(path("dane/wynik.sga")), elements);
    EXPECT_EQ(f->SaveDir, path("dane"));
    // Saving counts the current state as unchanged, which is why the close below must go through
    // without a question.
    EXPECT_FALSE(f->HasChanges());
    // The caption and the recent files stay those of the opened file.
    EXPECT_EQ(f->windowTitle().toStdString(), "Gridell - " + path("dane/arkusz.png"));
    ui.clear();
    f->close();
    EXPECT_TRUE(ui.shown().empty());

    // A second window in the same program folder, with none of the first one's state in memory.
    auto g = start();
    openThroughMenu(*g, out);
    EXPECT_EQ(DifferentPixels(g->Box().Raster, flipped), 0);
    EXPECT_EQ(g->Georef, (EditorGeoref{0.5, -0.5, 5000, 6050}));
    EXPECT_EQ(g->Box().Elements.FileBytes(), elements);
}

// Runs the same close for an untouched sheet and for three kinds of change. Each kind must bring
// the question by itself.
TEST_F(GridellWindow, ClosingAsksOnlyAfterChangesAndWritesTheSettings) {
    const char* question = "Na rysunku zostały wprowadzone zmiany. Czy chcesz zamknąć program?";
    struct Case {
        const char* what;
        // Empty for the case without a change, which the loop uses to choose the expected
        // behaviour.
        std::function<void(GridellWindow&, TMainForm&)> change;
    };
    const std::vector<Case> cases = {
        {"nothing", nullptr},
        {"raster", [](GridellWindow&, TMainForm& f) { chooseMenu(f, {CommandId::Effects1, CommandId::FlipH1}); }},
        {"georeference",
         [](GridellWindow&, TMainForm& f) {
             // The change is made the way a user makes it. The wait is set before the menu,
             // because the dialog holds chooseMenu until OK.
             whenModal<Twpas_dlg>([](Twpas_dlg* d) {
                 retype(d->InsertX, "7000");
                 QTest::mouseClick(d->OkButton, Qt::LeftButton);
             });
             chooseMenu(f, {CommandId::File1, CommandId::Fitting1});
         }},
        {"elements",
         [](GridellWindow& t, TMainForm& f) {
             // Deleting all elements asks first. Its message is cleared afterwards, so it isn't
             // mistaken for the question on closing.
             t.ui.queueAnswer(kavro::ui::Button::Yes);
             chooseMenu(f, {CommandId::Vector1, CommandId::DeleteAll1});
             t.ui.clear();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With the file gone before each case, its presence later shows that this very window
        // wrote it.
        std::filesystem::remove(program + "/gridell.cfg");
        auto f = start();
        openThroughMenu(*f, sheet("arkusz", true));
        if (c.change) c.change(*this, *f);
        ui.clear();
        if (!c.change) {
            // Without changes Exit must close at once; no button is queued for a question.
            chooseMenu(*f, {CommandId::File1, CommandId::Exit1});
            EXPECT_TRUE(ui.shown().empty());
            EXPECT_FALSE(f->isVisible());
        } else {
            // No keeps the window open and must leave the settings unwritten, as they belong to a
            // close that goes through.
            ui.queueAnswer(kavro::ui::Button::No);
            chooseMenu(*f, {CommandId::File1, CommandId::Exit1});
            ASSERT_EQ(ui.shown().size(), 1u);
            EXPECT_EQ(ui.shown()[0].message.text, question);
            EXPECT_TRUE(f->isVisible());
            EXPECT_FALSE(std::filesystem::exists(program + "/gridell.cfg"));
            // The close box takes the same path.
            ui.queueAnswer(kavro::ui::Button::Yes);
            // close() gives true when the window accepted the close event, so the Yes has to reach
            // it by this way too.
            EXPECT_TRUE(f->close());
            // Two, since the messages weren't cleared after the first question: one from Exit and
            // one from this close.
            EXPECT_EQ(ui.shown().size(), 2u);
        }
        // Reached by both branches with the window closed, so the settings are written with and
        // without a question.
        const EditorConfig cfg = ReadEditorConfig(program + "/gridell.cfg");
        EXPECT_EQ(cfg.LastFiles[0], path("dane/arkusz.png"));
        ui.clear();
    }
}

// The list goes to the settings file on close and is read by the next window, newest first and
// with repeated files kept.
TEST_F(GridellWindow, RecentFilesSurviveARestart) {
    auto f = start();
    const std::string a = sheet("a", false), b = sheet("b", false);
    openThroughMenu(*f, a);
    openThroughMenu(*f, a);
    openThroughMenu(*f, b);
    // Needed before the second start, since the settings are written on closing.
    f->close();
    auto g = start();
    EXPECT_EQ(g->LastFiles[0], b);
    EXPECT_EQ(g->LastFiles[1], a);
    EXPECT_EQ(g->LastFiles[2], a);
    std::vector<std::string> items;
    bool belowExit = false;
    for (QAction* x : g->FileMenu()->actions()) {
        // Tested before the flag is set below, so the Exit item itself isn't collected. The path
        // is taken from the item's data because its text has every "&" doubled.
        if (belowExit && !x->isSeparator()) items.push_back(x->data().toString().toStdString());
        if (x == g->Action(CommandId::Exit1)) belowExit = true;
    }
    // Three entries for three opens; unused slots must not show as items.
    EXPECT_EQ(items, (std::vector<std::string>{b, a, a}));
}

// One dialog visit takes a refused value, a correction, the half-pixel shift and Enter; a second
// one is cancelled.
TEST_F(GridellWindow, FittingParametersRefuseZeroPixelsAndTakeTypedValues) {
    auto f = start();
    openThroughMenu(*f, sheet("arkusz", false));
    int shown = 0;
    whenModal<Twpas_dlg>(
        [this](Twpas_dlg* d) {
            // The boxes show 15 decimals, and the texts are compared as they stand.
            EXPECT_EQ(d->PixelX->text().toStdString(), "0.500000000000000");
            EXPECT_EQ(d->InsertY->text().toStdString(), "6050.000000000000000");
            retype(d->PixelX, "0");
            QTest::mouseClick(d->OkButton, Qt::LeftButton);
            // The refusal must leave the dialog open, so the answer can go on typing in the same
            // boxes.
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(ui.shown().size(), 1u);
            retype(d->PixelX, "0.25");
            retype(d->PixelY, "-0.25");
            // Half a pixel of the typed sizes, only in the boxes.
            QTest::mouseClick(d->HalfPixel, Qt::LeftButton);
            // Half of 0.25 is 0.125, so X goes from 5000 to 5000.125. Y gets half of -0.25 and
            // goes from 6050 down to 6049.875.
            EXPECT_EQ(d->InsertX->text().toStdString(), "5000.125000000000000");
            EXPECT_EQ(d->InsertY->text().toStdString(), "6049.875000000000000");
            d->InsertX->setFocus();
            // Enter is pressed in a text box, not on the button, and must still act as OK.
            kavro::testing::typeKey(Qt::Key_Return);
        },
        &shown);
    chooseMenu(*f, {CommandId::File1, CommandId::Fitting1});
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(f->Georef, (EditorGeoref{0.25, -0.25, 5000.125, 6049.875}));
    const QPoint at = overPixel(*f, 1, 1);
    QTest::mouseMove(f->BoxWidget(), at);
    const auto w = f->Box().Transformer.DeviceToWorld(kavro::gdi::Point{at.x(), at.y()});
    // The status text has to use the new parameters with the next pointer move, without the file
    // being opened again.
    EXPECT_EQ(f->Panel(0)->text().toStdString(), PointerText(w.X, w.Y, EditorGeoref{0.25, -0.25, 5000.125, 6049.875}));

    // Cancel keeps what was there.
    whenModal<Twpas_dlg>([](Twpas_dlg* d) {
        retype(d->InsertX, "1");
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    chooseMenu(*f, {CommandId::File1, CommandId::Fitting1});
    EXPECT_EQ(f->Georef.InsertX, 5000.125);
}

// The expected pixel counts depend on the screen's resolution and on the way fractions are
// dropped.
TEST_F(GridellWindow, NewRasterOfTypedCentimetresAndFormat) {
    auto f = start();
    // Checked first, because the sizes below hold for 96 dots per inch alone.
    ASSERT_EQ(f->screen()->logicalDotsPerInchX(), 96);
    whenModal<TfrmNew>([](TfrmNew* d) {
        EXPECT_EQ(d->Width->text().toStdString(), "300");
        EXPECT_FALSE(d->Stretch->isVisible());
        retype(d->Width, "10");
        retype(d->Height, "5");
        // Changing the unit after typing must leave the numbers alone: 10 and 5 now mean
        // centimetres and are not converted.
        QTest::mouseClick(d->Units[2], Qt::LeftButton);
        QTest::mouseClick(d->Formats[0], Qt::LeftButton);
        EXPECT_EQ(d->Width->text().toStdString(), "10");
        EXPECT_EQ(d->Height->text().toStdString(), "5");
        EXPECT_EQ(d->UnitIndex(), 2);
        QTest::mouseClick(d->OkButton, Qt::LeftButton);
    });
    chooseMenu(*f, {CommandId::File1, CommandId::New1});
    // 10 cm are 10 / 2.54 * 96 = 377.95 pixels and 5 cm are 188.98. Both are cut off, not rounded,
    // which gives 377 x 188.
    EXPECT_EQ(f->Box().Raster.size(), QSize(377, 188));
    EXPECT_EQ(f->Box().Raster.format(), QImage::Format_Mono);
    EXPECT_EQ(f->windowTitle().toStdString(), "Gridell - Nowy");
    EXPECT_TRUE(f->FileName.empty());

    // A size that gives no raster is refused.
    whenModal<TfrmNew>([](TfrmNew* d) {
        retype(d->Width, "0");
        // The wait answers once, so the dialog has to close after this OK for chooseMenu to
        // return. The message and the unchanged raster below then show the refusal.
        QTest::mouseClick(d->OkButton, Qt::LeftButton);
    });
    chooseMenu(*f, {CommandId::File1, CommandId::New1});
    EXPECT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(f->Box().Raster.size(), QSize(377, 188));
}

// Runs three gestures on the capture window and checks that a rectangle is pasted just for the one
// dragged down and to the right.
TEST_F(GridellWindow, CaptureRefusesEmptyAndInvertedRectanglesAndPastesADraggedOne) {
    auto f = start();
    struct Case {
        const char* what;
        std::function<void(TfrmCapture*)> gesture;
        bool refused;
    } cases[] = {
        {"right click", [](TfrmCapture* c) { QTest::mouseClick(c, Qt::RightButton, {}, QPoint(30, 30)); }, true},
        {"lower right to upper left",
         [](TfrmCapture* c) {
             // Ends above and to the left of its start, which would make both sides negative: 20 -
             // 80 = -60 and 10 - 60 = -50.
             QTest::mousePress(c, Qt::LeftButton, {}, QPoint(80, 60));
             QTest::mouseMove(c, QPoint(20, 10));
             QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(20, 10));
         },
         true},
        {"dragged",
         [](TfrmCapture* c) {
             // From (20, 10) to (70, 35), with a stop in between. The size is the plain difference
             // of the ends, 50 x 25, and the point in between must not count.
             QTest::mousePress(c, Qt::LeftButton, {}, QPoint(20, 10));
             QTest::mouseMove(c, QPoint(50, 30));
             QTest::mouseMove(c, QPoint(70, 35));
             QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(70, 35));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear();
        // Removes what an earlier case may have pasted, so a selection found below comes from this
        // gesture.
        f->Box().ClearSelection();
        whenModal<TfrmCapture>(c.gesture);
        chooseMenu(*f, {CommandId::Insert1, CommandId::Capture1});
        // Whether the capture was refused or not, the window must be back on the screen.
        EXPECT_FALSE(f->isMinimized());
        if (c.refused) {
            ASSERT_EQ(ui.shown().size(), 1u);
            EXPECT_EQ(ui.shown()[0].message.text, "Błąd przy wyborze prostokąta. Spróbuj raz jeszcze!");
            EXPECT_FALSE(f->Box().FloatSel);
        } else {
            EXPECT_TRUE(ui.shown().empty());
            // ASSERT, as the next line reads through the pointer.
            ASSERT_TRUE(f->Box().FloatSel);
            EXPECT_EQ(f->Box().FloatSel->Bitmap.size(), QSize(50, 25));
        }
    }
}

// A placed picture becomes the stamp of a drawing tool. It isn't opened as a file, so the sheet's
// own georeference and name have to stay.
TEST_F(GridellWindow, PlacingAPictureKeepsTheGeoreferenceAndTheFileName) {
    auto f = start();
    const std::string opened = sheet("arkusz", false);
    openThroughMenu(*f, opened);
    const std::string stamp = path("dane/znak.png");
    PatternRaster(6, 4).save(QString::fromStdString(stamp), "PNG");
    // A world file with quite different values. If placing read it like an open does, the
    // georeference check below would fail.
    WriteText(path("dane/znak.pgw"), "2\n0\n0\n-2\n1\n1\n");
    for (CommandId item : {CommandId::Place1, CommandId::PlaceColour1, CommandId::PlaceAlpha1}) {
        answerFile(stamp);
        chooseMenu(*f, {CommandId::Insert1, item});
        // The cast gives null if another tool is current, so it checks the kind of tool and gives
        // access to its stamp at once.
        auto* tool = dynamic_cast<kavro::rsurface::TDrawBitmapAction*>(f->Box().CurrentAction());
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->Stamp.size(), QSize(6, 4));
        // Of the three menu items just this one sets the flag.
        EXPECT_EQ(tool->Transparent, item == CommandId::PlaceColour1);
        EXPECT_EQ(f->Georef, (EditorGeoref{0.5, -0.5, 5000, 6050}));
        EXPECT_EQ(f->FileName, opened);
    }
}

// Visits the dialog twice, first to type a rectangle and then to see it shown again, and crops to
// the selection it made.
TEST_F(GridellWindow, DefineSelectionPresetsTheRasterAndSelectsTheTypedRectangle) {
    auto f = start();
    openThroughMenu(*f, sheet("arkusz", false));
    whenModal<TfrmDefineSel>([](TfrmDefineSel* d) {
        EXPECT_EQ(d->X2->text().toStdString(), "40");
        EXPECT_EQ(d->Y2->text().toStdString(), "30");
        retype(d->X1, "5");
        retype(d->Y1, "6");
        retype(d->X2, "15");
        retype(d->Y2, "26");
        QTest::mouseClick(d->OkButton, Qt::LeftButton);
    });
    chooseMenu(*f, {CommandId::Edit1, CommandId::DefineSel1});
    ASSERT_TRUE(f->Box().FloatSel);
    // The second corner lies outside the rectangle: 15 - 5 = 10 columns and 26 - 6 = 20 rows. That
    // is also why the preset corner is (40, 30) and not (39, 29).
    EXPECT_EQ(f->Box().FloatSel->Bounds(), QRect(5, 6, 10, 20));
    EXPECT_EQ(f->Panel(3)->text().toStdString(), "Pozycja: (5, 6); Rozmiar: (10 x 20)");
    // The dialog shows that selection again; cropping to it sizes the raster.
    whenModal<TfrmDefineSel>([](TfrmDefineSel* d) {
        EXPECT_EQ(d->X1->text().toStdString(), "5");
        EXPECT_EQ(d->Y2->text().toStdString(), "26");
        // Escape has to leave the selection in place, because the crop that follows needs it.
        QTest::keyClick(d->X1, Qt::Key_Escape);
    });
    chooseMenu(*f, {CommandId::Edit1, CommandId::DefineSel1});
    chooseMenu(*f, {CommandId::Edit1, CommandId::Crop1});
    EXPECT_EQ(f->Box().Raster.size(), QSize(10, 20));
    EXPECT_EQ(f->Panel(2)->text().toStdString(), "10 X 20");
}

TEST_F(GridellWindow, MagnificationAndZoomSteps) {
    auto f = start();
    openThroughMenu(*f, sheet("arkusz", false));
    chooseMenu(*f, {CommandId::View1, CommandId::Magnify1, CommandId::MagnifyX10});
    EXPECT_EQ(f->Box().PixelSize(), 10);
    // Switches the scrolling tool on, so that the zoom command has something to switch off.
    f->Action(CommandId::TbScrolling)->trigger();
    EXPECT_TRUE(f->Action(CommandId::TbScrolling)->isChecked());
    chooseMenu(*f, {CommandId::View1, CommandId::ZoomOut1});
    EXPECT_FALSE(f->Action(CommandId::TbScrolling)->isChecked());
    EXPECT_EQ(f->Action(CommandId::ZoomIn1)->text().toStdString(), "Powiększ ( + )");
    // The wheel: down zooms in, up zooms out.
    const double before = f->Box().Transformer.Scale;
    const QPoint mid(f->BoxWidget()->width() / 2, f->BoxWidget()->height() / 2);
    // An angle of 120 is one notch of a usual wheel, and a negative one turns it towards the user.
    // The event is built by hand to give it an exact position and direction.
    QWheelEvent down(mid, f->BoxWidget()->mapToGlobal(mid), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(f->BoxWidget(), &down);
    EXPECT_GT(f->Box().Transformer.Scale, before);
    QWheelEvent up(mid, f->BoxWidget()->mapToGlobal(mid), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(f->BoxWidget(), &up);
    // Sent twice: one notch up may just undo the notch down, and the scale must end below where it
    // started.
    QApplication::sendEvent(f->BoxWidget(), &up);
    EXPECT_LT(f->Box().Transformer.Scale, before);
    chooseMenu(*f, {CommandId::View1, CommandId::BlowUp1, CommandId::BlowUpF5});
    EXPECT_EQ(f->BlowupFactor, 5);
    EXPECT_TRUE(f->Action(CommandId::BlowUpF5)->isChecked());
    // The factors exclude each other, so choosing one takes the mark from the other.
    EXPECT_FALSE(f->Action(CommandId::BlowUpF2)->isChecked());
}

// Reads the items with the menu open, in four situations: untouched, after a change, with a
// selection and after the selection is dropped.
TEST_F(GridellWindow, EditMenuFollowsTheUndoListAndTheSelection) {
    auto f = start();
    openThroughMenu(*f, sheet("arkusz", false));
    QMenu* edit = f->Action(CommandId::Edit1)->menu();
    // Opens the menu without choosing an item. The items are read while it is up, so they are seen
    // as the user would see them.
    const auto opened = [&] {
        f->menuBar()->setActiveAction(f->Action(CommandId::Edit1));
        EXPECT_TRUE(QTest::qWaitFor([edit] { return edit->isVisible(); }));
    };
    opened();
    EXPECT_EQ(f->Action(CommandId::Undo1)->text().toStdString(), "Cannot Undo");
    EXPECT_FALSE(f->Action(CommandId::Undo1)->isEnabled());
    EXPECT_FALSE(f->Action(CommandId::Copy1)->isEnabled());
    EXPECT_FALSE(f->Action(CommandId::Crop1)->isEnabled());
    QTest::keyClick(edit, Qt::Key_Escape);
    // Escape closes the menu, and clearing the bar's current action lets the next call open it
    // afresh.
    f->menuBar()->setActiveAction(nullptr);

    chooseMenu(*f, {CommandId::Effects1, CommandId::FlipV1});
    opened();
    EXPECT_EQ(f->Action(CommandId::Undo1)->text().toStdString(), "Undo");
    EXPECT_TRUE(f->Action(CommandId::Undo1)->isEnabled());
    QTest::keyClick(edit, Qt::Key_Escape);
    f->menuBar()->setActiveAction(nullptr);
    // With a selection the item follows the selection's own steps.
    chooseMenu(*f, {CommandId::Edit1, CommandId::SelectAll1});
    opened();
    // The flip could be undone, but the new selection has no steps of its own, so the item must be
    // off while the selection exists.
    EXPECT_EQ(f->Action(CommandId::Undo1)->text().toStdString(), "Cannot Undo");
    EXPECT_TRUE(f->Action(CommandId::Copy1)->isEnabled());
    EXPECT_TRUE(f->Action(CommandId::Crop1)->isEnabled());
    QTest::keyClick(edit, Qt::Key_Escape);
    f->menuBar()->setActiveAction(nullptr);
    // Without the selection the item belongs to the raster's steps again, and the flip can be
    // taken back.
    f->Box().ClearSelection();
    chooseMenu(*f, {CommandId::Edit1, CommandId::Undo1});
    EXPECT_EQ(DifferentPixels(f->Box().Raster, PatternRaster(40, 30)), 0);
    // Undoing the one change brings the window back to "unchanged", so a close at this point would
    // have nothing to ask about.
    EXPECT_FALSE(f->HasChanges());
}

TEST_F(GridellWindow, GeoFileDataPresetFromTheFileAndWritten) {
    WriteText(program + "/gridell.cfg", "[Save]\nmake_geo=1\n");
    auto f = start();
    openThroughMenu(*f, sheet("arkusz", false));
    // Set directly in place of a transformation, to see that it is preset in the dialog and ends
    // up in the file.
    f->RasterSystem = "PUWG2000S6";
    // Two waits for different dialog types are pending during the save. Each one ignores the
    // other's dialog, so the order in which they are set here doesn't matter.
    whenModal<Tdane_geo_dlg>([](Tdane_geo_dlg* d) {
        EXPECT_EQ(d->System->currentText().toStdString(), "PUWG2000S6");
        // The preset is the base name of the file being saved, not of the opened "arkusz", so the
        // file name must be known before this dialog opens.
        EXPECT_EQ(d->Teryt->text().toStdString(), "wynik");
        retype(d->Precinct, "Obreb");
        QTest::mouseClick(d->OkButton, Qt::LeftButton);
    });
    answerFile(path("dane/wynik.png"));
    chooseMenu(*f, {CommandId::File1, CommandId::SaveAs1});
    const std::string geo = ReadText(path("dane/wynik.geo"));
    EXPECT_NE(geo.find("Obreb"), std::string::npos) << geo;
    EXPECT_NE(geo.find("PUWG2000S6"), std::string::npos) << geo;
}

TEST_F(GridellWindow, OtherPartsCommandsStayDisabledAndWindowsFitTheScreen) {
    auto f = start();
    for (CommandId id : {CommandId::Scan1})
        EXPECT_FALSE(f->Action(id)->isEnabled()) << f->Action(id)->text().toStdString();
    EXPECT_FALSE(f->Action(CommandId::PlaceBlend1)->isVisible());
    EXPECT_EQ(f->Action(CommandId::Transform1)->text().toStdString(), "Transformacja rastra 65 <> 2000");
    EXPECT_EQ(f->Action(CommandId::TbSave)->toolTip().toStdString(), "Zapisz jako");
    EXPECT_TRUE(f->Action(CommandId::TbSelect)->isChecked());
    // The screen size that the window and the dialogs are measured against, whatever screen the
    // test runs on.
    const QSize screen(1366, 768);
    EXPECT_TRUE(f->minimumSizeHint().width() <= screen.width() && f->minimumSizeHint().height() <= screen.height());
    // On the whole screen every shown top button stands in its bar, none behind the bar's extension.
    f->resize(screen.width(), screen.height() - 40);
    QApplication::processEvents();
    for (const CommandEntry& c : Commands()) {
        // Looks at the shown entries of the top bar alone; hidden ones take no place there.
        if (std::string_view(c.parent) != "TopBar" || !f->Action(c.id)->isVisible()) continue;
        QWidget* button = f->ButtonFor(f->Action(c.id));
        ASSERT_NE(button, nullptr) << c.name;
        EXPECT_TRUE(button->isVisible()) << c.name;
        // A button pushed behind the extension would be hidden or reach past the right edge of its
        // bar.
        EXPECT_LE(button->geometry().right(), button->parentWidget()->width()) << c.name;
    }
    TfrmNew n;
    // Coordinates with seven digits before the point, so the boxes are measured with long numbers.
    Twpas_dlg w(EditorGeoref{0.1, -0.1, 7498765.43, 5712345.67});
    TfrmDefineSel s;
    TfrmAbout a;
    Tdane_geo_dlg g;
    for (QDialog* d : std::initializer_list<QDialog*>{&n, &w, &s, &a, &g}) {
        const QSize h = d->sizeHint();
        EXPECT_TRUE(h.width() <= screen.width() && h.height() <= screen.height()) << d->windowTitle().toStdString();
    }
    // The fitting dialog's boxes show the whole 15 decimals.
    EXPECT_EQ(w.InsertX->text().toStdString(), "7498765.430000000000000");
    // Shown first, because the layout gives the boxes their real width when the window appears.
    w.show();
    EXPECT_GE(w.InsertX->width(), w.InsertX->fontMetrics().horizontalAdvance(w.InsertX->text()));
}

// Hands small operations to RunRasterOperation and checks its three outcomes: success with an
// empty text, a refusal with a text, and an exception.
TEST_F(GridellWindow, RasterOperationsShowTheirMessageTheNewSizeAndCountAsChanges) {
    auto f = start();
    openThroughMenu(*f, sheet("arkusz", false));
    bool barShown = false;
    // The operation runs before the call returns, so it can note whether the progress bar is
    // visible while it works.
    f->RunRasterOperation([&] {
        barShown = f->Progress()->isVisible();
        // The copied area is narrower and higher than the 40 x 30 raster. QImage::copy still gives
        // the full 30 x 40, so both sides change and the status bar has to follow.
        f->Box().Raster = f->Box().Raster.copy(0, 0, 30, 40);
        f->Georef.InsertX = 7000;
        return std::string();
    });
    EXPECT_TRUE(barShown);
    EXPECT_FALSE(f->Progress()->isVisible());
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_EQ(f->Panel(2)->text().toStdString(), "30 X 40");
    EXPECT_TRUE(f->HasChanges());

    // A refusal is shown; a failure leaves neither the bar nor the hourglass.
    f->RunRasterOperation([] { return std::string("Raster nie ma georeferencji."); });
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.text, "Raster nie ma georeferencji.");
    // The exception must pass through to the caller. The lambda names its return type because its
    // body returns nothing from which std::string could be deduced.
    EXPECT_THROW(f->RunRasterOperation([]() -> std::string { throw std::runtime_error("x"); }), std::runtime_error);
    EXPECT_FALSE(f->Progress()->isVisible());
    // Qt gives null when no override cursor is left, so one that was set and not restored would be
    // noticed.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Doubles the size with stretching on, checks single pixels of the result and takes the step back.
TEST_F(GridellWindow, ImageAttributesStretchTheOldPictureWithAnUndoStep) {
    auto f = start();
    openThroughMenu(*f, sheet("arkusz", false));
    const QImage old = f->Box().Raster;
    whenModal<TfrmNew>([](TfrmNew* d) {
        EXPECT_EQ(d->windowTitle().toStdString(), "Atrybuty");
        EXPECT_TRUE(d->Stretch->isVisible());
        EXPECT_EQ(d->FormatIndex(), 6);  // the PNG reads as 32 bits
        retype(d->Width, "80");
        retype(d->Height, "60");
        // The click goes near the left edge, on the box itself. A check box reacts on its mark and
        // text alone, and the middle of a wide widget can lie beyond them.
        QTest::mouseClick(d->Stretch, Qt::LeftButton, {}, QPoint(8, d->Stretch->height() / 2));
        EXPECT_TRUE(d->Stretch->isChecked());
        QTest::mouseClick(d->OkButton, Qt::LeftButton);
    });
    chooseMenu(*f, {CommandId::File1, CommandId::Attributes1});
    ASSERT_EQ(f->Box().Raster.size(), QSize(80, 60));
    // At twice the size each old pixel covers a block of 2 x 2. The test reads the block's lower
    // right pixel: (7, 3) is looked up at (15, 7), and the last one, (39, 29), at (79, 59).
    for (QPoint p : {QPoint(0, 0), QPoint(7, 3), QPoint(39, 29)})
        EXPECT_EQ(QColor(f->Box().Raster.pixel(2 * p.x() + 1, 2 * p.y() + 1)).name().toStdString(), QColor(old.pixel(p)).name().toStdString()) << p.x() << "," << p.y();
    // The pixel size on the map stays 0.5 although the raster has twice as many pixels each way.
    EXPECT_EQ(f->Georef, (EditorGeoref{0.5, -0.5, 5000, 6050}));
    EXPECT_TRUE(f->HasChanges());
    chooseMenu(*f, {CommandId::Edit1, CommandId::Undo1});
    EXPECT_EQ(DifferentPixels(f->Box().Raster, old), 0);
}

// Runs a half turn, a quarter turn and a free angle, and after each goes back to the same starting
// state. A step left over or missing in one part would upset the next.
TEST_F(GridellWindow, TurnsThroughTheMenuTakeUndoStepsThatBringTheGeoreferenceBack) {
    auto f = start();
    openThroughMenu(*f, sheet("arkusz", true));
    const QImage old = f->Box().Raster;
    const EditorGeoref georef = f->Georef;
    const auto undo = [&] { chooseMenu(*f, {CommandId::Edit1, CommandId::Undo1}); };
    // Read anew at each call, since turning and undoing may replace the elements.
    const auto firstX = [&] { return f->Box().Elements.Get(0)->Points[0].X; };

    // A half turn keeps a georeference; the elements turn with the raster.
    // The first "Cofnij" gives the elements back, the next the raster and its georeference.
    chooseMenu(*f, {CommandId::Effects1, CommandId::Rotate1, CommandId::Rotate180});
    EXPECT_TRUE(ui.shown().empty()) << shownTexts()[0];
    // Mirroring both ways is the same as turning by 180 degrees.
    EXPECT_EQ(DifferentPixels(f->Box().Raster, old.mirrored(true, true)), 0);
    EXPECT_NE(f->Georef, georef);
    // The first point's X is 3, and a half turn of a raster 40 wide puts it at 40 - 3 = 37.
    EXPECT_DOUBLE_EQ(firstX(), 40 - 3);
    EXPECT_TRUE(f->HasChanges());
    undo();
    EXPECT_DOUBLE_EQ(firstX(), 3);
    undo();
    EXPECT_EQ(DifferentPixels(f->Box().Raster, old), 0);
    EXPECT_EQ(f->Georef, georef);

    // A quarter turn: the other size in the status bar.
    chooseMenu(*f, {CommandId::Effects1, CommandId::Rotate1, CommandId::Rotate90});
    EXPECT_EQ(f->Box().Raster.size(), QSize(30, 40));
    EXPECT_EQ(f->Panel(2)->text().toStdString(), "30 X 40");
    // Two steps again, the elements and then the raster with its georeference.
    undo();
    undo();
    EXPECT_EQ(DifferentPixels(f->Box().Raster, old), 0);
    EXPECT_EQ(f->Georef, georef);
    EXPECT_EQ(f->Panel(2)->text().toStdString(), "40 X 30");

    // "dowolny" with a typed angle; a word is refused and changes nothing.
    for (const char* typed : {"kąt", "12,5"}) {
        // The word comes first. It must add no undo step, or the two undos after the second input
        // would not lead back to the start.
        SCOPED_TRACE(typed);
        ui.clear();
        whenModal<QInputDialog>([typed](QInputDialog* d) {
            EXPECT_EQ(d->windowTitle().toStdString(), "Podaj kąt");
            auto* edit = d->findChild<QLineEdit*>();
            // A failure here leaves the lambda alone and not the test.
            ASSERT_NE(edit, nullptr);
            retype(edit, QString::fromUtf8(typed));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        chooseMenu(*f, {CommandId::Effects1, CommandId::Rotate1, CommandId::RotateAny});
        // Tells the word from the number by its first letter, so the refusal is checked for the
        // word alone.
        if (typed[0] == 'k') {
            EXPECT_EQ(shownTexts(), std::vector<std::string>{"Niepoprawny kąt obrotu: \"kąt\"."});
            EXPECT_EQ(DifferentPixels(f->Box().Raster, old), 0);
        }
    }
    // The comma must be read as the decimal sign: the size is that of a turn by 12.5 degrees.
    EXPECT_EQ(f->Box().Raster.size(), kavro::rastereditor::RotatedSize(40, 30, 12.5));
    undo();
    undo();
    EXPECT_EQ(DifferentPixels(f->Box().Raster, old), 0);
    EXPECT_EQ(f->Georef, georef);
    EXPECT_DOUBLE_EQ(firstX(), 3);
}

// Asks for a transformation with corrections while their file isn't there. The message has to name
// the file, and the sheet must stay as it was.
TEST_F(GridellWindow, TransformationThroughTheMenuSaysWhatIsMissingAndChangesNothing) {
    auto f = start();
    openThroughMenu(*f, sheet("arkusz", true));
    const QImage old = f->Box().Raster;
    const EditorGeoref georef = f->Georef;
    int asked = 0;
    whenModal<Ttrans_dlg>(
        [](Ttrans_dlg* d) {
            // Clicked near the left edge so the mark is hit and not the space beside the text.
            QTest::mouseClick(d->KorOn, Qt::LeftButton, {}, QPoint(8, d->KorOn->height() / 2));
            EXPECT_TRUE(d->KorOn->isChecked());
            QTest::mouseClick(d->OKBtn, Qt::LeftButton);
        },
        &asked);
    chooseMenu(*f, {CommandId::Effects1, CommandId::Transform1});
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_NE(ui.shown()[0].message.text.find("korekty65.txt"), std::string::npos) << ui.shown()[0].message.text;
    EXPECT_EQ(DifferentPixels(f->Box().Raster, old), 0);
    EXPECT_EQ(f->Georef, georef);
    // A refused transformation isn't a change, so closing must not ask because of it.
    EXPECT_FALSE(f->HasChanges());
}

namespace {

// Clicks the left tool bar's button of `id`.
void clickButton(TMainForm& f, CommandId id) {
    // The bar makes the widget for an action itself, and gives null if the action isn't on this
    // bar.
    QWidget* b = f.LeftBar()->widgetForAction(f.Action(id));
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
}

// Chooses `item` of the pop-up menu that the next step opens.
void whenPopup(TMainForm& f, CommandId item) {
    // Works like whenModal but looks for a pop-up menu, which Qt tracks apart from modal windows.
    // Set it before the click that opens the menu.
    QAction* a = f.Action(item);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [poll, a] {
        // The function holds itself strongly, which keeps it alive without a handle. Clearing it
        // after the choice ends both the polling and that cycle, so call this just where a menu
        // will really open.
        if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            m->setActiveAction(a);
            QTest::keyClick(m, Qt::Key_Return);
            *poll = nullptr;
        } else {
            QTimer::singleShot(10, [poll] {
                if (*poll) (*poll)();
            });
        }
    };
    QTimer::singleShot(0, [poll] {
        if (*poll) (*poll)();
    });
}

}  // namespace

// Draws one element by way of the menu and one by way of the tool bar, with real pointer moves and
// clicks on the drawing area.
TEST_F(GridellWindow, DrawingToolsFromTheMenuAndTheLeftBarAddElementsThatUndoTakesBack) {
    auto f = start();
    openThroughMenu(*f, sheet("arkusz", false));
    QWidget* w = f->BoxWidget();
    // The pointer is moved before the press, as with a real mouse, so the tool knows the place
    // before the click.
    const auto click = [&](int c, int r) {
        QTest::mouseMove(w, overPixel(*f, c, r));
        QTest::mouseClick(w, Qt::LeftButton, {}, overPixel(*f, c, r));
    };

    // A closed line: press, press, press, Enter.
    chooseMenu(*f, {CommandId::Vector1, CommandId::InsertElement1, CommandId::Polygon1});
    EXPECT_TRUE(f->Action(CommandId::TbPolygon)->isChecked());
    EXPECT_FALSE(f->Action(CommandId::TbSelect)->isChecked());
    click(5, 5);
    click(15, 5);
    click(35, 25);
    QTest::keyClick(w, Qt::Key_Return);
    ASSERT_EQ(f->Box().Elements.Count(), 1);
    const auto* polygon = f->Box().Elements.Get(0);
    EXPECT_EQ(polygon->ElementType(), kavro::rdraw::kTypePolygon);
    // Closed: the first point again at the end.
    ASSERT_EQ(polygon->Points.Count(), 4);
    EXPECT_EQ(polygon->Points[3].X, polygon->Points[0].X);
    EXPECT_EQ(polygon->Points[3].Y, polygon->Points[0].Y);
    // The clicks aim at pixel centres, so (15, 5) should give 15.5 and 5.5. Half a pixel is
    // allowed for rounding to device points.
    EXPECT_NEAR(polygon->Points[1].X, 15.5, 0.5);
    EXPECT_NEAR(polygon->Points[1].Y, 5.5, 0.5);
    EXPECT_NEAR(polygon->Points[2].X, 35.5, 0.5);
    EXPECT_NEAR(polygon->Points[2].Y, 25.5, 0.5);
    EXPECT_TRUE(f->HasChanges());
    // The whole polygon is a single step, not one step for each point.
    chooseMenu(*f, {CommandId::Edit1, CommandId::Undo1});
    EXPECT_EQ(f->Box().Elements.Count(), 0);

    // "Okrąg" on the tool bar opens its menu; three points give the circle through them.
    whenPopup(*f, CommandId::Circle3P1);
    clickButton(*f, CommandId::TbCircle);
    EXPECT_TRUE(f->Action(CommandId::TbCircle)->isChecked());
    // The centres (10.5, 5.5), (20.5, 15.5) and (10.5, 25.5) lie on a circle around (10.5, 15.5)
    // with radius 10. It therefore reaches from 0.5 to 20.5 in X and is 20 high.
    click(10, 5);
    click(20, 15);
    click(10, 25);
    ASSERT_EQ(f->Box().Elements.Count(), 1);
    const kavro::rdraw::TSGRect e = f->Box().Elements.Get(0)->Extent;
    // The extent's corners may come in either order, so the smaller and larger values are picked
    // here.
    EXPECT_NEAR(std::min(e.X1, e.X2), 0.5, 0.6);
    EXPECT_NEAR(std::max(e.X1, e.X2), 20.5, 0.6);
    EXPECT_NEAR(std::max(e.Y1, e.Y2) - std::min(e.Y1, e.Y2), 20, 1.2);
}

TEST_F(GridellWindow, TextTypedIntoTheTextWindowIsPlacedWhereClicked) {
    auto f = start();
    openThroughMenu(*f, sheet("arkusz", false));
    clickButton(*f, CommandId::TbText);
    kavro::rsurface::TfrmVectTextEditor* window = f->TextWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // Found by its object name, so renaming the memo in the window breaks this lookup.
    auto* memo = window->findChild<QPlainTextEdit*>("Memo1");
    ASSERT_NE(memo, nullptr);
    window->activateWindow();
    // The typed text must be in the memo before the click, since the click places what the memo
    // holds.
    memo->setFocus();
    QTest::keyClicks(memo, "Dz 12");
    const QPoint at = overPixel(*f, 12, 8);
    QTest::mouseMove(f->BoxWidget(), at);
    QTest::mouseClick(f->BoxWidget(), Qt::LeftButton, {}, at);
    ASSERT_EQ(f->Box().Elements.Count(), 1);
    const auto* text = dynamic_cast<const kavro::rdraw::TSGText*>(f->Box().Elements.Get(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text, "Dz 12");
    EXPECT_NEAR(text->Points[0].X, 12.5, 0.5);
    EXPECT_NEAR(text->Points[0].Y, 8.5, 0.5);
    // Another tool ends the text tool and hides its window.
    clickButton(*f, CommandId::TbPolyline);
    EXPECT_EQ(f->TextWindow(), nullptr);
    // Reads through the pointer taken earlier, so ending the tool has to hide the window and not
    // destroy it.
    EXPECT_FALSE(window->isVisible());
}

TEST_F(GridellWindow, OrderingHidingAndTheNegativeEachTakeOneUndoStep) {
    auto f = start();
    openThroughMenu(*f, sheet("arkusz", true));
    auto& b = f->Box();
    // The tags identify the elements, so their order in the list can be read whatever index they
    // have now.
    const auto tags = [&] { return std::vector<int>{b.Elements.Get(0)->Tag, b.Elements.Get(1)->Tag}; };
    b.Selection.Add(0);
    chooseMenu(*f, {CommandId::Vector1, CommandId::ToFront1});
    // The end of the list is the front: the element with tag 1 moves from index 0 to 1.
    EXPECT_EQ(tags(), (std::vector<int>{2, 1}));
    ASSERT_EQ(b.Selection.Count(), 1);
    // The selection is held by index and has to follow the element to its new place.
    EXPECT_EQ(b.Selection.Items(0), 1);
    chooseMenu(*f, {CommandId::Edit1, CommandId::Undo1});
    EXPECT_EQ(tags(), (std::vector<int>{1, 2}));
    // Already at the bottom: nothing moves.
    b.Selection.Clear();
    b.Selection.Add(0);
    // Index 0 is the back already, so the order has to stay the same.
    chooseMenu(*f, {CommandId::Vector1, CommandId::ToBack1});
    EXPECT_EQ(tags(), (std::vector<int>{1, 2}));

    // The same item hides and shows the elements by turns.
    chooseMenu(*f, {CommandId::Vector1, CommandId::Hide1});
    EXPECT_TRUE(b.HideElements);
    chooseMenu(*f, {CommandId::Vector1, CommandId::Hide1});
    EXPECT_FALSE(b.HideElements);

    const QImage old = b.Raster;
    chooseMenu(*f, {CommandId::Effects1, CommandId::Negative1});
    EXPECT_TRUE(ui.shown().empty());
    for (QPoint p : {QPoint(0, 0), QPoint(17, 9), QPoint(39, 29)}) {
        const QColor was(old.pixel(p)), now(b.Raster.pixel(p));
        // The negative turns each colour part c into 255 - c; 0 becomes 255 and 100 becomes 155.
        EXPECT_EQ(now.red(), 255 - was.red());
        EXPECT_EQ(now.green(), 255 - was.green());
        EXPECT_EQ(now.blue(), 255 - was.blue());
    }
    chooseMenu(*f, {CommandId::Edit1, CommandId::Undo1});
    EXPECT_EQ(DifferentPixels(b.Raster, old), 0);
}

// Follows a size from the spin box through the tool's stamp to the pixels that one click turns
// white.
TEST_F(GridellWindow, TheEraserTakesItsSizeFromThePanel) {
    auto f = start();
    openThroughMenu(*f, sheet("arkusz", false));
    clickButton(*f, CommandId::TbEraser);
    TFloatingWindow* panel = f->EraserPanel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->HeaderCaption().toStdString(), "Rozmiar");
    // The position is relative to the drawing area, which is the panel's parent, so this is its
    // upper-left corner.
    EXPECT_EQ(panel->pos(), QPoint(0, 0));
    EXPECT_EQ(panel->parentWidget(), f->BoxWidget());
    EXPECT_EQ(f->EraserSpin()->value(), 2);
    EXPECT_TRUE(f->Action(CommandId::TbEraser)->isChecked());
    EXPECT_FALSE(f->Action(CommandId::TbSelect)->isChecked());
    // The spin box shows its whole number.
    EXPECT_GE(f->EraserSpin()->width(), f->EraserSpin()->minimumSizeHint().width());

    auto* edit = f->EraserSpin()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    retype(edit, "6");
    // Enter commits the typed number; the tool's stamp is checked for the new size right after it.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(f->EraserSize, 6);
    const auto* eraser = dynamic_cast<const kavro::rsurface::TDrawBitmapAction*>(f->Box().CurrentAction());
    ASSERT_NE(eraser, nullptr);
    EXPECT_EQ(eraser->Stamp.size(), QSize(6, 6));

    const QPoint at = overPixel(*f, 20, 15);
    QTest::mouseMove(f->BoxWidget(), at);
    QTest::mouseClick(f->BoxWidget(), Qt::LeftButton, {}, at);
    int white = 0;
    // An area of 11 x 11 pixels around the clicked one, with room for the 6 x 6 stamp wherever its
    // middle falls.
    for (int y = 10; y < 21; ++y)
        for (int x = 15; x < 26; ++x) white += f->Box().Raster.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
    // 6 * 6 = 36. The count also needs the pattern to have no pure white pixel of its own in this
    // area.
    EXPECT_EQ(white, 36);

    clickButton(*f, CommandId::TbSelect);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(f->Action(CommandId::TbEraser)->isChecked());
}

TEST_F(GridellWindow, TheWindowsDrawingAidsSnapTheToolsPointsToElementEnds) {
    auto f = start();
    openThroughMenu(*f, sheet("arkusz", true));
    auto& b = f->Box();
    EXPECT_EQ(kavro::raids::AttachedAids(b), &f->Aids());
    chooseMenu(*f, {CommandId::Vector1, CommandId::InsertElement1, CommandId::Polyline1});
    // A press a pixel off the end (11, 7) of the upper line lands on it once
    // the pointer rests there (the second move focuses the marker).
    const auto click = [&](QPoint device) {
        // The move starts one device point to the side, so that the second one is a real movement
        // and reaches the tool.
        QTest::mouseMove(f->BoxWidget(), device + QPoint(1, 0));
        QTest::mouseMove(f->BoxWidget(), device);
        QTest::mouseClick(f->BoxWidget(), Qt::LeftButton, {}, device);
    };
    // The line's end in device points. The click goes one point right and one down from it.
    const kavro::gdi::Point end = b.Transformer.WorldToDevice(kavro::rdraw::TSGPoint{11, 7});
    click(QPoint(end.x + 1, end.y + 1));
    click(overPixel(*f, 30, 20));
    QTest::keyClick(f->BoxWidget(), Qt::Key_Return);
    ASSERT_EQ(b.Elements.Count(), 3);
    const auto* line = b.Elements.Get(2);
    ASSERT_EQ(line->Points.Count(), 2);
    // Compared exactly and not with a tolerance: a snapped point takes the element's own
    // coordinates, while the bare click would lie slightly off.
    EXPECT_DOUBLE_EQ(line->Points[0].X, 11);
    EXPECT_DOUBLE_EQ(line->Points[0].Y, 7);

    // "&Rysowanie ortogonalne" holds the next point to the axes.
    chooseMenu(*f, {CommandId::Edit1, CommandId::Orto1});
    // The option is reached without the window, so it is shared across the program. The second
    // choice turns it off again and leaves later tests as they were.
    EXPECT_TRUE(kavro::rvector::SGVectorOptions().UseOrto);
    chooseMenu(*f, {CommandId::Edit1, CommandId::Orto1});
    EXPECT_FALSE(kavro::rvector::SGVectorOptions().UseOrto);
}

TEST_F(GridellWindow, LeftBarRasterToolsStartTheirToolAndHideTheEraserPanel) {
    using namespace kavro::rsurface;
    auto f = start();
    openThroughMenu(*f, sheet("arkusz", false));
    // Chooses the item of the next pop-up menu by its caption.
    const auto popupItem = [](const QString& caption) {
        // The same self-holding poll as in whenPopup, but the item is found by its text instead of
        // a command.
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [poll, caption] {
            if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                // The whole text is compared, "&" included, so the caption given must match the
                // item letter for letter.
                for (QAction* a : m->actions())
                    if (a->text() == caption) m->setActiveAction(a);
                QTest::keyClick(m, Qt::Key_Return);
                *poll = nullptr;
            } else {
                QTimer::singleShot(10, [poll] {
                    if (*poll) (*poll)();
                });
            }
        };
        QTimer::singleShot(0, [poll] {
            if (*poll) (*poll)();
        });
    };
    const struct {
        CommandId button;
        const char* item;
        std::function<bool(const TSGBaseAction*)> started;
    } cases[] = {
        {CommandId::TbMarquee, "&Zaznaczenie prostokątem",
         [](const TSGBaseAction* a) { return dynamic_cast<const TSelectionAction*>(a) != nullptr; }},
        {CommandId::TbMarquee, "&Zaznaczenie poligonem",
         [](const TSGBaseAction* a) { return dynamic_cast<const TPolygonSelectionAction*>(a) != nullptr; }},
        {CommandId::TbPickColour, nullptr,
         [](const TSGBaseAction* a) { return dynamic_cast<const TPickColorAction*>(a) != nullptr; }},
        {CommandId::TbSpray, nullptr,
         [](const TSGBaseAction* a) { return dynamic_cast<const TAirSprayAction*>(a) != nullptr; }},
        {CommandId::TbPencil, nullptr,
         [](const TSGBaseAction* a) { return dynamic_cast<const TFreeHandAction*>(a) != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(f->Action(c.button)->text().toStdString() + (c.item ? std::string(" ") + c.item : ""));
        // Every case starts from the eraser with its panel open. The new tool is then what hides
        // the panel and takes the mark from the eraser's button.
        clickButton(*f, CommandId::TbEraser);
        ASSERT_TRUE(f->EraserPanel()->isVisible());
        // Set before the click, for the button opens the menu in which the tool is chosen.
        if (c.item) popupItem(QString::fromUtf8(c.item));
        // The pencil's button is kept hidden: its command runs as the button would.
        if (c.button == CommandId::TbPencil) {
            // A hidden action has no button that could be clicked, so it is triggered directly.
            EXPECT_FALSE(f->Action(c.button)->isVisible());
            f->Action(c.button)->trigger();
        }
        else
            clickButton(*f, c.button);
        EXPECT_TRUE(c.started(f->Box().CurrentAction()));
        EXPECT_FALSE(f->EraserPanel()->isVisible());
        EXPECT_TRUE(f->Action(c.button)->isChecked());
        EXPECT_FALSE(f->Action(CommandId::TbEraser)->isChecked());
    }
}

// Drives the dialog with keys, applies it and takes the result back with a single undo.
TEST_F(GridellWindow, ContrastFromTheEffectsMenuBrightensAsOneUndoStep) {
    auto f = start();
    openThroughMenu(*f, sheet("arkusz", true));
    auto& b = f->Box();
    QImage grey(40, 30, QImage::Format_RGB888);
    // An even grey well away from 0 and 255 has room in both directions, so brighter is easy to
    // tell at whichever pixel is read.
    grey.fill(QColor(100, 100, 100));
    b.SetBitmap(grey);
    // Taken after SetBitmap, because this grey picture is what the undo must bring back.
    const QImage old = b.Raster;
    int shown = 0;
    auto wait = whenModal<kavro::rdialogs::TfrmApplyBrightness>(
        [](kavro::rdialogs::TfrmApplyBrightness* d) {
            d->TrackBar->setFocus();
            // Two page steps upwards. The test asks for a brighter result, not for an exact value,
            // so it doesn't depend on the step's size.
            QTest::keyClick(d->TrackBar, Qt::Key_PageUp);
            QTest::keyClick(d->TrackBar, Qt::Key_PageUp);
            d->ApplyBtn->click();
        },
        &shown);
    chooseMenu(*f, {CommandId::Effects1, CommandId::Contrast1});
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_GT(QColor(b.Raster.pixel(5, 5)).red(), 100);
    EXPECT_EQ(b.Raster.size(), old.size());
    chooseMenu(*f, {CommandId::Edit1, CommandId::Undo1});
    EXPECT_EQ(DifferentPixels(b.Raster, old), 0);
}

// Converts a sheet, saves it with its side files and opens it again in a second window, comparing
// place, size and pixels.
TEST_F(GridellWindow, TransformationFrom1965Zone5To2000At18PlacesTheSheetAndItsSideFiles) {
    // A 400 x 300 sheet of 2.5 m pixels near Kraków in zone 5 of the 1965 system (the
    // transformation's reference sheet "krakow"); world files name the first pixel's centre.
    WriteText(program + "/gridell.cfg", "[Save]\nmake_tfw=1\nmake_geo=1\n");
    QImage sheetImage(400, 300, QImage::Format_RGB888);
    sheetImage.fill(Qt::white);
    const std::string p = path("dane/krakow.png");
    ASSERT_TRUE(sheetImage.save(QString::fromStdString(p), "PNG"));
    // The centre of the first pixel lies half of 2.5, so 1.25, inside the corner. The corner is
    // 239501.25 - 1.25 = 239500 and 874498.75 + 1.25 = 874500, as checked after opening.
    WriteText(path("dane/krakow.pgw"), "2.5\n0\n0\n-2.5\n239501.25\n874498.75\n");
    auto f = start();
    openThroughMenu(*f, p);
    ASSERT_EQ(f->Georef, (EditorGeoref{2.5, -2.5, 239500, 874500}));
    int asked = 0;
    whenModal<Ttrans_dlg>(
        [](Ttrans_dlg* d) {
            QTest::mouseClick(d->Src1965, Qt::LeftButton, {}, QPoint(8, d->Src1965->height() / 2));
            d->SrcZone->setFocus();
            // A typed digit picks the entry, as it does for a user at the keyboard.
            QTest::keyClicks(d->SrcZone, "5");
            d->DstMeridian->setFocus();
            QTest::keyClicks(d->DstMeridian, "18");
            // Corrections off: with them the transformation would need the file korekty65.txt,
            // which isn't in the test's folders.
            QTest::mouseClick(d->KorOff, Qt::LeftButton, {}, QPoint(8, d->KorOff->height() / 2));
            QTest::mouseClick(d->OKBtn, Qt::LeftButton);
        },
        &asked);
    chooseMenu(*f, {CommandId::Effects1, CommandId::Transform1});
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(ui.shown().empty()) << shownTexts().front();
    // The upper-left corner of the converted corners' box (cct's figures of the reference).
    EXPECT_NEAR(f->Georef.InsertX, 6570646.384379, 1e-3);
    EXPECT_NEAR(f->Georef.InsertY, 5574514.518339, 1e-3);
    EXPECT_NE(f->RasterSystem.find("2000"), std::string::npos) << f->RasterSystem;
    EXPECT_GT(f->Box().Raster.width(), 400) << "turned by the sheet's angle";
    EXPECT_TRUE(f->HasChanges());

    // The geo data dialog is accepted with its presets, while the other wait gives the file name.
    // Both must be set before the save.
    whenModal<Tdane_geo_dlg>([](Tdane_geo_dlg* d) { QTest::mouseClick(d->OkButton, Qt::LeftButton); });
    answerFile(path("dane/krakow2000.png"));
    chooseMenu(*f, {CommandId::File1, CommandId::SaveAs1});
    const std::string geo = ReadText(path("dane/krakow2000.geo"));
    EXPECT_NE(geo.find(f->RasterSystem), std::string::npos) << geo;
    // Kept for the comparison, since the second window has to get the same values from the files
    // alone.
    const EditorGeoref saved = f->Georef;
    const QImage turned = f->Box().Raster;
    f->close();

    auto g = start();
    openThroughMenu(*g, path("dane/krakow2000.png"));
    EXPECT_EQ(DifferentPixels(g->Box().Raster, turned), 0);
    // World files hold numbers as text and name the pixel's centre, so a tiny rounding in writing
    // and shifting back is allowed.
    EXPECT_NEAR(g->Georef.InsertX, saved.InsertX, 1e-6);
    EXPECT_NEAR(g->Georef.InsertY, saved.InsertY, 1e-6);
    // Tighter than for the corner, because an error in the pixel size adds up across the raster:
    // 1e-9 over 1000 pixels is already 1e-6.
    EXPECT_NEAR(g->Georef.PixelSizeX, saved.PixelSizeX, 1e-9);
    EXPECT_NEAR(g->Georef.PixelSizeY, saved.PixelSizeY, 1e-9);
}
