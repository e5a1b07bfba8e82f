#pragma once
// Tfrmlegendaf: the legend frame beside the map window, a tree view over the
// legend's TTreeViewLayer (through LegendModel). Rows draw themselves by
// their node; the popup menu holds the focused node's actions; a double
// click acts on the part of the row under the mouse; rows dragged onto a
// row are dropped on its node.
#include <QAbstractItemModel>
#include <QImage>
#include <QTreeView>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "map/legend/legendtree.h"

class QLabel;
class tkodk;
class QMenu;
class QToolBar;

namespace kavro::legend {

// The picture of a code row: the code's point symbol at 1:500, unturned, in
// black on `background`, centred in a bitmap 30 pixels wide and `height`
// high. The drawing libraries must be loaded.
inline constexpr int kCodePictureWidth = 30;
QImage CodeSymbolPicture(std::int32_t code, int height, const QColor& background, tkodk* codes);

// The Qt model of the legend's rows; reset whenever the rows change.
class LegendModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit LegendModel(TTreeModel& rows, QObject* parent = nullptr);
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    static TreeRow* RowOf(const QModelIndex& index);
    QModelIndex IndexOf(const TreeRow* row) const;
    // Shows the rows as they are now.
    void Reset();

private:
    TTreeModel& rows_;
};

class LegendTreeView : public QTreeView {
    Q_OBJECT
public:
    LegendTreeView(TTreeViewLayer& tree, QWidget* parent = nullptr);
    // The drop of the selected rows on `target`.
    void DropOnRow(TreeRow* target);

protected:
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    TTreeViewLayer& tree_;
};

class Tfrmlegendaf : public QWidget {
    Q_OBJECT
public:
    Tfrmlegendaf(Ttabele& table, LegendHooks hooks, QWidget* parent = nullptr);
    ~Tfrmlegendaf() override;

    Ttabele& Table() { return tree_->Table(); }
    TTreeViewLayer& Tree() { return *tree_; }
    LegendTreeView* View() const { return view_; }
    LegendModel* Model() const { return model_; }
    QMenu* PopupMenu2() const { return popup_; }

    void RefreshLayer(std::int32_t nr);
    void RebuildLayers();
    void RebuildRasters();
    void Repaint();
    // Every layer row read again (after the editable layer changed).
    void ReloadLayers();
    // The popup of the focused row's actions.
    void FillActionMenu(QMenu& menu);
    // A double click at x (pixels of the view) on a row.
    void DoubleClickAt(TreeRow* row, int x);

private:
    void showRows();
    void selectionToModel();

    std::unique_ptr<TTreeViewLayer> tree_;
    LegendModel* model_ = nullptr;
    LegendTreeView* view_ = nullptr;
    QMenu* popup_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    bool syncing_ = false;
};

}  // namespace kavro::legend
