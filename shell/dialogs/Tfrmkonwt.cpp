/*
 * Shows the progress of a conversion as lines in a read-only memo. The installed hook points to a
 * factory, whose wrapper creates the form and deletes it again when it is itself destroyed. Each
 * added line is appended and painted before the call returns.
 */
#include "shell/dialogs/Tfrmkonwt.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "core/store/neighbours.h"

Tfrmkonwt::Tfrmkonwt(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle("Trwa konwersja tabeli");
    setFixedSize(391, 118);
    memo = new QPlainTextEdit(this);
    memo->setObjectName("memo");
    memo->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memo);
}

namespace {

class KonwtWindow final : public kavro::store::ConversionWindow {
public:
    KonwtWindow() : form_(new Tfrmkonwt(QApplication::activeWindow())) {
        form_->setAttribute(Qt::WA_DeleteOnClose, false);
        form_->show();
        form_->repaint();
    }
    // The window active at creation is the form's parent and may delete it first; the QPointer is
    // then null, and deleting null does nothing.
    ~KonwtWindow() override { delete form_.data(); }
    void AddLine(const std::string& line) override {
        if (!form_) return;
        form_->memo->appendPlainText(QString::fromStdString(line));
        // The conversion runs without returning to the event loop.
        form_->memo->repaint();
    }

private:
    QPointer<Tfrmkonwt> form_;
};

}  // namespace

std::unique_ptr<kavro::store::ConversionWindow> MakeConversionWindow() {
    // The cast fails without an application or with a console one, where no widget may be created.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    return std::make_unique<KonwtWindow>();
}

void InstallConversionWindowHook() { kavro::store::Hooks().MakeConversionWindow = &MakeConversionWindow; }
