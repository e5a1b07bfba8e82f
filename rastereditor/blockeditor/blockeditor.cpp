/*
 * Edits a list of symbol blocks one at a time by copying elements between the list and a drawing
 * box. StoreBlock writes the box into the block numbered BlockIndex and FillBox reads that block
 * back, so a move between blocks stores first, then changes BlockIndex, then shows. Changing the
 * index before storing would write the drawing into the wrong block. Unsaved changes are found by
 * comparing the serialised list with a snapshot kept for it. The floating property windows are
 * reached through one shared set of callbacks, each of which may be unset.
 */
#include "rastereditor/blockeditor/blockeditor.h"

#include <cstdio>
#include <exception>
#include <map>
#include <stdexcept>

#include "platform/ui/ui.h"
#include "rastereditor/drawing/previews.h"
#include "rastereditor/drawing/shapes.h"
#include "rastereditor/drawing/stream.h"
#include "rastereditor/drawing/transformer.h"

namespace kavro::blockeditor {

using rdraw::TSGElement;

EditorWindows& SGEditorWindows() {
    static EditorWindows w;
    return w;
}

// The format must hold exactly one int conversion such as %d. Text beyond 255 characters is cut
// off by snprintf. With kEmptyBlock and 3 the result starts "Block No. 3 has 0 elements".
std::string FormatNumber(const char* format, int n) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

namespace blockeditor_detail {

// The file name is part of the fingerprint, so a list given another name counts as changed even
// when its elements are the same. Code that renames a list on purpose has to mark it saved
// afterwards.
std::string Fingerprint(const rdraw::TSGBlocks& blocks) {
    rdraw::ByteWriter w;
    blocks.WriteToStream(w);
    return w.Data() + '\n' + blocks.FileName;
}

// Snapshots are keyed by the address of the list, not by its content, and they outlive the editor
// that made them.
std::map<const rdraw::TSGBlocks*, std::string>& SavedStates() {
    static std::map<const rdraw::TSGBlocks*, std::string> saved;
    return saved;
}

}  // namespace blockeditor_detail

using namespace blockeditor_detail;

void MarkBlocksSaved(const rdraw::TSGBlocks& blocks) { SavedStates()[&blocks] = Fingerprint(blocks); }

bool BlocksChanged(const rdraw::TSGBlocks& blocks) {
    // Looks up with find, as operator[] would add an empty snapshot and make an unmarked list seem
    // changed.
    const auto it = SavedStates().find(&blocks);
    return it != SavedStates().end() && it->second != Fingerprint(blocks);
}

TBlockEditor::TBlockEditor(rpaper::TSGStylishDrawBox& box, rdraw::TSGBlocks& blocks) : Box(box), Blocks(blocks) {
    Blocks.EnsureDefault();
    // A list that already has a snapshot keeps it, so opening a second editor on the same list
    // does not hide changes left unsaved by the first. The default is ensured before the first
    // snapshot and so does not count as a change.
    if (!SavedStates().count(&Blocks)) MarkBlocksSaved(Blocks);
}

std::string TBlockEditor::Caption() const {
    return "Blocks editor [" + Blocks.FileName + "] - Editing [" + std::to_string(BlockIndex) + "]";
}

// Replaces the block's elements with clones of those in the box, so that box and block never share
// an element and either can be cleared alone. An index outside the list stores nothing.
void TBlockEditor::StoreBlock() {
    if (BlockIndex < 0 || BlockIndex >= Blocks.Count()) return;
    rdraw::TSGBlock& b = Blocks.GetBlock(BlockIndex);
    b.Clear(false);
    for (int i = 0; i < Box.Elements.Count(); ++i) b.AddElement(rdraw::CloneElement(*Box.Elements.Get(i)));
}

void TBlockEditor::FillBox() {
    // The selection refers to elements by index, so it is dropped before the elements it points at
    // go.
    Box.ClearSelection();
    Box.Clear();
    if (BlockIndex < 0 || BlockIndex >= Blocks.Count()) return;
    const rdraw::TSGBlock& b = Blocks.GetBlock(BlockIndex);
    for (int i = 0; i < b.ElementCount(); ++i) Box.Elements.AddAsRead(rdraw::CloneElement(*b.GetElement(i)));
}

void TBlockEditor::ShowBlock() {
    FillBox();
    Box.ZoomExtents();
    Box.Repaint();
    if (OnCaption) OnCaption();
}

// Unlike ShowBlock, this also resets the transformer's device rectangle and world window, which is
// needed when the box has a new size or the list was replaced.
void TBlockEditor::LoadBlockView() {
    FillBox();
    auto& t = Box.Transformer;
    t.SetDeviceRect(0, 0, Box.ClientWidth(), Box.ClientHeight());
    const rdraw::TSGRect e =
        BlockIndex < Blocks.Count() ? Blocks.GetBlock(BlockIndex).Extent : rdraw::EmptyExtent();
    // An extent with X1 greater than X2 has nothing in it and cannot be fitted. The view then
    // falls back to a square from 0 to 100 on both axes.
    if (e.X1 > e.X2) {
        t.SetWorldWindow(0, 100, 0, 100);
        Box.ZoomToRect(rdraw::TSGRect{0, 0, 100, 100});
    } else {
        t.SetWorldWindow(e.X1, e.X2, e.Y1, e.Y2);
        Box.ZoomToRect(e);
    }
    Box.Repaint();
    if (OnCaption) OnCaption();
}

void TBlockEditor::Resized() {
    // LoadBlockView refills the box from the list, so without this store a resize would throw away
    // what was drawn since the last one.
    StoreBlock();
    LoadBlockView();
}

void TBlockEditor::First() {
    if (Blocks.Count() == 0) return;
    StoreBlock();
    BlockIndex = 0;
    ShowBlock();
}

void TBlockEditor::Previous() {
    if (BlockIndex <= 0) return;
    StoreBlock();
    --BlockIndex;
    ShowBlock();
}

void TBlockEditor::Next() {
    // With 3 blocks the last index is 2, and 2 >= 2 stops here. An empty list gives 0 >= -1 and
    // stops too.
    if (BlockIndex >= Blocks.Count() - 1) return;
    StoreBlock();
    ++BlockIndex;
    ShowBlock();
}

void TBlockEditor::Last() {
    StoreBlock();
    if (Blocks.Count() == 0) return;
    BlockIndex = Blocks.Count() - 1;
    ShowBlock();
}

void TBlockEditor::Select(int index) {
    if (index < 0 || index >= Blocks.Count()) return;
    StoreBlock();
    BlockIndex = index;
    ShowBlock();
}

void TBlockEditor::NewBlock() {
    StoreBlock();
    Box.ClearSelection();
    Box.Clear();
    Blocks.AddBlock(std::make_unique<rdraw::TSGBlock>(&Blocks));
    // BlockIndex still names the old block while the listeners run. ShowBlock then reports the new
    // index through OnCaption.
    if (OnBlocksChanged) OnBlocksChanged();
    BlockIndex = Blocks.Count() - 1;
    ShowBlock();
    Box.ZoomExtents();
}

bool TBlockEditor::DeleteBlock() {
    if (!ui::askYesNo(kDeleteQuestion)) return false;
    StoreBlock();
    // The list keeps at least one block, so the only one left cannot be deleted.
    if (Blocks.Count() < 2) return false;
    const int gone = BlockIndex;
    std::vector<rdraw::TSGElementList*> drawings = OpenDrawings ? OpenDrawings() : std::vector<rdraw::TSGElementList*>{};
    // Insertions are searched for in the open drawings and in the other blocks. The block's own
    // elements are skipped because they disappear with it.
    bool used = false;
    for (rdraw::TSGElementList* d : drawings) used = used || (d && rdraw::ListUsesBlock(*d, gone));
    for (int i = 0; i < Blocks.Count(); ++i)
        if (i != gone) used = used || rdraw::ListUsesBlock(Blocks.GetBlock(i).Elements, gone);
    if (used) {
        ui::showError(FormatNumber(kBlockInUse, gone), "Blocks Editor");
        return false;
    }
    Box.ClearSelection();
    Blocks.DeleteBlock(gone);
    // Insertions refer to blocks by number, and deleting one moves the later ones down. After
    // block 3 goes, an insertion of block 5 has to name block 4, in the open drawings as well as
    // in the remaining blocks.
    for (rdraw::TSGElementList* d : drawings)
        if (d) rdraw::RenumberAfterDeletion(*d, gone);
    for (int i = 0; i < Blocks.Count(); ++i) rdraw::RenumberAfterDeletion(Blocks.GetBlock(i).Elements, gone);
    if (OnBlocksChanged) OnBlocksChanged();
    // Deleting block 2 of 3 leaves 2 blocks, so index 2 becomes 1. Deleting block 0 keeps index 0,
    // which now names the former block 1. Nothing is stored before ShowBlock, since the box still
    // belongs to the deleted block.
    if (BlockIndex >= Blocks.Count() && BlockIndex > 0) --BlockIndex;
    ShowBlock();
    return true;
}

bool TBlockEditor::SaveChanges() {
    StoreBlock();
    try {
        Blocks.SaveToFile(Blocks.FileName);
    } catch (const std::exception& e) {
        ui::showError(e.what(), "Blocks Editor");
        return false;
    }
    // Reached only when the write did not throw, so a failed save leaves the list counted as
    // changed.
    MarkSaved();
    return true;
}

void TBlockEditor::NewBlocksFile() {
    StoreBlock();
    if (!SaveChanges()) return;
    const std::string name = ChooseSaveFile ? ChooseSaveFile() : std::string();
    if (name.empty()) return;
    const std::string oldName = Blocks.FileName;
    Blocks.Clear();
    Blocks.EnsureDefault();
    BlockIndex = 0;
    try {
        Blocks.SaveToFile(name);
    } catch (const std::exception& e) {
        Blocks.FileName = oldName;
        ui::showError(e.what(), "Blocks Editor");
    }
    MarkSaved();
    // The box must be refilled before First, which begins by storing the box. Otherwise the old
    // drawing would be written into block 0 of the new list.
    LoadBlockView();
    First();
    if (OnBlocksChanged) OnBlocksChanged();
}

void TBlockEditor::LoadBlocksFile() {
    StoreBlock();
    if (!SaveChanges()) return;
    const std::string name = ChooseOpenFile ? ChooseOpenFile() : std::string();
    if (name.empty()) return;
    const std::string oldName = Blocks.FileName;
    // LoadFromFile takes no path and reads the one in FileName, so the name is set first. A false
    // result is turned into an exception so that both kinds of failure restore the old name below.
    Blocks.FileName = name;
    try {
        if (!Blocks.LoadFromFile()) throw std::runtime_error("Cannot open file " + name);
    } catch (const std::exception& e) {
        // The blocks read before stay, under their own name.
        Blocks.FileName = oldName;
        ui::showError(e.what(), "Blocks Editor");
        return;
    }
    MarkSaved();
    BlockIndex = 0;
    // As in NewBlocksFile, the box has to show the loaded block 0 before First stores it back.
    LoadBlockView();
    First();
    if (OnBlocksChanged) OnBlocksChanged();
}

// Only the box is emptied here; the block in the list follows at the next StoreBlock. The question
// is left out when there is nothing to lose.
void TBlockEditor::ClearAllElements() {
    if (Box.Elements.Count() > 0 && !ui::askYesNo(kClearQuestion)) return;
    Box.ClearSelection();
    Box.Clear();
    Box.Repaint();
}

bool TBlockEditor::Changed() {
    StoreBlock();
    return BlocksChanged(Blocks);
}
void TBlockEditor::MarkSaved() { MarkBlocksSaved(Blocks); }

// The empty-block check comes first and applies even when nothing changed. After Yes the editor
// closes only if the save succeeds, and any answer other than Yes or No keeps it open.
bool TBlockEditor::CanClose() {
    StoreBlock();
    for (int i = 0; i < Blocks.Count(); ++i) {
        if (Blocks.GetBlock(i).ElementCount() > 0) continue;
        ui::showError(FormatNumber(kEmptyBlock, i), "Blocks Editor");
        return false;
    }
    if (!Changed()) return true;
    switch (ui::askYesNoCancel(kSaveQuestion, "Blocks Editor")) {
        case ui::Button::Yes: return SaveChanges();
        case ui::Button::No: return true;
        default: return false;
    }
}

void TBlockEditor::CloseWindows() {
    const EditorWindows& w = SGEditorWindows();
    for (const auto* f : {&w.CloseStyle, &w.CloseImage, &w.CloseText, &w.CloseBlockInsert})
        if (*f) (*f)();
}

void TBlockEditor::ElementClicked(TSGElement* element, int number) {
    const EditorWindows& w = SGEditorWindows();
    const auto close = [](const std::function<void()>& f) {
        if (f) f();
    };
    // A click on nothing, given as a negative number or a null element, becomes type -1. It
    // matches no window, so all four are closed and none is opened.
    const int type = number < 0 || !element ? -1 : element->ElementType();
    // Every type without a window of its own uses the style window. Only windows that do not fit
    // the clicked type are closed, so clicking one text after another does not close the text
    // window in between.
    const bool styled = type != -1 && type != rdraw::kTypeImage && type != rdraw::kTypeText && type != rdraw::kTypeBlockInsert;
    if (!styled) close(w.CloseStyle);
    if (type != rdraw::kTypeImage) close(w.CloseImage);
    if (type != rdraw::kTypeText) close(w.CloseText);
    if (type != rdraw::kTypeBlockInsert) close(w.CloseBlockInsert);
    if (type == -1) return;
    if (type == rdraw::kTypeImage) {
        if (w.ShowImage) w.ShowImage(static_cast<rdraw::TSGImage&>(*element), Box);
    } else if (type == rdraw::kTypeText) {
        if (w.ShowText) w.ShowText(static_cast<rdraw::TSGText&>(*element), Box);
    } else if (type == rdraw::kTypeBlockInsert) {
        if (w.ShowBlockInsert) w.ShowBlockInsert(static_cast<rdraw::TSGBlockInsert&>(*element), Box);
    } else if (w.ShowStyle) {
        // An element may have a pen, a brush or both. A failed cast passes null for the part the
        // element lacks.
        auto* open = dynamic_cast<rdraw::TSGOpenedElement*>(element);
        auto* closed = dynamic_cast<rdraw::TSGClosedElement*>(element);
        w.ShowStyle(open ? &open->Pen : nullptr, closed ? &closed->Brush : nullptr, &Box);
    }
}

void DrawBlockComboItem(gdi::Canvas& canvas, const gdi::Rect& rect, const rdraw::TSGBlocks& blocks, int number,
                        bool selected, gdi::Colour background) {
    canvas.fillRect(rect, gdi::Brush::solid(background));
    rdraw::TSGImageGraphicsTransformer t(false);
    rdraw::ListItemLook look;
    look.drawEdge = false;
    look.fill = true;
    look.withName = false;
    look.background = background;
    look.selected = selected;
    rdraw::DrawBlockListItem(blocks, t, canvas, look, rect, number);
}

}  // namespace kavro::blockeditor
