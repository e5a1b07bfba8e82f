/*
 * Plans and runs the sending of points to a device. MakeSendPlan turns the points into records
 * and, for devices on a port, into steps for a SendEngine: send, wait for bytes, pause, or repeat
 * a frame until it is accepted. The engine touches no port; it is given bytes and times and
 * returns what to send. SendLink joins it to the serial port, feeding it arrivals and timer ticks
 * and queueing its answers. On an abort, the step reached decides which last bytes still go.
 */
#include "devices/coordinates/senders.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <charconv>

#include "devices/coordinates/blockrecords.h"
#include "devices/coordinates/recerecords.h"
#include "devices/serial/topconblocks.h"

namespace kavro::coordinates {

using kavro::devices::FlowControl;
using kavro::devices::PortParity;
using kavro::devices::PortSettings;
using Kind = SendStep::Kind;

// `closing` is the index of the first step of the ending, used by Abort(). The clamp makes an
// index past the end mean that there is no ending.
SendEngine::SendEngine(std::vector<SendStep> steps, std::size_t closing)
    : steps_(std::move(steps)), closing_(std::min(closing, steps_.size())) {}

std::string SendEngine::Start(double now) {
    started_ = true;
    return run(now);
}

std::string SendEngine::Feed(std::string_view bytes, double now) {
    if (Done()) return {};
    // Bytes that come before Start() are kept, so a device that polls early is answered as soon as
    // the engine starts.
    input_.append(bytes);
    return started_ ? run(now) : std::string();
}

std::string SendEngine::Tick(double now) { return started_ && !Done() ? run(now) : std::string(); }

// Returns the last bytes for the caller to send; no step runs afterwards. The Done() test must
// come first, because steps_[step_] needs a step still to do.
std::string SendEngine::Abort() {
    if (Done()) return {};
    aborted_ = true;
    ended_ = true;
    const SendStep& s = steps_[step_];
    switch (s.onAbort) {
        case OnAbort::End: return {};
        case OnAbort::SendAndEnd: return s.abortBytes;
        case OnAbort::ToClosing: break;
    }
    std::string out;
    // Jumps over the remaining points to the ending, never resending the step reached. Pauses are
    // skipped and the first step that needs an answer stops the collecting. With two DiNi points
    // the steps are record, pause, record, pause, "END": an abort in the first pause (step 1)
    // starts at max(2, 4) = 4 and sends "END".
    for (std::size_t i = std::max(step_ + 1, closing_); i < steps_.size(); ++i) {
        if (steps_[i].kind == Kind::Send) out += steps_[i].bytes;
        else if (steps_[i].kind != Kind::Pause) break;
    }
    return out;
}

// Carries out steps until one has to wait and returns their bytes joined. A send finishes at once,
// so records with no wait or pause between them leave in a single call.
std::string SendEngine::run(double now) {
    std::string out;
    while (!ended_ && step_ < steps_.size()) {
        const SendStep& s = steps_[step_];
        bool next = false;
        switch (s.kind) {
            case Kind::Send:
                out += s.bytes;
                if (s.point) ++points_;
                next = true;
                break;
            case Kind::WaitFor: {
                const std::size_t at = input_.find(s.byte);
                if (at == std::string::npos) {
                    input_.clear();
                } else {
                    input_.erase(0, at + 1);
                    next = true;
                }
                break;
            }
            case Kind::WaitCount:
                // Any bytes count, whatever their value; a surplus is left for the next step.
                if (input_.size() >= s.count) {
                    input_.erase(0, s.count);
                    next = true;
                }
                break;
            case Kind::Pause:
                // The time starts when the step is first reached, in the same call that returned
                // the record before it, so it does not include the time the bytes spend leaving
                // the port. The tiny tolerance keeps rounding from costing one more tick.
                if (!stepBegun_) {
                    stepBegun_ = true;
                    stepTime_ = now;
                }
                next = now - stepTime_ >= s.seconds - 1e-9;
                break;
            case Kind::Frame: {
                if (!stepBegun_) {
                    // Clears what came earlier, so that a late byte is not taken for the answer to
                    // this frame.
                    input_.clear();
                    out += s.bytes;
                    stepBegun_ = true;
                    stepTime_ = now;
                    break;
                }
                // The answer is not looked at before this time is over, even if it is already
                // there; with 0 it is looked at in the next call.
                if (now - stepTime_ < s.seconds - 1e-9) break;
                if (input_.empty()) {
                    // Silence is borne for kAnswerTimeout more, then handled like a refusal by
                    // sending the frame again.
                    if (now - stepTime_ < s.seconds + kAnswerTimeout) break;
                } else {
                    const char answer = input_.front();
                    // Only the first waiting byte decides. An ackOnly frame needs the ACK itself;
                    // otherwise any byte but NAK is acceptance.
                    const bool taken = s.ackOnly ? answer == kavro::devices::kAck : answer != kavro::devices::kNak;
                    if (taken) {
                        // Up to two more waiting bytes (CR LF of the answer) are dropped.
                        input_.clear();
                        if (s.point) ++points_;
                        next = true;
                        break;
                    }
                }
                // The old answer must go before the repeat, or it would be judged again. Nothing
                // here limits the repeats: they go on until the frame is taken or Abort() is
                // called.
                input_.clear();
                out += s.bytes;
                ++repeats_;
                stepTime_ = now;
                break;
            }
        }
        if (!next) break;
        // Reset so that a following pause or frame starts its own time instead of taking over this
        // one.
        stepBegun_ = false;
        ++step_;
    }
    return out;
}

// The whole text must be a positive number: "1200" gives 1200, while an empty text, "1200 " or "0"
// gives the fallback.
int BaudOfText(const std::string& text, int fallback) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() && v > 0 ? v : fallback;
}

