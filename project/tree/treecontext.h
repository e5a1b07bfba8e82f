#pragma once
// What the project tree takes from the program around it: the options record
// whose current project it sets, the projects folder, the user, the window
// hooks of the main window and the dialogs it asks through.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct Topcja;
class Tlisttabele;
class tkodk;
class TPolStr;

namespace kavro::project {

class ProjectTree;

// The values of the dialog "Zakładanie nowego projektu".
struct NewProjectSettings {
    std::string Name;
    int XY = 2, H = 3, Area = 0, HorizontalAngles = 4;  // decimal places
    int Projection = 0;    // 0 brak, 1 układ 65, 2 współczynnik, 3 układ 2000, 4 układ 1992
    int Zone1965 = 0;      // list index
    int Meridian2000 = 0;  // list index
    std::string ScaleFactor;
    int AngleUnit = 0;     // 0 grady, 1 stopnie, 2 stopnie dziesiętnie
    int AreaUnit = 2;      // 0 hektary, 1 ary, 2 m2
    int CodeSet = 0;
};

// The dialog "Nowa tabela": a name and a template file (empty for none).
struct NewTableChoice {
    std::string Name;
    std::string Template;
};

// Dialogs the tree opens. The frame gives the Qt ones; tests give their own.
class TreeDialogs {
public:
    virtual ~TreeDialogs() = default;
    virtual std::optional<NewProjectSettings> NewProject(const NewProjectSettings& initial) = 0;
    virtual std::optional<NewTableChoice> NewTable(const std::string& projectFolder) = 0;
    // An existing file; `filter` as Qt's name filters ("Pliki ZIP (*.zip)").
    virtual std::optional<std::string> OpenFile(const std::string& caption, const std::string& filter) = 0;
    // A file to write; the suffix is added when the name has none.
    virtual std::optional<std::string> SaveFile(const std::string& caption, const std::string& filter,
                                                const std::string& initialName,
                                                const std::string& defaultSuffix) = 0;
    virtual std::optional<std::string> ChooseFolder(const std::string& caption, const std::string& start) = 0;
    // "Tabela podstawowa": a folder (starting at `start`) and one of the
    // tables BaseTableCandidates lists in it; {folder, table}.
    virtual std::optional<std::pair<std::string, std::string>> ChooseBaseTable(const std::string& start) = 0;
    // "Wybór projektów": the checked names, all checked at first.
    virtual std::optional<std::vector<std::string>> ChooseProjects(const std::vector<std::string>& names) = 0;
    // The find dialog of a search, not modal: each step the user asks for
    // calls `findNext` with the typed text (true when a project was found).
    // A new search replaces the dialog of the one before.
    virtual void ShowFind(std::function<bool(const std::string& text)> findNext) = 0;
    // "Wyszukaj punkty": the point search over the tree's projects, modal.
    virtual void SearchPoints(ProjectTree& tree) = 0;
};

// What the tree asks of the main window. Each hook may be empty.
struct TreeShell {
    // Closes every document window; false when one refused to close.
    std::function<bool()> CloseAllWindows;
    // The current project changed (empty: none is open): the caption follows.
    std::function<void(const std::string& project)> ProjectChanged;
    // Opens or brings to the front the point-table window of a table.
    std::function<void(const std::string& projectFolder, const std::string& table)> OpenTableWindow;
    // Closes the point-table and map windows of a table (name compared
    // without regard to case).
    std::function<void(const std::string& table)> CloseTableWindows;
    // The work or base table changed: computation windows rebind.
    std::function<void()> RebindComputationWindows;
    // A computation window of kind 0..16 (the kinds of the "Obliczenia"
    // branch): empty, or with the task file at `path` opened in it.
    std::function<void(int kind)> NewComputationTask;
    std::function<void(int kind, const std::string& path)> OpenComputationTask;
    // The projects folder changed.
    std::function<void(const std::string& folder)> ProjectsDirChanged;
};

struct TreeContext {
    Topcja* Options = nullptr;  // the current project and its tables; required
    // The table list of the current project, made and dropped as projects
    // open and close; required.
    std::unique_ptr<Tlisttabele>* ProjectTables = nullptr;
    std::string ProjectsDir;
    std::string InitIni;        // <ProgramDir>/bin/init.INI
    std::string User;
    bool CharacterCodes = false;
    tkodk* Codes = nullptr;     // the code dictionary of the tables; not owned
    // The point clipboard, where found points are copied; may give null.
    std::function<TPolStr*()> Clipboard;
    std::uint8_t Mode = 0;      // 0 the main window's list, 1 the "Projekty" chooser
    TreeShell Shell;
    TreeDialogs* Dialogs = nullptr;
    // Progress of archive work: percent 0..100; returns false to cancel.
    std::function<bool(int percent)> Progress;
    std::function<void(bool visible)> ShowProgress;
    // The frame's status bar: panel 0 the projects folder, 1 the repository.
    std::function<void(int panel, const std::string& text)> Status;
};

}  // namespace kavro::project
