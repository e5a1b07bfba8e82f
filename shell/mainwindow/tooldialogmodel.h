#pragma once
// What the toolbar customiser "Ustawienia pasków narzędzi" does, without
// widgets: the bar list, the bar's icons and the available icons, adding,
// removing and moving icons, applying a bar's icons to the layout, the two
// questions about unapplied changes and the reset request. Ttool_dlg
// (tooldialog.h) shows it.
#include <functional>
#include <string>
#include <vector>

#include "shell/mainwindow/toolbarlayout.h"

namespace kavro::registry {
class Registry;
}

namespace kavro::mainwindow {

struct IconRow {
    std::string Caption;
    std::string Command;  // whose picture the row shows; empty for a separator
    bool Separator = false;
    bool HasRecord = true;  // false for the available list's "Separator"
    std::string ItemName;
    std::string Hint;
};

struct BarRow {
    std::string Caption;
    std::string Bar;
    bool Checked = false;
};

// The dialog's two switches, in <ProgramDir>/opcje.ini [Ttool_dlg].
struct ToolDialogSwitches {
    bool HideTableBar = true;   // cb_tab
    bool HideMapBars = false;   // cb_map
};
ToolDialogSwitches ReadToolDialogSwitches(const std::string& opcjeIni);
// False when the file cannot be written.
bool WriteToolDialogSwitches(const std::string& opcjeIni, const ToolDialogSwitches& switches);

class ToolDialogModel {
public:
    enum class List { Bar, Available };

    // `sourceBars`: the bars whose items are offered, in order. `barShown`
    // tells whether a bar is shown now.
    ToolDialogModel(ToolbarLayout& layout, std::vector<std::string> sourceBars, registry::Registry& reg,
                    std::string windowKey, const std::function<bool(const std::string& bar)>& barShown);

    const std::vector<BarRow>& BarRows() const { return barRows_; }
    const std::vector<IconRow>& BarIcons() const { return barIcons_; }
    const std::vector<IconRow>& Available() const { return available_; }
    int CurrentRow() const { return currentRow_; }
    const std::string& CurrentCaption() const { return currentCaption_; }
    const LayoutBar* CurrentBar() const { return current_; }
    bool ApplyEnabled() const { return applyEnabled_; }

    // A click on a row of the bar list. With unapplied changes the user is
    // asked first; false when the previous bar stays selected.
    bool SelectBar(int row);
    void SetBarChecked(int row, bool checked);

    // A row dragged from one list and dropped on another (or the same) at
    // `atRow`; -1 for no row under the pointer.
    void Drop(List from, int fromRow, List to, int atRow);
    void Add(int availableRow) { Drop(List::Available, availableRow, List::Bar, -1); }
    void Remove(int barRow) { Drop(List::Bar, barRow, List::Available, -1); }
    // The row's new place; the old one when it cannot move.
    int MoveUp(int row);
    int MoveDown(int row);

    // "Zastosuj": the bar shows its icon list and the layout is stored.
    // False when the registry could not be written.
    bool Apply();
    // Closing: true unless unapplied changes are kept by the user's answer.
    bool CanClose();
    // "Przywróć": the reset request; the caller then closes.
    void RequestReset() { resetRequest_ = 1; }
    int ResetRequest() const { return resetRequest_; }

    // Called after a bar was rebuilt or shown or hidden.
    std::function<void(const std::string& bar)> BarRebuilt;
    std::function<void(const std::string& bar, bool shown)> BarShownChanged;

private:
    IconRow rowOf(const LayoutItem& item) const;
    LayoutBar* barOwning(const std::string& itemName);
    void fillAvailable();
    void fillBarIcons();

    ToolbarLayout& layout_;
    std::vector<std::string> sources_;
    registry::Registry& reg_;
    std::string windowKey_;
    std::vector<BarRow> barRows_;
    std::vector<IconRow> barIcons_, available_;
    int currentRow_ = -1;
    std::string currentCaption_;
    std::string currentName_ = "Nil";
    LayoutBar* current_ = nullptr;
    bool keptLarge_ = false;
    bool keptWrap_ = false;
    bool applyEnabled_ = false;
    int resetRequest_ = 0;
};

}  // namespace kavro::mainwindow
