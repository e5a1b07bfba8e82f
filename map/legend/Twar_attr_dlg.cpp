/*
 * Edits the alternative layer attributes in a four-column grid, each change going straight to the
 * store. The constructor adds missing layers, fills the grid from the store and only then connects
 * the signals. Names and widths are edited in the cell and written by cellChanged, colours are
 * picked in a dialog opened by cellClicked, and the row's id, kept in its name item, ties a cell
 * to its record. The filling_ flag keeps the grid's own refills from being written back.
 */
#include "map/legend/Twar_attr_dlg.h"

#include <QColorDialog>
#include <QComboBox>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/ui/ui.h"

namespace kavro::legend {

namespace {

constexpr int kIdRole = Qt::UserRole + 1;

// Red sits in the lowest byte, then green, then blue; the top byte is ignored. So 255 is pure red
// and 16711680 (0xFF0000) is pure blue.
QColor colourOf(std::int32_t c) {
    const auto v = static_cast<std::uint32_t>(c);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

// The inverse of colourOf, with alpha dropped: red 255, green 128, blue 0 gives 255 + 128 * 256 =
// 33023.
std::int32_t colourValue(const QColor& c) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
                                     (static_cast<std::uint32_t>(c.blue()) << 16));
}

// Paints the "Styl linii" cells as a framed line and the "Kolor" cells in
// their colour; edits the widths through a list of its items only.
class AttrDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect r = option.rect;
        if (index.column() == Twar_attr_dlg::StyleColumn) {
            p->save();
            p->fillRect(r, option.palette.base());
            p->setPen(QPen(Qt::black, 2));
            p->setBrush(Qt::NoBrush);
            // The inset keeps the two-pixel pen, which is centred on the outline, inside the cell.
            p->drawRect(r.adjusted(1, 1, -1, -1));
            p->setPen(QPen(Qt::black, 1));
            const int middle = r.top() + r.height() / 2;
            p->drawLine(r.left(), middle, r.right(), middle);
            p->restore();
            return;
        }
        if (index.column() == Twar_attr_dlg::ColourColumn) {
            // The base class is not called, so neither the number held as the cell's text nor a
            // selection highlight covers the colour.
            p->fillRect(r, index.data(Qt::BackgroundRole).value<QColor>());
            return;
        }
        QStyledItemDelegate::paint(p, option, index);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.column() != Twar_attr_dlg::WidthColumn) return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        box->setObjectName("grubosc");
        box->setEditable(false);
        for (const char* w : kAlternativeWidths) box->addItem(w);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // findText gives -1 for a text not in the list, such as the blank of an out-of-range
            // width; the box then starts with nothing chosen, and setModelData leaves the cell
            // alone unless an item is picked.
            box->setCurrentIndex(box->findText(index.data(Qt::DisplayRole).toString()));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            if (box->currentIndex() >= 0) model->setData(index, box->currentText(), Qt::DisplayRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

// A stored width is an index into kAlternativeWidths; cellChanged turns the text back into that
// index.
QString widthText(std::int32_t w) {
    return w >= 0 && w < static_cast<std::int32_t>(kAlternativeWidths.size()) ? QString(kAlternativeWidths[w]) : QString();
}

}  // namespace

Twar_attr_dlg::Twar_attr_dlg(QWidget* owner, Ttabele& table, const std::string& projectDir)
    : QDialog(owner), attributes_(std::make_unique<TAlternativeAttributes>(projectDir)) {
    attributes_->AddMissingLayers(table);
    setObjectName("war_attr_dlg");
    setWindowTitle("Alternatywne atrybuty warstw");
    resize(520, 360);
    auto* l = new QVBoxLayout(this);
    grid_ = new QTableWidget(this);
    grid_->setObjectName("DBGrid1");
    grid_->setColumnCount(4);
    grid_->setHorizontalHeaderLabels(
        {QString::fromUtf8("Nazwa warstwy"), "Styl linii", QString::fromUtf8("Grubość linii"), "Kolor"});
    grid_->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    grid_->setItemDelegate(new AttrDelegate(grid_));
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    l->addWidget(grid_);
    fill();
    connect(grid_, &QTableWidget::cellChanged, this, &Twar_attr_dlg::cellChanged);
    connect(grid_, &QTableWidget::cellClicked, this, &Twar_attr_dlg::cellClicked);
}

Twar_attr_dlg::~Twar_attr_dlg() = default;

void Twar_attr_dlg::fill() {
    filling_ = true;
    const std::vector<AlternativeAttributes> rows = attributes_->Rows();
    grid_->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const AlternativeAttributes& a = rows[static_cast<std::size_t>(i)];
        auto* name = new QTableWidgetItem(QString::fromStdString(a.Name));
        name->setData(kIdRole, QVariant::fromValue<qlonglong>(a.Id));
        grid_->setItem(i, NameColumn, name);
        auto* style = new QTableWidgetItem(QString::number(a.Style));
        // Style and colour hold plain numbers that the delegate paints over, so they are not
        // editable as text.
        style->setFlags(style->flags() & ~Qt::ItemIsEditable);
        grid_->setItem(i, StyleColumn, style);
        grid_->setItem(i, WidthColumn, new QTableWidgetItem(widthText(a.Width)));
        auto* colour = new QTableWidgetItem(QString::number(a.Colour));
        colour->setFlags(colour->flags() & ~Qt::ItemIsEditable);
        colour->setData(Qt::BackgroundRole, colourOf(a.Colour));
        colour->setData(Qt::ForegroundRole, colourOf(a.Colour));
        grid_->setItem(i, ColourColumn, colour);
    }
    filling_ = false;
}

// Gives 0 when the row has no name item.
std::int64_t Twar_attr_dlg::idOf(int row) const {
    const QTableWidgetItem* item = grid_->item(row, NameColumn);
    return item ? item->data(kIdRole).toLongLong() : 0;
}

void Twar_attr_dlg::cellChanged(int row, int column) {
    if (filling_) return;
    const QTableWidgetItem* item = grid_->item(row, column);
    if (!item) return;
    try {
        if (column == NameColumn) attributes_->SetName(idOf(row), item->text().toStdString());
        if (column == WidthColumn) {
            // The position of the matching text is what gets stored; a text that matches no entry
            // writes nothing.
            for (std::size_t w = 0; w < kAlternativeWidths.size(); ++w)
                if (item->text() == kAlternativeWidths[w]) attributes_->SetWidth(idOf(row), static_cast<std::int32_t>(w));
        }
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
        // Reading the store again replaces the rejected text with the value still stored.
        fill();
    }
}

void Twar_attr_dlg::cellClicked(int row, int column) {
    if (column != ColourColumn) return;
    QTableWidgetItem* item = grid_->item(row, column);
    if (!item) return;
    QColorDialog d(item->data(Qt::BackgroundRole).value<QColor>(), this);
    d.setOption(QColorDialog::DontUseNativeDialog);
    if (d.exec() != QDialog::Accepted) return;
    try {
        attributes_->SetColour(idOf(row), colourValue(d.selectedColor()));
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
    }
    // Runs after success and failure alike. It replaces the grid's items, so `item` must not be
    // used past this point.
    fill();
}

void ShowAlternativeAttributesDialog(QWidget* owner, Ttabele& table, const std::string& projectDir) {
    std::unique_ptr<Twar_attr_dlg> d;
    try {
        // The try covers construction alone; the writes made while the dialog runs have their own
        // handlers in cellChanged and cellClicked.
        d = std::make_unique<Twar_attr_dlg>(owner, table, projectDir);
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
        return;
    }
    d->exec();
}

}  // namespace kavro::legend
