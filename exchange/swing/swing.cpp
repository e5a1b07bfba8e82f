/*
 * Turns a map into the text of a SWING file: a fixed head, a header block copied from an
 * installation file, the element groups, and then the objects, texts and points that no group has
 * written. Writer notes each element it handles in a set of written ones, which is why the groups
 * must come before the free elements. Text gathers as UTF-8 and is converted to code page 1250 on
 * each flush. SwingExportBytes builds the bytes and ExportSwingFile puts them on disk, but only if
 * no error was reported.
 */
#include "exchange/swing/swing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "core/codes/tkodk.h"
#include "core/layers/TLista_Obiektow.h"
#include "core/store/Ttabele.h"
#include "core/store/pointtable.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ini/inifile.h"
#include "platform/text/codepage.h"

namespace kavro::exchange::swing {

namespace swing_detail {

using kavro::db::DbError;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using kavro::store::NoValue;

// Touches a to z only. The bytes of other UTF-8 letters pass unchanged, so "kł1" becomes "Kł1".
std::string upperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// Line breaks of a map text become blanks.
std::string oneLine(const std::string& s) {
    std::string out;
    // "\r\n" counts as one break and gives one blank, so "a\r\nb" becomes "a b"; a lone "\r" or
    // "\n" gives one blank too.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += ' ';
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else if (s[i] == '\n') {
            out += ' ';
        } else {
            out += s[i];
        }
    }
    return out;
}

// An installation file as an INI file; none when it is missing or unreadable.
std::unique_ptr<TIniFile> openIni(const std::string& path) {
    // An empty path and a file that fails to open both end as null, which iniValue answers with
    // its default; the export goes on without the file.
    if (path.empty()) return nullptr;
    try {
        return std::make_unique<TIniFile>(path);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Values are stored in code page 1250 and returned as UTF-8. A default handed back by ReadString
// goes through the same conversion, so it should be plain ASCII, as "RR" and "" are.
std::string iniValue(const TIniFile* ini, const std::string& section, const std::string& key,
                     const std::string& def) {
    if (!ini) return def;
    try {
        return kavro::text::toUtf8(ini->ReadString(section, key, def), kavro::text::CodePage::Cp1250);
    } catch (const std::exception&) {
        return def;
    }
}

// One Writer serves one export, as n_, m_ and the set of written elements are never reset. It
// keeps references to the table and the result, so both must outlive it. The calls go head,
// headerBlock, groups, freeElements, finish.
class Writer {
public:
    Writer(Ttabele& t, const SwingFiles& files, SwingResult& r)
        : t_(t), r_(r), types_(openIni(files.TypesIni)), attributes_(openIni(files.AttributesIni)) {
        xy_ = t.Options.XYDecimals;
        h_ = t.Options.HDecimals;
        scale_ = t.MapScale;
    }

    void line(const std::string& s) { out_ += s + "\r\n"; }
    std::string xy(double v) const { return SwingFixed(v, xy_); }

    void head() {
        for (const char* l : {"SWING.w.1.01.KORDABPOL(C)1993", "KOMP:00;ASCII:05;TABKONW:00", "SWING;", "", "SS;",
                              "TS,SN; sekcja naglowkowa", "TS,SD; sekcja definicji slownikow",
                              "TS,SP; sekcja definicji pol", "TS,SW; sekcja definicji typow potomnych",
                              "TS,ST; sekcja definicji tabel", "TS,SO; sekcja czesci opisowej",
                              "TS,SG; sekcja czesci graficznej", "", "SX;"})
            line(l);
        for (const char* l : {"SN; sekcja naglowkowa", "NS,TR,0", "NS,TN,SWING", "NS,TA,Warszawa", "NS,TO,Dravinel",
                              "NS,ZN,KAVRO", "NS,UX, ", "NS,NX,X", "NS,NY,Y", "NS,NZ,Z", "SX;"})
            line(l);
    }

    // Copied as they stand, in the file's own code page.
    void headerBlock(const std::string& bytes) {
        // The block is already in the file's code page and goes straight to raw_. Without this
        // flush it would land ahead of the head, which still waits in out_.
        flush();
        std::istringstream in(bytes);
        std::string l;
        while (std::getline(in, l)) {
            // getline removes the "\n" and this removes the "\r", so files with either kind of
            // line end come out with "\r\n".
            if (!l.empty() && l.back() == '\r') l.pop_back();
            raw_ += l + "\r\n";
        }
    }

    void groups() {
        if (!t_.ElementGroups) return;
        std::vector<const ElementGroup*> gs = t_.ElementGroups->GroupsInCreationOrder();
        // Groups are numbered in the order they are written, so sorting by GroupId ties the
        // numbers to the ids and not to the order of creation. Empty groups never reach group(),
        // which therefore may call Members.front().
        std::sort(gs.begin(), gs.end(), [](const ElementGroup* a, const ElementGroup* b) { return a->GroupId < b->GroupId; });
        for (const ElementGroup* g : gs)
            if (!g->Members.empty()) group(*g);
    }

    // Objects come first because only that pass counts n_ up; the texts and points after it carry
    // the number it ended on.
    void freeElements() {
        freeObjects();
        freeTexts();
        freePoints();
    }

    std::string finish() {
        line("");
        line("SX;");
        line("");
        line("SWINGX;");
        flush();
        return raw_;
    }

private:
    void flush() {
        raw_ += kavro::text::fromUtf8(out_, kavro::text::CodePage::Cp1250);
        out_.clear();
    }

    // The letter belongs to the key because objects, texts and points come from different tables:
    // text 7 ('n') and point 7 ('p') are two elements. For objects the letter is their type.
    bool written(std::int64_t id, char letter) const { return written_.count({id, letter}) != 0; }
    void markWritten(std::int64_t id, char letter) { written_.insert({id, letter}); }

    void group(const ElementGroup& g) {
        // The number is used up even when the group is then left out: if the first group is
        // skipped, the next one is number 2.
        ++n_;
        k_ = 0;
        tkodk* codes = t_.Options.Codes;
        if (!codes) {
            ++r_.SkippedGroups;
            return;
        }
        codes->SetIndexfieldnames("kod_l");
        codes->Current.kod_l = g.GroupCode;
        // A group whose code is not in the dictionary takes no other record's.
        if (!codes->FindKey() || codes->Current.kod_l != g.GroupCode) {
            ++r_.SkippedGroups;
            return;
        }
        const std::string codeText = codes->Current.kod_z;
        const std::int32_t code = codes->Current.kod_l;
        std::string type = iniValue(types_.get(), "typy", std::to_string(g.GroupCode), "RR");
        // "RR", also the default for a code not listed, means that the group gets no record. None
        // of its members is marked by then, so freeElements still writes them one by one; the same
        // holds for the two returns above.
        if (type == "RR") return;
        // A value with a bar offers two record kinds, picked by the group's first member: "RO|RP"
        // gives "RO" when that is an object of kind d, o, u or z, and "RP" otherwise.
        if (const std::size_t bar = type.find('|'); bar != std::string::npos) {
            const char first = g.Members.front().Kind;
            type = (first == 'd' || first == 'o' || first == 'u' || first == 'z') ? type.substr(0, 2)
                                                                                    : type.substr(bar + 1, 2);
        }
        // Code "ab" with type "RP" in group 3 gives "RP,K1AB,K1ab_RP,,3,11;".
        line(type + ",K1" + upperAscii(codeText) + ",K1" + codeText + "_" + type + ",," + std::to_string(n_) + ",11;");
        hasReference_ = false;
        geometry_ = false;
        // Three passes put the geometry first, then the symbols, then the texts, whatever the
        // order of the members. groupPoint looks at geometry_, so the objects have to be done
        // before it.
        for (const GroupMember& m : g.Members)
            if (m.Kind == 'd' || m.Kind == 'o' || m.Kind == 'u' || m.Kind == 'z') {
                groupObject(m.ElementId);
                geometry_ = true;
            }
        for (const GroupMember& m : g.Members)
            if (m.Kind == 'p') groupPoint(m.ElementId, code);
        // Only the low 24 bits of MemberValue serve as the key in the attributes file.
        for (const GroupMember& m : g.Members)
            if (m.Kind == 'n') groupText(m.ElementId, m.MemberValue & 0xFFFFFF, code);
        line("X;");
        line("");
        ++r_.Groups;
    }

    // GL; the vertices; GX;. False when the object cannot be loaded.
    bool geometryOf(std::int32_t idO, std::int32_t id, char typ) {
        // Marked before loading, so an object that fails here is not tried again as a free one.
        markWritten(idO, typ);
        try {
            if (!t_.LoadObject(idO, id, typ)) return false;
        } catch (const DbError&) {
            return false;
        }
        writeLoadedGeometry(typ);
        return true;
    }

    // Reads the vertices that LoadObject left in the table, so it must follow a successful load
    // with no other load in between.
    void writeLoadedGeometry(char typ) {
        line("GL;");
        const int count = t_.VertexCount;
        for (int i = 0; i < count; ++i) {
            const VertexEntry& v = t_.Vertices[static_cast<std::size_t>(i)];
            line("P,G," + xy(v.X) + "," + xy(v.Y) + ",;");
            // "OL;" stands between vertices. After the last one every type but 'o' gets a further
            // "OL;" and "PZ;": three vertices give three "OL;" for a 'd' and two for an 'o'.
            if (i + 1 < count) {
                line("OL;");
            } else if (typ != 'o') {
                line("OL;");
                line("PZ;");
            }
        }
        line("GX;");
    }

    void groupObject(std::int32_t idO) {
        Table& o = byId(objects_, t_.O);
        if (!o.findKey({Value(idO)})) return;
        const std::string typ = o["Typ"].asString();
        if (typ.empty()) return;
        geometryOf(idO, static_cast<std::int32_t>(o["Id"].asInteger()), typ[0]);
    }

    // A null height, or one above 1e15, is written as 0.
    static double heightOf(Table& p) {
        if (p["H"].isNull()) return 0;
        const double h = p["H"].asFloat();
        return h > 1e15 ? 0 : h;
    }

    void groupPoint(std::int32_t idP, std::int32_t code) {
        Table& p = byId(points_, t_.Points);
        if (!p.findKey({Value(idP)})) {
            geometry_ = true;
            return;
        }
        markWritten(idP, 'p');
        const double x = p["X"].asFloat(), y = p["Y"].asFloat();
        // Only a group without geometry so far needs this line, so in a group of points alone the
        // first point supplies it and the rest add just their symbols.
        if (!geometry_) line("P,G," + xy(x) + "," + xy(y) + "," + SwingFixed(heightOf(p), h_) + ";");
        reference(x, y);
        const double kat = p["kat"].isNull() ? 0 : p["kat"].asFloat();
        line("S," + xy(x - x0_) + "," + xy(y - y0_) + ",K1" + std::to_string(code) + ",,," + SwingFixed(kat, 4) + ",,;");
        geometry_ = true;
        ++r_.Points;
    }

    // The first point or text of a group becomes its reference, and later positions are offsets
    // from it. With a first point at 1000, 2000 and two decimals, a second at 1010.5, 2003 is
    // written as 10.50,3.00.
    void reference(double x, double y) {
        if (hasReference_) return;
        line("PR,G," + xy(x) + "," + xy(y) + ",0;");
        x0_ = x;
        y0_ = y;
        hasReference_ = true;
    }

    void groupText(std::int32_t idN, std::int32_t value, std::int32_t code) {
        Table& n = byId(texts_, t_.N);
        if (!n.findKey({Value(idN)})) return;
        // Marked before the comma test, so a text refused here is not met again, and counted
        // twice, in freeTexts.
        markWritten(idN, 'n');
        const std::string text = oneLine(n["Napis"].asString());
        // The comma separates the fields of a record, so a text containing one is left out and
        // counted.
        if (text.find(',') != std::string::npos) {
            ++r_.SkippedTexts;
            return;
        }
        const std::string font = n["Font"].asString();
        const std::string u = !font.empty() && font.back() >= 'a' && font.back() <= 'z' ? "3" : "";
        const double x = n["X"].asFloat(), y = n["Y"].asFloat();
        // Has to run before the "I," line, which needs x0_ and y0_, and before the "D," lines, so
        // that "PR," precedes them.
        reference(x, y);
        const std::string attribute = iniValue(attributes_.get(), std::to_string(code), std::to_string(value), "");
        const bool bk = startsWith(attribute, "BK");
        const bool endsK = !text.empty() && text.back() == 'k';
        if (!attribute.empty()) {
            std::string v = text;
            // For BK attributes the value loses a final "k" and the displayed text must have one:
            // both "12" and "12k" give the value "12" and the text "12k".
            if (bk && endsK) {
                v.pop_back();
            } else if (attribute == "BFN" || attribute == "BFO") {
                // Only the first letter is raised, because the look-up knows capitals: "m" becomes
                // "M" and then "06", while a longer text such as "mx" ends as "00".
                if (!v.empty()) v = upperAscii(v.substr(0, 1)) + v.substr(1);
                v = SwingFunctionCode(v);
            } else if (attribute == "KOI") {
                v = SwingMaterialCode(v);
            }
            line("D," + attribute + ",D," + v);
        }
        // k_ restarts with each group but m_ runs through the whole file, which keeps the names
        // apart. After a first group with two texts (1_0 and 2_1) the next group starts with
        // ATT_K1_1_2.
        ++k_;
        // The height is scaled by the map: W 2.5 at scale 500 gives 1.25000. Kat is divided by
        // ten.
        line("I," + xy(x - x0_) + "," + xy(y - y0_) + "," + SwingFixed(n["Kat"].asFloat() / 10, 4) + "," + u + "," +
             SwingFixed(n["W"].asFloat() * scale_ / 1000, 5) + ",,,,1;");
        line("D,ATT_K1_" + std::to_string(k_) + "_" + std::to_string(m_) + ",D," + text + (bk && !endsK ? "k" : ""));
        ++m_;
        ++r_.Texts;
    }

    void freeObjects() {
        struct Row {
            std::int32_t IdO, Id;
            char Typ;
        };
        // The rows are collected first and the cursor closed, so LoadObject never runs in the
        // middle of this scan.
        std::vector<Row> rows;
        {
            Table o = t_.O.openAnother(OpenMode::ReadOnly);
            for (o.first(); o.hasCurrent() && !o.eof(); o.next()) {
                const std::string typ = o["Typ"].asString();
                rows.push_back({static_cast<std::int32_t>(o["Id_o"].asInteger()),
                                static_cast<std::int32_t>(o["Id"].asInteger()), typ.empty() ? '\0' : typ[0]});
            }
        }
        for (const Row& row : rows) {
            if (written(row.IdO, row.Typ)) continue;
            // Objects already written in a group take no number, but those passed over further
            // down do, so gaps in the numbering are normal.
            ++n_;
            const char c = row.Typ;
            const char* kind = (c == 'd' || c == 'u' || c == 'z') ? "RO" : (c == 'b' || c == 'h' || c == 'o') ? "RL" : nullptr;
            // Circles give no vertices here; other letters have no record kind.
            if (c == 'e') continue;
            if (!kind) {
                ++r_.SkippedObjects;
                continue;
            }
            markWritten(row.IdO, c);
            try {
                if (!t_.LoadObject(row.IdO, row.Id, c)) continue;
            } catch (const DbError&) {
                ++r_.SkippedObjects;
                continue;
            }
            // A line or an area needs at least two vertices; an object with fewer gets no record.
            if (t_.VertexCount < 2) continue;
            line(std::string(kind) + ",,,," + std::to_string(n_) + ",21;");
            writeLoadedGeometry(c);
            line("X;");
            line("");
            ++r_.FreeObjects;
        }
    }

    void freeTexts() {
        Table n = t_.N.openAnother(OpenMode::ReadOnly);
        for (n.first(); n.hasCurrent() && !n.eof(); n.next()) {
            if (written(n["Id_n"].asInteger(), 'n')) continue;
            const std::string text = oneLine(n["Napis"].asString());
            if (text.find(',') != std::string::npos) {
                ++r_.SkippedTexts;
                continue;
            }
            // Continues from the last group's count: if that group wrote two texts, the first free
            // one is TEKST3_1.
            ++k_;
            line("RT,,,," + std::to_string(n_) + ",21;");
            // Free texts and points use four decimals whatever the map's options say; groups and
            // free objects follow the option.
            line(" P,G," + SwingFixed(n["X"].asFloat(), 4) + "," + SwingFixed(n["Y"].asFloat(), 4) + ",0.0000;");
            line(" I,0.0000,0.0000," + SwingFixed(n["Kat"].asFloat() / 10, 4) + ",," +
                 SwingFixed(n["W"].asFloat() * scale_ / 1000, 5) + ",,,,1;");
            line(" D,TEKST" + std::to_string(k_) + "_1,D," + text);
            line("X;");
            line("");
            ++r_.Texts;
        }
    }

    void freePoints() {
        Table p = t_.Points.openAnother(OpenMode::ReadOnly);
        for (p.first(); p.hasCurrent() && !p.eof(); p.next()) {
            if (written(p["Id_p"].asInteger(), 'p')) continue;
            if (p["pomoc"].asInteger() == kavro::store::HelperPointMark) continue;
            const double x = p["X"].asFloat(), y = p["Y"].asFloat();
            // Written as "not less than" so that a NaN coordinate, for which every comparison is
            // false, is dropped along with the missing ones.
            if (!(x < NoValue) || !(y < NoValue)) continue;
            const std::string px = SwingFixed(x, 4), py = SwingFixed(y, 4), pz = SwingFixed(heightOf(p), 4);
            const std::string code = p["Kod"].isNull() ? "" : t_.GetCodeText(static_cast<std::int32_t>(p["Kod"].asInteger()));
            // A point without a code text becomes a line from the point to itself, two equal
            // vertices. With a code it is a symbol placed at offset 0,0 from its own reference.
            if (code.empty()) {
                line("RL,,,," + std::to_string(n_) + ",21;");
                line(" VK,0,,0,C;");
                line(" GL;");
                line("   P,G," + px + "," + py + "," + pz + ";");
                line("   OL;");
                line("   P,G," + px + "," + py + "," + pz + ";");
                line(" GX;");
            } else {
                line("RP,K1" + upperAscii(code) + ",K1" + code + "_RP,," + std::to_string(n_) + ",11;");
                line("   P,G," + px + "," + py + "," + pz + ";");
                line("   PR,G," + px + "," + py + ",0;");
                const double kat = p["kat"].isNull() ? 0 : p["kat"].asFloat();
                line("S,0,0,K1" + code + ",,," + SwingFixed(kat, 4) + ",,;");
            }
            line("X;");
            line("");
            ++r_.Points;
        }
    }

    // A cursor on the primary index of `table`, opened at the first look-up of a group member.
    static Table& byId(std::optional<Table>& cursor, const Table& table) {
        if (!cursor) {
            cursor.emplace(table.openAnother(OpenMode::ReadOnly));
            cursor->setIndex("");
        }
        return *cursor;
    }

    Ttabele& t_;
    SwingResult& r_;
    std::optional<Table> objects_, points_, texts_;
    std::unique_ptr<TIniFile> types_, attributes_;
    int xy_ = 2, h_ = 2;
    double scale_ = 500;
    int n_ = 0, k_ = 0, m_ = 0;
    bool hasReference_ = false, geometry_ = false;
    double x0_ = 0, y0_ = 0;
    std::set<std::pair<std::int64_t, char>> written_;
    std::string out_;  // UTF-8, not yet converted
    std::string raw_;  // the file so far, code page 1250
};

}  // namespace swing_detail

std::string SwingFixed(double v, int decimals) {
    // to_chars would print "inf" or "nan" for these, which is no number in a record.
    if (!std::isfinite(v)) v = 0;
    decimals = std::clamp(decimals, 0, 15);
    // The longest double has 309 digits before the point; with a sign, the point and 15 decimals
    // that is 326 characters, so the buffer holds any value.
    char buf[400];
    // to_chars ignores the locale, so the decimal sign is a point and cannot be taken for the
    // comma between fields.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    // With two decimals -0.004 comes out as "-0.00" and loses its sign below, while -0.01 contains
    // a 1 and keeps it.
    std::string s(buf, res.ptr);
    // No "-0.00" for what rounds to zero.
    if (!s.empty() && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

// The two arrays are paired by position, so an entry added to one needs its partner in the other:
// "K" is the fifth letter and gives "05". Anything but an exact match gives "00".
std::string SwingFunctionCode(const std::string& text) {
    static const char* const kLetters[] = {"B", "G", "H", "I", "K", "M", "P", "S", "T", "Z"};
    static const char* const kCodes[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"};
    for (std::size_t i = 0; i < std::size(kLetters); ++i)
        if (text == kLetters[i]) return kCodes[i];
    return "00";
}

// Matches the whole text, dots and case included. "z.u." is not caught by "z.", so the order of
// the entries matters only for the pairing with the codes.
std::string SwingMaterialCode(const std::string& text) {
    static const char* const kTexts[] = {"asf.", "bet.", "br.", "gr.", "kl.", "z.", "z.u."};
    static const char* const kCodes[] = {"01", "02", "03", "04", "05", "06", "07"};
    for (std::size_t i = 0; i < std::size(kTexts); ++i)
        if (text == kTexts[i]) return kCodes[i];
    return "00";
}

std::string SwingExportBytes(Ttabele& table, const SwingFiles& files, SwingResult& result) {
    // Cleared before anything can fail, so the counts of an earlier export never stand beside a
    // new error.
    result = {};
    std::string header;
    {
        // Unlike the two ini files the header is required: without it the export ends here, before
        // the map is read. Binary mode leaves the line ends for headerBlock to settle.
        std::ifstream in(files.HeaderFile, std::ios::binary);
        if (!in) {
            result.Error = "Nie można odczytać pliku " + files.HeaderFile;
            return {};
        }
        std::ostringstream s;
        s << in.rdbuf();
        header = s.str();
    }
    swing_detail::Writer w(table, files, result);
    try {
        w.head();
        w.headerBlock(header);
        w.line("");
        w.groups();
        w.freeElements();
    } catch (const kavro::db::DbError& e) {
        // The loads left the last object's vertices in the table; both ways out empty them again.
        table.VertexCount = 0;
        // The counts so far describe a text that is thrown away, so only the error remains. The
        // reset has to come before Error is set.
        result = {};
        result.Error = e.message();
        return {};
    }
    table.VertexCount = 0;
    return w.finish();
}

SwingResult ExportSwingFile(Ttabele& table, const std::string& fileName, const SwingFiles& files) {
    SwingResult r;
    const std::string bytes = SwingExportBytes(table, files, r);
    // An error is known by r.Error, not by empty bytes, and the target file has not been touched
    // at this point.
    if (!r.Error.empty()) return r;
    try {
        kavro::fs::writeFileAtomic(fileName, bytes);
    } catch (const kavro::fs::FsError& e) {
        // The counts belong to a file that was not written, so they are dropped before the message
        // is set.
        r = {};
        r.Error = std::string("Błąd pliku ") + fileName + ": " + e.what();
    }
    return r;
}

}  // namespace kavro::exchange::swing
