/*
 * Lays out points as fixed-column text records, with one function for each record family. A
 * function makes a Record for the point, joins cut and padded fields, and calls finish(), which
 * files either the text or the refusal. A refusal does not stop the building, so the code after it
 * must still cope with the oversized field. Padding widths and literal blanks together fix the
 * columns, and changing one moves everything to its right.
 */
#include "devices/coordinates/recerecords.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/services/textformat.h"
#include "core/store/pointtable.h"
#include "devices/coordinates/recordbuilder.h"
#include "platform/text/codepage.h"

namespace kavro::coordinates {

namespace {

constexpr double kNo = kavro::store::NoValue;

std::string cp1250(std::string_view utf8) { return kavro::text::fromUtf8(utf8, kavro::text::CodePage::Cp1250); }

// Trimmed, upper-cased when asked, cut to its first `n` bytes (code page 1250).
std::string field(std::string_view utf8, std::size_t n, bool upper = false) {
    const std::string text = TrimSpaces(upper ? kavro::text::toUpper(utf8) : std::string(utf8));
    // The cut comes after the conversion, where a character is one byte, so it counts characters
    // and cannot split one.
    return cp1250(text).substr(0, n);
}

// Both pad only and never shorten; a longer text passes through whole, so callers cut or refuse
// beforehand.
std::string right(const std::string& s, std::size_t w) { return s.size() >= w ? s : std::string(w - s.size(), ' ') + s; }
std::string left(const std::string& s, std::size_t w) { return s.size() >= w ? s : s + std::string(w - s.size(), ' '); }

// Builds one point's record; the first field that does not fit refuses it.
class Record : public PointRecordBuilder {
public:
    using PointRecordBuilder::PointRecordBuilder;

    // The value with `decimals` decimals right in `width`, `absent` for a
    // missing value; a wider text refuses the point.
    std::string value(double v, std::size_t width, int decimals, const std::string& absent) {
        if (v >= kNo) return absent;
        const std::string text = FloatToText(decimals, v);
        // The too wide text is still returned, but finish() drops the record once a reason is set.
        // With 3 decimals, 1234567.89 makes 11 characters and is refused in a width of 10.
        if (text.size() > width) refuse("wartość " + text + " dłuższa niż " + std::to_string(width) + " znaków");
        return right(text, width);
    }
    std::string value(double v, std::size_t width, int decimals) {
        return value(v, width, decimals, std::string(width, ' '));
    }
};

}  // namespace

DeviceRecords RecEltaRecords(const std::vector<PreparedPoint>& points) {
    DeviceRecords out;
    for (const PreparedPoint& p : points) {
        Record r(out, p);
        // The columns add up to 80: 12 blanks, number 10 and code 6 make 28, Y brings it to 50, X
        // to 66, H to 78, and CR LF fills the rest.
        std::string s = std::string(12, ' ') + right(field(p.Number, 10), 10) + right(cp1250(p.Code).substr(0, 6), 6);
        s += "        Y" + r.value(p.Y, 13, 3);
        s += " X " + r.value(p.X, 13, 3);
        // A missing height is sent as zero here, whereas missing X or Y leave blanks.
        s += " Z" + r.value(p.H, 10, 3, "     0.000");
        r.finish(s + "\r\n");
    }
    out.Closing = "END\r\n";
    return out;
}

DeviceRecords Elta50RRecords(const std::vector<PreparedPoint>& points) {
    DeviceRecords out;
    for (const PreparedPoint& p : points) {
        Record r(out, p);
        // Cut at 10, above the 7 allowed, so that a number too long is still seen by the test
        // below.
        const std::string number = field(p.Number, 10);
        if (number.size() > 7) r.refuse("numer dłuższy niż 7 znaków");
        // The number is filled with zeros on the left: "12" becomes "0000012". The min() is needed
        // because the subtraction is unsigned and a refused number of more than 7 characters still
        // comes through here.
        std::string s = "For R5|Adr 0000|KR " + std::string(7 - std::min<std::size_t>(7, number.size()), '0') +
                        number.substr(0, 7);
        s += "|X  " + r.value(p.X, 11, 3);
        s += " m   |Y  " + r.value(p.Y, 11, 3);
        if (p.H < kNo) s += " m   |Z  " + r.value(p.H, 11, 3) + " m   |";
        else s += " m   |" + std::string(19, ' ') + "|";
        r.finish(s + "\r\n");
    }
    out.Closing = "END\r\n";
    return out;
}

DeviceRecords EltaRRecords(const std::vector<PreparedPoint>& points) {
    DeviceRecords out;
    for (const PreparedPoint& p : points) {
        Record r(out, p);
        std::string s = "For M5|Adr     2|PI1 " + right(field(p.Number, 12), 12) + " " + right(field(p.Code, 5, true), 5);
        s += "         |X  " + r.value(p.X, 14, 3);
        s += " m   |Y  " + r.value(p.Y, 14, 3);
        s += " m   |Z  " + r.value(p.H, 14, 3);
        r.finish(s + " m   | \r\n\r\n");
    }
    out.Closing = "END\r\n";
    return out;
}

DeviceRecords EltaCSRecords(const std::vector<PreparedPoint>& points, EltaLayout layout) {
    DeviceRecords out;
    const bool c = layout == EltaLayout::C;
    for (const PreparedPoint& p : points) {
        Record r(out, p);
        const std::string number = field(p.Number, 20);
        std::string code = field(p.Code, 10, true);
        if (code.size() <= 4) code = left(code, 5);
        // The address counts the records filed so far, so refused points leave no gap: if the
        // second of three is refused, the third gets address 2.
        std::string s = "For M5|Adr" + right(std::to_string(out.Points.size() + 1), 6);
        s += c ? "|PI1" + right(number, 15) + " " : "|PI1 " + left(number, 11);
        s += code + (c ? "       |Y  " : "           |Y  ");
        s += r.value(p.Y, 14, 4);
        s += " m   |X  " + r.value(p.X, 14, 4);
        s += " m   |Z  " + r.value(p.H, 14, 4);
        r.finish(s + " m   | \r\n");
    }
    out.Closing = "\r\n";
    return out;
}

DeviceRecords DiNiRecords(const std::vector<PreparedPoint>& points) {
    DeviceRecords out;
    for (const PreparedPoint& p : points) {
        Record r(out, p);
        const std::string number = field(p.Number, 10);
        if (number.size() > 8) r.refuse("numer dłuższy niż 8 znaków");
        std::string s = "For M5|Adr     2|KD1 " + right(number.substr(0, 8), 8);
        s += "    1             1|                      |                      |Z  ";
        // Only the height goes into this record; X and Y are not looked at, and a missing height
        // leaves 14 blanks.
        s += r.value(p.H, 14, 4);
        r.finish(s + " m   | \r");
    }
    out.Closing = "END\r";
    return out;
}

}  // namespace kavro::coordinates