namespace {

PortSettings port(int baud, PortParity parity, int stop, int data) {
    PortSettings s;
    s.baud = baud;
    s.parity = parity;
    s.stopBits = stop;
    s.dataBits = data;
    s.flow = FlowControl::None;
    return s;
}

SendStep send(std::string bytes, bool point = false, OnAbort onAbort = OnAbort::ToClosing) {
    SendStep s;
    s.kind = Kind::Send;
    s.bytes = std::move(bytes);
    s.point = point;
    s.onAbort = onAbort;
    return s;
}
SendStep pause(double seconds) {
    SendStep s;
    s.kind = Kind::Pause;
    s.seconds = seconds;
    return s;
}
SendStep waitFor(char c, OnAbort onAbort, std::string abortBytes = {}) {
    SendStep s;
    s.kind = Kind::WaitFor;
    s.byte = c;
    s.onAbort = onAbort;
    s.abortBytes = std::move(abortBytes);
    return s;
}
SendStep waitCount(std::size_t n, OnAbort onAbort, std::string abortBytes = {}) {
    SendStep s;
    s.kind = Kind::WaitCount;
    s.count = n;
    s.onAbort = onAbort;
    s.abortBytes = std::move(abortBytes);
    return s;
}
// `seconds` is the least time before the answer is judged, not a pause after it. An abort in a
// frame sends nothing more.
SendStep frame(std::string bytes, bool ackOnly, double seconds, bool point) {
    SendStep s;
    s.kind = Kind::Frame;
    s.bytes = std::move(bytes);
    s.ackOnly = ackOnly;
    s.seconds = seconds;
    s.point = point;
    s.onAbort = OnAbort::End;
    return s;
}

// How a line-record sender goes on from point to point.
struct Course {
    double pause = 0;              // after each record
    std::size_t ack = 0;           // bytes the device answers each record with
    std::string ackAbort;          // sent when stopped in that wait
    // What an abort does in the pause after a record; the wait for an answer uses ackAbort
    // instead.
    OnAbort afterPoint = OnAbort::ToClosing;
};

// Puts the given steps first, then the opening, then record, pause and wait for each point, then
// the closing. With an opening and two points that have both pause and wait, the steps are 0, 1 to
// 3, 4 to 6, and the closing is 7.
std::unique_ptr<SendEngine> lineEngine(const DeviceRecords& r, const Course& c, std::vector<SendStep> steps = {}) {
    if (!r.Opening.empty()) steps.push_back(send(r.Opening, false, OnAbort::End));
    for (const std::string& rec : r.Points) {
        steps.push_back(send(rec, true, c.afterPoint));
        if (c.pause > 0) {
            steps.push_back(pause(c.pause));
            steps.back().onAbort = c.afterPoint;
        }
        // The pause leaves arrived bytes alone, so an answer that came during it ends this wait at
        // once.
        if (c.ack > 0) steps.push_back(waitCount(c.ack, OnAbort::SendAndEnd, c.ackAbort));
    }
    // Taken before the closing is added, so it points at that step, or past the end when there is
    // none.
    const std::size_t closing = steps.size();
    if (!r.Closing.empty()) steps.push_back(send(r.Closing));
    return std::make_unique<SendEngine>(std::move(steps), closing);
}

}  // namespace

