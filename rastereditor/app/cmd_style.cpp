// The element windows of the main window: the style window on the
// preferences or on a clicked element, the image and text windows, and the
// image element.
#include <QAction>

#include "platform/ui/ui.h"
#include "rastereditor/app/TMainForm.h"
#include "rastereditor/app/commands.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/files/rasterfiles.h"
#include "rastereditor/pattern/TfrmPattEditor.h"
#include "rastereditor/stylewin/TfrmConfigure.h"
#include "rastereditor/stylewin/common.h"
#include "rastereditor/stylewin/elementwindows.h"
#include "rastereditor/stylewin/stylelogic.h"
#include "rastereditor/surface/drawboxwidget.h"
#include "rastereditor/vector/drawtools.h"
#include "rastereditor/vector/viewtools.h"

namespace kavro::gridell {

// The windows are kept behind a nested struct that is completed here, so code that only holds the
// form's pointer to it need not know the window classes.
struct TMainForm::ElementWindows {
    explicit ElementWindows(TMainForm& f) : windows(&f, f.ProgramDir) {}
    stylewin::TElementWindows windows;
};

namespace cmd_style_detail {

stylewin::TElementWindows& windows(TMainForm& f) {
    if (!f.Windows) f.Windows = std::make_shared<TMainForm::ElementWindows>(f);
    return f.Windows->windows;
}

// The menu entry and the tool bar button are two actions for one window, so they are set together.
// QAction::setChecked does not emit triggered.
void setStyleChecks(TMainForm& f, bool on) {
    for (CommandId id : {CommandId::Style1, CommandId::TbStyle}) f.Action(id)->setChecked(on);
}

}  // namespace cmd_style_detail

using namespace cmd_style_detail;

// With notify the holder stays and only the windows flagged are closed. Without it the three flags
// are ignored and the holder itself is dropped.
void CloseElementWindows(TMainForm& f, bool style, bool image, bool text, bool notify) {
    if (notify) {
        if (f.Windows) f.Windows->windows.Close(style, image, text);
        return;
    }
    // The preferences outlive the window.
    auto& prefs = rdraw::SGPreferences();
    // Both handlers refer to the main window, so they go before the holder does. Left in place, a
    // later pen or brush change would call into a form that may be gone.
    prefs.DefaultPen.OnChange = nullptr;
    prefs.DefaultBrush.OnChange = nullptr;
    f.Windows.reset();
}

// These three lookups give null until windows() has made the holder.
stylewin::TfrmConfigure* StyleWindowOf(TMainForm& f) { return f.Windows ? f.Windows->windows.Style() : nullptr; }
stylewin::TfrmImage* ImageWindowOf(TMainForm& f) { return f.Windows ? f.Windows->windows.Image() : nullptr; }
stylewin::TfrmTextEdit* TextWindowOf(TMainForm& f) { return f.Windows ? f.Windows->windows.Text() : nullptr; }

// Call it once for a main window: a second call would wrap the box's two hooks again and run their
// work twice.
void InstallElementWindows(TMainForm& f) {
    // The style window's "&Edit..." edits a line type's picture in the pattern editor.
    stylewin::SetPatternEditorOpener([palIni = f.ProgramDir + "/pal.ini"](QImage& picture, QWidget* parent) {
        // The path is captured by value, so the opener does not depend on the form when it runs
        // later.
        return rpattern::EditPatternPicture(parent, picture, palIni);
    });
    rsurface::TSGDrawBox& box = f.Box();
    auto finishing = box.OnBeforeFinishAction;
    box.OnBeforeFinishAction = [&f, finishing](rsurface::TSGBaseAction* a) {
        if (finishing) finishing(a);
        // This is the name that CmdEditStyle gives to its pick, so ending that pick closes all
        // three windows.
        if (a && a->ActionID == "EDIT_ELEM") CloseElementWindows(f, true, true, true, true);
    };
    auto& prefs = rdraw::SGPreferences();
    prefs.DefaultPen.OnChange = [&f] {
        // The flag tells which default changed: false for the pen, true for the brush. Before the
        // first window exists there is nothing to tell.
        if (f.Windows) f.Windows->windows.PreferencesChanged(false);
    };
    prefs.DefaultBrush.OnChange = [&f] {
        if (f.Windows) f.Windows->windows.PreferencesChanged(true);
    };
    // An element that left the list (undo, deletion) takes its window along.
    auto repaint = box.OnRepaint;
    box.OnRepaint = [&f, repaint] {
        if (f.Windows) f.Windows->windows.CloseRemoved(f.Box());
        if (repaint) repaint();
    };
}

void ElementClicked(TMainForm& f, rdraw::TSGElement* element, int recno) {
    windows(f).ElementClicked(f.Box(), element, recno);
    // A click may open an image or text window instead, so the checks go on only when a style
    // window exists.
    if (StyleWindowOf(f)) setStyleChecks(f, true);
}

void CmdStyleWindow(TMainForm& f, int fromBar) {
    // Either entry toggles; both show the same state.
    if (!f.Action(fromBar ? CommandId::TbStyle : CommandId::Style1)->isChecked()) {
        CloseElementWindows(f, true, false, false, true);
        setStyleChecks(f, false);
        return;
    }
    windows(f).ShowStyleOnPreferences();
    setStyleChecks(f, true);
}

void ShowStyleWindowOnPreferences(TMainForm& f) {
    windows(f).ShowStyleOnPreferences();
    setStyleChecks(f, true);
}

void CmdEditStyle(TMainForm& f, int) {
    // The callback runs after this handler has returned; it keeps only a reference to the form,
    // which has to outlive the pick.
    rvector::PickElement(f.Box(), "EDIT_ELEM",
                         [&f](rsurface::TSGBaseDrawBox*, rsurface::Button, std::uint8_t, int, int, const std::string&,
                              rdraw::TSGElement* element, int recno) { ElementClicked(f, element, recno); });
}

void CmdImageElement(TMainForm& f, int) {
    const std::string path = stylewin::ChooseOpenFile(&f, "Otw\u00f3rz", rastereditor::RasterOpenFilter(), f.ProgramDir);
    if (path.empty()) return;
    const rastereditor::RasterLoad load = rastereditor::LoadRasterFile(path);
    if (!load.Loaded()) {
        // The loader's own message comes first; the general one with the path is used when it left
        // none.
        ui::showError(load.Error.empty() ? "Nie mo\u017cna odczyta\u0107 pliku " + path : load.Error);
        return;
    }
    rvector::InsertPicture(f.Box(), load.Image);
}

}  // namespace kavro::gridell
