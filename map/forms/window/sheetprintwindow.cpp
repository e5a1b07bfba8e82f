/*
 * Runs a sheet's print job inside a modal window and carries its pages to a QPrinter. Showing the
 * window queues the job; PrintSheet then draws through QPrinterTarget, which holds one page bitmap
 * and sends it when the page is finished. During the job the Cancelled callback processes events,
 * which is how a click on the cancel button gets through. When the job returns, a timer closes the
 * window from the event loop, and the caller reads the outcome from the window, not from the
 * dialog's result.
 */
#include "map/forms/window/sheetprintwindow.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>

#include "map/forms/window/formdialogs.h"
#include "platform/gdi/canvas.h"
#include "platform/ui/ui.h"

namespace kavro::forms {

struct QPrinterTarget::Impl {
    QPrinter& printer;
    QPainter painter;
    std::unique_ptr<kavro::gdi::Canvas> page;

    explicit Impl(QPrinter& p) : printer(p) {}
    void freshPage() {
        // The bitmap covers the paintable area in device pixels; the lower bound of 1 keeps an
        // empty layout from asking for a bitmap without pixels.
        const QRect r = printer.pageLayout().paintRectPixels(printer.resolution());
        page = kavro::gdi::Canvas::bitmap(std::max(1, r.width()), std::max(1, r.height()), kavro::gdi::kWhite,
                                          printer.resolution());
    }
    void send() {
        if (page) page->flush(&painter);
    }
};

QPrinterTarget::QPrinterTarget(QPrinter& printer) : impl_(std::make_unique<Impl>(printer)) {}
QPrinterTarget::~QPrinterTarget() {
    // Covers a job that reached neither End nor Abort: the painter must let go of the printer,
    // which outlives this target.
    if (impl_->painter.isActive()) impl_->painter.end();
}

bool QPrinterTarget::Begin(const std::string& title) {
    impl_->printer.setDocName(QString::fromStdString(title));
    if (!impl_->painter.begin(&impl_->printer)) return false;
    impl_->freshPage();
    return true;
}

// Usable only from a successful Begin until End or Abort; outside that span the pointer is null.
kavro::gdi::Canvas& QPrinterTarget::PageCanvas() { return *impl_->page; }

bool QPrinterTarget::NewPage() {
    // The finished bitmap must go out before newPage, or it would be painted on the following
    // sheet.
    impl_->send();
    if (!impl_->printer.newPage()) return false;
    impl_->freshPage();
    return true;
}

bool QPrinterTarget::End() {
    impl_->send();
    impl_->page.reset();
    return impl_->painter.end();
}

void QPrinterTarget::Abort() {
    impl_->page.reset();
    impl_->printer.abort();
    if (impl_->painter.isActive()) impl_->painter.end();
    // A PDF of a dropped job is no print: nothing of it stays.
    if (impl_->printer.outputFormat() == QPrinter::PdfFormat && !impl_->printer.outputFileName().isEmpty()) {
        std::error_code ec;
        std::filesystem::remove(impl_->printer.outputFileName().toStdString(), ec);
    }
}

TFormularz_Anuluj_prn::TFormularz_Anuluj_prn(const FormChain& chain, Tlisttabele* project,
                                             const SheetDrawOptions& options, const SheetPrintSetup& setup,
                                             QPrinter& printer, QWidget* parent)
    : QDialog(parent), chain_(chain), project_(project), options_(options), setup_(setup), printer_(printer) {
    setObjectName("TFormularz_Anuluj_prn");
    setWindowTitle("Drukowanie");
    auto* l = new QVBoxLayout(this);
    panel_ = new QLabel("0", this);
    panel_->setObjectName("Panel1");
    panel_->setAlignment(Qt::AlignCenter);
    panel_->setMinimumSize(160, 30);
    cancel_ = new QPushButton("Anuluj", this);
    cancel_->setObjectName("CancelBtn");
    l->addWidget(panel_);
    l->addWidget(cancel_);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        cancelled_ = true;
        if (done_) reject();
    });
    timer_ = new QTimer(this);
    timer_->setObjectName("Timer1");
    timer_->setInterval(1);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (done_) {
            timer_->stop();
            panel_->setText("Koniec");
            accept();
            return;
        }
        panel_->setText(QString::number(++ticks_));
    });
    run_.Cancelled = [this] {
        panel_->setText(QString::number(++ticks_));
        QApplication::processEvents();
        return cancelled_;
    };
    run_.OnPage = [this](const std::string& caption) {
        setWindowTitle(QString::fromStdString(caption));
        ticks_ = 0;
    };
    run_.OnMessage = [](const std::string& m) { kavro::ui::showInformation(m); };
}

TFormularz_Anuluj_prn::~TFormularz_Anuluj_prn() = default;

void TFormularz_Anuluj_prn::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window can get several show events, for example when hidden and shown again, but the job
    // must run once.
    if (started_) return;
    started_ = true;
    QTimer::singleShot(0, this, [this] { printSheet(); });
}

void TFormularz_Anuluj_prn::printSheet() {
    QPrinterTarget target(printer_);
    outcome_ = PrintSheet(chain_, project_, options_, setup_, target, run_);
    // Set before the timer starts, because the timeout handler closes the window only when it
    // finds this flag.
    done_ = true;
    timer_->start();
}

PrintOutcome ShowFormSheetPrint(QWidget* owner, const FormChain& chain, Tlisttabele* project,
                                const SheetDrawOptions& options, const SheetPrintSetup& setup, QPrinter& printer) {
    TFormularz_Anuluj_prn w(chain, project, options, setup, printer, owner);
    FormDialogRun()(w);
    // If the runner never shows the window, the job never starts: the outcome stays Failed, Error
    // stays empty and no message appears.
    if (w.Outcome() == PrintOutcome::Failed && !w.Run().Error.empty()) kavro::ui::showError(w.Run().Error);
    return w.Outcome();
}

}  // namespace kavro::forms
