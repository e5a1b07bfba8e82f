#include "shell/mainwindow/toolbarlayout.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/registry/registry.h"

namespace kavro::mainwindow {
namespace {

using registry::Hive;
constexpr const char* CopyItemPrefix = "TB2KItem";
constexpr const char* NewSeparatorPrefix = "NewSep";

bool beginsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Names of bars, items and commands, like the registry's keys, are compared
// without regard to case.
bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string numbered(const char* name, std::size_t i) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%.2zu", i);
    return std::string(name) + digits;
}

// The values of a key in stored order.
std::vector<std::string> storedValues(const registry::Registry& reg, const std::string& key) {
    std::vector<std::string> values;
    for (const std::string& name : reg.valueNames(Hive::CurrentUser, key))
        values.push_back(reg.readString(Hive::CurrentUser, key, name));
    return values;
}

}  // namespace

int LayoutBar::ShownCount() const {
    return static_cast<int>(std::count_if(Items.begin(), Items.end(), [](const LayoutItem& i) { return i.Shown; }));
}

int LayoutBar::FindItem(const std::string& name) const {
    for (int i = static_cast<int>(Items.size()) - 1; i >= 0; --i)
        if (sameName(Items[static_cast<std::size_t>(i)].Name, name)) return i;
    return -1;
}

std::string CopiedName(const std::string& itemName) {
    const std::size_t q = itemName.rfind('q');
    return q == std::string::npos ? itemName : itemName.substr(q + 1);
}

std::string StoredEntry(const LayoutItem& item) {
    if (beginsWith(item.Name, CopyItemPrefix)) return CopyPrefix + CopiedName(item.Name);
    if (beginsWith(item.Name, NewSeparatorPrefix)) return NewSeparatorEntry;
    return item.Name;
}

std::string StoredToolbarTheme(const registry::Registry& reg, const std::string& layoutKey) {
    return reg.readString(Hive::CurrentUser, layoutKey + "\\Theme", "Theme");
}

ToolbarLayout::ToolbarLayout(std::vector<LayoutBar> bars, std::map<std::string, CopyableCommand> commands)
    : bars_(std::move(bars)), commands_(std::move(commands)) {}

LayoutBar* ToolbarLayout::Find(const std::string& barName) {
    for (LayoutBar& b : bars_)
        if (sameName(b.Name, barName)) return &b;
    return nullptr;
}

const CopyableCommand* ToolbarLayout::Copyable(const std::string& command) const {
    auto it = commands_.find(command);
    if (it != commands_.end()) return &it->second;
    for (const auto& [name, c] : commands_)
        if (sameName(name, command)) return &c;
    return nullptr;
}

std::string ToolbarLayout::canonicalCommand(const std::string& command) const {
    for (const auto& [name, c] : commands_)
        if (sameName(name, command)) return name;
    return command;
}

int ToolbarLayout::nextCopyNumber() const {
    for (int n = 1;; ++n) {
        bool used = false;
        for (const LayoutBar& b : bars_)
            for (const LayoutItem& i : b.Items) used = used || i.CopyNumber == n;
        if (!used) return n;
    }
}

int ToolbarLayout::separatorCount() const {
    int n = 0;
    for (const LayoutBar& b : bars_)
        for (const LayoutItem& i : b.Items) n += i.Separator ? 1 : 0;
    return n;
}

