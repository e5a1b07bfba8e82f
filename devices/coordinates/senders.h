#pragma once
// The senders as plain engines: fed the bytes that arrive and the time (in
// seconds of a monotonic clock, any origin), they say what to send. Each
// device's handshake, polls, acknowledgements and pauses are a script of
// steps over the records of linerecords.h, recerecords.h and
// blockrecords.h; SendLink runs one over a serial port.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "devices/coordinates/linerecords.h"
#include "devices/coordinates/walks.h"
#include "devices/serial/serialport.h"

namespace kavro::coordinates {

// The devices of the send list, in its order.
enum class SendDevice {
    WorkAbout,
    Organiser,
    Elta50R,
    RecElta,
    TopconGts,
    SdrFile,
    SdrSerial,
    SdrSerial500,
    EltaR,
    EltaC,
    DiNi,
    Nikon300,
    Nikon500,
    GeodimeterFile,
    TopconSss,
    TerMap,
    Gsi8,
    Gsi16,
    South,
    Pentax,
    EltaS,
    GeodimeterSerial,
};
inline constexpr int kSendDevices = 22;

// What to do when the user stops the transfer in a step.
enum class OnAbort {
    End,         // nothing more is sent
    SendAndEnd,  // the step's abort bytes, then the end
    ToClosing,   // the closing records (their waits skipped), then the end
};

struct SendStep {
    enum class Kind {
        Send,       // the bytes
        WaitFor,    // until `byte` arrives (others are dropped)
        WaitCount,  // until `count` bytes have arrived
        Pause,      // `seconds`
        Frame,      // the bytes, then the answer: again on NAK or no answer
    };
    Kind kind = Kind::Send;
    std::string bytes;
    char byte = 0;
    std::size_t count = 0;
    double seconds = 0;   // Pause; Frame: the pause before its answer counts
    bool ackOnly = false; // Frame: only ACK takes it (else anything but NAK)
    bool point = false;   // Send, Frame: a point's record
    OnAbort onAbort = OnAbort::ToClosing;
    std::string abortBytes;
};

class SendEngine {
public:
    // Frames not answered within this many seconds (after their pause) go
    // again.
    static constexpr double kAnswerTimeout = 2.0;

    // `closing`: the index of the first step of the closing records.
    SendEngine(std::vector<SendStep> steps, std::size_t closing);

    std::string Start(double now);
    std::string Feed(std::string_view bytes, double now);
    std::string Tick(double now);
    // The user stopped the transfer: what the device still gets.
    std::string Abort();

    bool Done() const { return step_ >= steps_.size() || ended_; }
    bool Aborted() const { return aborted_; }
    // Point records sent (each once, whatever the repeats).
    std::size_t PointsSent() const { return points_; }
    // Frames sent again (NAK or no answer).
    std::size_t Repeats() const { return repeats_; }
    const std::vector<SendStep>& Steps() const { return steps_; }

private:
    std::string run(double now);

    std::vector<SendStep> steps_;
    std::size_t closing_;
    std::size_t step_ = 0;
    std::string input_;
    bool ended_ = false;
    bool aborted_ = false;
    bool started_ = false;
    // The step in progress: a pause's end, a frame sent and waiting.
    bool stepBegun_ = false;
    double stepTime_ = 0;
    std::size_t points_ = 0;
    std::size_t repeats_ = 0;
};

struct SendOptions {
    RecordOptions Records;
    int DelayTenths = 10;        // the pause after a point, in tenths of a second
    std::string Baud = "9600";   // the transfer rate of the options (Topcon, Elta C and S)
    std::string JobName;         // Geodimeter over the port
};

// A transfer over a port: the records (for the list of refused points), the
// port's settings (device left empty) and the engine. Null engine for the
// devices that write files (SDR file, Geodimeter file).
struct SendPlan {
    DeviceRecords Records;
    kavro::devices::PortSettings Port;
    std::unique_ptr<SendEngine> Engine;
};
SendPlan MakeSendPlan(SendDevice device, const std::vector<PreparedPoint>& points, const SendOptions& options);
// The walk the device's sender takes over the marked points.
Walk SendWalk(SendDevice device);

// The baud rate of an options text; `fallback` when it is not a number.
int BaudOfText(const std::string& text, int fallback);

// Runs a SendEngine over an open SerialPort on the event loop. Output waits
// for room in the port (at most `roomWait` seconds without progress), then
// the transfer stops with one message. The clock is monotonic unless given.
class SendLink {
public:
    SendLink(kavro::devices::SerialPort& port, SendEngine& engine, std::function<double()> clock = {});
    ~SendLink();
    SendLink(const SendLink&) = delete;
    SendLink& operator=(const SendLink&) = delete;

    // Seconds the port may take no byte before the transfer stops.
    double RoomWait = 30.0;
    // Sends the engine's first bytes and starts the clock.
    void Start();
    // The user's stop: the engine's abort bytes still go out.
    void Abort();
    bool Done() const { return finished_; }
    // Set when the transfer failed: the port and the error.
    const std::string& Error() const { return error_; }
    // Runs once when the transfer is over.
    std::function<void()> Finished;

private:
    void queue(const std::string& bytes);
    void pump();
    void onData();
    void onTick();
    void finishIfDone();
    double now() const;

    struct State;
    kavro::devices::SerialPort& port_;
    SendEngine& engine_;
    std::function<double()> clock_;
    std::unique_ptr<State> state_;
    std::string pending_;
    double lastProgress_ = 0;
    bool finished_ = false;
    std::string error_;
};

}  // namespace kavro::coordinates
