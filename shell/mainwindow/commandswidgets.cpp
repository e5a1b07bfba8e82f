/*
 * Turns the command table into Qt menus, toolbars and actions and keeps them in step with
 * MainCommands. A triggered action reaches MainCommands by its id; MainCommands works on the
 * windows through the Frame functions implemented here, and Changed() copies its state back into
 * the widgets. The items are built first, the stored toolbar layout is laid over them next, and
 * only then may the state be copied. Bar positions go to and from the registry in calls of their
 * own. The functions at the end find the one view of a form and pass the call on.
 */
#include "shell/mainwindow/commandswidgets.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDockWidget>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPalette>
#include <QProcess>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWidgetAction>
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/registry/registry.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/dialogs/smalldialogs.h"
#include "shell/mainwindow/TFormKavroMDI.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/optionwindows.h"
#include "shell/mainwindow/dockpanels.h"
#include "shell/mainwindow/icons.h"
#include "shell/mainwindow/routing.h"
#include "shell/mainwindow/rasterfitform.h"
#include "shell/mainwindow/toolbarlayout.h"
#include "shell/mainwindow/tooldialog.h"
#include "shell/mainwindow/transformform.h"
#include "shell/session/session.h"

namespace kavro::mainwindow {
namespace {

// The three hooks are function-local statics, made at first use. While one is empty, the view does
// the work through Qt itself.
ProgramStarter& programStarter() {
    static ProgramStarter s;
    return s;
}
ColourChooser& colourChooser() {
    static ColourChooser c;
    return c;
}
UrlOpener& urlOpener() {
    static UrlOpener o;
    return o;
}

QString qs(const char* s) { return QString::fromUtf8(s); }
QString qs(const std::string& s) { return QString::fromStdString(s); }

// The colours of the palette's cells, as Windows colours (0x00BBGGRR).
constexpr std::array<int, 40> kPalette{
    0x000000, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x993333, 0x333333,
    0x000080, 0x0066FF, 0x008080, 0x008000, 0x808000, 0xFF0000, 0x996666, 0x808080,
    0x0000FF, 0x0099FF, 0x00CC99, 0x669933, 0xCCCC33, 0xFF6633, 0x800080, 0x999999,
    0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00, 0x663399, 0xC0C0C0,
    0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF};

// The rows of the top bars at start, Count starting the next row.
constexpr std::array kToolbarRows{CommandId::tool_proj, CommandId::tool_zoom,  CommandId::tool_rys,
                                  CommandId::Count,     CommandId::tool_n,     CommandId::tool_obl,
                                  CommandId::tool_mod,  CommandId::tool_opisy, CommandId::Count,
                                  CommandId::tool_tab};

// The bars the customiser offers, in its order.
constexpr std::array kSourceBars{"tool_zoom", "tool_rys", "tool_n", "tool_obl", "tool_mod", "tool_opisy", "tool_okna"};
constexpr const char* kWindowName = "MainForm";
// The value of the window key (and of the reset snapshot) that holds the
// positions; the snapshot marks each bar's key with "Rev".
constexpr const char* kStateValue = "State";
// saveState() stores this number and restoreState() refuses a state that carries another one, so
// changing it makes positions stored before be ignored.
constexpr int kStateRevision = 1;

std::string windowKey() { return std::string(ToolbarLayoutKey) + "\\" + kWindowName; }
std::string resetKey() { return std::string(ToolbarResetKey) + "\\" + kWindowName; }

// A child object of the form, which therefore frees it. It owns MainCommands and is also the Frame
// that MainCommands acts through, so calls run both ways between the two.
class CommandsView final : public QObject, public Frame {
public:
    explicit CommandsView(TMainForm& form);

    MainCommands& commands() { return *commands_; }
    // Toolbars, popups and window lists put nothing into actions_, so nullptr is a normal answer
    // that callers have to check.
    QAction* action(CommandId id) const {
        auto it = actions_.find(id);
        return it == actions_.end() ? nullptr : it->second;
    }
    QMenu* menu(CommandId id) const {
        auto it = menus_.find(id);
        return it == menus_.end() ? nullptr : it->second;
    }
    QToolBar* toolbar(CommandId id) const {
        auto it = toolbars_.find(id);
        return it == toolbars_.end() ? nullptr : it->second;
    }

    // Frame
    int ChildCount() const override { return static_cast<int>(children().size()); }
    // The list is taken afresh at each call, so an index is good only until a window opens, closes
    // or comes to the front.
    CommandTarget* Child(int index) const override {
        const auto list = children();
        return index >= 0 && index < static_cast<int>(list.size()) ? list[index].second : nullptr;
    }
    // An active sub-window whose widget is not a TFormKavroMDI counts as no active child.
    CommandTarget* ActiveChild() const override {
        QMdiSubWindow* sub = mdi_->activeSubWindow();
        return sub ? qobject_cast<TFormKavroMDI*>(sub->widget()) : nullptr;
    }
    // Here and in the two functions below, a child that is no longer in the area is passed over
    // without a message.
    void Activate(CommandTarget& child) override {
        if (QMdiSubWindow* sub = subOf(child)) mdi_->setActiveSubWindow(sub);
    }
    void CloseChild(CommandTarget& child) override {
        if (QMdiSubWindow* sub = subOf(child)) sub->close();
    }
    void MinimiseChild(CommandTarget& child) override {
        if (QMdiSubWindow* sub = subOf(child)) sub->showMinimized();
    }
    void FreeAllWindows() override { form_.FreeAllWindows(); }
    void Cascade() override { mdi_->cascadeSubWindows(); }
    void Tile(bool vertical) override;
    void ArrangeIcons() override;
    void NextWindow() override { mdi_->activateNextSubWindow(); }
    void CloseMainWindow() override { form_.close(); }
    void StartProgram(const std::string& program, const std::vector<std::string>& arguments) override {
        if (programStarter()) {
            programStarter()(program, arguments);
            return;
        }
        // The arguments go as a list, so one with spaces stays a single argument without quoting.
        // The detached program runs on after this one ends.
        QStringList args;
        for (const std::string& a : arguments) args << qs(a);
        QProcess::startDetached(qs(program), args);
    }
    std::optional<int> ChooseColour(int initial) override {
        if (colourChooser()) return colourChooser()(initial);
        // Colours cross this interface as Windows integers and are converted on both sides of the
        // dialog. A cancelled dialog gives an invalid colour, which becomes nullopt, so the caller
        // can tell it from black, which is 0.
        const QColor c = QColorDialog::getColor(ColourFromWindows(initial), &form_);
        if (!c.isValid()) return std::nullopt;
        return ColourToWindows(c);
    }
    // The leading :: picks the free function; the plain name would find this member first.
    void OpenCalculator() override { ::OpenCalculator(&form_); }
    void ShowAbout() override { ShowAboutBox(&form_, form_.VersionText()); }
    void OpenHelp(const std::string& file) override {
        const QUrl url = QUrl::fromLocalFile(qs(file));
        if (urlOpener())
            urlOpener()(url.toString().toStdString());
        else
            QDesktopServices::openUrl(url);
    }
    void ShowOptions() override { RunOptionsDialog(form_); }
    void OpenComputationWindow(int moduleKind) override {
        // Only kinds 12 and 24 open a window here; other values do nothing.
        if (moduleKind == 12) OpenTransformWindow(form_);
        if (moduleKind == 24) OpenRasterFitWindow(form_);
    }
    void Changed() override { sync(); }
    void RunPanelCommand(const CommandEntry& e) override {
        if (const PanelCommand* run = FindPanelCommand(e.id)) (*run)(form_, e);
    }
    void CustomiseToolbars() override;

