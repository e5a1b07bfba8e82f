// Walks the whole command table on the real main window, offscreen: every
// connected command does what it should, every missing one is disabled and
// does nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "platform/ini/inifile.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "settings/testsupport/programfolders.h"
#include "shell/dialogs/TAboutBox.h"
#include "shell/options/Tfrmopcje.h"
#include "platform/registry/registry.h"
#include "shell/mainwindow/toolbarlayout.h"
#include "shell/mainwindow/tooldialog.h"
#include "shell/dialogs/Tkalk_frm.h"
#include "shell/dialogs/tests/widgettest.h"
#include "core/pointtable/window/documentspanel.h"
#include "shell/mainwindow/dockpanels.h"
#include "shell/mainwindow/documentsdock.h"
#include "cadastre/window/Tmain_geo.h"
#include "cadastre/window/Tmain_swd.h"
#include "shell/mainwindow/cadastreform.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/codetableform.h"
#include "shell/mainwindow/isectform.h"
#include "shell/mainwindow/TFormKavroMDI.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/icons.h"
#include "shell/mainwindow/lineforms.h"
#include "shell/mainwindow/formsheetform.h"
#include "shell/mainwindow/orthoform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/mainwindow/rastertransformform.h"
#include "raster/window/Ttrans_ras_dlg.h"
#include "core/reports/window/Trap2_dlg.h"
#include "shell/mainwindow/routing.h"
#include "shell/mainwindow/datasetpanel.h"
#include "project/database/Tfrmzbop.h"
#include "core/store/Tlisttabele.h"
#include <QTabWidget>
#include "shell/session/session.h"
#include "shell/startup/tests/scratch.h"

namespace kavro::mainwindow {
namespace {

using Id = CommandId;

// Takes the place of a real document window so that routing can be tested without one. A command
// that reaches it is written to the shared log with its argument and reported as handled. The log
// belongs to the fixture and is held by reference, so a document must not outlive it.
class FakeDocument : public TFormKavroMDI {
public:
    FakeDocument(std::uint8_t kind, std::vector<std::pair<Id, int>>& log) : log_(log) { ModuleKind = kind; }
    bool RunMainCommand(Id id, int arg) override {
        log_.emplace_back(id, arg);
        return true;
    }
    // The palette commands read and set the colour through this pair. The value -1 stands for no
    // colour of its own and is what clrdefault must bring back.
    int ActiveColour() const override { return colour; }
    void SetActiveColour(int c) override { colour = c; }
    int colour = -1;

private:
    std::vector<std::pair<Id, int>>& log_;
};

// Builds a complete main window on a temporary program folder, with every way out of the program
// replaced by a recorder: started programs, the colour dialog and message boxes. The work is done
// in the constructor and destructor, so each test gets a fresh window and fresh logs.
struct Walk : ::testing::Test {
    Walk() {
        // mkdtemp writes the unique name over the X's in place, hence the writable std::string. If
        // it fails the constructor throws, and GoogleTest reports the test as failed.
        std::string pattern = std::string(KAVRO_TEST_BINARY_DIR) + "/walk-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        dir = pattern;
        std::filesystem::create_directories(dir + "/bin");
        // An empty file under the name that the c_rast command starts. Nothing runs it, since the
        // starter set below records the call and no more.
        std::ofstream(dir + "/gridell") << "";
        ProgramDir = dir;
        // The commands that reach the projects folder (its folder table) find
        // one of the walk's own.
        ProjectsDir = dir + "/projekty";
        std::filesystem::create_directories(ProjectsDir);
        options.HDecimals = 2;
        // Set on so that a single run of rys_war_znacznik has something to switch off; its check
        // expects false.
        options.ContourMarkers = true;
        // Joins the program and its arguments with spaces, so the checks can compare one string
        // such as "<dir>/bin/symbolarz 1045".
        SetProgramStarter([this](const std::string& p, const std::vector<std::string>& args) {
            std::string line = p;
            for (const std::string& a : args) line += " " + a;
            started.push_back(line);
        });
        // Answers at once with the fixed colour 0x336699 and notes the colour it was opened with,
        // so a test can check both what went into the dialog and what came out.
        SetColourChooser([this](int initial) -> std::optional<int> {
            colourDialogs.push_back(initial);
            return 0x336699;
        });
        // The panels and windows are registered before TMainForm is constructed, and the
        // constructor's counterpart below takes each of them back. A new window kind needs a line
        // in both places.
        RegisterProjectPanel();
        RegisterReportWindows();
        kavro::mainwindow::RegisterCodeTableWindow();
        kavro::mainwindow::RegisterLineWindows();
        kavro::mainwindow::RegisterCalcWindows();
        kavro::mainwindow::RegisterCadastreWindows();
        kavro::mainwindow::RegisterOrthoWindow();
        kavro::mainwindow::RegisterFormSheetWindow();
        kavro::mainwindow::RegisterIsectWindow();
        kavro::mainwindow::RegisterRasterTransformWindow();
        kavro::mainwindow::RegisterDataSetPanel();
        // Each case starts as the first start: no toolbar layout kept.
        kavro::registry::Registry().deleteKey(kavro::registry::Hive::CurrentUser, kavro::mainwindow::ToolbarLayoutKey);
        kavro::mainwindow::RegisterDocumentsPanel();
        form = std::make_unique<TMainForm>();
        form->show();
        // Borrowed from the form; the pointer is good for as long as the form lives.
        commands = MainCommandsOf(*form);
    }
    ~Walk() override {
        // The form goes first, while the window kinds it uses are still registered and the log
        // that its documents write to still exists.
        form.reset();
        kavro::mainwindow::UnregisterDocumentsPanel();
        UnregisterProjectPanel();
        UnregisterReportWindows();
        kavro::mainwindow::UnregisterCodeTableWindow();
        kavro::mainwindow::UnregisterLineWindows();
        kavro::mainwindow::UnregisterCalcWindows();
        kavro::mainwindow::UnregisterCadastreWindows();
        kavro::mainwindow::UnregisterOrthoWindow();
        kavro::mainwindow::UnregisterFormSheetWindow();
        kavro::mainwindow::UnregisterIsectWindow();
        kavro::mainwindow::UnregisterRasterTransformWindow();
        kavro::mainwindow::UnregisterDataSetPanel();
        // The starter and the chooser capture this, so they are taken out before the fixture is
        // gone; a later call would otherwise reach a destroyed object.
        SetProgramStarter({});
        SetColourChooser({});
        SetUrlOpener({});
        std::error_code ec;
        // The error_code form does not throw on a failed removal, which matters in a destructor.
        std::filesystem::remove_all(dir, ec);
    }

