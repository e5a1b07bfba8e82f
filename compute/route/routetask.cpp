/*
 * Saves and loads the route task through an INI object. Each row table is described by a list of
 * keys, and one generic writer and one generic reader work from those lists, so a column listed
 * there is both written and read. Options, control settings and the curve type of a vertex are
 * handled by hand on both sides and must be kept in step. Loading empties the tables first, since
 * the reader leaves rows without a section as they are.
 */
#include "compute/route/routetask.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/ini/bigini.h"
#include "platform/ini/initext.h"
#include "platform/text/codepage.h"

namespace kavro::route {

namespace {

constexpr const char* Params = "PARAMETRY";

// One column of a row section: its key and the field it holds.
template <typename Row>
struct Key {
    // One of number, text, pointNumber and pointName says where the value lives. The readers and
    // writers test them in that order and take pointName as what remains, so a key with none set
    // would be treated as the point's number.
    const char* key;
    double Row::*number = nullptr;
    std::string Row::*text = nullptr;
    std::size_t textLength = 0;
    // Fields of the embedded point.
    double PointRecord::*pointNumber = nullptr;
    bool pointName = false;
};

template <typename Row>
Key<Row> num(const char* k, double Row::*f) {
    // Fills the first two members by position; moving `number` from second place in Key would
    // break this.
    return {k, f};
}
template <typename Row>
Key<Row> text(const char* k, std::string Row::*f, std::size_t n) {
    Key<Row> c{k};
    c.text = f;
    c.textLength = n;
    return c;
}
template <typename Row>
Key<Row> pointValue(const char* k, double PointRecord::*f) {
    Key<Row> c{k};
    c.pointNumber = f;
    return c;
}
template <typename Row>
Key<Row> pointName(const char* k) {
    Key<Row> c{k};
    c.pointName = true;
    return c;
}

// The default stands in for a missing key only. A stored value that is not finite or lies beyond
// EmptyLimit gives NoValue, even where the default is a number such as 10.
double readNumber(TBigIniFile& ini, const std::string& section, const char* key, double def) {
    const double v = ini.ReadFloat(section, key, def);
    return std::isfinite(v) && std::fabs(v) <= EmptyLimit ? v : NoValue;
}

void writeNumber(TBigIniFile& ini, const std::string& section, const char* key, double v) {
    // An empty value is written out as NoValue instead of being left out: a missing OD_LUK would
    // come back as its default 10, not as empty.
    ini.WriteString(section, key, ini::formatFloat(IsGiven(v) ? v : NoValue));
}

template <typename Row>
constexpr bool HasPoint = requires(Row r) { r.point; };

// The embedded point of a row; rows without one give a scratch record that
// their keys never name.
template <typename Row>
PointRecord& pointOf(Row& r) {
    // Chosen at compile time, so the generic code also compiles for rows without a point, such as
    // EdgeDefinition.
    if constexpr (HasPoint<Row>) {
        return r.point;
    } else {
        static thread_local PointRecord none;
        // Reset on each call, so nothing put into the scratch record carries over to the next row.
        none = {};
        return none;
    }
}
template <typename Row>
const PointRecord& pointOf(const Row& r) {
    // The cast lets both overloads share one body; the result is const again, so the row is not
    // changed through it.
    return pointOf(const_cast<Row&>(r));
}

template <typename Row>
bool present(const Row& r, const Key<Row>& k) {
    // Must test the members in the same order as writeTable, which calls this before choosing how
    // to write the cell.
    if (k.number) return IsGiven(r.*k.number);
    if (k.text) return !(r.*k.text).empty();
    if (k.pointNumber) return IsGiven(pointOf(r).*k.pointNumber);
    return !pointOf(r).number.empty();
}

template <typename Row>
void writeTable(TBigIniFile& ini, const std::string& prefix, const std::vector<Row>& rows,
                const std::vector<Key<Row>>& keys) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        // Sections count from 1: rows[0] of the additional points is "D1". With rows 1 and 3
        // filled the file gets "D1" and "D3", and the gap survives loading.
        const std::string section = prefix + std::to_string(i + 1);
        for (const Key<Row>& k : keys) {
            // Empty cells get no key, so a row without any filled cell leaves no section behind.
            if (!present(r, k)) continue;
            if (k.number) writeNumber(ini, section, k.key, r.*k.number);
            else if (k.text) ini.WriteString(section, k.key, r.*k.text);
            else if (k.pointNumber) writeNumber(ini, section, k.key, pointOf(r).*k.pointNumber);
            else ini.WriteString(section, k.key, pointOf(r).number);
        }
    }
}

