/*
 * Builds the layer chooser in code and runs it modally. ChooseLayers fills the list, waits for a
 * button and reads the selection back while the dialog still exists. The widgets are children of
 * the dialog, which deletes them.
 */
#include "exchange/dxfimport/Tfrmwybwar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmwybwar::Tfrmwybwar(QWidget* parent) : QDialog(parent) {
    setObjectName("frmwybwar");
    setWindowTitle("Wybor warstw do importu");
    auto* layout = new QVBoxLayout(this);
    list = new QListWidget(this);
    list->setObjectName("list");
    list->setSortingEnabled(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Sends the list's key events through eventFilter first, which is where Ctrl+A is handled.
    list->installEventFilter(this);
    layout->addWidget(list);
    lob = new QLabel("Ilość obiektów :", this);
    lob->setObjectName("lob");
    layout->addWidget(lob);
    chkpunkty = new QCheckBox("Zapisz punkty załamań obiektów do tabeli", this);
    chkpunkty->setObjectName("chkpunkty");
    layout->addWidget(chkpunkty);
    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton("Anuluj", this);
    CancelBtn->setObjectName("CancelBtn");
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmwybwar::SetNames(const std::vector<std::string>& names) {
    list->clear();
    // Names are added as they come, duplicates included; the sorted list puts each in its place.
    for (const std::string& n : names) list->addItem(QString::fromStdString(n));
}

std::vector<std::string> Tfrmwybwar::SelectedNames() const {
    std::vector<std::string> out;
    // Walks the rows, so the names come back in the list's sorted order, not in the order given to
    // SetNames or clicked.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected()) out.push_back(list->item(i)->text().toStdString());
    return out;
}

// listKeyUp: Ctrl+A selects every item.
bool Tfrmwybwar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list && event->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_A && (k->modifiers() & Qt::ControlModifier)) list->selectAll();
    }
    // The event is passed on, so the list still gets the key release.
    return QDialog::eventFilter(watched, event);
}

namespace kavro::dxf {

std::optional<std::vector<std::string>> ChooseLayers(QWidget* parent, const std::vector<std::string>& names) {
    Tfrmwybwar d(parent);
    d.SetNames(names);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    // OK with nothing selected gives an empty vector, which the caller can tell from the nullopt
    // of a cancelled dialog.
    return d.SelectedNames();
}

}  // namespace kavro::dxf
