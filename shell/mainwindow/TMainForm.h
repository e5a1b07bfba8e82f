#pragma once
// The MDI frame of the main program: its creation and first showing, the
// start timer that reopens the windows of the last run, the layout written
// when it closes and the shutdown when it is destroyed.
//
// The program's globals (GlobalOptions, ReportOutput, ProgramDir,
// ProjectsDir) must stand while the window exists. The menus, toolbars and
// their routing are the commands' (commandswidgets.h), installed first.
#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "shell/mainwindow/languagemenu.h"

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class TMainForm;
class TFormKavroMDI;
class TMDIWallpaper;
class MdiWallpaperPainter;
class Trysuj;
class tkodk;
namespace kavro::db {
class Table;
}

// What the main window takes from the program around it.
struct MainFormInputs {
    int LanguageId = 1045;    // the interface language: 1045 Polish, 1031 German, 9 English
    std::string VersionText;  // written to init.INI [Wersja] ver
    // The "Language" menu (none when empty) and what its items run.
    std::vector<kavro::mainwindow::LanguageItem> Languages;
    kavro::mainwindow::LanguageSwitch SwitchLanguage;
    int SystemLanguageId = 0;  // a first start switches to it when it is listed
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // The creation (FormCreate). A step that fails leaves the window without
    // that component and shows why; when bin/init.INI cannot be read the
    // window is not usable (Usable() false) and nothing has been written.
    explicit TMainForm(const MainFormInputs& inputs = {}, QWidget* parent = nullptr);
    // The shutdown (FormDestroy): the recent codes of the project, the three
    // exit options, the code dictionaries and the recent object codes are
    // saved, and the drawing libraries released; only when the window was
    // shown with the program options loaded.
    ~TMainForm() override;

    // False once the creation or the first showing failed so that the
    // program cannot go on: the reason has been shown, nothing is written
    // and the program ends.
    bool Usable() const { return usable_; }

    QMdiArea* MdiArea() const { return mdi_; }
    // The picture behind the document windows (bottom-right).
    TMDIWallpaper& MDIWallpaper1();
    // The active document window; nullptr when none.
    TFormKavroMDI* ActiveChild() const;
    // Makes `window` a document window of the frame, shown and active.
    QMdiSubWindow* AddChild(TFormKavroMDI* window);
    // The document windows in the order they were made.
    std::vector<QPointer<QMdiSubWindow>> ChildWindows() const;

    // Frees every document window, the last first, without its close handlers.
    void FreeAllWindows();
    // Closes and frees every document window, the last first; a window whose
    // close handlers refuse stays, and the result is false.
    bool CloseAllWindows();
    // Writes init.INI [mapa] Ciecie_warstwicowe, All_nr and fast; errors are ignored.
    void zapisz_opcje();

    // The splash window, freed by the start timer.
    void SetSplash(std::unique_ptr<QWidget> splash);

    // Components made by the creation; nullptr for one that could not be made.
    kavro::db::Table* RecentTexts() const;       // the recent-texts table last_txt
    tkodk* GeoInfoDictionary() const;             // the Geo-Info code table i_gi, by kod_z
    Trysuj* PreviewRenderer() const;              // 64 x 64, scale 1:500, map (0, 0) at the centre
    QLabel* StatusPanel(int n) const;             // Panel1 .. Panel6

    // The program's version text, as the creation was given it.
    const std::string& VersionText() const { return versionText_; }

    // The raster editor found at creation; empty when there is none.
    std::string RasterEditor;

signals:
    // Emitted once, when the window is first shown.
    void FirstShown();
    // The first showing has loaded the program options.
    void OptionsLoaded();
    // The start timer has run: the last project and windows are open.
    void StartFinished();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;

private:
    struct Components;

    void FormCreate(const MainFormInputs& inputs);
    void FormShow();
    void timTimer();
    void Timer1Timer();
    void FormDestroy();
    void fail(const std::string& text);

    QMdiArea* mdi_ = nullptr;
    MdiWallpaperPainter* wallpaper_ = nullptr;
    std::unique_ptr<Components> c_;
    std::string versionText_;
    bool usable_ = true;
    bool shownOnce_ = false;
    bool optionsLoaded_ = false;
    bool closed_ = false;
};

// The application title; the updater recognises a running main program by it.
inline constexpr const char* ApplicationTitle = "KAVRO dla Windows";
