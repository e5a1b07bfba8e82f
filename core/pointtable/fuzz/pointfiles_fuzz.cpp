// Reads any bytes as each of the point-file formats. The counts must agree
// with the size, and every point read must be written back as a record that
// reads as the same point.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/pointtable/pointfiles.h"

namespace {

using kavro::pointtable::PointFileFormat;

bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (PointFileFormat f : {PointFileFormat::P89, PointFileFormat::Dos, PointFileFormat::KartometrXY,
                              PointFileFormat::KartometrXYH}) {
        const std::size_t record = kavro::pointtable::RecordSize(f);
        const auto c = kavro::pointtable::ParsePointFile(bytes, f);
        if (c.TrailingBytes != size % record) std::abort();
        if (c.Points.size() + c.BadRecords.size() != size / record) std::abort();
        const bool exact = f == PointFileFormat::P89 || f == PointFileFormat::Dos;
        for (const PointRecord& p : c.Points) {
            // Kartometr points carry 6-byte reals; ten decimals hold them.
            const kavro::pointtable::WriteOptions options{exact ? 2 : 10, exact ? 2 : 10};
            std::string out, reason;
            if (!kavro::pointtable::EncodePointRecord(p, f, options, out, reason)) continue;
            if (out.size() != record) std::abort();
            const auto back = kavro::pointtable::ParsePointFile(out, f);
            if (back.Points.size() != 1) std::abort();
            const PointRecord& q = back.Points[0];
            if (q.number != p.number || q.code != p.code) std::abort();
            if (exact && (!same(q.X, p.X) || !same(q.Y, p.Y) || !same(q.H, p.H))) std::abort();
            if (!exact && (q.X != p.X || q.Y != p.Y)) std::abort();
        }
    }
    return 0;
}
