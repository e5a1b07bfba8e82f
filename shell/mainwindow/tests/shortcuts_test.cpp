// The keys of the main window and of its document windows pressed as a user
// presses them, offscreen, with a point table, its map, a window of another
// kind and no window active in turn: each key runs one command (the active
// window's own when it binds the key) and Qt never finds two. Then every
// command that a window kind routes is enabled while that window is active.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/edits/layercommands.h"
#include "core/edits/layeredits.h"
#include "core/pointtable/window/Tfrmbaza.h"
#include "core/store/Ttabele.h"
#include "core/pointtable/window/commands.h"
#include "map/interact/selection.h"
#include "map/window/Tmapa.h"
#include "map/window/layerdialog.h"
#include "map/control/mapcontroller.h"
#include "platform/db/table.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/tests/tree_fixture.h"
#include "shell/mainwindow/commands.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mapwindows_fixture.h"
#include "shell/mainwindow/windowopeners.h"

namespace {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandEntry;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::ItemKind;
using kavro::mainwindow::MainCommandTable;
using kavro::mainwindow::ProjectTreeFrame;
using kavro::mainwindow::TMapForm;
using kavro::mainwindow::TPointTableForm;

// Every message Qt logs while a test runs.
std::vector<std::string>* g_logged = nullptr;
QtMessageHandler g_previousHandler = nullptr;

void logMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (g_logged) g_logged->push_back(text.toStdString());
    if (g_previousHandler) g_previousHandler(type, context, text);
}

struct MessageLog {
    std::vector<std::string> messages;
    MessageLog() {
        g_logged = &messages;
        g_previousHandler = qInstallMessageHandler(logMessage);
    }
    ~MessageLog() {
        qInstallMessageHandler(g_previousHandler);
        g_logged = nullptr;
    }
    std::vector<std::string> ambiguities() const {
        std::vector<std::string> found;
        for (const std::string& m : messages)
            if (m.find("mbiguous") != std::string::npos) found.push_back(m);
        return found;
    }
};

// An action as the test names it: its object name, else its caption.
QString label(const QAction* a) { return a->objectName().isEmpty() ? a->text() : a->objectName(); }

bool ownedBy(const QObject* o, const QObject* owner) {
    for (; o; o = o->parent())
        if (o == owner) return true;
    return false;
}

// A document window of a kind that binds no keys of its own.
class OtherKindWindow : public KindWindow {
public:
    OtherKindWindow() : KindWindow(7) {
        field = new QFrame(this);
        field->setFocusPolicy(Qt::StrongFocus);
        field->setGeometry(0, 0, 100, 40);
        resize(200, 100);
    }
    QFrame* field = nullptr;
};

class ShortcutsTest : public MapWindowsFixture {
protected:
    kavro::project::testing::QueuedDialogs dialogs;
    MessageLog log;

    template <class W> W* window(TMainForm& form) {
        for (const auto& sub : form.ChildWindows())
            if (auto* w = qobject_cast<W*>(sub->widget())) return w;
        return nullptr;
    }
    static QMdiSubWindow* subOf(QWidget* document) {
        return document ? qobject_cast<QMdiSubWindow*>(document->parentWidget()) : nullptr;
    }
    // A project with table "t" made through the project tree, the table
    // opened from it and its map from the table window.
    bool openTableAndMap(TMainForm& form) {
        CommandAction(form, CommandId::Projekt1)->trigger();
        Tfrmprojekf* frame = ProjectTreeFrame(form);
        if (!frame) return false;
        frame->SetDialogs(&dialogs);
        kavro::project::ProjectTree& tree = frame->Tree();
        tree.FocusRow(tree.RootRow);
        dialogs.project("P");
        tree.AddProject();
        dialogs.table("t");
        tree.AddTable();
        tree.OpenFocused();
        QAction* toMap = CommandAction(form, CommandId::itm_mapa_tab);
        toMap->setEnabled(true);
        toMap->trigger();
        return window<TPointTableForm>(form) && window<TMapForm>(form) && window<TMapForm>(form)->Content();
    }
    bool activate(TMainForm& form) {
        form.activateWindow();
        return QTest::qWaitForWindowActive(&form, 2000);
    }

