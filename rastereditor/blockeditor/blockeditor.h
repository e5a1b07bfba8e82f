#pragma once
// The symbol-block editor without its window: one block of a block list at
// a time on a paper box, moving between blocks, new and deleted blocks, new
// and loaded block files, and whether the blocks changed since the last save.
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/canvas.h"
#include "rastereditor/drawing/blocks.h"
#include "rastereditor/paper/paperbox.h"

namespace kavro::rdraw {
class TSGImage;
class TSGText;
}  // namespace kavro::rdraw

namespace kavro::blockeditor {

// The floating windows the editor opens; the program connects them. Each
// Close is called before another window is shown and when the editor ends.
struct EditorWindows {
    std::function<void(rdraw::TSGPen* pen, rdraw::TSGBrush* brush, rsurface::TSGBaseDrawBox* box)> ShowStyle;
    std::function<void(rdraw::TSGImage&, rsurface::TSGBaseDrawBox&)> ShowImage;
    std::function<void(rdraw::TSGText&, rsurface::TSGBaseDrawBox&)> ShowText;
    std::function<void(rdraw::TSGBlockInsert&, rsurface::TSGBaseDrawBox&)> ShowBlockInsert;
    std::function<void()> CloseStyle, CloseImage, CloseText, CloseBlockInsert;
};
EditorWindows& SGEditorWindows();

inline constexpr const char* kEmptyBlock = "Block No. %d has 0 elements and must have at least one.";
inline constexpr const char* kDeleteQuestion =
    "Deleting a Block will cause that Blocks on the\r"
    "image to be shown incorrectly for subsequent Blocks\r"
    "Are you sure you want to delete this Block ?";
inline constexpr const char* kBlockInUse = "Block No. %d is used by block insertions and cannot be deleted.";
inline constexpr const char* kSaveQuestion = "The blocks have changed since they were last saved. Save them?";
inline constexpr const char* kClearQuestion = "Are you sure ?";
// The one extension of block files, in both file dialogs.
inline constexpr const char* kBlocksFilter = "Blocks file(*.sgb)";
inline constexpr const char* kEditElement = "EDIT_ELEM";

std::string FormatNumber(const char* format, int n);

// What a block list held at its last load or save; a list never marked has
// not changed.
void MarkBlocksSaved(const rdraw::TSGBlocks& blocks);
bool BlocksChanged(const rdraw::TSGBlocks& blocks);

class TBlockEditor {
public:
    TBlockEditor(rpaper::TSGStylishDrawBox& box, rdraw::TSGBlocks& blocks);

    rpaper::TSGStylishDrawBox& Box;
    rdraw::TSGBlocks& Blocks;
    int BlockIndex = 0;

    // The file the user names; empty when cancelled.
    std::function<std::string()> ChooseSaveFile;
    std::function<std::string()> ChooseOpenFile;
    // The drawings open beside the editor whose insertions follow a deleted block.
    std::function<std::vector<rdraw::TSGElementList*>()> OpenDrawings;
    // The caption changed; the block list gained or lost blocks.
    std::function<void()> OnCaption;
    std::function<void()> OnBlocksChanged;

    std::string Caption() const;

    void StoreBlock();
    void ShowBlock();
    void LoadBlockView();
    // The window was resized: the block is stored first, then refitted.
    void Resized();

    void First();
    void Previous();
    void Next();
    void Last();
    void Select(int index);
    void NewBlock();
    // Refuses (with a message) a block that insertions use; renumbers the
    // insertions of later blocks. False when nothing was deleted.
    bool DeleteBlock();
    bool SaveChanges();
    void NewBlocksFile();
    void LoadBlocksFile();
    void ClearAllElements();
    // The blocks as stored differ from the file's last save or load.
    bool Changed();
    void MarkSaved();
    // Closing: stores, refuses an empty block, asks to save what changed.
    bool CanClose();
    // The "EDIT_ELEM" tool's click.
    void ElementClicked(rdraw::TSGElement* element, int number);
    void CloseWindows();

private:
    void FillBox();
};

// One item of the block combo: block `number` in miniature.
void DrawBlockComboItem(gdi::Canvas& canvas, const gdi::Rect& rect, const rdraw::TSGBlocks& blocks, int number,
                        bool selected, gdi::Colour background);

}  // namespace kavro::blockeditor
