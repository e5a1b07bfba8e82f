/*
 * Wraps computation widgets as document windows of the main window and feeds them from the
 * session. A Make function builds the widget on a CalcEnvironment snapshot, puts it into a
 * TCalcForm that follows its title and asks it before closing, and leaves AddChild to its caller,
 * a menu command or OpenComputationTask. Because the snapshot holds plain pointers,
 * RebindComputationWindows has to renew it in open windows when the session's options or tables
 * change. Separately, a counted event filter on the application sizes and places a document window
 * at its first showing.
 */
#include "shell/mainwindow/calcform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

#include "compute/adjust/window/Twyr_frm.h"
#include "compute/basic/window/Tazd_frm.h"
#include "compute/basic/window/Tbiegfrm.h"
#include "compute/basic/window/Tobliczfrm.h"
#include "compute/basic/window/taskopenform.h"
#include "compute/basic/window/Tortofrm.h"
#include "compute/basic/window/Tprze_frm.h"
#include "compute/basic/window/Twciecia_frm.h"
#include "compute/route/window/Tlukifrm.h"
#include "compute/route/window/routecommands.h"
#include "compute/special/window/Tfrmsuwnice.h"
#include "compute/tachymetry/window/Ttachimetrfrm.h"
#include "compute/sections/sectionframe.h"
#include "compute/special/window/planewindow.h"
#include "compute/terrain/volumeframe.h"
#include "compute/traverses/levelling/window/Tniw_frm.h"
#include "compute/traverses/traverse/window/Tpolfrm.h"
#include "compute/transform/window/TTransfrm.h"
#include "core/edits/pointhooks.h"
#include "core/reports/markup.h"
#include "core/store/Tlisttabele.h"
#include "platform/text/codepage.h"
#include "settings/paths.h"
#include "map/window/Tmapa.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/commands.h"
#include "shell/mainwindow/dockpanels.h"
#include "shell/mainwindow/fieldbookform.h"
#include "shell/mainwindow/formsheetform.h"
#include "shell/mainwindow/isectform.h"
#include "shell/mainwindow/lineforms.h"
#include "shell/mainwindow/orthoform.h"
#include "shell/mainwindow/preciseform.h"
#include "shell/mainwindow/sectionform.h"
#include "shell/mainwindow/volumeform.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/dialogs/errorcodes.h"
#include "shell/mainwindow/windowopeners.h"
#include "shell/session/session.h"

namespace kavro::mainwindow {

// Takes `content` over: as a child widget it is deleted with the form, so a `canClose` that
// captures the content can use it as long as the form is there to ask. An empty `canClose` lets
// the form close without a question.
TCalcForm::TCalcForm(QWidget* content, std::uint8_t moduleKind, std::function<bool()> canClose, QWidget* parent)
    : TFormKavroMDI(parent), content_(content), canClose_(std::move(canClose)) {
    ModuleKind = moduleKind;
    // Deletion follows only an accepted close; when closeEvent ignores the event, the form and its
    // content live on.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    content_->setParent(this);
    box->addWidget(content_);
    setWindowTitle(content_->windowTitle());
    connect(content_, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    resize(760, 480);
    // Read by FitDocumentWindow at the first showing, not here, so a maker can still put in its
    // own size after construction, as the route window does with 1340 x 620. The placement then
    // replaces the size set by resize.
    setProperty(kWindowSizeProperty, QSize(760, 520));
}

TCalcForm::~TCalcForm() = default;

// Asks before the base class sees the event. An ignored close also keeps the MDI frame open,
// because QMdiSubWindow closes only when the widget inside it agrees to close.
void TCalcForm::closeEvent(QCloseEvent* e) {
    if (canClose_ && !canClose_()) {
        e->ignore();
        return;
    }
    TFormKavroMDI::closeEvent(e);
}

// Takes the session as it is at the call. The options are copied, but Tables and Clipboard are
// plain pointers to objects the session owns, so they must be renewed in open windows when the
// session replaces those objects. Without GlobalOptions the options keep their default values.
kavro::calc::CalcEnvironment CalcEnvironmentNow() {
    kavro::calc::CalcEnvironment env;
    if (GlobalOptions) env.Options = *GlobalOptions;
    env.ProjectsDir = ProjectsDir;
    env.Tables = ProjectTableList.get();
    env.Clipboard = PointClipboard.get();
    env.MapHooks = kavro::edits::MapPointHooks();
    env.Output = ReportOutput;
    env.User = CurrentUser;
    env.OpenReportEditor = [] { OpenReportEditorInMainWindow(); };
    return env;
}

// Looks through the subwindows of any main window among the application's top-level widgets. The
// table name is compared with ==, so case counts; when no map shows the table, nothing happens.
void RedrawMapsOf(const std::string& table) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* main = qobject_cast<TMainForm*>(top);
        if (!main) continue;
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList())
            if (auto* map = qobject_cast<TMapForm*>(sub->widget()); map && map->ModuleKind == 0 &&
                                                                    map->TableName() == table && map->Content())
                map->Content()->Refresh();
    }
}

