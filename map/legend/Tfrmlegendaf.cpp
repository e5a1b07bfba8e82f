/*
 * Shows the project's tree of folders, layers, rasters and codes in a Qt tree view and passes the
 * user's clicks, drops and menu choices to the nodes. The Qt model is a thin adapter: its indexes
 * carry pointers to the tree's own rows, and the delegate paints each row by its node's type. A
 * change in the tree leads to showRows, which resets the Qt model and restores expansion and
 * focus; a selection in the view goes back through selectionToModel. The flag syncing_ keeps these
 * two directions from setting each other off.
 */
#include "map/legend/Tfrmlegendaf.h"

#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/store/Ttabele.h"
#include "core/store/neighbours.h"
#include "map/graphics/graphics.h"
#include "map/legend/Tfrmrasterdescription.h"
#include "map/legend/legendnodes.h"
#include "map/legend/legendwindows.h"
#include "map/render/trysuj.h"
#include "map/render/trysujoptions.h"
#include "map/symbols/drawinglibraries.h"
#include "map/window/layerswatch.h"
#include "platform/gdi/canvas.h"
#include "platform/ui/ui.h"

namespace kavro::legend {

namespace {

void checkBox(QPainter* p, const QRect& r, bool ticked, const QColor& pen) {
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRect(QPoint(r.left() + 2, r.top() + 2), QPoint(r.left() + 12, r.top() + 12)));
    if (!ticked) return;
    // The tick is one bent line drawn three times, each a pixel lower, which makes it three pixels
    // thick.
    for (int i = 0; i < 3; ++i) {
        const QPoint a(r.left() + 4, r.top() + 6 + i), b(r.left() + 6, r.top() + 8 + i), c(r.left() + 11, r.top() + 3 + i);
        p->drawLine(a, b);
        p->drawLine(b, c);
    }
}

// Each row draws itself by its node.
class RowDelegate : public QStyledItemDelegate {
public:
    // Keeps a reference, so the table must outlive the delegate; the code symbols are looked up
    // through it at paint time.
    RowDelegate(Ttabele& table, QObject* parent) : QStyledItemDelegate(parent), table_(table) {}
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& index) const override {
        TreeRow* row = LegendModel::RowOf(index);
        TNodeClass* node = row ? row->Node() : nullptr;
        // A row without a node gets Qt's standard painting with the text from LegendModel::data.
        // This return comes before save(), so save and restore stay paired.
        if (!node) return QStyledItemDelegate::paint(p, o, index);
        const bool selected = o.state & QStyle::State_Selected;
        const QRect r = o.rect;
        p->save();
        p->fillRect(r, selected ? o.palette.highlight() : o.palette.base());
        const QColor text = selected ? o.palette.highlightedText().color() : o.palette.text().color();
        QFont f = p->font();
        f.setPointSize(8);
        if (auto* layer = dynamic_cast<TLayerNodeClass*>(node)) {
            checkBox(p, r, layer->Visible, text);
            int x = r.left() + 21;
            const QColor colour =
                layer->Visible ? kavro::mapwindow::LayerColour(layer->Colour) : QColor(0x80, 0x80, 0x80);
            // The sample line appears only if the low seven bits are not all zero. Bits 8 to 11
            // give its width: 0x0501 holds 5 there, so the pen is 1 + 5 / 2 = 3 pixels wide.
            if ((layer->LineType & 0x7F) != 0) {
                QPen pen(colour);
                pen.setWidth(1 + ((layer->LineType >> 8) & 0x0F) / 2);
                p->setPen(pen);
                p->drawLine(x, (r.top() + r.bottom()) / 2, x + 30, (r.top() + r.bottom()) / 2);
            }
            // From here x is where the caption will start: 57 pixels from the row's edge, 93 after
            // a fill sample, and 18 more after the "x" of a layer that is not printed, so at most
            // 111.
            x = r.left() + 57;
            if (layer->FillPattern >= 1) {
                p->setPen(colour);
                p->setBrush(QBrush(colour, kavro::mapwindow::LayerFillBrushStyle(layer->FillPattern)));
                p->drawRect(QRect(QPoint(x - 2, r.top() + 1), QPoint(x + 31, r.bottom() - 1)));
                x = r.left() + 93;
            }
            if (!layer->Printable) {
                p->setPen(Qt::red);
                p->drawText(QRect(x, r.top(), 16, r.height()), Qt::AlignCenter, "x");
                x += 18;
            }
            const bool editable = layer->IsEditable();
            f.setBold(editable);
            p->setFont(f);
            // The order decides: selection wins over editable, and editable over hidden. An
            // unselected layer that is both hidden and editable is therefore red, not grey, while
            // its samples are still grey.
            p->setPen(selected ? text : editable ? QColor(Qt::red) : !layer->Visible ? QColor(0x80, 0x80, 0x80) : text);
            p->drawText(QRect(x, r.top() + 1, r.right() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        QString::fromStdString(node->Caption));
        } else if (auto* raster = dynamic_cast<TRasterNodeClass*>(node)) {
            // A node may have no raster object; its box is then drawn without a tick.
            checkBox(p, r, raster->Raster && raster->Raster->Visible, text);
            f.setBold(true);
            p->setFont(f);
            p->setPen(selected ? text : raster->Found ? text : QColor(0x80, 0x80, 0x80));
            p->drawText(QRect(r.left() + 20, r.top() + 1, r.width() - 20, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        QString::fromStdString(node->Caption));
        } else if (auto* code = dynamic_cast<TCodeNodeClass*>(node)) {
            const QColor back = selected ? o.palette.highlight().color() : o.palette.base().color();
            // The symbol is rendered anew at each paint, on the row's current background, so that
            // it also blends in with a selected row.
            p->drawImage(r.left() + 5, r.top(), CodeSymbolPicture(code->Code, r.height(), back, table_.Options.Codes));
            f.setBold(false);
            p->setFont(f);
            p->setPen(selected ? text : QColor(0, 0x80, 0));
            p->drawText(QRect(r.left() + 40, r.top() + 1, r.width() - 40, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        QString::fromStdString(node->Caption));
        } else {
            f.setBold(true);
            p->setFont(f);
            QColor c = text;
            if (!selected && dynamic_cast<TFolderNodeClass*>(node)) c = Qt::blue;
            if (!selected && dynamic_cast<TFolderRasterNodeClass*>(node)) c = QColor(0, 0x80, 0);
            p->setPen(c);
            p->drawText(QRect(r.left() + 10, r.top() + 1, r.width() - 10, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        QString::fromStdString(node->Caption));
        }
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        QSize s = QStyledItemDelegate::sizeHint(o, i);
        // A base hint of 50 by 14 becomes 120 by 17, and one of 100 by 20 becomes 160 by 20.
        return {std::max(s.width() + 60, 120), std::max(s.height(), 17)};
    }

private:
    Ttabele& table_;
};

constexpr const char* kRowsMime = "application/x-kavro-legend-rows";

}  // namespace

// Draws one code's symbol with a temporary renderer that has no table, only the code list, at a
// fixed scale of 1:500. The caller gets an independent image.
QImage CodeSymbolPicture(std::int32_t code, int height, const QColor& background, tkodk* codes) {
    height = std::max(height, 1);
    // Red goes into the lowest byte, the reverse of Qt's order: red 255, green 128, blue 0 gives
    // 0x0080FF.
    const kavro::gdi::Colour back = static_cast<kavro::gdi::Colour>(background.red()) |
                                    static_cast<kavro::gdi::Colour>(background.green()) << 8 |
                                    static_cast<kavro::gdi::Colour>(background.blue()) << 16;
    const std::unique_ptr<kavro::gdi::Canvas> bitmap =
        kavro::gdi::Canvas::bitmap(kCodePictureWidth, height, back, ScreenPixelsPerInch);
    TrysujOptions options;
    options.Codes = codes;
    Trysuj r(bitmap.get(), nullptr, ScreenPixelsPerInch, ScreenPixelsPerInch, 0, options);
    r.NominalScale = 500;
    r.DotForMissingSymbol = false;
    r.SimpleDrawing = false;
    r.BackgroundColour = back;
    r.SetScale(500);
    // The map point (0, 0) at the bitmap's centre.
    r.OriginX = r.OriginY = 0;
    const double cx = kCodePictureWidth / 2.0, cy = height / 2.0;
    const double ax = r.ScreenXF(1, 0), ay = r.ScreenYF(1, 0), bx = r.ScreenXF(0, 1), by = r.ScreenYF(0, 1);
    // Solves for the origin by Cramer's rule. With steps (0, -10) for X and (10, 0) for Y and a
    // centre of (16, 8), det is 100 and the origin becomes (0.8, -1.6); point (0, 0) then lands at
    // 1.6 * 10 = 16 and 0.8 * 10 = 8.
    const double det = ax * by - bx * ay;
    // A zero determinant would mean a division by zero; the origin then stays at (0, 0).
    if (det != 0) {
        r.OriginX = -(cx * by - bx * cy) / det;
        r.OriginY = -(ax * cy - cx * ay) / det;
    }
    const kavro::gdi::Rect all{0, 0, kCodePictureWidth, height};
    r.DrawBackground(all);
    r.DrawSymbol(0, code, 0, 0, 0, all, true);
    // The canvas is destroyed on return, so the image is copied deeply first.
    return bitmap->image()->copy();
}

// ---------------------------------------------------------------- model

LegendModel::LegendModel(TTreeModel& rows, QObject* parent) : QAbstractItemModel(parent), rows_(rows) {}

// The pointer is the one given to createIndex. It is valid only while the row exists, so a change
// to the rows must be followed by Reset before old indexes are used again.
TreeRow* LegendModel::RowOf(const QModelIndex& index) {
    return index.isValid() ? static_cast<TreeRow*>(index.internalPointer()) : nullptr;
}

// An invalid parent stands for the top row, which is never shown itself. Rows out of range and
// columns other than 0 give an invalid index.
QModelIndex LegendModel::index(int row, int column, const QModelIndex& parent) const {
    TreeRow* p = parent.isValid() ? RowOf(parent) : &rows_.Top();
    if (!p || row < 0 || row >= p->Count() || column != 0) return {};
    return createIndex(row, 0, p->Child(row));
}

// Rows of the first level report no parent, which matches index(), where the top row is the
// invalid index.
QModelIndex LegendModel::parent(const QModelIndex& child) const {
    TreeRow* r = RowOf(child);
    if (!r || !r->Parent() || r->Parent() == &rows_.Top()) return {};
    return createIndex(r->Parent()->Index(), 0, r->Parent());
}

int LegendModel::rowCount(const QModelIndex& parent) const {
    // By Qt's convention only column 0 has children.
    if (parent.column() > 0) return 0;
    TreeRow* p = parent.isValid() ? RowOf(parent) : &rows_.Top();
    return p ? p->Count() : 0;
}

QVariant LegendModel::data(const QModelIndex& index, int role) const {
    TreeRow* r = RowOf(index);
    if (!r) return {};
    // The delegate paints captions itself, but the base size hint still measures this text.
    if (role == Qt::DisplayRole) return QString::fromStdString(r->Node() ? r->Node()->Caption : r->Text);
    return {};
}

Qt::ItemFlags LegendModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList LegendModel::mimeTypes() const { return {kRowsMime}; }

QMimeData* LegendModel::mimeData(const QModelIndexList&) const {
    auto* m = new QMimeData;
    m->setData(kRowsMime, "rows");  // the rows are the selection
    return m;
}

// The reverse of RowOf; null, the top row and a detached row give an invalid index.
QModelIndex LegendModel::IndexOf(const TreeRow* row) const {
    if (!row || row == &rows_.Top() || !row->Parent()) return {};
    return createIndex(row->Index(), 0, const_cast<TreeRow*>(row));
}

// Nothing happens between the two calls because the rows have already changed by then. The view
// drops its indexes, expansion and current row, which showRows puts back.
void LegendModel::Reset() {
    beginResetModel();
    endResetModel();
}

// ---------------------------------------------------------------- view

LegendTreeView::LegendTreeView(TTreeViewLayer& tree, QWidget* parent) : QTreeView(parent), tree_(tree) {
    setObjectName("dxTreeList1");
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // A view does not own its delegate, so the parent given here is what deletes it.
    setItemDelegate(new RowDelegate(tree.Table(), this));
}

void LegendTreeView::dragMoveEvent(QDragMoveEvent* e) {
    TreeRow* target = LegendModel::RowOf(indexAt(e->position().toPoint()));
    // The focus follows the mouse even where a drop is refused, while currentIndex() still gives
    // the dragged row. Only that row is asked whether it can be dropped, not the whole selection.
    tree_.Model().SetFocused(target);
    TreeRow* dragged = LegendModel::RowOf(currentIndex());
    if (target && dragged && dragged->Node() && dragged->Node()->CanDrop())
        e->acceptProposedAction();
    else
        e->ignore();
}

void LegendTreeView::dropEvent(QDropEvent* e) {
    TreeRow* target = LegendModel::RowOf(indexAt(e->position().toPoint()));
    // The tree moves the rows itself. If the drag ended as a move, Qt's view would afterwards
    // remove the source rows through the model.
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
    if (target) DropOnRow(target);
}

void LegendTreeView::DropOnRow(TreeRow* target) {
    // Taken before the focus moves to the target, so the focus change cannot alter which rows are
    // moved.
    std::vector<TreeRow*> dragged = tree_.Model().Selection();
    tree_.Model().SetFocused(target);
    kavro::project::TTreeModel& m = tree_.Model();
    try {
        m.Drop(dragged, target);
    } catch (const std::exception& ex) {
        kavro::ui::showError(ex.what());
    }
    // Reached after a failed drop too, so the view shows the rows as they then stand.
    m.Changed();
}

// ---------------------------------------------------------------- frame

Tfrmlegendaf::Tfrmlegendaf(Ttabele& table, LegendHooks hooks, QWidget* parent)
    : QWidget(parent), tree_(std::make_unique<TTreeViewLayer>(table, std::move(hooks))) {
    setObjectName("frmlegendaf");
    LoadDrawingLibraries();  // the code rows' symbols
    // Hooks supplied by the caller are kept; only empty ones get the standard windows.
    if (!tree_->Hooks.ChooseLayers)
        tree_->Hooks.ChooseLayers = [this](std::vector<std::pair<std::string, bool>>& items) {
            return ChooseLayersInWindow(items, this);
        };
    if (!tree_->Hooks.ShowRasterDescription) tree_->Hooks.ShowRasterDescription = ShowRasterDescriptionDialog;
    if (!tree_->Hooks.ChooseFile)
        tree_->Hooks.ChooseFile = [this](const std::string& extension, const std::string& filter) {
            return ChooseFileInWindow(extension, filter, this);
        };
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName("ToolBar1");
    toolBar_->hide();  // kept in step with the focused row, never shown
    view_ = new LegendTreeView(*tree_, this);
    model_ = new LegendModel(tree_->Model(), this);
    view_->setModel(model_);
    l->addWidget(view_, 1);
    auto* status = new QWidget(this);
    status->setObjectName("StatusBar1");
    auto* sl = new QHBoxLayout(status);
    sl->setContentsMargins(2, 0, 2, 0);
    auto* folders = new QLabel(QString::fromUtf8(" Folderów: "), status);
    folders->setMinimumWidth(150);
    sl->addWidget(folders);
    sl->addWidget(new QLabel(" Warstw: ", status), 1);
    l->addWidget(status);
    popup_ = new QMenu(this);
    popup_->setObjectName("PopupMenu2");
    // Filled at each opening, so the entries belong to the row focused at that moment.
    connect(popup_, &QMenu::aboutToShow, this, [this] { FillActionMenu(*popup_); });
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The focus must move before the popup opens, because the menu is built from the focused
        // row. A click on empty space keeps the previous focus and its menu.
        if (TreeRow* r = LegendModel::RowOf(view_->indexAt(at))) tree_->Model().SetFocused(r);
        popup_->popup(view_->viewport()->mapToGlobal(at));
    });
    connect(view_, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) {
        // The signal carries no position, so the cursor is read and converted to the viewport's
        // coordinates.
        const QPoint at = view_->viewport()->mapFromGlobal(QCursor::pos());
        DoubleClickAt(LegendModel::RowOf(i), at.x());
    });
    tree_->Model().OnChanged = [this] {
        if (!syncing_) showRows();
    };
    showRows();
}

