/*
 * Holds the state of the toolbar customiser without widgets: a working copy of one bar's shown
 * items, the icons that can be added, and a flag for unapplied changes. SelectBar fills the copy
 * from the layout, Drop, MoveUp and MoveDown edit the copy alone, and Apply passes it to the
 * layout's Rebuild and then Save. What a row becomes is carried by its ItemName, which Drop sets.
 * A bar must be selected before Apply has any effect. The two switches of the dialog are kept
 * apart from this, in an ini file.
 */
#include "shell/mainwindow/tooldialogmodel.h"

#include <algorithm>
#include <exception>

#include "platform/ini/inifile.h"
#include "platform/registry/registry.h"
#include "platform/ui/ui.h"

namespace kavro::mainwindow {
namespace {

using registry::Hive;
// Drop also recognises the new separator by this text, so the rows must be made with the same
// constant.
constexpr const char* SeparatorCaption = "Separator";

// Searching backwards from position 0 can match only at the start: "TBXItem_Open" has the prefix
// CopyPrefix, "Open" has not.
bool hasPrefix(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

ToolDialogSwitches ReadToolDialogSwitches(const std::string& opcjeIni) {
    ToolDialogSwitches s;
    try {
        const TIniFile ini(opcjeIni);
        // Only the exact text "True" switches an option on. Without an entry the table bar's
        // switch is on and the map bars' is off.
        s.HideTableBar = ini.ReadString("Ttool_dlg", "cb_tab.Checked", "True") == "True";
        s.HideMapBars = ini.ReadString("Ttool_dlg", "cb_map.Checked", "False") == "True";
    } catch (const std::exception&) {
        // An unreadable file gives the defaults.
    }
    return s;
}

// Failure is returned and not thrown: the dialog calls this from its destructor, and an exception
// leaving a destructor ends the program.
bool WriteToolDialogSwitches(const std::string& opcjeIni, const ToolDialogSwitches& switches) {
    try {
        TIniFile ini(opcjeIni);
        ini.WriteString("Ttool_dlg", "cb_tab.Checked", switches.HideTableBar ? "True" : "False");
        ini.WriteString("Ttool_dlg", "cb_map.Checked", switches.HideMapBars ? "True" : "False");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Bars with a stored key come first, then the source bars not yet listed: stored B, A and sources
// A, C give B, A, C. Names without a bar in the layout are passed over. `barShown` is used only
// during construction; when it is empty, the bars start checked.
ToolDialogModel::ToolDialogModel(ToolbarLayout& layout, std::vector<std::string> sourceBars, registry::Registry& reg,
                                 std::string windowKey, const std::function<bool(const std::string& bar)>& barShown)
    : layout_(layout), sources_(std::move(sourceBars)), reg_(reg), windowKey_(std::move(windowKey)) {
    auto listed = [&](const std::string& name) {
        return std::any_of(barRows_.begin(), barRows_.end(), [&](const BarRow& r) { return r.Bar == name; });
    };
    auto add = [&](const LayoutBar& bar) {
        if (bar.Caption == "Menu" || listed(bar.Name)) return;
        barRows_.push_back({bar.Caption, bar.Name, barShown ? barShown(bar.Name) : true});
    };
    for (const std::string& s : reg_.subKeys(Hive::CurrentUser, windowKey_))
        if (const LayoutBar* bar = layout_.Find(s)) add(*bar);
    for (const std::string& s : sources_)
        if (const LayoutBar* bar = layout_.Find(s)) add(*bar);
    fillAvailable();
}

IconRow ToolDialogModel::rowOf(const LayoutItem& item) const {
    IconRow r;
    r.ItemName = item.Name;
    r.Hint = item.Hint;
    r.Command = item.Command;
    r.Separator = item.Separator;
    r.Caption = item.Separator ? SeparatorCaption : item.Caption;
    return r;
}

void ToolDialogModel::fillAvailable() {
    available_.clear();
    IconRow sep;
    sep.Caption = SeparatorCaption;
    sep.Separator = true;
    // Marks a row with no layout item behind it; Drop gives it its stored name when it lands on a
    // bar.
    sep.HasRecord = false;
    available_.push_back(sep);
    // Hidden items are offered too, so an icon taken off its bar can be put back. Copies are left
    // out, since they would repeat a command under a second name.
    for (const std::string& s : sources_)
        if (const LayoutBar* bar = layout_.Find(s))
            for (const LayoutItem& item : bar->Items)
                if (!item.Separator && !hasPrefix(item.Name, "TB2KItem")) available_.push_back(rowOf(item));
}

// Hidden items are skipped, so these indexes are not those of Items: with A, hidden B and C, row 1
// is C.
void ToolDialogModel::fillBarIcons() {
    barIcons_.clear();
    if (!current_) return;
    for (const LayoutItem& item : current_->Items)
        if (item.Shown) barIcons_.push_back(rowOf(item));
}

LayoutBar* ToolDialogModel::barOwning(const std::string& itemName) {
    for (LayoutBar& b : layout_.Bars())
        if (b.FindItem(itemName) >= 0) return &b;
    return nullptr;
}

// Returns false when the current bar stays selected, because the row is out of range or the user
// did not answer Yes. Choosing a row with the current caption asks nothing.
bool ToolDialogModel::SelectBar(int row) {
    if (row < 0 || row >= static_cast<int>(barRows_.size())) return false;
    const BarRow& clicked = barRows_[static_cast<std::size_t>(row)];
    if (applyEnabled_ && clicked.Caption != currentCaption_ && !barIcons_.empty()) {
        const ui::Button answer = ui::askYesNoCancel(
            "Changes to " + currentCaption_ + " have not been applied.\n\r"
            "If you select another toolbar your changes will be lost.  Continue?",
            "Changes Not Applied");
        if (answer != ui::Button::Yes) {
            for (std::size_t i = 0; i < barRows_.size(); ++i)
                if (barRows_[i].Caption == currentCaption_) currentRow_ = static_cast<int>(i);
            return false;
        }
    }
    // Cleared before the lookup, so a row whose bar is no longer in the layout leaves no bar
    // selected and an empty icon list, and Apply then does nothing.
    current_ = nullptr;
    currentCaption_ = clicked.Caption;
    currentRow_ = row;
    applyEnabled_ = false;
    currentName_ = "Nil";
    if (LayoutBar* bar = layout_.Find(clicked.Bar)) {
        current_ = bar;
        currentName_ = bar->Name;
        keptLarge_ = bar->Large;
        keptWrap_ = bar->Wrap;
        const std::string barKey = windowKey_ + "\\" + currentName_;
        const std::string font = barKey + "\\Font";
        // Font values go straight into the bar, with its present ones as defaults, whereas wrap
        // and large icons are kept aside until Apply hands them to Rebuild.
        bar->FontSize = static_cast<int>(reg_.readInteger(Hive::CurrentUser, font, "Size", bar->FontSize));
        bar->FontColour = static_cast<int>(reg_.readInteger(Hive::CurrentUser, font, "Color", bar->FontColour));
        const std::string options = barKey + "\\Options";
        keptWrap_ = reg_.readBool(Hive::CurrentUser, options, "Wrap", keptWrap_);
        keptLarge_ = reg_.readBool(Hive::CurrentUser, options, "Large Icons", keptLarge_);
    }
    fillBarIcons();
    return true;
}

// Takes effect at once through the callback; it is no part of the changes that wait for Apply.
void ToolDialogModel::SetBarChecked(int row, bool checked) {
    if (row < 0 || row >= static_cast<int>(barRows_.size())) return;
    BarRow& r = barRows_[static_cast<std::size_t>(row)];
    r.Checked = checked;
    if (BarShownChanged) BarShownChanged(r.Bar, checked);
}

void ToolDialogModel::Drop(List from, int fromRow, List to, int atRow) {
    std::vector<IconRow>& source = from == List::Bar ? barIcons_ : available_;
    if (fromRow < 0 || fromRow >= static_cast<int>(source.size())) return;
    // A copy, not a reference: when the row comes from the bar itself, the insertion below moves
    // the elements of the same vector.
    const IconRow dragged = source[static_cast<std::size_t>(fromRow)];
    if (to == List::Bar) {
        IconRow row = dragged;
        if (dragged.HasRecord) {
            const std::string& name = dragged.ItemName;
            // An available icon keeps its own name if it belongs to the current bar and is not on
            // it, which shows the hidden item again. Otherwise it becomes a copy: the first drop
            // of such an "Open" gives "Open", the second "TBXItem_Open".
            if (!hasPrefix(name, CopyPrefix)) {
                const LayoutBar* owner = barOwning(name);
                const bool listed = std::any_of(barIcons_.begin(), barIcons_.end(),
                                                [&](const IconRow& r) { return r.ItemName == name; });
                if (!current_ || owner != current_ || listed) row.ItemName = CopyPrefix + name;
            }
        } else if (dragged.Caption == SeparatorCaption) {
            row.ItemName = NewSeparatorEntry;
            row.HasRecord = true;
        }
        const int at = atRow < 0 || atRow > static_cast<int>(barIcons_.size()) ? static_cast<int>(barIcons_.size())
                                                                              : atRow;
        barIcons_.insert(barIcons_.begin() + at, row);
        if (from == List::Bar) {
            // Insertion pushes the old row one further when it stood at or after the target. In A
            // B C, dragging 2 to 0 gives C A B C and erases 3; dragging 0 to 2 gives A B A C and
            // erases 0, leaving B A C.
            const int old = fromRow >= at ? fromRow + 1 : fromRow;
            barIcons_.erase(barIcons_.begin() + old);
        }
    } else if (from == List::Available || from == List::Bar) {
        // An icon taken off the bar is just erased; the available list gains no row, as adding to
        // a bar takes none from it.
        source.erase(source.begin() + fromRow);
    }
    applyEnabled_ = true;
}

// Returns the row where the icon now stands, for the caller to select. The first row and an
// invalid one come back unchanged and do not count as a change.
int ToolDialogModel::MoveUp(int row) {
    if (row <= 0 || row >= static_cast<int>(barIcons_.size())) return row;
    std::swap(barIcons_[static_cast<std::size_t>(row)], barIcons_[static_cast<std::size_t>(row - 1)]);
    applyEnabled_ = true;
    return row - 1;
}

int ToolDialogModel::MoveDown(int row) {
    if (row < 0 || row + 1 >= static_cast<int>(barIcons_.size())) return row;
    std::swap(barIcons_[static_cast<std::size_t>(row)], barIcons_[static_cast<std::size_t>(row + 1)]);
    applyEnabled_ = true;
    return row + 1;
}

bool ToolDialogModel::Apply() {
    if (!current_) return false;
    // Rebuild matches the three lists by position, so they must get one entry per row.
    std::vector<std::string> names, captions, hints;
    for (const IconRow& r : barIcons_) {
        names.push_back(r.ItemName);
        captions.push_back(r.Caption);
        hints.push_back(r.Hint);
    }
    current_->Caption = currentCaption_;
    // Caption mode 3 places the image above the caption; an applied bar gets it whatever mode it
    // had.
    layout_.Rebuild(*current_, names, captions, hints, keptLarge_, keptWrap_, 3);
    // Rebuild comes first because Save writes the bar as it then stands. A failed save is only
    // reported in the result: the rebuilt bar stays and the changes count as applied.
    const bool saved = layout_.Save(*current_, reg_, windowKey_ + "\\" + current_->Name);
    applyEnabled_ = false;
    // current_ points into the layout's bars and is used again below, so the callback must not add
    // or remove bars.
    if (BarRebuilt) BarRebuilt(current_->Name);
    fillBarIcons();
    return saved;
}

// Asks only when there are unapplied changes and the working copy has rows. No and Cancel both
// keep the dialog open.
bool ToolDialogModel::CanClose() {
    if (!applyEnabled_ || barIcons_.empty()) return true;
    return ui::askYesNoCancel("Changes to " + currentCaption_ + " have not been applied.\n\r"
                              "If you close your changes will be lost.  Close?",
                              "Changes have not been applied") == ui::Button::Yes;
}

}  // namespace kavro::mainwindow
