/*
 * Shows a font list as a grid in which the MicroStation number and the width of each font can be
 * edited, and writes them back on OK. Enter and Tab are caught in two places, by the cell delegate
 * while an editor is open and by the dialog's event filter otherwise, and both lead to MoveOn,
 * which picks the next cell or presses OK. The list is changed only in store(), so leaving by
 * Anuluj keeps it as it was. Grid row r stands for list entry r throughout, so rows must not be
 * sorted or removed.
 */
#include "exchange/dgn/Texport_dgn_cz.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace texport_dgn_cz_detail {

// The cell editor of the number columns: digits only, the value stored in
// range (an entry that is no number keeps the cell's value); Enter and Tab
// store it and move on as the form decides.
class NumberDelegate : public QStyledItemDelegate {
public:
    // The form is also the delegate's Qt parent, so it deletes the delegate and form_ stays valid
    // while the delegate lives.
    NumberDelegate(Texport_dgn_cz* form) : QStyledItemDelegate(form), form_(form) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* e = new QLineEdit(parent);
        e->setMaxLength(3);
        return e;
    }
    // The text is checked here and not while typing. In the number column 300 is stored as 255 and
    // -5 as 0, while "12a" or an empty entry leaves the cell unchanged.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        bool ok = false;
        const int v = static_cast<QLineEdit*>(editor)->text().trimmed().toInt(&ok);
        if (!ok) return;
        const bool number = index.column() == Texport_dgn_cz::ColNumber;
        const int lo = number ? 0 : kavro::dgn::DgnMinFontWidth, hi = number ? 255 : kavro::dgn::DgnMaxFontWidth;
        model->setData(index, QString::number(std::clamp(v, lo, hi)));
    }

protected:
    bool eventFilter(QObject* editor, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
                auto* w = static_cast<QWidget*>(editor);
                // The order matters: the value is committed while the editor still exists, then
                // the editor is closed, and only then does the current cell change. NoHint keeps
                // the view from choosing a next cell of its own beside MoveOn.
                emit commitData(w);
                emit closeEditor(w, QAbstractItemDelegate::NoHint);
                form_->MoveOn(key == Qt::Key_Tab);
                // The key is used up here; passed on, the base class would handle it a second
                // time.
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    Texport_dgn_cz* form_;
};

// Only the editable flag is taken away, so the cell can still be selected. The grid owns the item
// once it is set.
QTableWidgetItem* readOnly(const QString& text) {
    auto* i = new QTableWidgetItem(text);
    i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    return i;
}

}  // namespace texport_dgn_cz_detail



Texport_dgn_cz::Texport_dgn_cz(kavro::dgn::DgnFontList& fonts, QWidget* parent) : QDialog(parent), fonts_(fonts) {
    setWindowTitle("Eksport do MicroStation - Czcionki");
    setObjectName("Texport_dgn_cz");
    auto* layout = new QVBoxLayout(this);
    grid = new QTableWidget(static_cast<int>(fonts.size()), 5, this);
    grid->setObjectName("grid");
    grid->setHorizontalHeaderLabels({"Lp.", "Czcionka", "Styl", "Nr. MS", "Skala"});
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing a digit on a selected cell opens its editor at once, so a whole column can be filled
    // from the keyboard.
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed);
    grid->setTabKeyNavigation(false);
    auto* numbers = new texport_dgn_cz_detail::NumberDelegate(this);
    grid->setItemDelegateForColumn(ColNumber, numbers);
    grid->setItemDelegateForColumn(ColWidth, numbers);
    for (int r = 0; r < grid->rowCount(); ++r) {
        // Splits the stored code into the number and width shown; store() puts them together
        // again.
        const kavro::dgn::DgnFontRow row = kavro::dgn::DgnFontRowOf(fonts[static_cast<std::size_t>(r)]);
        grid->setItem(r, ColLp, texport_dgn_cz_detail::readOnly(QString::number(r + 1)));
        grid->setItem(r, ColFont, texport_dgn_cz_detail::readOnly(QString::fromStdString(row.font)));
        grid->setItem(r, ColStyle, texport_dgn_cz_detail::readOnly(QString::fromStdString(row.style)));
        grid->setItem(r, ColNumber, new QTableWidgetItem(QString::number(row.number)));
        grid->setItem(r, ColWidth, new QTableWidgetItem(QString::number(row.width)));
    }
    grid->resizeColumnsToContents();
    grid->horizontalHeader()->setSectionResizeMode(ColFont, QHeaderView::Stretch);
    grid->installEventFilter(this);
    // Starts in the first cell that can be edited. An empty list has no such cell, and MoveOn then
    // does nothing.
    if (grid->rowCount() > 0) grid->setCurrentCell(0, ColNumber);
    layout->addWidget(grid);

    auto* buttons = new QHBoxLayout;
    OK = new QPushButton("OK", this);
    OK->setObjectName("OK");
    Anuluj = new QPushButton("Anuluj", this);
    Anuluj->setObjectName("Anuluj");
    // Enter belongs to the grid's own movement, so neither button may take it as the dialog's
    // default.
    OK->setAutoDefault(false);
    Anuluj->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Anuluj);
    layout->addLayout(buttons);
    connect(OK, &QPushButton::clicked, this, [this] {
        // The values have to be in the list before the dialog closes with Accepted.
        store();
        accept();
    });
    connect(Anuluj, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 380);
}

// From a number, Tab goes to the width in the same row and Enter to the number below. From a
// width, either key goes to the next row's number. With three rows, Tab on the last number leads
// to the last width, and one more key there presses OK; Enter on the last number stays where it
// is.
void Texport_dgn_cz::MoveOn(bool tab) {
    const int row = grid->currentRow(), column = grid->currentColumn();
    if (row < 0) return;
    // Brings the focus back from the closing editor, so that the next key reaches the grid.
    grid->setFocus();
    if (column == ColNumber && tab) {
        grid->setCurrentCell(row, ColWidth);
    } else if (column == ColNumber) {
        if (row + 1 < grid->rowCount()) grid->setCurrentCell(row + 1, ColNumber);
    } else if (row + 1 < grid->rowCount()) {
        // The read-only columns come this way as well, since only the number column is treated
        // apart.
        grid->setCurrentCell(row + 1, ColNumber);
    } else {
        // Past the last editable cell: done. Queued, so that the editor
        // that called us has closed.
        QTimer::singleShot(0, OK, &QPushButton::click);
    }
}

// Sees the keys pressed while the grid itself has the focus. Returning true keeps them from the
// table and from the dialog.
bool Texport_dgn_cz::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
            MoveOn(key == Qt::Key_Tab);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Texport_dgn_cz::store() {
    grid->setCurrentCell(-1, -1);  // an open editor stores its value
    for (int r = 0; r < grid->rowCount(); ++r) {
        // The constructor fills both cells in every row, so the items exist, and entries typed
        // since then were clamped by the delegate.
        const int number = grid->item(r, ColNumber)->text().toInt();
        const int width = grid->item(r, ColWidth)->text().toInt();
        fonts_[static_cast<std::size_t>(r)].code = kavro::dgn::DgnFontCodeOf(number, width);
    }
}
