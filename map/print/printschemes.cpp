/*
 * Turns the print dialog's settings and a printer selection into two files, .ogr and .prt, and
 * back. EncodeScheme and DecodeScheme must agree on section and key names, EncodePrinterSetup and
 * DecodePrinterSetup on byte offsets, so a change on one side needs its match on the other. The
 * .ogr alone makes ListSchemes show a scheme, which is why SaveScheme writes it last. SchemeFile
 * builds paths without checking the name: SchemeNameFault has to come first, as in SaveScheme and
 * DeleteScheme.
 */
#include "map/print/printschemes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "core/services/textformat.h"
#include "map/print/printmodel.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::print {

namespace {

constexpr std::string_view kSignature = "KAVROPRT";
// The three names fill bytes 0 to 98, the driver block's size bytes 100 to 103, and the block
// itself starts here.
constexpr std::size_t kWindowsHeader = 104;
// Bounds the reading of vertex sections to [0] through [1200].
constexpr int kMaxVertices = 1201;

std::string flag(bool b) { return b ? "1" : "0"; }

// Lowest byte first, whatever the machine's own order: 300 (0x12C) becomes 2C 01 00 00. The
// unsigned copy makes the shifts well defined for negative values; -1 becomes four FF bytes.
void putInt(std::string& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}
// Checks no bounds: the caller must know that four bytes exist from `at`. Going through unsigned
// char keeps a byte such as 0xFF from spreading its sign over the higher bits.
std::int32_t getInt(std::string_view b, std::size_t at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return static_cast<std::int32_t>(u);
}

bool endsWithNoCase(const std::string& s, std::string_view ext) {
    // Without this test the subtraction in the loop would wrap round for a name shorter than the
    // extension.
    if (s.size() < ext.size()) return false;
    for (std::size_t i = 0; i < ext.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - ext.size() + i])) !=
            std::tolower(static_cast<unsigned char>(ext[i])))
            return false;
    return true;
}

}  // namespace

std::optional<std::string> SchemeNameFault(std::string_view name) {
    if (name.empty()) return std::string("Nazwa schematu jest pusta.");
    for (char c : name) {
        // Compared unsigned, so the bytes of UTF-8 letters (0x80 and up) do not count as control
        // characters where char is signed.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\') return std::string("Nazwa schematu nie może zawierać znaków / ani \\.");
        if (u < 0x20 || u == 0x7F) return std::string("Nazwa schematu nie może zawierać znaków sterujących.");
    }
    // Refused anywhere in the name, so "a..b" fails too; single dots pass.
    if (name.find("..") != std::string_view::npos) return std::string("Nazwa schematu nie może zawierać \"..\".");
    return std::nullopt;
}