Walk SendWalk(SendDevice d) {
    switch (d) {
        case SendDevice::WorkAbout:
        case SendDevice::GeodimeterFile:
        case SendDevice::TopconSss:
        case SendDevice::TerMap:
        case SendDevice::Pentax: return Walk::Exact;
        case SendDevice::Nikon300:
        case SendDevice::Nikon500: return Walk::Current;
        case SendDevice::RecElta: return Walk::Located;
        case SendDevice::TopconGts:
        case SendDevice::South: return Walk::Numbered;
        // A device not named above falls through to Nearest without a compiler warning, so a new
        // one needs a decision here.
        default: return Walk::Nearest;
    }
}

// The file devices get records but no engine and no port settings, so the caller must test Engine
// before using it. Refused points are reported in Records and get no steps.
SendPlan MakeSendPlan(SendDevice device, const std::vector<PreparedPoint>& points, const SendOptions& o) {
    SendPlan plan;
    // Tenths of a second become seconds: 5 gives 0.5, and a negative option counts as none.
    const double delay = std::max(0, o.DelayTenths) / 10.0;
    const PortSettings p9600 = port(9600, PortParity::None, 1, 8);
    const PortSettings p9600two = port(9600, PortParity::None, 2, 8);
    Course lines;
    lines.pause = delay;
    switch (device) {
        case SendDevice::WorkAbout: {
            plan.Records = WorkAboutRecords(points, o.Records);
            plan.Port = p9600;
            // Nothing goes out until the device sends CR. The user's delay is not used here, so
            // all the records then follow in one go.
            std::vector<SendStep> first{waitFor('\r', OnAbort::SendAndEnd, "\x1b")};
            plan.Engine = lineEngine(plan.Records, Course{}, std::move(first));
            break;
        }
        case SendDevice::Organiser: {
            plan.Records = OrganiserRecords(points, o.Records);
            plan.Port = port(9600, PortParity::Odd, 2, 7);
            // The first poll is taken without an answer. With two points, the second poll gets
            // point 1, the third gets point 2 and the closing record together, and the fourth gets
            // LastPoll.
            std::vector<SendStep> steps{waitFor('?', OnAbort::End)};
            for (const std::string& rec : plan.Records.Points) {
                steps.push_back(waitFor('?', OnAbort::End));
                steps.push_back(send(rec, true));
            }
            const std::size_t closing = steps.size();
            steps.push_back(send(plan.Records.Closing));
            steps.push_back(waitFor('?', OnAbort::End));
            steps.push_back(send(plan.Records.LastPoll));
            plan.Engine = std::make_unique<SendEngine>(std::move(steps), closing);
            break;
        }
        case SendDevice::Nikon300:
            plan.Records = NikonThreeLineRecords(points, o.Records);
            plan.Port = p9600;
            plan.Engine = lineEngine(plan.Records, lines);
            break;
        case SendDevice::Nikon500:
            plan.Records = NikonLineRecords(points, o.Records);
            plan.Port = p9600;
            plan.Engine = lineEngine(plan.Records, lines);
            break;
        case SendDevice::GeodimeterFile: plan.Records = GeodimeterFileRecords(points, o.Records); break;
        case SendDevice::GeodimeterSerial: {
            plan.Records = GeodimeterSerialRecords(points, o.Records, o.JobName);
            plan.Port = p9600;
            Course c = lines;
            // Records are kept at least 0.1 s apart even when no delay is set. This also gives an
            // abort a step to stop in between two records.
            if (c.pause <= 0) c.pause = 0.1;
            // Stopped before a point: no end marker.
            c.afterPoint = OnAbort::End;
            plan.Engine = lineEngine(plan.Records, c);
            break;
        }
        case SendDevice::TopconSss:
            plan.Records = TopconSssRecords(points);
            plan.Port = p9600;
            plan.Engine = lineEngine(plan.Records, lines);
            break;
        case SendDevice::TerMap:
            plan.Records = TerMapRecords(points);
            plan.Port = p9600;
            plan.Engine = lineEngine(plan.Records, lines);
            break;
        case SendDevice::Gsi8:
        case SendDevice::Gsi16:
            plan.Records = GsiRecords(points, device == SendDevice::Gsi16);
            plan.Port = p9600two;
            plan.Engine = lineEngine(plan.Records, lines);
            break;
        case SendDevice::Pentax:
            plan.Records = PentaxRecords(points, o.Records);
            plan.Port = port(2400, PortParity::None, 1, 8);
            plan.Engine = lineEngine(plan.Records, lines);
            break;
        case SendDevice::RecElta: {
            plan.Records = RecEltaRecords(points);
            plan.Port = p9600two;
            Course c = lines;
            c.afterPoint = OnAbort::End;
            plan.Engine = lineEngine(plan.Records, c);
            break;
        }
        case SendDevice::Elta50R: {
            plan.Records = Elta50RRecords(points);
            plan.Port = p9600two;
            Course c = lines;
            c.afterPoint = OnAbort::End;
            // An abort while the two answer bytes are awaited sends "END", whereas one in the
            // pause before them sends nothing.
            c.ack = 2;
            c.ackAbort = "END\r\n";
            plan.Engine = lineEngine(plan.Records, c);
            break;
        }
        case SendDevice::EltaR: {
            plan.Records = EltaRRecords(points);
            plan.Port = p9600two;
            Course c = lines;
            c.afterPoint = OnAbort::End;
            plan.Engine = lineEngine(plan.Records, c);
            break;
        }
        case SendDevice::EltaC:
        case SendDevice::EltaS: {
            plan.Records = EltaCSRecords(points, device == SendDevice::EltaC ? EltaLayout::C : EltaLayout::S);
            plan.Port = port(BaudOfText(o.Baud, 9600), PortParity::None, 2, 8);
            Course c = lines;
            c.afterPoint = OnAbort::End;
            c.ack = 2;
            c.ackAbort = "\r\n";
            plan.Engine = lineEngine(plan.Records, c);
            break;
        }
        case SendDevice::DiNi: {
            plan.Records = DiNiRecords(points);
            plan.Port = p9600two;
            Course c;
            // A fixed pause; the delay option does not apply to this device.
            c.pause = 0.4;
            plan.Engine = lineEngine(plan.Records, c);
            break;
        }
        case SendDevice::TopconGts:
        case SendDevice::South: {
            const TopconUpload up = TopconUploadFrames(points);
            plan.Records.Refused = up.Refused;
            // The frames are copied into Records as well, so the caller finds the bytes and the
            // refusals in the same place as for other devices; the engine runs on the steps below.
            plan.Records.Opening = up.Handshake + up.Header;
            plan.Records.Points = up.Blocks;
            plan.Records.Closing = up.End;
            const int baud = device == SendDevice::South ? 1200 : BaudOfText(o.Baud, 9600);
            plan.Port = port(baud, PortParity::Even, 1, 7);
            // Handshake and header must be answered with ACK before any block goes. The blocks
            // take the user's delay as the time before their answer is judged.
            std::vector<SendStep> steps{frame(up.Handshake, true, 0, false), frame(up.Header, true, 0, false)};
            for (const std::string& block : up.Blocks) steps.push_back(frame(block, false, delay, true));
            const std::size_t closing = steps.size();
            steps.push_back(send(up.End, false, OnAbort::End));
            plan.Engine = std::make_unique<SendEngine>(std::move(steps), closing);
            break;
        }
        case SendDevice::SdrFile: plan.Records = SdrFileRecords(points, o.JobName); break;
        case SendDevice::SdrSerial:
        case SendDevice::SdrSerial500: {
            plan.Records = SdrSerialRecords(points, false);
            plan.Port = p9600two;
            Course c;
            c.afterPoint = OnAbort::ToClosing;
            plan.Engine = lineEngine(plan.Records, c);
            break;
        }
    }
    return plan;
}

