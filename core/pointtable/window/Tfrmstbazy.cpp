#include "core/pointtable/window/Tfrmstbazy.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/db/table.h"
#include "platform/ui/ui.h"

using kavro::pointtable::ColumnRow;
using kavro::pointtable::ColumnType;

namespace {
enum Column { Lp = 0, Name, Type, Width };
}

Tfrmstbazy::Tfrmstbazy(QWidget* parent, std::string pointTablePath) : QDialog(parent), path_(std::move(pointTablePath)) {
    setWindowTitle(QStringLiteral("Struktura tabeli"));
    {
        kavro::db::Table t = kavro::db::Table::open(path_, kavro::db::OpenMode::ReadOnly);
        original_ = kavro::pointtable::ReadColumnRows(t.fields());
    }
    auto* layout = new QVBoxLayout(this);
    grid_ = new QTableWidget(0, 4, this);
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("Lp"), QStringLiteral("Nazwa"), QStringLiteral("Typ"), QStringLiteral("Rozmiar")});
    grid_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid_);
    grid_->installEventFilter(this);
    for (const ColumnRow& r : original_) addRow(r);
    connect(grid_, &QTableWidget::cellChanged, this, &Tfrmstbazy::nameEdited);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &Tfrmstbazy::OKBtnClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void Tfrmstbazy::addRow(const ColumnRow& row) {
    const QSignalBlocker block(grid_);
    const int r = grid_->rowCount();
    grid_->insertRow(r);
    positions_.push_back(row.Position);
    auto* lp = new QTableWidgetItem();
    lp->setFlags(lp->flags() & ~Qt::ItemIsEditable);
    grid_->setItem(r, Lp, lp);
    grid_->setItem(r, Name, new QTableWidgetItem(QString::fromStdString(row.Name)));
    auto* type = new QComboBox(grid_);
    type->addItems({QStringLiteral("Text"), QStringLiteral("Całkowity"), QStringLiteral("Rzeczywisty"), QStringLiteral("Data")});
    type->setCurrentIndex(static_cast<int>(row.Type));
    grid_->setCellWidget(r, Type, type);
    auto* width = new QTableWidgetItem(QString::number(row.Type == ColumnType::Text ? row.Width : 0));
    grid_->setItem(r, Width, width);
    auto sync = [this, type, width] {
        const QSignalBlocker b(grid_);
        const bool text = type->currentIndex() == static_cast<int>(ColumnType::Text);
        width->setFlags(text ? width->flags() | Qt::ItemIsEditable : width->flags() & ~Qt::ItemIsEditable);
        if (text && width->text().toInt() <= 0) width->setText(QStringLiteral("10"));
    };
    connect(type, &QComboBox::currentIndexChanged, this, sync);
    sync();
    renumber();
}

void Tfrmstbazy::renumber() {
    const QSignalBlocker block(grid_);
    for (int r = 0; r < grid_->rowCount(); ++r) grid_->item(r, Lp)->setText(QString::number(r + 1));
}

void Tfrmstbazy::nameEdited(int row, int column) {
    if (column == Name) {
        auto* item = grid_->item(row, Name);
        if (item && kavro::pointtable::IsSystemFieldName(item->text().trimmed().toStdString())) {
            const QSignalBlocker block(grid_);
            item->setText(QString());
        }
    } else if (column == Width) {
        auto* item = grid_->item(row, Width);
        const QSignalBlocker block(grid_);
        bool ok = false;
        const int w = item->text().toInt(&ok);
        if (!ok || w < 0 || w > 999) item->setText(QStringLiteral("10"));
    }
}

std::vector<ColumnRow> Tfrmstbazy::EditedRows() const {
    std::vector<ColumnRow> rows;
    for (int r = 0; r < grid_->rowCount(); ++r) {
        ColumnRow row;
        row.Name = grid_->item(r, Name)->text().trimmed().toStdString();
        const auto* type = qobject_cast<QComboBox*>(grid_->cellWidget(r, Type));
        row.Type = static_cast<ColumnType>(type ? type->currentIndex() : 0);
        row.Width = row.Type == ColumnType::Text ? grid_->item(r, Width)->text().toInt() : 0;
        row.Position = positions_[static_cast<std::size_t>(r)];
        rows.push_back(std::move(row));
    }
    return rows;
}

void Tfrmstbazy::DeleteRow(int row) {
    if (row < 0 || row >= grid_->rowCount()) return;
    grid_->removeRow(row);
    positions_.erase(positions_.begin() + row);
    if (grid_->rowCount() == 0) addRow(ColumnRow{});
    renumber();
}

void Tfrmstbazy::AppendRowAfterLast() {
    const int last = grid_->rowCount() - 1;
    if (last >= 0 && grid_->item(last, Name)->text().trimmed().isEmpty()) return;
    addRow(ColumnRow{});
}

bool Tfrmstbazy::eventFilter(QObject* watched, QEvent* e) {
    if (watched == grid_ && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Delete) {
            DeleteRow(grid_->currentRow());
            return true;
        }
        if (k->key() == Qt::Key_Down && grid_->currentRow() == grid_->rowCount() - 1) {
            AppendRowAfterLast();
            grid_->setCurrentCell(grid_->rowCount() - 1, grid_->currentColumn());
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void Tfrmstbazy::OKBtnClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        kavro::pointtable::ApplyColumnRows(path_, original_, EditedRows());
    } catch (const kavro::db::DbError& e) {
        QApplication::restoreOverrideCursor();
        kavro::ui::showError(e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    accept();
}
