// Reads any bytes as the user's registry file and loads the toolbar layout
// from it as the main window does. Nothing may crash; every shown item is a
// bar's own item, a new separator or a copy of a command that may be copied;
// and the layout saved and loaded again shows the same items in the same order,
// in the same caption mode, wrap, image size and caption font.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "shell/mainwindow/toolbarlayout.h"

using namespace kavro::mainwindow;

namespace {

const std::string& folder() {
    static const std::string f = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string t = std::string(tmp && *tmp ? tmp : "/tmp") + "/toolbarlayout-fuzz-XXXXXX";
        if (!::mkdtemp(t.data())) std::abort();
        return t;
    }();
    return f;
}

ToolbarLayout designed() {
    std::map<std::string, CopyableCommand> commands;
    std::vector<LayoutBar> bars(2);
    bars[0].Name = "tool_zoom";
    bars[1].Name = "tool_n";
    for (const char* c : {"zoom_in", "zoom_out", "grid", "info"}) commands[c] = {c, c};
    for (const char* c : {"zoom_in", "zoom_out"}) bars[0].Items.push_back({c, c, c, c});
    for (const char* c : {"grid", "info"}) bars[1].Items.push_back({c, c, c, c});
    return ToolbarLayout(std::move(bars), std::move(commands));
}

std::map<std::string, std::vector<std::string>> shownCommands(const ToolbarLayout& layout) {
    std::map<std::string, std::vector<std::string>> out;
    for (const LayoutBar& b : layout.Bars()) {
        // How the bar shows: its caption mode as the window takes it, wrap,
        // large images and caption font.
        const int mode = b.CaptionMode == 2 || !b.HasImages ? 2 : b.CaptionMode == 3 ? 3 : 1;
        out[b.Name].push_back(std::to_string(mode) + " " + std::to_string(b.Wrap) + " " + std::to_string(b.Large) + " " +
                              std::to_string(b.FontSize) + " " + std::to_string(b.FontColour));
        for (const LayoutItem& i : b.Items)
            if (i.Shown) out[b.Name].push_back(i.Separator ? "|" : i.Command);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string in = folder() + "/registry.ini";
    const std::string out = folder() + "/saved.ini";
    std::ofstream(in, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
    ::unlink(out.c_str());
    const kavro::registry::Registry reg(in);
    ToolbarLayout layout = designed();
    layout.Load(reg, ToolbarLayoutKey, "MainForm");
    StoredToolbarTheme(reg, ToolbarLayoutKey);
    for (const LayoutBar& b : layout.Bars())
        for (const LayoutItem& i : b.Items) {
            if (!i.Shown || i.Separator) continue;
            if (!layout.Copyable(i.Command)) std::abort();
            if (i.CopyNumber == 0 && i.Name != i.Command) std::abort();
        }
    kavro::registry::Registry saved(out);
    const std::string window = std::string(ToolbarLayoutKey) + "\\MainForm";
    for (const LayoutBar& b : layout.Bars())
        if (!layout.Save(b, saved, window + "\\" + b.Name)) return 0;
    ToolbarLayout again = designed();
    again.Load(saved, ToolbarLayoutKey, "MainForm");
    if (shownCommands(again) != shownCommands(layout)) std::abort();
    return 0;
}
