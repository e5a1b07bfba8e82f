/*
 * Shows the rows of a ProjectTree as Qt items and turns expansion, focus changes, double clicks,
 * menus and drops into calls on that tree or its nodes. The model is the master: Sync throws the
 * items away and rebuilds them, and an item keeps just a pointer to its row. Where a rebuild could
 * delete an item whose signal is still running, it is put off to the event loop. syncing_ mutes
 * the signal handlers while expansion, focus and selection are restored. FocusChanged tells the
 * surrounding frame to read the focused node again.
 */
#include "project/tree/TTreeViewProject.h"

#include <QAction>
#include <QDropEvent>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QMenu>
#include <QMetaObject>
#include <QTimer>
#include <functional>
#include <set>
#include <string>

#include "project/teryt/Tteryt_dlg.h"
#include "project/tree/computenodes.h"
#include "project/tree/inspectorrow.h"
#include "project/tree/projectnodes.h"

using namespace kavro::project;

namespace {

// The item role that holds the TreeRow pointer as void*. addItems writes it and RowOf casts it
// back, so both must use the same pointer type.
constexpr int kRowRole = Qt::UserRole + 1;

}  // namespace

// The view keeps a reference to the tree, so the tree must outlive it.
TTreeViewProject::TTreeViewProject(ProjectTree& tree, QWidget* parent) : QTreeWidget(parent), tree_(tree) {
    setObjectName("TreeViewProject");
    setColumnCount(1);
    header()->hide();
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setContextMenuPolicy(Qt::CustomContextMenu);
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    setPalette(p);

    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        // Sync expands items itself, which raises this same signal; without the test a rebuild
        // would queue further expansions and rebuilds.
        if (syncing_) return;
        TreeRow* row = RowOf(item);
        if (!row) return;
        // The children are built after the signal: the items are made anew.
        QMetaObject::invokeMethod(this, [this, row] {
            tree_.Model.Expand(row);
            Sync();
        }, Qt::QueuedConnection);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (syncing_) return;
        // Just the flag changes, so no rebuild is needed; the next Sync reads Expanded to decide
        // which items to open.
        if (TreeRow* row = RowOf(item)) row->Expanded = false;
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
        // The current item may change while Sync clears and refills the items; passing that on
        // would overwrite the model's focus before Sync has read it.
        if (syncing_) return;
        tree_.Model.Select(RowOf(current));
        tree_.Model.SetFocused(RowOf(current));
        emit FocusChanged();
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        TreeRow* row = RowOf(item);
        if (!row || !row->Node()) return;
        const QPoint pos = viewport()->mapFromGlobal(QCursor::pos());
        // The node gets the cursor's horizontal position, corrected for scrolling and for the
        // row's depth: x 70 without scrolling on a level 2 row gives 70 + 0 - 32 - 16 = 22.
        row->Node()->DoubleClickAt(pos.x() + horizontalOffset() - 16 * row->Level() - 16);
        tree_.OpenFocused();
        afterCommand();
    });
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Making the item current moves the model's focus through currentItemChanged, and
        // FillActionMenu works from that focus. A click on empty space shows the menu of the row
        // that was focused before.
        if (QTreeWidgetItem* item = itemAt(pos)) setCurrentItem(item);
        QMenu menu;
        FillActionMenu(menu);
        if (!menu.isEmpty()) menu.exec(viewport()->mapToGlobal(pos));
    });
    taskFolders_ = new QFileSystemWatcher(this);
    connect(taskFolders_, &QFileSystemWatcher::directoryChanged, this, &TTreeViewProject::taskFolderChanged);
    // With this as the timer's receiver, a pending Sync is dropped if the view is destroyed first.
    tree_.Model.OnChanged = [this] {
        // Changes made while a command runs are shown once it has returned.
        QTimer::singleShot(0, this, [this] { Sync(); });
    };
}

// The callback captures this view while the tree lives on, so a later change would call into a
// deleted object if it stayed set.
TTreeViewProject::~TTreeViewProject() { tree_.Model.OnChanged = nullptr; }

TreeRow* TTreeViewProject::RowOf(QTreeWidgetItem* item) {
    return item ? static_cast<TreeRow*>(item->data(0, kRowRole).value<void*>()) : nullptr;
}

