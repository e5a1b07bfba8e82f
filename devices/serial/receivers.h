#pragma once
// Receptions as plain engines: fed the bytes that arrive and the time (in
// seconds, any origin), they say what to send back and when the reception
// is over. Every byte received is kept as it came (the raw log).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavro::devices {

class Reception {
public:
    virtual ~Reception() = default;
    // What to send when the port has been opened.
    virtual std::string Start(double now) = 0;
    // Bytes that arrived; returns what to send back.
    virtual std::string Feed(std::string_view bytes, double now) = 0;
    // The clock moved on without bytes; returns what to send.
    virtual std::string Tick(double /*now*/) { return {}; }
    // The user stopped the transfer.
    void Stop() { done_ = true; }
    // RTS off from the start to the end of the reception, on after it.
    virtual bool HoldsRtsOff() const { return false; }

    bool Done() const { return done_; }
    const std::string& Raw() const { return raw_; }
    // Set when the reception failed or lost data: for the user.
    const std::string& Message() const { return message_; }

protected:
    bool done_ = false;
    std::string raw_;
    std::string message_;
};

// Takes everything until an end mark: a byte (kept in the log), at any
// place or only at the start of a line (after LF or as the first byte).
// With no mark the reception ends only when the user stops it. Text ends
// may be added beside the mark, and bytes that are not kept.
class EndMarkReception : public Reception {
public:
    enum class Where { Anywhere, LineStart };
    // Tail: the last bytes kept are the text ("END"). Line: a line equal to
    // the text has ended ("Z" CR LF). InLine: a line holding the text has
    // ended. A line ends at LF.
    enum class TextEnd { Tail, Line, InLine };
    EndMarkReception() = default;
    EndMarkReception(char mark, Where where, bool hasMark = true) : mark_(mark), hasMark_(hasMark), where_(where) {}
    std::string Start(double) override { return {}; }
    std::string Feed(std::string_view bytes, double now) override;
    // Also ends at `text` (not empty) in the way `how`.
    EndMarkReception& EndAtText(std::string text, TextEnd how);
    // These bytes are never kept: each is skipped wherever it comes, before
    // the end tests, so it is not in Raw() and splits no end text ("EN" DC1
    // "D" ends as "END"). The Elta receptions drop the DC1 (XON) their
    // instruments send.
    EndMarkReception& DropBytes(std::string bytes);

private:
    bool textEnded(char c) const;

    char mark_ = 0;
    bool hasMark_ = false;
    Where where_ = Where::Anywhere;
    std::vector<std::pair<std::string, TextEnd>> texts_;
    std::string dropped_;
    std::size_t lineStart_ = 0;  // in raw_: where the current line begins
};

// The Topcon ACK/NAK protocol: ENQ CR LF asks for the data; each block
// (Topcon frame) is checked and answered ACK CR LF, or NAK CR LF when its
// check fails or it stays incomplete for `timeout` seconds. A block bad
// `maxRepeats` times in a row ends the reception with a message; a block
// sent again after its ACK went missing (same block digit) is taken once.
// The end frame (EOT) is answered with ACK and ends the reception.
class TopconAckNakReception : public Reception {
public:
    static constexpr int kMaxRepeats = 3;
    explicit TopconAckNakReception(double timeout = 2.0) : timeout_(timeout) {}
    std::string Start(double now) override;
    std::string Feed(std::string_view bytes, double now) override;
    std::string Tick(double now) override;
    // The texts of the accepted blocks, without block digits and checks.
    const std::string& Data() const { return data_; }
    int Naks() const { return naks_; }

private:
    std::string refuse(int blockNumber);
    double timeout_;
    double lastByte_ = 0;
    bool inFrame_ = false;
    std::string body_;
    std::string data_;
    int blocks_ = 0;        // accepted
    char lastDigit_ = 0;    // of the last accepted block
    int badInARow_ = 0;
    int naks_ = 0;
};

// The Topcon ONE WAY protocol: ENQ CR LF, then the instrument sends without
// waiting; EOT ends it when `endAtEot` (the Topcon entries; South sends
// until the user stops). Blocks are checked when the data are cleaned.
class TopconOneWayReception : public EndMarkReception {
public:
    explicit TopconOneWayReception(bool endAtEot) : EndMarkReception(4, Where::Anywhere, endAtEot) {}
    std::string Start(double) override { return "\x05\r\n"; }
};

}  // namespace kavro::devices
