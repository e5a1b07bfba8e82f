/*
 * Shows how far an import has come and lets the user stop it while the caller's loop occupies the
 * thread. Start() and Step() process pending events themselves, which is how the window repaints
 * and a click on the button gets through. The click just sets `stopped_`; the loop has to act on
 * what Step() returns.
 */
#include "exchange/dgn/Tfrmmetdgn.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

Tfrmmetdgn::Tfrmmetdgn(QWidget* parent) : QDialog(parent) {
    setObjectName("frmmetdgn");
    setWindowTitle("Importuje ......");
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    lp2 = new QLabel("Trwa importowanie warstw. Proszę czekać ......", this);
    lp2->setObjectName("lp2");
    layout->addWidget(lp2);
    lp = new QLabel("Punktów :", this);
    lp->setObjectName("lp");
    layout->addWidget(lp);
    m = new QProgressBar(this);
    m->setObjectName("m");
    m->setTextVisible(false);
    layout->addWidget(m);
    Przerwij = new QPushButton("Przerwij", this);
    Przerwij->setObjectName("Przerwij");
    layout->addWidget(Przerwij, 0, Qt::AlignHCenter);
    connect(Przerwij, &QPushButton::clicked, this, [this] {
        stopped_ = true;
        close();
    });
    lp->hide();
    m->hide();
    setMinimumWidth(360);
}

void Tfrmmetdgn::Start(int total) {
    total_ = total;
    // A range of 0 to 0 would turn the bar into a busy indicator, so an empty import gets a
    // maximum of 1.
    m->setRange(0, std::max(total, 1));
    m->setValue(0);
    showCount(0);
    m->show();
    lp->show();
    show();
    QApplication::processEvents();
}

void Tfrmmetdgn::showCount(int done) {
    lp->setText(QStringLiteral("Obiektów : %1 z %2").arg(done).arg(total_));
    m->setValue(std::min(done, m->maximum()));
}

bool Tfrmmetdgn::Step(int done) {
    if (stopped_) return true;
    // With a total of 250 the window is refreshed at 100, 200 and 250.
    if (done % StepEvents == 0 || done >= total_) {
        showCount(done);
        QApplication::processEvents();
        emit stepped(done);
        // Handles what the receivers of stepped() posted, so a stop that comes of it is already in
        // the result.
        QApplication::processEvents();
    }
    return stopped_;
}

void Tfrmmetdgn::Finish() {
    Przerwij->setText("OK");
    lp2->setText("Importowanie zakończone.");
    close();
}
