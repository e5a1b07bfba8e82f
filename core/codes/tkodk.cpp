#include "core/codes/tkodk.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/codes/codestream.h"
#include "core/services/lastcodes.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"

namespace {

constexpr std::int32_t kLowestId = std::numeric_limits<std::int32_t>::min();

// kod_z in code page 1250 bytes: the order of character codes. Characters the
// code page lacks fall back to the UTF-8 text as a tie-break (see CharKey).
std::string charOrderBytes(std::string_view kodZ) {
    return kavro::text::fromUtf8(kodZ, kavro::text::CodePage::Cp1250, '?');
}

bool equalsAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

struct Entry {
    CodeRecord rec;
    std::string order;  // charOrderBytes(rec.kod_z)
};

// (kod_z, id_k); std::string compares as unsigned bytes, a proper prefix first.
struct CharKey {
    std::string order;
    std::string text;
    std::int32_t id;
    auto operator<=>(const CharKey&) const = default;
};

using NumKey = std::pair<std::int32_t, std::int32_t>;  // (kod_l, id_k)

CharKey charKey(const Entry& e) { return {e.order, e.rec.kod_z, e.rec.id_k}; }
CharKey charKey(const std::string& kodZ, std::int32_t id) { return {charOrderBytes(kodZ), kodZ, id}; }
NumKey numKey(const CodeRecord& r) { return {r.kod_l, r.id_k}; }

CodeRecord normalised(CodeRecord r) {
    r.kod_z = kavro::text::toUpper(kavro::text::leftChars(r.kod_z, CodeCharLength));
    r.n_obiektu = kavro::text::leftChars(r.n_obiektu, CodeNameLength);
    return r;
}

std::int32_t toId(const kavro::db::Field& f, const std::string& path) {
    const std::int64_t v = f.asInteger();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw kavro::CodeDictionaryError("Tabela kodów " + path + ": wartość pola " + f.name() +
                                         " poza zakresem (" + std::to_string(v) + ").");
    return static_cast<std::int32_t>(v);
}

// The rows of a code table in table order; the first row of an id_k wins.
std::vector<CodeRecord> importTable(const std::string& path) {
    kavro::db::Table t = kavro::db::Table::open(path, kavro::db::OpenMode::ReadOnly);
    kavro::db::Field idK = t.field("id_k");
    kavro::db::Field kodZ = t.field("kod_z");
    kavro::db::Field kodL = t.field("kod_l");
    kavro::db::Field grupa = t.field("grupa");
    kavro::db::Field name = t.field("n_obiektu");
    std::map<std::int32_t, CodeRecord> byId;
    for (t.first(); !t.eof(); t.next()) {
        if (!t.hasCurrent()) break;
        CodeRecord r;
        r.id_k = toId(idK, path);
        if (byId.count(r.id_k)) continue;
        r.kod_z = kavro::text::leftChars(kodZ.asString(), CodeCharLength);
        r.kod_l = toId(kodL, path);
        r.grupa = toId(grupa, path);
        r.n_obiektu = kavro::text::leftChars(name.asString(), CodeNameLength);
        r.symbol = r.id_k;
        byId.emplace(r.id_k, std::move(r));
    }
    t.close();
    std::vector<CodeRecord> out;
    out.reserve(byId.size());
    for (auto& [id, r] : byId) out.push_back(std::move(r));
    return out;
}

}  // namespace

struct tkodk::Impl {
    std::map<std::int32_t, std::unique_ptr<Entry>> byId;  // owns the records
    std::map<CharKey, Entry*> byChar;
    std::map<NumKey, Entry*> byNum;
    std::vector<Entry*> rows;

    void clear() {
        rows.clear();
        byChar.clear();
        byNum.clear();
        byId.clear();
    }

    Entry* find(std::int32_t id) const {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second.get();
    }

    void index(Entry* e) {
        byChar.emplace(charKey(*e), e);
        byNum.emplace(numKey(e->rec), e);
    }
    void unindex(Entry* e) {
        byChar.erase(charKey(*e));
        byNum.erase(numKey(e->rec));
    }
};

