/*
 * Builds the exact bytes each device expects for a list of prepared points, without touching the
 * port. Most formats run the same loop: a Builder is made for the point, the fields are joined in
 * the device's order, and finish() receives the completed record. A value too long for its field
 * is reported through the Builder, while the remaining points go on. GSI lines are the exception,
 * as their formatting and refusals come from the GSI functions. Opening, Closing and LastPoll hold
 * what surrounds the points, so a sender can send the parts separately or join them with Bytes().
 */
#include "devices/coordinates/linerecords.h"

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/pointstore/pointstore.h"
#include "core/services/textformat.h"
#include "core/store/pointtable.h"
#include "devices/coordinates/gsilines.h"
#include "devices/coordinates/recordbuilder.h"
#include "platform/text/codepage.h"

namespace kavro::coordinates {

namespace {

constexpr double kNo = kavro::store::NoValue;
constexpr std::size_t kValueWidth = 14;

std::string cp1250(std::string_view utf8) { return kavro::text::fromUtf8(utf8, kavro::text::CodePage::Cp1250); }

// The text trimmed and cut to its first `n` bytes (code page 1250).
std::string field(std::string_view utf8, std::size_t n = std::string::npos) {
    // Converting first makes one character one byte, so the cut cannot split a letter. Trimming
    // before the cut keeps leading blanks from using up the width.
    return TrimSpaces(cp1250(utf8)).substr(0, n);
}

// A value text cut to `width`: the device's width may take decimals off,
// never a digit before the point (nullopt then).
std::optional<std::string> cut(std::string text, std::size_t width) {
    if (text.size() <= width) return text;
    // With width 10, "1234567.891" becomes "1234567.89", while "12345678901.5" is refused because
    // its point lies at position 11. A long text without a point is refused too, since npos is
    // greater than the width.
    if (text.find('.') > width) return std::nullopt;
    // When the point lies exactly at the width, only the whole part remains: "1234567890.12"
    // becomes "1234567890".
    text.resize(width);
    return text;
}

// Builds the records point by point; a point that does not fit is refused.
class Builder : public PointRecordBuilder {
public:
    using PointRecordBuilder::PointRecordBuilder;

