/*
 * Turns prepared points into the bytes of a Topcon upload and of SDR records. For Topcon, each
 * point becomes one text line, the lines run together into a stream, and the stream is cut into
 * blocks wherever a block is full, even inside a point. For SDR, a builder made for each point
 * assembles its fields at set widths and passes the record to finish. Names and numbers go from
 * UTF-8 to a single-byte code page before they are cut or filled, so one byte counts as one
 * character.
 */
#include "devices/coordinates/blockrecords.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "core/services/textformat.h"
#include "core/store/pointtable.h"
#include "devices/coordinates/recordbuilder.h"
#include "devices/serial/topconblocks.h"
#include "platform/text/codepage.h"

namespace kavro::coordinates {

namespace {

constexpr double kAbsent = kavro::store::NoValue;
constexpr std::size_t kMaxUploadPoints = 9999;

std::string latin2(std::string_view utf8) { return kavro::text::fromUtf8(utf8, kavro::text::CodePage::Cp1250); }

std::string trimmedNumber(const PreparedPoint& p) { return latin2(TrimSpaces(p.Number)); }

std::string padRight(std::string s, std::size_t w) {
    if (s.size() < w) s.append(w - s.size(), ' ');
    return s;
}
std::string padLeft(const std::string& s, std::size_t w, char fill = ' ') {
    return s.size() >= w ? s : std::string(w - s.size(), fill) + s;
}

// The millimetres of a value, 9 digits at least, signed below 10 digits.
std::string topconValue(double v) {
    // A value above 9999999 is sent as zero. Up to that limit the millimetres need at most ten
    // digits: 9999999 gives 9999999000.
    if (v > 9999999) return "+000000000";
    char digits[48];
    std::snprintf(digits, sizeof digits, "%.0f", std::round(std::fabs(v) * 1000));
    std::string text = padLeft(digits, 9, '0');
    // A sign is added only while there is room in ten places: 123.456 gives +000123456 and -12.5
    // gives -000012500, but 1234567.891 already fills them as 1234567891.
    if (text.size() < 10) text.insert(text.begin(), v < 0 ? '-' : '+');
    return text;
}

// One SDR point record: coordinates with four decimals left in 16, a wider
// text refuses the point.
class SdrRecord : public PointRecordBuilder {
public:
    using PointRecordBuilder::PointRecordBuilder;
    std::string coordinate(double v, const std::string& absent) {
        if (v >= kAbsent) return absent;
        const std::string text = FloatToText(4, v);
        // refuse does not end the method: the long text is still returned uncut, and the caller
        // carries on to finish.
        if (text.size() > 16) refuse("wartość " + text + " dłuższa niż 16 znaków");
        return padRight(text, 16);
    }
    std::string height(double v, const std::string& absent) { return v >= kAbsent ? absent : FloatToText(4, v); }
};

}  // namespace

std::string TopconPointLine(const PreparedPoint& p) {
    // A number of 11 to 15 characters is not cut to the 10 of the fill, so it pushes the
    // coordinates to the right; with up to 10 the line is 50 characters long.
    const std::string number = latin2(kavro::text::toUpper(TrimSpaces(p.Number))).substr(0, 15);
    return "+" + padRight(number, 10) + "_ x" + topconValue(p.X) + "_ y" + topconValue(p.Y) + "_ z" +
           topconValue(p.H);
}

TopconUpload TopconUploadFrames(const std::vector<PreparedPoint>& points) {
    using namespace kavro::devices;
    TopconUpload up;
    up.Handshake = TopconHandshakeFrame();
    std::string stream;
    int block = 0;
    std::size_t sent = 0;
    for (const PreparedPoint& p : points) {
        // The loop goes on past the limit so that each further point gets its own entry in
        // Refused.
        if (sent == kMaxUploadPoints) {
            up.Refused.push_back({p.Number, "więcej niż 9999 punktów w jednej transmisji"});
            continue;
        }
        ++sent;
        stream += "_" + TopconPointLine(p);
        // A stream of exactly one block's length is left for the call after the loop. With 51
        // characters per point and blocks of 128, the third point makes 153: one block goes out
        // and 25 characters stay.
        while (stream.size() > kTopconBlockData) {
            up.Blocks.push_back(TopconDataBlock(std::string_view(stream).substr(0, kTopconBlockData), block));
            block = (block + 1) % 10;
            stream.erase(0, kTopconBlockData);
        }
    }
    // Sent even when the stream is empty, so an upload without points still has one block.
    up.Blocks.push_back(TopconDataBlock(stream, block));
    up.Header = TopconHeaderFrame(static_cast<int>(sent));
    up.End = TopconEndFrame();
    return up;
}

DeviceRecords SdrFileRecords(const std::vector<PreparedPoint>& points, const std::string& jobName) {
    DeviceRecords out;
    out.Opening = "00EDSDR33    V04    000013-Feb-97 08:34 112211\r\n";
    out.Opening += "10NM" + padRight(latin2(jobName).substr(0, 6), 6) + "          111111\r\n";
    const std::string absent(17, ' ');
    for (const PreparedPoint& p : points) {
        SdrRecord r(out, p);
        // The number is set to the right of 8 places; a longer one is kept whole and widens the
        // record.
        std::string s = "08" + std::string(10, ' ') + padLeft(trimmedNumber(p), 8);
        s += r.coordinate(p.X, absent);
        s += r.coordinate(p.Y, absent);
        s += r.height(p.H, absent);
        r.finish(s + "\r\n");
    }
    return out;
}

DeviceRecords SdrSerialRecords(const std::vector<PreparedPoint>& points, bool file) {
    DeviceRecords out;
    out.Opening = std::string(1, kavro::devices::kStx) + "\r\n";
    out.Opening += "00EDSDR33    V04    000013-Feb-97 08:34 211111\r\n";
    out.Opening += "10NM" + padRight("ABC", 16) + "121111\r\n";
    const std::string absent(16, ' ');
    for (const PreparedPoint& p : points) {
        SdrRecord r(out, p);
        std::string s = "08NM" + padLeft(trimmedNumber(p), 16);
        s += r.coordinate(p.X, absent);
        s += r.coordinate(p.Y, absent);
        s += r.height(p.H, absent);
        // Prefix and number take 20 characters, X and Y 16 each, so the height starts after 52 and
        // the fill brings the record to its full length.
        r.finish(padRight(s, file ? 85 : 84) + "\r\n");
    }
    const char etx = kavro::devices::kEtx;
    out.Closing = file ? std::string(1, etx) + "11111\r\n"
                       : std::string(1, etx) + "00000\r\n" + kavro::devices::kStx + "\r\n";
    return out;
}

}  // namespace kavro::coordinates
