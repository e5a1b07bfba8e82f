#pragma once
// The Psion XP and LZ organiser's points. Receiving: the organiser's file
// protocol brings psion1.txt, lines of number TAB X TAB Y TAB H, stored into
// the point table. Sending: the organiser polls with "?" and gets one point
// of four lines a poll, then the closing record; its last poll gets the end.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/pointstore/pointstore.h"
#include "devices/coordinates/linerecords.h"
#include "devices/serial/organiser.h"
#include "devices/serial/receivers.h"
#include "devices/serial/serialport.h"

class Ttabele;

namespace kavro::coordinates {

// 9600 baud, odd parity, 7 data bits, 2 stop bits on `device`.
devices::PortSettings OrganiserPortSettings(const std::string& device);

// The instruction for the user (memo line 1), sending and receiving alike.
inline constexpr const char* kOrganiserInstruction =
    "Wybierz opcje \" POLVIK --> Baza danych--> Zbiory--> Transmisja \" w Psion`ie";
inline constexpr const char* kOrganiserPointsFile = "psion1.txt";

// The lines of psion1.txt as points: number (15), X, Y, H (the rest of the
// line, at most 150 characters a line); no code. A line without a number is
// left out; a value that is no number, or 1e20, is no value.
std::vector<PointRecord> ReadOrganiserPoints(std::string_view text);

struct OrganiserPoints {
    bool Received = false;  // psion1.txt came whole in this transfer
    std::vector<PointRecord> Points;
    std::string Message;    // when it did not
};
// The points of the last complete psion1.txt among this transfer's files.
OrganiserPoints OrganiserPointsFromFiles(const std::vector<devices::OrganiserFile>& files);

// Stores the points into the table in one batch of `session`; returns what
// the user is to be told (empty when every point went to the store).
// Errors of the table layer reach the caller, the batch ended.
std::string StoreOrganiserPoints(const std::vector<PointRecord>& points, PointStoreSession& session,
                                 Ttabele& table);

// The sending, as an engine fed the bytes that arrive: answers each "?" as
// the protocol goes on; other bytes are ignored. Run it on a PortLink.
class OrganiserSending : public devices::Reception {
public:
    // `records`: OrganiserRecords of the marked points (refused points
    // already dealt with by the caller).
    explicit OrganiserSending(DeviceRecords records);
    std::string Start(double) override { return {}; }
    std::string Feed(std::string_view bytes, double now) override;
    std::string Tick(double now) override;
    // The user's abort: at the next tick the sending ends; after a point
    // has gone, the closing record goes first so that the organiser ends its
    // list.
    void RequestAbort() { abort_ = true; }

    std::size_t PointsSent() const { return sent_; }
    std::size_t PointCount() const { return records_.Points.size(); }
    // The last poll was answered: everything went.
    bool Complete() const { return state_ == State::Done && !aborted_; }
    bool Aborted() const { return aborted_; }

private:
    enum class State { WaitingFirst, SendingPoints, WaitingLast, Done };
    std::string onPoll();

    DeviceRecords records_;
    State state_ = State::WaitingFirst;
    std::size_t sent_ = 0;
    bool abort_ = false;
    bool aborted_ = false;
};

}  // namespace kavro::coordinates
