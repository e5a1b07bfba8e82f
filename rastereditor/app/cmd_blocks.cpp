// "&Edytor symboli" and the symbol blocks' question when gridell closes.
#include "platform/ui/ui.h"
#include "rastereditor/app/TMainForm.h"
#include "rastereditor/blockeditor/blocksform.h"
#include "rastereditor/surface/rasterbox.h"

namespace kavro::gridell {

namespace cmd_blocks_detail {
constexpr const char* kBlocksUnsaved = "Bloki symboli zmieniły się od ostatniego zapisu. Czy zapisać je przed zamknięciem?";
}

void CmdSymbolEditor(TMainForm& f, int) {
    f.Box().EndCurrentAction();
    {
        blockeditor::TfrmBlocks editor(nullptr);
        editor.Editor().OpenDrawings = [&f] { return std::vector<rdraw::TSGElementList*>{&f.Box().Elements}; };
        editor.exec();
    }
    f.Box().Repaint();
}

void LoadSymbolBlocks() {
    for (const std::string& m : rdraw::LoadProgramBlockFiles()) ui::showError("Nie można odczytać pliku bloków " + m);
    blockeditor::MarkBlocksSaved(rdraw::SGBlocks());
}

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
    blockeditor::MarkBlocksSaved(blocks);
    return true;
}

}  // namespace kavro::gridell