template <typename Row>
void readTable(TBigIniFile& ini, const std::string& prefix, std::vector<Row>& rows, const std::vector<Key<Row>>& keys) {
    // The table keeps the length it came with: sections numbered past rows.size() are not read,
    // and no row is added.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string section = prefix + std::to_string(i + 1);
        // The row stays as ClearRouteTables left it, and the loop goes on because later rows may
        // exist.
        if (!ini.SectionExists(section)) continue;
        Row& r = rows[i];
        for (const Key<Row>& k : keys) {
            // In a section that exists, a missing key empties its field; the text fields do the
            // same through the "" default.
            if (k.number) r.*k.number = readNumber(ini, section, k.key, NoValue);
            else if (k.text) r.*k.text = text::leftChars(ini.ReadString(section, k.key, ""), k.textLength);
            else if (k.pointNumber) pointOf(r).*k.pointNumber = readNumber(ini, section, k.key, NoValue);
            else pointOf(r).number = text::leftChars(ini.ReadString(section, k.key, ""), PointRecord::NumberLength);
        }
    }
}

// The key names are the file format: renumbering one makes existing files load into the wrong
// field. Key "13" is missing from the list because typ is an enum, which Key cannot point to; it
// is written and read next to the table calls.
const std::vector<Key<RouteVertex>>& vertexKeys() {
    using R = RouteVertex;
    static const std::vector<Key<R>> k = {
        num<R>("1", &R::hekt),   num<R>("2", &R::metr),  pointName<R>("3"),
        pointValue<R>("4", &PointRecord::X), pointValue<R>("5", &PointRecord::Y), pointValue<R>("6", &PointRecord::H),
        num<R>("7", &R::k1),     num<R>("8", &R::k2),    num<R>("9", &R::luk),
        num<R>("10", &R::r),     num<R>("11", &R::gamma), text<R>("14", &R::uwagi, 20)};
    return k;
}

// Of the embedded point only the number is kept; X, Y and H have no key, so they are empty after
// loading. The remark may be 30 characters long here, against 20 for a vertex.
const std::vector<Key<RoutePoint>>& additionalKeys() {
    using R = RoutePoint;
    static const std::vector<Key<R>> k = {num<R>("1", &R::hekt),         num<R>("2", &R::metr),
                                          pointName<R>("3"),             text<R>("4", &R::uwagi, 30),
                                          num<R>("5", &R::przes),        num<R>("6", &R::spadek),
                                          num<R>("7", &R::przesH)};
    return k;
}

const std::vector<Key<VerticalCurvePoint>>& verticalKeys() {
    using R = VerticalCurvePoint;
    static const std::vector<Key<R>> k = {
        num<R>("1", &R::hekt), num<R>("2", &R::metr), pointName<R>("3"),
        pointValue<R>("4", &PointRecord::X), pointValue<R>("5", &PointRecord::Y), pointValue<R>("6", &PointRecord::H),
        num<R>("7", &R::r)};
    return k;
}

// The mark of a definition has no key, so it does not survive saving and loading.
const std::vector<Key<EdgeDefinition>>& edgeKeys() {
    using R = EdgeDefinition;
    static const std::vector<Key<R>> k = {num<R>("1", &R::hekt), num<R>("2", &R::metr), num<R>("3", &R::przes),
                                          num<R>("4", &R::spadek), num<R>("5", &R::przesH)};
    return k;
}

// Keys count anew in each table: X is "2" here but "4" in the vertices, so a list cannot be reused
// for another table.
const std::vector<Key<StationQuery>>& queryKeys() {
    using R = StationQuery;
    static const std::vector<Key<R>> k = {pointName<R>("1"), pointValue<R>("2", &PointRecord::X),
                                          pointValue<R>("3", &PointRecord::Y)};
    return k;
}

