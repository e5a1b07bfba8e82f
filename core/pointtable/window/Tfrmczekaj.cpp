#include "core/pointtable/window/Tfrmczekaj.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/db/table.h"
#include "platform/ui/ui.h"

Tfrmczekaj::Tfrmczekaj(Ttabele& table, double radius, QWidget* owner)
    : QDialog(owner), table_(table), radius_(radius) {
    setWindowTitle("Proszę czekać");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Proszę czekać", this));
    CancelBtn = new QPushButton("Anuluj", this);
    layout->addWidget(CancelBtn);
    connect(CancelBtn, &QPushButton::clicked, this, &Tfrmczekaj::reject);
}

void Tfrmczekaj::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (started_) return;
    started_ = true;
    QTimer::singleShot(StartDelayMs, this, &Tfrmczekaj::search);
}

void Tfrmczekaj::reject() {
    cancelled_ = true;
    // Before the search or after it the window closes at once; during it
    // the walk stops after the current point.
    if (!running_) QDialog::reject();
}

void Tfrmczekaj::search() {
    if (cancelled_) return;
    running_ = true;
    try {
        const auto points = kavro::pointtable::NearPointInputs(table_);
        std::size_t walked = 0;
        result_ = kavro::pointtable::FindNearPoints(points, radius_, [&] {
            if (++walked % 256 == 0) QCoreApplication::processEvents();
            return cancelled_;
        });
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
    }
    running_ = false;
    QDialog::accept();
}
