/*
 * Finds codes by text, number or id in a caller's dictionary, and converts texts, file names and
 * paths. A search picks the order that fits its key, puts the key into Current and calls FindKey;
 * after a hit the callers read the remaining fields from Current. Current and the order are thus
 * shared state that a search changes, even one that finds nothing, so copy what you need before
 * searching again. One table of Polish letters serves both the file name and the code page
 * conversions.
 */
#include "core/codes/codelookups.h"

#include <array>
#include <charconv>
#include <optional>

#include "core/codes/tkodk.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace {

// Chooses the order only when it differs, as the shared dictionary's other
// users expect.
void selectOrder(tkodk& d, std::string_view name) {
    if (!kavro::text::equalsNoCase(d.GetIndexfieldnames(), name)) d.SetIndexfieldnames(name);
}

bool findByChar(tkodk& d, std::string_view text) {
    selectOrder(d, "Kod_z");
    // The key is cut to the length that codes have in the dictionary, so a longer text is searched
    // by its beginning.
    d.Current.kod_z = kavro::text::leftChars(text, CodeCharLength);
    return d.FindKey();
}

bool findByNumber(tkodk& d, std::int32_t value) {
    selectOrder(d, "Kod_l");
    d.Current.kod_l = value;
    return d.FindKey();
}

bool findById(tkodk& d, std::int32_t id) {
    selectOrder(d, "Id_k");
    d.Current.id_k = id;
    return d.FindKey();
}

// The value of a whole number (blanks around it allowed); nullopt otherwise.
std::optional<std::int32_t> wholeNumber(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    // from_chars takes a minus sign but no plus, so a leading plus is removed by hand: "+12" gives
    // 12.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    // Catches blank text and a plus sign standing alone.
    if (t.empty()) return std::nullopt;
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text must be used up and the value must fit 32 bits: "12a" stops early and
    // "3000000000" is out of range, and both give nullopt.
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

// The Polish letters: UTF-8 bytes, code page 1250 byte, code page 852 byte,
// bare letter.
struct PolishLetter {
    // Two bytes of the letter and the terminating zero of the literal; only the first two are
    // compared.
    char utf8[3];
    unsigned char cp1250;
    unsigned char cp852;
    char bare;
};

constexpr std::array<PolishLetter, 18> kPolish{{
    {"\xC4\x84", 0xA5, 0xA4, 'A'},  // Ą
    {"\xC4\x86", 0xC6, 0x8F, 'C'},  // Ć
    {"\xC4\x98", 0xCA, 0xA8, 'E'},  // Ę
    {"\xC5\x81", 0xA3, 0x9D, 'L'},  // Ł
    {"\xC5\x83", 0xD1, 0xE3, 'N'},  // Ń
    {"\xC3\x93", 0xD3, 0xE0, 'O'},  // Ó
    {"\xC5\x9A", 0x8C, 0x97, 'S'},  // Ś
    {"\xC5\xB9", 0x8F, 0x8D, 'Z'},  // Ź
    {"\xC5\xBB", 0xAF, 0xBD, 'Z'},  // Ż
    {"\xC4\x85", 0xB9, 0xA5, 'a'},  // ą
    {"\xC4\x87", 0xE6, 0x86, 'c'},  // ć
    {"\xC4\x99", 0xEA, 0xA9, 'e'},  // ę
    {"\xC5\x82", 0xB3, 0x88, 'l'},  // ł
    {"\xC5\x84", 0xF1, 0xE4, 'n'},  // ń
    {"\xC3\xB3", 0xF3, 0xA2, 'o'},  // ó
    {"\xC5\x9B", 0x9C, 0x98, 's'},  // ś
    {"\xC5\xBA", 0x9F, 0xAB, 'z'},  // ź
    {"\xC5\xBC", 0xBF, 0xBE, 'z'},  // ż
}};

// Starts from the identity, so bytes that are no Polish letter map to themselves. The index is the
// 1250 byte: B9 (ą) gives A5, while A5 (Ą) gives A4. As a byte is looked up once, the A5 just made
// is not mapped again.
constexpr std::array<unsigned char, 256> makeCp852Table() {
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
    for (const PolishLetter& p : kPolish) t[p.cp1250] = p.cp852;
    return t;
}
constexpr std::array<unsigned char, 256> kCp1250To852 = makeCp852Table();

}  // namespace

