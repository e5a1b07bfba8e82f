/*
 * Saves field books to an ini file and loads them back. Angle stations, sides and direction rows
 * each have their own section, with keys made of a stem and a record number, so writer and reader
 * must agree on every stem. Empty numbers are not written, and a missing key reads back as
 * NoValue. The file records its angle unit, and reading converts angles to the unit the caller
 * works in. Station and side counts are stored and checked before use, whereas direction rows have
 * no count and are read over their full range.
 */
#include "compute/traverses/fieldbooks/dzitask.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "core/services/textformat.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::fieldbook {

namespace {

using kavro::geometry::GeometryOptions;

constexpr const char* kK = "K";
constexpr const char* kB = "B";
constexpr const char* kE = "E";

// A stem ending in a digit stays unambiguous while no other stem in the section is a shorter form
// of it: stem "1" with record 12 gives "112", which cannot come from stem "2".
std::string Key(const char* stem, int i) { return stem + std::to_string(i); }

class Writer {
public:
    explicit Writer(TBigIniFile& ini) : ini_(ini) {}
    void Text(const char* sec, const char* stem, int i, const std::string& v) { ini_.WriteString(sec, Key(stem, i), v); }
    void TextIfAny(const char* sec, const char* stem, int i, const std::string& v) {
        if (!v.empty()) Text(sec, stem, i, v);
    }
    void Number(const char* sec, const char* stem, int i, double v, int decimals) {
        // NoValue and NaN both fail this comparison, so neither leaves a key in the file.
        if (v < NoValue) ini_.WriteString(sec, Key(stem, i), FloatToReportText(decimals, v));
    }

private:
    TBigIniFile& ini_;
};

class Reader {
public:
    explicit Reader(TBigIniFile& ini) : ini_(ini) {}
    std::string Text(const char* sec, const char* stem, int i) {
        // Names are cut on reading, so an overlong name in an edited file cannot exceed
        // kNameLength.
        return kavro::text::leftChars(ini_.ReadString(sec, Key(stem, i), ""), kNameLength);
    }
    double Number(const char* sec, const char* stem, int i) {
        // The default is itself text to be parsed: ParseDziNumber rejects 1e20 as too large, and
        // so a missing key comes out as NoValue.
        return ParseDziNumber(ini_.ReadString(sec, Key(stem, i), "1e20"));
    }

private:
    TBigIniFile& ini_;
};

// The inverse of AngleUnitCode. Any code other than 0 or 1 clears both flags, which is unit 2.
GeometryOptions UnitOf(int code) {
    GeometryOptions o;
    o.AnglesInGrads = code == 0;
    o.DecimalDegrees = code == 1;
    return o;
}

// An angle of the file's unit in the reader's unit.
struct AngleConverter {
    // While Same is true, values pass through untouched and From and To are not consulted.
    bool Same = true;
    GeometryOptions From, To;
    double operator()(double v) const {
        if (Same || !Present(v)) return v;
        // Conversion goes through grads, so no pair of units needs its own formula: 90 decimal
        // degrees become 100 grads and then the target unit. An angle that cannot be expressed in
        // grads becomes NoValue.
        const double g = kavro::geometry::AngleToGrads(From, From.AnglesInGrads, v);
        return Present(g) ? kavro::geometry::GradsToAngle(To, To.AnglesInGrads, g) : NoValue;
    }
};

}  // namespace

// AnglesInGrads takes precedence when both flags are set. The codes are stored in files, so
// changing their meaning would misread existing tasks.
int AngleUnitCode(const GeometryOptions& o) { return o.AnglesInGrads ? 0 : (o.DecimalDegrees ? 1 : 2); }

std::string DziCountMessage(const char* book, int count) {
    return std::string("Błędna liczba rekordów (") + book + ": " + std::to_string(count) + ", najwyżej " +
           std::to_string(kMaxBookRecords) + ")";
}

