// The element windows of the main window: the style window on the
// preferences or on a clicked element, the image and text windows, and the
// image element.
#include <QAction>
#include <QPointer>

#include "platform/ui/ui.h"
#include "rastereditor/app/TMainForm.h"
#include "rastereditor/app/commands.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/files/rasterfiles.h"
#include "rastereditor/stylewin/TfrmConfigure.h"
#include "rastereditor/stylewin/TfrmImage.h"
#include "rastereditor/stylewin/TfrmTextEdit.h"
#include "rastereditor/stylewin/common.h"
#include "rastereditor/surface/drawboxwidget.h"
#include "rastereditor/vector/drawtools.h"
#include "rastereditor/vector/viewtools.h"

namespace kavro::gridell {

struct TMainForm::ElementWindows {
    QPointer<stylewin::TfrmConfigure> style;
    QPointer<stylewin::TfrmImage> image;
    QPointer<stylewin::TfrmTextEdit> text;
    // The elements the windows edit; null for the preferences.
    const rdraw::TSGElement* styleElement = nullptr;
    const rdraw::TSGElement* imageElement = nullptr;
    const rdraw::TSGElement* textElement = nullptr;
};

namespace cmd_style_detail {

TMainForm::ElementWindows& windows(TMainForm& f) {
    if (!f.Windows) f.Windows = std::make_shared<TMainForm::ElementWindows>();
    return *f.Windows;
}

std::string palIni(const TMainForm& f) { return f.ProgramDir + "/pal.ini"; }

// Closes a window without its notice when `notify` is off.
template <class W>
void closeWindow(QPointer<W>& w, bool notify) {
    if (!w) return;
    if (notify) {
        // It goes once its closing is complete.
        W* closing = w.data();
        w = nullptr;
        closing->close();
    } else {
        W* gone = w.data();
        w = nullptr;
        delete gone;
    }
}

bool inList(const rsurface::TSGDrawBox& box, const rdraw::TSGElement* e) {
    for (int i = 0; i < box.Elements.Count(); ++i)
        if (box.Elements.Get(i) == e) return true;
    return false;
}

void setStyleChecks(TMainForm& f, bool on) {
    for (CommandId id : {CommandId::Style1, CommandId::TbStyle}) f.Action(id)->setChecked(on);
}

stylewin::TfrmConfigure& styleWindow(TMainForm& f) {
    auto& w = windows(f);
    if (!w.style) w.style = new stylewin::TfrmConfigure(&f, palIni(f));
    return *w.style;
}

}  // namespace cmd_style_detail

using namespace cmd_style_detail;

void CloseElementWindows(TMainForm& f, bool style, bool image, bool text, bool notify) {
    if (!f.Windows) return;
    auto& w = *f.Windows;
    if (style) closeWindow(w.style, notify);
    if (image) closeWindow(w.image, notify);
    if (text) closeWindow(w.text, notify);
    if (!w.style) w.styleElement = nullptr;
    if (!w.image) w.imageElement = nullptr;
    if (!w.text) w.textElement = nullptr;
}

stylewin::TfrmConfigure* StyleWindowOf(TMainForm& f) { return f.Windows ? f.Windows->style.data() : nullptr; }
stylewin::TfrmImage* ImageWindowOf(TMainForm& f) { return f.Windows ? f.Windows->image.data() : nullptr; }
stylewin::TfrmTextEdit* TextWindowOf(TMainForm& f) { return f.Windows ? f.Windows->text.data() : nullptr; }

void InstallElementWindows(TMainForm& f) {
    rsurface::TSGDrawBox& box = f.Box();
    auto finishing = box.OnBeforeFinishAction;
    box.OnBeforeFinishAction = [&f, finishing](rsurface::TSGBaseAction* a) {
        if (finishing) finishing(a);
        if (a && a->ActionID == "EDIT_ELEM") CloseElementWindows(f, true, true, true, true);
    };
    // An element that left the list (undo, deletion) takes its windows along.
    auto repaint = box.OnRepaint;
    box.OnRepaint = [&f, repaint] {
        if (auto* w = f.Windows.get()) {
            const auto gone = [&f](const rdraw::TSGElement* e) { return e && !inList(f.Box(), e); };
            CloseElementWindows(f, gone(w->styleElement), gone(w->imageElement), gone(w->textElement), true);
        }
        if (repaint) repaint();
    };
}

void ElementClicked(TMainForm& f, rdraw::TSGElement* element, int recno) {
    if (recno < 0 || !element) {
        CloseElementWindows(f, true, true, true, true);
        return;
    }
    const std::uint8_t type = element->ElementType();
    if (type == rdraw::kTypeGroup || type == rdraw::kTypeBlockInsert) {
        // Groups have no window; the symbol-insert window is the block tools'.
        if (type == rdraw::kTypeBlockInsert) CloseElementWindows(f, true, true, true, true);
        return;
    }
    auto& w = windows(f);
    if (auto* image = dynamic_cast<rdraw::TSGImage*>(element)) {
        CloseElementWindows(f, true, false, true, true);
        if (!w.image) w.image = new stylewin::TfrmImage(&f, f.ProgramDir);
        w.imageElement = element;
        w.image->ShowOn(&f, image);
        return;
    }
    if (auto* text = dynamic_cast<rdraw::TSGText*>(element)) {
        CloseElementWindows(f, true, true, false, true);
        if (!w.text) w.text = new stylewin::TfrmTextEdit(&f, palIni(f));
        w.textElement = element;
        w.text->ShowOn(&f, text, &f.Box().Transformer);
        return;
    }
    CloseElementWindows(f, false, true, true, true);
    stylewin::TfrmConfigure& style = styleWindow(f);
    w.styleElement = element;
    style.ShowOn(&f, element->GetPen(), &f.Box(), element->IsClosed() ? element->GetBrush() : nullptr);
    setStyleChecks(f, true);
}

void CmdStyleWindow(TMainForm& f, int fromBar) {
    // Either entry toggles; both show the same state.
    const bool on = f.Action(fromBar ? CommandId::TbStyle : CommandId::Style1)->isChecked();
    if (!on) {
        CloseElementWindows(f, true, false, false, true);
        setStyleChecks(f, false);
        return;
    }
    auto& prefs = rdraw::SGPreferences();
    stylewin::TfrmConfigure& style = styleWindow(f);
    windows(f).styleElement = nullptr;
    style.ShowOn(&f, &prefs.DefaultPen, nullptr, &prefs.DefaultBrush);
    setStyleChecks(f, true);
}

void CmdEditStyle(TMainForm& f, int) {
    rvector::PickElement(f.Box(), "EDIT_ELEM",
                         [&f](rsurface::TSGBaseDrawBox*, rsurface::Button, std::uint8_t, int, int, const std::string&,
                              rdraw::TSGElement* element, int recno) { ElementClicked(f, element, recno); });
}

void CmdImageElement(TMainForm& f, int) {
    const std::string path = stylewin::ChooseOpenFile(&f, "Otw\u00f3rz", rastereditor::RasterOpenFilter(), f.ProgramDir);
    if (path.empty()) return;
    const rastereditor::RasterLoad load = rastereditor::LoadRasterFile(path);
    if (!load.Loaded()) {
        ui::showError(load.Error.empty() ? "Nie mo\u017cna odczyta\u0107 pliku " + path : load.Error);
        return;
    }
    rvector::InsertPicture(f.Box(), load.Image);
}

}  // namespace kavro::gridell
