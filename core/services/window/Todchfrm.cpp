/*
 * Reads the misclosures of a station and shows them in two tables with the orientation below. The
 * constructor copies all values into cells and labels, so the record it is given is not needed
 * once it returns. The tables are filled first and sized afterwards, since their widths come from
 * their contents. The one thing handed back to the caller is the abort flag of the store session,
 * which the cancel button sets.
 */
#include "core/services/window/Todchfrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/pointstore/pointstore.h"
#include "core/services/textformat.h"

namespace {

QTableWidget* table(QWidget* parent, const QStringList& heads, int rows) {
    auto* t = new QTableWidget(rows, heads.size(), parent);
    t->setHorizontalHeaderLabels(heads);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Gives the rows one common height, which fitTable multiplies by the number of rows to get the
    // height of the table.
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 8);
    return t;
}

// The table as large as its columns and five rows at least, one row more for
// each row beyond, so that nothing hides behind a scroll bar.
void fitTable(QTableWidget* t) {
    t->resizeColumnsToContents();
    QHeaderView* h = t->horizontalHeader();
    // A little air beside the widest text of a column.
    const int air = t->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < t->columnCount(); ++c)
        t->setColumnWidth(c, std::max(h->sectionSizeHint(c), t->columnWidth(c)) + air);
    const int frame = 2 * t->frameWidth();
    // Three rows still take the height of five, while eight rows take the height of eight.
    const int shown = std::max(t->rowCount(), 5);
    // The header length is the sum of the column widths, so it is read only after the loop has
    // widened them.
    t->setFixedWidth(h->length() + frame);
    t->setFixedHeight(h->sizeHint().height() + t->verticalHeader()->defaultSectionSize() * shown + frame);
}

// The table takes ownership of the item. With only the enabled flag set, the cell can be neither
// edited nor selected; `white` sets off the misclosure columns from the others.
void cell(QTableWidget* t, int row, int col, const std::string& text, bool white = false) {
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    item->setFlags(Qt::ItemIsEnabled);
    if (white) item->setBackground(Qt::white);
    t->setItem(row, col, item);
}

}  // namespace

Todchfrm::Todchfrm(const kavro::side::Misclosures& m, int xy, int hd, PointStoreSession& store, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Odchyłki"));
    // The angular list sets the row count of both tables, and the loop reads the linear list with
    // the same index. The linear list must therefore hold at least as many entries.
    const int n = static_cast<int>(m.angular.size());
    auto* box = new QVBoxLayout(this);
    box->addWidget(new QLabel(QStringLiteral("Odchyłki liniowe"), this));
    OvcTable1 = table(this, {"Lp", "Bok", "Dł. obl.", "Dł. pom.", "Odch."}, n);
    box->addWidget(OvcTable1);
    box->addWidget(new QLabel(QStringLiteral("Odchyłki kątowe i odchyłki wysokości"), this));
    OvcTable2 = table(this, {"Lp", "Numer", "fk", "fh"}, n);
    box->addWidget(OvcTable2);
    for (int i = 0; i < n; ++i) {
        const auto& l = m.linear[static_cast<std::size_t>(i)];
        cell(OvcTable1, i, 0, std::to_string(i + 1));
        cell(OvcTable1, i, 1, l.side);
        // A value above 1e19 comes back as empty text and leaves its cell blank; this holds for
        // the other numbers in both tables too.
        cell(OvcTable1, i, 2, FloatToText(xy, l.computed));
        cell(OvcTable1, i, 3, FloatToText(xy, l.measured));
        cell(OvcTable1, i, 4, FloatToText(xy, l.misclosure), true);
        const auto& a = m.angular[static_cast<std::size_t>(i)];
        cell(OvcTable2, i, 0, std::to_string(i + 1));
        cell(OvcTable2, i, 1, a.number);
        // The angular misclosure has a fixed 4 decimals, whereas lengths and heights follow the
        // decimals given by the caller.
        cell(OvcTable2, i, 2, FloatToText(4, a.fk), true);
        cell(OvcTable2, i, 3, FloatToText(hd, a.fh), true);
    }
    // Must follow the loop: columns measured while empty would be only as wide as their headings.
    fitTable(OvcTable1);
    fitTable(OvcTable2);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Odchyłka orientacji fk ="), this));
    Orientation = new QLabel(QString::fromStdString(kavro::side::OrientationText(m.orientation)), this);
    row->addWidget(Orientation);
    row->addStretch();
    box->addLayout(row);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn2 = new QPushButton(QStringLiteral("Anuluj"), this);
    BitBtn1->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    box->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    // The session is captured by reference and must outlive the dialog. The flag is set before
    // reject(), so it already holds when exec() returns to the caller.
    connect(BitBtn2, &QPushButton::clicked, this, [this, &store] {
        store.StoreAborted = true;
        reject();
    });
}

void ShowMisclosureDialog(PointStoreSession& store, int xy, int hd, QWidget* parent) {
    // Read before the dialog is built, so an exception from unreadable files reaches the caller
    // without a window having appeared. The abort flag is only ever set here, not cleared, so a
    // caller that reuses a session must clear it beforehand.
    const kavro::side::Misclosures m = kavro::side::ReadMisclosures();
    Todchfrm dlg(m, xy, hd, store, parent);
    dlg.exec();
}
