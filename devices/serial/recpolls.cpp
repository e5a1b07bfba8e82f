/*
 * Logs the recorders' lines and looks for the end at each line's closing byte: LF for the polled
 * recorder, CR for the other.
 */
#include "devices/serial/recpolls.h"

namespace kavro::devices {

std::string Rec500Reception::Feed(std::string_view bytes, double) {
    std::string out;
    for (const char c : bytes) {
        if (done_) break;
        if (!ready_) {
            ready_ = true;
            out += kPoll;
            continue;
        }
        raw_ += c;
        if (c != '\n') continue;
        // Asked before the end test, so the closing "Z" line is answered with a poll as well.
        out += kPoll;
        if (raw_.size() >= 3 && raw_.compare(raw_.size() - 3, 3, "Z\r\n") == 0) done_ = true;
    }
    return out;
}

std::string Rec200Reception::Feed(std::string_view bytes, double) {
    for (const char c : bytes) {
        if (done_) break;
        raw_ += c;
        if (c == '\r') {
            if (line_.find("END") != std::string::npos) done_ = true;
            line_.clear();
        } else if (c != '\n') {
            // Kept between calls, so "END" is found even when split over two pieces.
            line_ += c;
        }
    }
    return {};
}

}  // namespace kavro::devices
