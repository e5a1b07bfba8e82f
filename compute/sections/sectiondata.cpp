/*
 * Writes and reads cross-section tasks as INI text, resets a task in memory, and supplies the
 * number text and file names this needs. Settings, layer values and point counts go into one
 * common section; table rows and points get sections of their own, named from layer and index.
 * Reading resets the task first, then takes settings, counts and rows, and the points last, since
 * their storage is sized from the counts. In an old-format task the points come from separate
 * layer files. Missing numbers are held as NoValue, and fixed-width texts are cut to their width
 * both on writing and on reading.
 */
#include "compute/sections/sectiondata.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/services/textformat.h"
#include "platform/ini/bigini.h"

namespace kavro::sections {

namespace {

constexpr const char* kSet = "Ustawienia";
// Serves as the reader's default for a layer colour: getting this value back means that the file
// gave none, and the layer keeps the colour it has.
constexpr int kAbsentColour = 11111;

std::string cut(const std::string& s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }
std::string num(int v) { return std::to_string(v); }
// Both numbers count from 1 here, so row 3 of layer 2 is stored in "p_2_w_ci_3".
std::string rowSection(int L, int j) { return "p_" + num(L) + "_w_ci_" + num(j); }
// The layer counts from 1 but the point from 0: the first point of layer 2 is section "2_0".
// Writer and reader must agree on this.
std::string pointSection(int L, int k) { return num(L) + "_" + num(k); }
std::string oldPointSection(int L, int k) { return "grid" + num(L) + "_" + num(k); }

// An absent key and an empty value look the same here; both give def, as does text that is no
// number.
double readNum(TBigIniFile& ini, const std::string& sec, const std::string& key, double def) {
    return ParseTaskNumber(ini.ReadString(sec, key, ""), def);
}
int readInt(TBigIniFile& ini, const std::string& sec, const std::string& key, int def) {
    const double v = readNum(ini, sec, key, def);
    // The range is tested before the cast because converting a double outside the int range is
    // undefined. NoValue (1e20) therefore gives def, while a fraction is simply dropped: 2.9
    // becomes 2.
    if (!std::isfinite(v) || v > 2147483647.0 || v < -2147483648.0) return def;
    return static_cast<int>(v);
}
bool readBool(TBigIniFile& ini, const std::string& sec, const std::string& key, bool def) {
    const std::string v = ini.ReadString(sec, key, "");
    // The default applies to an absent or empty value only. Text that is no number is parsed with
    // 0 as its fallback and so reads as false, even where def is true.
    if (v.empty()) return def;
    return ParseTaskNumber(v, 0) != 0;
}
void writeBool(TBigIniFile& ini, const std::string& sec, const std::string& key, bool v) {
    ini.WriteString(sec, key, v ? "1" : "0");
}

// The layer file of an old-format task.
std::string oldLayerFile(const std::string& path, int L, bool version2) {
    // Version 2 keeps two layers in one file: layers 1 and 2 give .pr1, layer 15 gives .pr8.
    // Otherwise each layer has its own file, .pr9 for layer 9 and .p10 for layer 10.
    std::filesystem::path p(path);
    std::string ext;
    if (version2)
        ext = ".pr" + num((L + 1) / 2);
    else
        ext = L <= 9 ? ".pr" + num(L) : ".p" + num(L);
    p.replace_extension(ext);
    return p.string();
}

// Changes a to z only, so the result does not depend on the locale; other bytes pass through as
// they are.
std::string upperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

void readPoint(TBigIniFile& ini, int L, int k, SectionPoint& p) {
    const std::string s = pointSection(L, k), o = oldPointSection(L, k);
    auto text = [&](const char* key, const char* oldKey) {
        // The present section and key are asked first and the old "grid" section only when they
        // give nothing, so one routine serves both formats without being told which one it reads.
        std::string v = ini.ReadString(s, key, "");
        if (v.empty()) v = ini.ReadString(o, oldKey, "");
        return v;
    };
    // Missing coordinates, distances and heights become 0 here, not the NoValue of a fresh point;
    // only sp, below, keeps NoValue as its default. A task saved without coordinates has no x and
    // y keys, so its points come back with 0 in both.
    auto number = [&](const char* key, const char* oldKey, double def) { return ParseTaskNumber(text(key, oldKey), def); };
    p.nr = cut(text("nr", "numer"), 12);
    p.x = number("x", "x", 0);
    p.y = number("y", "y", 0);
    p.ds = number("ds", "ds", 0);
    p.dk = number("dk", "dk", 0);
    p.dh = number("dh", "dh", 0);
    p.h = number("h", "h", 0);
    p.sp = number("sp", "sp", NoValue);
    static const char* const keys[5] = {"o1", "o2", "o3", "o4", "o5"};
    static const char* const oldKeys[5] = {"opis1", "opis2", "opis3", "opis4", "opis5"};
    for (int i = 0; i < 5; ++i) p.o[static_cast<std::size_t>(i)] = cut(text(keys[i], oldKeys[i]), 20);
    p.op = cut(text("op", "opis na przek."), 20);
    p.t = readBool(ini, s, "t", false);
}

}  // namespace

bool operator==(const SectionPoint& a, const SectionPoint& b) {
    // Numbers are compared exactly, and two missing values are equal because both hold the same
    // NoValue. The fields are listed by hand, so a field added to SectionPoint has to be added
    // here too.
    return a.nr == b.nr && a.x == b.x && a.y == b.y && a.h == b.h && a.spare == b.spare && a.katy == b.katy &&
           a.sp == b.sp && a.o == b.o && a.op == b.op && a.ds == b.ds && a.dk == b.dk && a.dh == b.dh && a.t == b.t;
}

// A cleared point has NoValue in its numbers, not 0, so later code can tell an empty cell from a
// typed zero.
void ClearSectionPoint(SectionPoint& p) { p = SectionPoint{}; }

std::string DefaultRowTitle(int kind) {
    static const char* const titles[7] = {"Punkty terenu",     "Rzędne terenu", "Odległości w terenie",
                                          "Spadek terenu",     "Hektometraż",   "Kąt załamania",
                                          "Opis na przekroju"};
    if (kind >= 1 && kind <= 7) return titles[kind - 1];
    // The extra descriptions are numbered from 1: kind 8 gives "Opis dodatkowy 1" and kind 12
    // gives "Opis dodatkowy 5". A kind outside 1 to 12 gives an empty title.
    if (kind >= 8 && kind <= 12) return "Opis dodatkowy " + num(kind - 7);
    return {};
}

std::uint32_t DefaultLayerColour(int layer) {
    static const std::uint8_t rgb[15][3] = {{0, 0, 0},     {255, 0, 0},   {0, 0, 255},     {255, 0, 255},
                                            {0, 255, 255}, {255, 255, 0}, {0, 128, 0},     {128, 0, 0},
                                            {128, 128, 0}, {0, 0, 128},   {128, 0, 128},   {0, 128, 128},
                                            {0, 255, 0},   {192, 192, 192}, {128, 128, 128}};
    if (layer < 1 || layer > 15) return 0;
    const auto* c = rgb[layer - 1];
    // Red goes into the lowest byte: layer 2, pure red, gives 0x000000FF, and layer 3, pure blue,
    // gives 0x00FF0000.
    return static_cast<std::uint32_t>(c[0]) | (static_cast<std::uint32_t>(c[1]) << 8) |
           (static_cast<std::uint32_t>(c[2]) << 16);
}

namespace {
void resetLayerTable(SectionLayer& l, bool keepTitles) {
    for (int j = 1; j <= TableRowCount; ++j) {
        TableRowSetting& r = l.rows[static_cast<std::size_t>(j - 1)];
        // The title is copied out first because the next statement replaces the whole row with a
        // fresh one.
        const std::string title = r.t;
        r = TableRowSetting{};
        r.t = keepTitles ? title : DefaultRowTitle(j);
        // Row kind 4, the slope, belongs to the stretch between two points, so it is the only one
        // that starts with its text centred there.
        r.wSrodku = j == 4;
        l.levels[static_cast<std::size_t>(j - 1)] = LevelEntry{};
        // A 0 ends the list of rows to draw, so a reset layer has no table until its order is
        // filled again.
        l.order[static_cast<std::size_t>(j - 1)] = 0;
    }
}
}  // namespace

SectionTask::SectionTask() {
    for (int L = 1; L <= LayerCount; ++L) {
        SectionLayer& l = layer(L);
        l.kol = DefaultLayerColour(L);
        // Titles must be filled in here, since a newly made row has an empty one; a later reset
        // keeps what the user has typed instead.
        resetLayerTable(l, false);
    }
}

void ResetSectionData(SectionTask& task) {
    task.fileName = "NoName";
    task.title.clear();
    // The scales pion and poz, the colour and the opis flag are not touched, so a layer keeps its
    // look when its points are dropped.
    for (SectionLayer& l : task.layers) {
        l.osiowy = -1;
        l.n.clear();
        l.exportTick = true;
        // The vector holds 15 blank points although count is 0: its size is the room available,
        // and only count says how many points are in use.
        l.points.assign(15, SectionPoint{});
        l.dod = NoValue;
        l.count = 0;
        resetLayerTable(l, true);
    }
}

std::string FloatToTaskText(double v) {
    // Infinity, NaN and anything from 1e19 up in size become "1E20", which ParseTaskNumber turns
    // back into NoValue, so a missing value survives saving and loading.
    if (!std::isfinite(v) || std::fabs(v) >= 1e19) return "1E20";
    // Also catches negative zero, which would otherwise be printed as "-0".
    if (v == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    std::string s(buf);
    const std::size_t e = s.find('E');
    // Mantissa and exponent are handled apart, so that removing zeros from one cannot damage the
    // other. 1e15 is printed as "1E+15" and leaves as "1E15"; 1.5e-7 is printed as "1.5E-07" and
    // leaves as "1.5E-7".
    std::string mant = e == std::string::npos ? s : s.substr(0, e);
    std::string exp = e == std::string::npos ? "" : s.substr(e + 1);
    // Zeros are removed only behind a decimal point; without this test 100 would shrink to 1.
    if (mant.find('.') != std::string::npos) {
        while (!mant.empty() && mant.back() == '0') mant.pop_back();
        if (!mant.empty() && mant.back() == '.') mant.pop_back();
    }
    // snprintf follows the C locale and may print a decimal comma, but the files hold a point.
    const std::size_t comma = mant.find(',');
    if (comma != std::string::npos) mant[comma] = '.';
    if (exp.empty()) return mant;
    std::string sign;
    if (exp[0] == '+' || exp[0] == '-') {
        if (exp[0] == '-') sign = "-";
        exp.erase(0, 1);
    }
    while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
    return mant + "E" + sign + exp;
}

double ParseTaskNumber(const std::string& text, double def) {
    std::string s;
    s.reserve(text.size());
    // Blanks are dropped anywhere in the text, so a number typed in groups is accepted: "1 234,5"
    // becomes 1234.5.
    for (char c : text)
        if (c != ' ' && c != '\t') s.push_back(c);
    const std::size_t comma = s.find(',');
    if (comma != std::string::npos) s[comma] = '.';
    if (s.empty()) return def;
    const char* b = s.data();
    // std::from_chars does not accept a leading plus sign, so it is stepped over first.
    if (*b == '+') ++b;
    double v = 0;
    const auto r = std::from_chars(b, s.data() + s.size(), v);
    // The whole text has to be used up: "12m" gives def and not 12. With two commas the second one
    // is still there and stops the parse, so "1,234,5" gives def as well.
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) return def;
    // Everything from 1e19 up in size is folded into the one NoValue, so callers can test with a
    // plain "< NoValue".
    if (!std::isfinite(v) || std::fabs(v) >= 1e19) return NoValue;
    return v;
}

bool WriteSectionTaskFile(const std::string& path, const SectionTask& task, int xy) {
    std::error_code ec;
    // The old file is removed because keys are left out for empty values, and a key or point
    // section remaining from an earlier save would be read back as current data.
    std::filesystem::remove(path, ec);
    try {
        TBigIniFile ini(path);
        const TaskInfo& ti = task.info;
        ini.WriteString(kSet, "Hekt2", num(ti.Hekt2));
        // Stored as whole millimetres: 12.345 m is written as 12345, and both readers divide by
        // 1000.
        ini.WriteString(kSet, "Metr", num(static_cast<int>(std::lround(ti.Metr * 1000))));
        ini.WriteString(kSet, "Data", cut(ti.Data, 10));
        ini.WriteString(kSet, "Uwagi", cut(ti.Uwagi, 255));
        // Each choice of unit is stored as three flags of which exactly one is "1"; the reader
        // takes the first that is set.
        writeBool(ini, kSet, "Dane wys. - m", task.heightUnit == HeightUnit::M);
        writeBool(ini, kSet, "Dane wys. - mm", task.heightUnit == HeightUnit::Mm);
        writeBool(ini, kSet, "Dane wys. - cm", task.heightUnit == HeightUnit::Cm);
        writeBool(ini, kSet, "Dane odl. - m", task.distanceUnit == DistanceUnit::M);
        writeBool(ini, kSet, "Dane odl. - mm", task.distanceUnit == DistanceUnit::Mm);
        writeBool(ini, kSet, "Dane odl. - cm", task.distanceUnit == DistanceUnit::Cm);
        writeBool(ini, kSet, "Odleglosci - sasiednie", task.tableDistances == TableDistances::Adjacent);
        writeBool(ini, kSet, "Odleglosci - skumulowane", task.tableDistances == TableDistances::Cumulative);
        writeBool(ini, kSet, "Odleglosci - hektometr", task.tableDistances == TableDistances::Hectometre);
        writeBool(ini, kSet, "Spadek - %%", task.slopePerMille);
        writeBool(ini, kSet, "Spadek - %", !task.slopePerMille);
        writeBool(ini, kSet, "Siatka_mm", task.siatkaMm);
        writeBool(ini, kSet, "Hekt", task.hekt);
        writeBool(ini, kSet, "Tyt_hekt", task.tytHekt);
        writeBool(ini, kSet, "Minus", task.minus);
        writeBool(ini, kSet, "Hsp", task.hsp);
        writeBool(ini, kSet, "W_pkt", task.wPkt);
        writeBool(ini, kSet, "Sort", task.sort);
        // The lines are numbered from 1 without gaps, which matters because the reader stops at
        // the first number it does not find.
        for (std::size_t n = 0; n < task.title.size(); ++n)
            ini.WriteString(kSet, "Tytul przekroju" + num(static_cast<int>(n + 1)), task.title[n]);
        ini.WriteString(kSet, "H lit. tytulow", cut(task.hLitTytulow, 6));
        ini.WriteString(kSet, "Htp", cut(task.htp, 6));
        writeBool(ini, kSet, "Typ danych", task.coordinates);
        ini.WriteString(kSet, "Typ_odl", num(task.typOdl));
        ini.WriteString(kSet, "Mapa", cut(task.mapa, 8));
        ini.WriteString(kSet, "Hekt_pocz", FloatToReportText(5, task.hektPocz));
        // Fixed at "2" whatever version the task was read with, as the file is written in the
        // present layout.
        ini.WriteString(kSet, "ver", "2");
        for (int L = 1; L <= LayerCount; ++L) {
            const SectionLayer& l = task.layer(L);
            ini.WriteString(kSet, num(L) + "pion", FloatToReportText(10, l.pion));
            ini.WriteString(kSet, num(L) + "poz", FloatToReportText(10, l.poz));
            ini.WriteString(kSet, num(L) + "n", cut(l.n, 30));
            ini.WriteString(kSet, num(L) + "kol", num(static_cast<int>(l.kol)));
        }
        for (int L = 1; L <= LayerCount; ++L) {
            const SectionLayer& l = task.layer(L);
            // Limited to the points really held, so the stored number matches the point sections
            // written further down, where the same limit is applied.
            const int count = std::min<int>(l.count, static_cast<int>(l.points.size()));
            ini.WriteString(kSet, "osiowy_" + num(L), num(l.osiowy));
            ini.WriteString(kSet, "Ilosc punktow - grid_" + num(L), num(count));
            ini.WriteString(kSet, "dod" + num(L), FloatToTaskText(l.dod));
            for (int j = 1; j <= TableRowCount; ++j) {
                const TableRowSetting& r = l.rows[static_cast<std::size_t>(j - 1)];
                const LevelEntry& lv = l.levels[static_cast<std::size_t>(j - 1)];
                const std::string s = rowSection(L, j);
                ini.WriteString(s, "t", cut(r.t, 35));
                ini.WriteString(s, "numer", num(r.numer));
                ini.WriteString(s, "h liter", FloatToTaskText(r.hLiter));
                ini.WriteString(s, "kat", num(r.kat));
                ini.WriteString(s, "nr poz", cut(lv.nrPoz, 12));
                // A missing level is left out of the file; the reader's default for the absent key
                // is NoValue, so it comes back unchanged.
                if (lv.poziom < NoValue) ini.WriteString(s, "poziom", FloatToTaskText(lv.poziom));
                writeBool(ini, s, "w_srodku", r.wSrodku);
                ini.WriteString(s, "szer", FloatToTaskText(r.szer));
            }
        }
        static const char* const oKeys[5] = {"o1", "o2", "o3", "o4", "o5"};
        for (int L = 1; L <= LayerCount; ++L) {
            const SectionLayer& l = task.layer(L);
            writeBool(ini, kSet, "Opis", l.opis);
            const int count = std::min<int>(l.count, static_cast<int>(l.points.size()));
            for (int k = 0; k < count; ++k) {
                const SectionPoint& p = l.points[static_cast<std::size_t>(k)];
                const std::string s = pointSection(L, k);
                // Unlike the descriptions, the number, distances and heights are written for every
                // point, so each point has a section for the reader's count check to find.
                ini.WriteString(s, "nr", cut(p.nr, 12));
                if (task.coordinates) {
                    ini.WriteString(s, "x", FloatToReportText(xy, p.x));
                    ini.WriteString(s, "y", FloatToReportText(xy, p.y));
                }
                ini.WriteString(s, "ds", FloatToReportText(4, p.ds));
                ini.WriteString(s, "dk", FloatToReportText(4, p.dk));
                ini.WriteString(s, "dh", FloatToReportText(4, p.dh));
                ini.WriteString(s, "h", FloatToReportText(4, p.h));
                ini.WriteString(s, "sp", FloatToReportText(5, p.sp));
                for (int i = 0; i < 5; ++i)
                    if (!p.o[static_cast<std::size_t>(i)].empty())
                        ini.WriteString(s, oKeys[i], cut(p.o[static_cast<std::size_t>(i)], 20));
                if (!p.op.empty()) ini.WriteString(s, "op", cut(p.op, 20));
                if (p.t) ini.WriteString(s, "t", "1");
            }
        }
        ini.UpdateFile();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

TaskReadResult ReadSectionTaskFile(const std::string& path, SectionTask& task) {
    // Done before anything is read, so nothing of the previous task's points can remain when keys
    // are missing.
    ResetSectionData(task);
    TaskReadResult res;
    try {
        // Held by pointer because the loop over the points may replace it with the file of another
        // layer.
        auto ini = std::make_unique<TBigIniFile>(path);
        task.info.Hekt2 = readInt(*ini, kSet, "Hekt2", 0);
        const double metr = readNum(*ini, kSet, "Metr", 0);
        // A value stored as missing becomes 0 metres instead of a huge number divided by 1000.
        task.info.Metr = metr < NoValue ? metr / 1000.0 : 0;
        // Date and remarks are kept too: a task opened without the open
        // dialog would otherwise lose them on its next save.
        task.info.Data = cut(ini->ReadString(kSet, "Data", ""), 10);
        task.info.Uwagi = cut(ini->ReadString(kSet, "Uwagi", ""), 255);
        // The result 0, 1 or 2 is cast straight to an enum, so the keys must be passed in the
        // order of its enumerators. With no flag set the first one is chosen.
        auto pick3 = [&](const char* a, const char* b, const char* c, bool da, bool db, bool dc) {
            if (readBool(*ini, kSet, a, da)) return 0;
            if (readBool(*ini, kSet, b, db)) return 1;
            if (readBool(*ini, kSet, c, dc)) return 2;
            return 0;
        };
        task.heightUnit = static_cast<HeightUnit>(pick3("Dane wys. - m", "Dane wys. - mm", "Dane wys. - cm", true, false, false));
        task.distanceUnit = static_cast<DistanceUnit>(pick3("Dane odl. - m", "Dane odl. - mm", "Dane odl. - cm", true, false, false));
        task.tableDistances = static_cast<TableDistances>(
            pick3("Odleglosci - sasiednie", "Odleglosci - skumulowane", "Odleglosci - hektometr", true, false, false));
        task.slopePerMille = readBool(*ini, kSet, "Spadek - %%", false);
        task.siatkaMm = readBool(*ini, kSet, "Siatka_mm", false);
        task.hekt = readBool(*ini, kSet, "Hekt", false);
        task.tytHekt = readBool(*ini, kSet, "Tyt_hekt", false);
        task.minus = readBool(*ini, kSet, "Minus", true);
        task.hsp = readBool(*ini, kSet, "Hsp", false);
        task.wPkt = readBool(*ini, kSet, "W_pkt", false);
        task.sort = readBool(*ini, kSet, "Sort", true);
        task.coordinates = readBool(*ini, kSet, "Typ danych", true);
        // The title: an older single-line key first, then up to 15 lines.
        if (ini->ReadString(kSet, "Tytul przekroju1", "").empty() && ini->ValueExists(kSet, "Tytul przekroju "))
            task.title.push_back(ini->ReadString(kSet, "Tytul przekroju ", ""));
        for (int n = 1; n <= MaxTitleLines; ++n) {
            // The default differs from an empty text, so an absent key ends the title while an
            // empty line inside it is kept.
            const std::string line = ini->ReadString(kSet, "Tytul przekroju" + num(n), "zxcvbnm");
            if (line == "zxcvbnm") break;
            task.title.push_back(line);
        }
        // The older single-line key can add one line in front of the 15 numbered ones, so the
        // limit is applied once more.
        if (task.title.size() > MaxTitleLines) task.title.resize(MaxTitleLines);
        task.hLitTytulow = cut(ini->ReadString(kSet, "H lit. tytulow", "1.8"), 6);
        task.htp = cut(ini->ReadString(kSet, "Htp", "7.0"), 6);
        const double hp = readNum(*ini, kSet, "Hekt_pocz", 0);
        task.hektPocz = hp;
        for (int L = 1; L <= LayerCount; ++L) {
            SectionLayer& l = task.layer(L);
            l.pion = readNum(*ini, kSet, num(L) + "pion", NoValue);
            l.poz = readNum(*ini, kSet, num(L) + "poz", NoValue);
            const double dod = readNum(*ini, kSet, "dod" + num(L), 0);
            // A reset layer has NoValue here and is saved as "1E20"; as an added shift that would
            // swamp every distance, so it is read as 0.
            l.dod = dod > 1e15 ? 0 : dod;
            l.n = cut(ini->ReadString(kSet, num(L) + "n", ""), 30);
            const double kol = readNum(*ini, kSet, num(L) + "kol", kAbsentColour);
            // Only values that fit in three colour bytes are taken; with others the layer keeps
            // its colour.
            if (kol != kAbsentColour && kol >= 0 && kol <= 0xFFFFFF) l.kol = static_cast<std::uint32_t>(kol);
        }
        task.mapa = cut(ini->ReadString(kSet, "Mapa", "P_PION"), 8);
        task.typOdl = readInt(*ini, kSet, "Typ_odl", 1);
        // A file without this key counts as version 1, which decides below how the layer files are
        // named.
        task.version = cut(ini->ReadString(kSet, "ver", "1"), 2);
        std::array<int, LayerCount> counts{};
        for (int L = 1; L <= LayerCount; ++L) {
            SectionLayer& l = task.layer(L);
            l.osiowy = readInt(*ini, kSet, "osiowy_" + num(L), -1);
            // All counts are collected now, from the main file, because the next loop may already
            // be reading from a layer file.
            counts[static_cast<std::size_t>(L - 1)] = readInt(*ini, kSet, "Ilosc punktow - grid_" + num(L), 0);
            for (int j = 1; j <= TableRowCount; ++j) {
                TableRowSetting& r = l.rows[static_cast<std::size_t>(j - 1)];
                LevelEntry& lv = l.levels[static_cast<std::size_t>(j - 1)];
                const std::string s = rowSection(L, j);
                const std::string t = ini->ReadString(s, "t", "");
                // An absent title leaves the one the task had before reading, which the reset has
                // kept.
                if (!t.empty()) r.t = cut(t, 35);
                r.numer = readInt(*ini, s, "numer", 0);
                r.hLiter = readNum(*ini, s, "h liter", 1.8);
                r.kat = readInt(*ini, s, "kat", 0);
                lv.nrPoz = cut(ini->ReadString(s, "nr poz", ""), 12);
                lv.poziom = readNum(*ini, s, "poziom", NoValue);
                r.wSrodku = readBool(*ini, s, "w_srodku", false);
                r.szer = readNum(*ini, s, "szer", 0);
                r.opis = readBool(*ini, s, "opis", false);
            }
        }
        // The extension alone decides, in upper or lower case: "a.prt" holds its own points, and
        // any other extension means that they lie in layer files.
        const bool oldFormat = upperAscii(std::filesystem::path(path).extension().string()) != ".PRT";
        const bool v2 = task.version == "2";
        std::string pointsFile = path;
        for (int L = 1; L <= LayerCount; ++L) {
            if (oldFormat) {
                const std::string f = oldLayerFile(path, L, v2);
                // Two layers of a version 2 task share a file, so it is opened again only when the
                // name changes.
                if (f != pointsFile) {
                    pointsFile = f;
                    ini = std::make_unique<TBigIniFile>(f);
                }
            }
            SectionLayer& l = task.layer(L);
            l.opis = readBool(*ini, kSet, "Opis", false);
            int count = counts[static_cast<std::size_t>(L - 1)];
            if (count < 0) count = 0;
            // A count must fit the file: every point is a section of its own.
            TStrings names;
            ini->ReadSections(names);
            const bool fileThere = std::filesystem::exists(pointsFile);
            // The test comes before the points are allocated, so a damaged count cannot ask for
            // huge storage. The section names include settings and table rows too, which makes
            // their number an upper bound and not an exact match. Without a file only the fixed
            // limit applies, and the points get default values.
            if (count > MaxLayerPoints || (fileThere && count > static_cast<int>(names.size()))) {
                // Layers read before the bad one are dropped too, so the caller never gets half a
                // task.
                ResetSectionData(task);
                res.ok = false;
                res.error = "Uszkodzony plik zadania: " + pointsFile;
                return res;
            }
            l.points.assign(static_cast<std::size_t>(count == 0 ? 15 : count), SectionPoint{});
            for (int k = 0; k < count; ++k) readPoint(*ini, L, k, l.points[static_cast<std::size_t>(k)]);
            l.count = count;
        }
        // Set last because the reset has put "NoName" here.
        task.fileName = path;
    } catch (const std::exception&) {
        // An unreadable file reads as an empty one.
        ResetSectionData(task);
        task.fileName = path;
    }
    // ok is still true after an exception; only a count that does not fit is reported as an error.
    return res;
}

// Applies the same widths and millimetre conversion as the full reader, so both show the same
// values. If reading breaks off, the fields taken so far are returned and the others stay empty or
// 0.
TaskInfo ReadSectionTaskInfo(const std::string& path) {
    TaskInfo ti;
    try {
        TBigIniFile ini(path);
        ti.Hekt2 = readInt(ini, kSet, "Hekt2", 0);
        const double metr = readNum(ini, kSet, "Metr", 0);
        ti.Metr = metr < NoValue ? metr / 1000.0 : 0;
        ti.Data = cut(ini.ReadString(kSet, "Data", ""), 10);
        ti.Uwagi = cut(ini.ReadString(kSet, "Uwagi", ""), 255);
    } catch (const std::exception&) {
    }
    return ti;
}

std::string TaskBackupName(const std::string& path) {
    // An empty path has no last character to replace. Otherwise "road.prt" becomes "road.pr~".
    if (path.empty()) return path;
    std::string b = path;
    b.back() = '~';
    return b;
}

void BackupTaskFile(const std::string& path) {
    std::error_code ec;
    // Without a current file the routine stops here, so an older backup is not deleted for
    // nothing. Errors in the steps below are not reported to the caller.
    if (!std::filesystem::exists(path, ec)) return;
    const std::string b = TaskBackupName(path);
    std::filesystem::remove(b, ec);
    std::filesystem::rename(path, b, ec);
}

std::string TaskNameFromTyped(const std::string& folder, const std::string& typed, const std::string& ext) {
    std::string f = folder;
    if (!f.empty() && f.back() != '/') f += '/';
    // Only a three-letter extension is recognised: with ext "prt", "plan.prt" stays, "plan"
    // becomes "plan.prt" and "plan.pr" becomes "plan.pr.prt".
    const bool hasExt = typed.size() >= 4 && typed[typed.size() - 4] == '.';
    return hasExt ? f + typed : f + typed + "." + ext;
}

}  // namespace kavro::sections
