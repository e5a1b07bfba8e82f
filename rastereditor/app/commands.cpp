/*
 * Builds the main window's command table from commands.inc and carries out most of its commands.
 * Handlers share one signature, and the number in a table row lets one handler serve several
 * entries, such as the drawing tools or the effect windows. They work on the form's draw box:
 * edits change it and then ask for a repaint, while interactive tools start an action on it and
 * bring the buttons into line. Rotation, transformation and the negative are passed as functions
 * to RunRasterOperation. After steps that can change the raster's size or georeference, the form's
 * displays are refreshed as well.
 */
#include "rastereditor/app/commands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPainter>
#include <stdexcept>

#include "platform/ui/ui.h"
#include "rastereditor/app/TMainForm.h"
#include "rastereditor/dialogs/TfrmApplyAntialias.h"
#include "rastereditor/dialogs/TfrmApplyBlendModes.h"
#include "rastereditor/dialogs/TfrmApplyBrightness.h"
#include "rastereditor/dialogs/TfrmApplyMore.h"
#include "rastereditor/dialogs/TfrmApplyRotate.h"
#include "rastereditor/dialogs/TfrmLayers.h"
#include "rastereditor/drawing/effects.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/surface/drawboxwidget.h"
#include "rastereditor/surface/tools.h"
#include "rastereditor/transform/rastertransform.h"
#include "rastereditor/transform/window/Ttrans_dlg.h"
#include "rastereditor/vector/drawtools.h"
#include "rastereditor/vector/reshape.h"
#include "rastereditor/vector/viewtools.h"

