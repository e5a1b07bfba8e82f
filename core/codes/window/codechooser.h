#pragma once
// The point code chooser ("Zmiana kodu punktu", "Tworzenie kopi punktu",
// "Symbole") without its widgets: a code typed, taken from a layer's codes
// or clicked in the palette of one code group's symbols, with its layer,
// symbol angle and colour; OK gives a code without a layer one.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/codes/tkodk.h"

class QImage;
class Ttabele;
struct SymbolLibrary;

namespace kavro::codes {

// What the chooser takes and gives back.
struct CodeChoiceValues {
    std::int32_t Code = 0;  // Id_k; below 1 none
    std::int32_t Layer = 0;
    double Angle = 0;       // degrees
    std::int32_t Colour = -1;
    std::string Number;
    double X = 1e20, Y = 1e20, H = 1e20;  // 1e20: none
};

class CodeChooser {
public:
    static constexpr int kRows = 128, kColumns = 8, kCell = 30, kVisibleRows = 8, kMaxSlots = 255;
    static constexpr int kImageWidth = 268, kNarrowImageWidth = 252, kImageHeight = 290;

    struct Slot {
        std::int32_t Code = 0;
        int Row = -1, Column = -1;  // -1: off the grid
        int Height = 0, Width = 0;  // cells
        double CentreX = 0, CentreY = 0;
    };

    // mode 0 point code, 1 point copy, 2 symbol. The dictionary, table and
    // library must outlive the chooser.
    CodeChooser(tkodk& codes, Ttabele& table, const SymbolLibrary& library, const CodeChoiceValues& values,
                int mode, bool characterCodes);

    std::string Caption() const;
    // "Położenie" is shown only for a point with a position.
    bool PositionShown() const { return in_.X < 1e20 && in_.Y < 1e20; }

    // The group list: the groups having a drawable symbol, in group order.
    const std::vector<int>& Groups() const { return groups_; }
    std::vector<std::string> GroupEntries() const;
    int GroupEntry() const { return groupEntry_; }  // -1 none selected
    int CurrentGroup() const { return group_; }
    // The group list's choice (ComboBox1Change).
    void ChooseGroupEntry(int entry);

    // The palette of the current group; slots from 1.
    const std::vector<Slot>& Slots() const { return slots_; }
    int CellAt(int row, int column) const;
    int RowsUsed() const { return rowsUsed_; }
    bool ScrollShown() const { return rowsUsed_ >= 9; }
    int ScrollMaximum() const { return ScrollShown() ? rowsUsed_ - kVisibleRows : 0; }
    int ImageWidth() const { return ScrollShown() ? kNarrowImageWidth : kImageWidth; }
    int TopRow() const { return top_; }
    int CurrentSlot() const { return slot_; }
    void Scroll(int position);
    // A press on the palette at pixel (x, y).
    void Click(int x, int y);
    // The palette as it is now (ImageWidth x kImageHeight).
    void Draw(QImage& image) const;

    // "Opis symbolu": the code field, the object name, the angle field.
    const std::string& CodeText() const { return codeText_; }
    const std::string& ObjectName() const { return name_; }
    const std::string& AngleText() const { return angleText_; }
    void SetCodeText(const std::string& text);   // Edit1Change
    void SetAngleText(const std::string& text);  // Edit2's change
    std::int32_t CurrentCode() const { return code_; }

    // "Warstwy" (names in Nr order) and "Kody" (the codes of the chosen layer).
    const std::vector<std::string>& LayerNames() const { return layerNames_; }
    int LayerRow() const { return layerRow_; }  // -1 none selected
    std::int32_t Layer() const { return layer_; }
    const std::vector<std::string>& LayerCodes() const { return layerCodes_; }
    int LayerCodeRow() const { return layerCodeRow_; }
    void ClickLayer(int row);
    void ClickLayerCode(int row);

    // "Położenie" as the dialog's fields hold it, and the colour.
    CodeChoiceValues Position;

    // OK: `Refused` names the field that keeps the dialog open; on None
    // `out` holds the values and a new code-to-layer row may be stored.
    enum class Refusal { None, Code, Angle };
    Refusal Accept(CodeChoiceValues& out);

private:
    std::string codeTextOf(const CodeRecord& r) const;
    bool findById(std::int32_t id, CodeRecord& out) const;
    std::int32_t lookupText(const std::string& text) const;
    std::int32_t symbolOf(std::int32_t code) const;
    void layout();
    void selectCode(std::int32_t code);
    void findLayer();
    void fillLayerCodes();
    int lastSlotWith(std::int32_t code) const;

    tkodk& codes_;
    Ttabele& table_;
    const SymbolLibrary& library_;
    CodeChoiceValues in_;
    int mode_;
    bool characterCodes_;
    std::array<int, 53> groupIndex_{};
    std::vector<int> groups_;
    int groupEntry_ = -1;
    int group_ = 1;
    std::vector<Slot> slots_;
    std::array<std::array<int, kColumns>, kRows> cells_{};
    int rowsUsed_ = 0, top_ = 0, slot_ = 0;
    std::string codeText_, name_, angleText_;
    std::int32_t code_ = 0;
    std::vector<std::string> layerNames_;
    std::vector<std::int32_t> layerNumbers_;
    int layerRow_ = -1;
    std::int32_t layer_ = 0;
    std::vector<std::string> layerCodes_;
    int layerCodeRow_ = -1;
};

}  // namespace kavro::codes