    ToolbarLayout& layout() { return *layout_; }
    QToolBar* toolbarNamed(const std::string& name) const {
        auto it = barsByName_.find(name);
        return it == barsByName_.end() ? nullptr : it->second;
    }
    // Shows the bar as the layout has it.
    void applyBar(const std::string& name);
    void restorePositions(const std::string& key);
    void loadPositions();
    void saveResetSnapshot();
    void savePositions();
    void resetLayout();
    bool layoutReset() const { return layoutReset_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<std::pair<QMdiSubWindow*, TFormKavroMDI*>> children() const;
    QMdiSubWindow* subOf(CommandTarget& child) const {
        for (const auto& [sub, form] : children())
            if (static_cast<CommandTarget*>(form) == &child) return sub;
        return nullptr;
    }
    void build();
    QAction* makeAction(const CommandEntry& e, bool onToolbar);
    QWidgetAction* makePalette(QMenu* menu);
    void sync();
    void rebuildWindowLists();
    void childrenChanged();
    // A key the focused document window binds itself is the window's: the
    // main window's item with that key waits (it still shows the key).
    void yieldKeysToDocument(const QKeySequence& key);
    void makeLayout();
    // The positions as one value of `key`; `markBars`: each bar's subkey
    // marked with "Rev" too.
    void writePositions(const std::string& key, bool markBars);
    QAction* actionOfItem(const LayoutItem& item);
    void addToBar(QToolBar* tb, QAction* a);
    // The original marker is known by its pointer, its copies by the property that actionOfItem()
    // sets on them.
    bool isWindowList(const QAction* a) const {
        return a && (a == windowListMarker_ || a->property("windowList").toBool());
    }
    void wrapBar(QToolBar* tb);
    void loadTheme(const std::string& name);
    void themeBar(QToolBar* tb);

    TMainForm& form_;
    QMdiArea* mdi_;
    QPointer<QWidget> viewport_;
    std::unique_ptr<MainCommands> commands_;
    std::map<CommandId, QAction*> actions_;
    std::map<CommandId, QMenu*> menus_;
    std::map<CommandId, QToolBar*> toolbars_;
    // The items of the last rebuild, from the menu and from the bars alike. The pointers are weak,
    // so an item deleted elsewhere is skipped at the next rebuild.
    std::vector<QPointer<QAction>> windowMenuItems_;
    // The caption sync() last wrote for each command, which is not always the text the action
    // shows now.
    std::map<CommandId, std::string> shownCaptions_;
    // The items with a key and the context their key has when no document
    // window claims it.
    std::vector<std::pair<QPointer<QAction>, Qt::ShortcutContext>> keyed_;
    std::unique_ptr<ToolbarLayout> layout_;
    std::map<std::string, QToolBar*> barsByName_;
    // The copies on the bars, by item name.
    std::map<std::string, QAction*> copies_;
    // Where the window list's items go on its bar; its copies mark the
    // places on other bars.
    QAction* windowListMarker_ = nullptr;
    // The bars' theme, when the stored one is a style Qt has.
    QStyle* theme_ = nullptr;
    // Set by resetLayout() and not cleared again: from then on savePositions() writes nothing, so
    // the deleted layout does not come back when the positions would be stored.
    bool layoutReset_ = false;
    // False until the constructor has the items and the layout. makeLayout() already reaches
    // sync() through applyBar(), and that call has to do nothing.
    bool ready_ = false;
    // Stops a second sync() inside the first, should a changed widget lead back to Changed().
    bool syncing_ = false;
    // True while a childrenChanged() call is queued, so a burst of child and title events costs
    // one rebuild.
    bool changePending_ = false;
};

CommandsView::CommandsView(TMainForm& form) : QObject(&form), form_(form), mdi_(form.MdiArea()) {
    setObjectName("MainCommands");
    // GlobalOptions is dereferenced here, so it has to be set before the view is made.
    commands_ = std::make_unique<MainCommands>(*this, *GlobalOptions);
    commands_->SetRights(static_cast<std::uint32_t>(CurrentRights));
    // The language and the raster editor's items are the creation's
    // (TMainForm::FormCreate), which runs next.
    if (!ProgramDir.empty()) commands_->SetToolbarFollow(ReadToolbarFollow(ProgramFile("opcje.ini")));
    // build() must come before makeLayout(), which looks up the actions and bars it made.
    build();
    makeLayout();
    // From here on sync() takes effect, so the calls below can bring the finished items to their
    // first state.
    ready_ = true;
    commands_->SetTableToolbar(false);
    commands_->UpdateMenuItems();
}

// Qt's stacking order ends with the topmost window, so it is read backwards: windows A, B, C
// stacked from the bottom up give C, B, A, and index 0 is C. Sub-windows holding another kind of
// widget are left out and take no number.
std::vector<std::pair<QMdiSubWindow*, TFormKavroMDI*>> CommandsView::children() const {
    std::vector<std::pair<QMdiSubWindow*, TFormKavroMDI*>> list;
    const QList<QMdiSubWindow*> subs = mdi_->subWindowList(QMdiArea::StackingOrder);
    // The frame numbers its children from the topmost one.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto* f = qobject_cast<TFormKavroMDI*>((*it)->widget())) list.emplace_back(*it, f);
    return list;
}

// Makes the action of an item, check or radio entry. The form is its parent, so no menu or bar
// owns it and it survives being taken off one. Shortcut, icon and hint are tested by their first
// character, so an unused one must be an empty string in the table, not nullptr.
QAction* CommandsView::makeAction(const CommandEntry& e, bool onToolbar) {
    auto* a = new QAction(qs(e.caption), &form_);
    a->setObjectName(qs(e.name));
    if (*e.shortcut) a->setShortcut(QKeySequence(qs(e.shortcut)));
    // Members of a tool group are checkable whatever their kind, because their group rule sets and
    // clears check marks on them.
    if (e.kind == ItemKind::Check || e.kind == ItemKind::Radio || e.group != ToolGroup::NoGroup) a->setCheckable(true);
    if (onToolbar || *e.icon) {
        a->setToolTip(qs(e.caption));
        if (*e.hint) a->setStatusTip(qs(e.hint));
        if (*e.icon) a->setIcon(CommandIcon(e.icon));
    }
    const CommandId id = e.id;
    // QAction sends triggered for a click or a key but not for setChecked(), so sync() can set
    // check marks without running the commands.
    connect(a, &QAction::triggered, this, [this, id] { commands_->Trigger(id); });
    actions_[id] = a;
    return a;
}

// Builds the colour grid as a widget inside the menu. The 40 colours fill five rows of eight: cell
// 10 has row 10 / 8 = 1 and column 10 % 8 = 2.
QWidgetAction* CommandsView::makePalette(QMenu* menu) {
    auto* wa = new QWidgetAction(menu);
    wa->setObjectName("ColorPalette");
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setSpacing(2);
    layout->setContentsMargins(4, 4, 4, 4);
    for (std::size_t i = 0; i < kPalette.size(); ++i) {
        auto* cell = new QToolButton(grid);
        const int colour = kPalette[i];
        // The name is the colour in six hexadecimal digits, padded with zeros and in the order
        // blue, green, red: pure red, 0x0000FF, gives colour_0000ff.
        cell->setObjectName(QString("colour_%1").arg(colour, 6, 16, QChar('0')));
        cell->setFixedSize(16, 16);
        cell->setAutoRaise(true);
        cell->setIcon(ColourButtonIcon(colour, false, 0));
        connect(cell, &QToolButton::clicked, this, [this, menu, colour] {
            // A click on a widget placed in a menu does not close the menu as a click on an item
            // does, so it is closed here, before the colour is applied.
            menu->close();
            commands_->ChoosePaletteColour(colour);
        });
        layout->addWidget(cell, static_cast<int>(i / 8), static_cast<int>(i % 8));
    }
    // The action takes ownership of the grid, and with it of the cells.
    wa->setDefaultWidget(grid);
    // Listed with the other actions so that sync() enables and hides it too; its caption is left
    // alone there.
    actions_[CommandId::ColorPalette] = wa;
    return wa;
}

// Goes through the table once and puts each entry on the parent it names. A parent is found only
// if its own entry came earlier, so in the table containers must stand before their contents; an
// item with an unknown parent gets its action but appears nowhere.
void CommandsView::build() {
    QMenuBar* bar = form_.menuBar();
    bar->setObjectName("tool_menu");
    std::map<std::string_view, QMenu*> menuByName;
    std::map<std::string_view, QToolBar*> barByName;
    std::map<std::string_view, QActionGroup*> radioGroups;

    for (const CommandEntry& e : commands_->Table()) {
        const std::string_view parent = e.parent;
        QMenu* parentMenu = menuByName.count(parent) ? menuByName[parent] : nullptr;
        QToolBar* parentBar = barByName.count(parent) ? barByName[parent] : nullptr;
        switch (e.kind) {
            case ItemKind::Toolbar: {
                auto* tb = new QToolBar(qs(e.caption), &form_);
                tb->setObjectName(qs(e.name));
                tb->setIconSize(QSize(16, 16));
                // The top bars are placed in their rows below.
                if (e.id == CommandId::tool_okna) form_.addToolBar(Qt::BottomToolBarArea, tb);
                const CommandId id = e.id;
                // triggered comes from the user's choice in the list of bars, not from sync()
                // hiding or showing the bar. Connected to visibilityChanged instead, each
                // automatic switch would be recorded as the user's wish.
                connect(tb->toggleViewAction(), &QAction::triggered, this,
                        [this, id](bool shown) { commands_->ToolbarVisibilityChanged(id, shown); });
                barByName[e.name] = tb;
                toolbars_[e.id] = tb;
                break;
            }
            case ItemKind::Popup: {
                // Popups are put into no other menu; they are opened at the mouse position by the
                // right-click handling below and in eventFilter().
                auto* m = new QMenu(&form_);
                m->setObjectName(qs(e.name));
                menuByName[e.name] = m;
                menus_[e.id] = m;
                break;
            }
            case ItemKind::Menu: {
                auto* m = new QMenu(qs(e.caption), &form_);
                m->setObjectName(qs(e.name));
                m->menuAction()->setObjectName(qs(e.name));
                const CommandId id = e.id;
                // The commands update first, and then the window list is made anew, so the menu
                // opens with the current titles and stacking order.
                connect(m, &QMenu::aboutToShow, this, [this, id] {
                    commands_->AboutToShow(id);
                    if (id == CommandId::mnuokno) rebuildWindowLists();
                });
                if (parent == "tool_menu") {
                    bar->addMenu(m);
                } else if (parentMenu) {
                    parentMenu->addMenu(m);
                } else if (parentBar) {
                    // On a bar the menu is represented by its own action, which gets the tip, icon
                    // and check mark that makeAction() gives to ordinary items.
                    QAction* a = m->menuAction();
                    a->setToolTip(qs(e.caption));
                    if (*e.hint) a->setStatusTip(qs(e.hint));
                    if (*e.icon) a->setIcon(CommandIcon(e.icon));
                    if (e.group != ToolGroup::NoGroup) a->setCheckable(true);
                    parentBar->addAction(a);
                    // The button exists only once the action is on the bar. InstantPopup opens the
                    // menu at a plain click anywhere on it, with no main action and no delay.
                    if (auto* button = qobject_cast<QToolButton*>(parentBar->widgetForAction(a)))
                        button->setPopupMode(QToolButton::InstantPopup);
                }
                menuByName[e.name] = m;
                menus_[e.id] = m;
                // With its action listed here a whole menu is enabled, hidden and captioned by
                // sync() like a single item.
                actions_[e.id] = m->menuAction();
                break;
            }
            case ItemKind::Palette:
                if (parentMenu) parentMenu->addAction(makePalette(parentMenu));
                break;
            case ItemKind::WindowList:
                // Filled when the menu opens or the windows change.
                if (parentMenu) parentMenu->addSeparator();
                // The hidden marker keeps the list's place on the bar: rebuildWindowLists()
                // inserts the window items before it, also after a time with no window open.
                if (parentBar) {
                    windowListMarker_ = new QAction(&form_);
                    windowListMarker_->setObjectName(qs(e.name));
                    windowListMarker_->setVisible(false);
                    parentBar->addAction(windowListMarker_);
                }
                break;
            case ItemKind::Item:
            case ItemKind::Check:
            case ItemKind::Radio: {
                QAction* a = makeAction(e, parentBar != nullptr);
                // There is one exclusive group for each parent, so a choice in one submenu does
                // not clear the radio mark in another.
                if (e.kind == ItemKind::Radio) {
                    QActionGroup*& g = radioGroups[parent];
                    if (!g) g = new QActionGroup(this);
                    g->addAction(a);
                }
                if (parent == "tool_menu") bar->addAction(a);
                else if (parentMenu) parentMenu->addAction(a);
                else if (parentBar) parentBar->addAction(a);
                break;
            }
        }
    }

    // The top bars in rows, so that every button of a shown bar fits in a
    // window 1024 pixels wide: the management, zoom and drawing bars; the
    // tools, computations, modifications and labels; the table.
    for (CommandId id : kToolbarRows) {
        if (id == CommandId::Count)
            form_.addToolBarBreak(Qt::TopToolBarArea);
        else if (QToolBar* tb = toolbar(id))
            form_.addToolBar(Qt::TopToolBarArea, tb);
    }
    // Bars that kToolbarRows does not name still get a place in the top area. Without an area,
    // wrapBar() would also leave them alone.
    for (const auto& [id, tb] : toolbars_)
        if (form_.toolBarArea(tb) == Qt::NoToolBarArea) form_.addToolBar(Qt::TopToolBarArea, tb);

    // The drawing tools' keys work while the document windows have the focus.
    for (const CommandEntry& e : commands_->Table()) {
        const std::string_view p = e.parent;
        if (*e.shortcut && (p == "tool_rys" || p == "itm_pkt" || p == "itm_troj"))
            if (QAction* a = action(e.id)) {
                // The action is added to the MDI area and its key limited to the widgets it sits
                // on and their children. The key then works in the document windows, but not while
                // a panel docked beside the area has the focus.
                a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
                mdi_->addAction(a);
            }
    }

    // The pointer is used unchecked, so the table must contain tool_okna, and pop_mdi for the
    // right click on it.
    QToolBar* windows = toolbar(CommandId::tool_okna);
    windows->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(windows, &QWidget::customContextMenuRequested, this,
            [this, windows](const QPoint& pos) { menu(CommandId::pop_mdi)->popup(windows->mapToGlobal(pos)); });

    // Qt also sends this with a null window when no sub-window is active any more, so the items
    // follow that case too.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) {
        commands_->UpdateMenuItems();
        rebuildWindowLists();
    });
    // Sub-windows are children of the area's viewport, not of the area itself, so it is the
    // viewport whose child events tell that a window has come or gone.
    viewport_ = mdi_->viewport();
    viewport_->installEventFilter(this);

