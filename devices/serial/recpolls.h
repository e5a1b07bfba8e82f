#pragma once
// The receptions of the REC recorders. REC 500 sends its first byte as a
// sign that it is ready (not kept), then one line for each "B" CR LF it is
// asked with, and ends with "Z" CR LF. REC 200 sends on its own and ends
// with a line holding "END", tested at its CR.
#include <string>
#include <string_view>

#include "devices/serial/receivers.h"

namespace kavro::devices {

class Rec500Reception : public Reception {
public:
    static constexpr const char* kPoll = "B\r\n";
    std::string Start(double) override { return {}; }
    std::string Feed(std::string_view bytes, double now) override;

private:
    bool ready_ = false;
};

class Rec200Reception : public Reception {
public:
    std::string Start(double) override { return {}; }
    std::string Feed(std::string_view bytes, double now) override;

private:
    std::string line_;
};

}  // namespace kavro::devices
