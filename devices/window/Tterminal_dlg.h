#pragma once
// The serial terminal "Transmisja ...": opens the port with the settings of
// the caller's device code (com.INI), shows what arrives and captures every
// byte into the raw log. It answers nothing: only typed keys go out. OK (or
// the title bar's close) keeps the log, "&Anuluj" empties it; either way the
// settings are written back to com.INI.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/serial/serialport.h"

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace kavro::devices {

class TerminalCapture;

struct TerminalInputs {
    int deviceCode = 0;      // TerminalPreset
    std::string portName;    // the options' port: "COM2", or a device path
    std::string comIniPath;  // <bin>/com.INI
    std::string logPath;     // <bin>/transm.log
    // The machine's serial devices; unset: ListSerialDevices.
    std::function<std::vector<std::string>()> listDevices;
};

class Tterminal_dlg : public QDialog {
    Q_OBJECT
public:
    explicit Tterminal_dlg(TerminalInputs inputs, QWidget* parent = nullptr);
    ~Tterminal_dlg() override;

    SerialPort& Port() { return *port_; }
    int DeviceCode() const { return in_.deviceCode; }
    // "Parametry": the port settings dialog; confirmed, the port is opened
    // again with its settings. Unset: PortOptionsDialog.
    std::function<bool(PortSettings& settings, const std::vector<std::string>& devices)> AskPortSettings;
    void ChangePortSettings();
    // "Przywróć domyślne": the defaults of the device code.
    void RestoreDefaults();
    bool Scrollback() const { return scrollback_; }
    // Bytes captured so far.
    std::size_t Captured() const;

    QLabel* StatusLine[4] = {};
    QPlainTextEdit* Terminal1 = nullptr;
    QPushButton* BitBtn3 = nullptr;  // "Parametry"
    QPushButton* BitBtn4 = nullptr;  // "Przywróć domyślne"
    QPushButton* BitBtn1 = nullptr;  // OK
    QPushButton* BitBtn2 = nullptr;  // "&Anuluj"
    QMenu* PopupMenu1 = nullptr;

public slots:
    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<std::string> devices() const;
    void applySettings(bool defaults);
    void openPort();
    void refreshStatus();
    void showText(const std::string& text);
    void finish(bool keep);

    TerminalInputs in_;
    std::unique_ptr<SerialPort> port_;
    std::unique_ptr<TerminalCapture> capture_;
    std::string portLabel_;
    bool scrollback_ = false;
    bool finished_ = false;
    bool closing_ = false;
};

// Shows the terminal modally for `inputs`; true when it was closed with OK
// (or its title bar).
bool RunTerminal(const TerminalInputs& inputs, QWidget* parent = nullptr);

}  // namespace kavro::devices