    // The key pressed on `focus` with `sub` active; every action that ran,
    // and the class of every modal dialog that it opened (each is closed).
    struct Pressed {
        std::vector<QAction*> ran;
        std::vector<std::string> modals;
    };
    Pressed press(TMainForm& form, QMdiSubWindow* sub, QWidget* focus, const QKeySequence& key) {
        Pressed p;
        if (!form.isActiveWindow()) {
            form.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&form, 2000));
        }
        if (sub) form.MdiArea()->setActiveSubWindow(sub);
        focus->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), focus) << key.toString().toStdString();
        std::vector<QMetaObject::Connection> spies;
        for (QAction* a : form.findChildren<QAction*>())
            spies.push_back(QObject::connect(a, &QAction::triggered, [&p, a] { p.ran.push_back(a); }));
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&p] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                p.modals.emplace_back(d->metaObject()->className());
                d->reject();
            }
        });
        closer.start(5);
        const QKeyCombination k = key[0];
        QTest::keyClick(focus, k.key(), k.keyboardModifiers());
        QApplication::processEvents();
        closer.stop();
        for (const auto& c : spies) QObject::disconnect(c);
        return p;
    }
    // Closes what a key opened beside the main window (dialogs, the calculator).
    static void closeDialogs(TMainForm& form) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &form && w->isVisible() && !qobject_cast<QMenu*>(w)) w->close();
        QApplication::processEvents();
    }
};

// The keys of the command table, with the items that carry each.
std::map<QKeySequence, std::vector<CommandId>> commandTableKeys() {
    std::map<QKeySequence, std::vector<CommandId>> keys;
    for (const CommandEntry& e : MainCommandTable())
        if (*e.shortcut) keys[QKeySequence(QString::fromLatin1(e.shortcut))].push_back(e.id);
    return keys;
}

