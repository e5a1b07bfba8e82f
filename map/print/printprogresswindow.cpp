#include "map/print/printprogresswindow.h"

#include <QCoreApplication>
#include <QImageWriter>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/gdi/canvas.h"
#include "platform/ui/ui.h"

namespace kavro::print {

namespace {

// The page on a printer of the toolkit. A print job of the system cannot be
// called back once begun, so the bands are kept (compressed, in a temporary
// file: a large page's bands would fill the memory) until the page is
// complete and only then painted into a job: a cancelled or failed page
// never reaches the printer.
class PrinterJob final : public PrintJob {
public:
    explicit PrinterJob(QPrinter& p) : p_(p) {}
    void AbortLeftover() override {
        if (p_.printerState() == QPrinter::Active) p_.abort();
    }
    bool Begin(const std::string& title) override {
        p_.setDocName(QString::fromStdString(title));
        bands_.clear();
        spool_ = std::make_unique<QTemporaryFile>();
        return spool_->open();
    }
    void PutBand(kavro::gdi::Canvas& band, int top) override {
        const qint64 start = spool_->pos();
        QImageWriter w(spool_.get(), "png");
        w.setQuality(90);  // little compression: fast, and a map page is mostly white
        if (!w.write(*band.image()) || !spool_->flush())
            throw std::runtime_error("nie można zapisać obrazu strony w pliku tymczasowym");
        bands_.push_back({top, start, spool_->pos() - start});
    }
    bool End() override {
        QPainter painter;
        if (!painter.begin(&p_)) return false;
        for (const Band& b : bands_) {
            QImage image;
            if (!spool_->seek(b.Start) || !image.loadFromData(spool_->read(b.Size), "png")) {
                p_.abort();
                painter.end();
                return false;
            }
            painter.drawImage(0, b.Top, image);
        }
        bands_.clear();
        spool_.reset();
        return painter.end() && p_.printerState() != QPrinter::Error;
    }
    void Abort() override {
        bands_.clear();
        spool_.reset();
    }

private:
    struct Band {
        int Top;
        qint64 Start, Size;
    };
    QPrinter& p_;
    std::unique_ptr<QTemporaryFile> spool_;
    std::vector<Band> bands_;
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
