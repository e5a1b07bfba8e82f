// The magnifier, the overview and the image preferences from the main
// window's menus; the floating windows follow the pointer and the view.
#include <QAction>
#include <QPointer>
#include <QSpinBox>

#include "rastereditor/app/TMainForm.h"
#include "rastereditor/app/commands.h"
#include "rastereditor/imageprefs/TfrmImgPref.h"
#include "rastereditor/overview/TfrmAerial.h"
#include "rastereditor/overview/TfrmBlowup.h"
#include "rastereditor/surface/drawboxwidget.h"

namespace kavro::gridell {

namespace cmd_overview_detail {

// Installed once on the main window: hands pointer moves to the magnifier,
// view changes and repaints of the draw box to the overview.
class FloatingHooks : public QObject {
public:
    explicit FloatingHooks(TMainForm& f) : QObject(&f) {
        setObjectName("FloatingHooks");
        rsurface::TSGDrawBox& box = f.Box();
        auto changed = box.Transformer.OnChange;
        box.Transformer.OnChange = [this, changed] {
            if (changed) changed();
            if (aerial) aerial->View().Redraw();
        };
        auto repaint = box.OnRepaint;
        box.OnRepaint = [this, repaint] {
            if (repaint) repaint();
            if (aerial) aerial->update();
        };
        auto moved = f.OnBoxPointerMove;
        f.OnBoxPointerMove = [this, &f, moved](int x, int y) {
            if (moved) moved(x, y);
            if (blowup) blowup->UpdateBlowup(f.Box(), f.BlowupFactor, x, y);
        };
    }
    QPointer<roverview::TfrmAerial> aerial;
    QPointer<roverview::TfrmBlowup> blowup;
};

FloatingHooks& hooks(TMainForm& f) {
    auto* h = f.findChild<FloatingHooks*>("FloatingHooks", Qt::FindDirectChildrenOnly);
    return h ? *h : *new FloatingHooks(f);
}

}  // namespace cmd_overview_detail

using namespace cmd_overview_detail;

void CmdOverviewWindow(TMainForm& f, int) {
    FloatingHooks& h = hooks(f);
    // A window closed by the user waits for its deletion: it counts as gone.
    if (h.aerial && h.aerial->isVisible()) {
        delete h.aerial.data();
        f.Action(CommandId::Overview1)->setChecked(false);
        return;
    }
    auto* w = new roverview::TfrmAerial(&f);
    h.aerial = w;
    w->OnClosed = [&f] { f.AerialWindowClosed(); };
    w->View().OnFocusBase = [&f] { f.BoxWidget()->setFocus(); };
    w->ShowFor(f.Box());
    f.Action(CommandId::Overview1)->setChecked(true);
}

void CmdMagnifierWindow(TMainForm& f, int) {
    FloatingHooks& h = hooks(f);
    if (h.blowup && h.blowup->isVisible()) {
        delete h.blowup.data();
        f.Action(CommandId::Magnifier1)->setChecked(false);
        return;
    }
    auto* w = new roverview::TfrmBlowup(&f);
    h.blowup = w;
    w->OnClosed = [&f] { f.Action(CommandId::Magnifier1)->setChecked(false); };
    w->show();
    f.Action(CommandId::Magnifier1)->setChecked(true);
}

void CmdImagePreferences(TMainForm& f, int) {
    rimageprefs::ImagePrefsTarget t;
    t.Box = &f.Box();
    t.EraserSize = &f.EraserSize;
    t.PlaceAlpha = &f.PlaceAlpha;
    t.BlendMode = &f.BlendMode;
    t.BrushShape = &f.BrushShape;
    t.CustomBrush = &f.CustomBrush;
    t.CustomBrushAlpha = &f.CustomBrushAlpha;
    t.Save = &f.Save;
    t.CfgFile = f.CfgFile;
    t.PalIni = f.ProgramDir + "/pal.ini";
    t.ProgramDir = f.ProgramDir;
    {
        rimageprefs::TfrmImgPref d(t, &f);
        d.exec();
    }
    f.Box().Repaint();
    if (QSpinBox* spin = f.EraserSpin()) spin->setValue(f.EraserSize);
}

}  // namespace kavro::gridell