TEST_F(ShortcutsTest, EveryKeyRunsOneCommandOfTheActiveWindow) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_TRUE(activate(*form));
    const auto keys = commandTableKeys();
    // No item of the table carries a key twice.
    for (const auto& [key, items] : keys) EXPECT_EQ(items.size(), 1u) << key.toString().toStdString();

    const QKeySequence ctrlS("Ctrl+S"), ctrlP("Ctrl+P"), ctrlE("Ctrl+E"), ctrlM("Ctrl+M"), ctrlL("Ctrl+L"),
        ctrlW("Ctrl+W"), ctrlA("Ctrl+A"), ctrlD("Ctrl+D"), ctrlR("Ctrl+R"), ctrlAltR("Ctrl+Alt+R");
    TPointTableForm* tableForm = nullptr;
    TMapForm* mapForm = nullptr;
    Tfrmbaza* table = nullptr;
    kavro::mapwindow::Tmapa* map = nullptr;
    struct Kind {
        const char* name;
        QWidget* document;  // null: no window active
        QWidget* focus;
        // The keys the window binds itself, with its action's name.
        std::map<QKeySequence, QString> own;
        // Keys the window binds with an action that is disabled for now.
        std::set<QKeySequence> disabled;
    };
    const auto check = [&](const Kind& kind) {
        SCOPED_TRACE(kind.name);
        std::set<QKeySequence> pressed;
        for (const auto& [key, items] : keys) pressed.insert(key);
        for (const auto& [key, name] : kind.own) pressed.insert(key);
        pressed.insert(kind.disabled.begin(), kind.disabled.end());
        for (const QKeySequence& key : pressed) {
            SCOPED_TRACE(key.toString().toStdString());
            QMdiSubWindow* sub = subOf(kind.document);
            QAction* item = keys.count(key) ? CommandAction(*form, keys.at(key).front()) : nullptr;
            const bool itemEnabled = item && item->isEnabled();
            const Pressed p = press(*form, sub, kind.focus, key);
            std::vector<QString> ran;
            for (QAction* a : p.ran) ran.push_back(label(a));
            if (kind.own.count(key)) {
                ASSERT_EQ(ran.size(), 1u);
                EXPECT_EQ(ran[0].toStdString(), kind.own.at(key).toStdString());
                EXPECT_TRUE(ownedBy(p.ran[0], kind.document)) << "the window's own action runs";
            } else if (itemEnabled) {
                // A window's disabled action leaves the key to the main window's item.
                ASSERT_EQ(ran.size(), 1u);
                EXPECT_EQ(p.ran[0], item);
            } else {
                EXPECT_TRUE(ran.empty()) << ran.front().toStdString();
            }
            if (tableForm && kind.document == tableForm && key == ctrlS) {
                EXPECT_TRUE(table->FindBox()->isVisible()) << "the find box opens";
                table->FindBox()->hide();
            }
            if (tableForm && kind.document == tableForm && key == ctrlM) {
                EXPECT_EQ(form->MdiArea()->activeSubWindow(), subOf(mapForm)) << "the table's map comes to the front";
            }
            if (tableForm && kind.document == tableForm && key == ctrlE) {
                EXPECT_EQ(p.modals.size(), 1u) << "\"Co edytować ?\" opens its dialog";
            }
            if (mapForm && kind.document == mapForm && key == ctrlW) {
                EXPECT_NE(map->LayersDialog(), nullptr) << "the layer dialog opens";
            }
            if (mapForm && kind.document == mapForm && key == ctrlAltR) {
                ASSERT_EQ(p.modals.size(), 1u) << "\"Tekst formatowany\" opens its dialog";
                EXPECT_EQ(p.modals[0], "kavro::mapwindow::Trtf_dlg");
                EXPECT_EQ(map->Controller().CurrentTool(), 6) << "cancelled: the select tool";
            }
            if (mapForm && kind.document == mapForm && key == ctrlS) {
                ASSERT_FALSE(ui.prompts().empty()) << "the standard scale is asked";
                EXPECT_NE(ui.prompts().back().find("skal"), std::string::npos) << ui.prompts().back();
            }
            closeDialogs(*form);
        }
    };

    // No window open yet.
    check({"none", nullptr, form->MdiArea(), {}, {}});

    ASSERT_TRUE(openTableAndMap(*form));
    auto* other = new OtherKindWindow;
    form->MdiArea()->addSubWindow(other)->show();
    ASSERT_TRUE(activate(*form));
    tableForm = window<TPointTableForm>(*form);
    mapForm = window<TMapForm>(*form);
    table = tableForm->Content();
    map = mapForm->Content();
    // An editable layer, so that the text tools open their dialogs.
    {
        kavro::db::Table opis = map->Controller().Table().Opis.openAnother();
        opis.setIndex("");
        opis.first();
        ASSERT_FALSE(opis.eof());
        opis.edit();
        opis.field("Edytowalna").setBool(true);
        opis.post();
    }
    map->Controller().UpdateEditableLayerInfo();
    ASSERT_GT(map->Controller().EditableLayer(), 0);
    std::vector<Kind> kinds = {
        {"point table",
         tableForm,
         table->Grid(),
         {{ctrlS, QString::fromUtf8("O&dszukanie punktu")},
          {ctrlP, QString::fromUtf8("&Zmiana kodu punktów")},
          {ctrlM, QString::fromUtf8("&Otwórz mapę")},
          {ctrlL, QString::fromUtf8("&Lista kodów")}},
         {}},
        {"map",
         mapForm,
         map->Im(),
         {{ctrlS, "Action_zmiana_skali"},
          {ctrlE, "Action_edycja"},
          {ctrlW, "Action_warstwy"},
          {ctrlA, "Action_ustaw_edytowalna"},
          {ctrlD, "Action_usun"},
          {ctrlM, "Action_przenies_na_warstwe"},
          {ctrlP, "Action_drukuj"}},
         // The raster list is not built yet.
         {ctrlR}},
        {"other kind", other, other->field, {}, {}},
    };

    for (const Kind& kind : kinds) check(kind);

    // The drawing tools' keys set the tool of the map.
    form->MdiArea()->setActiveSubWindow(subOf(mapForm));
    QAction* zoom = CommandAction(*form, CommandId::itm_zoom_in);
    zoom->trigger();
    ASSERT_EQ(map->Controller().CurrentTool(), 1);
    press(*form, subOf(mapForm), map->Im(), QKeySequence("Ctrl+Alt+W"));
    EXPECT_EQ(map->Controller().CurrentTool(), 6);

    EXPECT_TRUE(log.ambiguities().empty()) << log.ambiguities().front();
}