Tfrmlegendaf::~Tfrmlegendaf() {
    // The tree is a member and dies before the child widgets, which QWidget's destructor deletes.
    // The callback and the view's model are therefore detached first, so that neither reaches
    // freed rows or a half-destroyed frame.
    tree_->Model().OnChanged = nullptr;
    view_->setModel(nullptr);
    FreeDrawingLibraries();
}

void Tfrmlegendaf::showRows() {
    // Resetting and setting the current index change the view's selection; the flag stops
    // selectionToModel from writing those interim states into the tree.
    syncing_ = true;
    std::vector<TreeRow*> expanded;
    // Expansion is read from the rows' own flags, since the view forgets its state on reset.
    for (TreeRow* r = tree_->Model().Top().Count() ? tree_->Model().Top().Child(0) : nullptr; r; r = r->NextInTree())
        if (r->Expanded) expanded.push_back(r);
    model_->Reset();
    for (TreeRow* r : expanded) view_->expand(model_->IndexOf(r));
    if (TreeRow* f = tree_->Model().Focused()) view_->setCurrentIndex(model_->IndexOf(f));
    syncing_ = false;
    // This runs at every refresh; without UniqueConnection each one would add another call per
    // selection change.
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &Tfrmlegendaf::selectionToModel,
            Qt::UniqueConnection);
}