    // Has to follow the loop that narrows the drawing tools' keys: the context noted here is the
    // one yieldKeysToDocument() later puts back.
    for (const auto& [id, a] : actions_)
        if (!a->shortcut().isEmpty()) keyed_.emplace_back(a, a->shortcutContext());
    // The key reaches the focused widget as a shortcut override before any
    // shortcut is looked up.
    qApp->installEventFilter(this);
}

namespace {

// The document window (the widget of an MDI child of `mdi`) that holds `w`.
QWidget* documentHolding(QWidget* w, const QMdiArea* mdi) {
    // Climbs the parents from `w`. A sub-window of another MDI area, say one nested in a document,
    // is passed by because its mdiArea() differs. Focus in a toolbar or a docked panel gives
    // nullptr.
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p); sub && sub->mdiArea() == mdi) return sub->widget();
    return nullptr;
}

// True when an enabled action of `document` takes `key` while `focus` has
// the keyboard focus.
bool documentBinds(QWidget* document, QWidget* focus, const QKeySequence& key) {
    // Takes the actions owned anywhere below the document and those merely added to it but owned
    // elsewhere. An action found both ways is just tested twice.
    QList<QAction*> candidates = document->findChildren<QAction*>();
    candidates += document->actions();
    for (QAction* a : candidates) {
        // All shortcuts of the action are compared, so a second key given to it counts as well as
        // its first.
        if (!a->isEnabled() || !a->shortcuts().contains(key)) continue;
        // A key acts only through the widgets its action has been added to, so each of them is
        // tested by the action's context.
        for (QObject* o : a->associatedObjects()) {
            auto* w = qobject_cast<QWidget*>(o);
            // An item of a menu takes its key only while the menu is open.
            if (!w || qobject_cast<QMenu*>(w) || !w->isVisible()) continue;
            switch (a->shortcutContext()) {
                case Qt::WidgetShortcut:
                    if (w == focus) return true;
                    break;
                case Qt::WidgetWithChildrenShortcut:
                    if (w == focus || w->isAncestorOf(focus)) return true;
                    break;
                // These contexts reach beyond the document, so the action counts only if it sits
                // on the document or on a widget inside it; the same action on a main window bar
                // does not claim the key.
                case Qt::WindowShortcut:
                case Qt::ApplicationShortcut:
                    if (w == document || document->isAncestorOf(w)) return true;
                    break;
            }
        }
    }
    return false;
}

}  // namespace