// Searches the items one by one. The result is good until the next Sync, which deletes the items.
QTreeWidgetItem* TTreeViewProject::ItemOf(const TreeRow* row) const {
    for (QTreeWidgetItemIterator it(const_cast<TTreeViewProject*>(this)); *it; ++it)
        if (RowOf(*it) == row) return *it;
    return nullptr;
}

// Builds the items depth first, in the model's order. The row passed in gets no item itself, which
// lets Sync start from Top().
void TTreeViewProject::addItems(QTreeWidgetItem* parentItem, TreeRow* row) {
    for (int i = 0; i < row->Count(); ++i) {
        TreeRow* r = row->Child(i);
        auto* item = new QTreeWidgetItem(parentItem);
        item->setData(0, kRowRole, QVariant::fromValue(static_cast<void*>(r)));
        item->setText(0, QString::fromStdString(r->Text));
        QFont f = font();
        if (auto* p = dynamic_cast<TProjectNodeClass*>(r->Node())) {
            if (p->IsCurrent()) {
                f.setBold(true);
                item->setForeground(0, Qt::red);
            }
            // This overrides the test above: a current project with State 1 ends up grey and not
            // bold.
            if (p->Meta.State == 1) {
                f.setBold(false);
                item->setForeground(0, QColor(128, 128, 128));
            }
        } else if (auto* folder = dynamic_cast<TRootProjectFolderNodeClass*>(r->Node())) {
            if (folder->IsRoot()) f.setBold(true);
            else if (folder->IsProjectFolder()) item->setForeground(0, Qt::blue);
        } else if (auto* v = dynamic_cast<TRepertoriumNodeClass*>(r->Node())) {
            if (v->NamedLikeCurrent()) {
                f.setBold(true);
                item->setForeground(0, Qt::red);
            }
        } else if (dynamic_cast<TRootCountNodeClass*>(r->Node()) ||
                   dynamic_cast<TRootRepertoriumNodeClass*>(r->Node())) {
            f.setBold(true);
        }
        item->setFont(0, f);
        // Items accept drops as far as Qt is concerned; dragMoveEvent asks the node for the real
        // answer. Rows without a node, table nodes and rows on level 0 cannot be dragged.
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
        if (r->Node() && dynamic_cast<TProjectTableNodeClass*>(r->Node()) == nullptr && r->Level() > 0)
            flags |= Qt::ItemIsDragEnabled;
        item->setFlags(flags);
        addItems(item, r);
    }
}

// Item pointers held from before the call are invalid afterwards. The handlers are muted during
// the work, so listeners get a single FocusChanged at the end.
void TTreeViewProject::Sync() {
    syncing_ = true;
    clear();
    addItems(invisibleRootItem(), &tree_.Model.Top());
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (TreeRow* r = RowOf(*it); r && r->Expanded) (*it)->setExpanded(true);
    if (QTreeWidgetItem* f = ItemOf(tree_.Model.Focused())) {
        setCurrentItem(f);
        scrollToItem(f);
    }
    // Making an item current can replace the selection, so the model's selected rows are marked
    // after the focus is set.
    for (TreeRow* r : tree_.Model.Selection())
        if (QTreeWidgetItem* i = ItemOf(r)) i->setSelected(true);
    syncing_ = false;
    watchTaskFolders();
    emit FocusChanged();
}

// Adjusts the watcher by difference: with A and B watched and B and C shown, A is removed, C is
// added and B stays untouched. The set merges rows that share a folder.
void TTreeViewProject::watchTaskFolders() {
    std::set<QString> shown;
    for (TreeRow* r = tree_.Model.Top().Count() ? tree_.Model.Top().Child(0) : nullptr; r; r = r->NextInTree())
        if (auto* head = dynamic_cast<TRootCountNodeClass*>(r->Node())) shown.insert(QString::fromStdString(head->Path));
    const QStringList watched = taskFolders_->directories();
    for (const QString& d : watched)
        if (!shown.count(d)) taskFolders_->removePath(d);
    for (const QString& d : shown)
        if (!watched.contains(d)) taskFolders_->addPath(d);
}

void TTreeViewProject::taskFolderChanged(const QString& folder) {
    const std::string path = folder.toStdString();
    bool changed = false;
    for (TreeRow* r = tree_.Model.Top().Count() ? tree_.Model.Top().Child(0) : nullptr; r; r = r->NextInTree()) {
        auto* kind = dynamic_cast<TCountNodeClass*>(r->Node());
        // The |= does not short-circuit, so a matching row refreshes its files even after an
        // earlier one reported a change. Item rows also cast to TCountNodeClass and have to be
        // excluded by name.
        if (kind && !dynamic_cast<TItemCountNodeClass*>(kind) && kind->Path == path) changed |= kind->RefreshTaskFiles();
    }
    if (changed) Sync();
}

