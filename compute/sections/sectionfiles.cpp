/*
 * Moves section points between tasks and files: as fixed-size binary clipboard records, as
 * exported text, and by importing two line formats. Copy and paste share one record layout, so the
 * encoder and the decoder must keep the same offsets. An import takes two steps: the text is
 * parsed into sections grouped by chainage, then one section is loaded into a task as its layer 1.
 * A layer's count of used rows is separate from the size of its point vector, which may be larger.
 */
#include "compute/sections/sectionfiles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "compute/sections/sectioncalc.h"
#include "core/services/textformat.h"
#include "platform/text/codepage.h"

namespace kavro::sections {

namespace {

using kavro::text::CodePage;

// Copies the 8 bytes in the machine's own order and without a bounds check; the caller must keep
// at + 8 within the record. memcpy is used because rec.data() + at need not be aligned for a
// double.
void putDouble(std::string& rec, std::size_t at, double v) { std::memcpy(rec.data() + at, &v, 8); }
double getDouble(std::string_view rec, std::size_t at) {
    double v = 0;
    std::memcpy(&v, rec.data() + at, 8);
    return v;
}
// A counted string of at most `width` characters in a field of width + 1.
void putText(std::string& rec, std::size_t at, std::size_t width, const std::string& utf8) {
    // Converted before cutting: in Cp1250 a character is one byte, so the cut cannot split one as
    // it could in UTF-8.
    std::string bytes = kavro::text::fromUtf8(utf8, CodePage::Cp1250);
    if (bytes.size() > width) bytes.resize(width);
    rec[at] = static_cast<char>(bytes.size());
    std::memcpy(rec.data() + at + 1, bytes.data(), bytes.size());
}
// The length byte is read as unsigned and limited to the field width, so a damaged length such as
// 200 cannot pull in the neighbouring fields.
std::string getText(std::string_view rec, std::size_t at, std::size_t width) {
    const std::size_t n = std::min<std::size_t>(static_cast<unsigned char>(rec[at]), width);
    return kavro::text::toUtf8(rec.substr(at + 1, n), CodePage::Cp1250);
}

// Offsets of the five o texts and then op, each a length byte plus 20 characters, hence the step
// of 21. The last ends at 190, and the next double starts at 192.
constexpr std::size_t kTextAt[6] = {64, 85, 106, 127, 148, 169};

std::string trimBlanks(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return std::string(s.substr(b, e - b));
}

}  // namespace

// Field positions are fixed numbers that DecodeClipRecords repeats; a change to one needs the same
// change in the other.
std::string EncodeClipRecords(const std::vector<SectionPoint>& points) {
    std::string out;
    out.reserve(points.size() * ClipRecordSize);
    for (const SectionPoint& p : points) {
        // Zero filling gives the gaps between fields and the tails of short texts a fixed value,
        // so equal points give equal bytes.
        std::string rec(ClipRecordSize, '\0');
        putText(rec, 0, 15, p.nr);
        putDouble(rec, 16, p.x);
        putDouble(rec, 24, p.y);
        putDouble(rec, 32, p.h);
        putDouble(rec, 40, p.spare);
        putDouble(rec, 48, p.katy);
        putDouble(rec, 56, p.sp);
        for (std::size_t i = 0; i < 5; ++i) putText(rec, kTextAt[i], 20, p.o[i]);
        putText(rec, kTextAt[5], 20, p.op);
        putDouble(rec, 192, p.ds);
        putDouble(rec, 200, p.dk);
        putDouble(rec, 208, p.dh);
        rec[216] = p.t ? 1 : 0;
        out += rec;
    }
    return out;
}

// A length that is not a whole number of records, or more than MaxLayerPoints of them, rejects
// everything. Empty input is valid and gives an empty list, not nullopt.
std::optional<std::vector<SectionPoint>> DecodeClipRecords(std::string_view bytes) {
    if (bytes.size() % ClipRecordSize != 0 || bytes.size() / ClipRecordSize > MaxLayerPoints) return std::nullopt;
    std::vector<SectionPoint> out(bytes.size() / ClipRecordSize);
    for (std::size_t k = 0; k < out.size(); ++k) {
        const std::string_view rec = bytes.substr(k * ClipRecordSize, ClipRecordSize);
        SectionPoint& p = out[k];
        p.nr = getText(rec, 0, 15);
        p.x = getDouble(rec, 16);
        p.y = getDouble(rec, 24);
        p.h = getDouble(rec, 32);
        p.spare = getDouble(rec, 40);
        p.katy = getDouble(rec, 48);
        p.sp = getDouble(rec, 56);
        for (std::size_t i = 0; i < 5; ++i) p.o[i] = getText(rec, kTextAt[i], 20);
        p.op = getText(rec, kTextAt[5], 20);
        p.ds = getDouble(rec, 192);
        p.dk = getDouble(rec, 200);
        p.dh = getDouble(rec, 208);
        p.t = rec[216] != 0;
        // Infinities, NaN and magnitudes from 1e19 up all become NoValue, so later tests need to
        // know just one mark for a missing number.
        for (double* v : {&p.x, &p.y, &p.h, &p.spare, &p.katy, &p.sp, &p.ds, &p.dk, &p.dh})
            if (!std::isfinite(*v) || std::fabs(*v) >= 1e19) *v = NoValue;
    }
    return out;
}

// A layer without points still writes an empty file, replacing what was copied before; pasting
// that file then adds nothing.
bool CopyLayerToClipFile(const SectionTask& task, int L, const std::string& path) {
    const SectionLayer& l = task.layer(L);
    const int n = CountLayerPoints(task, L).value_or(l.count);
    const std::vector<SectionPoint> pts(l.points.begin(), l.points.begin() + std::min<int>(n, static_cast<int>(l.points.size())));
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    const std::string bytes = EncodeClipRecords(pts);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

// Appends after the layer's used rows. A file that cannot be opened returns false with error
// untouched, while a damaged file or too many points sets it. The layer is changed only after
// these checks.
bool PasteLayerFromClipFile(SectionTask& task, int L, const std::string& path, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::stringstream s;
    s << f.rdbuf();
    const auto records = DecodeClipRecords(s.str());
    if (!records) {
        error = "Uszkodzony plik schowka: " + path;
        return false;
    }
    SectionLayer& l = task.layer(L);
    const int n = CountLayerPoints(task, L).value_or(l.count);
    if (n + static_cast<int>(records->size()) > MaxLayerPoints) {
        error = "Za dużo punktów w warstwie: " + path;
        return false;
    }
    const std::size_t need = static_cast<std::size_t>(n) + records->size();
    if (l.points.size() < need) l.points.resize(need);
    // Blank rows after the used ones are filled before the vector grows: with n = 3 and 2 records
    // in a 15-row layer, rows 3 and 4 are written, the size stays 15 and count becomes 5.
    std::copy(records->begin(), records->end(), l.points.begin() + n);
    l.count = static_cast<int>(need);
    return true;
}

// One line per ticked layer that has points, values separated by blanks. The task is not const
// because the layer counts are brought up to date first.
std::string ExportLayersAsText(SectionTask& task, const TextExportOptions& o, int xy, int hd) {
    std::string out;
    for (int L = 1; L <= LayerCount; ++L)
        if (auto c = CountLayerPoints(task, L)) task.layer(L).count = *c;
    for (int L = 1; L <= LayerCount; ++L) {
        const SectionLayer& l = task.layer(L);
        const int c = std::min<int>(l.count, static_cast<int>(l.points.size()));
        if (!l.exportTick || c <= 0) continue;
        if (o.LayerName) out += l.n + " ";
        // Hectometres and metres joined into kilometres: Hekt2 12 and Metr 34.5 give 1234.5 / 1000
        // = 1.2345.
        if (o.Kilometre) out += FloatToText(5, (task.info.Hekt2 * 100.0 + task.info.Metr) / 1000.0) + " ";
        for (int i = 0; i < c; ++i) {
            const SectionPoint& p = l.points[static_cast<std::size_t>(i)];
            if (o.PointNumber) out += p.nr + " ";
            if (o.DistanceHeight)
                out += FloatToText(xy, p.dk) + " ";
            else
                out += FloatToText(xy, p.x) + " " + FloatToText(xy, p.y) + " ";
            out += FloatToText(hd, p.h) + " ";
        }
        out += "\r\n";
    }
    return out;
}

// Reads the number at the start and ignores what follows: "12,5abc" gives 12.5. Text without a
// number gives 0, so callers cannot tell it from a real zero.
double LeadingNumber(std::string_view text) {
    std::size_t b = 0;
    while (b < text.size() && text[b] == ' ') ++b;
    std::string s(text.substr(b));
    const std::size_t comma = s.find(',');
    if (comma != std::string::npos) s[comma] = '.';
    const char* first = s.data();
    // from_chars does not accept a leading plus sign, so it is stepped over.
    if (!s.empty() && s[0] == '+') ++first;
    double v = 0;
    const auto r = std::from_chars(first, s.data() + s.size(), v);
    if (r.ec != std::errc{} || !std::isfinite(v)) return 0;
    return v;
}

// Fixed columns, counted from 0: the side at 3, the chainage at 5 to 14, then pairs of distance
// and height from 15. With '-' at 3, "2.5 101.2 5 100.8" gives (-2.5, 101.2) and (-5, 100.8).
// Lines shorter than 4 characters are refused.
std::optional<ImportedLine> ParseCardILine(std::string_view line) {
    line = line.substr(0, std::min<std::size_t>(line.size(), 255));
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.size() < 4) return std::nullopt;
    ImportedLine out;
    const bool left = line[3] == '-';
    out.Chainage = line.size() > 5 ? LeadingNumber(line.substr(5, 10)) : 0;
    std::istringstream rest(trimBlanks(line.size() > 15 ? line.substr(15) : std::string_view{}));
    std::string d, h;
    while (rest >> d) {
        if (!(rest >> h)) {
            // A lone value: a height at distance 0.
            out.Points.push_back({0, LeadingNumber(d)});
            break;
        }
        double dist = LeadingNumber(d);
        // Zero is left alone so that a point on the axis does not become negative zero.
        if (left && dist != 0) dist = -dist;
        out.Points.push_back({dist, LeadingNumber(h)});
    }
    return out;
}

// All three words must be present, though no value is taken from 34. The sign stands 6 characters
// after the start of a word and the digits from 7: "35..10-00002500" gives 2500 / 1000 = 2.5, then
// -2.5.
std::optional<ImportedLine> ParseGsiLine(std::string_view line) {
    line = line.substr(0, std::min<std::size_t>(line.size(), 255));
    const std::size_t w34 = line.find("34.."), w35 = line.find("35.."), w83 = line.find("83..");
    if (w34 == std::string_view::npos || w35 == std::string_view::npos || w83 == std::string_view::npos)
        return std::nullopt;
    auto field = [&](std::size_t at) { return at < line.size() ? line.substr(at, 16) : std::string_view{}; };
    ImportedLine out;
    out.Chainage = LeadingNumber(field(8));
    double d = LeadingNumber(field(w35 + 7)) / 1000.0;
    if (w35 + 6 < line.size() && line[w35 + 6] == '-') d = -d;
    out.Points.push_back({d, LeadingNumber(field(w83 + 7)) / 1000.0});
    return out;
}

// Lines that do not parse are skipped, so headers do no harm. On failure out is left empty, never
// half filled.
bool ParseSectionImport(std::string_view text, ImportFormat format, std::vector<ImportedSection>& out,
                        std::string& error) {
    out.clear();
    double previous = NoValue;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        const auto parsed = format == ImportFormat::CardI ? ParseCardILine(line) : ParseGsiLine(line);
        if (!parsed) continue;
        // Only neighbouring lines are joined: chainages 100, 100, 200, 100 make three sections.
        // The empty test opens a section for the first line even if its chainage equals NoValue.
        if (parsed->Chainage != previous || out.empty()) {
            out.push_back({parsed->Chainage, {}});
            previous = parsed->Chainage;
        }
        ImportedSection& s = out.back();
        for (const ImportedPoint& ip : parsed->Points) {
            if (static_cast<int>(s.Points.size()) >= MaxLayerPoints) {
                error = "Za dużo punktów przekroju " + FloatToReportText(3, s.Chainage);
                out.clear();
                return false;
            }
            SectionPoint p;
            // Numbering runs on through all lines of the section, so its left and right sides
            // share one sequence from 1.
            p.nr = std::to_string(s.Points.size() + 1);
            p.dk = ip.Distance;
            p.h = ip.Height;
            s.Points.push_back(p);
        }
    }
    // A chainage without points makes no task.
    out.erase(std::remove_if(out.begin(), out.end(), [](const ImportedSection& s) { return s.Points.empty(); }),
              out.end());
    return true;
}

// The reset must come first, as it would otherwise undo the values set below. The imported points
// carry distances and heights but no x and y, hence coordinates is off.
void FillImportedTask(SectionTask& task, const ImportedSection& s) {
    ResetSectionData(task);
    // No layer has a vertical scale yet, so DrawSections finds nothing to draw until one is set.
    for (SectionLayer& l : task.layers) l.pion = NoValue;
    task.coordinates = false;
    task.typOdl = 2;
    task.tableDistances = TableDistances::Cumulative;
    // Truncation splits 1234.5 into 12 hectometres and 34.5 m. It rounds towards zero, so -150
    // becomes -1 and -50, which still add up to the chainage.
    const double hekt = std::trunc(s.Chainage / 100);
    task.info.Hekt2 = static_cast<int>(hekt);
    task.info.Metr = s.Chainage - hekt * 100;
    SectionLayer& l = task.layer(1);
    l.points = s.Points;
    // Keeps at least 15 rows, while count covers the imported points only; 4 points leave 11 blank
    // rows.
    if (l.points.size() < 15) l.points.resize(15);
    l.count = static_cast<int>(s.Points.size());
}

}  // namespace kavro::sections
