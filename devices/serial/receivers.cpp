/*
 * Runs two kinds of reception, one that ends at a mark or text and one that checks and answers
 * each block. The first tests for its end after every byte it keeps. The second collects the body
 * between STX and ETX and returns ACK or NAK for the caller to send; a stalled block takes the
 * same refusal path from Tick. All progress is held in members, so the bytes may come in pieces of
 * any size.
 */
#include "devices/serial/receivers.h"

#include "devices/serial/topconblocks.h"

namespace kavro::devices {

EndMarkReception& EndMarkReception::EndAtText(std::string text, TextEnd how) {
    if (!text.empty()) texts_.emplace_back(std::move(text), how);
    return *this;
}

EndMarkReception& EndMarkReception::DropBytes(std::string bytes) {
    dropped_ = std::move(bytes);
    return *this;
}

bool EndMarkReception::textEnded(char c) const {
    for (const auto& [text, how] : texts_) {
        if (how == TextEnd::Tail) {
            if (raw_.size() >= text.size() && raw_.compare(raw_.size() - text.size(), text.size(), text) == 0)
                return true;
            continue;
        }
        if (c != '\n') continue;
        // The line just ended, without its CR LF.
        std::string_view line(raw_.data() + lineStart_, raw_.size() - lineStart_ - 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (how == TextEnd::Line ? line == text : line.find(text) != std::string_view::npos) return true;
    }
    return false;
}

std::string EndMarkReception::Feed(std::string_view bytes, double) {
    for (const char c : bytes) {
        if (done_) break;  // bytes after the mark are not the reception's
        if (dropped_.find(c) != std::string::npos) continue;
        // Worked out before c is added, since it depends on the byte before c.
        const bool lineStart = raw_.empty() || raw_.back() == '\n';
        if (lineStart) lineStart_ = raw_.size();
        raw_ += c;
        if (hasMark_ && c == mark_ && (where_ == Where::Anywhere || lineStart)) done_ = true;
        if (!texts_.empty() && textEnded(c)) done_ = true;
    }
    return {};
}

namespace {
const std::string kAckLine = std::string(1, kAck) + "\r\n";
const std::string kNakLine = std::string(1, kNak) + "\r\n";
}  // namespace

std::string TopconAckNakReception::Start(double now) {
    lastByte_ = now;
    return std::string(1, kEnq) + "\r\n";
}

std::string TopconAckNakReception::refuse(int blockNumber) {
    ++naks_;
    // With a limit of 3, two refusals only ask again; the third also sets the message and ends the
    // reception. An accepted block sets the count back to 0.
    if (++badInARow_ >= kMaxRepeats) {
        message_ = "Blok danych nr " + std::to_string(blockNumber) + " jest błędny po " +
                   std::to_string(kMaxRepeats) + " powtórzeniach: transmisja przerwana.";
        done_ = true;
    }
    return kNakLine;
}

std::string TopconAckNakReception::Feed(std::string_view bytes, double now) {
    std::string out;
    for (const char c : bytes) {
        if (done_) break;
        raw_ += c;
        lastByte_ = now;
        // STX inside a frame starts the body afresh, dropping what was gathered.
        if (c == kStx) {
            inFrame_ = true;
            body_.clear();
        } else if (c == kEtx && inFrame_) {
            inFrame_ = false;
            if (body_.size() == 1 && body_[0] == kEot) {
                out += kAckLine;
                done_ = true;
                break;
            }
            const TopconBlock b = CheckTopconBody(body_);
            // An empty text is refused too, as the block digit is read from its last character.
            if (!b.ok || b.text.empty()) {
                out += refuse(blocks_ + 1);
                continue;
            }
            badInARow_ = 0;
            const char digit = b.text.back();
            // A block with the digit of the last accepted one is a repeat: it gets its ACK but is
            // not added to the data. The first block is taken whatever its digit.
            if (blocks_ == 0 || digit != lastDigit_) {
                data_.append(b.text, 0, b.text.size() - 1);
                ++blocks_;
                lastDigit_ = digit;
            }
            out += kAckLine;
        } else if (c == kEot && !inFrame_) {
            out += kAckLine;
            done_ = true;
            break;
        } else if (inFrame_ && c != '\r' && c != '\n') {
            body_ += c;
        }
    }
    return out;
}

std::string TopconAckNakReception::Tick(double now) {
    // Time counts only inside a frame, from the last byte received; silence between blocks is
    // never refused.
    if (done_ || !inFrame_ || now - lastByte_ < timeout_) return {};
    // A block that stopped half-way: ask for it again.
    inFrame_ = false;
    body_.clear();
    lastByte_ = now;
    return refuse(blocks_ + 1);
}

}  // namespace kavro::devices