TCalcForm* MakePolarWindow() {
    auto* w = new Tbiegfrm(CalcEnvironmentNow());
    auto* form = new TCalcForm(w, w->Controller().Kind().ModuleKind, [w] { return w->Frame().CanClose(); });
    form->setObjectName("biegfrm");
    // The table name is read when the redraw is asked for, not now, so a later change of the work
    // table in Env is followed.
    w->Controller().RedrawMap = [w] { RedrawMapsOf(w->Controller().Env.Options.WorkTableName); };
    // Closes the MDI frame when the form sits in one, otherwise the form itself; either way
    // TCalcForm::closeEvent still puts its question. The parent is looked up at the request,
    // because the form has no frame yet when this callback is set.
    w->Frame().OnCloseRequest = [form] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) sub->close();
        else form->close();
    };
    return form;
}

TCalcForm* MakeTachyWindow() {
    auto* w = new Ttachimetrfrm(CalcEnvironmentNow(), nullptr, UseCharacterCodes);
    auto* form = new TCalcForm(w, w->Controller().Kind().ModuleKind, [w] { return w->CanClose(); });
    form->setObjectName("tachimetrfrm");
    kavro::tachy::TachyFrame& c = w->Controller();
    // `c` refers to the widget's controller, not to a local object, so the callback can run after
    // this function has returned.
    c.RedrawMap = [&c] { RedrawMapsOf(c.Env.Options.WorkTableName); };
    // ShowErrorByCode gets the low 16 bits of the code: 12 stays 12, while -1 would arrive as
    // 65535.
    c.ShowErrorCode = [](int code) { ShowErrorByCode(static_cast<std::uint16_t>(code)); };
    w->Frame().OnCloseRequest = [form] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) sub->close();
        else form->close();
    };
    return form;
}

TCalcForm* MakeLevellingWindow() {
    auto* w = new Tniw_frm(CalcEnvironmentNow());
    auto* form = new TCalcForm(w, w->Controller().Kind().ModuleKind, [w] { return w->CanClose(); });
    form->setObjectName("niw_frm");
    w->Frame().OnCloseRequest = [form] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) sub->close();
        else form->close();
    };
    return form;
}

TCalcForm* MakeTraverseWindow() {
    auto* w = new Tpolfrm(CalcEnvironmentNow());
    auto* form = new TCalcForm(w, w->Controller().Kind().ModuleKind, [w] { return w->Frame().CanClose(); });
    form->setObjectName("polfrm");
    w->Controller().ShowErrorCode = [](int code) { ShowErrorByCode(static_cast<std::uint16_t>(code)); };
    w->Frame().OnCloseRequest = [form] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) sub->close();
        else form->close();
    };
    return form;
}

TCalcForm* MakeAdjustWindow() {
    auto* w = new Twyr_frm(CalcEnvironmentNow());
    auto* form = new TCalcForm(w, w->Controller().Kind().ModuleKind, [w] { return w->CanClose(); });
    form->setObjectName("wyr_frm");
    form->setProperty(kWindowSizeProperty, QSize(900, 560));
    w->Frame().OnCloseRequest = [form] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) sub->close();
        else form->close();
    };
    return form;
}

TCalcForm* MakeRouteWindow() {
    auto* w = new Tlukifrm(CalcEnvironmentNow());
    auto* form = new TCalcForm(w, w->Controller().Kind().ModuleKind, [w] { return w->CanClose(); });
    form->setObjectName("lukifrm");
    form->setProperty(kWindowSizeProperty, QSize(1340, 620));
    w->Controller().ShowErrorCode = [](int code) { ShowErrorByCode(static_cast<std::uint16_t>(code)); };
    w->Controller().RedrawMap = [w] { RedrawMapsOf(w->Controller().Env.Options.WorkTableName); };
    // The road model opens as a document window of the main window.
    kavro::route::RouteChildOpener() = [](QWidget* from, QWidget* child, std::uint8_t kind) {
        // The opener is one hook shared by the route windows and set anew with each, so it
        // captures nothing and finds the main window through `from`. When `from` is not inside a
        // main window, the child shows as a window of its own.
        auto* main = qobject_cast<TMainForm*>(from->window());
        if (!main) {
            child->show();
            return;
        }
        // Without a `canClose` the view closes with no question, and its QueryEnd answers true.
        auto* view = new TCalcForm(child, kind, nullptr);
        view->setObjectName(child->objectName());
        main->AddChild(view);
    };
    w->Frame().OnCloseRequest = [form] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) sub->close();
        else form->close();
    };
    return form;
}

