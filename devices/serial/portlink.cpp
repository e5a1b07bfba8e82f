/*
 * Passes bytes between the port and the reception as events arrive. Data, ticks and Stop all end
 * in finishIfDone, which acts once: it stops the timer, lets go of the port and calls Finished
 * last. Port and reception are held by reference and must outlive the link.
 */
#include "devices/serial/portlink.h"

namespace kavro::devices {

PortLink::PortLink(SerialPort& port, Reception& reception) : port_(port), reception_(reception) {
    clock_.start();
    timer_.setInterval(100);
    QObject::connect(&timer_, &QTimer::timeout, [this] { onTick(); });
}

PortLink::~PortLink() {
    timer_.stop();
    port_.DataAvailable = nullptr;
}

bool PortLink::Start() {
    port_.DataAvailable = [this] { onData(); };
    if (reception_.HoldsRtsOff()) port_.SetRts(false);
    timer_.start();
    send(reception_.Start(now()));
    // This can already complete the reception, so Finished must be set before Start or it may be
    // missed.
    onData();  // bytes that came before the start
    return writeError_.empty();
}

void PortLink::Stop() {
    reception_.Stop();
    finishIfDone();
}

void PortLink::send(const std::string& bytes) {
    if (bytes.empty()) return;
    // Only the first failure's text is kept.
    if (!port_.Write(bytes) && writeError_.empty()) writeError_ = port_.ErrorText();
}

void PortLink::onData() {
    if (finished_) return;
    const std::string bytes = port_.ReadAll();
    if (!bytes.empty()) send(reception_.Feed(bytes, now()));
    finishIfDone();
}

void PortLink::onTick() {
    if (finished_) return;
    send(reception_.Tick(now()));
    finishIfDone();
}

void PortLink::finishIfDone() {
    if (finished_ || !reception_.Done()) return;
    finished_ = true;
    timer_.stop();
    port_.DataAvailable = nullptr;
    if (reception_.HoldsRtsOff()) port_.SetRts(true);
    if (Finished) Finished();
}

}  // namespace kavro::devices
