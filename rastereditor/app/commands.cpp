#include "rastereditor/app/commands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <stdexcept>

#include "platform/ui/ui.h"
#include "rastereditor/app/TMainForm.h"
#include "rastereditor/surface/drawboxwidget.h"
#include "rastereditor/surface/tools.h"
#include "rastereditor/transform/rastertransform.h"
#include "rastereditor/transform/window/Ttrans_dlg.h"

namespace kavro::gridell {

namespace commands_detail {

constexpr CommandEntry kCommands[] = {
#define GRIDELL_COMMAND(id, parent, kind, caption, key, run, state, arg) \
    {CommandId::id, #id, parent, CommandKind::kind, caption, key, run, CommandState::state, arg},
#include "rastereditor/app/commands.inc"
#undef GRIDELL_COMMAND
};

rsurface::TSGDrawBox& box(TMainForm& f) { return f.Box(); }

// The view tools and "Wybieranie" let go, as every zoom step does.
void releaseAll(TMainForm& f) {
    f.ReleaseViewButtons();
    f.Action(CommandId::TbSelect)->setChecked(false);
}

}  // namespace commands_detail

using namespace commands_detail;

std::span<const CommandEntry> Commands() { return kCommands; }

const CommandEntry& Command(CommandId id) {
    for (const CommandEntry& c : kCommands)
        if (c.id == id) return c;
    throw std::out_of_range("command");
}

void CmdNew(TMainForm& f, int) { f.NewRaster(); }
void CmdOpen(TMainForm& f, int) { f.OpenRaster(); }
void CmdSave(TMainForm& f, int) { f.SaveRaster(); }
void CmdAttributes(TMainForm& f, int) { f.ImageAttributes(); }
void CmdFitting(TMainForm& f, int) { f.FittingParameters(); }
void CmdExit(TMainForm& f, int) { f.close(); }
void CmdUndo(TMainForm& f, int) {
    auto& b = box(f);
    if (b.FloatSel && b.FloatSel->UndoList.CanUndo()) {
        b.FloatSel->Bitmap = b.FloatSel->UndoList.Pop();
        b.Repaint();
        return;
    }
    b.Undo();
    rastereditor::RestoreGeorefAfterUndo(b, f.Georef, f.RasterSystem);
    f.ShowRasterSize(true);
    b.Repaint();
}
void CmdCut(TMainForm& f, int) {
    if (box(f).FloatSel) f.BoxWidget()->CutSelection();
    else box(f).DeleteSelection();
    box(f).Repaint();
}
void CmdCopy(TMainForm& f, int) { f.BoxWidget()->CopySelection(); }
void CmdPaste(TMainForm& f, int) {
    const QImage image = QApplication::clipboard()->image();
    if (image.isNull()) return;
    auto& b = box(f);
    b.PasteBitmap(image);
    b.StartAction(std::make_unique<rsurface::TSelectionAction>(&b, 0), true);
    b.Repaint();
}
void CmdCopySpecial(TMainForm& f, int) { f.BoxWidget()->CopySpecial(); }
void CmdPasteSpecial(TMainForm& f, int) { f.BoxWidget()->PasteSpecial(); }
void CmdDelete(TMainForm& f, int) {
    box(f).DeleteSelection();
    box(f).Repaint();
}
void CmdSelectAll(TMainForm& f, int) {
    box(f).SelectAll();
    box(f).Repaint();
}
void CmdDefineSelection(TMainForm& f, int) { f.DefineSelection(); }
void CmdCrop(TMainForm& f, int) {
    if (!box(f).FloatSel) return;
    box(f).Crop();
    f.ShowRasterSize(true);
    box(f).Repaint();
}
void CmdShowGrid(TMainForm& f, int) {
    box(f).ShowGrid = f.Action(CommandId::ShowGrid1)->isChecked();
    box(f).Repaint();
}
void CmdZoomIn(TMainForm& f, int) {
    releaseAll(f);
    box(f).ZoomIn(50);
}
void CmdZoomOut(TMainForm& f, int) {
    releaseAll(f);
    box(f).ZoomOut(80);
}
void CmdZoomWindow(TMainForm& f, int) {
    auto& b = box(f);
    b.StartAction(std::make_unique<rsurface::TZoomWindowAction>(&b), false);
    f.Action(CommandId::TbSelect)->setChecked(false);
}
void CmdScrolling(TMainForm& f, int) {
    auto& b = box(f);
    b.StartAction(std::make_unique<rsurface::TScrollingAction>(&b), false);
    f.Action(CommandId::TbSelect)->setChecked(false);
}
void CmdRealTimeZoom(TMainForm& f, int) {
    auto& b = box(f);
    if (b.Raster.isNull()) return;
    b.StartAction(std::make_unique<rsurface::TRealTimeZoomAction>(&b), false);
    f.Action(CommandId::TbSelect)->setChecked(false);
}
void CmdActualSize(TMainForm& f, int) {
    box(f).ActualSize();
    f.Action(CommandId::TbSelect)->setChecked(false);
}
void CmdZoomAll(TMainForm& f, int) {
    releaseAll(f);
    box(f).ZoomAll();
}
void CmdMagnify(TMainForm& f, int arg) { box(f).ZoomByFactor(1.0 / arg); }
void CmdBlowup(TMainForm& f, int arg) {
    f.BlowupFactor = arg;
    for (CommandId id : {CommandId::BlowUpF1, CommandId::BlowUpF2, CommandId::BlowUpF5, CommandId::BlowUpF10})
        f.Action(id)->setChecked(Command(id).arg == arg);
}
void CmdCapture(TMainForm& f, int) { f.Capture(); }
void CmdPlace(TMainForm& f, int how) { f.PlacePicture(how); }

void CmdRotate(TMainForm& f, int arg) {
    double degrees = arg;
    if (arg == 0) {
        const auto angle = AskRotationAngle(&f);
        if (!angle) return;
        degrees = *angle;
    }
    f.RunRasterOperation([&] { return rastereditor::RotateRaster(f.Box(), f.Georef, degrees, f.Box().BrushColor); });
}

void CmdTransform(TMainForm& f, int) {
    const auto choice = Ttrans_dlg::Ask(&f, f.CfgFile);
    if (!choice) return;
    f.RunRasterOperation([&] {
        return rastereditor::TransformRaster(f.Box(), f.Georef, f.RasterSystem, *choice, f.ProgramDir);
    });
}

void CmdGrayScale(TMainForm& f, int) {
    box(f).GrayScale();
    box(f).Repaint();
}
void CmdFlipHorizontal(TMainForm& f, int) {
    box(f).FlipHorizontal();
    box(f).Repaint();
}
void CmdFlipVertical(TMainForm& f, int) {
    box(f).FlipVertical();
    box(f).Repaint();
}
void CmdGroup(TMainForm& f, int) {
    box(f).GroupSelection();
    box(f).Repaint();
}
void CmdUngroup(TMainForm& f, int) {
    box(f).UngroupSelection();
    box(f).Repaint();
}
void CmdIntegrate(TMainForm& f, int arg) {
    auto& b = box(f);
    const bool selected = arg >= 2;
    if (selected ? b.Selection.Count() == 0 : b.Elements.Count() == 0) return;
    if (!ui::askYesNo("Czy jesteś pewien ?")) return;
    switch (arg) {
        case 0: b.IntegrateElements(); break;
        case 1: b.IntegrateElementsKeepCopies(); break;
        case 2: b.IntegrateSelectedElements(); break;
        default: b.IntegrateSelectedElementsKeepCopies(); break;
    }
    b.Repaint();
}
void CmdDeleteAllElements(TMainForm& f, int) {
    auto& b = box(f);
    if (b.Elements.Count() == 0 || !ui::askYesNo("Czy jesteś pewien ?")) return;
    b.ClearSelection();
    b.Elements.Clear();
    b.Repaint();
}
void CmdAbout(TMainForm& f, int) { f.About(); }
void CmdSelectTool(TMainForm& f, int) {
    f.ReleaseViewButtons();
    f.Action(CommandId::TbSelect)->setChecked(true);
    f.BoxWidget()->update();
}

}  // namespace kavro::gridell