TCalcForm* MakePlaneWindow(bool threePoints) {
    PlaneWindowBase* w = nullptr;
    std::uint8_t kind = 0;
    // The kind is read while the concrete type is at hand; after `w = t` the code needs only
    // CanClose and Frame from PlaneWindowBase.
    if (threePoints) {
        auto* t = new Tstatki(CalcEnvironmentNow());
        kind = t->Controller().Kind().ModuleKind;
        w = t;
    } else {
        auto* t = new Tstatki_v2(CalcEnvironmentNow());
        kind = t->Controller().Kind().ModuleKind;
        w = t;
    }
    auto* form = new TCalcForm(w, kind, [w] { return w->CanClose(); });
    form->setObjectName(threePoints ? "statki" : "statki_v2");
    form->setProperty(kWindowSizeProperty, QSize(1200, 620));
    w->Frame().OnCloseRequest = [form] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) sub->close();
        else form->close();
    };
    return form;
}

TCalcForm* MakeCraneWindow() {
    auto* w = new Tfrmsuwnice(CalcEnvironmentNow());
    auto* form = new TCalcForm(w, w->Controller().Kind().ModuleKind, [w] { return w->CanClose(); });
    form->setObjectName("frmsuwnice");
    form->setProperty(kWindowSizeProperty, QSize(900, 560));
    w->Frame().OnCloseRequest = [form] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) sub->close();
        else form->close();
    };
    return form;
}

namespace {

// Both chart maps side by side in the upper half of the area, then the sheet
// in the form-sheet window; only a window showing that sheet is closed first.
void ShowCraneCharts(const kavro::crane::ChartOutcome& out) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* main = qobject_cast<TMainForm*>(top);
        if (!main || !GlobalOptions) continue;
        const std::string folder = ProjectDirOf(*GlobalOptions, ProjectsDir);
        const QSize area = main->MdiArea()->viewport()->size();
        // The redraw serves maps of the table that are already on show; then the map window is
        // opened and given a quarter of the area. In an area of 1600 x 900 the height chart gets
        // 800 x 450 at x 0, the horizontal chart the same size at x 800.
        auto place = [&](const char* table, int left) {
            RedrawMapsOf(table);
            if (TMapForm* map = OpenMapWindow(*main, folder, table))
                if (auto* sub = qobject_cast<QMdiSubWindow*>(map->parentWidget()))
                    sub->setGeometry(left, 0, area.width() / 2, area.height() / 2);
        };
        // The height chart is optional. Without it the left half stays as it is and the horizontal
        // chart still goes to the right.
        if (out.heightChart) place(kavro::crane::kHeightChart, 0);
        place(kavro::crane::kHorizontalChart, area.width() / 2);
        if (out.formSheet.empty()) continue;
        // subWindowList returns a list of its own, so closing a window inside the loop does not
        // disturb the iteration.
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList())
            if (auto* sheet = qobject_cast<TFormSheetForm*>(sub->widget()); sheet && sheet->FormFileName() == out.formSheet)
                sub->close();
        OpenFormSheetWindow(*main, out.formSheet);
    }
}

}  // namespace

// Decides both which windows RebindComputationWindows renews and, through placedByUs, which ones
// are placed at first showing. A new computation kind that is left out here misses both.
bool IsComputationKind(std::uint8_t k) {
    return (k >= 8 && k <= 14) || k == 17 || k == kavro::adjust::kAdjustModuleKind ||
           k == kavro::route::RouteModuleKind ||
           k == kavro::levelling::kLevellingModuleKind || k == kavro::terrain::kVolumeModuleKind ||
           k == kavro::sections::kSectionModuleKind || k == kavro::special::PlaneModuleKind ||
           k == kavro::crane::kCraneModuleKind;
}