TEST_F(ShortcutsTest, TheMapWindowsKeysActOnTheHighlightedElement) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_TRUE(openTableAndMap(*form));
    ASSERT_TRUE(activate(*form));
    TMapForm* mapForm = window<TMapForm>(*form);
    kavro::mapwindow::Tmapa& map = *mapForm->Content();
    Ttabele& t = map.Controller().Table();
    std::int32_t lineLayer = 0, otherLayer = 0;
    ASSERT_TRUE(AddLayer(t, "Linie", 0, 257, lineLayer));
    ASSERT_TRUE(AddLayer(t, "Cel", 0, 257, otherLayer));
    t.VertexCount = 2;
    t.Vertices[0] = {-1, 0, 0, 0};
    t.Vertices[1] = {-1, 10, 5, 0};
    double area = 0;
    const std::int32_t line = t.StoreObject(-1, lineLayer, 0, 'o', false, area);
    ASSERT_GT(line, 0);
    const auto key = [&](const char* k) { press(*form, subOf(mapForm), map.Im(), QKeySequence(k)); };

    // Nothing highlighted: the keys leave the map as it is.
    key("Ctrl+A");
    EXPECT_FALSE(kavro::layers::ReadLayerState(t, lineLayer)->Editable);
    key("Ctrl+D");
    EXPECT_TRUE(kavro::interact::ElementShown(t, line, 'o'));

    map.Controller().HighlightElement(line, 'o');
    // Ctrl+A: the highlighted element's layer becomes the editable one.
    key("Ctrl+A");
    EXPECT_TRUE(kavro::layers::ReadLayerState(t, lineLayer)->Editable);
    // Ctrl+M: the layers to move to are offered.
    std::vector<std::string> offered;
    map.LayerCommands().ShowMoveToLayer = [&offered](const std::vector<std::string>& names, int) {
        offered = names;
        return -1;
    };
    map.Controller().HighlightElement(line, 'o');
    key("Ctrl+M");
    EXPECT_NE(std::find(offered.begin(), offered.end(), "Cel"), offered.end());
    // Ctrl+D: the highlighted element goes.
    map.Controller().HighlightElement(line, 'o');
    ui.queueAnswer(kavro::ui::Button::Yes);
    key("Ctrl+D");
    EXPECT_FALSE(kavro::interact::ElementShown(t, line, 'o'));
    EXPECT_TRUE(log.ambiguities().empty()) << log.ambiguities().front();
}

TEST_F(ShortcutsTest, RoutedCommandsAreEnabledWhileTheirWindowIsActive) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_TRUE(openTableAndMap(*form));
    // Code set 4 enables the three Geo-Info imports.
    GlobalOptions->CodeSet = 4;
    std::map<std::string, QMenu*> menus;
    for (QMenu* m : form->findChildren<QMenu*>()) menus[m->objectName().toStdString()] = m;
    std::map<std::string, std::string> parentOf;
    for (const CommandEntry& e : MainCommandTable()) parentOf[e.name] = e.parent;

    // The drawing menu's text items are the map window's.
    for (CommandId id : {CommandId::itm_txt, CommandId::itm_rtf})
        EXPECT_TRUE(window<TMapForm>(*form)->RoutesMainCommand(id)) << static_cast<int>(id);
    for (TFormKavroMDI* document : {static_cast<TFormKavroMDI*>(window<TMapForm>(*form)),
                                    static_cast<TFormKavroMDI*>(window<TPointTableForm>(*form))}) {
        SCOPED_TRACE(document->windowTitle().toStdString());
        int routed = 0;
        for (const CommandEntry& e : MainCommandTable()) {
            if (e.kind == ItemKind::Menu || e.kind == ItemKind::Toolbar || e.kind == ItemKind::Popup) continue;
            form->MdiArea()->setActiveSubWindow(subOf(document));
            if (!document->RoutesMainCommand(e.id)) {
                // What a window does not route it refuses.
                EXPECT_FALSE(document->RunMainCommand(e.id, e.arg)) << e.name;
                continue;
            }
            ++routed;
            // The menus that hold the item open, from the menu bar down.
            std::vector<QMenu*> chain;
            for (std::string p = e.parent; menus.count(p); p = parentOf[p]) chain.insert(chain.begin(), menus[p]);
            for (QMenu* m : chain) QMetaObject::invokeMethod(m, "aboutToShow");
            QAction* a = CommandAction(*form, e.id);
            ASSERT_NE(a, nullptr) << e.name;
            // An item made hidden stays out of reach (Qt greys what it hides).
            if (e.flags & kavro::mainwindow::flags::Hidden) {
                EXPECT_FALSE(a->isVisible()) << e.name;
                continue;
            }
            // The metafile item asks for its file with any window, but its
            // menu offers it with a map window only.
            if (e.id == CommandId::MetafileWMF1 && document->ModuleKind != kavro::mainwindow::MapWindowKind) {
                EXPECT_FALSE(a->isEnabled());
                continue;
            }
            EXPECT_TRUE(a->isEnabled()) << e.name << " \"" << e.caption << "\" is routed but greyed";
        }
        EXPECT_GT(routed, 20);
    }
}

}  // namespace

