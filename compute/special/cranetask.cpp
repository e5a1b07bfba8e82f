/*
 * Moves crane tasks between memory and two file forms: INI text with one section per row, and
 * fixed binary records. The readers fill a local copy and hand it over once everything has parsed,
 * so a failed read leaves the caller's data alone. ReadCraneTask and WriteCraneTask have to agree
 * on section and key names, DecodeSuw and EncodeSuw on byte offsets and field order. Failures come
 * back as false with a message; DecodeSuw gives the bare reason and ImportSuw adds the file name.
 */
#include "compute/special/cranetask.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "platform/ini/bigini.h"
#include "platform/ini/initext.h"
#include "platform/text/codepage.h"

namespace kavro::crane {

namespace {

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The sentence is closed here, so `why` comes as a phrase without a full stop.
std::string Bad(const std::string& path, const std::string& why) {
    return "Plik " + FileName(path) + " nie jest poprawnym plikiem zadania: " + why + ".";
}

// The first `n` characters of UTF-8 text.
std::string FirstChars(const std::string& s, int n) {
    std::size_t i = 0;
    for (int c = 0; i < s.size() && c < n; ++c) {
        // Steps over a lead byte, then over its continuation bytes (10xxxxxx), so no character is
        // split. For "żółw" and n = 2 the result is four bytes, "żó".
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return s.substr(0, i);
}

// A missing key is valid and means an absent value; false is returned just for a text that is
// there and does not parse.
bool ReadFloatKey(TBigIniFile& ini, const std::string& sec, const std::string& key, double& v) {
    if (!ini.ValueExists(sec, key)) {
        v = NoValue;
        return true;
    }
    return ParseTaskFloat(ini.ReadString(sec, key, ""), v);
}

}  // namespace

// `value` is set on success alone; after false it keeps what it held.
bool ParseTaskFloat(std::string_view text, double& value) {
    text = kavro::ini::trimBlanks(text);
    if (text.empty()) {
        value = NoValue;
        return true;
    }
    double v = 0;
    // The text is tried as it stands first. For "12,5" from_chars stops at the comma, which
    // becomes '.', and the second attempt reads 12.5.
    if (!kavro::ini::parseFloat(text, v)) {
        std::string s(text);
        const char* b = s.data();
        const char* e = s.data() + s.size();
        // from_chars does not accept a leading plus sign.
        if (*b == '+') ++b;
        auto r = std::from_chars(b, e, v);
        // Either no number starts here, or it runs to the end of the text and there is no stray
        // character to replace.
        if (r.ec != std::errc() || r.ptr == e) return false;
        s[static_cast<std::size_t>(r.ptr - s.data())] = '.';
        if (!kavro::ini::parseFloat(s, v)) return false;
    }
    if (!std::isfinite(v)) return false;
    // Large negative values fold into the same positive sentinel, so absence has one
    // representation.
    value = std::fabs(v) >= NoValue ? NoValue : v;
    return true;
}

bool ReadCraneTask(const std::string& path, CraneTask& t, std::string& error) {
    std::error_code ec;
    // TBigIniFile reads a missing file as empty, which would otherwise end in the misleading
    // message about the point count.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "Nie ma pliku " + FileName(path) + ".";
        return false;
    }
    std::unique_ptr<TBigIniFile> ini;
    try {
        ini = std::make_unique<TBigIniFile>(path);
    } catch (const kavro::IniError&) {
        error = "Nie można odczytać pliku " + FileName(path) + ".";
        return false;
    }
    const std::string set = "Ustawienia";
    int kind = 0, n = 0;
    // A file without the type key counts as section data (0); a key with unreadable text is
    // refused.
    if (ini->ValueExists(set, "Typ danych") &&
        !kavro::ini::parseInteger(ini->ReadString(set, "Typ danych", ""), kind)) {
        error = Bad(path, "typ danych");
        return false;
    }
    if (kind != 0 && kind != 1) {
        error = Bad(path, "typ danych");
        return false;
    }
    if (!ini->ValueExists(set, "Ilosc punktow") ||
        !kavro::ini::parseInteger(ini->ReadString(set, "Ilosc punktow", ""), n)) {
        error = Bad(path, "brak liczby punktów");
        return false;
    }
    // The limit depends on the kind and is tested before any row is touched, because the count
    // then indexes out.coords or sizes out.sections.
    const int limit = kind == 1 ? kCoordRows : kMaxSections;
    if (n < 0 || n > limit) {
        error = Bad(path, "liczba punktów " + std::to_string(n) + " poza zakresem 0 - " + std::to_string(limit));
        return false;
    }
    // Starting from a copy lets whatever ClearTask does not reset carry over from the caller's
    // task.
    CraneTask out = t;
    ClearTask(out);
    out.options.DataKind = kind;
    if (kind == 1) {
        for (int i = 0; i < n; ++i) {
            const std::string sec = "wsp" + std::to_string(i);
            CraneCoordRow& r = out.coords[static_cast<std::size_t>(i)];
            r.numer = FirstChars(ini->ReadString(sec, "numer", ""), kNumberChars);
            if (!ReadFloatKey(*ini, sec, "x", r.X) || !ReadFloatKey(*ini, sec, "y", r.Y) ||
                !ReadFloatKey(*ini, sec, "h", r.H)) {
                error = Bad(path, "liczba w sekcji " + sec);
                return false;
            }
            // A missing key leaves 0, the right rail. The writer relies on this and stores the key
            // for left rows alone.
            int l = 0;
            if (ini->ValueExists(sec, "l") && !kavro::ini::parseInteger(ini->ReadString(sec, "l", ""), l)) {
                error = Bad(path, "znacznik szyny w sekcji " + sec);
                return false;
            }
            r.left = l != 0;
        }
    } else {
        // Sections are sized to exactly n, while the coordinate table keeps its size and has its
        // first n rows filled.
        out.sections.assign(static_cast<std::size_t>(n), CraneSectionRow{});
        for (int i = 0; i < n; ++i) {
            const std::string sec = "grid1_" + std::to_string(i);
            CraneSectionRow& r = out.sections[static_cast<std::size_t>(i)];
            r.numer = FirstChars(ini->ReadString(sec, "numer", ""), kNumberChars);
            if (!ReadFloatKey(*ini, sec, "biezaca x", r.chainage) || !ReadFloatKey(*ini, sec, "odczyt l a", r.a) ||
                !ReadFloatKey(*ini, sec, "rozpietosc", r.R) || !ReadFloatKey(*ini, sec, "odczyt p b", r.b) ||
                !ReadFloatKey(*ini, sec, "rzedna l h", r.Hl) || !ReadFloatKey(*ini, sec, "rzedna p h", r.Hp)) {
                error = Bad(path, "liczba w sekcji " + sec);
                return false;
            }
        }
    }
    t = std::move(out);
    return true;
}

bool WriteCraneTask(const std::string& path, const CraneTask& t, std::string& error) {
    const int n = CountRowsToKeep(t);
    try {
        TBigIniFile ini(path);
        // Without this, sections of a longer task saved earlier under the same name would stay in
        // the file.
        ini.ClearSections();
        ini.WriteInteger("Ustawienia", "Ilosc punktow", n);
        ini.WriteInteger("Ustawienia", "Typ danych", t.options.DataKind == 1 ? 1 : 0);
        if (t.options.DataKind == 1) {
            for (int i = 0; i < n; ++i) {
                const CraneCoordRow& r = t.coords[static_cast<std::size_t>(i)];
                const std::string sec = "wsp" + std::to_string(i);
                ini.WriteString(sec, "numer", r.numer);
                // Absent values are written as the sentinel number, which ParseTaskFloat turns
                // back into NoValue.
                ini.WriteFloat(sec, "x", r.X);
                ini.WriteFloat(sec, "y", r.Y);
                ini.WriteFloat(sec, "h", r.H);
                if (r.left) ini.WriteString(sec, "l", "1");
            }
        } else {
            for (int i = 0; i < n; ++i) {
                const CraneSectionRow& r = t.sections[static_cast<std::size_t>(i)];
                const std::string sec = "grid1_" + std::to_string(i);
                ini.WriteString(sec, "numer", r.numer);
                ini.WriteFloat(sec, "biezaca x", r.chainage);
                ini.WriteFloat(sec, "odczyt l a", r.a);
                ini.WriteFloat(sec, "rozpietosc", r.R);
                ini.WriteFloat(sec, "odczyt p b", r.b);
                ini.WriteFloat(sec, "rzedna l h", r.Hl);
                ini.WriteFloat(sec, "rzedna p h", r.Hp);
            }
        }
        // Stays inside the try block, so an IniError raised while saving also ends in false and a
        // message.
        ini.UpdateFile();
        ini.Modified = false;
    } catch (const kavro::IniError&) {
        error = "Nie można zapisać pliku " + FileName(path) + ".";
        return false;
    }
    return true;
}

namespace {

// The bytes are joined from the highest (index 7) down, so the file is read as little-endian
// whatever the machine's own order. The unsigned cast keeps bytes above 127 from spreading their
// sign bit.
double GetDouble(const char* p) {
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(p[i]);
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// Mirror of GetDouble: the lowest eight bits go out first.
void PutDouble(std::string& out, double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

}  // namespace

// Record layout: byte 0 the number's length, 1-10 its characters, 11-58 six doubles, 59-106 six
// extra doubles, 107 the status length, 108 the status character. An empty input passes and gives
// no rows.
bool DecodeSuw(std::string_view bytes, std::vector<CraneSectionRow>& rows, std::string& error) {
    if (bytes.size() % kSuwRecordSize != 0) {
        error = "rozmiar pliku nie jest wielokrotnością rekordu";
        return false;
    }
    const std::size_t count = bytes.size() / kSuwRecordSize;
    if (count > static_cast<std::size_t>(kMaxSections)) {
        error = "ponad " + std::to_string(kMaxSections) + " przekrojów";
        return false;
    }
    std::vector<CraneSectionRow> out(count);
    for (std::size_t k = 0; k < count; ++k) {
        const char* p = bytes.data() + k * kSuwRecordSize;
        const std::string where = "rekord " + std::to_string(k + 1);
        const int len = static_cast<unsigned char>(p[0]);
        const int slen = static_cast<unsigned char>(p[107]);
        // Checked before the length is used; a larger one would take bytes of the following
        // doubles as text.
        if (len > kNumberChars || slen > 1) {
            error = where + ": długość tekstu poza polem";
            return false;
        }
        CraneSectionRow& r = out[k];
        r.numer = kavro::text::toUtf8(std::string_view(p + 1, static_cast<std::size_t>(len)), kavro::text::CodePage::Cp852);
        // This order is the file's: b comes before R, unlike in the INI keys. EncodeSuw lists the
        // same fields and must change together with it.
        double* f[] = {&r.chainage, &r.a, &r.b, &r.R, &r.Hl, &r.Hp};
        for (int i = 0; i < 6; ++i) *f[i] = GetDouble(p + 11 + 8 * i);
        // Carried along unchanged, so that EncodeSuw can put them back.
        for (int i = 0; i < 6; ++i) r.extra[static_cast<std::size_t>(i)] = GetDouble(p + 59 + 8 * i);
        for (double* v : f) {
            // NaN compares false with >=, so without this test it would slip past the sentinel
            // check as a present value.
            if (!std::isfinite(*v)) {
                error = where + ": wartość nie jest liczbą";
                return false;
            }
            if (std::fabs(*v) >= NoValue) *v = NoValue;
        }
        r.status = std::string(p + 108, static_cast<std::size_t>(slen));
        // An unknown status character is dropped and the record is still accepted.
        if (!r.status.empty() && r.status != "a" && r.status != "b") r.status.clear();
    }
    rows = std::move(out);
    return true;
}

std::string EncodeSuw(const std::vector<CraneSectionRow>& rows) {
    std::string out;
    out.reserve(rows.size() * kSuwRecordSize);
    for (const CraneSectionRow& r : rows) {
        std::string num = kavro::text::fromUtf8(r.numer, kavro::text::CodePage::Cp852);
        // Cut after the conversion, when one character is one byte; the limit is then the width of
        // the field.
        if (num.size() > static_cast<std::size_t>(kNumberChars)) num.resize(kNumberChars);
        // The length goes out before the padding: "12a" gives the byte 3, the three characters and
        // seven zero bytes.
        out.push_back(static_cast<char>(num.size()));
        num.resize(kNumberChars, '\0');
        out += num;
        for (double d : {r.chainage, r.a, r.b, r.R, r.Hl, r.Hp}) PutDouble(out, d);
        for (double d : r.extra) PutDouble(out, d);
        out.push_back(static_cast<char>(r.status.empty() ? 0 : 1));
        out.push_back(r.status.empty() ? '\0' : r.status[0]);
    }
    return out;
}

bool ImportSuw(const std::string& path, CraneTask& t, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "Nie można odczytać pliku " + FileName(path) + ".";
        return false;
    }
    // Testing the size first keeps an oversized file from being loaded into memory.
    if (size > static_cast<std::uintmax_t>(kMaxSections) * kSuwRecordSize) {
        error = Bad(path, "ponad " + std::to_string(kMaxSections) + " przekrojów");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failed open sets the fail bit without the end-of-file bit. The iterators work on the
    // buffer directly and do not change these flags.
    if (!in && !in.eof()) {
        error = "Nie można odczytać pliku " + FileName(path) + ".";
        return false;
    }
    std::vector<CraneSectionRow> rows;
    std::string why;
    if (!DecodeSuw(bytes, rows, why)) {
        error = Bad(path, why);
        return false;
    }
    ClearTask(t);
    t.sections = std::move(rows);
    return true;
}

}  // namespace kavro::crane
