/*
 * Logs each byte up to and including an "E" straight after LF, and ignores what follows.
 */
#include "devices/serial/kernreception.h"

namespace kavro::devices {

std::string KernReception::Feed(std::string_view bytes, double) {
    for (const char c : bytes) {
        if (done_) break;
        raw_ += c;
        if (c == 'E' && afterLf_) done_ = true;
        afterLf_ = c == '\n';
    }
    return {};
}

}  // namespace kavro::devices
