/*
 * Wraps QSerialPort and turns port names into device paths. The settings are held apart from the
 * open port: Open applies them, and RTS or DTR set while it is closed is remembered for the next
 * Open. Arriving bytes are announced through DataAvailable, and the owner then reads what is
 * waiting. Open and Write report failure by returning false and leaving a text in error_.
 */
#include "devices/serial/serialport.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>
#include <cctype>

namespace kavro::devices {

// Port numbers count from 1 and ttyS devices from 0: 3 gives /dev/ttyS2, and anything below 1
// gives /dev/ttyS0.
std::string SerialDeviceOfPort(int n) { return "/dev/ttyS" + std::to_string(n >= 1 ? n - 1 : 0); }

namespace {

// Name order with runs of digits compared as numbers.
bool naturalLess(const std::string& a, const std::string& b) {
    // "ttyS2" sorts before "ttyS10": the letters match, then the digit runs "2" and "10" are
    // compared as numbers.
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            std::size_t ie = i, je = j;
            while (ie < a.size() && std::isdigit(static_cast<unsigned char>(a[ie]))) ++ie;
            while (je < b.size() && std::isdigit(static_cast<unsigned char>(b[je]))) ++je;
            const std::string da = a.substr(i, ie - i), db = b.substr(j, je - j);
            // With leading zeros gone, the longer run is the larger number, and equal lengths
            // compare as text, so no run is too long to compare. A run of zeros only has no other
            // digit to find; min then cuts at its end and leaves an empty string, less than any
            // other number.
            const std::string za = da.substr(std::min(da.find_first_not_of('0'), da.size()));
            const std::string zb = db.substr(std::min(db.find_first_not_of('0'), db.size()));
            if (za.size() != zb.size()) return za.size() < zb.size();
            if (za != zb) return za < zb;
            i = ie;
            j = je;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    // One name has run out: the one with less left comes first, so "ttyS" precedes "ttyS0".
    return a.size() - i < b.size() - j;
}

// A pseudo-terminal's slave side (Unix98 ptys: majors 136-143), such as a
// virtual port that a bridge program makes: it has no line, so no framing.
bool isPseudoTerminal(const std::string& device) {
    struct stat st {};
    // stat follows symbolic links, so a link to a pseudo-terminal is recognised by its target.
    if (::stat(device.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    return major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
}

}  // namespace

std::vector<std::string> ListSerialDevices() {
    std::vector<std::string> out;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        out.push_back(info.systemLocation().toStdString());
    std::sort(out.begin(), out.end(), naturalLess);
    return out;
}

// A path starting with "/" is returned unchanged. "COMn", in any case, picks the nth listed
// device: with two listed, COM2 gives the second, while COM3 is past the list and falls back to
// /dev/ttyS2. Other names give an empty string.
std::string DeviceOfPortName(std::string_view name, const std::vector<std::string>& listed) {
    if (!name.empty() && name.front() == '/') return std::string(name);
    if (name.size() < 4 || std::toupper(static_cast<unsigned char>(name[0])) != 'C' ||
        std::toupper(static_cast<unsigned char>(name[1])) != 'O' ||
        std::toupper(static_cast<unsigned char>(name[2])) != 'M')
        return {};
    int n = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        // The bound is tested before each further digit, so n never exceeds 10009 and cannot
        // overflow.
        if (!std::isdigit(static_cast<unsigned char>(name[i])) || n > 1000) return {};
        n = n * 10 + (name[i] - '0');
    }
    if (n < 1) return {};
    if (static_cast<std::size_t>(n) <= listed.size()) return listed[static_cast<std::size_t>(n - 1)];
    return SerialDeviceOfPort(n);
}

SerialPort::SerialPort() : port_(std::make_unique<QSerialPort>()) {
    // DataAvailable is looked up at each signal, so it can be set, replaced or cleared while the
    // port is open.
    QObject::connect(port_.get(), &QSerialPort::readyRead, [this] {
        if (DataAvailable) DataAvailable();
    });
}

SerialPort::~SerialPort() { Close(); }

bool SerialPort::Open() {
    // An open port is closed first, so Open also serves to apply changed settings.
    Close();
    error_.clear();
    port_->setPortName(QString::fromStdString(settings_.device));
    if (!port_->open(QIODevice::ReadWrite)) {
        error_ = settings_.device + ": " + port_->errorString().toStdString();
        return false;
    }
    // Any value other than 5, 6 or 7 means 8 data bits.
    const QSerialPort::DataBits bits = settings_.dataBits == 7   ? QSerialPort::Data7
                                       : settings_.dataBits == 6 ? QSerialPort::Data6
                                       : settings_.dataBits == 5 ? QSerialPort::Data5
                                                                 : QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    switch (settings_.parity) {
        case PortParity::None: parity = QSerialPort::NoParity; break;
        case PortParity::Odd: parity = QSerialPort::OddParity; break;
        case PortParity::Even: parity = QSerialPort::EvenParity; break;
        case PortParity::Mark: parity = QSerialPort::MarkParity; break;
        case PortParity::Space: parity = QSerialPort::SpaceParity; break;
    }
    const QSerialPort::FlowControl flow = settings_.flow == FlowControl::XonXoff  ? QSerialPort::SoftwareControl
                                          : settings_.flow == FlowControl::RtsCts ? QSerialPort::HardwareControl
                                                                                  : QSerialPort::NoFlowControl;
    // Set after opening, so the results show what the device itself accepted.
    bool ok = port_->setBaudRate(settings_.baud) && port_->setFlowControl(flow);
    // A pseudo-terminal refuses 7 data bits and even parity; having no line,
    // it passes the bytes whatever the framing.
    const bool framed = port_->setDataBits(bits) && port_->setParity(parity) &&
                        port_->setStopBits(settings_.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    // A refused framing fails the open only on a real line.
    if (!framed && !isPseudoTerminal(settings_.device)) ok = false;
    // Modem lines: a pseudo-terminal has none, and says so; that is no
    // reason to refuse the port.
    if (ok) {
        port_->setDataTerminalReady(settings_.dtr);
        // Under RTS/CTS the flow control drives RTS, and QSerialPort refuses to have it set by
        // hand.
        if (settings_.flow != FlowControl::RtsCts) port_->setRequestToSend(settings_.rts);
        // Clears what a refused modem line call left behind, so that it is not taken for a later
        // error.
        port_->clearError();
    }
    if (!ok) {
        // The text must be read before close, which resets it.
        error_ = settings_.device + ": " + port_->errorString().toStdString();
        port_->close();
        return false;
    }
    return true;
}

void SerialPort::Close() {
    if (port_->isOpen()) port_->close();
}

bool SerialPort::IsOpen() const { return port_->isOpen(); }

std::size_t SerialPort::Waiting() const {
    return port_->isOpen() ? static_cast<std::size_t>(port_->bytesAvailable()) : 0;
}

std::size_t SerialPort::Read(std::uint8_t* out, std::size_t n) {
    if (!port_->isOpen()) return 0;
    const qint64 got = port_->read(reinterpret_cast<char*>(out), static_cast<qint64>(n));
    // An error (-1) and an empty buffer both come back as 0.
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

std::string SerialPort::ReadAll() {
    if (!port_->isOpen()) return {};
    return port_->readAll().toStdString();
}

bool SerialPort::Write(std::string_view bytes) {
    if (!port_->isOpen()) {
        error_ = settings_.device + ": the port is closed";
        return false;
    }
    // Counts the bytes still queued as well as the new ones. A piece that does not fit is refused
    // whole, with nothing of it queued.
    if (PendingOutput() + bytes.size() > kOutputRoom) {
        error_ = settings_.device + ": no room for output";
        return false;
    }
    // This only queues the bytes; they leave later through the event loop or Flush.
    const qint64 n = port_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (n != static_cast<qint64>(bytes.size())) {
        error_ = settings_.device + ": " + port_->errorString().toStdString();
        return false;
    }
    return true;
}

std::size_t SerialPort::PendingOutput() const {
    return port_->isOpen() ? static_cast<std::size_t>(port_->bytesToWrite()) : 0;
}

bool SerialPort::Flush(int msecs) {
    if (!port_->isOpen()) return false;
    port_->flush();
    // Waits only if something is left after the flush. The result tells whether the queue is
    // empty, so a timeout gives false.
    if (port_->bytesToWrite() > 0) port_->waitForBytesWritten(msecs);
    return port_->bytesToWrite() == 0;
}

bool SerialPort::SetRts(bool on) {
    // Stored even when the line cannot be changed now. False can therefore mean that the port is
    // closed or that RTS/CTS owns the line, with the wish still kept for the next Open.
    settings_.rts = on;
    return port_->isOpen() && settings_.flow != FlowControl::RtsCts && port_->setRequestToSend(on);
}

bool SerialPort::SetDtr(bool on) {
    settings_.dtr = on;
    return port_->isOpen() && port_->setDataTerminalReady(on);
}

}  // namespace kavro::devices
