#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/datasetpanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShowEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTime>
#include <QTimer>
#include <array>
#include <exception>
#include <stdexcept>

#include "core/codes/codesetgroups.h"
#include "core/codes/tkodk.h"
#include "core/pointstore/TPolStr.h"
#include "core/services/lastcodes.h"
#include "core/store/Tlisttabele.h"
#include "map/graphics/graphics.h"
#include "map/render/trysuj.h"
#include "map/symbols/drawinglibraries.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/gdi/canvas.h"
#include "platform/ini/bigini.h"
#include "platform/ini/inifile.h"
#include "platform/registry/registry.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"
#include "shell/mainwindow/TFormKavroMDI.h"
#include "shell/mainwindow/cadastreform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/pluginmenu.h"
#include "shell/mainwindow/creation.h"
#include "shell/mainwindow/dockpanels.h"
#include "shell/mainwindow/layout.h"
#include "shell/mainwindow/objecteditorform.h"
#include "shell/mainwindow/routing.h"
#include "shell/mainwindow/wallpaperpaint.h"
#include "shell/session/session.h"

namespace {

constexpr int kPreviewSize = 64;
constexpr int kPanels = 6;

void showError(const std::string& text) {
    try {
        kavro::ui::showError(text);
    } catch (...) {
    }
}

// Runs one step of the creation; a failure is shown and the window goes on
// without what the step makes.
template <class F>
bool component(const std::string& what, F&& step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        showError(what + "\n\r" + e.what());
    } catch (...) {
        showError(what);
    }
    return false;
}

// A code dictionary is written back when it holds codes or its file exists:
// an empty stream file would hide a code table that is put there later.
void saveDictionary(tkodk* d) {
    if (!d || d->LoadFailed()) return;
    try {
        if (d->GetRecordcount() > 0 || kavro::fs::exists(d->StreamPath())) d->Save();
    } catch (...) {
    }
}

}  // namespace

struct TMainForm::Components {
    std::unique_ptr<kavro::db::Table> recentTexts;  // tt
    std::unique_ptr<tkodk> codeDictionary;
    std::unique_ptr<tkodk> geoInfoDictionary;
    std::unique_ptr<kavro::gdi::Canvas> previewBitmap;
    std::unique_ptr<Trysuj> previewRenderer;
    bool librariesLoaded = false;
    bool ownsClipboard = false;
    std::unique_ptr<QWidget> splash;
    QTimer* tim = nullptr;     // the start timer
    QTimer* Timer1 = nullptr;  // the status clock
    std::array<QLabel*, kPanels> panels{};
};

TMainForm::TMainForm(const MainFormInputs& inputs, QWidget* parent)
    : QMainWindow(parent), c_(std::make_unique<Components>()) {
    setObjectName("MainForm");
    setWindowTitle(ApplicationTitle);
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName("MdiArea");
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Each document window keeps its own state, as the layout file records
    // it: activating one does not maximise it because another is.
    mdi_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    setCentralWidget(mdi_);
    wallpaper_ = new MdiWallpaperPainter(mdi_);
    wallpaper_->Wallpaper().SetPicture(KavroWallpaperPicture());
    wallpaper_->Wallpaper().SetMode(TWallpaperMode::wpBottomRight);
    wallpaper_->Wallpaper().SetShiftMode(TShiftMode::smColumns);
    resize(1024, 720);

    for (int i = 0; i < kPanels; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QString("Panel%1").arg(i + 1));
        statusBar()->addWidget(panel, i == 0 ? 1 : 0);
        c_->panels[static_cast<std::size_t>(i)] = panel;
    }
    c_->tim = new QTimer(this);
    c_->tim->setObjectName("tim");
    c_->tim->setSingleShot(true);
    c_->tim->setInterval(10);
    connect(c_->tim, &QTimer::timeout, this, [this] { timTimer(); });
    c_->Timer1 = new QTimer(this);
    c_->Timer1->setObjectName("Timer1");
    c_->Timer1->setInterval(1000);
    connect(c_->Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    kavro::mainwindow::InstallMainCommands(*this);
    kavro::mainwindow::InstallDockPanels(*this);
    kavro::mainwindow::LoadToolbarPositions(*this);
    FormCreate(inputs);
    if (usable_) c_->Timer1->start();
}

