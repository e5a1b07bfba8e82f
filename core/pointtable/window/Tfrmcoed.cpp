#include "core/pointtable/window/Tfrmcoed.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmcoed::Tfrmcoed(QWidget* parent, const std::vector<EditableColumn>& columns, EditFlags flags) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Co edytować"));
    auto* layout = new QVBoxLayout(this);
    auto* standard = new QGroupBox(QStringLiteral("Pola standardowe:"), this);
    auto* sl = new QVBoxLayout(standard);
    Kod = new QCheckBox(QStringLiteral("Kod"), standard);
    WspX = new QCheckBox(QStringLiteral("Współrzędna X"), standard);
    WspY = new QCheckBox(QStringLiteral("Współrzędna Y"), standard);
    WysH = new QCheckBox(QStringLiteral("Wysokość H"), standard);
    Snum = new QCheckBox(QStringLiteral("Stary numer"), standard);
    Kod->setChecked(flags.Code);
    WspX->setChecked(flags.X);
    WspY->setChecked(flags.Y);
    WysH->setChecked(flags.H);
    Snum->setChecked(flags.OldNumber);
    for (QCheckBox* b : {Kod, WspX, WspY, WysH, Snum}) sl->addWidget(b);
    layout->addWidget(standard);
    auto* extra = new QGroupBox(QStringLiteral("Pola dodatkowe:"), this);
    auto* el = new QVBoxLayout(extra);
    Extra = new QListWidget(extra);
    for (const EditableColumn& c : columns) {
        const QString name = QString::fromStdString(c.Name);
        if (name.compare(QStringLiteral("WYB"), Qt::CaseInsensitive) == 0 ||
            name.compare(QStringLiteral("KOLOR"), Qt::CaseInsensitive) == 0)
            continue;
        auto* item = new QListWidgetItem(name, Extra);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(c.Editable ? Qt::Checked : Qt::Unchecked);
    }
    el->addWidget(Extra);
    layout->addWidget(extra);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Anuluj"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

EditFlags Tfrmcoed::Flags() const {
    return {Kod->isChecked(), WspX->isChecked(), WspY->isChecked(), WysH->isChecked(), Snum->isChecked()};
}

std::vector<EditableColumn> Tfrmcoed::Columns() const {
    std::vector<EditableColumn> out;
    for (int i = 0; i < Extra->count(); ++i)
        out.push_back({Extra->item(i)->text().toStdString(), Extra->item(i)->checkState() == Qt::Checked});
    return out;
}