// Accepts a decimal comma and a leading plus, neither of which std::from_chars takes: "+12,50" is
// read as 12.5. Just the first comma is replaced, so "1,234,5" is left with a trailing part and
// gives NoValue.
double ParseDziNumber(const std::string& raw) {
    std::string t = TrimSpaces(raw);
    const std::size_t comma = t.find(',');
    if (comma != std::string::npos) t[comma] = '.';
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    double v = NoValue;
    const auto res = std::from_chars(t.data(), t.data() + t.size(), v);
    // The number must use up the whole text, which turns away "12abc". The finite test is needed
    // because from_chars also reads "inf" and "nan".
    if (t.empty() || res.ec != std::errc() || res.ptr != t.data() + t.size() || !std::isfinite(v) ||
        std::fabs(v) >= 1e15)
        return NoValue;
    return v;
}

void WriteDziTask(const std::string& path, const FieldBooks& b, const DziFormat& f) {
    TBigIniFile ini(path);
    // Old content has to go first: empty values are skipped when writing, so their earlier keys
    // would otherwise survive and be read back.
    ini.ClearSections();
    Writer w(ini);
    const int xy = f.XYDecimals, h = f.HeightDecimals, a = kAngleDecimals;
    const int stations = CountedStations(b), sides = CountedSides(b), rows = CountedDirectionRows(b);
    ini.WriteInteger(kSettingsSection, kStationCountKey, stations);
    ini.WriteInteger(kSettingsSection, kSideCountKey, sides);
    ini.WriteInteger(kSettingsSection, kAngleUnitKey, AngleUnitCode(f.Angles));
    for (int i = 0; i < stations; ++i) {
        const AngleStationRecord& r = b.Angles[static_cast<std::size_t>(i)];
        w.Text(kK, "S", i, r.Station);
        w.Text(kK, "L", i, r.LeftTarget);
        w.Text(kK, "P", i, r.RightTarget);
        w.Number(kK, "1", i, r.LeftI, a);
        w.Number(kK, "2", i, r.LeftII, a);
        w.Number(kK, "3", i, r.RightI, a);
        w.Number(kK, "4", i, r.RightII, a);
        w.Number(kK, "K", i, r.Angle, a);
        w.Number(kK, "fk", i, r.Misclosure, a);
    }
    for (int i = 0; i < sides; ++i) {
        const SideRecord& r = b.Sides[static_cast<std::size_t>(i)];
        w.Text(kB, "P", i, r.Start);
        w.Text(kB, "K", i, r.End);
        w.Number(kB, "Hz", i, r.Hz, a);
        w.Number(kB, "V", i, r.V, a);
        w.Number(kB, "Dp", i, r.Dp, xy);
        w.Number(kB, "Dz", i, r.Dzred, xy);
        w.Number(kB, "Dh", i, r.dH, h);
        w.Number(kB, "Hi", i, r.Hi, h);
        w.Number(kB, "Hc", i, r.Hc, h);
        // The underscore keeps this stem apart from "Dh": without it, record 0 here and record 20
        // there would both use the key "Dh20".
        w.Number(kB, "Dh2_", i, r.DH, h);
    }
    // Direction keys count from 1 while stations and sides count from 0, so "St1" belongs to
    // Directions[0].
    for (int i = 1; i <= rows; ++i) {
        const DirectionRow& r = b.Directions[static_cast<std::size_t>(i - 1)];
        w.TextIfAny(kE, "St", i, r.Station);
        w.TextIfAny(kE, "Cel", i, r.Target);
        w.Number(kE, "K1", i, r.K1, a);
        w.Number(kE, "K2", i, r.K2, a);
        w.Number(kE, "O1", i, r.O1, xy);
        w.Number(kE, "O2", i, r.O2, xy);
        w.Number(kE, "fk", i, r.Fk, a);
    }
    ini.Modified = true;
    try {
        ini.UpdateFile();
    } catch (...) {
        ini.Modified = false;  // reported once, to the caller
        throw;
    }
}