// Settles, just before Qt looks up a key, whether the main window's items may take it. If a
// document action and a main window item both answered to the key, Qt would call it ambiguous and
// trigger neither. The decision is made anew at each press, so an item gets its key back as soon
// as the focus is elsewhere.
void CommandsView::yieldKeysToDocument(const QKeySequence& key) {
    QWidget* focus = QApplication::focusWidget();
    QWidget* document = focus ? documentHolding(focus, mdi_) : nullptr;
    std::optional<bool> claimed;
    for (auto& [a, normal] : keyed_) {
        if (!a || a->shortcut() != key) continue;
        // The search through the document runs at most once per key press, and not at all for keys
        // no item has, such as ordinary typing.
        if (!claimed) claimed = document && documentBinds(document, focus, key);
        // A widget shortcut of a menu item fires only while its menu has the focus.
        const Qt::ShortcutContext wanted = *claimed ? Qt::WidgetShortcut : normal;
        // Written only on a change, since setting the context makes Qt register the shortcut
        // again.
        if (a->shortcutContext() != wanted) a->setShortcutContext(wanted);
    }
}

// Installed on the application, so the events of every widget pass through here; the work for each
// stays behind cheap tests of type and pointer. Key and title events are only observed: false lets
// them go on to their receiver.
bool CommandsView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        yieldKeysToDocument(QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination()));
        return false;
    }
    // A document window's new caption (a task saved or loaded) goes to its
    // items of the window lists.
    if (event->type() == QEvent::WindowTitleChange && !changePending_) {
        auto* w = qobject_cast<QWidget*>(watched);
        auto* sub = qobject_cast<QMdiSubWindow*>(w);
        // The title may change on the sub-window or on the document widget inside it, so the
        // parent is tried too. The test below accepts only sub-windows standing directly in this
        // area.
        if (!sub && w) sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        if (sub && viewport_ && sub->parentWidget() == viewport_.data()) {
            changePending_ = true;
            QTimer::singleShot(0, this, [this] { childrenChanged(); });
        }
        return false;
    }
    // The area may be half destroyed: only its pointer is compared here.
    if (watched == viewport_.data()) {
        // ChildAdded can arrive while the child is still being set up, before it has its document
        // widget. The rebuild therefore waits until control is back in the event loop.
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
            if (!changePending_) {
                changePending_ = true;
                QTimer::singleShot(0, this, [this] { childrenChanged(); });
            }
        } else if (event->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::RightButton) {
                // The items are brought up to date before the popup shows them, and true ends the
                // handling of the click.
                commands_->UpdateMenuItems();
                menu(CommandId::PopupMenu1)->popup(me->globalPosition().toPoint());
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void CommandsView::childrenChanged() {
    // Cleared before the work, so an event that arrives during the rebuild queues another one
    // instead of being lost.
    changePending_ = false;
    // Ctrl+W is the map window's layer dialog: a child closes with Ctrl+F4
    // only, as MDI children do.
    const QKeySequence ctrlW(Qt::CTRL | Qt::Key_W);
    // setShortcut() replaces all keys of the close item, so a window already treated no longer
    // matches and later runs leave it alone.
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (QMenu* m = sub->systemMenu())
            for (QAction* a : m->actions())
                if (a->shortcuts().contains(ctrlW)) a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    commands_->UpdateMenuItems();
    rebuildWindowLists();
}

// Builds the lists from nothing: the old items leave their menu and bars at once, and one new item
// per window goes to every place. It runs after activation, child and title changes, after a bar
// is rebuilt, and as the window menu opens.
void CommandsView::rebuildWindowLists() {
    QMenu* windowMenu = menu(CommandId::mnuokno);
    // The item that was chosen may still be running: it goes later.
    for (const QPointer<QAction>& a : windowMenuItems_)
        if (a) {
            for (QObject* o : a->associatedObjects())
                if (auto* w = qobject_cast<QWidget*>(o)) w->removeAction(a);
            a->deleteLater();
        }
    windowMenuItems_.clear();
    // The window list and its copies, each before its marker on its bar.
    std::vector<std::pair<QToolBar*, QAction*>> places;
    // A marker knows the bars it stands on. One taken off by clear() gives no place, so that bar
    // gets no items.
    auto addPlaces = [&](QAction* marker) {
        for (QObject* o : marker->associatedObjects())
            if (auto* tb = qobject_cast<QToolBar*>(o)) places.emplace_back(tb, marker);
    };
    if (windowListMarker_) addPlaces(windowListMarker_);
    for (const auto& [name, a] : copies_)
        if (isWindowList(a)) addPlaces(a);
    const auto list = children();
    CommandTarget* active = ActiveChild();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The document's own title comes first; the sub-window's title is used only when that one
        // is empty.
        const QString title = list[i].second->windowTitle().isEmpty() ? list[i].first->windowTitle()
                                                                       : list[i].second->windowTitle();
        const bool current = static_cast<CommandTarget*>(list[i].second) == active;
        // Place 0 is the window menu and place p is entry p - 1 of `places`. Three windows and two
        // bars thus give 3 x 3 = 9 actions, each belonging to a single place.
        for (std::size_t place = 0; place <= places.size(); ++place) {
            auto* a = new QAction(title, &form_);
            a->setObjectName(place == 0 ? "TBXMDIWindowItem2" : "itm_okna");
            a->setCheckable(true);
            a->setChecked(current);
            a->setToolTip(title);
            const int index = static_cast<int>(i);
            // The item holds the window's position in children(), not a pointer to it. Positions
            // move when another window comes to the front, which is why each activation rebuilds
            // the lists.
            connect(a, &QAction::triggered, this, [this, index] { commands_->ActivateWindow(index); });
            if (place == 0) windowMenu->addAction(a);
            else places[place - 1].first->insertAction(places[place - 1].second, a);
            windowMenuItems_.emplace_back(a);
        }
    }
    // The insertions made new buttons, and these do not take the style set on their bar.
    for (const auto& [tb, marker] : places) themeBar(tb);
}