std::vector<std::string> ListSchemes(const std::string& mapFolder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(mapFolder, ec)) {
        if (!e.is_regular_file(ec)) continue;
        const std::string file = e.path().filename().string();
        // A file called just ".ogr" would give an empty name, which SchemeNameFault refuses, so it
        // is left out. "Plan.OGR" is listed as "Plan".
        if (file.size() > 4 && endsWithNoCase(file, ".ogr")) names.push_back(file.substr(0, file.size() - 4));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string SchemeFile(const std::string& mapFolder, const std::string& name, std::string_view extension) {
    return kavro::fs::resolveNoCase(mapFolder, name + std::string(extension));
}

std::string EncodeScheme(const PrintScheme& s) {
    std::string t;
    const auto section = [&](const std::string& name) { t += "[" + name + "]\r\n"; };
    const auto key = [&](const std::string& k, const std::string& v) { t += k + "=" + v + "\r\n"; };
    // Sections are numbered from 0 without gaps, because the reader stops at the first number that
    // has no x.
    for (std::size_t i = 0; i < s.Area.size(); ++i) {
        section(std::to_string(i));
        key("x", FloatToReportText(5, s.Area[i].X));
        key("y", FloatToReportText(5, s.Area[i].Y));
    }
    section("Drukuj");
    key("pkt1", std::to_string(s.PointSizeIndex));
    key("pkt", flag(s.Points));
    key("p_sekc", flag(s.SheetDivision));
    key("opis", flag(s.GridLabels));
    key("p_nr", flag(s.Numbers));
    key("opis_p", flag(s.TitleDescription));
    key("skala", flag(s.TitleScale));
    key("data", flag(s.TitleDate));
    key("czb", flag(s.BlackWhite));
    section("Param");
    key("skala1", flag(s.MapScaleChosen));
    key("skala2", flag(s.TypedScaleChosen));
    // The same key as in [Drukuj], where it is the title box's scale switch; here it is the typed
    // text. Only the section tells them apart.
    key("skala", s.TypedScaleText);
    key("lewo", flag(s.Mirrored));
    // Left out when unset, so that reading can tell "leave the edit alone" from an empty text.
    if (s.CornerXText) key("x", *s.CornerXText);
    if (s.CornerYText) key("y", *s.CornerYText);
    key("kat", s.RotationText);
    key("symb1", flag(s.SymbolsRealSize));
    key("symb2", flag(s.SymbolsInScale));
    key("nap1", flag(s.TextsRealSize));
    key("nap2", flag(s.TextsInScale));
    section("Printer");
    key("idx", std::to_string(s.PrinterIndex));
    key("ph", std::to_string(s.PrintableHeight));
    key("pw", std::to_string(s.PrintableWidth));
    key("or", std::to_string(s.Orientation));
    return t;
}

// The printer's fields and the switches are read even when the area is refused. `areaFault` may be
// null, and it is not cleared on success, so pass an empty string to test it afterwards.
PrintScheme DecodeScheme(const std::string& path, std::string* areaFault) {
    PrintScheme s;
    TBigIniFile ini(path);
    for (int i = 0; i < kMaxVertices; ++i) {
        const std::string sec = std::to_string(i);
        // The default doubles as the end mark: it is compared as text, and a section without x
        // ends the area.
        const std::string x = ini.ReadString(sec, "x", "1e20");
        if (x == "1e20") break;
        const std::optional<double> vx = ParseTypedNumber(x);
        const std::optional<double> vy = ParseTypedNumber(ini.ReadString(sec, "y", ""));
        if (!vx || !vy) {
            // One bad vertex drops the whole area, since the remaining ones would enclose a
            // different shape.
            s.Area.clear();
            if (areaFault)
                *areaFault = "Wierzchołek " + sec + " obszaru wydruku nie jest liczbą: obszar wydruku pominięty.";
            break;
        }
        s.Area.push_back({*vx, *vy});
    }
    // The defaults from here on equal PrintScheme's own initial values, so a file lacking a key
    // gives the same setting as a fresh scheme. Keep the two in step.
    s.PointSizeIndex = ini.ReadInteger("Drukuj", "pkt1", -1);
    s.Points = ini.ReadBool("Drukuj", "pkt", false);
    s.SheetDivision = ini.ReadBool("Drukuj", "p_sekc", false);
    s.GridLabels = ini.ReadBool("Drukuj", "opis", false);
    s.Numbers = ini.ReadBool("Drukuj", "p_nr", false);
    s.TitleDescription = ini.ReadBool("Drukuj", "opis_p", false);
    s.TitleScale = ini.ReadBool("Drukuj", "skala", false);
    s.TitleDate = ini.ReadBool("Drukuj", "data", false);
    s.BlackWhite = ini.ReadBool("Drukuj", "czb", false);
    s.MapScaleChosen = ini.ReadBool("Param", "skala1", true);
    s.TypedScaleChosen = ini.ReadBool("Param", "skala2", false);
    s.TypedScaleText = ini.ReadString("Param", "skala", "");
    s.Mirrored = ini.ReadBool("Param", "lewo", false);
    if (ini.ValueExists("Param", "x")) s.CornerXText = ini.ReadString("Param", "x", "");
    if (ini.ValueExists("Param", "y")) s.CornerYText = ini.ReadString("Param", "y", "");
    s.RotationText = ini.ReadString("Param", "kat", "0");
    s.SymbolsRealSize = ini.ReadBool("Param", "symb1", true);
    s.SymbolsInScale = ini.ReadBool("Param", "symb2", false);
    s.TextsRealSize = ini.ReadBool("Param", "nap1", true);
    s.TextsInScale = ini.ReadBool("Param", "nap2", false);
    s.PrinterIndex = ini.ReadInteger("Printer", "idx", -2);
    s.PrintableHeight = ini.ReadInteger("Printer", "ph", -1);
    s.PrintableWidth = ini.ReadInteger("Printer", "pw", -1);
    s.Orientation = ini.ReadInteger("Printer", "or", 1);
    return s;
}

std::string EncodePrinterSetup(const PrinterSetup& p) {
    std::string out(kSignature);
    out.push_back(1);
    // The length is stored in one byte, hence the limit of 255 bytes. A name of 5 bytes puts the
    // first number at offset 15 and makes a file of 35 bytes.
    const std::string name = p.PrinterName.substr(0, 255);
    out.push_back(static_cast<char>(name.size()));
    out += name;
    putInt(out, p.PageSizeId);
    putInt(out, p.Landscape ? 1 : 0);
    putInt(out, p.Resolution);
    putInt(out, p.Colour ? 1 : 0);
    putInt(out, p.Duplex);
    return out;
}

std::optional<PrinterSetup> DecodePrinterSetup(std::string_view b, std::string* fault) {
    const auto fail = [&](const char* why) -> std::optional<PrinterSetup> {
        if (fault) *fault = why;
        return std::nullopt;
    };
    PrinterSetup p;
    // A file shorter than the signature compares unequal here and is then turned away by the
    // header length test below.
    if (b.substr(0, kSignature.size()) == kSignature) {
        if (b.size() < kSignature.size() + 2 || b[kSignature.size()] != 1)
            return fail("Nieznana wersja pliku ustawień drukarki.");
        const std::size_t len = static_cast<unsigned char>(b[kSignature.size() + 1]);
        const std::size_t at = kSignature.size() + 2 + len;
        // An exact match, not a minimum: this one test covers the name and all five integers read
        // below, and refuses trailing bytes.
        if (b.size() != at + 20) return fail("Plik ustawień drukarki jest uszkodzony.");
        p.PrinterName = std::string(b.substr(kSignature.size() + 2, len));
        if (!kavro::text::isValidUtf8(p.PrinterName)) return fail("Plik ustawień drukarki jest uszkodzony.");
        p.PageSizeId = getInt(b, at);
        p.Landscape = getInt(b, at + 4) != 0;
        // Out-of-range numbers are mended rather than refused: a negative resolution becomes 0,
        // the printer's own, and a duplex of 7 becomes 3.
        p.Resolution = std::max(0, getInt(b, at + 8));
        p.Colour = getInt(b, at + 12) != 0;
        p.Duplex = std::clamp(getInt(b, at + 16), 0, 3);
        return p;
    }
    if (b.size() < kWindowsHeader) return fail("Plik ustawień drukarki jest za krótki.");
    const std::int32_t n = getInt(b, 100);
    // The length test above keeps the subtraction from wrapping. A block shorter than the rest of
    // the file is accepted: at 1104 bytes, any size from 0 to 1000 passes.
    if (n < 0 || static_cast<std::uint64_t>(n) > b.size() - kWindowsHeader)
        return fail("Rozmiar ustawień drukarki nie zgadza się z długością pliku.");
    std::string_view name = b.substr(0, 33);
    const std::size_t zero = name.find('\0');
    // The search stays within the first 33-byte field, so an unterminated name cannot run on into
    // the next one.
    if (zero == std::string_view::npos) return fail("Nazwa drukarki w pliku ustawień nie jest zakończona.");
    p.PrinterName = kavro::text::decodeLegacyText(name.substr(0, zero));
    // Page size, resolution and the other fields keep their defaults; this flag tells the caller
    // not to take them for stored choices.
    p.NameOnly = true;
    return p;
}

void SaveScheme(const std::string& mapFolder, const std::string& name, const PrintScheme& s,
                const PrinterSetup& printer) {
    if (const auto fault = SchemeNameFault(name)) throw std::runtime_error(*fault);
    try {
        // If the .ogr then fails, this new .prt stays on disk; for a new scheme the list does not
        // show it.
        kavro::fs::writeFileAtomic(SchemeFile(mapFolder, name, ".prt"), EncodePrinterSetup(printer));
        kavro::fs::writeFileAtomic(SchemeFile(mapFolder, name, ".ogr"), EncodeScheme(s));
    } catch (const kavro::fs::FsError& e) {
        // Only file errors are reworded for the user; other exceptions pass through unchanged.
        throw std::runtime_error(std::string("Nie można zapisać schematu: ") + e.what());
    }
}

bool DeleteScheme(const std::string& mapFolder, const std::string& name) {
    // A refused name returns before any path is built, so nothing outside the map folder can be
    // named for removal.
    if (SchemeNameFault(name)) return false;
    std::error_code ec;
    const std::string prt = SchemeFile(mapFolder, name, ".prt");
    // A .prt without its .ogr is removed as well, though the result is then false because the list
    // does not change.
    if (kavro::fs::exists(prt)) std::filesystem::remove(prt, ec);
    const std::string ogr = SchemeFile(mapFolder, name, ".ogr");
    if (!kavro::fs::exists(ogr)) return false;
    std::filesystem::remove(ogr, ec);
    return true;
}

}  // namespace kavro::print