// ---- SendLink ----------------------------------------------------------------

struct SendLink::State {
    QElapsedTimer clock;
    QTimer timer;
};

SendLink::SendLink(kavro::devices::SerialPort& port, SendEngine& engine, std::function<double()> clock)
    : port_(port), engine_(engine), clock_(std::move(clock)), state_(std::make_unique<State>()) {
    state_->clock.start();
    // This interval is the grain of the sending: pauses and timeouts are noticed on a tick, so
    // they may run up to about 10 ms long.
    state_->timer.setInterval(10);
    QObject::connect(&state_->timer, &QTimer::timeout, [this] { onTick(); });
}

SendLink::~SendLink() {
    state_->timer.stop();
    // The handler holds `this`, so the port, which outlives the link, must not keep it.
    port_.DataAvailable = nullptr;
}

double SendLink::now() const {
    // A clock given by the caller takes precedence; it must count in seconds, like the steps.
    return clock_ ? clock_() : static_cast<double>(state_->clock.nsecsElapsed()) / 1e9;
}

void SendLink::Start() {
    // Set before the first bytes go out, so that an answer to them finds its handler.
    port_.DataAvailable = [this] { onData(); };
    lastProgress_ = now();
    state_->timer.start();
    queue(engine_.Start(now()));
    finishIfDone();
}

