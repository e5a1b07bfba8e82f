#include "core/services/window/Tinput_frm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/services/side/misclosures.h"
#include "core/services/textformat.h"
#include "platform/text/codepage.h"

using kavro::side::EnteredPoint;

namespace {

// Limits the typed length of each column.
class LengthDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& index) const override {
        QWidget* w = QStyledItemDelegate::createEditor(parent, o, index);
        static const int limits[] = {12, 5, 13, 13, 10};
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setMaxLength(limits[index.column()]);
        return w;
    }
};

}  // namespace

Tinput_frm::Tinput_frm(const QString& title, int xy, int hd, QWidget* parent) : QDialog(parent) {
    setWindowTitle(title);
    auto* box = new QVBoxLayout(this);
    tabela = new QTableWidget(1, 5, this);
    tabela->setHorizontalHeaderLabels({"Numer", "Kod", "X", "Y", "H"});
    tabela->verticalHeader()->hide();
    tabela->setItemDelegate(new LengthDelegate(tabela));
    const std::string texts[] = {EnteredPoint.number, EnteredPoint.code, FloatToText(xy, EnteredPoint.X),
                                 FloatToText(xy, EnteredPoint.Y), FloatToText(hd, EnteredPoint.H)};
    for (int c = 0; c < 5; ++c) tabela->setItem(0, c, new QTableWidgetItem(QString::fromStdString(texts[c])));
    tabela->installEventFilter(this);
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
    auto text = [this](int c) { return tabela->item(0, c) ? tabela->item(0, c)->text().toStdString() : std::string(); };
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
    store();
    EnteredPoint.X = 1e20;
    done(2);
}

bool Tinput_frm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tabela && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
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
    if (dlg.exec() == 0) EnteredPoint.X = 1e20;  // closed by its title bar
}