    // The fixed-point text of `v`, or `absent` for a missing value; cut to
    // `width` when it is given.
    std::string value(double v, int decimals, const std::string& absent, std::size_t width = std::string::npos) {
        // Checked before formatting, so the replacement text is returned as it is, without being
        // measured against the width.
        if (v >= kNo) return absent;
        const std::string text = FloatToText(decimals, v);
        if (width == std::string::npos) return text;
        const auto fitted = cut(text, width);
        // The refusal is noted on the Builder, and the empty text returned lets the caller finish
        // joining the record without a check after every field.
        if (!fitted) refuse("wartość " + text + " dłuższa niż " + std::to_string(width) + " znaków");
        return fitted.value_or(std::string());
    }
};

}  // namespace

std::string DeviceRecords::Bytes() const {
    std::string out = Opening;
    for (const std::string& r : Points) out += r;
    return out + Closing + LastPoll;
}

DeviceRecords WorkAboutRecords(const std::vector<PreparedPoint>& points, const RecordOptions& o) {
    DeviceRecords out;
    out.Opening = "1 1 1 1 1\r";
    for (const PreparedPoint& p : points) {
        Builder b(out, p);
        std::string r = field(p.Number, 10) + " " + field(p.Code, 5);
        // The fields are separated by blanks only, so a missing value needs a visible replacement;
        // an empty one would move the later values a column to the left.
        r += " " + b.value(p.X, o.XYDecimals, "-99999", kValueWidth);
        r += " " + b.value(p.Y, o.XYDecimals, "-99999", kValueWidth);
        r += " " + b.value(p.H, o.HDecimals, "-99999", kValueWidth);
        b.finish(r + "\r");
    }
    out.Closing = "\r\x1b\r\x1b\r\x1b\r";
    return out;
}

DeviceRecords OrganiserRecords(const std::vector<PreparedPoint>& points, const RecordOptions& o) {
    DeviceRecords out;
    for (const PreparedPoint& p : points) {
        Builder b(out, p);
        // The number and the three values stay in one string because OrganiserSending answers each
        // poll with one entry of Points.
        std::string r = field(p.Number, 10) + "\r\n";
        r += b.value(p.X, o.XYDecimals, "1e20", kValueWidth) + "\r\n";
        r += b.value(p.Y, o.XYDecimals, "1e20", kValueWidth) + "\r\n";
        r += b.value(p.H, o.HDecimals, "1e20", kValueWidth) + "\r\n";
        b.finish(r);
    }
    // Begins with an empty number line, which marks the end of the list. It is kept apart from
    // LastPoll because the two answer different polls.
    out.Closing = "\r\n1e20\r\n1e20\r\n1e20\r\n";
    out.LastPoll = "\t1e20\t1e20\t1e20!";
    return out;
}

DeviceRecords NikonThreeLineRecords(const std::vector<PreparedPoint>& points, const RecordOptions& o) {
    DeviceRecords out;
    for (const PreparedPoint& p : points) {
        Builder b(out, p);
        // This format carries neither the height nor the code, so a height too long for its field
        // cannot cause a refusal here.
        std::string r = " " + field(p.Number, 10) + " \r\n";
        r += " " + b.value(p.X, o.XYDecimals, "", kValueWidth) + " \r\n";
        r += " " + b.value(p.Y, o.XYDecimals, "", kValueWidth) + " \r\n";
        b.finish(r);
    }
    return out;
}

DeviceRecords NikonLineRecords(const std::vector<PreparedPoint>& points, const RecordOptions& o) {
    DeviceRecords out;
    for (const PreparedPoint& p : points) {
        Builder b(out, p);
        std::string r = field(p.Number, 10);
        r += "," + b.value(p.X, o.XYDecimals, "", kValueWidth);
        r += "," + b.value(p.Y, o.XYDecimals, "", kValueWidth);
        r += "," + b.value(p.H, o.HDecimals, "", kValueWidth);
        // The code comes last, so a point without one ends in a comma just before CR LF and the
        // number of fields stays the same.
        b.finish(r + "," + field(p.Code, 5) + "\r\n");
    }
    return out;
}

DeviceRecords GeodimeterFileRecords(const std::vector<PreparedPoint>& points, const RecordOptions& o) {
    DeviceRecords out;
    for (const PreparedPoint& p : points) {
        Builder b(out, p);
        std::string r = "5=" + field(p.Number, 12) + "\r\n";
        const struct {
            const char* label;
            double v;
            int decimals;
        } lines[] = {{"37=", p.X, o.XYDecimals}, {"38=", p.Y, o.XYDecimals}, {"39=", p.H, o.HDecimals}};
        // A value of 1e15 or more writes neither label nor line. The serial records differ: there
        // a missing value still writes its label with nothing after it.
        for (const auto& l : lines)
            if (l.v < 1e15) r += l.label + b.value(l.v, l.decimals, "", kValueWidth) + "\r\n";
        b.finish(r);
    }
    out.Closing = ">\r\n";
    return out;
}

DeviceRecords GeodimeterSerialRecords(const std::vector<PreparedPoint>& points, const RecordOptions& o,
                                      const std::string& jobName) {
    DeviceRecords out;
    // The job line ends like every label line: without its end the first
    // point's number would be read into the job name.
    out.Opening = "15=" + cp1250(jobName) + "\r\n";
    for (const PreparedPoint& p : points) {
        Builder b(out, p);
        // The number is only converted, neither trimmed nor cut, unlike in the label file, which
        // keeps 12 characters.
        std::string r = "5=" + cp1250(p.Number) + "\r\n";
        r += "37=" + b.value(p.X, o.XYDecimals, "", kValueWidth) + "\r\n";
        r += "38=" + b.value(p.Y, o.XYDecimals, "", kValueWidth) + "\r\n";
        r += "39=" + b.value(p.H, o.XYDecimals, "", kValueWidth) + "\r\n";
        b.finish(r);
    }
    out.Closing = ">\r\n";
    return out;
}

DeviceRecords TopconSssRecords(const std::vector<PreparedPoint>& points) {
    DeviceRecords out;
    for (const PreparedPoint& p : points) {
        Builder b(out, p);
        std::string r = field(p.Number, 10);
        // Y goes before X here, the reverse of the Nikon and Pentax lines. Swapping them would
        // still give a well-formed record with exchanged coordinates.
        r += "," + b.value(p.Y, 4, "", kValueWidth);
        r += "," + b.value(p.X, 4, "", kValueWidth);
        r += "," + b.value(p.H, 4, "", kValueWidth);
        // Takes the numeric code of the prepared point, not the text code the other line formats
        // send.
        b.finish(r + "," + field(p.NumericCode, 5) + "\r\n");
    }
    out.Closing = "\x04\r\n";
    return out;
}

DeviceRecords TerMapRecords(const std::vector<PreparedPoint>& points) {
    DeviceRecords out;
    for (const PreparedPoint& p : points) {
        Builder b(out, p);
        // No widths are given in this format, so nothing is cut and value() cannot refuse a point.
        std::string r = field(p.Number);
        r += " " + b.value(p.X, 4, "0");
        r += " " + b.value(p.Y, 4, "0");
        r += " " + b.value(p.H, 4, "0");
        b.finish(r + " " + field(p.Code) + "\r\n");
    }
    return out;
}

DeviceRecords PentaxRecords(const std::vector<PreparedPoint>& points, const RecordOptions& o) {
    DeviceRecords out;
    for (const PreparedPoint& p : points) {
        Builder b(out, p);
        std::string r = field(p.Number, 10);
        // Ten characters leave little room for decimals: 6543210.123 has eleven and goes out as
        // 6543210.12. Values with more than ten characters before the point are refused.
        r += "," + b.value(p.X, o.XYDecimals, "0", 10);
        r += "," + b.value(p.Y, o.XYDecimals, "0", 10);
        r += "," + b.value(p.H, o.HDecimals, "0", 10);
        b.finish(r + "," + field(p.Code) + "\r\n");
    }
    return out;
}

DeviceRecords GsiRecords(const std::vector<PreparedPoint>& points, bool longWords) {
    DeviceRecords out;
    for (const PreparedPoint& p : points) {
        const PointRecord record{p.Number, p.X, p.Y, p.H, p.Code};
        // Counts the records already written, not the points visited. If the second of three
        // points is refused, the third gets block 2 and the numbering has no gap.
        const int block = GsiBlockNumber(out.Points.size() + 1);
        const auto line = longWords ? FormatGsiLine16(record, block) : FormatGsiLine8(record, block);
        // The formatter returns nothing only when GsiRefusal gives a reason, so asking again with
        // the same arguments yields a text for the list.
        if (line) out.Points.push_back(*line);
        else out.Refused.push_back({p.Number, GsiRefusal(record, longWords)});
    }
    return out;
}

}  // namespace kavro::coordinates