tkodk::tkodk() : impl_(std::make_unique<Impl>()) {}
tkodk::~tkodk() = default;

std::string tkodk::StreamPath() const { return kavro::fs::resolveNoCase(Folder, TableName); }

void tkodk::Load() {
    impl_->clear();
    indexMode_ = 0;
    loadFailed_ = true;  // until the end is reached
    if (TableName.empty())
        throw kavro::CodeDictionaryError("Nie podano nazwy tabeli kodów (folder " + Folder + ").");

    const std::string streamPath = StreamPath();
    const std::string tablePath = kavro::fs::resolveNoCase(Folder, TableName + ".db");
    if (!kavro::fs::exists(streamPath) && kavro::db::tableExists(tablePath))
        kavro::fs::writeFileAtomic(streamPath, EncodeCodeStream(importTable(tablePath)));

    if (const std::optional<std::string> bytes = kavro::fs::readFile(streamPath)) {
        std::vector<CodeRecord> records = DecodeCodeStream(*bytes, streamPath);
        Impl fresh;
        for (CodeRecord& r : records) {
            auto e = std::make_unique<Entry>();
            e->order = charOrderBytes(r.kod_z);
            e->rec = std::move(r);
            const std::int32_t id = e->rec.id_k;
            fresh.byId.emplace(id, std::move(e));  // a repeated id_k: the first one stays
        }
        for (auto& [id, e] : fresh.byId) {
            fresh.index(e.get());
            fresh.rows.push_back(e.get());
        }
        if (!fresh.byId.empty()) highestId_ = fresh.byId.rbegin()->first;
        std::swap(*impl_, fresh);
    }
    loadFailed_ = false;
}

void tkodk::Save() {
    const std::string path = StreamPath();
    if (loadFailed_)
        throw kavro::CodeDictionaryError("Słownik kodów nie został wczytany z pliku " + path +
                                         ", więc plik nie zostanie nadpisany.");
    std::vector<CodeRecord> records;
    records.reserve(impl_->byId.size());
    for (const auto& [id, e] : impl_->byId) records.push_back(e->rec);
    kavro::fs::writeFileAtomic(path, EncodeCodeStream(records));
}

void tkodk::SetIndexfieldnames(std::string_view name) {
    if (equalsAscii(name, "id_k"))
        indexMode_ = 0;
    else if (equalsAscii(name, "kod_z"))
        indexMode_ = 1;
    else if (equalsAscii(name, "kod_l"))
        indexMode_ = 2;
}

std::string tkodk::GetIndexfieldnames() const {
    switch (indexMode_) {
        case 1: return "kod_z";
        case 2: return "kod_l";
        default: return "id_k";
    }
}

int tkodk::GetRecordcount() const { return static_cast<int>(impl_->byId.size()); }

bool tkodk::FindKey() {
    Current.kod_z = kavro::text::toUpper(kavro::text::leftChars(Current.kod_z, CodeCharLength));
    const CodeRecord key = Current;
    switch (indexMode_) {
        case 1: {
            Current.id_k = -1;
            auto it = impl_->byChar.lower_bound(charKey(key.kod_z, kLowestId));
            if (it == impl_->byChar.end()) return false;
            Current = it->second->rec;
            return Current.kod_z == key.kod_z;
        }
        case 2: {
            Current.id_k = -1;
            auto it = impl_->byNum.lower_bound(NumKey{key.kod_l, kLowestId});
            if (it == impl_->byNum.end()) return false;
            Current = it->second->rec;
            return Current.kod_l == key.kod_l;
        }
        default: {
            const Entry* e = impl_->find(key.id_k);
            if (!e) return false;
            Current = e->rec;
            return true;
        }
    }
}

void tkodk::First() {
    const Entry* e = nullptr;
    switch (indexMode_) {
        case 1:
            if (!impl_->byChar.empty()) e = impl_->byChar.begin()->second;
            break;
        case 2:
            if (!impl_->byNum.empty()) e = impl_->byNum.begin()->second;
            break;
        default:
            if (!impl_->byId.empty()) e = impl_->byId.begin()->second.get();
            break;
    }
    if (!e) return;
    Current = e->rec;
    eof_ = false;
}