    // Adds a FakeDocument in a subwindow, makes it active and runs the pending events, so that the
    // command states have followed the new active window on return. The subwindow owns the
    // document, so the returned pointer ends with it.
    FakeDocument* open(std::uint8_t kind, const QString& title = "okno") {
        auto* doc = new FakeDocument(kind, received);
        doc->setWindowTitle(title);
        QMdiSubWindow* sub = form->MdiArea()->addSubWindow(doc);
        sub->resize(200, 150);
        sub->show();
        form->MdiArea()->setActiveSubWindow(sub);
        QApplication::processEvents();
        return doc;
    }
    int childCount() const { return static_cast<int>(form->MdiArea()->subWindowList().size()); }
    // Deletes the subwindows outright, which takes their documents along without asking them to
    // close. The list is a copy, so deleting while walking it is sound. The events are run
    // afterwards so that menus and toolbars catch up.
    void closeAll() {
        for (QMdiSubWindow* s : form->MdiArea()->subWindowList()) delete s;
        QApplication::processEvents();
    }
    // Opens the menus that hold the item, as a user does before choosing it.
    void openMenus(const CommandEntry& e) {
        // Walks from the item up to its topmost menu and puts each parent in front, so the menus
        // are opened from the outside in. The signal aboutToShow is sent without showing anything,
        // and ids that have no menu, such as toolbars, are passed over.
        std::vector<Id> chain;
        for (const CommandEntry* p = FindCommand(e.parent); p; p = FindCommand(p->parent)) chain.insert(chain.begin(), p->id);
        for (Id id : chain)
            if (QMenu* m = CommandMenu(*form, id)) emit m->aboutToShow();
    }
    QAction* action(Id id) { return CommandAction(*form, id); }

    // The order of these members matters, as they are built from the top and destroyed from the
    // bottom. The scoped folders come first and are restored last. scopedOptions stands before
    // options, which binds to *GlobalOptions when it is initialised. The form stands after the
    // logs its documents write to.
    ScopedProgramFolders folders;
    std::string dir;
    kavro::session::ScopedOptions scopedOptions;
    Topcja& options = *GlobalOptions;
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed{&ui};
    std::vector<std::string> started;
    std::vector<int> colourDialogs;
    std::vector<std::pair<Id, int>> received;
    std::unique_ptr<TMainForm> form;
    MainCommands* commands = nullptr;
};

TEST_F(Walk, MenusAndToolbarsAreBuiltFromTheTable) {
    ASSERT_NE(commands, nullptr);
    QStringList top;
    for (QAction* a : form->menuBar()->actions()) top << a->text();
    // The captions with their mnemonic signs and their order on the menu bar; a menu added, moved
    // or renamed has to be changed here as well.
    EXPECT_EQ(top, (QStringList{"&Plik", "&Tabela", "&Mapa", "&Dane", "&Obliczenia", "Op&cje", "O&kno", "&Raporty",
                                "Po&moc"}));
    // Checks each table entry by its kind: a toolbar by its title, a button on a toolbar by icon,
    // tooltip and hint, and a menu item by its caption. The shortcut is compared for both buttons
    // and menu items.
    for (const CommandEntry& e : MainCommandTable()) {
        SCOPED_TRACE(e.name);
        if (e.kind == ItemKind::Toolbar) {
            QToolBar* bar = CommandToolbar(*form, e.id);
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->windowTitle(), QString::fromUtf8(e.caption));
            continue;
        }
        const CommandEntry* parent = FindCommand(e.parent);
        const bool button = parent && parent->kind == ItemKind::Toolbar;
        // Window lists and popups are left out before the action is looked up, so no caption or
        // shortcut is asked of them.
        if (e.kind == ItemKind::WindowList || e.kind == ItemKind::Popup) continue;
        QAction* a = action(e.id);
        ASSERT_NE(a, nullptr);
        // An empty string in the table means that there is no shortcut, and it is then not
        // compared; the hint further down is treated the same way.
        if (*e.shortcut) {
            EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromUtf8(e.shortcut)));
        }
        if (button) {
            // Every button: an image and its caption as the tooltip.
            EXPECT_TRUE(HasCommandIcon(e.icon));
            EXPECT_FALSE(a->icon().isNull());
            // The image is there: drawn, or the theme's file built into the program.
            const QImage picture = a->icon().pixmap(16, 16).toImage();
            ASSERT_FALSE(picture.isNull());
            bool ink = false;
            // Looks for one pixel that is more than half opaque and stops there. An icon that
            // loads but comes out fully transparent is neither null nor empty, so the earlier
            // checks would let it through.
            for (int y = 0; y < picture.height() && !ink; ++y)
                for (int x = 0; x < picture.width() && !ink; ++x) ink = qAlpha(picture.pixel(x, y)) > 128;
            EXPECT_TRUE(ink);
            EXPECT_EQ(a->toolTip(), QString::fromUtf8(e.caption));
            if (*e.hint) {
                EXPECT_EQ(a->statusTip(), QString::fromUtf8(e.hint));
            }
        } else if (e.kind != ItemKind::Palette) {
            EXPECT_EQ(a->text(), QString::fromUtf8(e.caption));
        }
    }
}

