/*
 * Moves marked points between tables through an in-memory clipboard and keeps the recent object
 * codes in a small binary file. The constructor loads that file and the destructor writes it back.
 * Copy and cut first gather records from the table and replace the clipboard only once that work
 * has succeeded; paste feeds the records to the point store as one batch. Codes travel as text and
 * are looked up again in the receiving table. The three table operations switch the index of the
 * shared point cursor and put it back to "moj" when they complete.
 */
#include "core/pointstore/TPolStr.h"

#include <algorithm>
#include <cstring>

#include "core/codes/codelookups.h"
#include "core/pointstore/pointstore.h"
#include "core/store/Ttabele.h"
#include "core/store/editscope.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

namespace {

using kavro::db::DbError;
using kavro::db::Value;
using kavro::store::HelperPointMark;

// Both names are part of the file layout: a changed name makes the reader reject existing files.
constexpr char kContainer[] = "TStDQue";
constexpr char kItem[] = "TStListNode";

// The length takes one byte, so a name may have at most 255 characters. "TStDQue" becomes 0x06,
// 0x07 and its seven letters.
void putName(std::string& out, const char* name) {
    out += '\x06';
    out += static_cast<char>(std::strlen(name));
    out += name;
}

// Consumes the name only on a full match; otherwise `in` stays as it was. The size test comes
// first because the lines after it read the two header bytes.
bool takeName(std::string_view& in, const char* name) {
    const std::size_t n = std::strlen(name);
    if (in.size() < 2 + n || in[0] != '\x06' || static_cast<unsigned char>(in[1]) != n) return false;
    if (in.substr(2, n) != name) return false;
    in.remove_prefix(2 + n);
    return true;
}

// Lowest byte first: 300 (0x012C) in two bytes gives 0x2C, 0x01.
void putLittleEndian(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The caller checks that `bytes` bytes are there. The cast to unsigned char keeps a byte of 0x80
// or more from filling the higher bits with ones; the sign is restored by the caller.
std::uint32_t takeLittleEndian(std::string_view in, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint32_t(static_cast<unsigned char>(in[static_cast<std::size_t>(i)])) << (8 * i);
    return v;
}

// Reads the row the cursor stands on. Blank coordinates become 0, and the code is taken as text
// because its id belongs to this table's dictionary.
ClipboardPoint clipboardRecord(Ttabele& t, bool withId) {
    PointFieldRefs& f = t.PointFields;
    ClipboardPoint p;
    p.Numer = kavro::text::leftChars(f.Numer->asString(), 20);
    p.Snum = kavro::text::leftChars(f.Snum->asString(), 20);
    p.X = f.X->isNull() ? 0 : f.X->asFloat();
    p.Y = f.Y->isNull() ? 0 : f.Y->asFloat();
    p.H = f.H->isNull() ? 0 : f.H->asFloat();
    p.Code = kavro::text::leftChars(t.GetCodeText(static_cast<std::int32_t>(f.Kod->asInteger())), 5);
    p.Id_p = withId ? static_cast<std::int32_t>(f.Id_p->asInteger()) : 0;
    return p;
}

bool markedPoint(Ttabele& t) {
    PointFieldRefs& f = t.PointFields;
    return f.Ozn->asBool() && f.pomoc->asInteger() != HelperPointMark;
}

void showDbError(const DbError& e) { kavro::ui::showError(e.message()); }

// One transaction over the table's open cursors.
class TableWriteScope {
public:
    // Leaving the scope without commit() rolls the writes back, so an exception halfway through
    // undoes them all.
    explicit TableWriteScope(Ttabele& t)
        : scope_(t.Points, {&t.Points, &t.O, &t.L, &t.CZ, &t.DP, &t.N, &t.Opis, &t.Owik, &t.Spare}) {}
    void commit() { scope_.commit(); }

private:
    kavro::store::EditScope scope_;
};

}  // namespace

std::string WriteRecentCodesStream(const std::deque<std::int32_t>& codes) {
    std::string out;
    putName(out, kContainer);
    putName(out, kItem);
    out += '\x01';
    for (std::int32_t c : codes) {
        // The narrowest form is chosen by signed range: 127 takes one byte, while 200 takes two
        // and is written as 0x03, 0xC8, 0x00.
        if (c >= -128 && c <= 127) {
            out += '\x02';
            putLittleEndian(out, static_cast<std::uint32_t>(c), 1);
        } else if (c >= -32768 && c <= 32767) {
            out += '\x03';
            putLittleEndian(out, static_cast<std::uint32_t>(c), 2);
        } else {
            out += '\x04';
            putLittleEndian(out, static_cast<std::uint32_t>(c), 4);
        }
    }
    // Appended as a character; the same byte as a string literal would count as empty and add
    // nothing.
    out += '\x00';
    return out;
}

// Checks the layout strictly up to the end mark, and ignores bytes after it.
std::optional<std::deque<std::int32_t>> ReadRecentCodesStream(std::string_view in) {
    if (!takeName(in, kContainer) || !takeName(in, kItem)) return std::nullopt;
    if (in.empty() || in[0] != '\x01') return std::nullopt;
    in.remove_prefix(1);
    std::deque<std::int32_t> codes;
    while (true) {
        if (in.empty()) return std::nullopt;  // no list end
        const char tag = in[0];
        in.remove_prefix(1);
        if (tag == '\x00') break;
        int bytes = 0;
        if (tag == '\x02') bytes = 1;
        else if (tag == '\x03') bytes = 2;
        else if (tag == '\x04') bytes = 4;
        else return std::nullopt;
        if (in.size() < static_cast<std::size_t>(bytes)) return std::nullopt;
        const std::uint32_t raw = takeLittleEndian(in, bytes);
        in.remove_prefix(static_cast<std::size_t>(bytes));
        std::int32_t v = 0;
        // Narrowing to the stored width brings the sign back: the byte 0xFE reads as 254 and
        // becomes -2.
        if (bytes == 1) v = static_cast<std::int8_t>(raw);
        else if (bytes == 2) v = static_cast<std::int16_t>(raw);
        else v = static_cast<std::int32_t>(raw);
        // -1 means no code and is dropped, as are codes beyond the fifteenth. Reading still goes
        // on to the end mark, so a broken tail rejects the whole list.
        if (v != -1 && codes.size() < TPolStr::MaxRecentCodes) codes.push_back(v);
    }
    return codes;
}

TPolStr::TPolStr(std::string recentCodesFile) : file_(std::move(recentCodesFile)) {
    if (file_.empty()) file_ = ProgramBinFile("kody.q");
    if (kavro::fs::isDirectory(file_)) return;
    if (const auto bytes = kavro::fs::readFile(file_)) {
        // Bytes that do not follow the layout leave the list empty.
        if (auto codes = ReadRecentCodesStream(*bytes)) codes_ = std::move(*codes);
    }
}

TPolStr::~TPolStr() { SaveRecentCodes(); }

bool TPolStr::SaveRecentCodes() const {
    // Called from the destructor, where an escaping exception would end the program, so everything
    // is caught.
    try {
        kavro::fs::writeFileAtomic(file_, WriteRecentCodesStream(codes_));
        return true;
    } catch (...) {
        return false;
    }
}

void TPolStr::AddRecentCode(std::int32_t code) {
    if (code == -1) return;
    if (codes_.size() >= MaxRecentCodes) codes_.pop_back();
    // A code already listed moves to the front instead of appearing twice: 3, 5, 7 with 5 used
    // again becomes 5, 3, 7.
    codes_.erase(std::remove(codes_.begin(), codes_.end(), code), codes_.end());
    codes_.push_front(code);
}

std::vector<RecentCodeItem> TPolStr::RecentCodesMenuItems(bool characterCodes) const {
    std::vector<RecentCodeItem> items;
    for (std::int32_t c : codes_) {
        const std::string text = GetCodeText(Codes, c, characterCodes);
        // Only the caption is cut to five characters; the object name is looked up with the full
        // text.
        items.push_back({c, kavro::text::toUpper(kavro::text::leftChars(text, 5)) + " \t" +
                                CodeObjectName(Codes, text, characterCodes)});
    }
    return items;
}

void CopyMarkedPoints(Ttabele& table, TPolStr& clipboard) {
    kavro::db::Table& pts = table.Points;
    bool anyMarked = false;
    try {
        // The index on the mark answers whether there is a marked row without a walk through the
        // table.
        pts.setIndex("oznn");
        anyMarked = pts.findKey({Value(true)});
        pts.setIndex("moj");
    } catch (const DbError& e) {
        showDbError(e);
        return;
    }
    if (!anyMarked) return;
    kavro::ui::ProgressScope progress(static_cast<int>(pts.recordCount()));
    try {
        // Gathered aside first, so an error during the walk leaves the old clipboard whole.
        std::vector<ClipboardPoint> copied;
        int n = 0;
        for (pts.first(); pts.hasCurrent();) {
            if (markedPoint(table)) copied.push_back(clipboardRecord(table, false));
            progress.set(++n);
            pts.next();
            if (pts.eof()) break;
        }
        clipboard.ClearPoints();
        for (const ClipboardPoint& p : copied) clipboard.AddPoint(p);
    } catch (const DbError& e) {
        showDbError(e);
    }
}

void CutMarkedPoints(Ttabele& table, TPolStr& clipboard, const PointStoreHooks& hooks) {
    if (table.Options.ConfirmObjectDelete &&
        !kavro::ui::askYesNo("Usunięcie punktów spowoduje usunięcie wszystkich obiektów do nich zaczepionych."
                             " Czy chcesz kontynuować ?"))
        return;
    kavro::db::Table& pts = table.Points;
    if (pts.isReadOnly()) {
        kavro::ui::showError("Tabela jest otwarta tylko do odczytu");
        return;
    }
    try {
        // The rows are gathered before the first deletion, so the walk does not run over a
        // changing table. Their Id_p values find them again afterwards.
        std::vector<ClipboardPoint> cut;
        for (pts.first(); pts.hasCurrent();) {
            if (markedPoint(table)) cut.push_back(clipboardRecord(table, true));
            pts.next();
            if (pts.eof()) break;
        }
        kavro::ui::ProgressScope progress(static_cast<int>(cut.size()));
        {
            TableWriteScope tx(table);
            pts.setIndex("id_p");
            for (std::size_t i = 0; i < cut.size(); ++i) {
                const std::int32_t id = cut[i].Id_p;
                if (pts.findKey({Value(id)})) {
                    // The layer is read now, while the cursor is still on the row. Points on layer
                    // 0 skip the detaching.
                    const auto layer = static_cast<std::int32_t>(table.PointFields.Warstwa->asInteger());
                    if (table.HasMapTables() && layer > 0 && hooks.DetachPoint)
                        hooks.DetachPoint(table, id, layer, true);
                    // The hook may have moved the cursor, so the row is looked up again; without
                    // this, another row could be deleted.
                    if (pts.findKey({Value(id)})) pts.deleteRow();
                }
                progress.set(static_cast<int>(i + 1));
            }
            tx.commit();
        }
        // Reached only after the commit: if the deletion fails, both the rows and the old
        // clipboard remain.
        clipboard.ClearPoints();
        for (const ClipboardPoint& p : cut) clipboard.AddPoint(p);
        pts.setIndex("moj");
    } catch (const DbError& e) {
        showDbError(e);
    }
}

void PastePoints(Ttabele& table, const TPolStr& clipboard, PointStoreSession& store) {
    kavro::db::Table& pts = table.Points;
    if (pts.isReadOnly()) {
        kavro::ui::showError("Tabela jest otwarta tylko do odczytu");
        return;
    }
    kavro::ui::ProgressScope progress(static_cast<int>(clipboard.Count()));
    // Clears the answers left from an earlier batch, such as "stop" or "overwrite all", and opens
    // the batch that EndPointStore closes below.
    BeginPointStore(store);
    try {
        for (std::size_t i = 0; i < clipboard.Count(); ++i) {
            const ClipboardPoint& c = clipboard.Point(i);
            PointRecord r;
            r.number = kavro::text::leftChars(c.Numer, PointRecord::NumberLength);
            r.X = c.X;
            r.Y = c.Y;
            r.H = c.H;
            r.code = kavro::text::leftChars(c.Code, PointRecord::CodeLength);
            if (!r.number.empty()) {
                StorePoint(store, r, nullptr, &table);
                if (store.StoreAborted) break;
                // StorePoint sets this id to -1 at its start, so a positive value names the row it
                // has just written or matched. It does not write Snum, which is therefore added
                // here.
                if (table.LastStoredPointId > 0) {
                    pts.setIndex("id_p");
                    if (pts.findKey({Value(table.LastStoredPointId)})) {
                        pts.edit();
                        table.PointFields.Snum->setString(c.Snum);
                        pts.post();
                    }
                }
            } else {
                // Unnumbered points are written directly: depending on the options, StorePoint
                // would give them a helper number or drop them. Without a code, or with an unknown
                // one, the row is written with a negative code id.
                const std::int32_t code = r.code.empty() ? -1 : table.FindCodeId(r.code);
                if (!r.code.empty() && code < 0) ReportUnknownCode(store, r.code, r.number);
                {
                    // The new row and its code assignment succeed or fail together.
                    TableWriteScope tx(table);
                    PointFieldRefs& f = table.PointFields;
                    pts.append();
                    f.Numer->setString("");
                    f.Snum->setString(c.Snum);
                    f.sort->setInteger(NumberSortValue(""));
                    f.Kod->setInteger(code);
                    f.H->setFloat(r.H);
                    f.X->setFloat(r.X);
                    f.Y->setFloat(r.Y);
                    f.Warstwa->setInteger(0);
                    f.pomoc->setInteger(0);
                    f.Ozn->setBool(false);
                    pts.post();
                    // The id is read after the post, and the row starts on layer 0 until the hook
                    // assigns the layer of its code.
                    const auto id = static_cast<std::int32_t>(f.Id_p->asInteger());
                    if (store.Hooks.SetPointCode) store.Hooks.SetPointCode(table, id, code, false);
                    tx.commit();
                }
            }
            progress.set(static_cast<int>(i + 1));
        }
    } catch (const DbError& e) {
        showDbError(e);
    }
    // Runs after a stop or an error as well, so the batch is committed and the unknown codes
    // gathered on the way are reported. Its own try block shows a failure here separately.
    try {
        EndPointStore(store, &table);
        pts.setIndex("moj");
    } catch (const DbError& e) {
        showDbError(e);
    }
}
