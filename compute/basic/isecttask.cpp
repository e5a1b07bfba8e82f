/*
 * Moves the input of the six intersection pages between memory and an INI-style file with numbered
 * keys. Writing goes through a small helper that drops empty texts and absent values, and reading
 * goes through its counterpart, which turns a key that is not there back into an empty text or
 * NoValue. The two big routines mirror each other key for key, so a key changed in one must be
 * changed in the other. Reading clears the input first and settles the double meaning of key "22"
 * after the combined page's rows are in. The file routines wrap both and turn a standard exception
 * into a false result or an empty task.
 */
#include "compute/basic/isecttask.h"

#include <filesystem>
#include <optional>

#include "core/services/textformat.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"
#include "settings/options.h"

namespace kavro::isect {

namespace {

// Also the precision of the a-priori errors under "Bledy", not of angles alone.
constexpr int kAngleDecimals = 4;

// Writes into one section of an INI object it does not own; the object must outlive it. An absent
// key is how the file says "empty", so Text and Value leave such keys out.
class Writer {
public:
    Writer(TBigIniFile& ini, std::string section) : ini_(ini), section_(std::move(section)) {}
    void Text(const std::string& key, const std::string& value) {
        if (!value.empty()) ini_.WriteString(section_, key, value);
    }
    // The comparison is also false for NaN, so neither NoValue nor NaN reaches the file this way.
    void Value(const std::string& key, double value, int decimals) {
        if (value < NoValue) ini_.WriteString(section_, key, FloatToReportText(decimals, value));
    }
    // Writes without any test. Needed where the key's presence has a meaning ("hi"), or where
    // leaving it out would bring a default back on reading: an absent "md" reads as 0.01, not as
    // empty.
    void Always(const std::string& key, double value, int decimals) {
        ini_.WriteString(section_, key, FloatToReportText(decimals, value));
    }

private:
    TBigIniFile& ini_;
    std::string section_;
};

// Counterpart of Writer for one section. The limits on numbers (15) and codes (10) are applied
// here, so longer texts from a file are cut before they reach the records.
class Reader {
public:
    Reader(TBigIniFile& ini, std::string section) : ini_(ini), section_(std::move(section)) {}
    std::string Number(const std::string& key) { return kavro::text::leftChars(ini_.ReadString(section_, key, ""), 15); }
    std::string Code(const std::string& key) { return kavro::text::leftChars(ini_.ReadString(section_, key, ""), 10); }
    // The default is a text and is parsed like a stored one. It stands in for an absent key only:
    // a key that holds an unreadable text gives NoValue even where a default such as "0.01" was
    // passed.
    double Value(const std::string& key, const char* def = "1e20") {
        const std::optional<double> v = kavro::options::ParseDecimal(ini_.ReadString(section_, key, def));
        return v && *v < NoValue ? *v : NoValue;
    }
    // Tells a key that is absent from one that holds an empty value, which Value alone cannot do.
    bool Has(const std::string& key) { return ini_.ValueExists(section_, key); }

private:
    TBigIniFile& ini_;
    std::string section_;
};

std::string K(int n) { return std::to_string(n); }

}  // namespace

// An older file wrote row 2's code under "KB" "22" and then, when it was set,
// the instrument height over it. A text that is no number is a code. Without
// a point in row 2 there is no code to keep, so a number is the height. With
// one, a number with a fraction is a height (written with the H decimals,
// trailing zeros dropped), and a whole number is a numeric object code
// unless it is a few metres, as an instrument stands: codes are numbered from
// 10 up ("101"), and no tripod puts an instrument 10 m high.
bool OldKey22IsInstrumentHeight(const std::string& text, bool rowHasPoint) {
    const std::string t = TrimSpaces(text);
    const std::optional<double> v = kavro::options::ParseDecimal(t);
    // The empty text, a text that is no number and the absent marker all stay with the code.
    if (t.empty() || !v || !(*v < NoValue)) return false;
    if (!rowHasPoint) return true;
    // "1.523" is settled here by its point, and "2.0" as well. What passes on is a whole number
    // such as "2" or "101".
    if (t.find_first_of(".eE") != std::string::npos) return true;
    // Both bounds are exclusive: "7" is a height, while "10" and "101" are codes.
    return *v > -kOldInstrumentHeightLimit && *v < kOldInstrumentHeightLimit;
}

namespace {

// Uses four keys in a row, so first = 5 fills "5" to "8". H is not written; the pages that keep a
// height give it a key of their own.
void WritePoint(Writer& w, int first, const PointRecord& p, int xy) {
    w.Text(K(first), p.number);
    w.Text(K(first + 1), p.code);
    w.Value(K(first + 2), p.X, xy);
    w.Value(K(first + 3), p.Y, xy);
}

// Resets H as well, so a caller that reads a height must do it after this call, as the "T"
// sections do.
void ReadPoint(Reader& r, int first, PointRecord& p) {
    p.number = r.Number(K(first));
    p.code = r.Code(K(first + 1));
    p.X = r.Value(K(first + 2));
    p.Y = r.Value(K(first + 3));
    p.H = NoValue;
}

}  // namespace

// Clears the input of the pages and leaves md, mk, mkz, Zenit and Poziom alone. ReadIsectTask sets
// those from the file or its defaults, and LoadIsectTaskFile sets them itself when reading fails.
void ClearIsectInput(IsectData& d) {
    for (PointRecord* p : {&d.linear.L, &d.linear.P, &d.linear.W, &d.angular.L, &d.angular.P, &d.angular.W})
        ClearPoint(*p);
    d.linear.lewy = d.linear.prawy = NoValue;
    d.angular.lewy_kat = d.angular.prawy_kat = NoValue;
    // The loop also covers the fourth record, the resected point W, next to the three known ones.
    for (auto& p : d.resection.points) ClearPoint(p);
    d.resection.kat_a = d.resection.kat_b = NoValue;
    for (auto& p : d.adjusted.points) ClearPoint(p);
    d.adjusted.hci.fill(NoValue);
    for (auto& a : d.adjusted.angles) a = AdjustedAngle{};
    for (auto& s : d.adjusted.distances) s = AdjustedDistance{};
    for (auto& r : d.combined.rows) r = CombinedRow{};
    d.combined.hi_sf = NoValue;
    for (auto& r : d.spatial.rows) r = SpatialRow{};
}

// Expects an INI object without old keys: since empty values are skipped and not erased, a key
// from an earlier task would stay and be read back as input.
void WriteIsectTask(TBigIniFile& ini, const IsectData& d, const TaskDecimals& dec) {
    const int xy = dec.xy, h = dec.h;
    {
        Writer w(ini, "L");
        WritePoint(w, 1, d.linear.L, xy);
        WritePoint(w, 5, d.linear.P, xy);
        WritePoint(w, 9, d.linear.W, xy);
        w.Value("13", d.linear.lewy, xy);
        w.Value("14", d.linear.prawy, xy);
    }
    {
        Writer w(ini, "K");
        WritePoint(w, 1, d.angular.L, xy);
        WritePoint(w, 5, d.angular.P, xy);
        WritePoint(w, 9, d.angular.W, xy);
        w.Value("13", d.angular.lewy_kat, kAngleDecimals);
        w.Value("14", d.angular.prawy_kat, kAngleDecimals);
    }
    {
        Writer w(ini, "W");
        // The known points start at keys 1, 5 and 9. The fourth one continues the pattern at 13 to
        // 16, which leaves 17 and 18 for the two angles.
        for (int i = 0; i < 3; ++i) WritePoint(w, 1 + 4 * i, d.resection.points[i], xy);
        const PointRecord& W = d.resection.points[3];
        w.Text("13", W.number);
        w.Text("14", W.code);
        w.Value("15", W.X, xy);
        w.Value("16", W.Y, xy);
        w.Value("17", d.resection.kat_a, kAngleDecimals);
        w.Value("18", d.resection.kat_b, kAngleDecimals);
    }
    const AdjustedPage& a = d.adjusted;
    for (int i = 0; i < 4; ++i) {
        Writer w(ini, "T" + K(i + 1));
        WritePoint(w, 1, a.points[i], xy);
        w.Value("5", a.points[i].H, h);
        w.Value("6", a.hci[i], h);
    }
    for (int i = 0; i < 5; ++i) {
        // "K1" to "K5" are sections of their own, apart from the angular page's "K".
        Writer w(ini, "K" + K(i + 1));
        w.Text("1", a.angles[i].left.number);
        w.Text("2", a.angles[i].right.number);
        w.Text("3", a.angles[i].centre.number);
        w.Value("4", a.angles[i].angle, kAngleDecimals);
    }
    for (int i = 0; i < 3; ++i) {
        Writer w(ini, "B" + K(i + 1));
        w.Text("1", a.distances[i].from.number);
        w.Text("2", a.distances[i].to.number);
        // Distances here get one decimal more than coordinates: with xy = 2 they are written to
        // the millimetre.
        w.Value("3", a.distances[i].distance, xy + 1);
        w.Value("4", a.distances[i].zenith, kAngleDecimals);
    }
    {
        Writer w(ini, "Bledy");
        w.Always("md", a.md, kAngleDecimals);
        w.Always("mk", a.mk, kAngleDecimals);
        w.Always("mkz", a.mkz, kAngleDecimals);
    }
    ini.WriteInteger("Obs", "Zenit", a.Zenit);
    ini.WriteInteger("Obs", "Poziom", a.Poziom);
    {
        Writer w(ini, "KB");
        // The key is the row digit followed by the column digit, so row 3's distance is "37" and
        // row 2's code is "22". This stays unambiguous while rows and columns are both single
        // digits.
        for (int r = 1; r <= 6; ++r) {
            const CombinedRow& row = d.combined.rows[r - 1];
            const std::string p = K(r);
            w.Text(p + "1", row.point.number);
            w.Text(p + "2", row.point.code);
            w.Value(p + "3", row.point.X, xy);
            w.Value(p + "4", row.point.Y, xy);
            w.Value(p + "5", row.point.H, h);
            w.Value(p + "6", row.direction, kAngleDecimals);
            w.Value(p + "7", row.distance, xy);
            w.Value(p + "8", row.dh, h);
            w.Value(p + "9", row.targetH, h);
        }
        // Always present, "1e20" when empty: it marks a file that keeps the
        // instrument height apart from row 2's code.
        w.Always("hi", d.combined.hi_sf, h);
    }
    {
        Writer w(ini, "PWP");
        // Same row-and-column keys as in "KB", with eight columns: row 2's zenith angle is "28".
        for (int r = 1; r <= 3; ++r) {
            const SpatialRow& row = d.spatial.rows[r - 1];
            const std::string p = K(r);
            w.Text(p + "1", row.point.number);
            w.Text(p + "2", row.point.code);
            w.Value(p + "3", row.point.X, xy);
            w.Value(p + "4", row.point.Y, xy);
            w.Value(p + "5", row.point.H, h);
            w.Value(p + "6", row.hi, h);
            w.Value(p + "7", row.horizontal, kAngleDecimals);
            w.Value(p + "8", row.zenith, kAngleDecimals);
        }
    }
}

// Clearing first matters for the members that have no key in the file, which would otherwise keep
// the previous task's input.
void ReadIsectTask(TBigIniFile& ini, IsectData& d) {
    ClearIsectInput(d);
    {
        Reader r(ini, "L");
        ReadPoint(r, 1, d.linear.L);
        ReadPoint(r, 5, d.linear.P);
        ReadPoint(r, 9, d.linear.W);
        d.linear.lewy = r.Value("13");
        d.linear.prawy = r.Value("14");
    }
    {
        Reader r(ini, "K");
        ReadPoint(r, 1, d.angular.L);
        ReadPoint(r, 5, d.angular.P);
        ReadPoint(r, 9, d.angular.W);
        d.angular.lewy_kat = r.Value("13");
        d.angular.prawy_kat = r.Value("14");
    }
    {
        Reader r(ini, "W");
        for (int i = 0; i < 3; ++i) ReadPoint(r, 1 + 4 * i, d.resection.points[i]);
        PointRecord& W = d.resection.points[3];
        W.number = r.Number("13");
        W.code = r.Code("14");
        W.X = r.Value("15");
        W.Y = r.Value("16");
        d.resection.kat_a = r.Value("17");
        d.resection.kat_b = r.Value("18");
    }
    AdjustedPage& a = d.adjusted;
    for (int i = 0; i < 4; ++i) {
        Reader r(ini, "T" + K(i + 1));
        ReadPoint(r, 1, a.points[i]);
        // Must follow ReadPoint, which has just set H to NoValue.
        a.points[i].H = r.Value("5");
        a.hci[i] = r.Value("6");
    }
    for (int i = 0; i < 5; ++i) {
        Reader r(ini, "K" + K(i + 1));
        a.angles[i].left.number = r.Number("1");
        a.angles[i].right.number = r.Number("2");
        a.angles[i].centre.number = r.Number("3");
        a.angles[i].angle = r.Value("4");
    }
    for (int i = 0; i < 3; ++i) {
        Reader r(ini, "B" + K(i + 1));
        a.distances[i].from.number = r.Number("1");
        a.distances[i].to.number = r.Number("2");
        a.distances[i].distance = r.Value("3");
        a.distances[i].zenith = r.Value("4");
    }
    {
        Reader r(ini, "Bledy");
        a.md = r.Value("md", "0.01");
        a.mk = r.Value("mk", "0.001");
        a.mkz = r.Value("mkz", "0.001");
    }
    a.Zenit = ini.ReadInteger("Obs", "Zenit", 1);
    a.Poziom = ini.ReadInteger("Obs", "Poziom", 1);
    {
        Reader r(ini, "KB");
        for (int row = 1; row <= 6; ++row) {
            CombinedRow& c = d.combined.rows[row - 1];
            const std::string p = K(row);
            c.point.number = r.Number(p + "1");
            // For row 2 this may take in an old instrument height as a code. That is put right
            // after the loop, when the row's point number is known.
            c.point.code = r.Code(p + "2");
            c.point.X = r.Value(p + "3");
            c.point.Y = r.Value(p + "4");
            c.point.H = r.Value(p + "5");
            c.direction = r.Value(p + "6");
            c.distance = r.Value(p + "7");
            c.dh = r.Value(p + "8");
            c.targetH = r.Value(p + "9");
        }
        // When "hi" exists, "22" is a code and nothing else, even when "hi" itself holds the empty
        // value.
        if (r.Has("hi")) {
            d.combined.hi_sf = r.Value("hi");
        } else if (OldKey22IsInstrumentHeight(ini.ReadString("KB", "22", ""), !d.combined.rows[1].point.number.empty())) {
            d.combined.hi_sf = r.Value("22");
            // The loop stored the height's text as row 2's code; without this it would be shown
            // and saved again as one.
            d.combined.rows[1].point.code.clear();
        }
    }
    {
        Reader r(ini, "PWP");
        for (int row = 1; row <= 3; ++row) {
            SpatialRow& s = d.spatial.rows[row - 1];
            const std::string p = K(row);
            s.point.number = r.Number(p + "1");
            s.point.code = r.Code(p + "2");
            s.point.X = r.Value(p + "3");
            s.point.Y = r.Value(p + "4");
            s.point.H = r.Value(p + "5");
            s.hi = r.Value(p + "6");
            s.horizontal = r.Value(p + "7");
            s.zenith = r.Value(p + "8");
        }
    }
}

bool SaveIsectTaskFile(const std::string& path, const IsectData& data, const TaskDecimals& dec) {
    try {
        std::error_code ec;
        // Starts from no file, so that keys the new task leaves out cannot survive from the old
        // one. The error code form does not throw when there is nothing to remove.
        std::filesystem::remove(path, ec);
        TBigIniFile ini(path);
        WriteIsectTask(ini, data, dec);
        ini.UpdateFile();
        ini.Modified = false;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void LoadIsectTaskFile(const std::string& path, IsectData& data) {
    try {
        TBigIniFile ini(path);
        ReadIsectTask(ini, data);
    } catch (const std::exception&) {
        // The exception may have come halfway through, so partly read pages are dropped. The
        // values set below repeat the defaults in ReadIsectTask and must be kept equal to them.
        ClearIsectInput(data);
        data.adjusted.md = 0.01;
        data.adjusted.mk = 0.001;
        data.adjusted.mkz = 0.001;
        data.adjusted.Zenit = data.adjusted.Poziom = 1;
    }
}

}  // namespace kavro::isect