// Copies state one way, from the commands to the widgets: first the table's bars and actions, then
// the copies on the bars, last the colour button.
void CommandsView::sync() {
    if (!ready_ || syncing_) return;
    syncing_ = true;
    MainCommands& c = *commands_;
    for (const CommandEntry& e : c.Table()) {
        const CommandId id = e.id;
        if (e.kind == ItemKind::Toolbar) {
            if (QToolBar* tb = toolbar(id)) {
                // Equal values mean a mismatch: both true is a hidden bar that should show, both
                // false a shown one that should hide. isHidden() gives the bar's own setting even
                // before the main window appears, when isVisible() would be false for every bar.
                if (tb->isHidden() == c.Visible(id)) tb->setHidden(!c.Visible(id));
                // The remembered visibility, as the form's other code reads it.
                tb->setProperty("Tag", c.ToolbarTag(id));
            }
            continue;
        }
        QAction* a = action(id);
        if (!a) continue;
        a->setEnabled(c.Enabled(id));
        a->setVisible(c.Visible(id));
        if (a->isCheckable()) a->setChecked(c.Checked(id));
        // A caption is set when the commands change it, so that a caption
        // given elsewhere stays until then.
        if (e.kind != ItemKind::Palette && *e.caption) {
            std::string& shown = shownCaptions_[id];
            if (shown != c.Caption(id)) {
                shown = c.Caption(id);
                a->setText(qs(shown));
            }
        }
    }
    // Copies are not in the table. Each carries its command's name in a property, since its object
    // name is its own, and takes the state of that command.
    for (const auto& [name, copy] : copies_) {
        if (isWindowList(copy)) continue;
        const CommandEntry* e = FindCommand(copy->property("command").toString().toStdString());
        if (!e) continue;
        copy->setEnabled(c.Enabled(e->id));
        copy->setVisible(c.Visible(e->id));
        if (copy->isCheckable()) copy->setChecked(c.Checked(e->id));
    }
    // The icon carries the palette colour and, with a map window as the target, the colour of its
    // current layer. Without one the 0 is only a filler, as the flag before it is false.
    if (QAction* colour = action(CommandId::itm_kolor)) {
        CommandTarget* map = c.ActiveOfKind(MapWindowKind);
        colour->setIcon(ColourButtonIcon(c.PaletteColour(), map != nullptr, map ? map->CurrentLayerColour() : 0));
    }
    syncing_ = false;
}

