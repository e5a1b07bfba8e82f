/*
 * Edits one point in a single-row grid that is filled from the shared EnteredPoint and written
 * back to it. The caller sets that record before opening the window and reads it afterwards. Both
 * buttons store the cells and then close with their own result, 1 for OK and 2 for cancel, while 0
 * means that the window was closed without them. An X of 1e20 is the mark of an entry that was not
 * accepted.
 */
#include "core/services/window/Tinput_frm.h"

#include <QHBoxLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "core/services/side/misclosures.h"
#include "core/services/textformat.h"
#include "platform/text/codepage.h"

using kavro::side::EnteredPoint;

namespace {

// The longest value of each column, in characters.
constexpr int kLimits[] = {12, 5, 13, 13, 10};

// Limits the typed length of each column.
class LengthDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& index) const override {
        QWidget* w = QStyledItemDelegate::createEditor(parent, o, index);
        // The limit table has five entries, so this delegate fits only a grid of at most five
        // columns.
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setMaxLength(kLimits[index.column()]);
        return w;
    }
};

// Every column as wide as its longest value (and its heading), the grid as
// large as its columns and its row, so that nothing scrolls out of sight.
void fitGrid(QTableWidget* t) {
    // Cells and headings may use different fonts, so each is measured with its own.
    const QFontMetrics fm(t->font());
    const QFontMetrics head(t->horizontalHeader()->font());
    const int pad = 2 * t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 12;
    int width = 0;
    for (int c = 0; c < t->columnCount(); ++c) {
        const QString heading = t->horizontalHeaderItem(c) ? t->horizontalHeaderItem(c)->text() : QString();
        // The larger of the two widths wins: column X needs room for 13 digits, however short its
        // heading is.
        const int w = std::max(fm.horizontalAdvance(QString(kLimits[c], QLatin1Char('8'))), head.horizontalAdvance(heading)) + pad;
        t->setColumnWidth(c, w);
        width += w;
    }
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int frame = 2 * t->frameWidth();
    // Only row 0 is counted in the height. With the scroll bars off, a further row could not be
    // reached with them.
    t->setFixedSize(width + frame, t->horizontalHeader()->sizeHint().height() + t->rowHeight(0) + frame);
}

}  // namespace

Tinput_frm::Tinput_frm(const QString& title, int xy, int hd, QWidget* parent) : QDialog(parent) {
    setWindowTitle(title);
    auto* box = new QVBoxLayout(this);
    tabela = new QTableWidget(1, 5, this);
    tabela->setHorizontalHeaderLabels({"Numer", "Kod", "X", "Y", "H"});
    tabela->verticalHeader()->hide();
    tabela->setItemDelegate(new LengthDelegate(tabela));
    // FloatToText gives empty text above 1e19, so a coordinate of 1e20 shows as an empty cell
    // instead of a number.
    const std::string texts[] = {EnteredPoint.number, EnteredPoint.code, FloatToText(xy, EnteredPoint.X),
                                 FloatToText(xy, EnteredPoint.Y), FloatToText(hd, EnteredPoint.H)};
    for (int c = 0; c < 5; ++c) tabela->setItem(0, c, new QTableWidgetItem(QString::fromStdString(texts[c])));
    tabela->installEventFilter(this);
    fitGrid(tabela);
    box->addWidget(tabela);
    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    CancelBtn = new QPushButton(QStringLiteral("&Anuluj"), this);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    box->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &Tinput_frm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &Tinput_frm::CancelBtnClick);
    tabela->setCurrentCell(0, 0);
}

void Tinput_frm::store() {
    // Ends the editing of the current cell, keeping its value.
    // (moving off the cell commits an open editor)
    tabela->setCurrentIndex(QModelIndex());
    // A cell without an item reads as empty text.
    auto text = [this](int c) { return tabela->item(0, c) ? tabela->item(0, c)->text().toStdString() : std::string(); };
    // Trimmed before it is cut, so leading spaces do not use up the 12 characters. The limits here
    // and for the code repeat those of the cell editor and must change together with them.
    EnteredPoint.number = kavro::text::leftChars(TrimSpaces(text(0)), 12);
    EnteredPoint.code = kavro::text::leftChars(TrimSpaces(text(1)), 5);
    EnteredPoint.X = kavro::side::ParseCoordinate(text(2));
    EnteredPoint.Y = kavro::side::ParseCoordinate(text(3));
    EnteredPoint.H = kavro::side::ParseCoordinate(text(4));
}

void Tinput_frm::OKBtnClick() {
    store();
    done(1);
}

void Tinput_frm::CancelBtnClick() {
    // Stores first and marks X second; the other way round the typed X would overwrite the mark.
    // The typed number, code, Y and H stay in EnteredPoint even after a cancel.
    store();
    EnteredPoint.X = 1e20;
    done(2);
}

bool Tinput_frm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tabela && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter walks through the row: from column 2 to column 3, and from column 4 to the OK
        // button. Returning true keeps the key from the dialog, where Enter would press the
        // default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const int c = tabela->currentColumn();
            if (c >= 4) OKBtn->setFocus();
            else tabela->setCurrentCell(0, c + 1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowCoordinateEntryDialog(const QString& title, int xy, int hd, QWidget* parent) {
    Tinput_frm dlg(title, xy, hd, parent);
    // Escape ends with 0 as well. Nothing was stored on this path, so apart from X the record
    // keeps the values it had before the window opened.
    if (dlg.exec() == 0) EnteredPoint.X = 1e20;  // closed by its title bar
}
