#pragma once
// The toolbar layout without widgets: which items each bar of the main window
// carries, in which order, with which captions and hints; stored bar by bar
// under the layout key of the user's registry, and the user bars made from
// what is stored there. The main window (commandswidgets.cpp) shows a bar as
// its shown items in order.
#include <map>
#include <string>
#include <vector>

namespace kavro::registry {
class Registry;
}

namespace kavro::mainwindow {

inline constexpr const char* ToolbarLayoutKey = "software\\Dravinel\\Kavro\\ToolBars";
inline constexpr const char* ToolbarResetKey = "software\\Dravinel\\Kavro\\TB_reset";
// Stored names of a copied command ("TBXItem_" + its name) and of a new separator.
inline constexpr const char* CopyPrefix = "TBXItem_";
inline constexpr const char* NewSeparatorEntry = "TTBXSeparatorItem:NewItem";
inline constexpr const char* UserToolbarCaption = "User Toolbar";
inline constexpr const char* WindowListCaption = "Lista otwartych okien";

struct LayoutItem {
    // The bar's own item: its command's name; a copy: "TB2KItem" + bar + n +
    // "q" + the command's name; a new separator: "NewSep" + k.
    std::string Name;
    std::string Command;  // the command shown; empty for a separator
    std::string Caption;
    std::string Hint;
    bool Shown = true;
    bool Separator = false;
    int CopyNumber = 0;  // of a copy; 0 otherwise
};

struct LayoutBar {
    std::string Name;
    std::string Caption;
    std::vector<LayoutItem> Items;
    bool User = false;       // made from the stored layout
    bool HasImages = true;   // false in caption mode 2
    int CaptionMode = 1;     // 1 images, 2 text only, 3 image above caption
    bool Wrap = false;
    bool Large = false;      // 24 x 24 images
    int FontSize = 100;      // caption font, percent of the normal size
    int FontColour = 0;

    int ShownCount() const;
    // The index of the last item named `name` (in any case); -1 when there is none.
    int FindItem(const std::string& name) const;
};

// What a copy takes from its command.
struct CopyableCommand {
    std::string Caption;
    std::string Hint;
};

// The part of a copy's name after its last "q"; the whole name otherwise.
std::string CopiedName(const std::string& itemName);
// The entry "Buttons" stores for an item.
std::string StoredEntry(const LayoutItem& item);
// The name of the bars' theme kept under the layout key; empty when none.
std::string StoredToolbarTheme(const registry::Registry& reg, const std::string& layoutKey);

class ToolbarLayout {
public:
    // `bars`: the window's bars as designed. `commands`: what may be copied
    // onto a bar, by command name.
    ToolbarLayout(std::vector<LayoutBar> bars, std::map<std::string, CopyableCommand> commands);

    std::vector<LayoutBar>& Bars() { return bars_; }
    const std::vector<LayoutBar>& Bars() const { return bars_; }
    LayoutBar* Find(const std::string& barName);
    const CopyableCommand* Copyable(const std::string& command) const;

    // Rebuilds the stored bars and makes the stored user bars, from
    // <layoutKey>\<window>. Returns the names of the user bars made.
    std::vector<std::string> Load(const registry::Registry& reg, const std::string& layoutKey,
                                  const std::string& window);
    // Rebuilds one bar from its stored key; false (bar unchanged) when the
    // key has no "Options".
    bool LoadBar(LayoutBar& bar, const registry::Registry& reg, const std::string& barKey);
    // The bar shows the entries of `names` in order, every other item hidden;
    // copies not named any more are dropped. `captions` and `hints` by position.
    void Rebuild(LayoutBar& bar, const std::vector<std::string>& names, const std::vector<std::string>& captions,
                 const std::vector<std::string>& hints, bool large, bool wrap, int captionMode);
    // Writes the bar's key anew; false when the registry cannot be written.
    bool Save(const LayoutBar& bar, registry::Registry& reg, const std::string& barKey) const;

    // Whether captions and hints are stored and restored with the items.
    bool CaptionEditing = true;
    bool HintEditing = true;

private:
    std::string canonicalCommand(const std::string& command) const;
    int nextCopyNumber() const;
    int separatorCount() const;

    std::vector<LayoutBar> bars_;
    std::map<std::string, CopyableCommand> commands_;
};

}  // namespace kavro::mainwindow