// Splits the area into equal columns or rows. Creation order is used, so tiling again gives each
// window the same place whichever one is active.
void CommandsView::Tile(bool vertical) {
    std::vector<QMdiSubWindow*> shown;
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (!sub->isMinimized() && !sub->isHidden()) shown.push_back(sub);
    // With nothing to tile the function ends here, before the divisions by `n`.
    if (shown.empty()) return;
    const QRect area = mdi_->viewport()->rect();
    const int n = static_cast<int>(shown.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = shown[i];
        // A maximized window has to go back to normal first, so that the geometry set below is the
        // one it shows.
        if (sub->isMaximized()) sub->showNormal();
        if (vertical) {
            // The last window takes what the division leaves over: a width of 1000 for three
            // windows gives 333, 333 and 334, the last starting at 666.
            const int w = area.width() / n;
            sub->setGeometry(i * w, 0, i == n - 1 ? area.width() - i * w : w, area.height());
        } else {
            const int h = area.height() / n;
            sub->setGeometry(0, i * h, area.width(), i == n - 1 ? area.height() - i * h : h);
        }
    }
}

// Lines up the minimised windows along the bottom edge from the left, each starting where the one
// before it ends: three of width 160 stand at 0, 160 and 320.
void CommandsView::ArrangeIcons() {
    const QRect area = mdi_->viewport()->rect();
    int x = 0;
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized()) continue;
        const QSize s = sub->size();
        sub->move(x, area.height() - s.height());
        x += s.width();
    }
}

namespace {

// A copy's key stays with its command's own item, which triggers the same
// command (two items with one key would make the key take neither): the
// copy's tip shows it.
QString keyedTip(const QString& caption, const CommandEntry& e) {
    if (!*e.shortcut) return caption;
    return caption + " (" + QKeySequence(qs(e.shortcut)).toString(QKeySequence::NativeText) + ")";
}

// The bar's captions in its font size (percent of the normal one) and colour.
void setCaptionFont(QToolBar* tb, const LayoutBar& bar) {
    // Starts from the application's font for toolbars, not from the bar's present one, so repeated
    // calls do not add up: 9 points at 150 percent stay 13.5. A size of 0 or less means the normal
    // font.
    QFont font = QApplication::font(tb);
    if (bar.FontSize > 0) {
        // A font set in pixels reports a point size of -1, so it is scaled in whole pixels
        // instead, with at least 1: 13 pixels at 150 percent become 19.
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * bar.FontSize / 100.0);
        else if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, font.pixelSize() * bar.FontSize / 100));
    }
    tb->setFont(font);
    QPalette palette = QApplication::palette(tb);
    const QColor colour = ColourFromWindows(bar.FontColour);
    // Disabled items keep their greyed text.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::ButtonText, colour);
        palette.setColor(group, QPalette::WindowText, colour);
    }
    tb->setPalette(palette);
}

// A bar without images shows text whatever its mode, as its buttons would otherwise be blank. Mode
// 2 is text alone, 3 text under the icon, and other values the icon alone.
Qt::ToolButtonStyle buttonStyle(const LayoutBar& bar) {
    if (!bar.HasImages || bar.CaptionMode == 2) return Qt::ToolButtonTextOnly;
    return bar.CaptionMode == 3 ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly;
}

}  // namespace

// Describes the table's bars and the commands that may be copied to a ToolbarLayout, lets it load
// the stored changes, and then brings the real bars into line with the result.
void CommandsView::makeLayout() {
    std::vector<LayoutBar> bars;
    std::map<std::string, CopyableCommand> copyable;
    for (const CommandEntry& e : commands_->Table()) {
        const bool item = e.kind == ItemKind::Item || e.kind == ItemKind::Check || e.kind == ItemKind::Radio ||
                          e.kind == ItemKind::Menu;
        if (item && action(e.id)) copyable[e.name] = {e.caption, e.hint};
        // barsByName_ grows as the loop runs, so this holds for a window list whose parent is a
        // bar already met. The list in the window menu is not offered for copying.
        if (e.kind == ItemKind::WindowList && barsByName_.count(e.parent)) copyable[e.name] = {WindowListCaption, ""};
        if (e.kind == ItemKind::Toolbar) {
            LayoutBar bar;
            bar.Name = e.name;
            bar.Caption = e.caption;
            bars.push_back(std::move(bar));
            barsByName_[e.name] = toolbar(e.id);
            continue;
        }
        if (!item && e.kind != ItemKind::WindowList) continue;
        // Only bars met earlier in the table are searched, so here too a bar must stand before its
        // items. Items of menus match no bar and are left out.
        for (LayoutBar& bar : bars)
            if (bar.Name == e.parent) {
                LayoutItem li;
                li.Name = e.name;
                li.Command = e.name;
                li.Caption = e.kind == ItemKind::WindowList ? WindowListCaption : e.caption;
                li.Hint = e.hint;
                bar.Items.push_back(std::move(li));
            }
    }
    // Both containers are moved into the layout and hold nothing usable afterwards.
    layout_ = std::make_unique<ToolbarLayout>(std::move(bars), std::move(copyable));
    const registry::Registry reg;
    const std::vector<std::string> users = layout_->Load(reg, ToolbarLayoutKey, kWindowName);
    for (const std::string& name : users) {
        const LayoutBar* bar = layout_->Find(name);
        // Bars named by Load() have no command id, so they go into barsByName_ alone. Functions
        // that walk the table, such as sync() and loadPositions(), therefore do not touch them.
        auto* tb = new QToolBar(qs(bar->Caption), &form_);
        tb->setObjectName(qs(name));
        tb->setIconSize(QSize(16, 16));
        form_.addToolBar(Qt::TopToolBarArea, tb);
        barsByName_[name] = tb;
    }
    // Only the bars the stored layout changed are built anew.
    for (const std::string& s : reg.subKeys(registry::Hive::CurrentUser, windowKey()))
        if (layout_->Find(s) && reg.keyExists(registry::Hive::CurrentUser, windowKey() + "\\" + s + "\\Options"))
            applyBar(s);
    // Comes last, when the bars and their buttons exist to take the style.
    loadTheme(StoredToolbarTheme(reg, ToolbarLayoutKey));
}

// Matches the stored name against the styles Qt offers, ignoring case. With an empty or unknown
// name theme_ stays null and themeBar() does nothing, so the bars keep the application's style.
void CommandsView::loadTheme(const std::string& name) {
    if (name.empty()) return;
    for (const QString& key : QStyleFactory::keys())
        if (key.compare(qs(name), Qt::CaseInsensitive) == 0) {
            // Made after the bars, it is freed after them.
            theme_ = QStyleFactory::create(key);
            // setStyle() does not take ownership, so the form is made the owner.
            if (theme_) theme_->setParent(&form_);
            break;
        }
    for (const auto& [bar, tb] : barsByName_) themeBar(tb);
}