// Gives each connected command a setup and a check, kept in a map by command id, then walks the
// command table once and runs setup, command and check in turn. A connected command with no entry
// in the map fails the test, so adding one to the table means adding its effect here.
TEST_F(Walk, EveryCommandOpensOrChangesWhatItShould) {
    // What each connected command does, checked after it ran.
    struct Effect {
        std::function<void()> setup;
        std::function<void()> check;
    };
    // A QPointer, because closeAll() deletes the document between commands; the pointer then turns
    // null and does not dangle.
    QPointer<FakeDocument> mapDoc;
    std::map<Id, Effect> effects;
    // Two windows make the two kinds of closing distinguishable: closing the active one leaves 1,
    // closing all leaves 0.
    auto twoWindows = [&] {
        closeAll();
        open(4, "a");
        open(4, "b");
    };
    effects[Id::zamknij] = {twoWindows, [&] { EXPECT_EQ(childCount(), 1); }};
    // The same command stands in several menus under ids of its own. The effect is copied, so each
    // id is run and checked separately.
    effects[Id::itm_close] = effects[Id::zamknij];
    effects[Id::Zamknijokno1] = effects[Id::zamknij];
    effects[Id::zamknijw] = {twoWindows, [&] { EXPECT_EQ(childCount(), 0); }};
    effects[Id::Zamknijw2] = effects[Id::zamknijw];
    effects[Id::Zamknijwszystkieokna1] = effects[Id::zamknijw];
    effects[Id::FileExitItem] = {[] {}, [&] {
                                     EXPECT_FALSE(form->isVisible());
                                     // Shown again, since the commands that follow in the table
                                     // are tried on this same window.
                                     form->show();
                                 }};
    // The check captures id and mode by value because it runs long after this lambda has returned;
    // a reference to the parameters would be dead by then. Each mode must change the stored mode,
    // mark its menu item and reach the open map window.
    auto pointsMode = [&](Id id, PointsWithoutCodeMode mode) {
        effects[id] = {[&] {
                           closeAll();
                           mapDoc = open(MapWindowKind);
                       },
                       [&, id, mode] {
                           EXPECT_EQ(commands->PointsWithoutCode(), mode);
                           EXPECT_TRUE(action(id)->isChecked());
                           EXPECT_EQ(received.back().first, id);
                       }};
    };
    pointsMode(Id::wszystkie1, PointsWithoutCodeMode::All);
    pointsMode(Id::tylkoznumerem1, PointsWithoutCodeMode::WithNumber);
    pointsMode(Id::niewywietlaj1, PointsWithoutCodeMode::None);
    effects[Id::Podziasekcyjny1] = {[] {}, [&] {
                                        EXPECT_TRUE(options.ShowSectionDivision);
                                        // The option must be written to init.INI as well as set in
                                        // memory, otherwise it would be lost at the next start.
                                        EXPECT_TRUE(TIniFile(dir + "/bin/init.INI").ReadBool("mapa", "godlo", false));
                                        EXPECT_TRUE(action(Id::Podziasekcyjny1)->isChecked());
                                    }};
    // The interval is typed with a decimal comma, "0,5", and must be read as 0.5. The prompt count
    // shows that the user was asked exactly once.
    effects[Id::Ciciewarstwicowe1] = {[&] { ui.queueText("0,5"); },
                                      [&] {
                                          EXPECT_EQ(options.ContourInterval, 0.5);
                                          EXPECT_EQ(ui.prompts().size(), 1u);
                                      }};
    effects[Id::rys_war_znacznik] = {[] {}, [&] {
                                         EXPECT_FALSE(options.ContourMarkers);
                                         EXPECT_FALSE(action(Id::rys_war_znacznik)->isChecked());
                                     }};
    effects[Id::Digitizer1] = {[&] {
                                   closeAll();
                                   mapDoc = open(MapWindowKind);
                               },
                               [&] {
                                   ASSERT_FALSE(received.empty());
                                   // The pair is the command and its argument, as FakeDocument
                                   // logged them; this command carries the argument 0.
                                   EXPECT_EQ(received.back(), std::make_pair(Id::Digitizer1, 0));
                                   EXPECT_TRUE(action(Id::Digitizer1)->isChecked());
                               }};
    effects[Id::Trybprezentacyjny2] = {[] {}, [&] { EXPECT_TRUE(options.FastMode); }};
    effects[Id::Edytorsymboli1] = {[] {}, [&] { EXPECT_EQ(started, std::vector<std::string>{dir + "/bin/symbolarz 1045"}); }};
    effects[Id::Edytorformularzy1] = {[] {}, [&] { EXPECT_EQ(started, std::vector<std::string>{dir + "/druczek 1045"}); }};
    effects[Id::c_rast] = {[] {}, [&] { EXPECT_EQ(started, std::vector<std::string>{dir + "/gridell"}); }};
    effects[Id::AktualizacjaprogramuprzezInternet1] = {
        [] {}, [&] { EXPECT_EQ(started, std::vector<std::string>{dir + "/update"}); }};
    // "&Pomoc Kavro": the program folder's help page in the browser.
    std::vector<std::string> helpUrls;
    effects[Id::Contekst1] = {[&] {
                                  std::filesystem::create_directories(dir + "/pomoc");
                                  // The page has to be there before the command runs, and the
                                  // check expects no message. The opener records the address in
                                  // place of starting a browser.
                                  std::ofstream(dir + "/" + HelpFileName) << "<html></html>";
                                  SetUrlOpener([&](const std::string& url) { helpUrls.push_back(url); });
                              },
                              [&] {
                                  // The opener refers to the local helpUrls, so it is removed as
                                  // soon as the command is checked.
                                  SetUrlOpener({});
                                  EXPECT_EQ(helpUrls, std::vector<std::string>{"file://" + dir + "/" + HelpFileName});
                                  EXPECT_TRUE(ui.shown().empty());
                              }};
    std::vector<QRect> before;
    auto geometries = [&] {
        std::vector<QRect> g;
        // Creation order keeps index 0 on window "a" whichever window is on top, so positions can
        // be compared by index.
        for (QMdiSubWindow* s : form->MdiArea()->subWindowList(QMdiArea::CreationOrder)) g.push_back(s->geometry());
        return g;
    };
    auto threeWindows = [&] {
        closeAll();
        for (const char* t : {"a", "b", "c"}) open(4, t);
        // All three start on the same spot with the same size; differences found afterwards are
        // the work of the command.
        for (QMdiSubWindow* s : form->MdiArea()->subWindowList()) s->setGeometry(0, 0, 120, 90);
        before = geometries();
    };
    effects[Id::WindowCascadeItem] = {threeWindows, [&] {
                                          const auto g = geometries();
                                          EXPECT_NE(g[0].topLeft(), g[1].topLeft());
                                          EXPECT_NE(g[1].topLeft(), g[2].topLeft());
                                      }};
    // Tiled windows take the full width of the MDI area and lie one below the other in creation
    // order. The vertical arrangement after it is the mirror case, with full height and positions
    // running from left to right.
    effects[Id::WindowTileItem] = {threeWindows, [&] {
                                       const auto g = geometries();
                                       const int width = form->MdiArea()->viewport()->width();
                                       for (const QRect& r : g) EXPECT_EQ(r.width(), width);
                                       EXPECT_LT(g[0].top(), g[1].top());
                                       EXPECT_LT(g[1].top(), g[2].top());
                                   }};
    effects[Id::Ssiadujcovertykalnie1] = {threeWindows, [&] {
                                              const auto g = geometries();
                                              const int height = form->MdiArea()->viewport()->height();
                                              for (const QRect& r : g) EXPECT_EQ(r.height(), height);
                                              EXPECT_LT(g[0].left(), g[1].left());
                                              EXPECT_LT(g[1].left(), g[2].left());
                                          }};
    effects[Id::WindowArrangeItem] = {[&] {
                                          threeWindows();
                                          for (QMdiSubWindow* s : form->MdiArea()->subWindowList()) s->showMinimized();
                                          // The minimised windows are piled on one spot away from
                                          // the bottom edge, so the arrange command has to move
                                          // them for the check to pass.
                                          for (QMdiSubWindow* s : form->MdiArea()->subWindowList()) s->move(40, 10);
                                      },
                                      [&] {
                                          const int bottom = form->MdiArea()->viewport()->height();
                                          const auto g = geometries();
                                          // QRect::bottom() is top + height - 1, so a window
                                          // resting on the lower edge of an area 500 high reports
                                          // 499; hence the + 1.
                                          for (const QRect& r : g) EXPECT_EQ(r.bottom() + 1, bottom);
                                          EXPECT_LT(g[0].left(), g[1].left());
                                      }};
    effects[Id::WindowMinimizeItem] = {threeWindows, [&] {
                                           for (QMdiSubWindow* s : form->MdiArea()->subWindowList())
                                               EXPECT_TRUE(s->isMinimized());
                                       }};
    auto mapActive = [&] {
        closeAll();
        mapDoc = open(MapWindowKind);
        // The colour is set after the window was opened and announced itself, so UpdateMenuItems()
        // is called for the palette to take it over.
        mapDoc->colour = 0x0000FF;
        commands->UpdateMenuItems();
    };
    // "&Projekty": the hidden project list is shown with its tree.
    effects[Id::Projekt1] = {[&] { kavro::mainwindow::ProjectDock(*form)->hide(); }, [&] {
                                 EXPECT_TRUE(kavro::mainwindow::ProjectDock(*form)->isVisible());
                                 EXPECT_NE(kavro::mainwindow::ProjectTreeFrame(*form), nullptr);
                                 // Hidden again: the window commands after it measure the MDI area.
                                 kavro::mainwindow::ProjectDock(*form)->hide();
                                 QApplication::processEvents();
                             }};
    // The same dock is reached from two more places, a menu item and a toolbar button; the check
    // hides it again, so each run starts from a hidden dock.
    effects[Id::Projekty1] = effects[Id::Projekt1];
    // "Dokumenty": the hidden documents panel is shown, with no table current.
    effects[Id::TBXItem2] = {[&] { kavro::mainwindow::DockPanelOf(*form, "pnl_dok")->hide(); }, [&] {
                                 QDockWidget* dock = kavro::mainwindow::DockPanelOf(*form, "pnl_dok");
                                 EXPECT_TRUE(dock->isVisible());
                                 ASSERT_NE(kavro::mainwindow::DocumentsPanelOf(*form), nullptr);
                                 EXPECT_EQ(kavro::mainwindow::DocumentsPanelOf(*form)->State().CurrentTable(), "");
                                 dock->hide();
                                 QApplication::processEvents();
                             }};
    effects[Id::itm_projekty] = effects[Id::Projekt1];
    effects[Id::clrdefault] = {mapActive, [&] {
                                   // Two things must be reset: the colour the palette holds and
                                   // that of the active map window, where -1 is the value for
                                   // none.
                                   EXPECT_EQ(commands->PaletteColour(), NoColour);
                                   EXPECT_EQ(mapDoc->colour, -1);
                               }};
    // A new coordinate transformation window (kind 12), active, captioned.
    effects[Id::Transformacja1] = {[&] { closeAll(); },
                                   [&] {
                                       ASSERT_EQ(childCount(), 1);
                                       QMdiSubWindow* sub = form->MdiArea()->activeSubWindow();
                                       ASSERT_NE(sub, nullptr);
                                       auto* w = qobject_cast<TFormKavroMDI*>(sub->widget());
                                       ASSERT_NE(w, nullptr);
                                       EXPECT_EQ(w->ModuleKind, 12);
                                       EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Transformacja współrzędnych"));
                                       // The check closes the window it has examined, so the
                                       // following entries do not count it.
                                       closeAll();
                                   }};
    // A new raster fitting window (kind 24), active, captioned.
    effects[Id::Wpasowanierastra1] = {[&] { closeAll(); },
                                      [&] {
                                          ASSERT_EQ(childCount(), 1);
                                          QMdiSubWindow* sub = form->MdiArea()->activeSubWindow();
                                          ASSERT_NE(sub, nullptr);
                                          auto* w = qobject_cast<TFormKavroMDI*>(sub->widget());
                                          ASSERT_NE(w, nullptr);
                                          EXPECT_EQ(w->ModuleKind, 24);
                                          EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Wpasowanie rastra"));
                                          EXPECT_NE(w->findChild<QWidget*>("tabela"), nullptr);
                                          closeAll();
                                      }};
    // Another calculator window each time, owned by the main window.
    auto calculators = [] {
        int n = 0;
        // Calculators are top-level windows, not MDI children, so childCount() would miss them.
        // Closed ones may still exist and are kept out by the visibility test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Tkalk_frm*>(w) && w->isVisible()) ++n;
        return n;
    };
    int calculatorsBefore = 0;
    effects[Id::Kalkulator1] = {[&] { calculatorsBefore = calculators(); },
                                [&] {
                                    // Compared with the count taken in the setup, which makes the
                                    // check independent of calculators left over from elsewhere.
                                    EXPECT_EQ(calculators(), calculatorsBefore + 1);
                                    for (QWidget* w : QApplication::topLevelWidgets())
                                        if (auto* k = qobject_cast<Tkalk_frm*>(w)) {
                                            EXPECT_EQ(k->parentWidget(), form.get());
                                            k->close();
                                        }
                                }};
    // The About box, modal, with the version the main window was given.
    QString aboutLine;
    effects[Id::HelpAboutItem] = {[&] {
                                      // The handler is installed in the setup because triggering
                                      // the command blocks until the dialog is closed. It copies
                                      // the text out and closes the box; the comparison waits for
                                      // the check, when the box is gone.
                                      kavro::testing::onModal<TAboutBox>([&](TAboutBox* box) {
                                          aboutLine = box->Panel1->text();
                                          box->BitBtn1->click();
                                      });
                                  },
                                  [&] {
                                      EXPECT_EQ(aboutLine, TAboutBox::VersionLine(""));
                                      EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
                                  }};
    // "Paski narzędzi": the toolbar customiser, modal, listing the bars.
    QStringList customisedBars;
    effects[Id::itm_tools] = {[&] {
                                  kavro::testing::onModal<kavro::mainwindow::Ttool_dlg>([&](kavro::mainwindow::Ttool_dlg* d) {
                                      for (const auto& row : d->Model().BarRows())
                                          customisedBars << QString::fromStdString(row.Bar);
                                      // Leaves by reject, so that looking at the list does not
                                      // change the toolbar layout.
                                      d->reject();
                                  });
                              },
                              [&] {
                                  EXPECT_EQ(customisedBars, (QStringList{"tool_zoom", "tool_rys", "tool_n", "tool_obl",
                                                                         "tool_mod", "tool_opisy", "tool_okna"}));
                                  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
                              }};
    // "&Parametry programu": the program options dialog, modal.
    QString optionsTitle;
    effects[Id::Ustawienia1] = {[&] {
                                    kavro::testing::onModal<Tfrmopcje>([&](Tfrmopcje* d) {
                                        optionsTitle = d->windowTitle();
                                        // Rejected and not accepted, so the options the other
                                        // commands rely on stay as they are.
                                        d->reject();
                                    });
                                },
                                [&] {
                                    EXPECT_EQ(optionsTitle, "Opcje");
                                    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
                                }};
    // "Parametry raportów": the report parameters dialog, modal.
    QString parametersTitle;
    effects[Id::Parametryraportw1] = {[&] {
                                          kavro::testing::onModal<Trap2_dlg>([&](Trap2_dlg* dlg) {
                                              parametersTitle = dlg->windowTitle();
                                              dlg->reject();
                                          });
                                      },
                                      [&] {
                                          EXPECT_EQ(parametersTitle, "Parametry  raportu");
                                          EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
                                      }};
    // "Transformacja rastrów": the batch transformation dialog, modal.
    QString rasterTitle;
    effects[Id::mnu_trf_ras] = {[&] {
                                    kavro::testing::onModal<Ttrans_ras_dlg>([&](Ttrans_ras_dlg* dlg) {
                                        rasterTitle = dlg->windowTitle();
                                        dlg->RxSpeedButton1->click();
                                    });
                                },
                                [&] {
                                    EXPECT_EQ(rasterTitle, QString::fromUtf8("Transformacja rastrów"));
                                    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
                                }};
    // "&Dane", "Otwórz okno &tabeli...", "Otwórz okno &mapy...", "Otwórz okno...": the data sets
    // window of the open project on its page.
    int dataSetsPage = -1;
    // Held outside the lambdas because the changed folders must last from the setup, through the
    // command, to the check. The optional lets the scope begin and end at those two points.
    std::optional<ScopedProgramFolders> dataSetsFolder;
    // Makes an effect that opens a project, lets the command bring up the data sets window and
    // compares the page it opened on. The page is captured by value, as the parameter is gone by
    // the time the check runs.
    auto dataSets = [&](int page) {
        return Effect{[&] {
                          closeAll();
                          dataSetsFolder.emplace();
                          ProjectsDir = dir + "/projekty";
                          std::filesystem::create_directories(ProjectsDir + "/przyklad");
                          options.ProjectFolder = "przyklad";
                          ProjectTableList = std::make_unique<Tlisttabele>(ProjectsDir + "/przyklad", &options);
                          commands->UpdateMenuItems();  // "Otwórz okno..." follows the project
                          // Put back to -1 before each run, a value no check expects, so a window
                          // that never opened cannot pass on the page left by the previous
                          // command.
                          dataSetsPage = -1;
                          kavro::testing::onModal<kavro::database::Tfrmzbop>([&](kavro::database::Tfrmzbop* w) {
                              dataSetsPage = w->Pages()->currentIndex();
                              w->reject();
                          });
                      },
                      [&, page] {
                          EXPECT_EQ(dataSetsPage, page);
                          EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
                          // The table list was built on the project's folder and on options, so it
                          // is dropped before the project name is cleared and the folders are
                          // restored.
                          ProjectTableList.reset();
                          options.ProjectFolder.clear();
                          dataSetsFolder.reset();
                      }};
    };
    effects[Id::Dane1] = dataSets(0);
    effects[Id::Noweoknotabeli1] = dataSets(1);
    effects[Id::Noweoknomapy1] = dataSets(2);
    // The general command lands on page 2, the same as the one for a map.
    effects[Id::Noweokno1] = dataSets(2);
    // "&Raporty": the register browser of the open project.
    std::optional<ScopedProgramFolders> projectsFolder;
    effects[Id::Raporty1] = {[&] {
                                 closeAll();
                                 projectsFolder.emplace();
                                 ProjectsDir = dir + "/projekty";
                                 std::filesystem::create_directories(ProjectsDir + "/przyklad");
                                 options.ProjectFolder = "przyklad";
                             },
                             [&] {
                                 ASSERT_EQ(childCount(), 1);
                                 auto* w = qobject_cast<TFormKavroMDI*>(form->MdiArea()->activeSubWindow()->widget());
                                 ASSERT_NE(w, nullptr);
                                 EXPECT_EQ(w->ModuleKind, 7);
                                 EXPECT_EQ(w->windowTitle(), "Raporty");
                                 // Opening the browser must also have created the report register
                                 // inside the project.
                                 EXPECT_TRUE(std::filesystem::exists(ProjectsDir + "/przyklad/pro/raporty.db"));
                                 // The window is closed while its project is still set; the
                                 // project name and the folders are put back after that.
                                 closeAll();
                                 options.ProjectFolder.clear();
                                 projectsFolder.reset();
                             }};
    // "&Kody": the code table window, not linked to a table.
    // "&Biegunowe, tyczenie": a new, empty polar computation window.
    effects[Id::Biegunowe1] = {[&] { closeAll(); },
                               [&] {
                                   ASSERT_EQ(childCount(), 1);
                                   auto* w = qobject_cast<TFormKavroMDI*>(form->MdiArea()->activeSubWindow()->widget());
                                   ASSERT_NE(w, nullptr);
                                   EXPECT_EQ(w->ModuleKind, 14);
                                   EXPECT_EQ(w->windowTitle(), "Obliczenia biegunowe");
                                   closeAll();
                               }};
    effects[Id::Kody2] = {[&] { closeAll(); },
                          [&] {
                              ASSERT_EQ(childCount(), 1);
                              auto* w = qobject_cast<TFormKavroMDI*>(form->MdiArea()->activeSubWindow()->widget());
                              ASSERT_NE(w, nullptr);
                              EXPECT_EQ(w->ModuleKind, 4);
                              // Just the end of the caption is compared: what matters here is that
                              // no table is linked, whatever code set is named before it.
                              EXPECT_TRUE(w->windowTitle().endsWith(QString::fromUtf8(". Brak połączenia")));
                              closeAll();
                          }};
    // The azimuth and intersection windows: a new computation window each.
    auto computation = [&](int kind, const char* caption) {
        return Effect{[&] { closeAll(); },
                      [&, kind, caption] {
                          ASSERT_EQ(childCount(), 1);
                          auto* w = qobject_cast<TFormKavroMDI*>(form->MdiArea()->activeSubWindow()->widget());
                          ASSERT_NE(w, nullptr);
                          EXPECT_EQ(w->ModuleKind, kind);
                          EXPECT_EQ(w->windowTitle(), QString::fromUtf8(caption));
                          closeAll();
                      }};
    };
    // "&Działki", "&Użytki" and the land-use settlements: without a project
    // they ask to show the project list, closed unanswered they open nothing
    // (the area commands' and the parcel window's tests run them with one).
    for (Id id : {Id::Dziaki1, Id::Urzytki1, Id::Powierzchniegeodezyjne1, Id::Powierzchnierzeczywistezredukowane651,
                  Id::Powierzchniewyrwnane1})
        effects[id] = {[&] {
                           closeAll();
                           options.ProjectFolder.clear();
                       },
                       [&] {
                           EXPECT_EQ(childCount(), 0);
                           ASSERT_EQ(ui.shown().size(), 1u);
                           EXPECT_EQ(ui.shown().front().message.text, "Nie wybrano projektu. Czy przejść do okna projektów ?");
                           // Cleared here because the walk below counts a message still on record
                           // after the check as a failure. An effect that expects a message has to
                           // do the same.
                           ui.clear();
                       }};
    // "Stwórz obiekty" and "&Kontrola spójności mapy" act on the active map
    // window's table: on a window that holds no map nothing opens and
    // nothing is asked (the parcel window test runs them on the sample map).
    for (Id id : {Id::dlawarstwydziaek1, Id::dlawartswyuytkw1, Id::Kontrolamapy1})
        effects[id] = {[&] {
                           closeAll();
                           open(MapWindowKind);
                       },
                       [&] {
                           // The one child is the window opened in the setup, so the command has
                           // added none.
                           EXPECT_EQ(childCount(), 1);
                           EXPECT_TRUE(ui.shown().empty());
                           ui.clear();
                       }};
    // "Centroidy SWDE": the centroid module's tool window of the open project,
    // one however often it is asked for, with no task chosen.
    std::optional<ScopedProgramFolders> centroidFolder;
    effects[Id::SWDE1] = {[&] {
                              closeAll();
                              centroidFolder.emplace();
                              ProjectsDir = dir + "/projekty";
                              std::filesystem::create_directories(ProjectsDir + "/przyklad");
                              options.ProjectFolder = "przyklad";
                          },
                          [&] {
                              Tmain_swd* m = Tmain_swd::Current();
                              ASSERT_NE(m, nullptr);
                              EXPECT_TRUE(m->isVisible());
                              EXPECT_EQ(m->windowTitle(), "Centroidy");
                              EXPECT_EQ(m->CurrentSwdTask(), "");
                              // Asked a second time while the window is open: the pointer must
                              // stay the same, and childCount() of 0 shows that the module is not
                              // an MDI child.
                              action(Id::SWDE1)->trigger();
                              EXPECT_EQ(Tmain_swd::Current(), m);
                              EXPECT_EQ(childCount(), 0);
                              // closeAll() does not reach a window outside the MDI area, so it is
                              // deleted here, before the project it belongs to is closed.
                              delete m;
                              options.ProjectFolder.clear();
                              centroidFolder.reset();
                          }};
    // "Menedżer plików GEO, CTD": the district files manager of the open
    // project, one however often it is asked for, with no district chosen.
    effects[Id::geo1] = {[&] {
                             closeAll();
                             // Shares the optional with the centroid command. That works because
                             // the effects run one after another and each check empties it again.
                             centroidFolder.emplace();
                             ProjectsDir = dir + "/projekty";
                             std::filesystem::create_directories(ProjectsDir + "/przyklad");
                             options.ProjectFolder = "przyklad";
                         },
                         [&] {
                             Tmain_geo* m = Tmain_geo::Current();
                             ASSERT_NE(m, nullptr);
                             EXPECT_TRUE(m->isVisible());
                             EXPECT_EQ(m->windowTitle(), "GEO, CTD");
                             EXPECT_EQ(m->SelectedDistrict(), 0);
                             EXPECT_TRUE(m->Districts().empty());
                             action(Id::geo1)->trigger();
                             EXPECT_EQ(Tmain_geo::Current(), m);
                             EXPECT_EQ(childCount(), 0);
                             delete m;
                             options.ProjectFolder.clear();
                             centroidFolder.reset();
                         }};
    effects[Id::Azymutydugocikty1] = computation(10, "Azymuty i długości");
    effects[Id::Przecicia1] = computation(8, "Przecięcia");
    effects[Id::Ortogonalne1] = computation(13, "Obliczenia ortogonalne");
    // "&Tachimetria": a new, empty tachymetry window.
    effects[Id::Tachimetria1] = computation(11, "Tachimetria");
    // "Niwelacja precyzyjna": a new, empty precise levelling window.
    effects[Id::Niwelacjaprecyzyjna1] = computation(7, "Niwelacja precyzyjna");
    // "&Dziennik kątów i boków": a new, empty field-book window.
    effects[Id::Dziennikktwibokw1] = computation(28, "Dzienniki kątów i boków");
    // "&Niwelacja": a new, empty levelling window.
    effects[Id::Niwelacja1] = computation(23, "Niwelacja");
    // "Ob&liczanie objętości, warstwice": a new, empty volume window.
    effects[Id::Obliczanieobjtoci1] = computation(22, "Obliczenie objętości");
    // "Pr&zekroje pionowe": a new, empty cross-section window.
    effects[Id::Przekroje1] = computation(27, "PRZEKROJE");
    // "&Ciąg poligonowy": a new, empty traverse window.
    effects[Id::Cigpoligonowy1] = computation(17, "Ciągi poligonowe");
    // "&Wyrównanie ścisłe": a new, empty network adjustment window.
    effects[Id::Wyrwnaniecise1] = computation(21, "Wyrównanie ścisłe");
    // "P&rojektowanie tras": a new, empty route-design window.
    effects[Id::Projektowanietras1] = computation(25, "Projektowanie tras");
    // "Transformacja przestrzenna" and the hidden "Statki": a new, empty
    // plane-distance window.
    effects[Id::Statkiwersja21] = computation(31, "Odległości od Płaszczyzny");
    // Two ids lead to the same kind of window with the same caption, and both are run.
    effects[Id::Statki1] = computation(31, "Odległości od Płaszczyzny");
    // "Suwnice": a new crane-rail window with no task.
    effects[Id::Suwnice1] = computation(20, "Suwnice: Nieznany");
    // "&Formularz": a new empty form-sheet window.
    effects[Id::Formularz1] = computation(6, "Formularz");
    // "&Wcięcia": a new intersections window, empty.
    effects[Id::Wcicia1] = {[&] { closeAll(); },
                            [&] {
                                ASSERT_EQ(childCount(), 1);
                                auto* w = qobject_cast<TFormKavroMDI*>(form->MdiArea()->activeSubWindow()->widget());
                                ASSERT_NE(w, nullptr);
                                EXPECT_EQ(w->ModuleKind, 9);
                                EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Wcięcia"));
                                closeAll();
                            }};
    effects[Id::TBXItem1] = {mapActive, [&] {
                                 // The dialog must open on the active map's colour, 0x0000FF from
                                 // the setup, and the colour it returns, 0x336699, must arrive in
                                 // the map.
                                 EXPECT_EQ(colourDialogs, std::vector<int>{0x0000FF});
                                 EXPECT_EQ(mapDoc->colour, 0x336699);
                             }};

    // The Geo-Info imports and export reach the map window under a code set
    // that enables them all; the metafile item reaches the map window.
    for (Id id : {Id::GeoInfo1, Id::GeoInfo261, Id::GeoInfo20001, Id::GeoInfo2})
        effects[id] = {[&] {
                           closeAll();
                           options.CodeSet = 4;
                           mapDoc = open(MapWindowKind);
                       },
                       [&, id] {
                           // Put back at once, so that the commands after it are tried under the
                           // code set they had before.
                           options.CodeSet = 0;
                           ASSERT_FALSE(received.empty());
                           EXPECT_EQ(received.back(), std::make_pair(id, 0));
                       }};
    effects[Id::MetafileWMF1] = {[&] {
                                     closeAll();
                                     mapDoc = open(MapWindowKind);
                                 },
                                 [&] {
                                     ASSERT_FALSE(received.empty());
                                     EXPECT_EQ(received.back(), std::make_pair(Id::MetafileWMF1, 0));
                                 }};

    // The point-table window's commands reach the active point-table window
    // with their argument.
    for (const CommandEntry& e : MainCommandTable()) {
        // Effects for plainly routed commands are generated from the table. An entry is taken when
        // it is connected, follows the table rule and has RouteToChild as its action; a command
        // that already has a handwritten effect keeps it. These loops must therefore come after
        // the handwritten entries.
        if (e.missing || e.rule != Rule::Table || e.run != &RouteToChild || effects.count(e.id)) continue;
        effects[e.id] = {[&] {
                             closeAll();
                             open(PointTableWindowKind);
                         },
                         [&, id = e.id, arg = e.arg] {
                             ASSERT_FALSE(received.empty());
                             EXPECT_EQ(received.back(), std::make_pair(id, arg));
                         }};
    }

    // The map window's commands reach the active map window (or every one) with their argument.
    for (const CommandEntry& e : MainCommandTable()) {
        // Four rules involve a map window, among them the two mixed ones that accept a table
        // window as well. A table-only command is already covered by the loop before.
        const bool mapPart = e.rule == Rule::Map || e.rule == Rule::EveryMap || e.rule == Rule::MapThenTable ||
                             e.rule == Rule::TableThenMap;
        if (e.missing || !mapPart || e.run != &RouteToChild || effects.count(e.id)) continue;
        effects[e.id] = {[&] {
                             closeAll();
                             mapDoc = open(MapWindowKind);
                         },
                         [&, id = e.id, arg = e.arg] {
                             ASSERT_FALSE(received.empty());
                             EXPECT_EQ(received.back(), std::make_pair(id, arg));
                         }};
    }

    for (const CommandEntry& e : MainCommandTable()) {
        if (e.Container() || e.kind == ItemKind::WindowList || e.kind == ItemKind::Palette) continue;
        SCOPED_TRACE(e.name);
        QAction* a = action(e.id);
        ASSERT_NE(a, nullptr);
        // The logs are emptied for each command, so that received.back() and started can hold
        // nothing from the one before.
        started.clear();
        received.clear();
        ui.clear();
        if (e.missing) {
            // Disabled whatever window is active, and inert.
            for (std::uint8_t kind : {std::uint8_t{255}, MapWindowKind, PointTableWindowKind}) {
                closeAll();
                if (kind != 255) open(kind);
                // A project is set so that the item cannot be disabled merely because none is
                // open.
                options.ProjectFolder = "przyklad";
                openMenus(e);
                EXPECT_FALSE(a->isEnabled());
                // Triggering a disabled action must have no effect: no routed command, no message
                // and no started program.
                a->trigger();
                EXPECT_TRUE(received.empty());
                EXPECT_TRUE(ui.shown().empty());
                EXPECT_TRUE(started.empty());
            }
            options.ProjectFolder.clear();
            continue;
        }
        const auto it = effects.find(e.id);
        // Keeps the table and this test in step: a command that becomes connected without an
        // effect written for it, or generated by the loops above, ends the test here.
        ASSERT_NE(it, effects.end()) << "a connected command without its check in this test";
        it->second.setup();
        // After the setup, because the menus refresh their items when they open and must see the
        // windows and the project the setup has prepared.
        openMenus(e);
        // A hidden item is out of the user's reach (Qt greys what it hides);
        // its command still runs.
        if (e.flags & flags::Hidden) EXPECT_FALSE(a->isVisible());
        else ASSERT_TRUE(a->isEnabled());
        a->trigger();
        QApplication::processEvents();
        it->second.check();
        // Without a printer the form sheet says that it prints to PDF.
        std::vector<std::string> said;
        // One message is let through, and only when the system lists no printer: the test
        // rfind(text, 0) == 0 holds for messages that begin with that text. Others are gathered
        // and reported.
        for (const auto& m : ui.shown())
            if (!(QPrinterInfo::availablePrinters().isEmpty() && m.message.text.rfind("Nie ustawiono drukarki", 0) == 0))
                said.push_back(m.message.text);
        // GoogleTest evaluates the streamed part on failure alone, so front() is not called on an
        // empty list.
        EXPECT_TRUE(said.empty()) << said.front();
    }
    closeAll();
}

