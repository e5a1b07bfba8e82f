// "&Edytor symboli" and the symbol blocks' question when gridell closes.
#include <QPointer>

#include "platform/ui/ui.h"
#include "rastereditor/app/TMainForm.h"
#include "rastereditor/blockeditor/blockeditor.h"
#include "rastereditor/blockeditor/blocksform.h"
#include "rastereditor/stylewin/TfrmConfigure.h"
#include "rastereditor/stylewin/TfrmImage.h"
#include "rastereditor/stylewin/TfrmTextEdit.h"
#include "rastereditor/surface/rasterbox.h"

namespace kavro::gridell {

namespace cmd_blocks_detail {
constexpr const char* kBlocksUnsaved = "Bloki symboli zmieniły się od ostatniego zapisu. Czy zapisać je przed zamknięciem?";
}

// Runs the symbol editor modally: the windows it asks for are created on first use through hooks
// that live only as long as this call.
void CmdSymbolEditor(TMainForm& f, int) {
    f.Box().EndCurrentAction();
    {
        blockeditor::TfrmBlocks editor(nullptr);
        // Hands out a pointer to the main box's own element list, not a copy, so the editor sees
        // the drawing as it is when it asks.
        editor.Editor().OpenDrawings = [&f] { return std::vector<rdraw::TSGElementList*>{&f.Box().Elements}; };
        // The style, image and text windows over the editor's own box; they
        // are the editor's children and go with it.
        const std::string palIni = f.ProgramDir + "/pal.ini";
        // QPointer turns null when its window is deleted, by a close hook or along with the
        // editor, so the next show builds a new window and nothing is deleted twice.
        QPointer<stylewin::TfrmConfigure> style;
        QPointer<stylewin::TfrmImage> image;
        QPointer<stylewin::TfrmTextEdit> text;
        const auto gone = [](auto& w) {
            if (w) delete w.data();
        };
        blockeditor::EditorWindows& hooks = blockeditor::SGEditorWindows();
        hooks.ShowStyle = [&](rdraw::TSGPen* pen, rdraw::TSGBrush* brush, rsurface::TSGBaseDrawBox* box) {
            if (!style) style = new stylewin::TfrmConfigure(&editor, palIni);
            style->ShowOn(&editor, pen, box, brush);
        };
        hooks.ShowImage = [&](rdraw::TSGImage& element, rsurface::TSGBaseDrawBox&) {
            if (!image) image = new stylewin::TfrmImage(&editor, f.ProgramDir);
            image->ShowOn(&editor, &element);
        };
        hooks.ShowText = [&](rdraw::TSGText& element, rsurface::TSGBaseDrawBox& box) {
            if (!text) text = new stylewin::TfrmTextEdit(&editor, palIni);
            text->ShowOn(&editor, &element, &box.Transformer);
        };
        hooks.CloseStyle = [&] { gone(style); };
        hooks.CloseImage = [&] { gone(image); };
        hooks.CloseText = [&] { gone(text); };
        editor.exec();
        // The hooks capture locals of this block by reference and sit in an object that outlives
        // it, so they must be emptied before the block ends.
        hooks = {};
    }
    f.Box().Repaint();
}

void LoadSymbolBlocks() {
    for (const std::string& m : rdraw::LoadProgramBlockFiles()) ui::showError("Nie można odczytać pliku bloków " + m);
    // Sets the state that SymbolBlocksMayClose later compares against; without it, freshly loaded
    // blocks could count as changed.
    blockeditor::MarkBlocksSaved(rdraw::SGBlocks());
}

// Returns true when closing may go on: nothing changed, the user declined to save, or the save
// succeeded. Cancel and a failed save return false.
bool SymbolBlocksMayClose() {
    rdraw::TSGBlocks& blocks = rdraw::SGBlocks();
    if (!blockeditor::BlocksChanged(blocks)) return true;
    switch (ui::askYesNoCancel(cmd_blocks_detail::kBlocksUnsaved)) {
        case ui::Button::No: return true;
        case ui::Button::Yes: break;
        default: return false;
    }
    try {
        blocks.SaveToFile(blocks.FileName);
    } catch (const std::exception& e) {
        ui::showError("Nie można zapisać pliku bloków " + blocks.FileName + ": " + e.what());
        return false;
    }
    // Reached only after a successful write, so after a failed one the question comes again at the
    // next close.
    blockeditor::MarkBlocksSaved(blocks);
    return true;
}

}  // namespace kavro::gridell
