/*
 * Lets the user edit a polygon in a grid, draws it, and on OK marks the points inside it.
 * vertices_ holds the data, and the grid and picture are rebuilt from it by refill. A cell edit
 * comes back through cellChanged to cellEdited, which changes vertices_ and refills, so code that
 * changes vertices_ must call refill afterwards. The polygon file is read once in the constructor
 * and written only by OK, after the marking has succeeded.
 */
#include "core/pointtable/window/Tfrmwybor.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>

#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ui/ui.h"

using kavro::pointtable::PolygonVertex;

namespace {
// Means "no coordinate": coordText shows it as an empty cell and coordOf returns it for text that
// is not a number.
constexpr double kNo = 1e20;
// The order must match the header labels and the column count of 4 set in the constructor.
enum Column { Lp = 0, Number, X, Y };

QString coordText(double v) { return v >= kNo ? QString() : QString::number(v, 'f', 2); }

// Accepts a comma or a dot, since from_chars knows only the dot: "12,5" gives 12.5. The whole text
// must be a number, so "12,5m" gives kNo.
double coordOf(const QString& s) {
    std::string t = s.trimmed().toStdString();
    for (char& c : t) {
        if (c == ',') c = '.';
    }
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // The range test is written as a negation so that "nan", which from_chars accepts, also ends
    // as kNo: each comparison with NaN is false.
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !(v < kNo && v > -kNo)) return kNo;
    return v;
}
}  // namespace

void PolygonPicture::SetVertices(std::vector<PolygonVertex> v) {
    usable_ = kavro::pointtable::UsableVertices(v);
    update();
}

// X runs up and Y to the right, so the Y extent is set against the width and the X extent against
// the height. For X 0..100 and Y 0..200 in 220 by 220 pixels the scale is min(200/200, 200/100) =
// 1, and vertex (0, 0) lands at (10, 160).
std::vector<QPointF> PolygonPicture::Layout(const std::vector<PolygonVertex>& usable, QSize size) {
    std::vector<QPointF> out;
    if (usable.size() < 2) return out;
    double minX = usable[0].X, maxX = minX, minY = usable[0].Y, maxY = minY;
    for (const PolygonVertex& v : usable) {
        minX = std::min(minX, v.X);
        maxX = std::max(maxX, v.X);
        minY = std::min(minY, v.Y);
        maxY = std::max(maxY, v.Y);
    }
    double rx = maxX - minX, ry = maxY - minY;
    // Avoids a division by zero when the vertices share one coordinate; the tiny extent gives a
    // huge ratio, so the other axis decides the scale.
    if (rx == 0) rx = 0.0001;
    if (ry == 0) ry = 0.0001;
    const double scale = std::min((size.width() - 20) / ry, (size.height() - 20) / rx);
    const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
    for (const PolygonVertex& v : usable)
        out.emplace_back(size.width() / 2.0 + (v.Y - cy) * scale, size.height() / 2.0 - (v.X - cx) * scale);
    return out;
}

void PolygonPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const auto points = Layout(usable_, size());
    if (points.size() < 2) return;
    p.setPen(QPen(Qt::black, 2));
    p.drawPolyline(points.data(), static_cast<int>(points.size()));
}