TEST_F(Walk, WindowListsActivateTheirWindow) {
    open(4, "pierwsze");
    open(4, "drugie");
    QMenu* windowMenu = CommandMenu(*form, Id::mnuokno);
    // The window menu fills its list when it is about to open, so the signal has to be sent before
    // its entries are searched.
    emit windowMenu->aboutToShow();
    QAction* first = nullptr;
    for (QAction* a : windowMenu->actions())
        if (a->text() == "pierwsze") first = a;
    ASSERT_NE(first, nullptr);
    first->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form->MdiArea()->activeSubWindow()->widget()->windowTitle(), "pierwsze");

    QToolBar* bar = CommandToolbar(*form, Id::tool_okna);
    QAction* second = nullptr;
    // The toolbar keeps its list up to date by itself, with no opening step as in the menu.
    for (QAction* a : bar->actions())
        if (a->text() == "drugie") second = a;
    ASSERT_NE(second, nullptr);
    second->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form->MdiArea()->activeSubWindow()->widget()->windowTitle(), "drugie");
    closeAll();
    // The entry of a closed window must be gone, as it would lead to a window that no longer
    // exists.
    for (QAction* a : bar->actions()) EXPECT_NE(a->text(), "drugie");
}

TEST_F(Walk, ThePaletteSetsTheMapsColour) {
    FakeDocument* map = open(MapWindowKind);
    auto* palette = qobject_cast<QWidgetAction*>(action(Id::ColorPalette));
    ASSERT_NE(palette, nullptr);
    // A palette cell is found by its object name, which carries the colour in hexadecimal. One
    // click has to do three things: colour the map window, become the palette's colour and take
    // the mark off the default item.
    auto* cell = palette->defaultWidget()->findChild<QToolButton*>("colour_00ff00");
    ASSERT_NE(cell, nullptr);
    cell->click();
    EXPECT_EQ(map->colour, 0x00FF00);
    EXPECT_EQ(commands->PaletteColour(), 0x00FF00);
    EXPECT_FALSE(action(Id::clrdefault)->isChecked());
    // The chosen colour travels as the argument of the routed command.
    EXPECT_EQ(received.back(), std::make_pair(Id::ColorPalette, 0x00FF00));
    closeAll();
}