// Can be called again whenever buttons were added: widgets already in the style are skipped, so
// only the new ones are polished.
void CommandsView::themeBar(QToolBar* tb) {
    if (!theme_ || !tb) return;
    // A widget's style is not its children's: each button takes it too.
    if (tb->style() != theme_) tb->setStyle(theme_);
    for (QWidget* w : tb->findChildren<QWidget*>())
        if (w->style() != theme_) w->setStyle(theme_);
}

void CommandsView::wrapBar(QToolBar* tb) {
    // Qt's bars show a chevron and cannot wrap their items: a wrapping bar
    // gets a line of its dock to itself, where it shows every item the
    // window's width allows.
    if (tb->property("wrapLine").toBool()) return;
    // A bar with no area yet is left unmarked, so a later call can still give it its line.
    const Qt::ToolBarArea area = form_.toolBarArea(tb);
    if (area == Qt::NoToolBarArea) return;
    // The bar's hidden state is noted before the move and set again after it, so that wrapping
    // does not alter what the user sees. The property then keeps later calls from adding another
    // break.
    const bool hidden = tb->isHidden();
    form_.addToolBarBreak(area);
    form_.addToolBar(area, tb);
    tb->setHidden(hidden);
    tb->setProperty("wrapLine", true);
}

// Finds the action for a layout item: the command's own one for copy number 0, otherwise a copy
// made at first need and kept by item name, so that rebuilding a bar reuses it. An unknown command
// gives nullptr, and applyBar() skips the item.
QAction* CommandsView::actionOfItem(const LayoutItem& item) {
    const CommandEntry* e = FindCommand(item.Command);
    if (!e) return nullptr;
    if (e->kind == ItemKind::WindowList && item.CopyNumber == 0) return item.Name == e->name ? windowListMarker_ : nullptr;
    if (item.CopyNumber == 0) return action(e->id);
    // A reference to the map's slot: a name not seen before gets a null entry, which the branches
    // below fill in place.
    QAction*& copy = copies_[item.Name];
    if (!copy && e->kind == ItemKind::WindowList) {
        copy = new QAction(&form_);
        copy->setObjectName(qs(item.Name));
        copy->setProperty("command", qs(e->name));
        copy->setProperty("windowList", true);
        copy->setVisible(false);
    }
    if (!copy) {
        QAction* source = action(e->id);
        copy = new QAction(source->icon(), source->text(), &form_);
        copy->setObjectName(qs(item.Name));
        copy->setProperty("command", qs(e->name));
        copy->setCheckable(source->isCheckable());
        copy->setToolTip(keyedTip(source->toolTip(), *e));
        copy->setStatusTip(source->statusTip());
        // The copy opens the very same menu as the original. It needs no connection of its own
        // then, since the menu's items trigger their commands themselves.
        if (QMenu* m = source->menu()) copy->setMenu(m);
        const CommandId id = e->id;
        if (!source->menu()) connect(copy, &QAction::triggered, this, [this, id] { commands_->Trigger(id); });
    }
    return copy;
}

void CommandsView::addToBar(QToolBar* tb, QAction* a) {
    tb->addAction(a);
    if (a->menu())
        if (auto* button = qobject_cast<QToolButton*>(tb->widgetForAction(a)))
            button->setPopupMode(QToolButton::InstantPopup);
}

// Rebuilds one bar from its layout entry; a name the layout or the window does not know is
// ignored. makeLayout() calls it for stored changes and the customising dialog after each edit.
void CommandsView::applyBar(const std::string& name) {
    const LayoutBar* bar = layout_->Find(name);
    QToolBar* tb = toolbarNamed(name);
    if (!bar || !tb) return;
    // Takes the actions off the bar without deleting them, as the form owns them; the loop below
    // puts the wanted ones back in the layout's order.
    tb->clear();
    tb->setWindowTitle(qs(bar->Caption));
    tb->toggleViewAction()->setText(qs(bar->Caption));
    tb->setIconSize(bar->Large ? QSize(24, 24) : QSize(16, 16));
    tb->setToolButtonStyle(buttonStyle(*bar));
    setCaptionFont(tb, *bar);
    if (bar->Wrap) wrapBar(tb);
    for (const LayoutItem& item : bar->Items) {
        if (!item.Shown) continue;
        if (item.Separator) {
            tb->addSeparator();
            continue;
        }
        QAction* a = actionOfItem(item);
        if (!a) continue;
        if (!isWindowList(a)) {
            // An empty caption in the layout keeps the present text. For copy number 0 this is the
            // command's own action, so a new text shows in each place that action stands.
            if (!item.Caption.empty() && a->text() != qs(item.Caption)) {
                a->setText(qs(item.Caption));
                const CommandEntry* e = FindCommand(item.Command);
                // Only a copy's tip names the key, as the copy itself has no shortcut.
                a->setToolTip(item.CopyNumber && e ? keyedTip(qs(item.Caption), *e) : qs(item.Caption));
            }
            a->setStatusTip(qs(item.Hint));
        }
        addToBar(tb, a);
    }
    // Copies no bar shows any more go.
    for (auto it = copies_.begin(); it != copies_.end();) {
        bool kept = false;
        // All bars are searched, not just this one, because an item may have moved to another bar.
        for (const LayoutBar& b : layout_->Bars()) kept = kept || b.FindItem(it->first) >= 0;
        if (kept) {
            ++it;
        } else {
            // Deleted from the event loop, not at once, in case the copy's own signal is still
            // being handled.
            it->second->deleteLater();
            it = copies_.erase(it);
        }
    }
    // clear() also took the window items away, so they are made again first. The style then
    // reaches the new buttons too, and sync() sets the state of copies made just now.
    rebuildWindowLists();
    themeBar(tb);
    sync();
}

// saveState() gives binary data, so it is stored as Base64 text in a single string value. It
// covers the whole window, docked panels included, which is why restorePositions() has to keep
// those out.
void CommandsView::writePositions(const std::string& key, bool markBars) {
    registry::Registry reg;
    reg.writeString(registry::Hive::CurrentUser, key, kStateValue, form_.saveState(kStateRevision).toBase64().toStdString());
    if (markBars)
        for (const auto& [name, tb] : barsByName_)
            reg.writeInteger(registry::Hive::CurrentUser, key + "\\" + name, "Rev", kStateRevision);
}