std::string GetCodeText(tkodk* dictionary, std::int32_t id, bool characterCodes) {
    if (!dictionary || !findById(*dictionary, id)) return {};
    return characterCodes ? dictionary->Current.kod_z : std::to_string(dictionary->Current.kod_l);
}

std::string GetCharCodeText(tkodk* dictionary, std::int32_t id) {
    if (!dictionary || !findById(*dictionary, id)) return {};
    return dictionary->Current.kod_z;
}

std::int32_t CodeIdByText(tkodk* d, std::string_view text, bool characterCodes) {
    if (!d) return -1;
    if (!characterCodes) {
        const std::optional<std::int32_t> n = wholeNumber(text);
        // The character search below is reached in two cases: the text is no whole number, or no
        // record has that number.
        if (n && findByNumber(*d, *n)) return d->Current.id_k;
    }
    return findByChar(*d, text) ? d->Current.id_k : -1;
}

std::int32_t FindCodeId(tkodk* dictionary, std::string_view text) {
    if (!dictionary || text.empty()) return -1;
    // Character codes go before numbers, so "12" finds numeric code 12 only when no character code
    // is spelled "12". Upper case is tried first and wins over a code written exactly as typed.
    if (findByChar(*dictionary, kavro::text::toUpper(text))) return dictionary->Current.id_k;
    if (findByChar(*dictionary, text)) return dictionary->Current.id_k;
    const std::optional<std::int32_t> n = wholeNumber(text);
    if (n && findByNumber(*dictionary, *n)) return dictionary->Current.id_k;
    return -1;
}

std::string CodeObjectName(tkodk* d, std::string_view text, bool characterCodes) {
    if (!d) return {};
    bool found = false;
    // Unlike CodeIdByText, numeric mode does not fall back to character codes: a text that is no
    // whole number gives an empty name.
    if (characterCodes) {
        found = findByChar(*d, text);
    } else if (const std::optional<std::int32_t> n = wholeNumber(text)) {
        found = findByNumber(*d, *n);
    }
    return found ? d->Current.n_obiektu : std::string();
}

// Works on UTF-8 bytes: "Łąka 1/2" becomes "Laka_1_2". Characters in neither the list of signs nor
// the letter table are copied unchanged, byte by byte.
std::string ToFileNameChars(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '(': case ')': case '-': case '+': case '/': case '*':
            case ';': case ':': case '.': case ',': case '"': case ' ':
                out.push_back('_');
                // Goes on with the loop over the text, as continue passes through the switch.
                continue;
            default: break;
        }
        if (static_cast<unsigned char>(c) >= 0x80 && i + 1 < text.size()) {
            const PolishLetter* hit = nullptr;
            for (const PolishLetter& p : kPolish)
                if (p.utf8[0] == c && p.utf8[1] == text[i + 1]) hit = &p;
            if (hit) {
                out.push_back(hit->bare);
                // Skips the second byte of the letter, which would otherwise be copied as a stray
                // byte.
                ++i;
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

std::string Cp1250ToCp852(std::string_view bytes) {
    std::string out(bytes);
    // The cast to unsigned char matters where char is signed: bytes from 80 up would become
    // negative and index outside the table.
    for (char& c : out) c = static_cast<char>(kCp1250To852[static_cast<unsigned char>(c)]);
    return out;
}

std::string TextToCp852(std::string_view utf8) {
    return Cp1250ToCp852(kavro::text::fromUtf8(utf8, kavro::text::CodePage::Cp1250));
}

void ApplyDriveLetter(std::string& path, const std::string& networkDrive) {
    if (networkDrive.empty() || path.empty()) return;
    const std::string drive = kavro::text::leftChars(networkDrive, 1);
    // Measured in bytes, so that a first character of several bytes is replaced whole. With drive
    // "N:" the path "C:/dane" becomes "N:/dane".
    const std::size_t first = kavro::text::leftChars(path, 1).size();
    path.replace(0, first, drive);
}

std::string FileExtensionOf(std::string_view name) {
    // The folders are cut off first, so a dot in a folder name is not taken for an extension:
    // "a.b/plik" gives empty text, "a.b/plik.html" gives "htm".
    const std::size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    return kavro::text::leftChars(name.substr(dot + 1), 3);
}

void ProgressStart(std::int32_t maximum) { kavro::ui::current().progressStart(maximum); }
void ProgressStep() { kavro::ui::current().progressStep(); }
void ProgressHide() { kavro::ui::current().progressHide(); }
