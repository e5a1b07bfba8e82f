#pragma once
// A frame of plain fake document windows for the command routing.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/mainwindow/routing.h"

namespace kavro::mainwindow::testing {

struct FakeWindow : CommandTarget {
    explicit FakeWindow(std::uint8_t kind, std::string name = {}) : kind(kind), name(std::move(name)) {}
    std::uint8_t WindowKind() const override { return kind; }
    bool RunMainCommand(CommandId id, int arg) override {
        received.emplace_back(id, arg);
        return true;
    }
    std::string GetSortField() const override { return sortField; }
    bool InformationButtonDown() const override { return informationDown; }
    int ActiveColour() const override { return colour; }
    void SetActiveColour(int c) override { colour = c; }

    std::uint8_t kind;
    std::string name;
    std::vector<std::pair<CommandId, int>> received;
    std::string sortField;
    bool informationDown = false;
    int colour = -1;
};

class FakeFrame : public Frame {
public:
    // Opens a window on top and makes it active.
    FakeWindow& open(std::uint8_t kind, std::string name = {}) {
        windows.insert(windows.begin(), std::make_unique<FakeWindow>(kind, std::move(name)));
        active = windows.front().get();
        return *windows.front();
    }
    void closeAll() {
        windows.clear();
        active = nullptr;
    }

    int ChildCount() const override { return static_cast<int>(windows.size()); }
    CommandTarget* Child(int i) const override {
        return i >= 0 && i < ChildCount() ? windows[static_cast<std::size_t>(i)].get() : nullptr;
    }
    CommandTarget* ActiveChild() const override { return active; }
    void Activate(CommandTarget& c) override {
        active = &c;
        log.push_back("activate " + static_cast<FakeWindow&>(c).name);
    }
    void CloseChild(CommandTarget& c) override {
        log.push_back("close " + static_cast<FakeWindow&>(c).name);
        remove(c);
    }
    void MinimiseChild(CommandTarget& c) override { log.push_back("minimise " + static_cast<FakeWindow&>(c).name); }
    void FreeAllWindows() override {
        log.push_back("free all");
        closeAll();
    }
    void Cascade() override { log.push_back("cascade"); }
    void Tile(bool vertical) override { log.push_back(vertical ? "tile vertical" : "tile horizontal"); }
    void ArrangeIcons() override { log.push_back("arrange"); }
    void NextWindow() override { log.push_back("next"); }
    void CloseMainWindow() override { log.push_back("close main"); }
    void StartProgram(const std::string& program, const std::vector<std::string>& args) override {
        std::string line = "start " + program;
        for (const std::string& a : args) line += " " + a;
        log.push_back(line);
    }
    std::optional<int> ChooseColour(int initial) override {
        log.push_back("colour dialog " + std::to_string(initial));
        return colourAnswer;
    }
    void OpenCalculator() override { log.push_back("calculator"); }
    void ShowAbout() override { log.push_back("about"); }
    void Changed() override { ++changes; }
    void RunPanelCommand(const CommandEntry& e) override { log.push_back(std::string("panel ") + e.name); }

    std::vector<std::unique_ptr<FakeWindow>> windows;
    CommandTarget* active = nullptr;
    std::vector<std::string> log;
    std::optional<int> colourAnswer;
    int changes = 0;

private:
    void remove(CommandTarget& c) {
        if (active == &c) active = nullptr;
        windows.erase(std::remove_if(windows.begin(), windows.end(), [&](const auto& w) { return w.get() == &c; }),
                      windows.end());
        if (!active && !windows.empty()) active = windows.front().get();
    }
};

// The command table with every missing target connected to the document
// windows, as the table will be once they are built.
inline std::vector<CommandEntry> ConnectedTable() {
    std::vector<CommandEntry> table(MainCommandTable().begin(), MainCommandTable().end());
    for (CommandEntry& e : table)
        if (e.missing) {
            e.missing = nullptr;
            e.run = RouteToChild;
        }
    return table;
}

}  // namespace kavro::mainwindow::testing
