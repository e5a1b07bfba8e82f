/*
 * Turns symbol index and element files into tables and back, in a current and an old layout, and
 * finds the elements that draw a symbol. An index entry holds element numbers counted from 1, and
 * First 0 marks an empty symbol. Elements are decoded by one routine for both layouts and then
 * checked. The old index has no sizes, so its conversion needs the parsed elements first. The
 * numeric helpers fix the byte order at low byte first, whatever the machine.
 */
#include "map/symbols/symbollibrary.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/codes/tkodk.h"

namespace {

// The cast through unsigned char keeps a byte of 0x80 or more from being sign-extended over the
// other byte: 0x80 0x01 gives 0x0180. Nothing is checked here, so the caller must know that both
// bytes exist.
std::int16_t getInt16(std::string_view b, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned char>(b[at])) |
                                     static_cast<std::uint16_t>(static_cast<unsigned char>(b[at + 1])) << 8);
}

double getFloat64(std::string_view b, std::size_t at) {
    std::uint64_t v = 0;
    // Starts at the last byte, so each shift pushes it higher and byte 0 ends up lowest.
    for (int i = 7; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return std::bit_cast<double>(v);
}

void putInt16(std::string& out, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
}

void putFloat64(std::string& out, double v) {
    const auto u = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// An entry's element numbers; empty when they are sound.
std::string checkEntry(int symbol, const SymbolIndexEntry& e) {
    const std::string which = "symbol " + std::to_string(symbol) + ": ";
    if (e.First < 0 || e.Last < 0)
        return which + "ujemny numer elementu (" + std::to_string(e.First) + ".." + std::to_string(e.Last) + ")";
    // First 0 is an empty symbol, so its Last is not compared: 0..5 passes. A Last beyond the
    // loaded elements also passes, since the index is checked without them; ElementsOf cuts it
    // later.
    if (e.First > 0 && e.Last < e.First)
        return which + "ostatni element " + std::to_string(e.Last) + " przed pierwszym " + std::to_string(e.First);
    if (!std::isfinite(e.Size)) return which + "wielkość nie jest liczbą";
    return {};
}

bool usable(double v) { return std::isfinite(v) && std::fabs(v) <= MaxSymbolCoordinate; }

// How many of X1, Y1, X2, Y2 the element's kind uses.
int coordinatesUsed(char kind) {
    // The count follows the order X1, Y1, X2, Y2. With 3, X2 is the reach around the centre X1, Y1
    // and Y2 is unused. Unused fields go unchecked, so odd values there do not refuse a file.
    switch (kind) {
        case 'l': case 'A': case '2': case 'p': case 'q': case 'r': return 4;
        case 'e': case 'a': case 'k': case 'm': case 'n': return 3;
        case '1': return 2;
        default: return 0;
    }
}

}  // namespace

const SymbolIndexEntry* SymbolLibrary::Entry(int symbol) const {
    if (symbol < 1 || symbol > SymbolCount) return nullptr;
    return &Index[static_cast<std::size_t>(symbol - 1)];
}

// Looks at the index alone. A symbol whose First lies beyond the loaded elements is not empty
// here, though ElementsOf returns nothing for it.
bool SymbolLibrary::IsEmpty(int symbol) const {
    const SymbolIndexEntry* e = Entry(symbol);
    return !e || e->First <= 0;
}

std::span<const SymbolElement> SymbolLibrary::ElementsOf(int symbol) const {
    const SymbolIndexEntry* e = Entry(symbol);
    if (!e || e->First <= 0) return {};
    const int last = std::min<int>(e->Last, static_cast<int>(Elements.size()));
    // With 6 elements loaded, an entry 3..10 is cut to 3..6 and gives 4 elements from offset 2. An
    // entry 9..10 is cut to last 6, and without this test its length would go negative and wrap to
    // a huge size.
    if (last < e->First) return {};
    return std::span<const SymbolElement>(Elements).subspan(static_cast<std::size_t>(e->First - 1),
                                                            static_cast<std::size_t>(last - e->First + 1));
}

ReadResult<SymbolIndexTable> ParseSymbolIndex(std::string_view bytes) {
    // A longer file is accepted and its tail ignored, whereas the old index must have its exact
    // length.
    if (bytes.size() < SymbolIndexBytes)
        return ReadResult<SymbolIndexTable>::Fail("indeks ma " + std::to_string(bytes.size()) + " bajtów zamiast " +
                                                  std::to_string(SymbolIndexBytes));
    SymbolIndexTable index;
    for (std::size_t k = 0; k < index.size(); ++k) {
        // An entry takes 12 bytes: two 16-bit numbers and a 64-bit size.
        const std::size_t at = k * 12;
        SymbolIndexEntry& e = index[k];
        e.First = getInt16(bytes, at);
        e.Last = getInt16(bytes, at + 2);
        e.Size = getFloat64(bytes, at + 4);
        // The first bad entry refuses the whole index, with the symbol number counted from 1 in
        // the message.
        if (std::string err = checkEntry(static_cast<int>(k) + 1, e); !err.empty())
            return ReadResult<SymbolIndexTable>::Fail(err);
    }
    return ReadResult<SymbolIndexTable>::Ok(index);
}

// Old entries are 4 bytes, the two element numbers only. The size is worked out from the box
// around the symbol's elements, so these must be the ones the index was written for.
ReadResult<SymbolIndexTable> ConvertOldSymbolIndex(std::string_view bytes, std::span<const SymbolElement> elements) {
    if (bytes.size() != OldSymbolIndexBytes)
        return ReadResult<SymbolIndexTable>::Fail("stary indeks ma " + std::to_string(bytes.size()) +
                                                  " bajtów zamiast " + std::to_string(OldSymbolIndexBytes));
    SymbolIndexTable index;
    for (std::size_t k = 0; k < index.size(); ++k) {
        SymbolIndexEntry& e = index[k];
        e.First = getInt16(bytes, k * 4);
        e.Last = getInt16(bytes, k * 4 + 2);
        e.Size = 0;
        if (std::string err = checkEntry(static_cast<int>(k) + 1, e); !err.empty())
            return ReadResult<SymbolIndexTable>::Fail(err);
        if (e.First == 0) continue;
        double minX = 0, maxX = 0, minY = 0, maxY = 0;  // the insertion point is always inside
        auto add = [&](double x, double y) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        };
        const int last = std::min<int>(e.Last, static_cast<int>(elements.size()));
        for (int j = e.First; j <= last; ++j) {
            const SymbolElement& el = elements[static_cast<std::size_t>(j - 1)];
            // The kinds counted differ from SymbolElementsExtent: 'A' counts here but not there,
            // and several kinds count only there. Sharing one routine would change the converted
            // sizes.
            if (el.Kind == 'l' || el.Kind == 'A') {
                add(el.X1, el.Y1);
                add(el.X2, el.Y2);
            } else if (el.Kind == 'a' || el.Kind == 'e') {
                add(el.X1 - el.X2, el.Y1 - el.X2);
                add(el.X1 + el.X2, el.Y1 + el.X2);
            }
        }
        // The shorter side of the box is the size. A single line from (2,1) to (5,3) gives a box
        // of 0..5 by 0..3 and so size 3; a line along an axis from the insertion point gives 0.
        e.Size = std::min(maxX - minX, maxY - minY);
    }
    return ReadResult<SymbolIndexTable>::Ok(index);
}

