/*
 * Picks the port settings and reception engine for a receiving device and turns what that engine
 * captured into point records. MakeReceivePlan comes first, the transfer runs on its engine, and
 * ReceivedPoints is then called with the same device, because the device decides both the engine's
 * type and the reader. The readers share the helpers that split, trim, decode and parse. A value
 * that cannot be read becomes NoValue instead of an error, and each reader settles which values a
 * point needs to be kept.
 */
#include "devices/coordinates/pointreaders.h"

#include <charconv>
#include <cstddef>

#include "core/services/textformat.h"
#include "core/store/pointtable.h"
#include "devices/serial/organiser.h"
#include "platform/text/codepage.h"

namespace kavro::coordinates {

namespace {

constexpr double kNo = kavro::store::NoValue;

// NoValue lies above any real value, so a plain less-than tells a present value from a missing
// one.
bool has(double v) { return v < kNo; }


std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A decimal number with '.' whatever the locale, blanks around it allowed;
// NoValue for anything else.
double decimal(std::string_view s) {
    s = trimmed(s);
    // from_chars takes a minus but no plus sign, so a plus is dropped first: "+12.5" reads as
    // 12.5.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = kNo;
    if (s.empty()) return kNo;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up, so "12.5m" is no value rather than 12.5. The range test is
    // written as a negation so that NaN, which from_chars accepts and which fails every
    // comparison, is turned away as well.
    if (ec != std::errc() || end != s.data() + s.size() || !(v > -kNo && v < kNo)) return kNo;
    return v;
}

// Blanks go before decoding and the cut comes after it, so `n` applies to the decoded text and not
// to the raw bytes.
std::string text(std::string_view bytes, std::size_t n) {
    return kavro::text::leftChars(kavro::text::decodeLegacyText(trimmed(bytes)), n);
}

// Fields split at `sep`, the blanks at the start of each following field
// removed; at most `n` fields, the last taking the rest.
std::vector<std::string_view> fields(std::string_view line, std::string_view sep, std::size_t n) {
    // The result has at least one field, even for an empty line, so callers may read f[0]
    // unchecked; later fields need a size test. With TAB and n = 4, "7 TAB 1 TAB 2 TAB 3 TAB x"
    // ends in the field "3 TAB x", which decimal() then refuses.
    std::vector<std::string_view> out;
    while (out.size() + 1 < n) {
        const std::size_t at = line.find(sep);
        if (at == std::string_view::npos) break;
        out.push_back(line.substr(0, at));
        line.remove_prefix(at + sep.size());
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    }
    out.push_back(line);
    return out;
}

}  // namespace

std::vector<PointRecord> ReadWorkAboutPoints(std::string_view bytes) {
    std::vector<PointRecord> out;
    for (std::string_view line : LinesOfText(bytes)) {
        // The separator is chosen line by line. With two blanks as separator a longer run still
        // counts as one, because fields() strips the blanks that follow; an empty field can
        // therefore be given only on a TAB line.
        const std::string_view sep = line.find('\t') != std::string_view::npos ? "\t" : "  ";
        const auto f = fields(line, sep, 5);
        PointRecord p;
        p.number = text(f[0], PointRecord::NumberLength);
        if (p.number.empty()) continue;
        if (f.size() > 1) p.code = text(f[1], PointRecord::CodeLength);
        // Missing or unreadable coordinates do not drop the point here; a number is enough to keep
        // it.
        if (f.size() > 2) p.X = decimal(f[2]);
        if (f.size() > 3) p.Y = decimal(f[3]);
        if (f.size() > 4) p.H = decimal(f[4]);
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<PointRecord> ReadOrganiserPoints(std::string_view bytes) {
    std::vector<PointRecord> out;
    for (std::string_view line : LinesOfText(bytes)) {
        const auto f = fields(line, "\t", 4);
        PointRecord p;
        p.number = text(f[0], PointRecord::NumberLength);
        if (p.number.empty()) continue;  // the empty record that closes the list
        if (f.size() > 1) p.X = decimal(f[1]);
        if (f.size() > 2) p.Y = decimal(f[2]);
        if (f.size() > 3) p.H = decimal(f[3]);
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<PointRecord> ReadPointLines(std::string_view bytes, char separator, bool yFirst) {
    std::vector<PointRecord> out;
    for (std::string_view line : LinesOfText(bytes)) {
        if (line.size() < 6) continue;
        std::vector<std::string_view> f;
        if (separator == ' ') {
            std::string_view rest = trimmed(line);
            // Runs of blanks are skipped after each field, so "7   100.5 200.5" gives three
            // fields. Collecting stops at five, and what follows them is ignored rather than
            // joined to the fifth. For the last field `at` is npos and substr takes the rest.
            while (!rest.empty() && f.size() < 5) {
                const std::size_t at = rest.find(' ');
                f.push_back(rest.substr(0, at));
                if (at == std::string_view::npos) break;
                rest.remove_prefix(at);
                while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
            }
        } else {
            // The limit is six though five fields are read: the sixth takes any surplus, so the
            // code in the fifth ends at its own separator.
            f = fields(line, std::string_view(&separator, 1), 6);
        }
        if (f.empty()) continue;
        PointRecord p;
        p.number = text(f[0], PointRecord::NumberLength);
        const double a = f.size() > 1 ? decimal(f[1]) : kNo;
        const double b = f.size() > 2 ? decimal(f[2]) : kNo;
        // The two values are named by position until here. With yFirst, "7,200.0,100.0" gives X =
        // 100 and Y = 200.
        p.X = yFirst ? b : a;
        p.Y = yFirst ? a : b;
        if (f.size() > 3) p.H = decimal(f[3]);
        if (f.size() > 4) p.code = text(f[4], PointRecord::CodeLength);
        // Stricter than the WorkAbout and organiser readers: X and Y must both be present, which
        // also drops heading lines whose second and third fields are not numbers.
        if (p.number.empty() || !has(p.X) || !has(p.Y)) continue;
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<PointRecord> ReadGeodimeterLabels(std::string_view bytes) {
    std::vector<PointRecord> out;
    PointRecord r;
    bool open = false;
    // Files the record being collected if it is fit to keep, then clears it in either case. Values
    // met before the first number label are wiped by the same reset and cannot leak into the first
    // point.
    auto close = [&] {
        if (open && !r.number.empty() && has(r.X) && has(r.Y)) out.push_back(r);
        r = PointRecord();
        open = false;
    };
    for (std::string_view raw : LinesOfText(bytes)) {
        const std::string_view line = trimmed(raw);
        // Leaving the loop here still reaches the close() below, so the last record before the end
        // mark is filed.
        if (!line.empty() && line.front() == '>') break;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        int label = -1;
        const std::string_view l = trimmed(line.substr(0, eq));
        const auto [end, ec] = std::from_chars(l.data(), l.data() + l.size(), label);
        // The label must be a whole number up to the "=": "37=" is read, "37a=" is skipped.
        if (ec != std::errc() || end != l.data() + l.size()) continue;
        const std::string_view value = line.substr(eq + 1);
        switch (label) {
            case 2:
            case 5:
            case 62:
                // A number label ends the previous record, so it has to come ahead of that point's
                // code and values. close() must run before the new number is stored, since it
                // clears `r`.
                close();
                open = true;
                r.number = text(value, 10);
                break;
            case 4: r.code = text(value, 5); break;
            case 37: r.X = decimal(value); break;
            case 38: r.Y = decimal(value); break;
            case 39: r.H = decimal(value); break;
            default: break;
        }
    }
    close();
    return out;
}

// Walks the stream with one cursor, `at`, which the lambdas below share and move forward. The last
// number read stays in force until the next "+", so several groups may follow one number and each
// makes a point under it.
std::vector<PointRecord> ParseTopconGts(std::string_view bytes) {
    std::vector<PointRecord> out;
    std::size_t at = 0;
    std::string number;
    // Collects a field up to the next "_"; false at the end of the data.
    auto collect = [&](std::string& field, char leaveOut) {
        while (at < bytes.size()) {
            const char c = bytes[at++];
            if (c == '_') return true;
            // A byte 3 takes back the last four characters collected, or all of them when there
            // are fewer, and the field goes on after it: "1234567" becomes "123".
            if (c == 3) {
                field.erase(field.size() >= 4 ? field.size() - 4 : 0);
                continue;
            }
            // Control bytes and blanks inside a field are skipped, so a line break does not split
            // a value. The cast keeps bytes from 128 up from counting as negative where char is
            // signed.
            if (static_cast<unsigned char>(c) <= 32 || c == leaveOut) continue;
            field += c;
        }
        return false;
    };
    // A value runs to the next "_" or, the last of an upload, to the end of
    // the data (the blanks that fill its block are dropped).
    auto value = [&](char leaveOut, double& v) {
        if (at >= bytes.size()) return false;
        // The first character is taken without the leaveOut test so that a sign stays part of the
        // value; collect() drops that character only from there on. Its result is ignored because
        // the end of the data closes a value too.
        std::string digits(1, bytes[at++]);
        collect(digits, leaveOut);
        v = decimal(digits);
        // Only a real value is scaled: NoValue divided by 1000 would fall below NoValue and pass
        // for a coordinate. "+00012345" becomes 12.345.
        if (has(v)) v /= 1000;
        return true;
    };
    auto skipTo = [&](char c) {
        while (at < bytes.size())
            if (bytes[at++] == c) return true;
        return false;
    };
    while (at < bytes.size()) {
        const char c = bytes[at++];
        if (c == '+') {
            std::string n;
            const bool closed = collect(n, '_');
            number = kavro::text::leftChars(kavro::text::decodeLegacyText(n), PointRecord::NumberLength);
            // A number cut off by the end of the data has no group after it, so nothing is lost by
            // stopping.
            if (!closed) break;
        } else if (c == '/' || c == 'U' || c == 'x') {
            PointRecord p;
            p.number = number;
            // The order matters, as each call moves the cursor and the first failure skips the
            // rest. A group cut off before its H begins is dropped whole, while an H that is
            // present but unreadable leaves the point without a height. For H the letter "m" is
            // left out of the digits.
            if (!value('+', p.X) || !skipTo('y') || !value('+', p.Y) || !skipTo('z') || !value('m', p.H)) break;
            if (has(p.X) && has(p.Y)) out.push_back(std::move(p));
        }
    }
    return out;
}

// Starts from 9600 baud, no parity, 8 data bits and 1 stop bit; a case changes only what differs.
// The device name is left for the caller to fill in.
ReceivePlan MakeReceivePlan(ReceiveDevice device, const std::string& baud) {
    using namespace kavro::devices;
    ReceivePlan plan;
    plan.Port.baud = 9600;
    plan.Port.parity = PortParity::None;
    plan.Port.stopBits = 1;
    plan.Port.dataBits = 8;
    switch (device) {
        case ReceiveDevice::WorkAbout:
            plan.Engine = std::make_unique<EndMarkReception>('\x1b', EndMarkReception::Where::Anywhere);
            break;
        case ReceiveDevice::Organiser:
            plan.Engine = std::make_unique<OrganiserReception>();
            plan.Port.parity = PortParity::Odd;
            plan.Port.stopBits = 2;
            plan.Port.dataBits = 7;
            break;
        case ReceiveDevice::Geodimeter: {
            auto e = std::make_unique<EndMarkReception>('>', EndMarkReception::Where::LineStart);
            // Two ends are watched for: a ">" at the start of a line, or this text at the tail of
            // what came.
            e->EndAtText("\x1a", EndMarkReception::TextEnd::Tail);
            plan.Engine = std::move(e);
            break;
        }
        case ReceiveDevice::TopconSss:
        case ReceiveDevice::Nikon:
            plan.Engine = std::make_unique<EndMarkReception>('\x04', EndMarkReception::Where::Anywhere);
            break;
        case ReceiveDevice::TerMap:
        case ReceiveDevice::Pentax:
            // Until the user ends it; XON/XOFF flow of the device's preset.
            plan.Engine = std::make_unique<EndMarkReception>();
            break;
        case ReceiveDevice::TopconGts:
        case ReceiveDevice::South:
            plan.Engine = std::make_unique<TopconAckNakReception>();
            // Zero marks a rate still to be read from `baud`. "4800" gives 4800, while an empty
            // text, "4800x" or "0" gives 9600.
            plan.Port.baud = device == ReceiveDevice::South ? 1200 : 0;
            if (plan.Port.baud == 0) {
                int v = 0;
                const auto [end, ec] = std::from_chars(baud.data(), baud.data() + baud.size(), v);
                plan.Port.baud = ec == std::errc() && end == baud.data() + baud.size() && v > 0 ? v : 9600;
            }
            plan.Port.parity = PortParity::Even;
            plan.Port.dataBits = 7;
            break;
    }
    return plan;
}

// Most devices are read from the raw bytes. The organiser and Topcon engines unpack their protocol
// themselves, so their files or data are used instead; a reception of another type yields no
// points rather than a failure.
std::vector<PointRecord> ReceivedPoints(ReceiveDevice device, const kavro::devices::Reception& reception) {
    using namespace kavro::devices;
    const std::string& raw = reception.Raw();
    switch (device) {
        case ReceiveDevice::WorkAbout: return ReadWorkAboutPoints(raw);
        case ReceiveDevice::Organiser: {
            const auto* o = dynamic_cast<const OrganiserReception*>(&reception);
            if (!o) return {};
            std::vector<PointRecord> out;
            for (const OrganiserFile& f : o->Files())
                if (f.complete && kavro::text::equalsNoCase(OrganiserFileName(f.name, ".txt"), "psion1.txt")) {
                    auto points = ReadOrganiserPoints(f.text);
                    // When several complete files match the name, their points are joined in the
                    // order of the files.
                    out.insert(out.end(), points.begin(), points.end());
                }
            return out;
        }
        case ReceiveDevice::Geodimeter: return ReadGeodimeterLabels(raw);
        case ReceiveDevice::TopconSss: return ReadPointLines(raw, ',', true);
        case ReceiveDevice::Nikon:
        case ReceiveDevice::Pentax: return ReadPointLines(raw, ',', false);
        case ReceiveDevice::TerMap: return ReadPointLines(raw, ' ', false);
        case ReceiveDevice::TopconGts:
        case ReceiveDevice::South: {
            const auto* t = dynamic_cast<const TopconAckNakReception*>(&reception);
            if (!t) return {};
            // A group after a blank number names no point of the table.
            std::vector<PointRecord> points = ParseTopconGts(t->Data());
            std::erase_if(points, [](const PointRecord& p) { return p.number.empty(); });
            return points;
        }
    }
    return {};
}

}  // namespace kavro::coordinates
