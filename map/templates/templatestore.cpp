/*
 * Stores object templates and their elements in two database tables and converts numbered INI
 * sections into the same records. Rows become records through templateRow and elementRow; elements
 * go back through elementValues, whose order is shared by the three statements that write whole
 * elements. An element belongs to a template through id_o, so a template has to be added first to
 * get the id its elements carry. The store keeps just the folder path and no rows, so each call
 * sees what the tables hold at that moment.
 */
#include "map/templates/templatestore.h"

#include <algorithm>

#include "platform/db/query.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::templates {

namespace db = kavro::db;

namespace {

constexpr const char* kTemplates = "tmp_ob.db";
constexpr const char* kElements = "tmp_el.db";

std::string q(const char* table) { return db::quoteTableName(table); }

TemplateRecord templateRow(const db::Query& r) {
    TemplateRecord t;
    t.Id = static_cast<std::int32_t>(r.value("id").asInteger());
    t.Kod_z = r.value("kod_z").asString();
    t.Kod_l = static_cast<std::int32_t>(r.value("kod_l").asInteger());
    t.Opis = r.value("opis").asString();
    t.Warstwa = r.value("warstwa").asString();
    return t;
}

ElementRecord elementRow(const db::Query& r) {
    ElementRecord e;
    e.Id = static_cast<std::int32_t>(r.value("id").asInteger());
    e.Typ = r.value("typ").asString();
    e.Nazwa = r.value("nazwa").asString();
    e.Id_o = static_cast<std::int32_t>(r.value("id_o").asInteger());
    e.Kod_z = r.value("kod_z").asString();
    e.Kod_l = static_cast<std::int32_t>(r.value("kod_l").asInteger());
    // F[0] to F[3] are the columns f1 to f4, so the column number is one above the index.
    for (int k = 0; k < 4; ++k) e.F[static_cast<std::size_t>(k)] = r.value("f" + std::to_string(k + 1)).asFloat();
    e.I1 = static_cast<std::int32_t>(r.value("i1").asInteger());
    e.I2 = static_cast<std::int32_t>(r.value("i2").asInteger());
    e.I3 = static_cast<std::int32_t>(r.value("i3").asInteger());
    e.I4 = static_cast<std::int32_t>(r.value("i4").asInteger());
    e.F5 = r.value("f5").asFloat();
    e.B1 = r.value("b1").asInteger() != 0;
    e.B2 = r.value("b2").asInteger() != 0;
    e.B3 = r.value("b3").asInteger() != 0;
    e.B4 = r.value("b4").asInteger() != 0;
    e.B5 = r.value("b5").asInteger() != 0;
    e.S1 = r.value("s1").asString();
    e.S2 = r.value("s2").asString();
    // A NULL colour becomes -1, the record's value for no colour, so it can't be taken for colour
    // 0.
    e.Kolor = r.value("kolor").isNull() ? -1 : static_cast<std::int32_t>(r.value("kolor").asInteger());
    return e;
}

// The 22 values in exactly the order of kElementColumns, without the id. AddElement, UpdateElement
// and ReplaceAll bind them by position, so a new or moved column has to change here, in the column
// list, in the text of the UPDATE and in the placeholder counts together.
std::vector<db::Value> elementValues(const ElementRecord& e) {
    return {e.Typ, e.Nazwa, e.Id_o, e.Kod_z, e.Kod_l, e.F[0], e.F[1], e.F[2], e.F[3], e.I1, e.I2, e.I3, e.I4,
            e.F5, e.B1, e.B2, e.B3, e.B4, e.B5, e.S1, e.S2, e.Kolor};
}

constexpr const char* kElementColumns =
    "typ, nazwa, id_o, kod_z, kod_l, f1, f2, f3, f4, i1, i2, i3, i4, f5, b1, b2, b3, b4, b5, s1, s2, kolor";

}  // namespace