void ToolbarLayout::Rebuild(LayoutBar& bar, const std::vector<std::string>& names,
                            const std::vector<std::string>& captions, const std::vector<std::string>& hints,
                            bool large, bool wrap, int captionMode) {
    bar.Wrap = wrap;
    bar.CaptionMode = captionMode;
    bar.HasImages = captionMode != 2;
    bar.Large = bar.HasImages && large;
    for (LayoutItem& i : bar.Items) i.Shown = false;
    std::erase_if(bar.Items, [&](const LayoutItem& i) {
        return beginsWith(i.Name, CopyItemPrefix) &&
               std::none_of(names.begin(), names.end(), [&](const std::string& n) { return sameName(n, i.Name); });
    });
    int nextSeparator = separatorCount() + 1;
    for (std::size_t p = 0; p < names.size(); ++p) {
        const std::string& e = names[p];
        int target = -1;
        if (e.find(":NewItem") != std::string::npos) {
            LayoutItem sep;
            sep.Name = NewSeparatorPrefix + std::to_string(nextSeparator++);
            sep.Separator = true;
            bar.Items.push_back(sep);
            target = static_cast<int>(bar.Items.size()) - 1;
        } else if (e.find(CopyPrefix) == std::string::npos) {
            target = bar.FindItem(e);
        } else {
            const std::string source = e.size() > 8 ? e.substr(8) : std::string();
            // The source is a command, or a copy made earlier on some bar.
            std::string command;
            if (Copyable(source)) {
                command = canonicalCommand(source);
            } else {
                for (const LayoutBar& b : bars_)
                    for (const LayoutItem& i : b.Items)
                        if (sameName(i.Name, source) && !i.Separator) command = i.Command;
            }
            const CopyableCommand* c = command.empty() ? nullptr : Copyable(command);
            if (!c) continue;
            LayoutItem copy;
            copy.CopyNumber = nextCopyNumber();
            copy.Name = CopyItemPrefix + bar.Name + std::to_string(copy.CopyNumber) + "q" + source;
            copy.Command = command;
            copy.Caption = c->Caption;
            copy.Hint = c->Hint;
            bar.Items.push_back(copy);
            target = static_cast<int>(bar.Items.size()) - 1;
        }
        target = std::min(target, static_cast<int>(bar.Items.size()) - 1);
        if (target < 0) continue;
        const std::size_t to = std::min(p, bar.Items.size() - 1);
        LayoutItem moved = std::move(bar.Items[static_cast<std::size_t>(target)]);
        bar.Items.erase(bar.Items.begin() + target);
        bar.Items.insert(bar.Items.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
        LayoutItem& item = bar.Items[to];
        if (CaptionEditing && p < captions.size()) item.Caption = captions[p];
        item.Shown = true;
        if (HintEditing && p < hints.size()) item.Hint = hints[p];
    }
}

bool ToolbarLayout::LoadBar(LayoutBar& bar, const registry::Registry& reg, const std::string& barKey) {
    const std::string options = barKey + "\\Options";
    if (!reg.keyExists(Hive::CurrentUser, options)) return false;
    int mode = !bar.HasImages ? 2 : bar.CaptionMode == 3 ? 3 : 1;
    bool wrap = bar.Wrap;
    bool large = bar.Large;
    if (reg.valueExists(Hive::CurrentUser, options, "Captions")) {
        mode = static_cast<int>(reg.readInteger(Hive::CurrentUser, options, "Captions", 1));
        wrap = reg.readBool(Hive::CurrentUser, options, "Wrap", wrap);
        large = reg.readBool(Hive::CurrentUser, options, "Large Icons", large);
    }
    const std::string font = barKey + "\\Font";
    bar.FontColour = static_cast<int>(reg.readInteger(Hive::CurrentUser, font, "Color", bar.FontColour));
    bar.FontSize = static_cast<int>(reg.readInteger(Hive::CurrentUser, font, "Size", bar.FontSize));
    const std::vector<std::string> names = storedValues(reg, barKey + "\\Buttons");
    const std::vector<std::string> captions =
        CaptionEditing ? storedValues(reg, barKey + "\\Captions") : std::vector<std::string>{};
    const std::vector<std::string> hints =
        HintEditing ? storedValues(reg, barKey + "\\Hints") : std::vector<std::string>{};
    Rebuild(bar, names, captions, hints, large, wrap, mode);
    return true;
}

std::vector<std::string> ToolbarLayout::Load(const registry::Registry& reg, const std::string& layoutKey,
                                             const std::string& window) {
    std::vector<std::string> made;
    const std::string windowKey = layoutKey + "\\" + window;
    if (!reg.keyExists(Hive::CurrentUser, windowKey)) return made;
    for (const std::string& s : reg.subKeys(Hive::CurrentUser, windowKey)) {
        const std::string barKey = windowKey + "\\" + s;
        const std::string options = barKey + "\\Options";
        const std::string stored = reg.readString(Hive::CurrentUser, options, "Caption");
        if (LayoutBar* bar = Find(s)) {
            if (!reg.keyExists(Hive::CurrentUser, options)) continue;
            if (!stored.empty()) bar->Caption = stored;
            LoadBar(*bar, reg, barKey);
        } else if (reg.keyExists(Hive::CurrentUser, options)) {
            LayoutBar user;
            user.Name = s;
            user.Caption = stored.empty() ? UserToolbarCaption : stored;
            user.User = true;
            bars_.push_back(std::move(user));
            LoadBar(bars_.back(), reg, barKey);
            made.push_back(s);
        }
    }
    return made;
}

bool ToolbarLayout::Save(const LayoutBar& bar, registry::Registry& reg, const std::string& barKey) const {
    const std::string options = barKey + "\\Options";
    const int mode = !bar.HasImages ? 2 : bar.CaptionMode == 3 ? 3 : 1;
    bool ok = reg.writeInteger(Hive::CurrentUser, options, "Captions", mode);
    ok = reg.writeBool(Hive::CurrentUser, options, "Wrap", bar.Wrap) && ok;
    ok = reg.writeBool(Hive::CurrentUser, options, "Large Icons", bar.HasImages && bar.Large) && ok;
    ok = reg.writeString(Hive::CurrentUser, options, "Caption", bar.Caption) && ok;
    const std::string font = barKey + "\\Font";
    ok = reg.writeInteger(Hive::CurrentUser, font, "Size", bar.FontSize) && ok;
    ok = reg.writeInteger(Hive::CurrentUser, font, "Color", bar.FontColour) && ok;
    const std::string buttons = barKey + "\\Buttons";
    const std::string captions = barKey + "\\Captions";
    const std::string hints = barKey + "\\Hints";
    ok = reg.deleteKey(Hive::CurrentUser, buttons) && ok;
    if (CaptionEditing) ok = reg.deleteKey(Hive::CurrentUser, captions) && ok;
    if (HintEditing) ok = reg.deleteKey(Hive::CurrentUser, hints) && ok;
    for (std::size_t i = 0; i < bar.Items.size(); ++i) {
        const LayoutItem& item = bar.Items[i];
        if (!item.Shown) continue;
        ok = reg.writeString(Hive::CurrentUser, buttons, numbered("Button", i), StoredEntry(item)) && ok;
        if (CaptionEditing) ok = reg.writeString(Hive::CurrentUser, captions, numbered("Caption", i), item.Caption) && ok;
        if (HintEditing) ok = reg.writeString(Hive::CurrentUser, hints, numbered("Hint", i), item.Hint) && ok;
    }
    return ok;
}

}  // namespace kavro::mainwindow