const std::vector<Key<ControlSection>>& sectionKeys() {
    using R = ControlSection;
    static const std::vector<Key<R>> k = {num<R>("1", &R::hektL), num<R>("2", &R::metrL), num<R>("3", &R::spadekL),
                                          num<R>("4", &R::hektR), num<R>("5", &R::metrR), num<R>("6", &R::spadekR)};
    return k;
}

const std::vector<Key<ControlPoint>>& controlKeys() {
    using R = ControlPoint;
    static const std::vector<Key<R>> k = {pointName<R>("1"), pointValue<R>("2", &PointRecord::X),
                                          pointValue<R>("3", &PointRecord::Y), pointValue<R>("4", &PointRecord::H)};
    return k;
}

void writeFlag(TBigIniFile& ini, const char* key, bool v) { ini.WriteString(Params, key, v ? "1" : "0"); }

}  // namespace

void ClearRouteTables(RouteData& d) {
    // Everything but the options is replaced by a fresh RouteData, the control settings (layer
    // name, tolerances, obnizenie) included. The options are copied over first, because the move
    // overwrites d as a whole.
    RouteData empty;
    empty.options = d.options;
    d = std::move(empty);
}

void WriteRouteTask(TBigIniFile& ini, const RouteData& d) {
    // Without this, rows that are now empty would keep their old sections, since writeTable writes
    // nothing for them.
    ini.ClearSections();
    const RouteOptions& o = d.options;
    writeNumber(ini, Params, "OD_LUK", o.OD_LUK);
    writeNumber(ini, Params, "OD_KLOTOIDA", o.OD_KLOTOIDA);
    writeNumber(ini, Params, "OD_PROSTA", o.OD_PROSTA);
    writeNumber(ini, Params, "PRZELOMY", o.PRZELOMY);
    writeNumber(ini, Params, "PRZES_NIW", o.PRZES_NIW);
    writeFlag(ini, "GL_POSR", o.GL_POSR);
    writeFlag(ini, "hekt_metr", o.hekt_metr);
    writeFlag(ini, "nr_hekt", o.nr_hekt);
    writeFlag(ini, "nr_dok", o.nr_dok);
    writeFlag(ini, "nr_hekt_posr", o.nr_hekt_posr);
    writeFlag(ini, "nr_hekt_gl", o.nr_hekt_gl);
    writeFlag(ini, "okr", o.okr);
    ini.WriteString(Params, "DOK", std::to_string(o.DOK));
    ini.WriteString(Params, "kontr_nazwa_warstwy", d.control.layerName);
    writeNumber(ini, Params, "kontr_tol1", d.control.tol1);
    writeNumber(ini, Params, "kontr_tol2", d.control.tol2);
    writeNumber(ini, Params, "kontr_obnizenie", d.control.obnizenie);
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i + 1);
        // Index 0 goes under "ODS_P1", index 9 under "ODS_P10". Empty entries can be left out
        // here, because their default on reading is NoValue.
        if (IsGiven(o.ODS_P[i])) writeNumber(ini, Params, ("ODS_P" + n).c_str(), o.ODS_P[i]);
        if (IsGiven(o.ODS_K[i])) writeNumber(ini, Params, ("ODS_K" + n).c_str(), o.ODS_K[i]);
        if (IsGiven(o.ODS_L[i])) writeNumber(ini, Params, ("ODS_L" + n).c_str(), o.ODS_L[i]);
    }

    // The vertices have no prefix, so their sections are plain numbers, "1", "2" and so on.
    writeTable(ini, "", d.vertices, vertexKeys());
    // The curve type goes with its row's other keys.
    for (std::size_t i = 0; i < d.vertices.size(); ++i)
        if (d.vertices[i].typ != CurveType::NotSet)
            ini.WriteString(std::to_string(i + 1), "13", std::to_string(static_cast<int>(d.vertices[i].typ)));
    writeTable(ini, "D", d.additional, additionalKeys());
    writeTable(ini, "P", d.vertical, verticalKeys());
    writeTable(ini, "K", d.edgeDefinitions, edgeKeys());
    writeTable(ini, "W", d.stationQueries, queryKeys());
    writeTable(ini, "T", d.controlSections, sectionKeys());
    writeTable(ini, "U", d.controlPoints, controlKeys());
}

