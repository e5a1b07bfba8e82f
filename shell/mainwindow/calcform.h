#pragma once
// The computation windows as document windows of the main window: a
// TFormKavroMDI around the window's widget, with its ModuleKind and its
// question about unsaved changes on closing; the environment the windows get
// from the session; the polar computation window, opened by its menu item
// and reopened at start.
#include <functional>

#include "compute/basic/calcframe.h"
#include "shell/mainwindow/TFormKavroMDI.h"

class QMdiSubWindow;
class TMainForm;

namespace kavro::mainwindow {

class TCalcForm : public TFormKavroMDI {
    Q_OBJECT
public:
    // Takes `content` (its title becomes the window's); `canClose` decides
    // whether a close goes ahead.
    TCalcForm(QWidget* content, std::uint8_t moduleKind, std::function<bool()> canClose, QWidget* parent = nullptr);
    ~TCalcForm() override;
    QWidget* Content() const { return content_; }
    bool QueryEnd() override { return !canClose_ || canClose_(); }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QWidget* content_ = nullptr;
    std::function<bool()> canClose_;
};

// Options, folders, report output, user and the report editor of the session.
kavro::calc::CalcEnvironment CalcEnvironmentNow();
// The map windows of a table redraw what a computation drew into it.
void RedrawMapsOf(const std::string& table);

// A new polar computation window (not yet added to a main window).
TCalcForm* MakePolarWindow();
// A new tachymetry window (kind 11), not yet added to a main window.
TCalcForm* MakeTachyWindow();
// A new levelling window (kind 23), not yet added to a main window.
TCalcForm* MakeLevellingWindow();
// A new traverse window (kind 17), not yet added to a main window.
TCalcForm* MakeTraverseWindow();
// A new network adjustment window (kind 21), not yet added to a main window.
TCalcForm* MakeAdjustWindow();
// A new route-design window (kind 25), not yet added to a main window.
TCalcForm* MakeRouteWindow();
// "Transformacja przestrzenna" (false) or the hidden three-point "Statki" (true).
TCalcForm* MakePlaneWindow(bool threePoints);
// A new crane-rail window (kind 20), not yet added to a main window.
TCalcForm* MakeCraneWindow();
// Whether a document window of this ModuleKind is a computation window
// (8, 9, 10, 11, 12, 13, 14, 17, 21, 23, 25).
bool IsComputationKind(std::uint8_t moduleKind);
// A new computation window of the kind that keeps task files of the
// extension of `path` (compared without regard to case), added to `main`
// with the task read; nullptr, and nothing opened, for any other extension.
TFormKavroMDI* OpenComputationTask(TMainForm& main, const std::string& path);
// Every open computation window of `main` takes the current options and
// binds again to the work table and base table they name; rows stay.
void RebindComputationWindows(TMainForm& main);

// While on (counted: each "on" needs an "off"), a new computation or report
// window opens at least at its designed size (the dynamic property
// kWindowSizeProperty of its form, else 760 x 520) and at most as large as
// the part of the main window's area on screen, and fully inside it. A
// layout that places the window afterwards wins.
inline constexpr const char* kWindowSizeProperty = "kavroWindowSize";
void PlaceNewDocumentWindows(bool on);
// Gives one document window that placement now; false when it is not in an
// MDI area.
bool FitDocumentWindow(QMdiSubWindow* sub);

// Installs the task file dialogs, "&Biegunowe, tyczenie", "&Tachimetria",
// "&Niwelacja" and the reopening of the polar windows at start.
void RegisterCalcWindows();
void UnregisterCalcWindows();

}  // namespace kavro::mainwindow