db::TableDef TemplateTableDef() {
    db::TableDef d;
    d.fields = {{"id", db::FieldType::AutoInc},
                {"kod_z", db::FieldType::Text, 20},
                {"kod_l", db::FieldType::Int32},
                {"opis", db::FieldType::Text, 150},
                {"warstwa", db::FieldType::Text, 150}};
    // The warstwa index also carries kod_z, matching the filter and first sort key of
    // TemplatesOfLayer.
    d.indexes = {db::primaryIndex("id", "id"), db::secondaryIndex("kod_l", "kod_l"),
                 db::secondaryIndex("kod_z", "kod_z"), db::secondaryIndex("opis", "opis"),
                 db::secondaryIndex("warstwa", "warstwa;kod_z")};
    return d;
}

db::TableDef ElementTableDef() {
    db::TableDef d;
    d.fields = {{"id", db::FieldType::AutoInc}, {"typ", db::FieldType::Text, 20},
                {"nazwa", db::FieldType::Text, 150}, {"id_o", db::FieldType::Int32},
                {"kod_z", db::FieldType::Text, 20}, {"kod_l", db::FieldType::Int32}};
    // The fields are appended group by group so that they follow id in the order of
    // kElementColumns, with f5 after the integers.
    for (const char* f : {"f1", "f2", "f3", "f4"}) d.fields.push_back({f, db::FieldType::Float});
    for (const char* f : {"i1", "i2", "i3", "i4"}) d.fields.push_back({f, db::FieldType::Int32});
    d.fields.push_back({"f5", db::FieldType::Float});
    for (const char* f : {"b1", "b2", "b3", "b4", "b5"}) d.fields.push_back({f, db::FieldType::Bool});
    d.fields.push_back({"s1", db::FieldType::Text, 100});
    d.fields.push_back({"s2", db::FieldType::Text, 100});
    d.fields.push_back({"kolor", db::FieldType::Int32});
    // Index iiob is on id_o, the column ElementsOf filters by.
    d.indexes = {db::primaryIndex("id", "id"), db::secondaryIndex("iiob", "id_o")};
    return d;
}

void CreateTemplateTables(const std::string& folder) {
    // The folder comes first, since both tables are created in it. Each table is checked
    // separately, so one that is there keeps its rows while the other is made.
    kavro::fs::makeDirectories(folder);
    const std::string el = folder + "/" + kElements, ob = folder + "/" + kTemplates;
    if (!db::tableExists(el)) db::createTable(el, ElementTableDef());
    if (!db::tableExists(ob)) db::createTable(ob, TemplateTableDef());
}

// ---------------------------------------------------------------- kody.def

