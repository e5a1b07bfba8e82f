/*
 * Joins a serial port, a capture of its bytes into a log file and a text view that shows them. The
 * constructor builds the widgets, sets the capture going and opens the port, so reception is under
 * way before the dialog is shown. Port changes follow one path: close, configure, open, refresh
 * the status panel. OK, "&Anuluj", the title bar and the destructor end in finish(), which runs
 * its body once and decides whether the log is kept.
 */
#include "devices/window/Tterminal_dlg.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "devices/serial/terminal.h"
#include "devices/window/PortOptionsDialog.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"

namespace kavro::devices {

namespace {

// Lines the view keeps without scrollback (one screen) and with it.
constexpr int kScreenLines = 25;
constexpr int kScrollbackLines = 5000;

}  // namespace

Tterminal_dlg::Tterminal_dlg(TerminalInputs inputs, QWidget* parent)
    : QDialog(parent), in_(std::move(inputs)), port_(std::make_unique<SerialPort>()) {
    setObjectName(QStringLiteral("Tterminal_dlg"));
    setWindowTitle(QStringLiteral("Transmisja ..."));
    auto* box = new QVBoxLayout(this);
    auto* status = new QHBoxLayout;
    // Panel 0 is filled by refreshStatus and panel 3, the stretching one, by applySettings. The
    // other two keep these texts.
    const char* design[4] = {"", "Terminal", "", ""};
    for (int i = 0; i < 4; ++i) {
        StatusLine[i] = new QLabel(QString::fromUtf8(design[i]), this);
        StatusLine[i]->setObjectName(QStringLiteral("StatusLine%1").arg(i));
        StatusLine[i]->setFrameShape(QFrame::Panel);
        StatusLine[i]->setFrameShadow(QFrame::Sunken);
        status->addWidget(StatusLine[i], i == 3 ? 1 : 0);
    }
    box->addLayout(status);

    Terminal1 = new QPlainTextEdit(this);
    Terminal1->setObjectName(QStringLiteral("Terminal1"));
    Terminal1->setReadOnly(true);
    Terminal1->setUndoRedoEnabled(false);
    Terminal1->setMaximumBlockCount(kScreenLines);
    Terminal1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Terminal1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: silver; }"));
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(13);
    Terminal1->setFont(font);
    Terminal1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The view is read-only, so eventFilter takes the typed characters before the view sees them.
    Terminal1->installEventFilter(this);
    box->addWidget(Terminal1, 1);

    auto* buttons = new QHBoxLayout;
    BitBtn3 = new QPushButton(QStringLiteral("Parametry"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn4 = new QPushButton(QStringLiteral("Przywróć domyślne"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("&Anuluj"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // An auto-default button can be pressed by Enter from elsewhere in a dialog, and here that
    // could end the capture.
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4}) b->setAutoDefault(false);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn4);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    box->addLayout(buttons);
    connect(BitBtn3, &QPushButton::clicked, this, &Tterminal_dlg::ChangePortSettings);
    connect(BitBtn4, &QPushButton::clicked, this, &Tterminal_dlg::RestoreDefaults);
    connect(BitBtn1, &QPushButton::clicked, this, &Tterminal_dlg::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &Tterminal_dlg::reject);

    PopupMenu1 = new QMenu(this);
    connect(PopupMenu1->addAction(QStringLiteral("Zmień ustawienia parametrów portu")), &QAction::triggered, this,
            &Tterminal_dlg::ChangePortSettings);
    connect(PopupMenu1->addAction(QStringLiteral("Przywróć ustawienia domyślne")), &QAction::triggered, this,
            &Tterminal_dlg::RestoreDefaults);
    connect(Terminal1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Terminal1->mapToGlobal(at)); });
    resize(640, 420);

    // A new log each time; the capture runs until OK or "&Anuluj".
    capture_ = std::make_unique<TerminalCapture>(*port_, in_.logPath);
    // Set before Start, so the first bytes have somewhere to go. The capture works on *port_, and
    // being declared after it in the class it is destroyed before the port.
    capture_->Shown = [this](const std::string& text) { showText(text); };
    PortSettings s = port_->Settings();
    // The device goes into the port first because applySettings hands the port's current settings
    // to TerminalPortSettings.
    s.device = DeviceOfPortName(in_.portName, devices());
    port_->Configure(s);
    portLabel_ = in_.portName;
    applySettings(false);
    if (!capture_->Start()) kavro::ui::showError(capture_->Error());
    openPort();
    refreshStatus();
    Terminal1->setFocus();
}

// Covers a dialog destroyed without accept or reject: the log is then kept.
Tterminal_dlg::~Tterminal_dlg() {
    if (!finished_) finish(true);
}

std::vector<std::string> Tterminal_dlg::devices() const {
    return in_.listDevices ? in_.listDevices() : ListSerialDevices();
}

std::size_t Tterminal_dlg::Captured() const { return capture_ ? capture_->Captured() : 0; }