SymbolExtent SymbolElementsExtent(std::span<const SymbolElement> elements) {
    SymbolExtent b;
    const auto add = [&](double x, double y) {
        b.MinX = std::min(b.MinX, x);
        b.MaxX = std::max(b.MaxX, x);
        b.MinY = std::min(b.MinY, y);
        b.MaxY = std::max(b.MaxY, y);
    };
    for (const SymbolElement& el : elements) {
        switch (el.Kind) {
            case '1': add(el.X1, el.Y1); break;
            case '2': case 'l': case 'p': case 'q': case 'r':
                add(el.X1, el.Y1);
                add(el.X2, el.Y2);
                break;
            case 'a': case 'e': case 'k': case 'm': case 'n':
                // Both opposite corners of the square around the centre are added, so a negative
                // X2 gives the same box.
                add(el.X1 - el.X2, el.Y1 - el.X2);
                add(el.X1 + el.X2, el.Y1 + el.X2);
                break;
            default: break;
        }
    }
    return b;
}

// Writes the fields in the order and widths ParseSymbolIndex reads, without checking them; an
// entry that parsing would refuse is written all the same.
std::string EncodeSymbolIndex(const SymbolIndexTable& index) {
    std::string out;
    out.reserve(SymbolIndexBytes);
    for (const SymbolIndexEntry& e : index) {
        putInt16(out, e.First);
        putInt16(out, e.Last);
        putFloat64(out, e.Size);
    }
    return out;
}

