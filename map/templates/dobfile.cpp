/*
 * Turns the template and element tables into one cabinet file and back. Saving runs from the store
 * through a TemplateSet to EncodeDob, which writes a rows member and an index member per table;
 * loading runs back through DecodeDob, which reads just the rows. Values carry their own type tag
 * and columns are matched by name, so decodeRows yields rows in the order of the current table
 * definition whatever order the file has. DecodeDob then fits each value to its record field and
 * refuses bad keys before the store is touched.
 */
#include "map/templates/dobfile.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/fs/fs.h"
#include "platform/text/codepage.h"

namespace kavro::templates {

namespace db = kavro::db;

namespace {

constexpr const char* kRowsMagic = "KTAB";
constexpr const char* kIndexMagic = "KIDX";
// These tags are stored in the files, so changing a number makes existing files unreadable.
constexpr std::uint8_t kNull = 0, kInt = 1, kFloat = 2, kText = 3;
constexpr std::size_t kMaxFields = 64;

[[noreturn]] void damaged(const std::string& what) {
    throw DobError("Plik z definicją obiektów jest uszkodzony (" + what + ").");
}

void put8(std::string& s, unsigned v) { s.push_back(static_cast<char>(v & 0xFF)); }
void put16(std::string& s, unsigned v) {
    put8(s, v);
    put8(s, v >> 8);
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}
void put64(std::string& s, std::uint64_t v) {
    put32(s, static_cast<std::uint32_t>(v));
    put32(s, static_cast<std::uint32_t>(v >> 32));
}
// The length takes one byte, so `t` must be at most 255 bytes long.
void putShort(std::string& s, const std::string& t) {
    put8(s, static_cast<unsigned>(t.size()));
    s += t;
}

// Writes one tag byte and then the payload: nothing for null, 8 bytes for an integer or float, a
// 4-byte length and the bytes for the rest. An integer thus takes 9 bytes.
void putValue(std::string& s, const db::Value& v) {
    switch (v.kind()) {
        case db::Value::Kind::Null: put8(s, kNull); break;
        case db::Value::Kind::Integer:
            put8(s, kInt);
            put64(s, static_cast<std::uint64_t>(v.asInteger()));
            break;
        case db::Value::Kind::Float: {
            put8(s, kFloat);
            const double d = v.asFloat();
            std::uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            put64(s, bits);
            break;
        }
        default:
            put8(s, kText);
            put32(s, static_cast<std::uint32_t>(v.bytes().size()));
            s += v.bytes();
            break;
    }
}

unsigned typeCode(db::FieldType t) {
    switch (t) {
        case db::FieldType::Float: return kFloat;
        case db::FieldType::Text: return kText;
        default: return kInt;
    }
}

// Rows follow each other without separators or counts, so each must hold exactly one value per
// field of `def`, in the same order.
std::string encodeRows(const db::TableDef& def, const std::vector<std::vector<db::Value>>& rows) {
    std::string s = kRowsMagic;
    put16(s, 1);
    put16(s, static_cast<unsigned>(def.fields.size()));
    for (const auto& f : def.fields) {
        put8(s, typeCode(f.type));
        putShort(s, f.name);
    }
    put32(s, static_cast<std::uint32_t>(rows.size()));
    for (const auto& row : rows)
        for (const db::Value& v : row) putValue(s, v);
    return s;
}

std::string encodeIndexes(const db::TableDef& def) {
    std::string s = kIndexMagic;
    put16(s, static_cast<unsigned>(def.indexes.size()));
    for (const auto& i : def.indexes) {
        putShort(s, i.name);
        std::string fields;
        // Field names are joined by semicolons, so an index over "a" and "b" is written as "a;b".
        for (const std::string& f : i.fields) fields += (fields.empty() ? "" : ";") + f;
        putShort(s, fields);
        put8(s, i.primary ? 1 : 0);
    }
    return s;
}

// A cursor over bytes it does not own; `member` serves only to name the archive member in error
// messages.
class In {
public:
    In(std::string_view b, std::string member) : b_(b), member_(std::move(member)) {}
    std::size_t left() const { return b_.size() - at_; }
    // The pointer leads into the viewed bytes, and the cursor moves only when all `n` are there.
    const char* take(std::size_t n) {
        if (n > left()) damaged(member_ + ": za krótki");
        const char* p = b_.data() + at_;
        at_ += n;
        return p;
    }
    std::uint64_t le(int bytes) {
        const auto* p = reinterpret_cast<const unsigned char*>(take(static_cast<std::size_t>(bytes)));
        std::uint64_t v = 0;
        // Goes from the last byte to the first, as the lowest comes first in the file: 34 12 gives
        // 0x12 and then 0x1234.
        for (int k = bytes - 1; k >= 0; --k) v = (v << 8) | p[k];
        return v;
    }
    const std::string& member() const { return member_; }

private:
    std::string_view b_;
    std::size_t at_ = 0;
    std::string member_;
};

// Rows keyed by field name: for each row, the values of `wanted` (blank where
// the file has no such field).
std::vector<std::vector<db::Value>> decodeRows(std::string_view bytes, const std::string& member,
                                               const db::TableDef& wanted) {
    In in(bytes, member);
    if (std::string_view(in.take(4), 4) != kRowsMagic) damaged(member + ": nieznany format");
    if (in.le(2) != 1) damaged(member + ": nieznana wersja");
    const std::size_t fieldCount = in.le(2);
    if (fieldCount > kMaxFields) damaged(member + ": za dużo pól");
    // Maps each file column to its place in `wanted`, with -1 for one to be read and dropped. File
    // columns b, x, a against wanted a, b give 1, -1, 0. Names match regardless of case.
    std::vector<int> slot(fieldCount, -1);
    for (std::size_t k = 0; k < fieldCount; ++k) {
        in.le(1);  // the type: values carry their own
        const std::size_t n = in.le(1);
        const std::string name(in.take(n), n);
        for (std::size_t w = 0; w < wanted.fields.size(); ++w)
            if (kavro::text::foldCase(wanted.fields[w].name) == kavro::text::foldCase(name))
                slot[k] = static_cast<int>(w);
    }
    const std::uint64_t rowCount = in.le(4);
    // Every value takes at least one byte.
    if (fieldCount > 0 && rowCount > in.left() / fieldCount) damaged(member + ": za dużo wierszy");
    std::vector<std::vector<db::Value>> rows;
    rows.reserve(static_cast<std::size_t>(fieldCount ? rowCount : 0));
    for (std::uint64_t r = 0; r < rowCount; ++r) {
        std::vector<db::Value> row(wanted.fields.size());
        for (std::size_t k = 0; k < fieldCount; ++k) {
            db::Value v;
            switch (in.le(1)) {
                case kNull: break;
                // The cast to signed brings back negative numbers, which were written as their
                // unsigned 64-bit pattern.
                case kInt: v = static_cast<long long>(in.le(8)); break;
                case kFloat: {
                    const std::uint64_t bits = in.le(8);
                    double d;
                    std::memcpy(&d, &bits, sizeof d);
                    v = d;
                    break;
                }
                case kText: {
                    const std::size_t n = in.le(4);
                    const std::string_view t(in.take(n), n);
                    // Checked before the slot is looked at, so bad text is refused even in a
                    // column that is dropped.
                    if (!kavro::text::isValidUtf8(t)) damaged(member + ": tekst nie w UTF-8");
                    v = std::string(t);
                    break;
                }
                default: damaged(member + ": nieznany rodzaj wartości");
            }
            if (slot[k] >= 0) row[static_cast<std::size_t>(slot[k])] = std::move(v);
        }
        // Rows without fields take no bytes, so no check bounds their count; the loop ends at once
        // and returns none.
        if (fieldCount == 0) break;
        rows.push_back(std::move(row));
    }
    return rows;
}

// At most `chars` characters of UTF-8 text.
std::string cut(const std::string& utf8, std::size_t chars) {
    std::size_t n = 0, i = 0;
    for (; i < utf8.size(); ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
            if (n == chars) break;
            ++n;
        }
    return utf8.substr(0, i);
}

std::int32_t int32(const db::Value& v) {
    const std::int64_t i = v.asInteger();
    // Out-of-range numbers are clamped, not wrapped: 3000000000 becomes 2147483647. Two oversized
    // keys therefore become equal, and DecodeDob refuses the second.
    return i < INT32_MIN ? INT32_MIN : i > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(i);
}

double finite(const db::Value& v) {
    const double d = v.asFloat();
    // Infinity minus itself is NaN, so the second test fails for it; the first catches NaN.
    return d == d && d - d == 0 ? d : 0;  // NaN and infinities read as 0
}

// Throws logic_error for an unknown name, which DecodeDob does not turn into a DobError: it means
// that code and table definition disagree. The result refers into `d`.
const db::FieldDef& field(const db::TableDef& d, const char* name) {
    for (const auto& f : d.fields)
        if (f.name == name) return f;
    throw std::logic_error(name);
}

std::vector<db::Value> templateValues(const TemplateRecord& t) {
    return {t.Id, t.Kod_z, t.Kod_l, t.Opis, t.Warstwa};
}

// The order must match the fields of ElementTableDef and the indexes in DecodeDob, since
// encodeRows pairs values with fields by position. Note F5 at 14, after I4, apart from the F array
// at 6 to 9.
std::vector<db::Value> elementValues(const ElementRecord& e) {
    return {e.Id, e.Typ, e.Nazwa, e.Id_o, e.Kod_z, e.Kod_l, e.F[0], e.F[1], e.F[2], e.F[3], e.I1, e.I2, e.I3,
            e.I4, e.F5, e.B1, e.B2, e.B3, e.B4, e.B5, e.S1, e.S2, e.Kolor};
}

}  // namespace

std::string EncodeDob(const TemplateSet& set) {
    const db::TableDef ob = TemplateTableDef(), el = ElementTableDef();
    std::vector<std::vector<db::Value>> obRows, elRows;
    for (const TemplateRecord& t : set.Templates) obRows.push_back(templateValues(t));
    for (const ElementRecord& e : set.Elements) elRows.push_back(elementValues(e));
    return WriteCabinet({{"tmp_el.dat", encodeRows(el, elRows)},
                         {"tmp_el.idx", encodeIndexes(el)},
                         {"tmp_ob.dat", encodeRows(ob, obRows)},
                         {"tmp_ob.idx", encodeIndexes(ob)}});
}

TemplateSet DecodeDob(std::string_view bytes) {
    std::vector<CabinetMember> files;
    try {
        files = ReadCabinet(bytes);
    } catch (const CabinetError& e) {
        // Translated so that callers meet one error type for a damaged file.
        throw DobError(std::string("Plik z definicją obiektów jest uszkodzony (") + e.what() + ").");
    }
    // Both point into `files`, which must stay unchanged while they are used. If a name occurs
    // twice, the last member wins.
    const CabinetMember* obFile = nullptr;
    const CabinetMember* elFile = nullptr;
    for (const CabinetMember& m : files) {
        const std::string name = kavro::text::foldCase(m.Name);
        if (name == "tmp_ob.dat") obFile = &m;
        if (name == "tmp_el.dat") elFile = &m;
    }
    if (!obFile) damaged("brak tmp_ob.dat");
    if (!elFile) damaged("brak tmp_el.dat");

    const db::TableDef ob = TemplateTableDef(), el = ElementTableDef();
    auto text = [](const db::TableDef& d, const char* name, const db::Value& v) {
        // The field's size counts characters, not bytes.
        return cut(v.asString(), static_cast<std::size_t>(field(d, name).size));
    };
    TemplateSet set;
    std::set<std::int32_t> ids;
    for (const auto& r : decodeRows(obFile->Data, "tmp_ob.dat", ob)) {
        TemplateRecord t;
        t.Id = int32(r[0]);
        t.Kod_z = text(ob, "kod_z", r[1]);
        t.Kod_l = int32(r[2]);
        t.Opis = text(ob, "opis", r[3]);
        t.Warstwa = text(ob, "warstwa", r[4]);
        if (t.Id < 1 || !ids.insert(t.Id).second) damaged("tmp_ob.dat: błędny klucz");
        set.Templates.push_back(std::move(t));
    }
    // Keys are unique per table, so an element may have the same Id as a template.
    ids.clear();
    for (const auto& r : decodeRows(elFile->Data, "tmp_el.dat", el)) {
        ElementRecord e;
        e.Id = int32(r[0]);
        e.Typ = text(el, "typ", r[1]);
        e.Nazwa = text(el, "nazwa", r[2]);
        e.Id_o = int32(r[3]);
        e.Kod_z = text(el, "kod_z", r[4]);
        e.Kod_l = int32(r[5]);
        for (std::size_t k = 0; k < 4; ++k) e.F[k] = finite(r[6 + k]);
        e.I1 = int32(r[10]);
        e.I2 = int32(r[11]);
        e.I3 = int32(r[12]);
        e.I4 = int32(r[13]);
        e.F5 = finite(r[14]);
        e.B1 = r[15].asInteger() != 0;
        e.B2 = r[16].asInteger() != 0;
        e.B3 = r[17].asInteger() != 0;
        e.B4 = r[18].asInteger() != 0;
        e.B5 = r[19].asInteger() != 0;
        e.S1 = text(el, "s1", r[20]);
        e.S2 = text(el, "s2", r[21]);
        // A null colour becomes -1, which keeps it apart from a stored 0.
        e.Kolor = r[22].isNull() ? -1 : int32(r[22]);
        if (e.Id < 1 || !ids.insert(e.Id).second) damaged("tmp_el.dat: błędny klucz");
        set.Elements.push_back(std::move(e));
    }
    return set;
}

void SaveDob(const TemplateStore& store, const std::string& path) {
    TemplateSet set;
    set.Templates = store.AllTemplates("kod_z");
    set.Elements = store.AllElements();
    // Failures in encoding and writing both come out as DobError; errors from reading the store
    // above pass through unchanged.
    try {
        kavro::fs::writeFileAtomic(path, EncodeDob(set));
    } catch (const std::exception&) {
        throw DobError("Nie można zapisać pliku " + path);
    }
}

void LoadDob(TemplateStore& store, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DobError("Nie można otworzyć pliku " + path);
    std::string bytes;
    char buf[65536];
    // The last, partial read fails but still leaves bytes in gcount, so the second test keeps the
    // tail. A file of 70000 bytes comes in as 65536 and 4464.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        bytes.append(buf, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > CabinetMaxUnpacked) throw DobError("Plik z definicją obiektów jest za duży.");
    }
    // The whole file is decoded before ReplaceAll runs, so a DobError leaves the store as it was.
    const TemplateSet set = DecodeDob(bytes);
    store.ReplaceAll(set.Templates, set.Elements);
}

}  // namespace kavro::templates