void Tfrmlegendaf::selectionToModel() {
    if (syncing_) return;
    // Set while the tree is written, so its change callback does not reset the model in the middle
    // of the view's own selection signal.
    syncing_ = true;
    TTreeModel& m = tree_->Model();
    m.ClearSelection();
    for (const QModelIndex& i : view_->selectionModel()->selectedRows())
        if (TreeRow* r = LegendModel::RowOf(i)) m.Select(r, true);
    m.SetFocused(LegendModel::RowOf(view_->currentIndex()));
    syncing_ = false;
}

void Tfrmlegendaf::FillActionMenu(QMenu& menu) {
    menu.clear();
    TreeRow* row = tree_->Model().Focused();
    if (!row || !row->Node()) return;
    // The menu entries keep plain pointers into this list. Each entry's handler shares ownership
    // of it, so the actions live on after this function has returned.
    auto actions = std::make_shared<ActionList>(row->Node()->GetActions());
    const std::vector<kavro::project::MenuItemLayout> layout = kavro::project::LayoutActionMenu(*actions);
    // A std::function, because the lambda calls itself for submenus. It is captured by reference,
    // which is enough as it runs only within this call; the click handlers capture by value.
    std::function<void(QMenu&, const std::vector<kavro::project::MenuItemLayout>&)> fill =
        [&](QMenu& m, const std::vector<kavro::project::MenuItemLayout>& items) {
            for (const kavro::project::MenuItemLayout& i : items) {
                if (i.Header) {
                    fill(*m.addMenu(QString::fromStdString(i.Action->Caption)), i.Children);
                    continue;
                }
                if (i.IsSeparator) {
                    m.addSeparator();
                    continue;
                }
                QAction* a = m.addAction(QString::fromStdString(i.Action->Caption));
                const TMyAction* act = i.Action;
                connect(a, &QAction::triggered, this, [this, actions, act] {
                    // An exception must not escape into Qt's event loop, so it becomes a message.
                    // The rows are shown again whether or not the action succeeded.
                    try {
                        TTreeModel::Run(*act);
                    } catch (const std::exception& e) {
                        kavro::ui::showError(e.what());
                    }
                    showRows();
                });
            }
        };
    fill(menu, layout);
}