TMainForm::~TMainForm() { FormDestroy(); }

TMDIWallpaper& TMainForm::MDIWallpaper1() { return wallpaper_->Wallpaper(); }

void TMainForm::fail(const std::string& text) {
    usable_ = false;
    showError(text);
}

void TMainForm::FormCreate(const MainFormInputs& inputs) {
    versionText_ = inputs.VersionText;
    Topcja& o = *GlobalOptions;

    // Everything init.INI and the last project give is read before anything
    // is made or written: a file that cannot be read ends the program with
    // nothing changed.
    const std::string initFile = ProgramBinFile("init.INI");
    std::unique_ptr<TIniFile> init;
    CreationSettings settings;
    c_->codeDictionary = std::make_unique<tkodk>();
    c_->geoInfoDictionary = std::make_unique<tkodk>();
    c_->geoInfoDictionary->Folder = ProgramFile("bin");
    c_->geoInfoDictionary->TableName = "i_gi";
    try {
        init = std::make_unique<TIniFile>(initFile);
        settings = ReadCreationSettings(*init, inputs.LanguageId, LastProjectCodeSet(), o, UseCharacterCodes);
        if (ReportOutput) ReportOutput->PageLength = o.ReportPageLength;
    } catch (const std::exception& e) {
        fail("Nie można odczytać pliku ustawień " + initFile + ".\n\r" + e.what() + "\n\rProgram zostanie zamknięty.");
        return;
    }

    component("Nie można otworzyć tabeli ostatnich napisów " + ProgramBinFile("last_txt.db") + ".", [&] {
        c_->recentTexts = std::make_unique<kavro::db::Table>(OpenRecentTextsTable(ProgramFile("bin"), Today()));
    });

    // The group names of the code set; a set without its file has none.
    if (settings.CodeSet.GroupKind >= 0) {
        component("Nie można wczytać nazw grup kodów.", [&] {
            LoadCodeSetTableIfPresent(static_cast<std::uint8_t>(settings.CodeSet.GroupKind));
        });
    }
    c_->codeDictionary->Folder = settings.CodeSet.DictionaryFolder;
    c_->codeDictionary->TableName = settings.CodeSet.DictionaryName;
    const std::string codeTable = c_->codeDictionary->Folder + "/" + c_->codeDictionary->TableName;
    component("Nie można wczytać słownika kodów " + codeTable + ".", [&] { c_->codeDictionary->Load(); });
    CodeDictionary = c_->codeDictionary.get();
    component("Nie można wczytać słownika kodów " + ProgramBinFile("i_gi") + ".", [&] {
        c_->geoInfoDictionary->Load();
        c_->geoInfoDictionary->SetIndexfieldnames("kod_z");
    });

    // The raster editor's items and those of the Polish interface only.
    RasterEditor = kavro::mainwindow::FindRasterEditor(ProgramDir, kavro::registry::Registry());
    if (auto* commands = kavro::mainwindow::MainCommandsOf(*this)) {
        commands->SetLanguageId(inputs.LanguageId);
        commands->ApplyStartVisibility(inputs.LanguageId, !RasterEditor.empty());
        kavro::mainwindow::BuildPluginMenu(*this);
        // The language menu; a first start takes the system's language.
        commands->SetTranslate(kavro::mainwindow::TranslatedText);
        kavro::mainwindow::BuildLanguageMenu(*this, inputs.Languages, inputs.SwitchLanguage);
        const int first = settings.FirstStart ? kavro::mainwindow::FirstStartLanguage(
                                                    inputs.Languages, inputs.LanguageId, inputs.SystemLanguageId)
                                              : 0;
        if (first != 0)
            kavro::mainwindow::SwitchLanguage(*this, first);
        else
            commands->ApplyLanguage(inputs.LanguageId);
    }

    component("Nie można wczytać bibliotek symboli.", [&] {
        c_->librariesLoaded = true;  // a failed load still counts its user
        LoadDrawingLibraries();
    });
    SetScreenMetrics(0);
    component("Nie można utworzyć podglądu symboli.", [&] {
        auto bitmap = kavro::gdi::Canvas::bitmap(kPreviewSize, kPreviewSize, kavro::gdi::kWhite, ScreenPixelsPerInch);
        auto renderer = std::make_unique<Trysuj>(bitmap.get(), nullptr, ScreenPixelsPerInch, ScreenPixelsPerInch, 0,
                                                 TrysujOptionsFrom(o, UseCharacterCodes));
        renderer->Options.Codes = c_->codeDictionary.get();
        renderer->SetScale(500);
        renderer->OriginX = kPreviewSize / 2.0 * renderer->MetresPerPixelY;
        renderer->OriginY = -kPreviewSize / 2.0 * renderer->MetresPerPixelX;
        c_->previewBitmap = std::move(bitmap);
        c_->previewRenderer = std::move(renderer);
    });

    // The creation has succeeded: its bookkeeping is written.
    WriteCreationSettings(*init, settings, inputs.VersionText);
    kavro::registry::Registry().writeString(kavro::registry::Hive::CurrentUser, "Software\\Dravinel", "Path6",
                                            ProgramDir);
}

