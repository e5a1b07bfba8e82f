/*
 * Keeps one shared, counted table of font slots and turns a font name into glyphs and metrics,
 * loading the font on first use. A lookup searches the slots, takes a free one when the name is
 * new, and fills it from a ".cgf" file or by converting a TrueType face. An error while loading
 * empties the slot again and leaves its reason in the table. References handed out point into the
 * slots, so they end with the last release of the table.
 */
#include "map/fonts/vectorfont.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "map/fonts/cgffile.h"
#include "map/fonts/ttfconverter.h"
#include "map/graphics/graphics.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "settings/paths.h"

namespace {

// The index is the sum of the style flags: Bold + Underline = 1 + 4 = 5 gives 'B'. The letters
// must stay distinct and in this order, because the reverse lookup takes the first match and a
// moved letter would change the style that existing names carry.
constexpr char kStyleLetters[] =
    "nbkaNBKAthqgTHQGpdmcPDMCujsiUJSIeE`fy@FY~v|r^V\\R{ozl[OZL\x7fx}w_X]W";
static_assert(sizeof(kStyleLetters) == 65, "one letter for each of the 64 styles");

constexpr std::uintmax_t kMaxFontFileSize = 64u << 20;

Ttab_czcionek* g_table = nullptr;
int g_tableUses = 0;

std::int32_t clampToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

bool isPlainFileName(std::string_view name) {
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    // The cast matters where char is signed: a byte such as 0xB9 would be negative there and pass
    // for a control character.
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
    });
}

std::string fontFolder() { return ProgramFile("font"); }

}  // namespace

char FontStyleLetter(std::int32_t flags) {
    if (flags < 0 || flags > 63) return 'n';
    return kStyleLetters[flags];
}

std::uint8_t FontStyleFlags(char letter) {
    for (std::uint8_t i = 0; i < 64; ++i)
        if (kStyleLetters[i] == letter) return i;
    return 0;
}

Ttab_czcionek::Ttab_czcionek() {
    for (auto& slot : slots_) slot = std::make_unique<FontSlot>();
}

// The loop runs downwards, so the last assignment wins and both results are the lowest index: with
// slots 3 and 7 empty, free ends as 3. A failed name is not remembered, so the next lookup tries
// the load again. The result points at the slot's own glyphs but carries a copy of its metrics.
FontRef Ttab_czcionek::FindFontSlot(std::string_view name) {
    if (name.empty()) return {};
    int match = -1;
    int free = -1;
    for (int i = SlotCount - 1; i >= 0; --i) {
        const FontSlot& slot = Slot(i);
        if (slot.Name.empty()) free = i;
        else if (kavro::text::equalsNoCase(slot.Name, name)) match = i;
    }
    if (match < 0 && free >= 0) {
        Slot(free).Name = std::string(name);
        LoadVectorFont(free);
        // A font that could not be loaded leaves its slot free for others:
        // nothing of it may be handed out.
        if (!Slot(free).Name.empty()) match = free;
    }
    if (match < 0) return {};
    const FontSlot& slot = Slot(match);
    return FontRef{&slot.Glyphs, slot.Metrics};
}

// The name has to be in the slot beforehand, as its first character selects the source. Old glyphs
// go first, so a reload does not mix two fonts, and an exception from either loader drops whatever
// part was already stored.
void Ttab_czcionek::LoadVectorFont(int index) {
    if (index < 0 || index >= SlotCount) return;
    FontSlot& slot = Slot(index);
    if (slot.Name.empty()) return;
    for (auto& glyph : slot.Glyphs) glyph.reset();
    slot.Metrics = FontMetrics{};
    try {
        if (slot.Name[0] == '@') loadFontFile(slot);
        else ConvertTrueTypeFont(slot, slot.Name);
    } catch (const std::exception& e) {  // FontFileError, FsError, bad_alloc
        refuse(slot, e.what());
    }
}

void Ttab_czcionek::refuse(FontSlot& slot, const std::string& why) {
    lastLoadError_ = why;
    slot.Name.clear();
    slot.Metrics = FontMetrics{};
    for (auto& glyph : slot.Glyphs) glyph.reset();
}

void Ttab_czcionek::loadFontFile(FontSlot& slot) {
    const std::string path = VectorFontPath(std::string_view(slot.Name).substr(1));
    if (path.empty()) return refuse(slot, "Niedozwolona nazwa czcionki: " + slot.Name);
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return refuse(slot, "Nie znaleziono pliku czcionki: " + path);
    // Neither a folder, a pipe or a device, nor more than any font can need.
    if (!std::filesystem::is_regular_file(status)) return refuse(slot, "To nie jest plik czcionki: " + path);
    // The size is tested before the read, so a file above 64 MiB (67,108,864 bytes) is not brought
    // into memory.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFontFileSize) return refuse(slot, "Plik czcionki jest za duży: " + path);
    const std::optional<std::string> bytes = kavro::fs::readFile(path);
    if (!bytes) return refuse(slot, "Nie znaleziono pliku czcionki: " + path);
    ReadVectorFont(*bytes, path, slot.Metrics, slot.Glyphs);
}