// Windows from a Make function read their task before AddChild, so they enter the main window
// already filled; the Open functions take `main` themselves and no AddChild follows them. The
// static casts hold because each Make function used here fixes the type of its content, so the two
// must change together.
TFormKavroMDI* OpenComputationTask(TMainForm& main, const std::string& path) {
    // Searching for the dot and both separators together keeps a dot in a folder name from passing
    // as an extension. In jobs.old/line the last hit is the slash, so the result is nullptr; in
    // jobs.old/line.niw it is the dot, and `ext` becomes NIW.
    const std::size_t dot = path.find_last_of("./\\");
    if (dot == std::string::npos || path[dot] != '.') return nullptr;
    const std::string ext = kavro::text::toUpper(path.substr(dot + 1));
    if (ext == "BGN" || ext == "BGW" || ext == "BG1" || ext == "BG2") {
        TCalcForm* w = MakePolarWindow();
        auto* polar = static_cast<Tbiegfrm*>(w->Content());
        // The task goes straight to the controller here, not through an OpenTask of the widget as
        // in the tachymetry branch, so the widget is refreshed afterwards to show it.
        polar->Controller().OpenTask(path);
        polar->Refresh();
        main.AddChild(w);
        return w;
    }
    if (ext == "ORT" || ext == "OR1" || ext == "OR2") {
        TOrthoForm* w = OpenOrthoWindow(main);
        w->Content()->Controller().OpenTask(path);
        w->Content()->Refresh();
        return w;
    }
    if (ext == "TCH" || ext == "$$$") {
        TCalcForm* w = MakeTachyWindow();
        static_cast<Ttachimetrfrm*>(w->Content())->OpenTask(path);
        main.AddChild(w);
        return w;
    }
    if (ext == "NIP") return OpenPreciseTask(main, path);
    if (ext == "OBJ") return OpenVolumeTask(main, path);
    if (ext == "PRT" || ext == "PRK") return OpenSectionTask(main, path);
    if (ext == "DZI") {
        TCalcForm* w = MakeFieldBookWindow(path);
        main.AddChild(w);
        return w;
    }
    if (ext == "NIW") {
        TCalcForm* w = MakeLevellingWindow();
        static_cast<Tniw_frm*>(w->Content())->OpenTask(path);
        main.AddChild(w);
        return w;
    }
    if (ext == "WYR") {
        TCalcForm* w = MakeAdjustWindow();
        static_cast<Twyr_frm*>(w->Content())->OpenTask(path);
        main.AddChild(w);
        return w;
    }
    if (ext == "TRA") {
        TCalcForm* w = MakeRouteWindow();
        static_cast<Tlukifrm*>(w->Content())->OpenTask(path);
        main.AddChild(w);
        return w;
    }
    if (ext == "PLG") {
        TCalcForm* w = MakeTraverseWindow();
        static_cast<Tpolfrm*>(w->Content())->OpenTask(path);
        main.AddChild(w);
        return w;
    }
    if (ext == "SWN") {
        TCalcForm* w = MakeCraneWindow();
        static_cast<Tfrmsuwnice*>(w->Content())->OpenTask(path);
        main.AddChild(w);
        return w;
    }
    if (ext == "WCA") return OpenIsectWindow(main, path);
    if (ext == "PRZ") {
        TIntersectionForm* w = OpenIntersectionWindow(main);
        w->Content()->OpenTask(path);
        return w;
    }
    if (ext == "AZD" || ext == "KTY") {
        TAzimuthForm* w = OpenAzimuthWindow(main);
        w->Content()->OpenTask(path);
        return w;
    }
    return nullptr;
}

// Renews the parts of the environment that depend on the project: options, projects folder, tables
// and clipboard. MapHooks, Output and User are not touched and stay as they were when the window
// was made.
void RebindComputationWindows(TMainForm& main) {
    for (const auto& sub : main.ChildWindows()) {
        auto* w = sub ? qobject_cast<TFormKavroMDI*>(sub->widget()) : nullptr;
        if (!w || !IsComputationKind(w->ModuleKind)) continue;
        std::vector<kavro::calc::CalcFrame*> frames;
        // findChildren searches at any depth, so calculation widgets nested inside the content are
        // reached too. TTransfrm is looked up by itself because its frame comes from Controller()
        // and not from Frame(). A window with neither type gives no frames and stays as it is.
        for (Tobliczfrm* t : w->findChildren<Tobliczfrm*>()) frames.push_back(&t->Frame());
        for (TTransfrm* t : w->findChildren<TTransfrm*>()) frames.push_back(&t->Controller());
        for (kavro::calc::CalcFrame* f : frames) {
            // The environment is filled in before AttachPointTables, so that the binding happens
            // with the new options in place. Without GlobalOptions the frame keeps its old ones.
            if (GlobalOptions) f->Env.Options = *GlobalOptions;
            f->Env.ProjectsDir = ProjectsDir;
            f->Env.Tables = ProjectTableList.get();
            f->Env.Clipboard = PointClipboard.get();
            f->AttachPointTables(ProjectTableList.get());
        }
    }
}

