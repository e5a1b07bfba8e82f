#pragma once
// Runs a Reception over an open SerialPort on the event loop: arriving bytes
// go to the engine, its answers to the port, and a timer gives it the clock.
// No loop waits: the caller's event loop (a dialog's) keeps running.
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <string>

#include "devices/serial/receivers.h"
#include "devices/serial/serialport.h"

namespace kavro::devices {

class PortLink {
public:
    PortLink(SerialPort& port, Reception& reception);
    ~PortLink();
    PortLink(const PortLink&) = delete;
    PortLink& operator=(const PortLink&) = delete;

    // Sends the engine's opening bytes; false when they could not be sent.
    bool Start();
    // Ends the reception (the stop button).
    void Stop();
    bool Done() const { return reception_.Done(); }
    // Set when an answer could not be written (the port's error text).
    const std::string& WriteError() const { return writeError_; }
    // Runs once when the reception is over.
    std::function<void()> Finished;

private:
    void send(const std::string& bytes);
    void onData();
    void onTick();
    void finishIfDone();
    double now() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e9; }

    SerialPort& port_;
    Reception& reception_;
    QElapsedTimer clock_;
    QTimer timer_;
    bool finished_ = false;
    std::string writeError_;
};

}  // namespace kavro::devices
