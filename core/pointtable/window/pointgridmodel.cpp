#include "core/pointtable/window/pointgridmodel.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QPolygon>

#include "core/store/Ttabele.h"

#include "platform/ui/ui.h"

namespace kavro::pointtable {

namespace {
// A colour of the tables (0x00BBGGRR) as Qt's.
QColor tableColour(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
}  // namespace

PointGridModel::PointGridModel(PointTableController& controller, QObject* parent)
    : QAbstractTableModel(parent), c_(controller) {}

int PointGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    const std::int64_t n = c_.VisibleRows();
    return n > INT32_MAX ? INT32_MAX : static_cast<int>(n);
}

int PointGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : c_.ColumnCount() - 1;
}

QVariant PointGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int column = GridColumn(index.column());
    const int u = column - 7;
    const bool colour = u >= 0 && u < static_cast<int>(c_.UserColumns().size()) &&
                        c_.UserColumns()[static_cast<std::size_t>(u)].Colour;
    auto& c = const_cast<PointTableController&>(c_);
    try {
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole: return colour ? QVariant() : QString::fromStdString(c.CellText(index.row(), column));
            case Qt::DecorationRole: {
                if (!colour) return {};
                const std::int32_t v = c.RowColour(index.row());
                std::optional<std::int32_t> layer;
                if (v < 0 && c.Tabele().HasMapTables()) {
                    const PointRowRecord* r = c.Row(index.row());
                    // Field position 8 is Warstwa.
                    if (r && r->Values.size() > 8 && !r->Values[8].isNull())
                        layer = c.LayerColour(static_cast<std::int32_t>(r->Values[8].asInteger()));
                }
                const QPalette& pal = QApplication::palette();
                return ColourSwatch(v, layer, pal.color(QPalette::Button), pal.color(QPalette::Dark));
            }
            case Qt::ForegroundRole:
                if (!c_.ColumnEditable(column)) return QBrush(QColor(0x80, 0x80, 0x80));
                return {};
            case Qt::TextAlignmentRole:
                if (column >= 3 && column <= 5) return int(Qt::AlignRight | Qt::AlignVCenter);
                return {};
            default: return {};
        }
    } catch (const std::exception&) {
        return {};
    }
}

QVariant PointGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole) return QString::fromStdString(c_.ColumnHead(GridColumn(section)));
        return {};
    }
    auto& c = const_cast<PointTableController&>(c_);
    switch (role) {
        case Qt::DisplayRole: return section + 1;
        case Qt::BackgroundRole:
            try {
                // A marked row's head is in the active-caption colour.
                if (c.RowMarked(section)) return QApplication::palette().brush(QPalette::Highlight);
            } catch (const std::exception&) {
            }
            return {};
        case Qt::ForegroundRole:
            try {
                if (c.RowMarked(section)) return QApplication::palette().brush(QPalette::HighlightedText);
            } catch (const std::exception&) {
            }
            return {};
        default: return {};
    }
}

Qt::ItemFlags PointGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (c_.CanEdit(GridColumn(index.column()))) f |= Qt::ItemIsEditable;
    return f;
}

bool PointGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    const std::int64_t before = c_.VisibleRows();
    bool ok = false;
    try {
        ok = c_.EndEdit(index.row(), GridColumn(index.column()), value.toString().toStdString());
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
    // The row may have moved, a row been appended: everything is read again.
    if (c_.VisibleRows() != before) Reload();
    else {
        beginResetModel();
        endResetModel();
    }
    return ok;
}

QImage PointGridModel::ColourSwatch(std::int32_t colour, std::optional<std::int32_t> layerColour, const QColor& face,
                                   const QColor& shadow) {
    QImage img(25, 10, QImage::Format_RGB32);
    QPainter p(&img);
    if (colour >= 0) {
        p.fillRect(img.rect(), tableColour(colour));
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawRect(0, 0, img.width() - 1, img.height() - 1);
        return img;
    }
    p.fillRect(img.rect(), face);
    if (layerColour) {
        p.setPen(Qt::NoPen);
        p.setBrush(tableColour(*layerColour));
        p.drawPolygon(QPolygon({QPoint(img.width() - 10, img.height()), QPoint(img.width(), img.height() - 10),
                                QPoint(img.width(), img.height())}));
    }
    p.setPen(shadow);
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, img.width() - 1, img.height() - 1);
    return img;
}

void PointGridModel::Reload() {
    beginResetModel();
    endResetModel();
}

void PointGridModel::RowChanged(int row) {
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, row, row);
}

}  // namespace kavro::pointtable