void TMainForm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!shownOnce_ && !e->spontaneous()) {
        shownOnce_ = true;
        emit FirstShown();
        if (usable_) FormShow();
    }
}

void TMainForm::FormShow() {
    Topcja& o = *GlobalOptions;
    const std::string initFile = ProgramBinFile("init.INI");
    try {
        TIniFile init(initFile);
        LoadProgramOptions(init, o);
    } catch (const std::exception& e) {
        fail("Nie można odczytać pliku ustawień " + initFile + ".\n\r" + e.what() + "\n\rProgram zostanie zamknięty.");
        return;
    }
    optionsLoaded_ = true;
    emit OptionsLoaded();
    if (auto* commands = kavro::mainwindow::MainCommandsOf(*this)) {
        // The menus show the options just loaded.
        if (o.EnglishInterface) commands->ApplyEnglishMenuCaptions();
        commands->UpdateMenuItems();
    }
    if (!PointClipboard) {
        PointClipboard = std::make_unique<TPolStr>();
        c_->ownsClipboard = true;
    }
    PointClipboard->Codes = CodeDictionary;
    setWindowState(windowState() | Qt::WindowMaximized);
    c_->tim->start();
    kavro::mainwindow::SaveToolbarResetSnapshot(*this);
}

void TMainForm::timTimer() {
    c_->tim->stop();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool reopen = true;
    try {
        reopen = TIniFile(ProgramBinFile("init.INI")).ReadBool("zachowanie", "zach", true);
    } catch (const kavro::IniError&) {
    }
    if (reopen) ReopenLastWindows(*this);
    QApplication::restoreOverrideCursor();
    if (c_->splash) {
        c_->splash->hide();
        c_->splash.reset();
    }
    kavro::mainwindow::DockPanelsStarted(*this);
    emit StartFinished();
}

void TMainForm::Timer1Timer() {
    c_->panels[1]->setText(QTime::currentTime().toString("HH:mm:ss"));
}

bool TMainForm::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        // The hint of the item under the mouse takes the first panel.
        const QString tip = static_cast<QStatusTipEvent*>(e)->tip();
        for (int i = 2; i < kPanels; ++i) c_->panels[static_cast<std::size_t>(i)]->setVisible(tip.isEmpty());
        c_->panels[0]->setText(tip);
        return true;
    }
    return QMainWindow::event(e);
}