namespace {
template <typename Map, typename Key>
auto successorOrFirst(const Map& m, const Key& key) {
    auto it = m.find(key);
    return it == m.end() ? m.begin() : std::next(it);
}
}  // namespace

void tkodk::Next() {
    const Entry* e = nullptr;
    switch (indexMode_) {
        case 1: {
            auto it = successorOrFirst(impl_->byChar, charKey(Current.kod_z, Current.id_k));
            if (it != impl_->byChar.end()) e = it->second;
            break;
        }
        case 2: {
            auto it = successorOrFirst(impl_->byNum, numKey(Current));
            if (it != impl_->byNum.end()) e = it->second;
            break;
        }
        default: {
            auto it = successorOrFirst(impl_->byId, Current.id_k);
            if (it != impl_->byId.end()) e = it->second.get();
            break;
        }
    }
    if (!e) {
        eof_ = true;
        return;
    }
    Current = e->rec;
    eof_ = false;
}

void tkodk::NewId() {
    ++highestId_;
    Current.id_k = highestId_;
}

void tkodk::Post() {
    Current = normalised(std::move(Current));
    if (Entry* e = impl_->find(Current.id_k)) {
        impl_->unindex(e);
        e->rec = Current;
        e->order = charOrderBytes(e->rec.kod_z);
        impl_->index(e);
        return;
    }
    auto owned = std::make_unique<Entry>();
    owned->rec = Current;
    owned->order = charOrderBytes(owned->rec.kod_z);
    Entry* e = owned.get();
    impl_->byId.emplace(Current.id_k, std::move(owned));
    impl_->rows.push_back(e);
    impl_->index(e);
}

void tkodk::Delete() {
    // By id_k, with the record's own keys, so that a buffer whose other fields
    // were changed can never leave the orders pointing at a freed record.
    Entry* e = impl_->find(Current.id_k);
    if (!e) return;
    impl_->unindex(e);
    auto row = std::find(impl_->rows.begin(), impl_->rows.end(), e);
    if (row != impl_->rows.end()) impl_->rows.erase(row);
    impl_->byId.erase(Current.id_k);
}

void tkodk::SortList(std::string_view fieldName) {
    auto& rows = impl_->rows;
    if (equalsAscii(fieldName, "kod_z")) {
        std::sort(rows.begin(), rows.end(), [](const Entry* a, const Entry* b) { return charKey(*a) < charKey(*b); });
    } else if (equalsAscii(fieldName, "kod_l")) {
        std::sort(rows.begin(), rows.end(), [](const Entry* a, const Entry* b) { return numKey(a->rec) < numKey(b->rec); });
    } else if (equalsAscii(fieldName, "grupa")) {
        std::sort(rows.begin(), rows.end(), [](const Entry* a, const Entry* b) {
            return std::pair(a->rec.grupa, a->rec.id_k) < std::pair(b->rec.grupa, b->rec.id_k);
        });
    }
}

int tkodk::RowCount() const { return static_cast<int>(impl_->rows.size()); }

const CodeRecord& tkodk::Row(int index) const {
    if (index < 0 || index >= RowCount()) throw std::out_of_range("tkodk::Row");
    return impl_->rows[static_cast<std::size_t>(index)]->rec;
}

const CodeRecord* tkodk::LastRecord() const {
    return impl_->byId.empty() ? nullptr : &impl_->byId.rbegin()->second->rec;
}

const CodeRecord* tkodk::FindById(std::int32_t id) const {
    const Entry* e = impl_->find(id);
    return e ? &e->rec : nullptr;
}

LastCodeLookup RecentCodeLookup(const tkodk* dictionary) {
    if (!dictionary) return {};
    return [dictionary](std::int32_t code, std::string& name, std::int32_t& numericCode) {
        const CodeRecord* r = dictionary->FindById(code);
        if (!r) return false;
        name = r->kod_z;
        numericCode = r->kod_l;
        return true;
    };
}