namespace {

// Kinds 6, 7 and 16 are placed as well, although IsComputationKind does not count them and they
// are therefore not rebound.
bool placedByUs(const QWidget* form) {
    const auto* w = qobject_cast<const TFormKavroMDI*>(form);
    return w && (IsComputationKind(w->ModuleKind) || w->ModuleKind == 6 || w->ModuleKind == 7 || w->ModuleKind == 16);
}

// Watches the first showing of every document window.
class DocumentWindowPlacer : public QObject {
public:
    // Installed on the application, so it sees the events of every object in the main thread; the
    // cheap type test comes first for that reason. It returns false on all paths, because true
    // would swallow the event and the window would miss its own Show.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Show) return false;
        auto* sub = qobject_cast<QMdiSubWindow*>(watched);
        if (!sub || sub->property("kavroPlaced").toBool() || !placedByUs(sub->widget())) return false;
        // The mark makes the placement happen once: a window hidden and shown again keeps the
        // geometry the user gave it.
        sub->setProperty("kavroPlaced", true);
        FitDocumentWindow(sub);
        return false;
    }
};

// Becomes null by itself when the application deletes the placer as its child, so installPlacer
// can make another for the next application.
QPointer<DocumentWindowPlacer> placer;
int placerUsers = 0;

// The placer lives with the application; while none exists it comes with the
// next one made (the program's modules register before it).
void installPlacer() {
    // Called both by PlaceNewDocumentWindows and at the start of an application, so a repeated
    // call has to do nothing: an existing placer, a zero count or a missing application ends it
    // here.
    if (placerUsers <= 0 || placer || !qApp) return;
    placer = new DocumentWindowPlacer;
    placer->setParent(qApp);
    qApp->installEventFilter(placer);
}

}  // namespace

// Takes the wanted size, limits it to the visible room and then shifts the window into that room.
// With a room of 1200 x 700 at 0,0, scroll bars of 16 and a wanted 1340 x 620, the limit is 1184 x
// 684 and the window gets 1184 x 620; from 30,30 it moves to 16,30, since x may run only from 0 to
// 16.
bool FitDocumentWindow(QMdiSubWindow* sub) {
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!area || sub->isMaximized() || sub->isMinimized()) return false;
    // The part of the area that the screen shows.
    QWidget* view = area->viewport();
    QRect room = view->rect();
    if (QScreen* screen = view->screen()) {
        const QRect shown = screen->availableGeometry();
        // The screen rectangle is brought into viewport coordinates before the intersection, as
        // `room` is measured from the viewport's corner.
        room &= QRect(view->mapFromGlobal(shown.topLeft()), shown.size());
    }
    // When less than 50 pixels are visible in either direction, the whole viewport counts as room,
    // even if part of it lies off screen. Only a viewport without any size ends in false.
    if (room.width() < 50 || room.height() < 50) room = view->rect();
    if (room.isEmpty()) return false;
    QSize wanted = sub->widget() ? sub->widget()->property(kWindowSizeProperty).toSize() : QSize();
    if (!wanted.isValid()) wanted = QSize(760, 520);
    // Room for the area's scroll bars, so that none comes for this window.
    const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Half the room is the lower bound, so that a wide scroll bar cannot eat up a tiny area: 20
    // pixels with a bar of 16 give 10, not 4.
    const QSize fits(std::max(room.width() - bar, room.width() / 2), std::max(room.height() - bar, room.height() / 2));
    // The order matters: the minimum size hint may enlarge the wanted size, but the limit of the
    // room is applied last and wins.
    const QSize size = wanted.expandedTo(sub->minimumSizeHint()).boundedTo(fits);
    sub->resize(size);
    // Uses the width the window really took, since a minimum size can make it larger than asked.
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow; a window too wide for the room then starts at its left edge. The + 1 is there
    // because QRect::right() is left + width - 1.
    const int x = std::clamp(sub->x(), room.left(), std::max(room.left(), room.right() + 1 - sub->width()));
    const int y = std::clamp(sub->y(), room.top(), std::max(room.top(), room.bottom() + 1 - sub->height()));
    sub->move(x, y);
    return true;
}

