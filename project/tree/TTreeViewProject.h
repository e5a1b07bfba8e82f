#pragma once
// The tree control of the project tree: shows a ProjectTree's rows and sends
// expansion, focus, double clicks, drops and the node menus back to it.
#include <QTreeWidget>

namespace kavro::project {
class ProjectTree;
class TreeRow;
}

class QFileSystemWatcher;
class QMenu;

class TTreeViewProject : public QTreeWidget {
    Q_OBJECT
public:
    TTreeViewProject(kavro::project::ProjectTree& tree, QWidget* parent = nullptr);
    ~TTreeViewProject() override;

    kavro::project::ProjectTree& Tree() { return tree_; }
    // Shows the model as it is now (rows, texts, expansion, focus).
    void Sync();
    // The row of an item; nullptr for none.
    static kavro::project::TreeRow* RowOf(QTreeWidgetItem* item);
    QTreeWidgetItem* ItemOf(const kavro::project::TreeRow* row) const;
    // Rebuilds a popup menu from the focused node's actions (FillActionMenu).
    void FillActionMenu(QMenu& menu);
    // "Wybierz położenie": "Dane TERYT" for the focused project, its answer
    // stored in the project.
    void EditTeryt();

signals:
    void FocusChanged();

protected:
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void addItems(QTreeWidgetItem* parentItem, kavro::project::TreeRow* row);
    void afterCommand();
    // The folders of the "Obliczenia" branches shown: a task file saved or
    // deleted there is listed at once.
    void watchTaskFolders();
    void taskFolderChanged(const QString& folder);
    kavro::project::ProjectTree& tree_;
    QFileSystemWatcher* taskFolders_ = nullptr;
    bool syncing_ = false;
};
