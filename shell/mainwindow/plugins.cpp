/*
 * Finds plug-ins in a folder and works out the command line for each, using only the file system
 * and strings. ListPlugins classifies and sorts the entries; PluginCommand later combines one of
 * them with the current context. File errors are taken as error codes, and an empty optional
 * stands for "no folder" or "not startable".
 */
#include "shell/mainwindow/plugins.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/text/codepage.h"

namespace kavro::mainwindow {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kScriptSuffix = ".sh";

bool isScriptName(std::string_view name) {
    // The name must be longer than the suffix, so a file called just ".sh" is no script and can't
    // end up with an empty caption.
    return name.size() > kScriptSuffix.size() && name.ends_with(kScriptSuffix);
}

bool executable(fs::perms p) {
    return (p & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec)) != fs::perms::none;
}

// Cuts by the size of the first character, not by one byte, so a letter stored in several bytes is
// replaced whole.
std::string caption(std::string name) {
    const std::string first = kavro::text::leftChars(name, 1);
    return kavro::text::toUpper(first) + name.substr(first.size());
}

// The kind of a folder entry; nullopt for one that is no plug-in.
std::optional<PluginKind> kindOf(const fs::directory_entry& entry) {
    std::error_code ec;
    // Looks at the entry itself without following a link; a plain status call would report the
    // target and no link would be recognised.
    const fs::file_status own = entry.symlink_status(ec);
    if (ec) return std::nullopt;
    if (fs::is_symlink(own)) {
        // A link to a folder is a folder; a broken link still shows.
        return fs::is_directory(fs::status(entry.path(), ec)) ? std::nullopt : std::optional(PluginKind::Link);
    }
    if (!fs::is_regular_file(own)) return std::nullopt;
    // Tested before the execute permission, so an executable "a.sh" is still listed as a script
    // and loses its suffix in the caption.
    if (isScriptName(entry.path().filename().string())) return PluginKind::Script;
    if (executable(own.permissions())) return PluginKind::Program;
    return std::nullopt;
}

// Doubles each apostrophe of the value.
void appendQuoted(std::string& out, std::string_view value) {
    for (char c : value) {
        out += c;
        if (c == '\'') out += '\'';
    }
}

}  // namespace

std::string PluginFolder(const std::string& programDir) { return programDir + "/wtyczki"; }

std::optional<std::vector<PluginItem>> ListPlugins(const std::string& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    std::vector<PluginItem> items;
    // The error-code forms don't throw. A read error in the middle ends the loop, and the entries
    // found so far are still returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<PluginKind> kind = kindOf(*it);
        if (!kind) continue;
        std::string name = it->path().filename().string();
        // A file "kopia.sh" becomes "kopia" here and "Kopia" in the menu, while Path keeps the
        // full name needed to start it.
        if (*kind == PluginKind::Script) name.resize(name.size() - kScriptSuffix.size());
        items.push_back({caption(std::move(name)), it->path().string(), *kind});
    }
    // Programs, scripts, links; by name within each.
    const auto rank = [](PluginKind k) {
        // The menu order differs from the enum's numbers, where a link (1) comes before a script
        // (2), so the values can't be compared directly.
        return k == PluginKind::Program ? 0 : k == PluginKind::Script ? 1 : 2;
    };
    std::sort(items.begin(), items.end(), [&](const PluginItem& a, const PluginItem& b) {
        if (rank(a.Kind) != rank(b.Kind)) return rank(a.Kind) < rank(b.Kind);
        // All entries share one folder, so comparing paths compares file names byte by byte: "Z"
        // sorts before "a".
        return a.Path < b.Path;
    });
    return items;
}

std::string ApostropheArgument(std::string_view value) {
    std::string out = "'";
    appendQuoted(out, value);
    out += '\'';
    return out;
}

std::optional<std::vector<std::string>> PluginArguments(const PluginContext& context) {
    const bool tableWindow = context.ActiveKind && (*context.ActiveKind == 0 || *context.ActiveKind == 1);
    // The order is what the plug-in sees as its first, second and third argument. With ProjectsDir
    // "/p" and no open project the first becomes '/p/'.
    const std::string values[] = {context.ProjectsDir + "/" + context.ProjectFolder, context.WorkTable,
                                  tableWindow ? context.ActiveTable : std::string{}};
    std::vector<std::string> args;
    for (const std::string& v : values) {
        // One double quote in any of the values cancels the whole start, whereas an apostrophe is
        // only doubled.
        if (v.find('"') != std::string::npos) return std::nullopt;
        args.push_back(ApostropheArgument(v));
    }
    return args;
}

std::optional<PluginStart> PluginCommand(const PluginItem& item, const PluginContext& context) {
    std::optional<std::vector<std::string>> args = PluginArguments(context);
    if (!args) return std::nullopt;
    std::error_code ec;
    const fs::file_status st = fs::status(item.Path, ec);
    // Permissions are read again at the start, so a script made executable after the menu was
    // built runs directly. Otherwise its path goes in front of the three arguments, giving /bin/sh
    // four in all.
    if (item.Kind == PluginKind::Script && !(fs::is_regular_file(st) && executable(st.permissions()))) {
        args->insert(args->begin(), item.Path);
        return PluginStart{"/bin/sh", std::move(*args)};
    }
    return PluginStart{item.Path, std::move(*args)};
}

}  // namespace kavro::mainwindow