namespace {

// Strips every byte up to and including the blank, so tabs and line ends go too. The unsigned
// casts keep the bytes of UTF-8 letters, 0x80 and above, from comparing as negative and being
// stripped.
std::string trimBlanks(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return std::string(s);
}

// Deletes up to and including the next "|", then trims.
std::string skipField(const std::string& s) {
    // With no bar left the result is empty, so reading past the last field yields empty fields.
    // "A| 12|x" gives "12|x".
    const std::size_t bar = s.find('|');
    return trimBlanks(bar == std::string::npos ? std::string_view() : std::string_view(s).substr(bar + 1));
}

// The program's integer parser: leading blanks, an optional sign, digits up
// to the first other character.
std::int32_t leadingInt(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    std::int64_t v = 0;
    // Capping at 2^31 in each step keeps the 64-bit value from overflowing however many digits
    // follow, while leaving room for the magnitude of INT32_MIN. "3000000000" is capped to
    // 2147483648 and clamped below to 2147483647; "-17a" gives -17, and text without digits gives
    // 0.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = std::min<std::int64_t>(v * 10 + (s[i] - '0'), 1LL << 31);
    v = negative ? -v : v;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

std::string cut(const std::string& utf8, std::size_t chars) {
    std::size_t n = 0, i = 0;
    // Counts characters, not bytes: UTF-8 continuation bytes (10xxxxxx) don't count, and the loop
    // stops at the first byte of the character after the limit. "Łąka" cut to 2 keeps the 4 bytes
    // of "Łą", so no letter is split.
    for (; i < utf8.size(); ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
            if (n == chars) break;
            ++n;
        }
    return utf8.substr(0, i);
}

// Integers separated by single blanks: each ends at the next blank; the
// last one with no blank after it takes the rest. `rest` gets what follows
// the n-th blank.
std::vector<std::int32_t> blankInts(const std::string& s, int n, std::string* rest) {
    std::vector<std::int32_t> v;
    std::size_t at = 0;
    // Always yields n numbers, with 0 for those absent, so callers may index the result without
    // checking its size. "12 5 7 abc" with n = 3 gives 12, 5, 7 and the rest "abc"; "12 5" gives
    // 12, 5, 0 and an empty rest.
    for (int k = 0; k < n; ++k) {
        const std::size_t blank = s.find(' ', at);
        if (blank == std::string::npos) {
            v.push_back(at < s.size() ? leadingInt(std::string_view(s).substr(at)) : 0);
            at = s.size();
            continue;
        }
        v.push_back(leadingInt(std::string_view(s).substr(at, blank - at)));
        at = blank + 1;
    }
    if (rest) *rest = at < s.size() ? s.substr(at) : std::string();
    return v;
}

}  // namespace

std::vector<ConvertedTemplate> ReadOldDefinitions(const std::string& iniPath) {
    std::vector<ConvertedTemplate> out;
    // A file that isn't there gives an empty list, not an error.
    if (!kavro::fs::exists(iniPath)) return out;
    TBigIniFile ini(iniPath);
    constexpr std::size_t kRoom = 10;  // elements of one kind per template
    // Sections count up from 1, and the first whose L is absent or 0 ends the reading. With
    // sections 1, 2 and 4, section 4 is not read.
    for (int n = 1; n <= 599; ++n) {
        const std::string section = std::to_string(n);
        const std::int32_t l = ini.ReadInteger(section, "L", 0);
        if (l == 0) break;
        ConvertedTemplate c;
        c.Template.Kod_l = l;
        c.Template.Kod_z = cut(ini.ReadString(section, "K", ""), 5);
        c.Template.Warstwa = trimBlanks(cut(ini.ReadString(section, "G", "INNA"), 35));
        c.Template.Opis = trimBlanks(cut(ini.ReadString(section, "O", ""), 50));
        // One list per kind, joined at the end, so the elements come out as symbols, texts, closed
        // outlines and open lines whatever their order in the section. Within a kind the order of
        // the keys is kept.
        std::vector<ElementRecord> kinds[4];
        for (int key = 1; key <= 30; ++key) {
            const std::string line = ini.ReadString(section, std::to_string(key), "");
            // The first empty or absent key ends the template's elements, even when higher keys
            // hold text.
            if (line.empty()) break;
            int kind = -1;
            if (line.find("SYMBOL") != std::string::npos) kind = 0;
            else if (line.find("TEKST") != std::string::npos) kind = 1;
            else if (line.find("OB_ZAM") != std::string::npos) kind = 2;
            else if (line.find("OB_OTW") != std::string::npos) kind = 3;
            // An unknown kind or an eleventh element of one kind is passed over, but the following
            // keys are still read. The kind is tested first because -1 can't index the lists.
            if (kind < 0 || kinds[kind].size() >= kRoom) continue;
            // Fields are peeled off from the left. "SYMBOL|Studnia|0|123 |1" leaves "Studnia|0|123
            // |1" here, then the name "Studnia", then "0|123 |1", and at last the values "123 |1",
            // from which the symbol branch takes the code 123 and B1 true.
            const std::string afterKind = skipField(line);
            ElementRecord e;
            const std::size_t bar = afterKind.find('|');
            e.Nazwa = trimBlanks(cut(afterKind.substr(0, bar), 90));
            const std::string afterName = skipField(afterKind);  // field 3 (a number not used) onwards
            const std::string values = skipField(afterName);     // what follows field 3
            e.Kolor = -1;
            switch (kind) {
                case 0: {
                    e.Typ = SymbolType;
                    e.I1 = -1;
                    const std::string& f4 = values;
                    const std::size_t end = f4.find('|');
                    std::string code = f4.substr(0, end == std::string::npos ? f4.size() : end);
                    if (!code.empty()) code.pop_back();  // the character before the "|"
                    e.Kod_l = leadingInt(code);
                    const std::string f5 = skipField(f4);
                    // Trimmed before comparing, so "1 " counts as set; an absent field is empty
                    // and gives false.
                    e.B1 = trimBlanks(f5.substr(0, f5.find('|'))) == "1";
                    break;
                }
                case 1: {
                    e.Typ = TextType;
                    std::string rest;
                    // Nine numbers, then free text that may itself hold blanks. "25 25 30 40 1 0 1
                    // 0 1 Nr 5" gives F = 2.5, 2.5, 3, 4, sets B1, B3 and B5, and leaves "Nr 5" as
                    // S1.
                    const auto v = blankInts(values, 9, &rest);
                    for (std::size_t k = 0; k < 4; ++k) e.F[k] = v[k] / 10.0;
                    e.B1 = v[4] == 1;
                    e.B2 = v[5] == 1;
                    e.B3 = v[6] == 1;
                    e.B4 = v[7] == 1;
                    e.B5 = v[8] == 1;
                    e.S1 = cut(rest, 100);
                    // Texts and lines take the numeric code of their template, while a symbol
                    // reads its own from the line.
                    e.Kod_l = l;
                    break;
                }
                default: {
                    e.Typ = kind == 2 ? ClosedType : OpenType;
                    const auto v = blankInts(values, 5, nullptr);
                    for (std::size_t k = 0; k < 4; ++k) e.F[k] = v[k] / 10.0;
                    // The fifth number is kept whole; only the first four are tenths.
                    e.I1 = v[4];
                    e.Kod_l = l;
                    break;
                }
            }
            kinds[kind].push_back(std::move(e));
        }
        for (auto& k : kinds)
            for (auto& e : k) c.Elements.push_back(std::move(e));
        out.push_back(std::move(c));
    }
    return out;
}

int ConvertOldDefinitions(const std::string& folder, const std::string& iniPath) {
    CreateTemplateTables(folder);
    const std::vector<ConvertedTemplate> read = ReadOldDefinitions(iniPath);
    // The tables were made above, as the store's constructor doesn't create them. The records are
    // added to rows already there, so converting the same file twice doubles them. The result
    // counts templates, not elements.
    TemplateStore store(folder);
    for (const ConvertedTemplate& c : read) {
        const std::int32_t id = store.AddTemplate(c.Template);
        // A copy of each element, since its Id_o can only be filled in now that the template has
        // its id.
        for (ElementRecord e : c.Elements) {
            e.Id_o = id;
            store.AddElement(e);
        }
    }
    return static_cast<int>(read.size());
}

// ---------------------------------------------------------------- the store

TemplateStore::TemplateStore(std::string folder) : folder_(std::move(folder)) {}

bool TemplateStore::TemplatesExist() const { return db::tableExists(folder_ + "/" + kTemplates); }

std::vector<std::string> TemplateStore::Layers() const {
    db::Query r(folder_);
    r.exec("SELECT DISTINCT warstwa FROM " + q(kTemplates) + " ORDER BY warstwa");
    std::vector<std::string> out;
    while (r.next()) out.push_back(r.asString(0));
    return out;
}

std::vector<TemplateRecord> TemplateStore::TemplatesOfLayer(const std::string& layer) const {
    db::Query r(folder_);
    // The id settles the order of templates with equal kod_z, so the list comes out the same each
    // time.
    r.exec("SELECT * FROM " + q(kTemplates) + " WHERE warstwa = ? ORDER BY kod_z, id", {layer});
    std::vector<TemplateRecord> out;
    while (r.next()) out.push_back(templateRow(r));
    return out;
}

std::vector<TemplateRecord> TemplateStore::AllTemplates(const std::string& orderBy) const {
    // A column name can't be bound as a parameter, so the text given is only compared with this
    // list and the literal from it goes into the statement. Any other name sorts by kod_z.
    static const char* const allowed[] = {"kod_z", "kod_l", "opis", "warstwa"};
    const char* column = "kod_z";
    for (const char* a : allowed)
        if (orderBy == a) column = a;
    db::Query r(folder_);
    r.exec("SELECT * FROM " + q(kTemplates) + " ORDER BY " + column + ", id");
    std::vector<TemplateRecord> out;
    while (r.next()) out.push_back(templateRow(r));
    return out;
}

std::optional<TemplateRecord> TemplateStore::Template(std::int32_t id) const {
    db::Query r(folder_);
    r.exec("SELECT * FROM " + q(kTemplates) + " WHERE id = ?", {id});
    if (!r.next()) return std::nullopt;
    return templateRow(r);
}

std::vector<ElementRecord> TemplateStore::ElementsOf(std::int32_t templateId) const {
    db::Query r(folder_);
    r.exec("SELECT * FROM " + q(kElements) + " WHERE id_o = ? ORDER BY id", {templateId});
    std::vector<ElementRecord> out;
    while (r.next()) out.push_back(elementRow(r));
    return out;
}

std::optional<ElementRecord> TemplateStore::Element(std::int32_t id) const {
    db::Query r(folder_);
    r.exec("SELECT * FROM " + q(kElements) + " WHERE id = ?", {id});
    if (!r.next()) return std::nullopt;
    return elementRow(r);
}

std::vector<ElementRecord> TemplateStore::AllElements() const {
    db::Query r(folder_);
    r.exec("SELECT * FROM " + q(kElements) + " ORDER BY id");
    std::vector<ElementRecord> out;
    while (r.next()) out.push_back(elementRow(r));
    return out;
}

std::vector<TemplateRecord> TemplateStore::FindByCode(const std::string& typed) const {
    db::Query r(folder_);
    // Tries the typed code in lower and in upper case and may return several templates: "bud"
    // finds "bud" and "BUD", but not a stored "Bud". FindByPrefix folds both sides instead.
    r.exec("SELECT * FROM " + q(kTemplates) + " WHERE kod_z = ? OR kod_z = ? ORDER BY id",
           {kavro::text::toLower(typed), kavro::text::toUpper(typed)});
    std::vector<TemplateRecord> out;
    while (r.next()) out.push_back(templateRow(r));
    return out;
}

std::optional<TemplateRecord> TemplateStore::FindByPrefix(const std::string& typed) const {
    const std::string folded = kavro::text::foldCase(typed);
    // Compared here rather than in SQL so that both sides go through the same case folding. rfind
    // from position 0 can match only at the start, so "bu" hits "BUD" but not "ABU". The first hit
    // in kod_z order wins.
    for (const TemplateRecord& t : AllTemplates("kod_z"))
        if (kavro::text::foldCase(t.Kod_z).rfind(folded, 0) == 0) return t;
    return std::nullopt;
}

std::int32_t TemplateStore::AddTemplate(const TemplateRecord& t) {
    db::Query w(folder_);
    w.exec("INSERT INTO " + q(kTemplates) + " (kod_z, kod_l, opis, warstwa) VALUES (?, ?, ?, ?)",
           {t.Kod_z, t.Kod_l, t.Opis, t.Warstwa});
    db::Query r(folder_);
    // The new id is read back as the largest one, which holds as long as ids grow and nothing else
    // inserts between the two statements. Callers select the new row or link elements by it.
    r.exec("SELECT MAX(id) FROM " + q(kTemplates));
    return r.next() ? static_cast<std::int32_t>(r.asInteger(0)) : 0;
}

void TemplateStore::UpdateTemplate(const TemplateRecord& t) {
    db::Query w(folder_);
    w.exec("UPDATE " + q(kTemplates) + " SET kod_z = ?, kod_l = ?, opis = ?, warstwa = ? WHERE id = ?",
           {t.Kod_z, t.Kod_l, t.Opis, t.Warstwa, t.Id});
}

void TemplateStore::DeleteTemplate(std::int32_t id) {
    db::Query w(folder_);
    w.exec("DELETE FROM " + q(kTemplates) + " WHERE id = ?", {id});
}

std::int32_t TemplateStore::AddElement(const ElementRecord& e) {
    db::Query w(folder_);
    w.exec("INSERT INTO " + q(kElements) + " (" + kElementColumns +
               ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           elementValues(e));
    db::Query r(folder_);
    r.exec("SELECT MAX(id) FROM " + q(kElements));
    return r.next() ? static_cast<std::int32_t>(r.asInteger(0)) : 0;
}

void TemplateStore::UpdateElement(const ElementRecord& e) {
    std::vector<db::Value> v = elementValues(e);
    // The id goes last because WHERE holds the last placeholder; ReplaceAll puts it first.
    v.push_back(e.Id);
    db::Query w(folder_);
    w.exec("UPDATE " + q(kElements) +
               " SET typ = ?, nazwa = ?, id_o = ?, kod_z = ?, kod_l = ?, f1 = ?, f2 = ?, f3 = ?, f4 = ?, i1 = ?,"
               " i2 = ?, i3 = ?, i4 = ?, f5 = ?, b1 = ?, b2 = ?, b3 = ?, b4 = ?, b5 = ?, s1 = ?, s2 = ?, kolor = ?"
               " WHERE id = ?",
           v);
}

void TemplateStore::DeleteElement(std::int32_t id) {
    db::Query w(folder_);
    w.exec("DELETE FROM " + q(kElements) + " WHERE id = ?", {id});
}

void TemplateStore::Clear() {
    db::Query w(folder_);
    w.exec("DELETE FROM " + q(kElements));
    w.exec("DELETE FROM " + q(kTemplates));
}

void TemplateStore::ReplaceAll(const std::vector<TemplateRecord>& templates,
                               const std::vector<ElementRecord>& elements) {
    // Both tables must exist before they are opened for the transaction.
    CreateTemplateTables(folder_);
    db::Table ob = db::Table::open(folder_ + "/" + kTemplates);
    db::Table el = db::Table::open(folder_ + "/" + kElements);
    // Opened over both tables before the first delete, so that emptying and refilling belong
    // together. The commit is the last step and is reached only when no statement has thrown.
    db::Transaction tx({&ob, &el});
    db::Query w(folder_);
    w.exec("DELETE FROM " + q(kElements));
    w.exec("DELETE FROM " + q(kTemplates));
    // Ids are written as given, not assigned anew as in AddTemplate, so the id_o values of the
    // elements still point at their templates.
    for (const TemplateRecord& t : templates)
        w.exec("INSERT INTO " + q(kTemplates) + " (id, kod_z, kod_l, opis, warstwa) VALUES (?, ?, ?, ?, ?)",
               {t.Id, t.Kod_z, t.Kod_l, t.Opis, t.Warstwa});
    for (const ElementRecord& e : elements) {
        // The id leads the 22 values of elementValues, making the 23 that this statement binds.
        std::vector<db::Value> v{e.Id};
        for (db::Value& x : elementValues(e)) v.push_back(std::move(x));
        w.exec("INSERT INTO " + q(kElements) + " (id, " + kElementColumns +
                   ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               v);
    }
    tx.commit();
}

void TemplateStore::MergeLayers(const std::string& from, const std::string& to) {
    db::Query w(folder_);
    // The new name is bound first, then the one to look for. Elements need no change, as they
    // refer to the template's id and not to its layer. A target name that no template uses yet
    // simply renames the layer.
    w.exec("UPDATE " + q(kTemplates) + " SET warstwa = ? WHERE warstwa = ?", {to, from});
}

void TemplateStore::MoveTemplate(std::int32_t id, const std::string& to) {
    db::Query w(folder_);
    w.exec("UPDATE " + q(kTemplates) + " SET warstwa = ? WHERE id = ?", {to, id});
}

}  // namespace kavro::templates
