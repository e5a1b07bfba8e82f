/*
 * Gives each project tree test its own folders on disk and replaces the user by scripted answers.
 * A test writes projects with makeProject, queues dialog answers and message box replies, calls
 * build() to make a tree over the folder, and runs menu commands by caption with runAction. The
 * tree reaches the fixture through the TreeContext from context(): dialog calls pop the queues,
 * and shell hooks append to vectors and counters that the test compares afterwards. Answers must
 * be queued before the command that asks for them. Calling build() again stands for a restart, as
 * a new tree reads the same folder.
 */
#pragma once
// A projects folder of its own, the scripted user interface, dialogs that
// answer from queues, and a project tree over them with recording hooks.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/store/Tlisttabele.h"
#include "platform/ui/ui.h"
#include "project/tree/projectnodes.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "settings/testsupport/programfolders.h"

namespace kavro::project::testing {

// Answers a dialog call with the front of its queue. An empty queue gives nullopt, the same as a
// queued nullopt, and so stands for a cancelled dialog; ChooseProjects differs.
class QueuedDialogs : public TreeDialogs {
public:
    std::deque<std::optional<NewProjectSettings>> projects;
    std::deque<std::optional<NewTableChoice>> tables;
    // Shared by OpenFile and SaveFile, so the answers are used in the order of the calls to both.
    std::deque<std::optional<std::string>> files;
    std::deque<std::optional<std::string>> folders;
    std::deque<std::optional<std::vector<std::string>>> choices;
    std::deque<std::optional<std::pair<std::string, std::string>>> baseTables;
    std::vector<std::string> offeredProjects;  // what ChooseProjects was shown last
    std::function<bool(const std::string&)> find;  // the step of the last find dialog
    int findDialogs = 0;
    NewProjectSettings lastInitial;

    // Queues settings with the name alone filled in; the initial values the tree offers are not
    // copied into the answer.
    void project(const std::string& name) {
        NewProjectSettings s;
        s.Name = name;
        projects.push_back(s);
    }
    void table(const std::string& name) { tables.push_back(NewTableChoice{name, ""}); }

    std::optional<NewProjectSettings> NewProject(const NewProjectSettings& initial) override {
        lastInitial = initial;
        return pop(projects);
    }
    std::optional<NewTableChoice> NewTable(const std::string&) override { return pop(tables); }
    std::optional<std::string> OpenFile(const std::string&, const std::string&) override { return pop(files); }
    std::optional<std::string> SaveFile(const std::string&, const std::string&, const std::string&,
                                        const std::string&) override {
        return pop(files);
    }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override {
        return pop(folders);
    }
    std::optional<std::pair<std::string, std::string>> ChooseBaseTable(const std::string&) override {
        return pop(baseTables);
    }
    int searchWindows = 0;
    void SearchPoints(ProjectTree&) override { ++searchWindows; }
    // Keeps the step instead of running it, so that a test calls `find` once for each press of the
    // find button.
    void ShowFind(std::function<bool(const std::string&)> findNext) override {
        ++findDialogs;
        find = std::move(findNext);
    }
    std::optional<std::vector<std::string>> ChooseProjects(const std::vector<std::string>& names) override {
        offeredProjects = names;
        // With nothing queued all offered names are chosen. To cancel this dialog a test has to
        // queue a nullopt.
        if (choices.empty()) return names;
        return pop(choices);
    }

private:
    template <class T>
    static std::optional<T> pop(std::deque<std::optional<T>>& q) {
        if (q.empty()) return std::nullopt;
        // Moved out first, because pop_front destroys the element.
        auto v = std::move(q.front());
        q.pop_front();
        return v;
    }
};

class TreeFixture : public ::testing::Test {
protected:
    // Under HOME (the test's own), on the device of its trash.
    static QString scratchTemplate() {
        // QTemporaryDir makes just the last folder of its path, so the home folder has to exist by
        // then.
        QDir().mkpath(QDir::homePath());
        return QDir::homePath() + "/tree-XXXXXX";
    }
    // Declared first and therefore destroyed last, after the members that may still use files in
    // it.
    QTemporaryDir scratch{scratchTemplate()};
    std::string projects;
    std::string program;
    Topcja options;
    kavro::ui::ScriptedUi ui;
    // Takes the address of `ui`, so it stands after it and is destroyed before it.
    kavro::ui::ScopedInstall installed{&ui};
    QueuedDialogs dialogs;
    std::vector<std::string> captions;       // ProjectChanged
    std::vector<std::string> opened;         // OpenTableWindow: folder|table
    std::vector<std::string> closedTables;   // CloseTableWindows
    int closeAll = 0;
    // Makes the CloseAllWindows hook return false; the call is still counted in closeAll.
    bool refuseClose = false;
    std::vector<std::string> readOnly;       // folders that IsWritable denies
    std::unique_ptr<ProjectTree> tree;
    std::unique_ptr<Tlisttabele> tables;  // the current project's list
    ScopedProgramFolders folders;