namespace kavro::gridell {

namespace commands_detail {

// The header expands the same list into CommandId, so identifiers and rows cannot drift apart. A
// new row there adds both, and #id keeps the identifier as text in the name field.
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

// The span looks into a constant static array, so it stays valid for the whole run.
std::span<const CommandEntry> Commands() { return kCommands; }

// A linear search that returns a reference into the static table, which callers may keep.
const CommandEntry& Command(CommandId id) {
    for (const CommandEntry& c : kCommands)
        if (c.id == id) return c;
    // Reached only with a value that has no row, such as a number cast to CommandId.
    throw std::out_of_range("command");
}

// The short handlers here and below only give the form's operations the signature the table needs.
void CmdNew(TMainForm& f, int) { f.NewRaster(); }
void CmdOpen(TMainForm& f, int) { f.OpenRaster(); }
void CmdSave(TMainForm& f, int) { f.SaveRaster(); }
void CmdAttributes(TMainForm& f, int) { f.ImageAttributes(); }
void CmdFitting(TMainForm& f, int) { f.FittingParameters(); }
void CmdExit(TMainForm& f, int) { f.close(); }
void CmdUndo(TMainForm& f, int) {
    auto& b = box(f);
    // A floating selection has its own history, which is used up first. While it still has a step,
    // the raster's undo is not touched.
    if (b.FloatSel && b.FloatSel->UndoList.CanUndo()) {
        b.FloatSel->Bitmap = b.FloatSel->UndoList.Pop();
        b.Repaint();
        return;
    }
    b.Undo();
    // The georeference is brought back only after the box has undone its step. Size and units are
    // shown after that, so that they display the restored values.
    rastereditor::RestoreGeorefAfterUndo(b, f.Georef, f.RasterSystem);
    f.ShowRasterSize(true);
    f.ShowGeorefUnits();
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
    // The clipboard gives a null image when it holds no picture; the command then does nothing.
    if (image.isNull()) return;
    auto& b = box(f);
    b.PasteBitmap(image);
    // The picture has to be in the box before the selection action starts on it.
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
    // Cropping needs a floating selection; without one neither the raster nor the size display is
    // touched.
    if (!box(f).FloatSel) return;
    box(f).Crop();
    f.ShowRasterSize(true);
    box(f).Repaint();
}
void CmdShowGrid(TMainForm& f, int) {
    // The action's check mark is the source of the state: it is copied, not toggled, so the box
    // and the menu agree.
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
    b.StartAction(std::make_unique<rvector::TSGZoomWindowAction>(&b), false);
    // Only the select button is let go here. releaseAll would release the view buttons too.
    f.Action(CommandId::TbSelect)->setChecked(false);
}
void CmdScrolling(TMainForm& f, int) {
    auto& b = box(f);
    b.StartAction(std::make_unique<rvector::TSGHandScrollAction>(&b, f.logicalDpiY()), false);
    f.Action(CommandId::TbSelect)->setChecked(false);
}
void CmdRealTimeZoom(TMainForm& f, int) {
    auto& b = box(f);
    // Unlike the two view tools above, this one does not start on an empty box.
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
// The 1.0 forces floating-point division: arg 4 gives 0.25, where whole-number division would give
// 0. The row's arg must not be 0.
void CmdMagnify(TMainForm& f, int arg) { box(f).ZoomByFactor(1.0 / arg); }
void CmdBlowup(TMainForm& f, int arg) {
    // The magnifier's pointer hook reads this factor on each move, so an open magnifier follows
    // the change at the next movement.
    f.BlowupFactor = arg;
    // The four entries act as a radio group: each is checked when the arg in its own table row
    // equals the chosen one.
    for (CommandId id : {CommandId::BlowUpF1, CommandId::BlowUpF2, CommandId::BlowUpF5, CommandId::BlowUpF10})
        f.Action(id)->setChecked(Command(id).arg == arg);
}
void CmdCapture(TMainForm& f, int) { f.Capture(); }
void CmdPlace(TMainForm& f, int how) { f.PlacePicture(how); }

void CmdRotate(TMainForm& f, int arg) {
    double degrees = arg;
    if (arg == 0) {
        const auto angle = AskRotationAngle(&f);
        // The test is whether an answer was given, not what it is, so an entered angle of 0 is not
        // taken for a cancel.
        if (!angle) return;
        degrees = *angle;
    }
    // The function refers to the local degrees, so it has to run before this handler returns.
    f.RunRasterOperation([&] { return rastereditor::RotateRaster(f.Box(), f.Georef, degrees, f.Box().BrushColor); });
}

void CmdTransform(TMainForm& f, int) {
    const auto choice = Ttrans_dlg::Ask(&f, f.CfgFile);
    // The choice is made before the raster operation begins, so a cancelled window leaves the
    // raster alone.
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
    // Values 0 and 1 work on all elements, 2 and up on the selected ones. For arg 3 with nothing
    // selected the handler returns before asking the question.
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
    // The count is tested first, so an empty list raises no question.
    if (b.Elements.Count() == 0 || !ui::askYesNo("Czy jesteś pewien ?")) return;
    // The selection holds positions in the element list, as CmdOrder uses them. It is emptied
    // first so that none is left pointing at a removed element.
    b.ClearSelection();
    b.Elements.Clear();
    b.Repaint();
}
void CmdAbout(TMainForm& f, int) { f.About(); }
void CmdSelectTool(TMainForm& f, int) {
    f.HideEraserPanel();
    f.ReleaseViewButtons();
    f.PressLeftButton(CommandId::TbSelect);
    f.BoxWidget()->update();
}
// The option is shared by the vector tools, not kept in this form.
void CmdOrto(TMainForm& f, int) { rvector::SGVectorOptions().UseOrto = f.Action(CommandId::Orto1)->isChecked(); }
void CmdNegative(TMainForm& f, int) {
    // The negative is made on a copy: the raster changes only when it succeeded.
    f.RunRasterOperation([&f]() -> std::string {
        auto& b = box(f);
        // The returned text is the error message; an empty one means there is nothing to report,
        // here because there is no raster.
        if (b.Raster.isNull()) return {};
        // QImage::copy makes a deep copy and gives a null image when memory runs out, hence the
        // test that follows.
        QImage work = b.Raster.copy();
        if (work.isNull()) return "Brak pamięci na negatyw rastra.";
        try {
            rdraw::InvertBitmap(work);
        } catch (const std::exception& e) {
            return std::string("Nie można wykonać negatywu: ") + e.what();
        }
        // The undo step is taken after the inversion has succeeded and before the raster is
        // replaced. It therefore holds the old picture, and a failed attempt leaves no step
        // behind.
        b.PushRasterUndo();
        b.Raster = std::move(work);
        b.Repaint();
        return {};
    });
}
void CmdEffectWindow(TMainForm& f, int which) {
    auto& b = box(f);
    if (b.Raster.isNull()) return;
    const std::string palIni = f.ProgramDir + "/pal.ini";
    bool applied = false;
    switch (which) {
        case 0: applied = rdialogs::ShowBrightnessWindow(&f, b); break;
        case 1: applied = rdialogs::ShowMoreEffectsWindow(&f, b, palIni); break;
        case 2: applied = rdialogs::ShowBlendModesWindow(&f, b); break;
        case 3: applied = rdialogs::ShowAntialiasWindow(&f, b); break;
        case 4: applied = rdialogs::ShowRotateWindow(&f, b, f.Georef, palIni); break;
        case 5: applied = rdialogs::ShowLayersWindow(&f, b, f.ProgramDir); break;
        default: break;
    }
    // A window that applied nothing, or an unknown number, ends here without refreshing anything.
    if (!applied) return;
    f.ShowRasterSize(false);
    f.ShowGeorefUnits();
    b.Repaint();
}
void CmdHideElements(TMainForm& f, int) {
    box(f).HideElements = f.Action(CommandId::Hide1)->isChecked();
    box(f).Repaint();
}
void CmdDrawTool(TMainForm& f, int arg) {
    auto& b = box(f);
    f.HideEraserPanel();
    f.ReleaseViewButtons();
    // Indexed by arg, from 0 to 10. Tools picked from a pop-up share its button: 1 and 2 map to
    // the rectangle button, 6 to 9 to the circle button.
    static constexpr CommandId kButtons[] = {CommandId::TbSketch,  CommandId::TbRectangle, CommandId::TbRectangle,
                                             CommandId::TbPolyline, CommandId::TbPolygon,  CommandId::TbArc,
                                             CommandId::TbCircle,  CommandId::TbCircle,    CommandId::TbCircle,
                                             CommandId::TbCircle,  CommandId::TbText};
    switch (arg) {
        case 0: rvector::DrawSketch(b); break;
        case 1: rvector::DrawRectangle(b); break;
        case 2: rvector::DrawRoundRectangle(b); break;
        case 3: rvector::DrawPolyline(b); break;
        case 4: rvector::DrawPolygon(b); break;
        case 5: rvector::DrawArc(b); break;
        case 6: rvector::DrawEllipse(b); break;
        case 7: rvector::DrawCircleCenterRadius(b); break;
        case 8: rvector::DrawCircle3Points(b); break;
        case 9: rvector::DrawCircle2Points(b); break;
        case 10: f.StartVectorText(); break;
        case 11: rvector::Measure(b); break;
        default: rvector::InsertBlock(b); break;
    }
    // The range test keeps the index inside the eleven entries. Measuring (11) and the symbol (12)
    // have no button of their own, so the select button is pressed and then unchecked.
    if (arg >= 0 && arg <= 10) f.PressLeftButton(kButtons[arg]);
    else f.PressLeftButton(CommandId::TbSelect), f.Action(CommandId::TbSelect)->setChecked(false);
    // The click may have left the focus elsewhere; the box needs it to receive keys while drawing.
    f.BoxWidget()->setFocus();
}
void CmdToolMenu(TMainForm& f, int arg) {
    // The menu lives on the stack, so PopupBelow has to finish with it before returning. Its
    // entries are the form's own actions, so a choice here runs the same command as the main menu.
    QMenu menu(&f);
    const CommandId button = arg == 1 ? CommandId::TbRectangle : CommandId::TbCircle;
    if (arg == 1) {
        menu.addAction(f.Action(CommandId::Rectangle1));
        menu.addAction(f.Action(CommandId::RoundRect1));
    } else {
        for (CommandId id : {CommandId::Ellipse1, CommandId::CircleCR1, CommandId::Circle3P1, CommandId::Circle2P1})
            menu.addAction(f.Action(id));
    }
    // The click has checked the button although no tool is chosen yet. CmdDrawTool presses it
    // again once one is picked.
    f.Action(button)->setChecked(false);
    f.PopupBelow(button, menu);
}
void CmdReshape(TMainForm& f, int) {
    f.HideEraserPanel();
    rvector::ReshapeElement(box(f));
    f.PressLeftButton(CommandId::TbSelect);
    f.Action(CommandId::TbSelect)->setChecked(false);
}
void CmdOrder(TMainForm& f, int arg) {
    auto& b = box(f);
    // Reordering works on exactly one element; with none or several selected nothing happens.
    if (b.Selection.Count() != 1) return;
    const int index = b.Selection.Items(0);
    const int moved = arg == 0   ? b.BringToFront(index)
                      : arg == 1 ? b.SendToBack(index)
                      : arg == 2 ? b.MoveForward(index)
                                 : b.MoveBackward(index);
    // The selection follows the element to its new place.
    if (moved != 0 || index == 0) {
        b.Selection.Clear();
        b.Selection.Add(moved != 0 ? moved : index);
    }
    b.Repaint();
}
void CmdMarquee(TMainForm& f, int) {
    f.HideEraserPanel();
    auto& b = box(f);
    QMenu menu(&f);
    const auto add = [&](const char* caption, void (rsurface::TSGDrawBox::*start)()) {
        // The member pointer is captured by value, because the parameter is gone when the entry is
        // triggered. The box is captured by reference and belongs to the form.
        QObject::connect(menu.addAction(QString::fromUtf8(caption)), &QAction::triggered, &f, [&b, start] { (b.*start)(); });
    };
    add("&Zaznaczenie prostokątem", &rsurface::TSGDrawBox::SelectRectangle);
    add("&Zaznaczenie dowolne", &rsurface::TSGDrawBox::SelectFreeHand);
    add("&Zaznaczenie poligonem", &rsurface::TSGDrawBox::SelectPolygon);
    add("&Zaznaczenie elipsą", &rsurface::TSGDrawBox::SelectEllipse);
    // The button is pressed before the menu opens, whatever the user then chooses.
    f.PressLeftButton(CommandId::TbMarquee);
    f.PopupBelow(CommandId::TbMarquee, menu);
}
void CmdPickColour(TMainForm& f, int) {
    f.HideEraserPanel();
    box(f).StartPickColor();
    f.PressLeftButton(CommandId::TbPickColour);
    ShowStyleWindowOnPreferences(f);
}
void CmdSpray(TMainForm& f, int) {
    f.HideEraserPanel();
    box(f).StartAirSpray();
    f.PressLeftButton(CommandId::TbSpray);
}
void CmdPencil(TMainForm& f, int) {
    f.HideEraserPanel();
    box(f).StartFreeHand();
    f.PressLeftButton(CommandId::TbPencil);
}
void CmdBrush(TMainForm& f, int) {
    auto& b = box(f);
    QMenu menu(&f);
    QObject::connect(menu.addAction("Custom Brush"), &QAction::triggered, &f, [&f, &b] {
        // Running actions are cancelled before the stamp's action starts. This happens inside the
        // entry, so dismissing the menu leaves the current tool running.
        b.CancelActions();
        auto a = std::make_unique<rsurface::TDrawBitmapAction>(&b, f.CustomBrush, f.CustomBrush.hasAlphaChannel(), 0,
                                                               f.CustomBrushAlpha);
        a->Cursor = -21;
        b.StartAction(std::move(a), false);
    });
    QObject::connect(menu.addAction("Fixed Brush"), &QAction::triggered, &f, [&f, &b] {
        b.CancelActions();
        QImage stamp(14, 14, QImage::Format_ARGB32);
        stamp.fill(Qt::white);
        // BrushShape packs two choices: the remainder by 3 gives the size (4, 8 or 12), the
        // quotient the figure. Shape 7 has remainder 1 and quotient 2, a vertical line of size 8
        // at x = 7, from y = 3 to y = 11.
        const int s = f.BrushShape % 3 == 0 ? 4 : f.BrushShape % 3 == 1 ? 8 : 12;
        // The square is centred on 7. The largest size starts at 1 and its far edge is 13, the
        // last pixel of the 14-pixel stamp.
        const QRect r(7 - s / 2, 7 - s / 2, s, s);
        // Red is in the low byte, then green, then blue: 0x336699 gives red 153, green 102 and
        // blue 51.
        const std::uint32_t c = rdraw::SGPreferences().DefaultBrush.Color;
        const QColor colour(static_cast<int>(c & 255), static_cast<int>((c >> 8) & 255), static_cast<int>((c >> 16) & 255));
        {
            // The painter lives in its own block so that it has finished with the stamp before the
            // image is handed to the action.
            QPainter p(&stamp);
            p.setPen(colour);
            p.setBrush(colour);
            // The far edges are computed by hand because QRect::right() and bottom() lie one pixel
            // short of left + width and top + height.
            const int left = r.left(), top = r.top(), right = r.left() + s, bottom = r.top() + s;
            // Quotients 0 to 4 are ellipse, filled square, vertical line, horizontal line and
            // rising diagonal; anything else draws the falling diagonal.
            switch (f.BrushShape / 3) {
                case 0: p.drawEllipse(r); break;
                case 1: p.fillRect(r, colour); break;
                case 2: p.drawLine((left + right) / 2, top, (left + right) / 2, bottom); break;
                case 3: p.drawLine(left, (top + bottom) / 2, right, (top + bottom) / 2); break;
                case 4: p.drawLine(right, top, left, bottom); break;
                default: p.drawLine(left, top, right, bottom); break;
            }
        }
        auto a = std::make_unique<rsurface::TDrawBitmapAction>(&b, stamp, true, 0, 0);
        a->Cursor = -21;
        b.StartAction(std::move(a), false);
    });
    f.PressLeftButton(CommandId::TbBrush);
    f.PopupBelow(CommandId::TbBrush, menu);
}
void CmdEraser(TMainForm& f, int) { f.StartEraser(); }

}  // namespace kavro::gridell
