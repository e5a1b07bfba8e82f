#pragma once
// What every level fuzzer checks: any bytes read whole, in 7-byte pieces
// and byte by byte give the same tasks; no value is NaN; no task has more
// rows than the input has bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "devices/levelling/levelcommon.h"

namespace kavro::levtransfer::fuzz {

inline void check(double v, std::ostringstream& out) {
    if (std::isnan(v)) std::abort();
    out << ' ' << v;
}

inline std::string Dump(const LevelResult& r, std::size_t size) {
    std::ostringstream out;
    out.precision(17);
    for (const LevelTask& t : r.tasks) {
        if (t.name.empty() || t.rows.size() > size) std::abort();
        out << '[' << t.name << ']';
        for (const LevellingRow& row : t.rows) {
            out << '(' << row.Number << '|' << row.Code;
            for (const double v : {row.Distance, row.ReadingI, row.ReadingII, row.IntermediateI, row.IntermediateII, row.H})
                check(v, out);
            out << ')';
        }
        out << '\n';
    }
    for (const std::string& m : r.messages) out << "! " << m << '\n';
    return out.str();
}

// `make` returns a fresh reader each call.
template <class Make>
void Run(const std::uint8_t* data, std::size_t size, Make make) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto run = [&](std::size_t piece) {
        auto reader = make();
        const std::size_t step = piece ? piece : std::max<std::size_t>(bytes.size(), 1);
        for (std::size_t at = 0; at < bytes.size(); at += step) reader->Feed(std::string_view(bytes).substr(at, step));
        return Dump(reader->Finish(), size);
    };
    const std::string whole = run(0);
    if (whole != run(7)) std::abort();
    if (size < 4096 && whole != run(1)) std::abort();
}

// The questions answered the way a user might: names taken as proposed,
// but a cancel for every third.
inline LevelOptions Options() {
    LevelOptions o;
    o.askName = [n = 0](const std::string& proposed) mutable -> std::optional<std::string> {
        if (++n % 3 == 0) return std::nullopt;
        return proposed;
    };
    return o;
}

}  // namespace kavro::levtransfer::fuzz