void PlaceNewDocumentWindows(bool on) {
    if (on) {
        // Counted before installPlacer is called, as that does nothing while the count is zero.
        ++placerUsers;
        // The static initializer runs once, so the routine is registered a single time however
        // often placing is switched on. Qt cannot be told to forget it here; after the last "off"
        // it still runs for a new application but stops at the zero count.
        static const bool withEveryApplication = (qAddPreRoutine(installPlacer), true);
        (void)withEveryApplication;
        installPlacer();
        return;
    }
    // The first test keeps a surplus "off" from driving the count below zero, which would make a
    // later "on" ineffective.
    if (placerUsers > 0 && --placerUsers == 0 && placer) {
        if (qApp) qApp->removeEventFilter(placer);
        delete placer.data();
    }
}

// Needs one UnregisterCalcWindows for each call, because the placing is counted. The commands make
// a new window at each use and do not look for one already open.
void RegisterCalcWindows() {
    PlaceNewDocumentWindows(true);
    kavro::calc::InstallQtTaskFileDialog();
    RegisterPanelCommand(CommandId::Biegunowe1, [](TMainForm& form, const CommandEntry&) {
        form.AddChild(MakePolarWindow());
    });
    RegisterPanelCommand(CommandId::Tachimetria1, [](TMainForm& form, const CommandEntry&) {
        form.AddChild(MakeTachyWindow());
    });
    RegisterPreciseWindow();
    RegisterVolumeWindow();
    RegisterSectionWindow();
    RegisterFieldBookWindow();
    RegisterPanelCommand(CommandId::Niwelacja1, [](TMainForm& form, const CommandEntry&) {
        form.AddChild(MakeLevellingWindow());
    });
    RegisterPanelCommand(CommandId::Cigpoligonowy1, [](TMainForm& form, const CommandEntry&) {
        form.AddChild(MakeTraverseWindow());
    });
    RegisterPanelCommand(CommandId::Wyrwnaniecise1, [](TMainForm& form, const CommandEntry&) {
        form.AddChild(MakeAdjustWindow());
    });
    RegisterPanelCommand(CommandId::Projektowanietras1, [](TMainForm& form, const CommandEntry&) {
        form.AddChild(MakeRouteWindow());
    });
    RegisterPanelCommand(CommandId::Statkiwersja21, [](TMainForm& form, const CommandEntry&) {
        form.AddChild(MakePlaneWindow(false));
    });
    RegisterPanelCommand(CommandId::Statki1, [](TMainForm& form, const CommandEntry&) {
        form.AddChild(MakePlaneWindow(true));
    });
    RegisterPanelCommand(CommandId::Suwnice1, [](TMainForm& form, const CommandEntry&) {
        form.AddChild(MakeCraneWindow());
    });
    // The hook belongs to the widget class and not to one window, so a single assignment serves
    // all crane windows.
    Tfrmsuwnice::ShowCharts() = ShowCraneCharts;
    // Windows come back empty: the task is not reopened.
    RegisterWindowOpener(LayoutKind::Polar, [](const LayoutEntry&) -> TFormKavroMDI* { return MakePolarWindow(); });
}

// Takes back the registrations by putting empty handlers in their place; a command added to
// RegisterCalcWindows needs its line here too. Open windows are not closed.
void UnregisterCalcWindows() {
    PlaceNewDocumentWindows(false);
    RegisterPanelCommand(CommandId::Biegunowe1, {});
    RegisterPanelCommand(CommandId::Tachimetria1, {});
    UnregisterPreciseWindow();
    UnregisterVolumeWindow();
    UnregisterSectionWindow();
    UnregisterFieldBookWindow();
    RegisterPanelCommand(CommandId::Niwelacja1, {});
    RegisterPanelCommand(CommandId::Cigpoligonowy1, {});
    RegisterPanelCommand(CommandId::Wyrwnaniecise1, {});
    RegisterPanelCommand(CommandId::Projektowanietras1, {});
    RegisterPanelCommand(CommandId::Statkiwersja21, {});
    RegisterPanelCommand(CommandId::Statki1, {});
    RegisterPanelCommand(CommandId::Suwnice1, {});
    Tfrmsuwnice::ShowCharts() = nullptr;
    RegisterWindowOpener(LayoutKind::Polar, {});
    kavro::calc::TaskFileDialog() = nullptr;
}

}  // namespace kavro::mainwindow