// The count rises only after the table exists, so an exception from new leaves it at 0 and the
// next call tries again.
Ttab_czcionek* AcquireFontTable() {
    if (g_tableUses < 0) g_tableUses = 0;
    if (g_tableUses == 0) g_table = new Ttab_czcionek;
    ++g_tableUses;
    return g_table;
}

void ReleaseFontTable() {
    if (g_tableUses <= 0) return;
    if (--g_tableUses == 0) {
        delete g_table;
        g_table = nullptr;
    }
}

Ttab_czcionek* SharedFontTable() { return g_table; }

FontRef FindFontSlot(std::string_view name) {
    if (!g_table) return {};
    return g_table->FindFontSlot(name);
}

std::string VectorFontPath(std::string_view name) {
    if (!isPlainFileName(name)) return {};
    return kavro::fs::resolveNoCase(fontFolder(), std::string(name) + ".cgf");
}

void ListVectorFonts(std::vector<std::string>& list) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(fontFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const std::string file = it->path().filename().string();
        if (file.size() <= 4 || !kavro::text::equalsNoCase(std::string_view(file).substr(file.size() - 4), ".cgf"))
            continue;
        const std::string name = file.substr(0, file.size() - 4);
        if (isPlainFileName(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return kavro::text::compareNoCase(a, b) < 0; });
    for (const std::string& name : names) list.push_back("@" + name);
}

bool ConvertTrueTypeFont(FontSlot& slot, const std::string& face, const std::string& fontFile) {
    TTTFToVectorConverter converter;
    kavro::gdi::Font font;
    font.family = face;
    font.height = 28;
    font.bold = false;
    font.italic = false;
    font.charset = FontCharset;
    converter.SetFont(font);
    converter.SetFontFile(fontFile);
    converter.SetPrecision(8);
    converter.FSize = 1024;

    for (auto& glyph : slot.Glyphs) glyph.reset();
    bool haveReference = false;
    std::int64_t w = 1, h = 1, referenceTop = 0;
    // The first character with an outline becomes the reference for the whole font: its size gives
    // w and h, and its Bottom becomes y = 0 for every glyph, which puts its own Top at -h. Each
    // glyph's x starts at its own left bound, so side bearings are lost and LetterGap has to keep
    // the letters apart.
    auto convert = [&](int code) {
        const std::unique_ptr<TStrokeCollection> strokes = converter.GlyphStrokes(static_cast<std::uint32_t>(code));
        if (!strokes) return;
        const StrokeBounds b = strokes->Bounds();
        if (!haveReference) {
            haveReference = true;
            w = static_cast<std::int64_t>(b.Right) - b.Left;
            h = static_cast<std::int64_t>(b.Bottom) - b.Top;
            referenceTop = b.Bottom;
        }
        auto glyph = std::make_unique<VectorGlyph>();
        const auto& records = strokes->Records();
        for (std::int32_t k = 0; k < strokes->StrokeCount(); ++k) {
            const std::int32_t start = strokes->StrokeStart(k);
            const std::int32_t length = strokes->StrokeLength(k);
            for (std::int32_t i = start; i < start + length; ++i) {
                const StrokeRecord& r = records[static_cast<std::size_t>(i)];
                // Only the start of each segment is stored: contours are closed, so a segment ends
                // where the next one, or the first, begins.
                glyph->Points.push_back({clampToInt32(static_cast<std::int64_t>(r.X1) - b.Left),
                                         clampToInt32(static_cast<std::int64_t>(r.Y1) - referenceTop)});
            }
            glyph->StrokeLengths.push_back(length);
        }
        glyph->Advance = clampToInt32(static_cast<std::int64_t>(b.Right) - b.Left);
        slot.Glyphs[static_cast<std::size_t>(code - 1)] = std::move(glyph);
    };
    // '0' goes first to be the reference; without it the lowest code with an outline takes that
    // part.
    convert('0');
    for (int code = 1; code <= 255; ++code)
        if (code != '0') convert(code);

    std::unique_ptr<VectorGlyph>& space = slot.Glyphs[' ' - 1];
    if (!space) space = std::make_unique<VectorGlyph>();
    const VectorGlyph* zero = slot.Glyphs['0' - 1].get();
    // Without a '0' the space is as wide as the reference glyph.
    space->Advance = zero ? zero->Advance : clampToInt32(w);

    w = std::max<std::int64_t>(w, 1);
    h = std::max<std::int64_t>(h, 1);
    FontMetrics& m = slot.Metrics;
    m.GlyphOriginX = 0;
    m.GlyphOriginY = 0;
    m.EmHeight = clampToInt32(h);
    m.EmWidth = clampToInt32(w);
    // A fifth of w rounded up, then made even: 553 gives 557 / 5 = 111, then 112. With h = 733 the
    // underline lies at -733 - 560 / 8 = -803 and the strike line at -1466 / 3 = -488.
    std::int64_t gap = (w + 4) / 5;
    if (gap % 2 != 0) ++gap;
    m.LetterGap = clampToInt32(gap);
    m.UnderlineY = clampToInt32(-h - (w + 7) / 8);
    m.StrikeY = clampToInt32((-2 * h) / 3);
    m.StrokeFont = 0;
    return haveReference;
}
