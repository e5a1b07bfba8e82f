#pragma once
// Topcon DL 100 memory: comma-separated records led by a letter ("a".."c"
// line start, "g"/"h" backsight, "i"/"j" foresight, "k" intermediate, "v"
// line end); readings and distances are integers over the dialog's
// divisors. The reception answers ACK ",R," CR LF after every line.
#include <string>
#include <string_view>
#include <vector>

#include "devices/levelling/levelcommon.h"
#include "devices/serial/receivers.h"
#include "devices/serial/serialport.h"
#include "devices/tachymetry/transfercommon.h"

namespace kavro::levtransfer {

class Dl100Reader {
public:
    explicit Dl100Reader(const LevelOptions& options);
    void Feed(std::string_view bytes) { lines_.Feed(bytes); }
    LevelResult Finish();

private:
    struct Side {
        std::string number;
        double distance = NoValue;
        double readingI = NoValue;
        double readingII = NoValue;
    };
    void line(const std::string& l);
    void writeStation();
    void endLine();
    double value(const std::vector<std::string>& f, std::size_t n, double divisor) const;

    const LevelOptions& options_;
    LevelTasks tasks_;
    transfer::LineFeeder lines_;
    Side back_, fore_;
    std::vector<Side> held_;
};

// 9600 baud, 7 data bits, even parity, 1 stop bit.
devices::PortSettings Dl100PortSettings(const std::string& device);

// Waits for "A,01,Z," CR LF, then answers every LF and ends at "Z,&,"
// CR LF (or the user's stop). Raw() holds what came.
class Dl100Reception : public devices::Reception {
public:
    static constexpr const char* kAnswer = "\x06,R,\r\n";
    std::string Start(double) override { return {}; }
    std::string Feed(std::string_view bytes, double now) override;
    bool Started() const { return started_; }

private:
    bool started_ = false;
};

}  // namespace kavro::levtransfer