void Tfrmlegendaf::DoubleClickAt(TreeRow* row, int x) {
    if (!row || !row->Node()) return;
    // The offset from the row's own left edge.
    const QRect r = view_->visualRect(model_->IndexOf(row));
    try {
        row->Node()->DoubleClickAt(x - r.left());
        if (dynamic_cast<TViewNodeClass*>(row->Node())) {
            // OpenFocusedView takes no row, so the clicked one must be focused first.
            tree_->Model().SetFocused(row);
            tree_->OpenFocusedView();
        }
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
    showRows();
}

// Only this layer's rows are refreshed in the tree, but the Qt model is still reset as a whole.
void Tfrmlegendaf::RefreshLayer(std::int32_t nr) {
    tree_->RefreshLayerRows(nr);
    showRows();
}
void Tfrmlegendaf::RebuildLayers() {
    tree_->RebuildLayers();
    showRows();
}
void Tfrmlegendaf::RebuildRasters() {
    tree_->RebuildRasters();
    showRows();
}
void Tfrmlegendaf::ReloadLayers() {
    tree_->ReloadAllLayerRows();
    showRows();
}
// Enough when only values in the nodes changed, because the delegate reads them at each paint;
// added or removed rows need showRows.
void Tfrmlegendaf::Repaint() { view_->viewport()->update(); }

}  // namespace kavro::legend
