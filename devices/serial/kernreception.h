#pragma once
// The Kern Alphacord recorder: one NUL asks for the memory; the recorder
// sends its lines and an "E" at the start of the line after the last one
// (the first byte of all does not end it). RTS stays off while it sends.
#include <string>
#include <string_view>

#include "devices/serial/receivers.h"

namespace kavro::devices {

class KernReception : public Reception {
public:
    std::string Start(double) override { return std::string(1, '\0'); }
    std::string Feed(std::string_view bytes, double now) override;
    bool HoldsRtsOff() const override { return true; }

private:
    bool afterLf_ = false;
};

}  // namespace kavro::devices
