/*
 * Builds a small progress window whose button raises a flag owned by the caller; the window stays
 * open and stops nothing itself.
 */
#include "exchange/export/window/Tfrmsigi.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavro::exchange {

Tfrmsigi::Tfrmsigi(bool* stop, QWidget* parent) : QDialog(parent, Qt::Tool), stop_(stop) {
    setObjectName("frmsigi");
    setWindowTitle("Importuje ..");
    resize(300, 98);
    auto* layout = new QVBoxLayout(this);
    m = new QProgressBar(this);
    m->setObjectName("m");
    m->setRange(0, 100);
    lt = new QLabel(this);
    lt->setObjectName("lt");
    BitBtn1 = new QPushButton("Przerwij", this);
    BitBtn1->setObjectName("BitBtn1");
    layout->addWidget(m);
    layout->addWidget(lt);
    layout->addWidget(BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // The flag must outlive this window or be replaced through SetStopFlag; with a null
        // pointer the click does nothing.
        if (stop_) *stop_ = true;
    });
}

}  // namespace kavro::exchange