void TTreeViewProject::afterCommand() {
    // Not at once: the item that started the command may still be in use.
    QTimer::singleShot(0, this, [this] { Sync(); });
}

void TTreeViewProject::FillActionMenu(QMenu& menu) {
    menu.clear();
    TreeRow* row = tree_.Model.Focused();
    // The menu stays empty here, and the context menu handler then shows no popup.
    if (!row || !row->Node()) return;
    // The menu keeps its own copy of the actions: a handler may delete the row.
    auto actions = std::make_shared<ActionList>(row->Node()->GetActions());
    const std::vector<MenuItemLayout> layout = LayoutActionMenu(*actions);
    std::function<void(QMenu&, const std::vector<MenuItemLayout>&)> fill = [&](QMenu& m,
                                                                            const std::vector<MenuItemLayout>& items) {
        for (const MenuItemLayout& i : items) {
            if (i.Header) {
                QMenu* sub = m.addMenu(QString::fromStdString(i.Action->Caption));
                fill(*sub, i.Children);
                continue;
            }
            if (i.IsSeparator) {
                m.addSeparator();
                continue;
            }
            QAction* a = m.addAction(QString::fromStdString(i.Action->Caption));
            // An action without a tick is not made checkable at all. setCheckable must come first,
            // because setChecked has no effect on an action that is not checkable.
            a->setCheckable(i.Action->Checked);
            a->setChecked(i.Action->Checked);
            const TMyAction* act = i.Action;
            // act points to an action of the shared list; capturing actions keeps that list alive
            // as long as the menu entry.
            connect(a, &QAction::triggered, this, [this, actions, act] {
                TTreeModel::Run(*act);
                afterCommand();
            });
        }
    };
    fill(menu, layout);
}

void TTreeViewProject::EditTeryt() {
    TreeRow* row = tree_.Model.Focused();
    auto* project = row ? dynamic_cast<kavro::project::TProjectNodeClass*>(row->Node()) : nullptr;
    if (!project) return;
    const std::string& ini = tree_.Context.InitIni;
    const std::size_t slash = ini.find_last_of('/');
    // The folder part of the ini path: "/opt/bin/a.ini" gives "/opt/bin", and a bare "a.ini" gives
    // ".".
    const std::string binDir = slash == std::string::npos ? std::string(".") : ini.substr(0, slash);
    const auto values = RunTerytDialog(this, binDir, kavro::project::ProjectLocation(*project));
    if (!values) return;
    kavro::project::StoreProjectLocation(*project, *values);
    // No row has changed, so there is no Sync; the signal alone makes the frame show the new
    // location.
    emit FocusChanged();
}

void TTreeViewProject::dragMoveEvent(QDragMoveEvent* e) {
    QTreeWidgetItem* target = itemAt(e->position().toPoint());
    TreeRow* dragged = RowOf(currentItem());
    bool ok = false;
    if (target && dragged && dragged->Node()) {
        // The dragged node answers for the row under the cursor.
        TreeRow* focus = tree_.Model.Focused();
        // CanDrop takes no target, so the target is lent to the model as its focus for this one
        // call and the old focus is put back straight after.
        tree_.Model.SetFocused(RowOf(target));
        ok = dragged->Node()->CanDrop();
        tree_.Model.SetFocused(focus);
    }
    if (ok) e->acceptProposedAction();
    else e->ignore();
}

void TTreeViewProject::dropEvent(QDropEvent* e) {
    QTreeWidgetItem* target = itemAt(e->position().toPoint());
    std::vector<TreeRow*> dragged;
    for (QTreeWidgetItem* i : selectedItems())
        if (TreeRow* r = RowOf(i)) dragged.push_back(r);
    // Qt removes the dragged items itself after a MoveAction. Reporting IgnoreAction prevents
    // that: the model does the move and Sync rebuilds the items.
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
    if (!target) return;
    // Drop runs with the target focused, the same state in which dragMoveEvent asked CanDrop.
    tree_.Model.SetFocused(RowOf(target));
    tree_.Model.Drop(dragged, RowOf(target));
    Sync();
}
