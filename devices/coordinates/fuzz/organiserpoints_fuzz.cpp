// Any bytes as the organiser's psion1.txt and as what the organiser sends
// while points go to it. Nothing may crash; points have a number of at most
// 15 characters and finite values; the sending sends, in pieces or whole,
// a prefix of the records, each point at most once.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "devices/coordinates/organiserpoints.h"
#include "platform/text/codepage.h"

using namespace kavro::coordinates;

namespace {

std::string send(std::string_view bytes, std::size_t piece, bool abortHalfway, const DeviceRecords& records,
                 std::size_t& sent) {
    OrganiserSending s(records);
    std::string out = s.Start(0);
    const std::size_t step = piece ? piece : std::max<std::size_t>(bytes.size(), 1);
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        if (abortHalfway && at >= bytes.size() / 2) s.RequestAbort();
        out += s.Feed(bytes.substr(at, step), 0);
        out += s.Tick(0);
    }
    if (s.PointsSent() > records.Points.size()) std::abort();
    if (s.Complete() && s.PointsSent() != records.Points.size()) std::abort();
    sent = s.PointsSent();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<PointRecord> points = ReadOrganiserPoints(bytes);
    for (const PointRecord& p : points) {
        if (p.number.empty() || kavro::text::lengthInChars(p.number) > PointRecord::NumberLength || !p.code.empty())
            std::abort();
        for (const double v : {p.X, p.Y, p.H})
            if (!std::isfinite(v)) std::abort();
    }

    // The points read, sent back to an organiser whose bytes are these.
    std::vector<PreparedPoint> prepared;
    for (std::size_t i = 0; i < points.size() && i < 50; ++i) {
        PreparedPoint p;
        p.Number = points[i].number;
        p.X = points[i].X, p.Y = points[i].Y, p.H = points[i].H;
        prepared.push_back(p);
    }
    const DeviceRecords records = OrganiserRecords(prepared, {});
    const std::string all = records.Bytes();
    std::size_t wholeSent = 0, pieceSent = 0, abortSent = 0;
    const std::string whole = send(bytes, 0, false, records, wholeSent);
    if (all.compare(0, whole.size(), whole) != 0) std::abort();
    if (send(bytes, 3, false, records, pieceSent) != whole || pieceSent != wholeSent) std::abort();
    const std::string aborted = send(bytes, 5, true, records, abortSent);
    // An abort may add the closing record after the points that went.
    std::string prefix;
    for (std::size_t i = 0; i < abortSent; ++i) prefix += records.Points[i];
    if (aborted != prefix && aborted != prefix + records.Closing && all.compare(0, aborted.size(), aborted) != 0)
        std::abort();
    return 0;
}