void CommandsView::restorePositions(const std::string& key) {
    const registry::Registry reg;
    const std::string state = reg.readString(registry::Hive::CurrentUser, key, kStateValue);
    // With nothing stored, the bars stay where build() put them.
    if (state.empty()) return;
    // Only the toolbars move: the docked panels, nameless meanwhile, are not
    // found in the state and stay as their own code put them.
    std::vector<std::pair<QDockWidget*, QString>> panels;
    for (QDockWidget* d : form_.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly)) {
        panels.emplace_back(d, d->objectName());
        d->setObjectName(QString());
    }
    form_.restoreState(QByteArray::fromBase64(QByteArray::fromStdString(state)), kStateRevision);
    // Put back whether or not the state was accepted: saveState() tells the panels apart by these
    // names.
    for (const auto& [d, name] : panels) d->setObjectName(name);
}

// Moves the bars to their stored places and then reports each table bar's visibility to the
// commands. Without the report, the next sync() would set the bars back to what the commands
// remembered before.
void CommandsView::loadPositions() {
    restorePositions(windowKey());
    // The visibility the positions gave is the user's.
    for (const CommandEntry& e : commands_->Table())
        if (e.kind == ItemKind::Toolbar)
            if (QToolBar* tb = toolbar(e.id)) commands_->ToolbarVisibilityChanged(e.id, !tb->isHidden());
}

// Records the bars as they stand at the call, and only once: the mark under tool_zoom shows that a
// snapshot exists, so later calls leave the first one alone.
void CommandsView::saveResetSnapshot() {
    const registry::Registry reg;
    if (!reg.valueExists(registry::Hive::CurrentUser, resetKey() + "\\tool_zoom", "Rev")) writePositions(resetKey(), true);
}

// Puts each table bar into its remembered state, where a tag of 1 means shown, and then stores the
// window state. The bars on screen are switched as well. After a reset it returns at once.
void CommandsView::savePositions() {
    if (layoutReset_) return;
    // Each bar as the user left it, not as the active window switched it.
    for (const CommandEntry& e : commands_->Table())
        if (e.kind == ItemKind::Toolbar)
            if (QToolBar* tb = toolbar(e.id)) tb->setHidden(commands_->ToolbarTag(e.id) != 1);
    writePositions(windowKey(), false);
}

// Deletes the stored layout, blocks later saving, and moves the bars back to the snapshot. The
// contents of the bars stay as they are in this window; without stored changes the next view
// builds them from the table.
void CommandsView::resetLayout() {
    registry::Registry reg;
    reg.deleteKey(registry::Hive::CurrentUser, ToolbarLayoutKey);
    layoutReset_ = true;
    restorePositions(resetKey());
}

// Runs the customising dialog and applies its edits while it is open, through the two callbacks on
// its model.
void CommandsView::CustomiseToolbars() {
    registry::Registry reg;
    const std::string opcje = ProgramFile("opcje.ini");
    int reset = 0;
    {
        // The block ends the dialog's life before a reset deletes the registry key it was given;
        // only the request number is carried out of it.
        Ttool_dlg dialog(*layout_, {kSourceBars.begin(), kSourceBars.end()}, reg, windowKey(), opcje,
                         [this](const std::string& bar) {
                             QToolBar* tb = toolbarNamed(bar);
                             return tb && !tb->isHidden();
                         },
                         &form_);
        dialog.Model().BarRebuilt = [this](const std::string& bar) { applyBar(bar); };
        dialog.Model().BarShownChanged = [this](const std::string& bar, bool shown) {
            if (QToolBar* tb = toolbarNamed(bar)) {
                tb->setVisible(shown);
                // A bar from the table also reports its new visibility, or the next sync() would
                // undo it. A bar the user made has no command entry and is simply shown or hidden.
                if (const CommandEntry* e = FindCommand(bar); e && e->kind == ItemKind::Toolbar)
                    commands_->ToolbarVisibilityChanged(e->id, shown);
            }
        };
        dialog.exec();
        reset = dialog.ResetRequest();
    }
    if (reset == 1) resetLayout();
    // Read again because the dialog was given the same file and may have changed the setting; the
    // update after it applies the new value.
    commands_->SetToolbarFollow(ReadToolbarFollow(opcje));
    commands_->UpdateMenuItems();
    form_.update();
}

// Only CommandsView takes this name among the form's own children.
CommandsView* viewOf(TMainForm& form) {
    // The class has no Q_OBJECT, so qobject_cast cannot identify it and the object name does. A
    // form without a view gives nullptr, which passes through the cast unchanged.
    return static_cast<CommandsView*>(form.findChild<QObject*>("MainCommands", Qt::FindDirectChildrenOnly));
}

}  // namespace

// A second call for the same form does nothing. The new view needs no pointer kept here, since its
// constructor makes it a child of the form.
void InstallMainCommands(TMainForm& form) {
    if (!viewOf(form)) new CommandsView(form);
}

// This and the lookups below give nullptr for a form on which InstallMainCommands() has not run.
MainCommands* MainCommandsOf(TMainForm& form) {
    CommandsView* v = viewOf(form);
    return v ? &v->commands() : nullptr;
}

QAction* CommandAction(TMainForm& form, CommandId id) {
    CommandsView* v = viewOf(form);
    return v ? v->action(id) : nullptr;
}

QMenu* CommandMenu(TMainForm& form, CommandId id) {
    CommandsView* v = viewOf(form);
    return v ? v->menu(id) : nullptr;
}

QToolBar* CommandToolbar(TMainForm& form, CommandId id) {
    CommandsView* v = viewOf(form);
    return v ? v->toolbar(id) : nullptr;
}

ToolbarLayout* ToolbarLayoutOf(TMainForm& form) {
    CommandsView* v = viewOf(form);
    return v ? &v->layout() : nullptr;
}

QToolBar* ToolbarNamed(TMainForm& form, const std::string& name) {
    CommandsView* v = viewOf(form);
    return v ? v->toolbarNamed(name) : nullptr;
}

// The three position functions do nothing while the form has no view.
void LoadToolbarPositions(TMainForm& form) {
    if (CommandsView* v = viewOf(form)) v->loadPositions();
}

void SaveToolbarResetSnapshot(TMainForm& form) {
    if (CommandsView* v = viewOf(form)) v->saveResetSnapshot();
}

void SaveToolbarPositions(TMainForm& form) {
    if (CommandsView* v = viewOf(form)) v->savePositions();
}

// Setting an empty function brings back the behaviour through Qt. The hooks are shared by the
// whole program, not kept per form.
void SetProgramStarter(ProgramStarter starter) { programStarter() = std::move(starter); }
void SetUrlOpener(UrlOpener opener) { urlOpener() = std::move(opener); }
void SetColourChooser(ColourChooser chooser) { colourChooser() = std::move(chooser); }

}  // namespace kavro::mainwindow