TEST_F(Walk, ToolbarsFollowTheActiveWindow) {
    QToolBar* table = CommandToolbar(*form, Id::tool_tab);
    QToolBar* zoom = CommandToolbar(*form, Id::tool_zoom);
    EXPECT_FALSE(table->isVisible());
    open(MapWindowKind);
    EXPECT_TRUE(zoom->isVisible());
    EXPECT_FALSE(table->isVisible());
    open(PointTableWindowKind);
    EXPECT_TRUE(table->isVisible());
    // The map toolbars do not follow by default: shown, their items disabled.
    EXPECT_TRUE(zoom->isVisible());
    // With following switched off a bar stays in view for a foreign window, and its items alone
    // show that they do not apply.
    EXPECT_FALSE(action(Id::itm_zoom_in)->isEnabled());

    // A toolbar the user hides is remembered; the program's switching is not.
    zoom->toggleViewAction()->trigger();
    EXPECT_EQ(commands->ToolbarTag(Id::tool_zoom), 0);
    commands->SetToolbarFollow({true, true});
    open(MapWindowKind);
    // Although following is now on and a map is active, the zoom bar stays away: its tag is 0 from
    // the user's choice. The drawing bar, which the user did not touch, is shown.
    EXPECT_FALSE(zoom->isVisible());
    EXPECT_TRUE(CommandToolbar(*form, Id::tool_rys)->isVisible());
    open(PointTableWindowKind);
    EXPECT_FALSE(CommandToolbar(*form, Id::tool_rys)->isVisible());
    // Hidden by the program for the table window, so the tag remains 1 and the bar may come back
    // with the next map.
    EXPECT_EQ(commands->ToolbarTag(Id::tool_rys), 1);
    closeAll();
}