    // Fills in the paths, which are empty until then, so a derived SetUp has to call this first.
    // The global ProjectsDir is pointed at the same folder that context() hands to the tree.
    void SetUp() override {
        ASSERT_TRUE(scratch.isValid());
        projects = scratch.path().toStdString() + "/projekty";
        program = scratch.path().toStdString() + "/program";
        std::filesystem::create_directories(projects);
        std::filesystem::create_directories(program + "/bin");
        write(program + "/bin/init.INI", "[opcje]\r\nlog=0\r\n");
        ::ProjectsDir = projects;
    }
    void TearDown() override {
        // The tree holds a pointer to `tables`, and members are destroyed in reverse order, which
        // would take the list away first. Hence the explicit order here.
        tree.reset();
        tables.reset();
    }

    // The context carries pointers to members and hooks that capture `this`, so whatever is built
    // from it must not outlive the fixture.
    TreeContext context() {
        TreeContext c;
        c.Options = &options;
        c.ProjectTables = &tables;
        c.ProjectsDir = projects;
        c.InitIni = program + "/bin/init.INI";
        c.User = "jan";
        c.Dialogs = &dialogs;
        c.Shell.CloseAllWindows = [this] {
            ++closeAll;
            return !refuseClose;
        };
        c.Shell.ProjectChanged = [this](const std::string& p) { captions.push_back(p); };
        c.Shell.OpenTableWindow = [this](const std::string& f, const std::string& t) {
            opened.push_back(f + "|" + t);
        };
        c.Shell.CloseTableWindows = [this](const std::string& t) { closedTables.push_back(t); };
        return c;
    }

    // Makes a new tree from what is on disk. The old one is destroyed first, so TreeRow pointers
    // from before the call are dead and have to be looked up again.
    ProjectTree& build(std::uint8_t mode = 0) {
        tree.reset();
        TreeContext c = context();
        c.Mode = mode;
        tree = std::make_unique<ProjectTree>(std::move(c));
        // Set before CreateRoot, so the scripted answer is in force by the time the rows are made.
        // Paths are compared as plain text: an entry with a trailing slash would not match.
        tree->IsWritable = [this](const std::string& folder) {
            for (const std::string& r : readOnly)
                if (folder == r) return false;
            return true;
        };
        tree->CreateRoot();
        return *tree;
    }

    // Replaces an existing file and makes the missing folders above it. Binary mode keeps "\r\n"
    // as written, so files can be compared byte by byte.
    static void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // A missing file reads as an empty string, just like an empty one; use exists() to tell them
    // apart.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool exists(const std::string& path) { return std::filesystem::exists(path); }

    // A project folder with a projekt.ini holding `ini`.
    void makeProject(const std::string& name, const std::string& ini = "[main]\r\n") {
        write(projects + "/" + name + "/projekt.ini", ini);
    }

    // Texts of the children of a row.
    static std::vector<std::string> texts(TreeRow* row) {
        std::vector<std::string> t;
        for (int i = 0; i < row->Count(); ++i) t.push_back(row->Child(i)->Text);
        return t;
    }

    std::vector<std::string> shownTexts() const {
        std::vector<std::string> t;
        for (const auto& s : ui.shown()) t.push_back(s.message.text);
        return t;
    }
    // Searches all messages since the last ui.clear(), so a test that repeats a command clears
    // first.
    bool shown(const std::string& part) const {
        for (const auto& s : ui.shown())
            if (s.message.text.find(part) != std::string::npos) return true;
        return false;
    }

    // Runs the focused node's action of that caption; false when it has none.
    bool runAction(TreeRow* row, const std::string& caption) {
        tree->FocusRow(row);
        for (const TMyAction& a : row->Node()->GetActions()) {
            if (a.Caption == caption && a.Execute) {
                // Returns right after the run without touching `row` again, since a command such
                // as deleting a table can remove it. True says that the command ran, not that it
                // succeeded.
                TTreeModel::Run(a);
                return true;
            }
        }
        return false;
    }
    // Unlike runAction it leaves the focus alone and also counts an action that has no Execute.
    static bool hasAction(TreeRow* row, const std::string& caption) {
        for (const TMyAction& a : row->Node()->GetActions())
            if (a.Caption == caption) return true;
        return false;
    }
};

}  // namespace kavro::project::testing