void TMainForm::closeEvent(QCloseEvent* e) {
    if (!closed_ && usable_ && optionsLoaded_) {
        // Unsaved data of a window is asked about, as at its own close: the
        // end below frees the windows without closing them.
        for (const auto& sub : ChildWindows()) {
            auto* w = sub ? qobject_cast<TFormKavroMDI*>(sub->widget()) : nullptr;
            if (w && !w->QueryEnd()) {
                mdi_->setActiveSubWindow(sub.data());
                e->ignore();
                return;
            }
        }
        closed_ = true;
        WriteWindowLayout(*this);  // a failed write is shown; the windows go anyway
    }
    FreeAllWindows();
    e->accept();
}

void TMainForm::FormDestroy() {
    FreeAllWindows();
    if (optionsLoaded_) {
        kavro::mainwindow::SaveToolbarPositions(*this);
        try {
            if (ProjectTableList) ProjectTableList->Recent.Save(ProjectsDir, GlobalOptions->ProjectFolder);
        } catch (...) {
        }
        zapisz_opcje();
        saveDictionary(c_->geoInfoDictionary.get());
        saveDictionary(c_->codeDictionary.get());
    }
    if (CodeDictionary == c_->codeDictionary.get()) {
        CodeDictionary = nullptr;
        // Nothing that outlives the window keeps its dictionary.
        if (ProjectTableList) ProjectTableList->SetCodeDictionary(nullptr);
        if (PointClipboard && PointClipboard->Codes == c_->codeDictionary.get()) PointClipboard->Codes = nullptr;
    }
    if (c_->ownsClipboard) PointClipboard.reset();  // writes the recent object codes
    c_->previewRenderer.reset();
    c_->previewBitmap.reset();
    if (c_->librariesLoaded) FreeDrawingLibraries();
    kavro::mainwindow::FreeDockPanels(*this);
    c_->recentTexts.reset();
}

void TMainForm::zapisz_opcje() {
    try {
        TIniFile init(ProgramBinFile("init.INI"));
        SaveExitOptions(init, *GlobalOptions);
    } catch (...) {
    }
}

void TMainForm::SetSplash(std::unique_ptr<QWidget> splash) { c_->splash = std::move(splash); }

TFormKavroMDI* TMainForm::ActiveChild() const {
    QMdiSubWindow* sub = mdi_->activeSubWindow();
    return sub ? qobject_cast<TFormKavroMDI*>(sub->widget()) : nullptr;
}

QMdiSubWindow* TMainForm::AddChild(TFormKavroMDI* window) {
    QMdiSubWindow* sub = mdi_->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    mdi_->setActiveSubWindow(sub);
    return sub;
}

std::vector<QPointer<QMdiSubWindow>> TMainForm::ChildWindows() const {
    std::vector<QPointer<QMdiSubWindow>> list;
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder)) list.emplace_back(sub);
    return list;
}

void TMainForm::FreeAllWindows() {
    kavro::mainwindow::FreeDataSetPanel(*this);  // the data window goes with the windows
    const auto list = ChildWindows();
    for (auto it = list.rbegin(); it != list.rend(); ++it) delete it->data();
    kavro::mainwindow::CloseParcelWindow();
    kavro::mainwindow::CloseObjectEditor();
}

bool TMainForm::CloseAllWindows() {
    const auto list = ChildWindows();
    bool all = true;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        QPointer<QMdiSubWindow> sub = *it;
        if (!sub) continue;
        if (sub->close())
            delete sub.data();
        else
            all = false;
    }
    if (all) {
        kavro::mainwindow::CloseParcelWindow();
        kavro::mainwindow::CloseObjectEditor();
    }
    return all;
}

kavro::db::Table* TMainForm::RecentTexts() const { return c_->recentTexts.get(); }
tkodk* TMainForm::GeoInfoDictionary() const { return c_->geoInfoDictionary.get(); }
Trysuj* TMainForm::PreviewRenderer() const { return c_->previewRenderer.get(); }
QLabel* TMainForm::StatusPanel(int n) const {
    return n >= 1 && n <= kPanels ? c_->panels[static_cast<std::size_t>(n - 1)] : nullptr;
}