std::vector<SymbolElement> DecodeSymbolElementRecords(std::string_view bytes, std::size_t recordSize,
                                                      std::size_t maxRecords) {
    std::vector<SymbolElement> elements;
    // A record needs 34 bytes: four 8-byte coordinates, the kind and the width. A smaller size
    // would let the last record read past the end, and 0 would divide by zero.
    if (recordSize < 34) return elements;
    // A partial record at the end is dropped: 80 bytes in records of 36 give 2 elements.
    const std::size_t count = std::min(bytes.size() / recordSize, maxRecords);
    elements.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = k * recordSize;
        SymbolElement el;
        el.X1 = getFloat64(bytes, at);
        el.Y1 = getFloat64(bytes, at + 8);
        el.X2 = getFloat64(bytes, at + 16);
        el.Y2 = getFloat64(bytes, at + 24);
        el.Kind = bytes[at + 32];
        el.Width = static_cast<std::uint8_t>(bytes[at + 33]);
        elements.push_back(el);
    }
    return elements;
}

namespace {

ReadResult<std::vector<SymbolElement>> checkedElements(std::vector<SymbolElement> elements) {
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const SymbolElement& el = elements[k];
        // Same order as coordinatesUsed counts in, so the first `used` values are the ones to
        // check.
        const double coords[] = {el.X1, el.Y1, el.X2, el.Y2};
        const int used = coordinatesUsed(el.Kind);
        for (int i = 0; i < used; ++i) {
            if (!usable(coords[i]))
                return ReadResult<std::vector<SymbolElement>>::Fail(
                    "element " + std::to_string(k + 1) + ": współrzędna poza zakresem");
        }
    }
    return ReadResult<std::vector<SymbolElement>>::Ok(std::move(elements));
}

}  // namespace

ReadResult<std::vector<SymbolElement>> ParseSymbolElements(std::string_view bytes) {
    // Bytes beyond the limit are ignored, not refused. The record limit passed below is simply
    // what the cut bytes hold.
    bytes = bytes.substr(0, std::min(bytes.size(), MaxSymbolElementBytes));
    return checkedElements(DecodeSymbolElementRecords(bytes, SymbolElementSize, bytes.size() / SymbolElementSize));
}

ReadResult<std::vector<SymbolElement>> ParseOldSymbolElements(std::string_view bytes) {
    return checkedElements(
        DecodeSymbolElementRecords(bytes, OldSymbolElementSize, static_cast<std::size_t>(MaxSymbolElements)));
}

std::string EncodeOldSymbolElements(std::span<const SymbolElement> elements) {
    std::string out;
    out.reserve(elements.size() * OldSymbolElementSize);
    for (const SymbolElement& el : elements) {
        putFloat64(out, el.X1);
        putFloat64(out, el.Y1);
        putFloat64(out, el.X2);
        putFloat64(out, el.Y2);
        out.push_back(el.Kind);
        out.push_back(static_cast<char>(el.Width));
    }
    return out;
}

std::string EncodeSymbolElements(std::span<const SymbolElement> elements) {
    std::string out;
    out.reserve(elements.size() * SymbolElementSize);
    for (const SymbolElement& el : elements) {
        putFloat64(out, el.X1);
        putFloat64(out, el.Y1);
        putFloat64(out, el.X2);
        putFloat64(out, el.Y2);
        out.push_back(el.Kind);
        out.push_back(static_cast<char>(el.Width));
        // Two filler bytes complete the record. DecodeSymbolElementRecords steps over them by
        // record size; without them every record after the first would be read shifted.
        out.append(2, '\0');
    }
    return out;
}

// Kinds not listed share code 11, 'A' among them, so the code cannot be turned back into a kind.
std::uint8_t SymbolElementKind(char kind) {
    switch (kind) {
        case 'l': return 0;
        case 'e': return 1;
        case 'a': return 2;
        case '1': return 3;
        case '2': return 4;
        case 'p': return 5;
        case 'q': return 6;
        case 'r': return 7;
        case 'k': return 8;
        case 'm': return 9;
        case 'n': return 10;
        default: return 11;
    }
}

std::uint8_t SymbolPenPixels(std::uint8_t width) {
    // Only the low four bits count: 0x14 is taken as 4 and gives 2 pixels.
    const int w = width & 0x0F;
    if (w <= 3) return 1;
    if (w == 4) return 2;
    if (w <= 6) return 3;
    return 4;
}

// The search uses the dictionary's own Current record and index setting, so a caller cannot rely
// on either afterwards. A code not found and a symbol number outside 0..SymbolCount both give 0,
// which Entry answers with nullptr.
std::int32_t SymbolOfCode(tkodk& dictionary, std::int32_t code) {
    dictionary.SetIndexfieldnames("id_k");
    dictionary.Current.id_k = code;
    if (!dictionary.FindKey()) return 0;
    const std::int32_t symbol = dictionary.Current.symbol;
    return symbol < 0 || symbol > SymbolCount ? 0 : symbol;
}

std::int32_t SymbolOfCode(tkodk* dictionary, std::int32_t code) { return dictionary ? SymbolOfCode(*dictionary, code) : 0; }
