/*
 * Moves the input of a coordinate transformation between memory and three outside forms: an INI
 * task file, an older file of fixed 88-byte records, and received text records. The INI writer and
 * reader share one set of keys and defaults, so a change on one side needs the same change on the
 * other. Reading tries the INI form first and hands the raw bytes to the binary reader only when
 * neither first row has both X and Y. Absent numbers are held as NoValue, and the INI row lists
 * end at the first row whose primary X is absent.
 */
#include "compute/transform/task.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/services/tasknumbers.h"
#include "core/services/textformat.h"
#include "platform/ini/bigini.h"
#include "platform/ini/initext.h"
#include "platform/text/codepage.h"

namespace kavro::transform {

namespace {

std::string cut(const std::string& s, std::size_t n) { return kavro::text::leftChars(s, n); }

PointRecord emptyPoint() { return PointRecord{}; }

// Folds each double that present() rejects into the one value NoValue, so absent numbers from
// different sources look alike afterwards.
double normalised(double v) { return present(v) ? v : NoValue; }

// --- INI layout ---

void writeSystem(TBigIniFile& ini, char side, const SystemChoice& c) {
    // The side letter is the stem of the keys: 'p' gives p, p42, p65, p20 and p_g in section Uk.
    // readSystem must build the same names.
    const std::string s(1, side);
    ini.WriteInteger("Uk", s, c.main);
    ini.WriteInteger("Uk", s + "42", c.m42);
    ini.WriteInteger("Uk", s + "65", c.z65);
    ini.WriteInteger("Uk", s + "20", c.m20);
    ini.WriteInteger("Uk", s + "_g", c.geo);
}

// A key missing from the file reads as -1, the same value a fresh SystemChoice holds.
SystemChoice readSystem(TBigIniFile& ini, char side) {
    const std::string s(1, side);
    SystemChoice c;
    c.main = ini.ReadInteger("Uk", s, -1);
    c.m42 = ini.ReadInteger("Uk", s + "42", -1);
    c.z65 = ini.ReadInteger("Uk", s + "65", -1);
    c.m20 = ini.ReadInteger("Uk", s + "20", -1);
    c.geo = ini.ReadInteger("Uk", s + "_g", -1);
    return c;
}

bool hasCoordinates(const PointRecord& p) { return present(p.X) && present(p.Y); }

// --- binary layout ---

struct Bytes {
    std::string_view b;
    double f64(std::size_t at) const {
        std::uint64_t u = 0;
        // Joins the bytes from the highest down, so the file's little-endian order is decoded the
        // same on any host. Bytes 0 0 0 0 0 0 F0 3F give 3FF0000000000000, which is 1.0. The
        // caller must pass a whole record, as the index is not checked here.
        for (int i = 7; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
        double d;
        std::memcpy(&d, &u, sizeof d);
        return normalised(d);
    }
    // A short string of `size` bytes: a length byte and size - 1 characters.
    std::string str(std::size_t at, std::size_t size) const {
        std::size_t n = static_cast<unsigned char>(b[at]);
        // A length byte larger than the field would run into the next field: for size 12, a byte
        // of 200 is lowered to 11.
        if (n > size - 1) n = size - 1;
        return kavro::text::toUtf8(b.substr(at + 1, n), kavro::text::CodePage::Cp1250);
    }
};

constexpr std::size_t RecordSize = 88;

// One side takes 44 bytes: number at 0, X at 12, Y at 20, code at 36 to 43. The second side
// therefore starts at 44, and two sides fill a record. H keeps the PointRecord default. The texts
// are cut after the conversion to UTF-8, because the limits count characters.
PointRecord legacySide(const Bytes& r, std::size_t at) {
    PointRecord p;
    p.number = cut(r.str(at, 12), PointRecord::NumberLength);
    p.X = r.f64(at + 12);
    p.Y = r.f64(at + 20);
    p.code = cut(r.str(at + 36, 8), PointRecord::CodeLength);
    return p;
}

// --- received records ---

std::string field(const std::string& line, std::size_t first, std::size_t last) {
    // Columns are characters, 1-based, inclusive.
    const std::string part = kavro::text::leftChars(line, last);
    // The right edge is already cut, so only the first - 1 leading characters remain to be passed.
    // Each step takes one lead byte and its UTF-8 continuation bytes. On a line shorter than the
    // column, i stops at the end and the result is empty.
    std::size_t skip = first - 1;
    std::size_t i = 0;
    while (skip > 0 && i < part.size()) {
        ++i;
        while (i < part.size() && (static_cast<unsigned char>(part[i]) & 0xC0) == 0x80) ++i;
        --skip;
    }
    return TrimSpaces(part.substr(i));
}

// A number that is a value: 1e19 and more would read back as absent.
bool number(const std::string& text, double& v) {
    // v may be overwritten even when the result is false, so callers use it only after true.
    return kavro::ini::parseFloat(text, v) && present(v);
}

}  // namespace

// 520511.76 splits into 52 degrees, 5 minutes and 11.76 seconds, which gives 52.0866.
double UnpackDDMMSS(double packed) {
    const double d = std::floor(packed / 10000);
    const double rest = packed - d * 10000;
    const double m = std::floor(rest / 100);
    const double s = rest - m * 100;
    return d + m / 60 + s / 3600;
}

double PackDDMMSS(double degrees) {
    // Whole microseconds of arc, so that rounded seconds carry into the minutes.
    const double t = std::round(degrees * 3600e6) / 1e6;
    // For 52.0866 degrees t is 187511.76, which gives 52, 5 and 11.76, packed as 520511.76. For
    // 0.99999999999 degrees t has already been rounded to 3600, so the result is 10000 and not 59
    // minutes with 60 seconds.
    const double d = std::floor(t / 3600);
    const double m = std::floor((t - d * 3600) / 60);
    return d * 10000 + m * 100 + (t - d * 3600 - m * 60);
}

bool WriteTransformTask(const std::string& path, const TransformTask& task, const TaskFileFormat& fmt) {
    try {
        TBigIniFile ini(path);
        // Old sections go first; otherwise rows of a longer task saved earlier under this path
        // would follow the new ones and be read as part of them.
        ini.ClearSections();
        const bool between = task.mode == TransformMode::BetweenSystems;
        if (between) {
            ini.WriteBool("T", "Kor", task.globalCorrections);
            // M_uk is the mark the reader tests first; the system choices are stored only together
            // with it.
            ini.WriteBool("T", "M_uk", true);
            writeSystem(ini, 'p', task.primary);
            writeSystem(ini, 'w', task.secondary);
        }
        // Only the affine mode is marked, because the reader takes a missing Helm key as Helmert.
        if (task.mode == TransformMode::Affine) ini.WriteString("T", "Helm", "0");
        ini.WriteBool("T", "Helm_popr", task.hausbrandt);
        ini.WriteBool("T", "Helm_blad", task.divideByNMinus2);
        WriteTaskNumber(ini, "T", "u", 9, task.givenU);
        WriteTaskNumber(ini, "T", "v", 9, task.givenV);
        const HelmertParameters& h = task.lastHelmert;
        WriteTaskNumber(ini, "T", "u_obl", 10, h.u);
        WriteTaskNumber(ini, "T", "v_obl", 10, h.v);
        WriteTaskNumber(ini, "T", "xbp_obl", 9, h.Xbp);
        WriteTaskNumber(ini, "T", "ybp_obl", 9, h.Ybp);
        WriteTaskNumber(ini, "T", "xbw_obl", 9, h.Xbw);
        WriteTaskNumber(ini, "T", "ybw_obl", 9, h.Ybw);

        const int xy = fmt.xyDecimals;
        for (std::size_t i = 0; i < task.adjustment.size() && i < MaxAdjustmentRows; ++i) {
            const TransformRow& r = task.adjustment[i];
            // The first row without a primary X ends the list, here and in the reader, so section
            // numbers run from D1 without gaps.
            if (!present(r.p.X)) break;
            const std::string s = "D" + std::to_string(i + 1);
            ini.WriteString(s, "1", r.p.number);
            if (!r.p.code.empty()) ini.WriteString(s, "2", r.p.code);
            WriteTaskNumber(ini, s, "3", xy, r.p.X);
            WriteTaskNumber(ini, s, "4", xy, r.p.Y);
            ini.WriteString(s, "5", r.w.number);
            if (!r.w.code.empty()) ini.WriteString(s, "6", r.w.code);
            WriteTaskNumber(ini, s, "7", xy, r.w.X);
            WriteTaskNumber(ini, s, "8", xy, r.w.Y);
        }
        int pxy = xy, ph = fmt.hDecimals;
        // Here X and Y are degrees, where two decimals would be about a kilometre on the ground.
        // Six more are written: 2 becomes 8.
        if (between && task.primary.blh()) pxy = xy + 6;
        // On a geocentric side H is the third axis and needs the same precision as X and Y.
        if (between && task.primary.xyz()) ph = xy;
        for (std::size_t i = 0; i < task.transformed.size() && i < MaxTransformedRows; ++i) {
            const TransformRow& r = task.transformed[i];
            if (!present(r.p.X)) break;
            const std::string s = std::to_string(i + 1);
            ini.WriteString(s, "1", r.p.number);
            if (!r.p.code.empty()) ini.WriteString(s, "2", r.p.code);
            WriteTaskNumber(ini, s, "3", pxy, r.p.X);
            WriteTaskNumber(ini, s, "4", pxy, r.p.Y);
            WriteTaskNumber(ini, s, "4_", ph, r.p.H);
            // Of the secondary side only number and code are kept; its coordinates are results and
            // have to be computed again after reading.
            ini.WriteString(s, "5", r.w.number);
            if (!r.w.code.empty()) ini.WriteString(s, "6", r.w.code);
        }
        ini.UpdateFile();
        ini.Modified = false;
        return true;
    } catch (const kavro::IniError&) {
        return false;
    }
}

bool ReadTransformTask(const std::string& path, TransformTask& task) {
    // Cleared before the file is opened, so a file that cannot be opened leaves a default task and
    // no rows of the previous one.
    task = TransformTask{};
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // The raw bytes are taken before the INI parser runs: they show that the file is readable and
    // are the input of the binary fallback.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    try {
        TBigIniFile ini(path);
        ini.Modified = false;
        if (ini.ReadBool("T", "M_uk", false)) {
            task.mode = TransformMode::BetweenSystems;
            task.primary = readSystem(ini, 'p');
            task.secondary = readSystem(ini, 'w');
            task.globalCorrections = ini.ReadBool("T", "Kor", false);
        } else {
            task.mode = ini.ReadBool("T", "Helm", true) ? TransformMode::Helmert : TransformMode::Affine;
            task.hausbrandt = ini.ReadBool("T", "Helm_popr", true);
            task.divideByNMinus2 = ini.ReadBool("T", "Helm_blad", true);
            task.secondary.main = 1;  // plain X and Y columns
        }
        task.givenU = normalised(ini.ReadFloat("T", "u", 0));
        task.givenV = normalised(ini.ReadFloat("T", "v", 0));
        // An absent given parameter becomes 0, the same as a missing key, so NoValue does not
        // enter the computation as a number.
        if (!present(task.givenU)) task.givenU = 0;
        if (!present(task.givenV)) task.givenV = 0;

        for (int i = 1; i <= MaxAdjustmentRows; ++i) {
            const std::string s = "D" + std::to_string(i);
            TransformRow r;
            r.p.number = cut(ini.ReadString(s, "1", ""), PointRecord::NumberLength);
            r.p.code = cut(ini.ReadString(s, "2", ""), PointRecord::CodeLength);
            r.p.X = ReadTaskNumber(ini, s, "3");
            r.p.Y = ReadTaskNumber(ini, s, "4");
            r.w.number = cut(ini.ReadString(s, "5", ""), PointRecord::NumberLength);
            r.w.code = cut(ini.ReadString(s, "6", ""), PointRecord::CodeLength);
            r.w.X = ReadTaskNumber(ini, s, "7");
            r.w.Y = ReadTaskNumber(ini, s, "8");
            // Taken before the row is moved away. The row that ends the list is still added, so a
            // file with three points gives four rows, the last without X.
            const bool last = !present(r.p.X);
            task.adjustment.push_back(std::move(r));
            if (last) break;
        }
        const bool packed = task.mode == TransformMode::BetweenSystems && task.primary.blh();
        for (int i = 1; i <= MaxTransformedRows; ++i) {
            const std::string s = std::to_string(i);
            TransformRow r;
            r.p.number = cut(ini.ReadString(s, "1", ""), PointRecord::NumberLength);
            r.p.code = cut(ini.ReadString(s, "2", ""), PointRecord::CodeLength);
            r.p.X = ReadTaskNumber(ini, s, "3");
            r.p.Y = ReadTaskNumber(ini, s, "4");
            r.p.H = ReadTaskNumber(ini, s, "4_");
            r.w.number = cut(ini.ReadString(s, "5", ""), PointRecord::NumberLength);
            r.w.code = cut(ini.ReadString(s, "6", ""), PointRecord::CodeLength);
            // Older files kept geographic coordinates packed.
            if (packed) {
                // Plain degrees stay far below 100000, so a value such as 520511.76 must be packed
                // and becomes 52.0866. Smaller values are kept as they stand.
                if (present(r.p.X) && r.p.X > 100000) r.p.X = UnpackDDMMSS(r.p.X);
                if (present(r.p.Y) && r.p.Y > 100000) r.p.Y = UnpackDDMMSS(r.p.Y);
            }
            const bool last = !present(r.p.X);
            task.transformed.push_back(std::move(r));
            if (last) break;
        }
    } catch (const kavro::IniError&) {
        return false;
    }
    // The first rows are enough: reading stopped at the first row without X, so a list that starts
    // without one has no points.
    const bool any = (!task.adjustment.empty() && hasCoordinates(task.adjustment.front().p)) ||
                     (!task.transformed.empty() && hasCoordinates(task.transformed.front().p));
    if (!any) {
        // Drops the mode, options and blank rows that the INI attempt left, since the binary
        // reader sets only the rows and perhaps the mode.
        task = TransformTask{};
        ReadLegacyTransformTask(bytes, task);
    }
    return true;
}

void ReadLegacyTransformTask(std::string_view bytes, TransformTask& task) {
    task.adjustment.clear();
    task.transformed.clear();
    // Whole records only: 200 bytes give 2 records and the last 24 bytes are ignored. This keeps
    // the fixed offsets inside each slice.
    const std::size_t records = bytes.size() / RecordSize;
    for (std::size_t k = 0; k < records; ++k) {
        const Bytes r{bytes.substr(k * RecordSize, RecordSize)};
        if (k < MaxAdjustmentRows) {
            task.adjustment.push_back({legacySide(r, 0), legacySide(r, 44)});
        } else if (k == MaxAdjustmentRows) {
            // Record 500, counted from 0, is not a point: the double at the place of X tells the
            // mode. A file that ends earlier leaves the mode as the caller set it.
            task.mode = r.f64(12) == 0 ? TransformMode::Helmert : TransformMode::Affine;
        } else if (task.transformed.size() < MaxTransformedRows) {
            task.transformed.push_back({legacySide(r, 0), legacySide(r, 44)});
        } else {
            break;
        }
    }
}

// Works line by line and carries the latest reductions forward: a 53BA point uses the one from
// 57BA, a 54TP point the one from 57SI. A point that comes before its reduction is skipped. With
// 57SI1.8, a height of 123.456 becomes 121.656.
int ReadReceivedPoints(std::string_view bytes, std::vector<TransformRow>& rows) {
    rows.clear();
    const std::string text = kavro::text::decodeLegacyText(bytes);
    double reductionBA = NoValue, reductionSI = NoValue;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string code = line.substr(0, 4);
        double v = 0;
        if (code == "57BA") {
            reductionBA = number(field(line, 5, 20), v) ? v : NoValue;
            // A new 57BA record ends the validity of the earlier 57SI value, so later 54TP points
            // need a 57SI of their own.
            reductionSI = NoValue;
        } else if (code == "57SI") {
            reductionSI = number(field(line, 5, 20), v) ? v : NoValue;
        } else if (code == "53BA" || code == "54TP") {
            const double red = code == "53BA" ? reductionBA : reductionSI;
            double lat = 0, lon = 0, h = 0;
            // One unreadable number drops the whole point. Once the rows are full, further points
            // are passed over in the same way.
            if (!number(field(line, 21, 36), lat) || !number(field(line, 37, 52), lon) ||
                !number(field(line, 53, 68), h) || !present(red) || rows.size() >= MaxTransformedRows)
                continue;
            TransformRow r;
            r.p.number = cut(field(line, 5, 20), PointRecord::NumberLength);
            r.p.code = cut(field(line, 69, 84), PointRecord::CodeLength);
            // Decimal degrees, as the window shows and transforms them.
            r.p.X = lat;
            r.p.Y = lon;
            r.p.H = normalised(h - red);
            if (!present(r.p.H)) continue;
            r.w = emptyPoint();
            // The code goes over to the secondary side, while its number stays empty to be filled
            // in later.
            r.w.code = r.p.code;
            rows.push_back(std::move(r));
        }
    }
    return static_cast<int>(rows.size());
}

}  // namespace kavro::transform
