#include "map/print/printprogresswindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/gdi/canvas.h"
#include "platform/ui/ui.h"

namespace kavro::print {

namespace {

// The page on a printer of the toolkit: bands painted at their rows. A PDF
// file of an aborted job is removed.
class PrinterJob final : public PrintJob {
public:
    explicit PrinterJob(QPrinter& p) : p_(p) {}
    void AbortLeftover() override {
        if (p_.printerState() == QPrinter::Active) p_.abort();
    }
    bool Begin(const std::string& title) override {
        p_.setDocName(QString::fromStdString(title));
        return painter_.begin(&p_);
    }
    void PutBand(kavro::gdi::Canvas& band, int top) override { band.flush(&painter_, 0, top); }
    bool End() override { return painter_.end() && p_.printerState() != QPrinter::Error; }
    void Abort() override {
        const bool pdf = p_.outputFormat() == QPrinter::PdfFormat;
        p_.abort();
        if (painter_.isActive()) painter_.end();
        if (pdf && !p_.outputFileName().isEmpty()) QFile::remove(p_.outputFileName());
    }

private:
    QPrinter& p_;
    QPainter painter_;
};

}  // namespace

TAnuluj_prn::TAnuluj_prn(Trysuj& renderer, QPrinter& printer, const PrintPage& page, QWidget* parent)
    : QDialog(parent), r_(renderer), printer_(printer), page_(page) {
    setObjectName("Anuluj_prn");
    setWindowTitle("Drukowanie");
    setModal(true);
    auto* l = new QVBoxLayout(this);
    panel1_ = new QLabel("0", this);
    panel1_->setObjectName("Panel1");
    panel1_->setAlignment(Qt::AlignCenter);
    panel1_->setFrameShape(QFrame::Panel);
    panel1_->setMinimumWidth(160);
    l->addWidget(panel1_);
    cancel_ = new QPushButton("Anuluj", this);
    cancel_->setObjectName("CancelBtn");
    l->addWidget(cancel_, 0, Qt::AlignCenter);
    connect(cancel_, &QPushButton::clicked, this, &TAnuluj_prn::reject);
    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    timer1_->setInterval(1);
    connect(timer1_, &QTimer::timeout, this, [this] {
        if (done_) {
            timer1_->stop();
            panel1_->setText("Koniec");
            if (printed_) accept();
            else QDialog::reject();
            return;
        }
        panel1_->setText(QString::number(++ticks_));
    });
}

void TAnuluj_prn::ProgressStep(void* window, Trysuj&, std::int32_t) {
    auto* w = static_cast<TAnuluj_prn*>(window);
    w->panel1_->setText(QString::number(++w->ticks_));
    QCoreApplication::processEvents();
    // The drawing clears the flag when it begins: a press is kept here.
    if (w->cancelRequested_) w->r_.Cancelled = true;
}

void TAnuluj_prn::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Printed once per window, after it has shown itself.
    if (started_) return;
    started_ = true;
    QTimer::singleShot(0, this, &TAnuluj_prn::run);
}

void TAnuluj_prn::reject() {
    printed_ = false;
    if (done_ || !started_) {
        QDialog::reject();
        return;
    }
    // The renderer stops at its next tick and the run aborts the job; a
    // press before the drawing began prints nothing at all.
    cancelRequested_ = true;
    r_.Cancelled = true;
}

void TAnuluj_prn::run() {
    if (cancelRequested_) {
        done_ = true;
        timer1_->start();
        return;
    }
    r_.OnProgress = &TAnuluj_prn::ProgressStep;
    r_.OnProgressObject = this;
    drawing_ = true;
    PrinterJob job(printer_);
    const PrintOutcome out = PrintMapPage(r_, job, page_);
    drawing_ = false;
    r_.OnProgress = nullptr;
    r_.OnProgressObject = nullptr;
    printed_ = out.Printed && !cancelRequested_;
    if (!out.Fault.empty()) {
        kavro::ui::Message m;
        m.caption = "Drukowanie";
        m.text = out.Fault;
        m.icon = kavro::ui::Icon::Error;
        kavro::ui::current().message(m);
    }
    done_ = true;
    timer1_->start();
}

bool RunMapPrint(QWidget* parent, Trysuj& renderer, QPrinter& printer, const PrintPage& page) {
    TAnuluj_prn w(renderer, printer, page, parent);
    w.exec();
    return w.Printed();
}

}  // namespace kavro::print
