/*
 * Edits the list of picture layers held by the raster box, with one blank list item standing for
 * each layer. The items carry no data: row n is drawn from, and edits, entry n of
 * box_.Layers.Items, so the list and the layers must keep the same length and order. Selecting a
 * row loads that layer into the controls, and changes in the controls are written straight back to
 * it. Add and delete therefore touch both sides, while a move touches only the layers and
 * repaints.
 */
#include "rastereditor/dialogs/TfrmLayers.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "platform/ui/ui.h"
#include "rastereditor/files/rasterfiles.h"
#include "rastereditor/surface/rasterbox.h"

namespace kavro::rdialogs {

namespace TfrmLayers_detail {

constexpr int kItemHeight = 250;

// Each item: its layer's bitmap stretched over the whole item.
class LayerItemDelegate : public QStyledItemDelegate {
public:
    LayerItemDelegate(QObject* parent, const rsurface::TSGDrawBox& box) : QStyledItemDelegate(parent), box_(box) {}
    // Reads the layer afresh on each paint, so a changed layer shows after a repaint with no
    // change to the item. The row is checked against the layers, because the list may briefly hold
    // a row they lack, and a layer without a bitmap shows just the base colour.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->fillRect(option.rect, option.palette.base());
        const auto& items = box_.Layers.Items;
        const int row = index.row();
        if (row >= 0 && row < static_cast<int>(items.size()) && !items[static_cast<std::size_t>(row)].Bitmap.isNull())
            p->drawImage(option.rect, items[static_cast<std::size_t>(row)].Bitmap);
        if (option.state & QStyle::State_Selected) {
            p->setPen(QPen(option.palette.highlight(), 3));
            // The inset keeps the 3-pixel frame inside the item. In an item 100 wide the lines run
            // at columns 1 and 98 and cover 0 to 2 and 97 to 99.
            p->drawRect(option.rect.adjusted(1, 1, -2, -2));
        }
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(100, kItemHeight); }

private:
    const rsurface::TSGDrawBox& box_;
};

QPushButton* LayerButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace TfrmLayers_detail

using namespace TfrmLayers_detail;

TfrmLayers::TfrmLayers(QWidget* parent, rsurface::TSGDrawBox& box, std::string programDir)
    : QDialog(parent), box_(box), programDir_(std::move(programDir)) {
    setObjectName("frmLayers");
    setWindowTitle("Layers");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    List = new QListWidget(this);
    List->setObjectName("List");
    // setItemDelegate does not take ownership, so the List passed as parent is what deletes the
    // delegate.
    List->setItemDelegate(new LayerItemDelegate(List, box_));
    List->setUniformItemSizes(true);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    Transparency = new QSpinBox(this);
    Transparency->setObjectName("Transparency");
    Transparency->setRange(0, 255);
    auto* label = new QLabel("&Transparency (0 - 255) :", this);
    label->setBuddy(Transparency);
    Visible = new QCheckBox("&Visible", this);
    Visible->setObjectName("Visible");
    AddBtn = LayerButton(this, "AddBtn", "&Add...");
    DeleteBtn = LayerButton(this, "DeleteBtn", "&Delete");
    UpBtn = LayerButton(this, "UpBtn", "Move &Up");
    DownBtn = LayerButton(this, "DownBtn", "Move &Down");
    OkBtn = new QPushButton("OK", this);
    OkBtn->setObjectName("OkBtn");
    OkBtn->setDefault(true);
    CancelBtn = LayerButton(this, "CancelBtn", "Cancel");

    auto* side = new QVBoxLayout;
    side->addWidget(label);
    side->addWidget(Transparency);
    side->addWidget(Visible);
    side->addSpacing(8);
    for (QPushButton* b : {AddBtn, DeleteBtn, UpBtn, DownBtn}) side->addWidget(b);
    side->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(List, 1);
    middle->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(OkBtn);
    bottom->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
    resize(390, 341);

    connect(List, &QListWidget::itemSelectionChanged, this, &TfrmLayers::ItemClicked);
    connect(Transparency, &QSpinBox::valueChanged, this, [this](int v) {
        const int row = SelectedRow();
        // While ItemClicked fills the controls, showing_ is set and this slot must not write back.
        // The row test covers the time when nothing is selected.
        if (showing_ || row < 0 || row >= static_cast<int>(box_.Layers.Items.size())) return;
        // An emptied field is a number still being typed, so the layer keeps its value until there
        // are digits.
        if (Transparency->cleanText().isEmpty()) return;
        box_.Layers.Items[static_cast<std::size_t>(row)].Transparency = static_cast<std::uint8_t>(v);
    });
    // clicked comes only from the user, not from setChecked, so this slot needs no showing_ test.
    connect(Visible, &QCheckBox::clicked, this, [this](bool on) {
        const int row = SelectedRow();
        if (row < 0 || row >= static_cast<int>(box_.Layers.Items.size())) return;
        box_.Layers.Items[static_cast<std::size_t>(row)].Visible = on;
    });
    connect(AddBtn, &QPushButton::clicked, this, &TfrmLayers::AskLayerFile);
    connect(DeleteBtn, &QPushButton::clicked, this, &TfrmLayers::DeleteLayer);
    connect(UpBtn, &QPushButton::clicked, this, [this] { Move(true); });
    connect(DownBtn, &QPushButton::clicked, this, [this] { Move(false); });
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Goes by the selection and not by the current item, since a list can have a current row while
// none is selected.
int TfrmLayers::SelectedRow() const {
    const auto items = List->selectedItems();
    return items.isEmpty() ? -1 : List->row(items.front());
}

// Copies the selected layer into the controls. With no selection, or a row that has no layer, the
// controls keep what they show. showing_ brackets the two setters because setValue emits
// valueChanged at once.
void TfrmLayers::ItemClicked() {
    const int row = SelectedRow();
    if (row < 0 || row >= static_cast<int>(box_.Layers.Items.size())) return;
    const auto& layer = box_.Layers.Items[static_cast<std::size_t>(row)];
    showing_ = true;
    Transparency->setValue(layer.Transparency);
    Visible->setChecked(layer.Visible);
    showing_ = false;
}

bool TfrmLayers::AddLayerFile(const std::string& path) {
    // The picture only: a layer never takes the georeference of its file.
    rastereditor::RasterLoad load = rastereditor::LoadRasterFile(path);
    if (!load.Loaded()) {
        // The loader's own message is preferred, and the general text with the path stands in when
        // it gave none.
        ui::showError(load.Error.empty() ? "Nie można odczytać pliku " + path : load.Error);
        return false;
    }
    rsurface::TSGLayer layer;
    layer.Bitmap = std::move(load.Image);
    // The layer is added before its list item, so that when the new row is selected and
    // ItemClicked runs, the entry for that row already exists.
    box_.Layers.Add(std::move(layer));
    List->addItem(QString());
    List->setCurrentRow(List->count() - 1, QItemSelectionModel::ClearAndSelect);
    ItemClicked();
    return true;
}

void TfrmLayers::AskLayerFile() {
    QFileDialog dialog(this, "Load Image", QString::fromStdString(programDir_),
                       QString::fromStdString(rastereditor::RasterOpenFilter()));
    dialog.setObjectName("LoadImage");
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix("bmp");
    // Cancelling, or accepting with no file, leaves the layers as they are.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    AddLayerFile(dialog.selectedFiles().front().toStdString());
}

void TfrmLayers::DeleteLayer() {
    const int row = SelectedRow();
    if (row < 0) return;
    if (!ui::askYesNo("Are you sure ?", "Potwierdzenie")) return;
    // takeItem hands the item over to the caller, so it has to be deleted here. Item and layer are
    // removed as a pair to keep the row numbers matched.
    delete List->takeItem(row);
    box_.Layers.Delete(row);
    // Called again once both sides have lost the row, so the controls show the layer that now
    // stands at the selected row.
    ItemClicked();
}

// Only the layers change places. The list items are blank and interchangeable, so repainting the
// viewport is enough to show the new order. The selected row stays put, and ItemClicked loads the
// settings of the layer now in it.
void TfrmLayers::Move(bool up) {
    const int row = SelectedRow();
    if (row < 0) return;
    if (up) box_.Layers.MoveLayerUp(row);
    else box_.Layers.MoveLayerDown(row);
    List->viewport()->update();
    ItemClicked();
}

// Fills the list by appending, so it is meant to run once per window. The result tells only how
// the window was closed: edits are already in the box by then, and Cancel does not take them back.
bool TfrmLayers::Execute() {
    for (std::size_t i = 0; i < box_.Layers.Items.size(); ++i) List->addItem(QString());
    List->clearSelection();
    return exec() == QDialog::Accepted;
}

bool ShowLayersWindow(QWidget* parent, rsurface::TSGDrawBox& box, const std::string& programDir) {
    TfrmLayers window(parent, box, programDir);
    return window.Execute();
}

}  // namespace kavro::rdialogs