void SendLink::Abort() {
    if (finished_) return;
    // The abort bytes queue behind what is still pending, so a record partly written is finished
    // first.
    queue(engine_.Abort());
    finishIfDone();
}

void SendLink::queue(const std::string& bytes) {
    if (bytes.empty()) return;
    // Waiting time starts anew when the queue was empty; otherwise a long quiet spell before this
    // would count as a port that takes nothing.
    if (pending_.empty()) lastProgress_ = now();
    pending_ += bytes;
    pump();
}

// Hands the port no more than keeps its unsent output within kOutputRoom and leaves the rest for
// later ticks. The comparison before the subtraction keeps the unsigned room from wrapping when
// the port already holds more.
void SendLink::pump() {
    while (!pending_.empty() && error_.empty()) {
        const std::size_t room =
            kavro::devices::kOutputRoom > port_.PendingOutput() ? kavro::devices::kOutputRoom - port_.PendingOutput() : 0;
        const std::size_t n = std::min(room, pending_.size());
        // No room or a failed write is not an error at once: with the port open it is retried on
        // later ticks until RoomWait has passed without progress.
        if (n == 0 || !port_.Write(std::string_view(pending_).substr(0, n))) {
            if (!port_.IsOpen()) error_ = port_.ErrorText().empty() ? "Port zamknięty" : port_.ErrorText();
            else if (now() - lastProgress_ > RoomWait)
                error_ = port_.Settings().device + ": port nie przyjmuje danych";
            break;
        }
        pending_.erase(0, n);
        lastProgress_ = now();
    }
    if (!error_.empty()) {
        pending_.clear();
        // Ends the engine so that finishIfDone() can complete; its last bytes are dropped, as the
        // port no longer takes any.
        engine_.Abort();
    }
}

void SendLink::onData() {
    if (finished_) return;
    const std::string bytes = port_.ReadAll();
    if (!bytes.empty()) queue(engine_.Feed(bytes, now()));
    finishIfDone();
}

void SendLink::onTick() {
    if (finished_) return;
    pump();
    // Bytes that arrived without a signal (a peer faster than the loop).
    if (port_.Waiting() > 0) onData();
    // onData() may just have finished the sending, and then the engine must not be ticked again.
    if (finished_) return;
    queue(engine_.Tick(now()));
    finishIfDone();
}

void SendLink::finishIfDone() {
    // An engine that is done is not enough: the queued bytes must have gone to the port too,
    // unless an error has made that impossible.
    if (finished_ || !engine_.Done() || (!pending_.empty() && error_.empty())) return;
    // Set before anything else, so that a call coming back in during the steps below returns
    // early. Finished comes last, when the timer and the port handler are already off.
    finished_ = true;
    port_.Flush();
    state_->timer.stop();
    port_.DataAvailable = nullptr;
    if (Finished) Finished();
}

}  // namespace kavro::coordinates