TEST_F(Walk, EveryButtonOfTheShownBarsFitsAWindow1024PixelsWide) {
    form->showNormal();
    form->resize(1024, 720);
    auto hiddenButtons = [&] {
        QApplication::processEvents();
        std::vector<std::string> hidden;
        for (const CommandEntry& e : MainCommandTable()) {
            if (e.kind != ItemKind::Toolbar) continue;
            QToolBar* bar = CommandToolbar(*form, e.id);
            // Bars out of view are not judged, nor is the window list, whose length depends on the
            // open windows.
            if (!bar->isVisible() || e.id == Id::tool_okna) continue;
            for (QAction* a : bar->actions()) {
                QWidget* button = bar->widgetForAction(a);
                // A button that does not fit is moved out of its bar by Qt: its action stays
                // visible while its widget is hidden or absent. That mismatch is what is
                // collected, as "bar/action", so a failure names the button.
                if (a->isVisible() && !a->isSeparator() && (!button || !button->isVisible()))
                    hidden.push_back(std::string(e.name) + "/" + a->objectName().toStdString());
            }
        }
        return hidden;
    };
    EXPECT_EQ(hiddenButtons(), std::vector<std::string>{});
    // Opening a table window brings its own bar into view, so the widths are measured a second
    // time.
    open(PointTableWindowKind);
    ASSERT_TRUE(CommandToolbar(*form, Id::tool_tab)->isVisible());
    EXPECT_EQ(hiddenButtons(), std::vector<std::string>{});
    // The management, zoom and drawing bars lead the first row.
    EXPECT_EQ(form->toolBarArea(CommandToolbar(*form, Id::tool_proj)), Qt::TopToolBarArea);
    // A smaller y means a higher row: the drawing bar lies above tool_n, and that one above the
    // table bar.
    EXPECT_LT(CommandToolbar(*form, Id::tool_rys)->y(), CommandToolbar(*form, Id::tool_n)->y());
    EXPECT_LT(CommandToolbar(*form, Id::tool_n)->y(), CommandToolbar(*form, Id::tool_tab)->y());
    closeAll();
}