void ReadRouteTask(TBigIniFile& ini, RouteData& d, int defaultDok) {
    // Has to come before the tables are read: a row whose section is missing would otherwise keep
    // its value from the task loaded before.
    ClearRouteTables(d);
    RouteOptions& o = d.options;
    // These defaults must suit a file that lacks the key, an empty or absent file included: it
    // loads with 10, 10 and 50 here.
    o.OD_LUK = readNumber(ini, Params, "OD_LUK", 10);
    o.OD_KLOTOIDA = readNumber(ini, Params, "OD_KLOTOIDA", 10);
    o.OD_PROSTA = readNumber(ini, Params, "OD_PROSTA", 50);
    o.PRZELOMY = readNumber(ini, Params, "PRZELOMY", 0);
    o.PRZES_NIW = readNumber(ini, Params, "PRZES_NIW", 0);
    o.GL_POSR = ini.ReadBool(Params, "GL_POSR", true);
    o.hekt_metr = ini.ReadBool(Params, "hekt_metr", true);
    o.nr_hekt = ini.ReadBool(Params, "nr_hekt", true);
    o.nr_dok = ini.ReadBool(Params, "nr_dok", true);
    o.nr_hekt_posr = ini.ReadBool(Params, "nr_hekt_posr", false);
    o.nr_hekt_gl = ini.ReadBool(Params, "nr_hekt_gl", false);
    o.okr = ini.ReadBool(Params, "okr", true);
    o.DOK = ini.ReadInteger(Params, "DOK", defaultDok);
    d.control.layerName = ini.ReadString(Params, "kontr_nazwa_warstwy", "");
    // The tolerances load as empty when missing, while obnizenie loads as 0.
    d.control.tol1 = readNumber(ini, Params, "kontr_tol1", NoValue);
    d.control.tol2 = readNumber(ini, Params, "kontr_tol2", NoValue);
    d.control.obnizenie = readNumber(ini, Params, "kontr_obnizenie", 0);
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i + 1);
        o.ODS_P[i] = readNumber(ini, Params, ("ODS_P" + n).c_str(), NoValue);
        o.ODS_K[i] = readNumber(ini, Params, ("ODS_K" + n).c_str(), NoValue);
        o.ODS_L[i] = readNumber(ini, Params, ("ODS_L" + n).c_str(), NoValue);
    }

    readTable(ini, "", d.vertices, vertexKeys());
    for (std::size_t i = 0; i < d.vertices.size(); ++i) {
        const int t = ini.ReadInteger(std::to_string(i + 1), "13", 0);
        // The range is checked before the cast, so 0, 4 or a missing key gives NotSet instead of
        // an enum value without a name.
        d.vertices[i].typ = t >= 1 && t <= 3 ? static_cast<CurveType>(t) : CurveType::NotSet;
    }
    readTable(ini, "D", d.additional, additionalKeys());
    readTable(ini, "P", d.vertical, verticalKeys());
    readTable(ini, "K", d.edgeDefinitions, edgeKeys());
    readTable(ini, "W", d.stationQueries, queryKeys());
    readTable(ini, "T", d.controlSections, sectionKeys());
    readTable(ini, "U", d.controlPoints, controlKeys());
}

void WriteRouteTaskFile(const std::string& path, const RouteData& d) {
    TBigIniFile ini(path);
    WriteRouteTask(ini, d);
    // Comes after the whole task is in `ini`; an IniError raised on writing passes through to the
    // caller.
    ini.UpdateFile();
}

void ReadRouteTaskFile(const std::string& path, RouteData& d, int defaultDok) {
    // Nothing is written back on this path, and the tables of `d` are emptied even when the file
    // does not exist.
    TBigIniFile ini(path);
    ReadRouteTask(ini, d, defaultDok);
}

}  // namespace kavro::route
