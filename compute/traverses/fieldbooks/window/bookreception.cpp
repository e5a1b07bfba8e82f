/*
 * Receives the organiser's files over a serial port and turns the book of the chosen kind into a
 * task. StartBookReception shows the instruction and starts a BookRun, which works on from the
 * event loop after the call returns. When the link ends, finish() closes the port, tells the
 * dialog the reception is over and calls convert(), which asks for a name, writes the task and
 * opens it. The run then deletes itself.
 */
#include "compute/traverses/fieldbooks/window/bookreception.h"

#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devices/coordinates/books.h"
#include "devices/coordinates/coordtransfer.h"
#include "devices/coordinates/pointreaders.h"
#include "devices/serial/organiser.h"
#include "devices/serial/portlink.h"
#include "devices/serial/serialport.h"
#include "devices/window/Tfrmpsion.h"
#include "platform/ui/ui.h"

namespace kavro::fieldbook {

namespace {

using kavro::coordinates::BookKind;

// One reception, owned by the dialog: freed when it is over or with the
// dialog.
class BookRun : public QObject {
public:
    // The inputs are the run's own copy, since the reception outlasts the call that started it.
    // The kind is fixed here too, so changing the radio button later has no effect.
    BookRun(kavro::transfer::Tfrmpsion& dialog, BookReceptionInputs inputs, BookKind kind)
        : QObject(&dialog), dialog_(&dialog), inputs_(std::move(inputs)), kind_(kind) {}
    // The link works on the port, so it goes first. This matters when the dialog is destroyed in
    // the middle of a reception.
    ~BookRun() override {
        link_.reset();
        if (port_) port_->Close();
    }

    void Start() {
        plan_ = kavro::coordinates::MakeReceivePlan(kavro::coordinates::ReceiveDevice::Organiser, "");
        // Points into the engine that plan_ owns, so the files can still be read after the link is
        // gone.
        reception_ = dynamic_cast<kavro::devices::OrganiserReception*>(plan_.Engine.get());
        port_ = std::make_unique<kavro::devices::SerialPort>();
        std::string error;
        if (!reception_ || !kavro::coordinates::OpenTransferPort(*port_, plan_.Port, inputs_.PortName, error)) {
            kavro::ui::showError(error);
            deleteLater();
            return;
        }
        link_ = std::make_unique<kavro::devices::PortLink>(*port_, *plan_.Engine);
        // Queued because finish() destroys the link, which must not happen inside the link's own
        // callback.
        link_->Finished = [this] { QMetaObject::invokeMethod(this, [this] { finish(); }, Qt::QueuedConnection); };
        // While this stop function is set, the dialog counts as running; finish() takes it away.
        dialog_->SetBooksReception([this] {
            if (link_) link_->Stop();
        });
        if (!link_->Start()) link_->Stop();
    }

private:
    void finish() {
        // A second queued call finds no link and does nothing.
        if (!link_) return;
        // Must be read before the link is destroyed; convert() shows it when no book has come.
        const std::string writeError = link_->WriteError();
        link_.reset();
        port_->Flush();
        port_->Close();
        port_.reset();
        if (dialog_) dialog_->SetBooksReception({});
        convert(writeError);
        deleteLater();
    }

    void convert(const std::string& writeError) {
        using namespace kavro::coordinates;
        const std::vector<devices::OrganiserFile> files = reception_->Files();
        if (!FindBookFile(files, kind_)) {
            kavro::ui::showWarning(writeError.empty() ? NoBookMessage(kind_) : writeError);
            return;
        }
        const std::optional<std::string> name =
            kavro::ui::current().inputText(kBookTaskCaption, kBookTaskPrompt, "");
        // Only a cancelled prompt ends here; an empty name goes on to ConvertBook, which then uses
        // the default task name.
        if (!name) return;
        if (inputs_.MayReplace && !inputs_.MayReplace()) return;
        const BookConversion result = ConvertBook(files, kind_, inputs_.ProjectFolder, *name, inputs_.Format);
        if (!result.Written) {
            kavro::ui::showWarning(result.Message);
            return;
        }
        if (inputs_.OpenTask) inputs_.OpenTask(result.TaskPath);
    }

    QPointer<kavro::transfer::Tfrmpsion> dialog_;
    BookReceptionInputs inputs_;
    BookKind kind_;
    kavro::coordinates::ReceivePlan plan_;
    kavro::devices::OrganiserReception* reception_ = nullptr;
    std::unique_ptr<kavro::devices::SerialPort> port_;
    std::unique_ptr<kavro::devices::PortLink> link_;
};

}  // namespace

void StartBookReception(kavro::transfer::Tfrmpsion& dialog, const BookReceptionInputs& inputs) {
    const BookKind kind = dialog.cbkaty->isChecked() ? BookKind::Angles : BookKind::Sides;
    const kavro::coordinates::BookInstruction instruction = kavro::coordinates::BookInstructionFor(kind);
    QStringList lines;
    for (int i = 0; i < instruction.Line; ++i) lines << QString();
    lines << QString::fromStdString(instruction.Text);
    dialog.Memo2->setPlainText(lines.join("\n"));
    (new BookRun(dialog, inputs, kind))->Start();
}

}  // namespace kavro::fieldbook