// Configures the port without opening it, so callers run openPort afterwards. `defaults` asks for
// the device code's defaults.
void Tterminal_dlg::applySettings(bool defaults) {
    TBigIniFile ini(in_.comIniPath);
    std::string name;
    PortSettings s = TerminalPortSettings(ini, in_.deviceCode, defaults, port_->Settings(), name);
    port_->Configure(s);
    StatusLine[3]->setText(QString::fromStdString(name));
}

// A failure is reported and the dialog stays usable with a closed port: another port can still be
// chosen, and typed keys are dropped meanwhile.
void Tterminal_dlg::openPort() {
    if (port_->Settings().device.empty()) {
        kavro::ui::showError(TerminalOpenError(portLabel_, "nie ma takiego portu w tym komputerze"));
        return;
    }
    if (!port_->Open()) {
        kavro::ui::showError(TerminalOpenError(portLabel_, port_->ErrorText()));
        port_->Close();
    }
}

void Tterminal_dlg::refreshStatus() {
    StatusLine[0]->setText(QString::fromStdString(TerminalStatusText(portLabel_, port_->Settings())));
}

// Edits a copy of the settings. The port is closed only after confirmation, so a cancelled
// question leaves the connection as it was.
void Tterminal_dlg::ChangePortSettings() {
    PortSettings s = port_->Settings();
    const std::vector<std::string> listed = devices();
    bool confirmed = false;
    if (AskPortSettings) {
        confirmed = AskPortSettings(s, listed);
    } else {
        PortOptionsDialog d(s, listed, this);
        confirmed = d.exec() == QDialog::Accepted;
        if (confirmed) s = d.Chosen();
    }
    if (confirmed) {
        port_->Close();
        // Has to come before Configure, after which both devices would be equal. With the device
        // unchanged the label keeps its old form, such as "COM2".
        if (s.device != port_->Settings().device) portLabel_ = s.device;
        port_->Configure(s);
        openPort();
    }
    refreshStatus();
    Terminal1->setFocus();
}

void Tterminal_dlg::RestoreDefaults() {
    port_->Close();
    applySettings(true);
    openPort();
    refreshStatus();
    Terminal1->setFocus();
}

void Tterminal_dlg::showText(const std::string& text) {
    if (text.empty()) return;
    QString t = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    // Without scrollback only the last screen can be seen: the rest is not
    // laid out at all.
    const int keep = scrollback_ ? kScrollbackLines : kScreenLines;
    qsizetype at = t.size();
    // Walks back from the end until keep + 1 line ends are counted. With 30 line ends and keep =
    // 25 it stops at the 26th from the end, so the first five lines go. The kept text starts with
    // that line end, which stops it from joining the view's last line.
    for (int lines = 0; at > 0 && lines <= keep; --at)
        if (t[at - 1] == QLatin1Char('\n')) ++lines;
    if (at > 0) t = t.mid(at);
    // A cursor of its own appends at the end wherever the user has clicked or selected.
    QTextCursor c(Terminal1->document());
    c.movePosition(QTextCursor::End);
    c.insertText(t);
    Terminal1->verticalScrollBar()->setValue(Terminal1->verticalScrollBar()->maximum());
}

// Insert switches the scrollback, and switching it off trims the view to one screen at once. Keys
// without text, such as the arrows, pass on to the view for scrolling.
bool Tterminal_dlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Terminal1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert) {
            scrollback_ = !scrollback_;
            Terminal1->setMaximumBlockCount(scrollback_ ? kScrollbackLines : kScreenLines);
            return true;
        }
        const QByteArray typed = key->text().toLatin1();
        // Escape carries a text too, so it is excluded by name and left to the dialog, which
        // rejects.
        if (!typed.isEmpty() && key->key() != Qt::Key_Escape) {
            if (port_->IsOpen()) port_->Write(std::string_view(typed.constData(), static_cast<std::size_t>(typed.size())));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The settings are saved for a kept and a discarded log alike. A failed save is shown but does not
// stop the port from being closed.
void Tterminal_dlg::finish(bool keep) {
    if (finished_) return;
    finished_ = true;
    if (keep)
        capture_->Keep();
    else
        capture_->Discard();
    try {
        TBigIniFile ini(in_.comIniPath);
        SaveTerminalPortSettings(ini, in_.deviceCode, port_->Settings());
        ini.UpdateFile();
    } catch (const std::exception& e) {
        kavro::ui::showError(std::string("Nie mogę zapisać ustawień portu: ") + e.what());
    }
    port_->Flush();
    port_->Close();
}

void Tterminal_dlg::accept() {
    finish(true);
    QDialog::accept();
}

// QDialog's close event also calls reject(). closing_ tells that case from Escape and "&Anuluj",
// so the title bar keeps the log and the other two empty it.
void Tterminal_dlg::reject() {
    if (closing_) return accept();
    finish(false);
    QDialog::reject();
}

void Tterminal_dlg::closeEvent(QCloseEvent* event) {
    closing_ = true;
    QDialog::closeEvent(event);
    closing_ = false;
}

bool RunTerminal(const TerminalInputs& inputs, QWidget* parent) {
    Tterminal_dlg d(inputs, parent);
    return d.exec() == QDialog::Accepted;
}

}  // namespace kavro::devices
