#pragma once
// The command table of the raster editor's main window (commands.inc) and
// its handlers.
#include <span>

namespace kavro::rdraw {
class TSGElement;
}
namespace kavro::stylewin {
class TfrmConfigure;
class TfrmImage;
class TfrmTextEdit;
}  // namespace kavro::stylewin

namespace kavro::gridell {

class TMainForm;

enum class CommandId {
#define GRIDELL_COMMAND(id, ...) id,
#include "rastereditor/app/commands.inc"
#undef GRIDELL_COMMAND
};

enum class CommandKind { Menu, Item, Check, Separator, Button, CheckButton };
enum class CommandState { On, Off, Hidden };

using CommandHandler = void (*)(TMainForm&, int arg);

struct CommandEntry {
    CommandId id;
    const char* name;
    const char* parent;
    CommandKind kind;
    const char* caption;
    const char* key;
    CommandHandler run;
    CommandState state;
    int arg;
};

std::span<const CommandEntry> Commands();
const CommandEntry& Command(CommandId id);

void CmdNew(TMainForm&, int);
void CmdOpen(TMainForm&, int);
void CmdSave(TMainForm&, int);
void CmdAttributes(TMainForm&, int);
void CmdFitting(TMainForm&, int);
void CmdExit(TMainForm&, int);
void CmdUndo(TMainForm&, int);
void CmdCut(TMainForm&, int);
void CmdCopy(TMainForm&, int);
void CmdPaste(TMainForm&, int);
void CmdCopySpecial(TMainForm&, int);
void CmdPasteSpecial(TMainForm&, int);
void CmdDelete(TMainForm&, int);
void CmdSelectAll(TMainForm&, int);
void CmdDefineSelection(TMainForm&, int);
void CmdCrop(TMainForm&, int);
void CmdShowGrid(TMainForm&, int);
void CmdZoomIn(TMainForm&, int);
void CmdZoomOut(TMainForm&, int);
void CmdZoomWindow(TMainForm&, int);
void CmdScrolling(TMainForm&, int);
void CmdRealTimeZoom(TMainForm&, int);
void CmdActualSize(TMainForm&, int);
void CmdZoomAll(TMainForm&, int);
void CmdMagnify(TMainForm&, int);
void CmdBlowup(TMainForm&, int);
void CmdCapture(TMainForm&, int);
void CmdPlace(TMainForm&, int);
// Quarter turns by arg degrees, any angle for 0.
void CmdRotate(TMainForm&, int);
void CmdTransform(TMainForm&, int);
void CmdGrayScale(TMainForm&, int);
void CmdFlipHorizontal(TMainForm&, int);
void CmdFlipVertical(TMainForm&, int);
void CmdGroup(TMainForm&, int);
void CmdUngroup(TMainForm&, int);
// arg: 0 all, 1 all keeping copies, 2 the selected, 3 the selected keeping copies.
void CmdIntegrate(TMainForm&, int);
void CmdDeleteAllElements(TMainForm&, int);
void CmdAbout(TMainForm&, int);
void CmdSelectTool(TMainForm&, int);
void CmdOrto(TMainForm&, int);
void CmdNegative(TMainForm&, int);
// The effect windows: 0 contrast and brightness, 1 more effects, 2 blend modes,
// 3 antialias, 4 rotate by an angle, 5 layers.
void CmdEffectWindow(TMainForm&, int which);
// The printer's set-up; the print preview of the raster, of the selection for arg 1.
void CmdPrintSetup(TMainForm&, int);
void CmdPrintPreview(TMainForm&, int);
void CmdHideElements(TMainForm&, int);
// arg: 0 sketch, 1 rectangle, 2 rounded rectangle, 3 open line, 4 closed
// line, 5 arc, 6 ellipse, 7 circle by centre and radius, 8 by three points,
// 9 by two points, 10 text, 11 measuring, 12 symbol.
void CmdDrawTool(TMainForm&, int);
// The pop-up menu of a tool bar button: 1 the rectangles, 2 the circles.
void CmdToolMenu(TMainForm&, int);
void CmdReshape(TMainForm&, int);
// arg: 0 to the top, 1 to the bottom, 2 one step up, 3 one step down.
void CmdOrder(TMainForm&, int);
void CmdMarquee(TMainForm&, int);
void CmdPickColour(TMainForm&, int);
void CmdSpray(TMainForm&, int);
void CmdPencil(TMainForm&, int);
void CmdBrush(TMainForm&, int);
void CmdEraser(TMainForm&, int);
// The drawing preferences window (cmd_prefs.cpp).
void CmdPreferences(TMainForm&, int);

// The element windows (cmd_style.cpp). arg: 0 the menu's entry, 1 the tool bar's.
void CmdStyleWindow(TMainForm&, int);
// The style window on the drawing preferences, shown (the colour pick shows it too).
void ShowStyleWindowOnPreferences(TMainForm&);
void CmdEditStyle(TMainForm&, int);
void CmdImageElement(TMainForm&, int);
// The element-click logic: the window of the element's kind on it.
void ElementClicked(TMainForm&, rdraw::TSGElement* element, int recno);
// notify off: gone without telling the main window (its shutdown).
void CloseElementWindows(TMainForm&, bool style, bool image, bool text, bool notify);
void InstallElementWindows(TMainForm&);
stylewin::TfrmConfigure* StyleWindowOf(TMainForm&);
stylewin::TfrmImage* ImageWindowOf(TMainForm&);
stylewin::TfrmTextEdit* TextWindowOf(TMainForm&);
// The symbol-block editor; whether changed blocks let gridell close (asked, saved).
void CmdSymbolEditor(TMainForm&, int);
bool SymbolBlocksMayClose();
// Blocks.sgb and Linecaps.sgl from the program folder, at start.
void LoadSymbolBlocks();
// cmd_overview.cpp: the overview and magnifier toggles, the image preferences.
void CmdOverviewWindow(TMainForm&, int);
void CmdMagnifierWindow(TMainForm&, int);
void CmdImagePreferences(TMainForm&, int);

}  // namespace kavro::gridell
