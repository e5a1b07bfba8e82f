#include "compute/digitiser/serialport.h"

#include <QSerialPort>

namespace kavro::digitiser {

std::string SerialDeviceOfPort(int n) { return "/dev/ttyS" + std::to_string(n >= 1 ? n - 1 : 0); }

PortSettings PortSettingsFromOptions(int port, int baud, int parity, int stopBits) {
    PortSettings s;
    s.device = SerialDeviceOfPort(port);
    s.baud = baud > 0 ? baud : 9600;
    s.parity = parity == 1 ? PortParity::Odd : parity == 2 ? PortParity::Even : PortParity::None;
    s.stopBits = stopBits == 2 ? 2 : 1;
    return s;
}

TabletPort::TabletPort() : port_(std::make_unique<QSerialPort>()) {
    QObject::connect(port_.get(), &QSerialPort::readyRead, [this] {
        if (DataAvailable) DataAvailable();
    });
}

TabletPort::~TabletPort() { Close(); }

bool TabletPort::Open() {
    Close();
    port_->setPortName(QString::fromStdString(settings_.device));
    if (!port_->open(QIODevice::ReadOnly)) return false;
    const QSerialPort::DataBits bits = settings_.dataBits == 7   ? QSerialPort::Data7
                                       : settings_.dataBits == 6 ? QSerialPort::Data6
                                       : settings_.dataBits == 5 ? QSerialPort::Data5
                                                                 : QSerialPort::Data8;
    const QSerialPort::Parity parity = settings_.parity == PortParity::Odd    ? QSerialPort::OddParity
                                       : settings_.parity == PortParity::Even ? QSerialPort::EvenParity
                                                                              : QSerialPort::NoParity;
    const bool ok = port_->setBaudRate(settings_.baud) && port_->setDataBits(bits) && port_->setParity(parity) &&
                    port_->setStopBits(settings_.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
                    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        port_->close();
        return false;
    }
    return true;
}

void TabletPort::Close() {
    if (port_->isOpen()) port_->close();
}

bool TabletPort::IsOpen() const { return port_->isOpen(); }

std::size_t TabletPort::waiting() { return port_->isOpen() ? static_cast<std::size_t>(port_->bytesAvailable()) : 0; }

std::size_t TabletPort::read(std::uint8_t* out, std::size_t n) {
    if (!port_->isOpen()) return 0;
    const qint64 got = port_->read(reinterpret_cast<char*>(out), static_cast<qint64>(n));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

}  // namespace kavro::digitiser
