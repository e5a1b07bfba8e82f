#pragma once
// "Parametry portu COM": the port (from the machine's list, or typed), the
// speed, data bits, parity, stop bits and flow control of a serial port.
#include <QDialog>
#include <string>
#include <vector>

#include "devices/serial/serialport.h"

class QComboBox;

namespace kavro::devices {

class PortOptionsDialog : public QDialog {
    Q_OBJECT
public:
    PortOptionsDialog(const PortSettings& current, const std::vector<std::string>& devices, QWidget* parent = nullptr);
    // The settings chosen (the current ones where a field cannot be read).
    PortSettings Chosen() const;

    QComboBox* Port = nullptr;
    QComboBox* Baud = nullptr;
    QComboBox* DataBits = nullptr;
    QComboBox* Parity = nullptr;
    QComboBox* StopBits = nullptr;
    QComboBox* Flow = nullptr;

private:
    PortSettings current_;
};

}  // namespace kavro::devices