Tfrmwybor::Tfrmwybor(QWidget* parent, Ttabele& table) : QDialog(parent), table_(table) {
    setWindowTitle(QStringLiteral("Wybieranie punktów obszarem"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    grid_ = new QTableWidget(0, 4, this);
    grid_->setHorizontalHeaderLabels({QStringLiteral("Lp."), QStringLiteral("Numer"), QStringLiteral("X"), QStringLiteral("Y")});
    row->addWidget(grid_, 3);
    picture_ = new PolygonPicture(this);
    picture_->setMinimumSize(200, 200);
    row->addWidget(picture_, 2);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    auto* fresh = new QPushButton(QStringLiteral("Nowe dane"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(fresh);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &Tfrmwybor::OKBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(fresh, &QPushButton::clicked, this, &Tfrmwybor::NewData);
    auto* erase = new QAction(QStringLiteral("Kasuj linie"), grid_);
    erase->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid_->addAction(erase);
    // Without a current cell currentRow() is -1, which DeleteLine ignores.
    connect(erase, &QAction::triggered, this, [this] { DeleteLine(grid_->currentRow()); });
    connect(grid_, &QTableWidget::cellChanged, this, &Tfrmwybor::cellEdited);

    vertices_ = kavro::pointtable::ReadPolygonFile(filePath());
    refill();
}

std::string Tfrmwybor::filePath() const {
    return kavro::fs::parentPath(table_.PointTablePath()) + "/" + table_.TableName() + ".wyb";
}

void Tfrmwybor::refill() {
    // Without the blocker each setText below would emit cellChanged and enter cellEdited, which
    // calls refill again.
    const QSignalBlocker block(grid_);
    grid_->setRowCount(static_cast<int>(vertices_.size()));
    // Items are updated in place: refill runs inside their change signals.
    auto put = [this](int r, int c, const QString& text, bool editable) {
        QTableWidgetItem* item = grid_->item(r, c);
        if (!item) {
            item = new QTableWidgetItem();
            if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grid_->setItem(r, c, item);
        }
        item->setText(text);
    };
    for (int r = 0; r < static_cast<int>(vertices_.size()); ++r) {
        const PolygonVertex& v = vertices_[static_cast<std::size_t>(r)];
        put(r, Lp, QString::number(r + 1), false);
        put(r, Number, QString::fromStdString(v.Number), true);
        put(r, X, coordText(v.X), true);
        put(r, Y, coordText(v.Y), true);
    }
    picture_->SetVertices(vertices_);
}

void Tfrmwybor::cellEdited(int row, int column) {
    if (row < 0 || row >= static_cast<int>(vertices_.size())) return;
    const QString text = grid_->item(row, column)->text();
    if (column == Number) {
        NumberTyped(row, text);
    } else if (column == X || column == Y) {
        PolygonVertex& v = vertices_[static_cast<std::size_t>(row)];
        (column == X ? v.X : v.Y) = coordOf(text);
        const bool last = row == static_cast<int>(vertices_.size()) - 1;
        // Only a finished Y in the last row adds an empty row, so correcting an earlier vertex
        // does not lengthen the list.
        if (column == Y && last && v.X < kNo && v.Y < kNo) vertices_.emplace_back();
        refill();
    }
}

// A number found in the table brings its coordinates with it. If it is empty, unknown or the
// lookup fails, the vertex keeps the new number and its previous coordinates.
void Tfrmwybor::NumberTyped(int row, const QString& number) {
    if (row < 0 || row >= static_cast<int>(vertices_.size())) return;
    PolygonVertex& v = vertices_[static_cast<std::size_t>(row)];
    v.Number = number.trimmed().toStdString().substr(0, kavro::pointtable::MaxVertexNumberLength);
    try {
        kavro::db::Table c = table_.Points.openAnother();
        c.setIndex("numer");
        if (!v.Number.empty() && c.findKey({kavro::db::Value(v.Number)})) {
            v.X = c.field("x").isNull() ? kNo : c.field("x").asFloat();
            v.Y = c.field("y").isNull() ? kNo : c.field("y").asFloat();
            // emplace_back may move the vector's storage, so v must not be used after this line.
            if (row == static_cast<int>(vertices_.size()) - 1) vertices_.emplace_back();
            refill();
            // Runs from the event loop, after the cell change that led here has been handled. The
            // row is checked again because lines may be deleted meanwhile; with `this` as context
            // the call is dropped if the dialog is destroyed.
            QTimer::singleShot(100, this, [this, row] {
                if (row + 1 < grid_->rowCount()) grid_->setCurrentCell(row + 1, Number);
            });
            return;
        }
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
    }
    refill();
}

// Goes through the cells, so cellEdited handles the values as if typed, X before Y; in the last
// row the Y then adds a new row. The vertex receives the text's two decimals: 12.344 is stored as
// 12.34. `row` must already be filled by refill.
void Tfrmwybor::SetCoordinates(int row, double x, double y) {
    grid_->item(row, X)->setText(coordText(x));
    grid_->item(row, Y)->setText(coordText(y));
}

void Tfrmwybor::DeleteLine(int row) {
    if (row < 0 || row >= static_cast<int>(vertices_.size())) return;
    vertices_.erase(vertices_.begin() + row);
    // At least one row stays in the grid to type into.
    if (vertices_.empty()) vertices_.emplace_back();
    refill();
}

void Tfrmwybor::NewData() {
    vertices_.assign(1, PolygonVertex{});
    refill();
}

void Tfrmwybor::OKBtnClick() {
    // Leaving the current cell makes the view commit an editor that is still open, so the text
    // being typed reaches vertices_ before the marking.
    grid_->setCurrentItem(nullptr);
    try {
        kavro::pointtable::MarkInsidePolygon(table_, vertices_);
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
        // The dialog stays open and the polygon file is untouched.
        return;
    }
    // A failed write is reported, but the dialog still closes as accepted because the points are
    // already marked.
    if (!kavro::pointtable::WritePolygonFile(filePath(), vertices_))
        kavro::ui::showError("Nie można zapisać pliku " + filePath());
    accept();
}
