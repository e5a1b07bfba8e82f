#pragma once
// The frame of one project tree with its description panes: the "Opis:"
// text, the map preview and inspector of a table, the inspector of a
// project, the progress bar of archive work and the two-panel status bar.
// The main window docks one in "Lista projektów"; the chooser "Projekty"
// holds another in mode 1.
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "project/tree/treecontext.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTableWidget;
class QGroupBox;
class TTreeViewProject;

namespace kavro::project {
class ProjectTree;
}

class Tfrmprojekf : public QWidget {
    Q_OBJECT
public:
    // Dialogs in the context may be left empty: the frame's Qt dialogs serve.
    Tfrmprojekf(kavro::project::TreeContext context, QWidget* parent = nullptr);
    ~Tfrmprojekf() override;

    kavro::project::ProjectTree& Tree() { return *tree_; }
    TTreeViewProject* View() const { return view_; }
    // Dialogs for tests; nullptr restores the frame's own.
    void SetDialogs(kavro::project::TreeDialogs* dialogs);
    // Widths from the registry (defaults: tree 250, dividers 100).
    void LoadLayout();
    // Panes follow the focused row.
    void RefreshPanes();
    void GetSelectedProjectFolder(std::string& folder) const;
    void GetSelectedTableName(std::string& name) const;
    // The description side; the main window shows it when the panel is wide.
    QWidget* DescriptionSide() const { return dp_; }
    void ShowDescription(bool shown);
    // The width of the tree's side (Panel1), whether or not the description
    // side is shown.
    int TreeWidth() const;

private:
    void storeDescription();
    void storeInspector(QTableWidget* inspector);
    void placeSplitter();

    std::unique_ptr<kavro::project::TreeDialogs> ownDialogs_;
    std::unique_ptr<kavro::project::ProjectTree> tree_;
    TTreeViewProject* view_ = nullptr;
    QWidget* panel1_ = nullptr;
    QProgressBar* gau_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QWidget* dp_ = nullptr;
    QPlainTextEdit* memop_ = nullptr;
    QWidget* ptabela_ = nullptr;
    QLabel* preview_ = nullptr;
    QTableWidget* tableInspector_ = nullptr;
    QWidget* pprojekt_ = nullptr;
    QTableWidget* projectInspector_ = nullptr;
    QWidget* prepozytorium_ = nullptr;
    QTableWidget* repositoryInspector_ = nullptr;
    QLabel* status_[2] = {nullptr, nullptr};
    bool filling_ = false;
    int treeWidth_ = 250;
};

// The chooser window "Projekty": a frame in mode 1 with OK and "Anuluj".
class Tfrmproject2 : public QDialog {
    Q_OBJECT
public:
    Tfrmproject2(kavro::project::TreeContext context, QWidget* parent = nullptr);
    Tfrmprojekf* Frame() const { return frame_; }
    void GetSelectedProjectFolder(std::string& folder) const { frame_->GetSelectedProjectFolder(folder); }
    void GetSelectedTableName(std::string& name) const { frame_->GetSelectedTableName(name); }

private:
    Tfrmprojekf* frame_;
};

// "Wybór projektów": a check list of project names, all checked at first.
class Tfrmwypp : public QDialog {
    Q_OBJECT
public:
    Tfrmwypp(const std::vector<std::string>& names, QWidget* parent = nullptr);
    std::vector<std::string> Checked() const;
    void SetAllChecked(bool checked);

private:
    class QListWidget* lista_;
};

// "Zakładanie nowego projektu".
class Tfrmnewproject : public QDialog {
    Q_OBJECT
public:
    Tfrmnewproject(const kavro::project::NewProjectSettings& initial, QWidget* parent = nullptr);
    ~Tfrmnewproject() override;
    kavro::project::NewProjectSettings Values() const;

private:
    struct Controls;
    std::unique_ptr<Controls> c_;
};

// The find dialog of the tree's search ("Znajdź", not modal): the text and
// "Znajdź następny", which runs one search step.
class TProjectFindDialog : public QDialog {
    Q_OBJECT
public:
    TProjectFindDialog(std::function<bool(const std::string&)> findNext, QWidget* parent = nullptr);
    // One step with the typed text; false when nothing more was found.
    bool FindNext();

private:
    std::function<bool(const std::string&)> findNext_;
    class QLineEdit* text_;
    QPushButton* next_;
};

// The Qt dialogs of the tree.
class QtTreeDialogs : public kavro::project::TreeDialogs {
public:
    explicit QtTreeDialogs(QWidget* parent) : parent_(parent) {}
    ~QtTreeDialogs() override;
    std::optional<kavro::project::NewProjectSettings> NewProject(
        const kavro::project::NewProjectSettings& initial) override;
    std::optional<kavro::project::NewTableChoice> NewTable(const std::string& projectFolder) override;
    std::optional<std::string> OpenFile(const std::string& caption, const std::string& filter) override;
    std::optional<std::string> SaveFile(const std::string& caption, const std::string& filter,
                                        const std::string& initialName, const std::string& defaultSuffix) override;
    std::optional<std::string> ChooseFolder(const std::string& caption, const std::string& start) override;
    std::optional<std::vector<std::string>> ChooseProjects(const std::vector<std::string>& names) override;
    std::optional<std::pair<std::string, std::string>> ChooseBaseTable(const std::string& start) override;
    void ShowFind(std::function<bool(const std::string&)> findNext) override;
    void SearchPoints(kavro::project::ProjectTree& tree) override;
    // The dialog of the running search; nullptr when none is open.
    TProjectFindDialog* FindDialog() const { return find_; }

private:
    QWidget* parent_;
    QPointer<TProjectFindDialog> find_;
};