TEST_F(Walk, EnglishCaptionsReplaceThePolishOnes) {
    // UpdateMenuItems() refreshes states and must leave a text set from outside alone;
    // ApplyEnglishMenuCaptions() then replaces that text along with the Polish ones.
    action(Id::File1)->setText("elsewhere");
    commands->UpdateMenuItems();
    EXPECT_EQ(action(Id::File1)->text(), "elsewhere") << "a caption given elsewhere stays";
    commands->ApplyEnglishMenuCaptions();
    EXPECT_EQ(action(Id::File1)->text(), "&File");
    EXPECT_EQ(action(Id::niewywietlaj1)->text(), "&don`t show");
    EXPECT_EQ(action(Id::Import1)->text(), "&Import");
    EXPECT_EQ(CommandToolbar(*form, Id::tool_zoom)->property("Tag").toInt(), 1);
}

// A document window that records its close and its destruction.
class TracedDocument : public TFormKavroMDI {
public:
    TracedDocument(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {
        ModuleKind = 4;
    }
    // Logged from the destructor, so the log shows the order in which windows are freed, next to
    // the "close" lines of the close handler.
    ~TracedDocument() override { log_.push_back("free " + name_); }

protected:
    void closeEvent(QCloseEvent* e) override {
        log_.push_back("close " + name_);
        // Passes the event on, so the window still closes as usual when it is asked to.
        QWidget::closeEvent(e);
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// Both ids that close all windows are tried. The expected log holds "free" lines and nothing else,
// so a single "close" line would fail the comparison, as would another order.
TEST_F(Walk, CloseAllFreesTheWindowsLastFirstWithoutTheirCloseHandlers) {
    for (Id id : {Id::zamknijw, Id::Zamknijw2}) {
        SCOPED_TRACE(Command(id).name);
        std::vector<std::string> log;
        // The form takes over the new documents. Each holds a reference to log, which is declared
        // inside the loop and therefore still exists when the trigger frees them.
        for (const char* name : {"a", "b", "c"}) form->AddChild(new TracedDocument(name, log));
        // The creation order, not the stacking: the first window on top.
        form->MdiArea()->setActiveSubWindow(form->MdiArea()->subWindowList().front());
        QApplication::processEvents();
        ASSERT_TRUE(commands->Trigger(id));
        EXPECT_EQ(log, (std::vector<std::string>{"free c", "free b", "free a"}));
        EXPECT_EQ(childCount(), 0);
        EXPECT_FALSE(action(Id::zamknijw)->isEnabled()) << "the window items follow";
    }
}

TEST_F(Walk, RightClickOnTheEmptyFrameOffersItsPopup) {
    QMenu* popup = CommandMenu(*form, Id::PopupMenu1);
    ASSERT_NE(popup, nullptr);
    QStringList items;
    for (QAction* a : popup->actions()) items << a->text();
    EXPECT_EQ(items, (QStringList{"Zamknij wszystkie", "Projekty...", "Otwórz okno..."}));
    // With no window open there is nothing to close, so the popup's first item is off; it must
    // come on with the first window.
    EXPECT_FALSE(action(Id::Zamknijw2)->isEnabled());
    open(4);
    EXPECT_TRUE(action(Id::Zamknijw2)->isEnabled());
    closeAll();
}

}  // namespace
}  // namespace kavro::mainwindow

// Prepares the environment before QApplication is built, since Qt reads it while starting. That is
// why the platform and the configuration folder are set above the app object and not in a fixture.
int main(int argc, char** argv) {
    // Sets the offscreen platform only when none is given, so a developer can still watch the
    // windows by setting the variable.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each test runs as its own process beside the others, and every main
    // window writes the registry: give each its own.
    ScratchFolder config;
    // The scratch folder was created before app and so is destroyed after it, which keeps the
    // registry's place on disk for as long as the application runs.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