// Failures reported as a std::exception end up in Message with Read not set. The caller's books
// are replaced only after everything has been read, so a failed load leaves them as they were.
DziReadResult ReadDziTask(const std::string& path, FieldBooks& books, const DziFormat& f) {
    DziReadResult out;
    if (!kavro::fs::exists(path)) {
        out.Message = kDziMissing;
        return out;
    }
    try {
        TBigIniFile ini(path);
        const int stations = ini.ReadInteger(kSettingsSection, kStationCountKey, 0);
        const int sides = ini.ReadInteger(kSettingsSection, kSideCountKey, 0);
        // Checked before the count sizes a vector: a negative value would turn into a huge size_t,
        // and a damaged file could request far too many records.
        if (stations < 0 || stations > kMaxBookRecords) {
            out.Message = DziCountMessage("dziennik kątów", stations);
            return out;
        }
        if (sides < 0 || sides > kMaxBookRecords) {
            out.Message = DziCountMessage("dziennik boków", sides);
            return out;
        }
        AngleConverter conv;
        // A file with no unit, or with a code outside 0 to 2, is taken to be in the caller's unit
        // and read without conversion.
        const int unit = ini.ReadInteger(kSettingsSection, kAngleUnitKey, -1);
        if (unit >= 0 && unit <= 2 && unit != AngleUnitCode(f.Angles)) {
            conv.Same = false;
            conv.From = UnitOf(unit);
            conv.To = f.Angles;
        }
        Reader rd(ini);
        FieldBooks b;
        // Short books are padded with blank records to the initial size; the loops below fill only
        // the stored ones.
        b.Angles.resize(static_cast<std::size_t>(std::max(kInitialStations, stations)));
        b.Sides.resize(static_cast<std::size_t>(std::max(kInitialSides, sides)));
        for (int i = 0; i < stations; ++i) {
            AngleStationRecord& r = b.Angles[static_cast<std::size_t>(i)];
            r.Station = rd.Text(kK, "S", i);
            r.LeftTarget = rd.Text(kK, "L", i);
            r.RightTarget = rd.Text(kK, "P", i);
            r.LeftI = conv(rd.Number(kK, "1", i));
            r.LeftII = conv(rd.Number(kK, "2", i));
            r.RightI = conv(rd.Number(kK, "3", i));
            r.RightII = conv(rd.Number(kK, "4", i));
            r.Angle = conv(rd.Number(kK, "K", i));
            r.Misclosure = conv(rd.Number(kK, "fk", i));
        }
        for (int i = 0; i < sides; ++i) {
            SideRecord& r = b.Sides[static_cast<std::size_t>(i)];
            r.Start = rd.Text(kB, "P", i);
            r.End = rd.Text(kB, "K", i);
            r.Hz = conv(rd.Number(kB, "Hz", i));
            r.V = conv(rd.Number(kB, "V", i));
            // Distances and heights do not pass through conv, as only angles depend on the unit.
            r.Dp = rd.Number(kB, "Dp", i);
            r.Dzred = rd.Number(kB, "Dz", i);
            r.dH = rd.Number(kB, "Dh", i);
            r.Hi = rd.Number(kB, "Hi", i);
            r.Hc = rd.Number(kB, "Hc", i);
            r.DH = rd.Number(kB, "Dh2_", i);
        }
        // With no stored count, every possible row is tried. Rows without keys come out blank, and
        // gaps between rows keep their place.
        for (int i = 1; i <= kDirectionRows; ++i) {
            DirectionRow& r = b.Directions[static_cast<std::size_t>(i - 1)];
            r.Station = rd.Text(kE, "St", i);
            r.Target = rd.Text(kE, "Cel", i);
            r.K1 = conv(rd.Number(kE, "K1", i));
            r.K2 = conv(rd.Number(kE, "K2", i));
            r.O1 = rd.Number(kE, "O1", i);
            r.O2 = rd.Number(kE, "O2", i);
            r.Fk = conv(rd.Number(kE, "fk", i));
        }
        ini.Modified = false;
        books = std::move(b);
        out.Read = true;
    } catch (const std::exception& e) {
        out.Message = e.what();
    }
    return out;
}

}  // namespace kavro::fieldbook
