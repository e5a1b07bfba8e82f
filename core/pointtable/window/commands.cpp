/*
 * Keeps a map from command names to functions, which registration changes and running looks up.
 */
#include "core/pointtable/window/commands.h"

#include <algorithm>
#include <map>

namespace kavro::pointtable {

namespace {
// Built at the first call, so it exists whenever a module registers. std::less<> allows lookup by
// string_view without making a string.
std::map<std::string, PointTableCommand, std::less<>>& Registry() {
    static std::map<std::string, PointTableCommand, std::less<>> r;
    return r;
}
}  // namespace

void RegisterPointTableCommand(std::string_view name, PointTableCommand command) {
    auto& r = Registry();
    if (!command) {
        if (auto it = r.find(name); it != r.end()) r.erase(it);
        return;
    }
    r.insert_or_assign(std::string(name), std::move(command));
}

// The pointer stays valid while other names are added or removed, but not after its own entry is
// removed.
const PointTableCommand* FindPointTableCommand(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : &it->second;
}

bool RunPointTableCommand(std::string_view name, Tfrmbaza& window) {
    const PointTableCommand* c = FindPointTableCommand(name);
    if (!c) return false;
    // A copy: the command may register or remove commands while it runs.
    PointTableCommand run = *c;
    run(window);
    return true;
}

std::vector<std::string> RegisteredPointTableCommands() {
    std::vector<std::string> names;
    for (const auto& [n, f] : Registry()) names.push_back(n);
    return names;
}

}  // namespace kavro::pointtable
