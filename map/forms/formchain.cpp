/*
 * Holds a form sheet as one byte image, laid out as in a binary file, and edits, loads and saves
 * it. After a header the image is a chain of four-byte units: a record starts with a unit holding
 * the next record's index and its own kind, its data follow, and a zero unit stands at the end
 * index. Resizing and appending keep the next indices, the end index and that terminator in step.
 * Loading prepares a separate image first, so a refused file leaves the current chain alone.
 */
#include "map/forms/formchain.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "map/forms/frmformat.h"
#include "platform/fs/fs.h"

namespace kavro::forms {

namespace {

constexpr char kSignature[] = "formularz Kavro";  // 15 characters, then the version byte
constexpr std::uint8_t kVersion = 0x8D;
constexpr std::uint8_t kOldVersion = 0x8C;

// Values are put together byte by byte, low byte first, so the image reads the same on any machine
// and a value may start at any byte: the old text record has its height at byte 35.
std::uint32_t getU32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
void putU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
double getF64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    return std::bit_cast<double>(v);
}
void putF64(std::uint8_t* p, double d) {
    const auto v = std::bit_cast<std::uint64_t>(d);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A field image being built.
struct Writer {
    std::vector<std::uint8_t> b;
    explicit Writer(std::size_t n) : b(n, 0) {}
    void f64(std::size_t at, double v) { putF64(&b[at], v); }
    void u32(std::size_t at, std::uint32_t v) { putU32(&b[at], v); }
    // Stores a length byte and then the characters, cut to the capacity. The length has one byte,
    // so the capacity may not exceed 255; unused bytes keep the zeros of the constructor.
    void str(std::size_t at, std::string_view s, std::size_t capacity) {
        const std::size_t n = std::min(s.size(), capacity);
        b[at] = static_cast<std::uint8_t>(n);
        std::memcpy(&b[at + 1], s.data(), n);
    }
};

void putBox(Writer& w, const SheetBox& box) {
    w.f64(0, box.XBottom);
    w.f64(8, box.YLeft);
    w.f64(16, box.XTop);
    w.f64(24, box.YRight);
}
SheetBox getBox(const std::uint8_t* p) { return {getF64(p), getF64(p + 8), getF64(p + 16), getF64(p + 24)}; }

std::string message(const std::string& fileName, const std::string& why) {
    return "Plik \"" + fileName + "\" nie jest poprawnym formularzem: " + why + ".";
}

// Minimum units (header included) that a record of `kind` needs, from the
// bytes it holds; 1 for kinds that carry no data, 0 for a record whose data
// cannot be read within `available` units.
std::int32_t unitsNeeded(const std::uint8_t* data, std::int16_t kind, std::int32_t available) {
    const auto fits = [&](std::int32_t units) { return units <= available ? units : 0; };
    switch (kind) {
    case KindSettings: return fits(5);
    case KindWorkField: {
        if (available < 24) return 0;
        // A 9 here is not a length but the mark of a long name, whose first 8 characters stay in
        // this field while the rest follow in the extension. Larger values are refused.
        if (data[66] != 9) return data[66] <= 9 ? 24 : 0;
        // The extension string's length byte lies in the unit after the 92 bytes.
        if (available < 25) return 0;
        return fits(WorkFieldUnits(8 + data[92]));
    }
    case KindLine:
    case KindGroup: return fits(13);
    case KindText3:
    case KindText:
        if (available < 13) return 0;
        return fits(TextUnits(data[47]));
    // Group ends and kinds not listed here need no data, so such a record loads as long as its
    // next index is sound.
    default: return 1;
    }
}

}  // namespace

std::uint32_t ColourFromIndex(int index) { return FormColourFromIndex(index); }

// The header and 92 data bytes make 24 units. A longer name adds a length byte and its characters
// from the 9th on, rounded up: 10 characters need 92 + 3 = 95 bytes, which is 24 data units and 25
// with the header, and the formula gives 25 + 2 / 4 = 25.
std::int32_t WorkFieldUnits(std::size_t nameLength) {
    if (nameLength <= 8) return 24;
    return static_cast<std::int32_t>(25 + (nameLength - 8) / 4);
}
// Header, 48 fixed bytes and the text, rounded up: 5 characters give 60 / 4 = 15 units, which
// leaves 56 data bytes for the 53 in use.
std::int32_t TextUnits(std::size_t textLength) { return static_cast<std::int32_t>((textLength + 55) / 4); }

// ---------------------------------------------------------------- chain

FormChain::FormChain() : bytes_(kChainBytes, 0) { Clear(); }

// Leaves an empty chain: end index 0, the terminator in unit 0 and no settings record. BaseOffset
// keeps its value. The signature goes in without its closing zero, since byte 15 is the version.
void FormChain::Clear() {
    std::fill(bytes_.begin(), bytes_.end(), 0);
    std::memcpy(bytes_.data(), kSignature, 15);
    bytes_[15] = kVersion;
    setEnd(0);
    setHeader(0, 0, 0);
}

std::int32_t FormChain::End() const { return static_cast<std::int32_t>(getU32(&bytes_[16])); }
void FormChain::setEnd(std::int32_t l) { putU32(&bytes_[16], static_cast<std::uint32_t>(l)); }

std::int16_t FormChain::Kind(std::int32_t index) const {
    return static_cast<std::int16_t>(getU32(&bytes_[unitByte(index)]) >> 16);
}
std::int32_t FormChain::Next(std::int32_t index) const {
    return static_cast<std::int32_t>(getU32(&bytes_[unitByte(index)]) & 0xFFFF);
}
// The next index takes the low 16 bits and the kind the high 16: next 5 with kind -1 is stored as
// 0xFFFF0005. An index above 65535 would lose its upper bits.
void FormChain::setHeader(std::int32_t index, std::int32_t next, std::int16_t kind) {
    putU32(&bytes_[unitByte(index)],
           (static_cast<std::uint32_t>(static_cast<std::uint16_t>(kind)) << 16) | (static_cast<std::uint32_t>(next) & 0xFFFF));
}

// Stops before the terminator. Loading copies the file into a zeroed image, so that unit comes
// back as zero.
std::string FormChain::FileImage() const {
    const std::size_t n = unitByte(End());
    return std::string(reinterpret_cast<const char*>(bytes_.data()), n);
}

// The end and the next index are taken before the visitor runs. It may rewrite data in place but
// must not resize or append, or the walk would go on with outdated indices.
void FormChain::Walk(const std::function<void(std::int32_t, std::int16_t)>& visit) const {
    const std::int32_t l = End();
    // Sound chains only (checked on load and kept by every change), yet a
    // next index that does not rise ends the walk rather than looping.
    for (std::int32_t i = 0; i < l;) {
        const std::int32_t next = Next(i);
        visit(i, Kind(i));
        if (next <= i) break;
        i = next;
    }
}

// A group's origin is subtracted from the base offset, from the group record up to its end record,
// which already gets the base again: base X 100 with OriginX 30 gives 70. Groups do not nest; a
// second one replaces the first.
void FormChain::WalkWithOffset(const std::function<void(std::int32_t, std::int16_t, const Offset&)>& visit) const {
    Offset current = BaseOffset;
    Walk([&](std::int32_t i, std::int16_t kind) {
        if (kind == KindGroup) {
            const GroupItem g = ReadGroup(i);
            current = {BaseOffset.X - g.OriginX, BaseOffset.Y - g.OriginY};
        } else if (kind == KindGroupEnd) {
            current = BaseOffset;
        }
        visit(i, kind, current);
    });
}

bool FormChain::HasSettingsRecord() const { return End() >= 5 && Kind(0) == KindSettings; }

// BaseOffset is kept outside the image, and saving writes the image alone. Call this after
// changing the offset and before saving; without a settings record it does nothing.
void FormChain::WriteSettingsRecord() {
    if (!HasSettingsRecord()) return;
    putF64(&bytes_[unitByte(1)], BaseOffset.X);
    putF64(&bytes_[unitByte(1) + 8], BaseOffset.Y);
}

// ---------------------------------------------------------------- records

WorkField FormChain::ReadWorkField(std::int32_t index) const {
    // Data bytes: the box at 0..31, four doubles up to 63, point size and flags at 64 and 65, the
    // name at 66..75, the designation at 76..91, and the extension of a long name from 92. Stored
    // lengths are cut to their fields, so a larger value does not read into the neighbouring one.
    const std::uint8_t* d = &bytes_[unitByte(index + 1)];
    WorkField f;
    f.Box = getBox(d);
    f.MapX = getF64(d + 32);
    f.MapY = getF64(d + 40);
    f.Scale = getF64(d + 48);
    f.Rotation = getF64(d + 56);
    f.PointSize = d[64];
    f.Flags = d[65];
    const std::uint8_t n = d[66];
    if (n == 9) {
        f.TableName.assign(reinterpret_cast<const char*>(d + 67), 8);
        f.TableName.append(reinterpret_cast<const char*>(d + 93), d[92]);
    } else {
        f.TableName.assign(reinterpret_cast<const char*>(d + 67), std::min<std::uint8_t>(n, 8));
    }
    f.Designation.assign(reinterpret_cast<const char*>(d + 77), std::min<std::uint8_t>(d[76], 15));
    return f;
}

// Has to mirror the layout in ReadWorkField. The name is cut to 8 + 255 = 263 characters because
// the extension's length has one byte, and the designation to 15 because byte 92 belongs to the
// extension. The result leaves out the header unit, hence the + 1 where callers count units.
std::vector<std::uint8_t> EncodeWorkField(const WorkField& f) {
    const std::size_t n = f.TableName.size();
    // The extension holds at most 255 characters.
    const std::string name = f.TableName.substr(0, 8 + 255);
    Writer w(static_cast<std::size_t>(WorkFieldUnits(name.size()) - 1) * 4);
    putBox(w, f.Box);
    w.f64(32, f.MapX);
    w.f64(40, f.MapY);
    w.f64(48, f.Scale);
    w.f64(56, f.Rotation);
    w.b[64] = f.PointSize;
    w.b[65] = f.Flags;
    if (n <= 8) {
        w.str(66, name, 8);
    } else {
        w.b[66] = 9;
        std::memcpy(&w.b[67], name.data(), 8);
        w.b[75] = 0;
        w.str(92, std::string_view(name).substr(8), 255);
    }
    w.str(76, f.Designation, 15);
    return w.b;
}

LineItem FormChain::ReadLine(std::int32_t index) const {
    const std::uint8_t* d = &bytes_[unitByte(index + 1)];
    LineItem l;
    l.X1 = getF64(d);
    l.Y1 = getF64(d + 8);
    l.X2 = getF64(d + 16);
    l.Y2 = getF64(d + 24);
    l.Style = static_cast<std::int32_t>(getU32(d + 32));
    l.Width = getF64(d + 36);
    l.Colour = getU32(d + 44);
    return l;
}

TextItem FormChain::ReadText(std::int32_t index) const {
    const std::uint8_t* d = &bytes_[unitByte(index + 1)];
    TextItem t;
    t.Box = getBox(d);
    t.Height = getF64(d + 32);
    t.Colour = getU32(d + 40);
    t.Flags = d[44];
    t.VAlign = d[45];
    t.HAlign = d[46];
    t.Text.assign(reinterpret_cast<const char*>(d + 48), d[47]);
    return t;
}

std::vector<std::uint8_t> EncodeText(const TextItem& t) {
    const std::string text = t.Text.substr(0, 255);
    Writer w(static_cast<std::size_t>(TextUnits(text.size()) - 1) * 4);
    putBox(w, t.Box);
    w.f64(32, t.Height);
    w.u32(40, t.Colour);
    w.b[44] = t.Flags;
    w.b[45] = t.VAlign;
    w.b[46] = t.HAlign;
    w.str(47, text, 255);
    return w.b;
}

GroupItem FormChain::ReadGroup(std::int32_t index) const {
    const std::uint8_t* d = &bytes_[unitByte(index + 1)];
    return {getBox(d), getF64(d + 32), getF64(d + 40)};
}

namespace {
std::vector<std::uint8_t> encodeLine(const LineItem& l) {
    Writer w(48);
    w.f64(0, l.X1);
    w.f64(8, l.Y1);
    w.f64(16, l.X2);
    w.f64(24, l.Y2);
    w.u32(32, static_cast<std::uint32_t>(l.Style));
    w.f64(36, l.Width);
    w.u32(44, l.Colour);
    return w.b;
}
std::vector<std::uint8_t> encodeGroup(const GroupItem& g) {
    Writer w(48);
    putBox(w, g.Box);
    w.f64(32, g.OriginX);
    w.f64(40, g.OriginY);
    return w.b;
}
}  // namespace

// Gives a record a new length in units, header included, by shifting what follows it. For a record
// at 5 with next 18 and units 15, n2 = 20 and d = 2, so the record at 18 moves to 20. Indices of
// later records that a caller holds are then outdated. When the chain would pass kMaxEnd, the
// result is false and nothing has changed.
bool FormChain::ResizeRecord(std::int32_t index, std::int32_t units) {
    const std::int32_t n = Next(index), l = End();
    const std::int32_t n2 = index + units;
    const std::int32_t d = n2 - n;
    if (d == 0) return true;
    if (l + d > kMaxEnd || units < 1) return false;
    // Next indices of the records from n on grow by d.
    for (std::int32_t i = n; i < l;) {
        // This runs before the move, while the headers still lie at their old places: the old next
        // index steps the loop and the raised one is stored.
        const std::int32_t next = Next(i);
        setHeader(i, next + d, Kind(i));
        if (next <= i) break;
        i = next;
    }
    // Units n .. L (the terminator with them) move by d.
    std::memmove(&bytes_[unitByte(n2)], &bytes_[unitByte(n)], unitByte(l + 1) - unitByte(n));
    if (d > 0) std::fill(&bytes_[unitByte(n)], &bytes_[unitByte(n2)], 0);
    setEnd(l + d);
    setHeader(index, n2, Kind(index));
    return true;
}

bool FormChain::WriteWorkField(std::int32_t index, const WorkField& field) {
    const auto data = EncodeWorkField(field);
    const auto units = static_cast<std::int32_t>(data.size() / 4 + 1);
    if (!ResizeRecord(index, units)) return false;
    std::memcpy(&bytes_[unitByte(index + 1)], data.data(), data.size());
    return true;
}

bool FormChain::WriteText(std::int32_t index, const TextItem& text) {
    const auto data = EncodeText(text);
    const auto units = static_cast<std::int32_t>(data.size() / 4 + 1);
    if (!ResizeRecord(index, units)) return false;
    std::memcpy(&bytes_[unitByte(index + 1)], data.data(), data.size());
    return true;
}

// Group data always take 48 bytes, so they are overwritten in place without resizing. The index
// must be that of a group record.
void FormChain::WriteGroup(std::int32_t index, const GroupItem& group) {
    const auto data = encodeGroup(group);
    std::memcpy(&bytes_[unitByte(index + 1)], data.data(), data.size());
}

// units counts the header, so data must hold (units - 1) * 4 bytes. The new header takes the place
// of the old terminator and a new zero unit goes behind the record. A chain without room is left
// unchanged.
bool FormChain::append(std::int16_t kind, const std::vector<std::uint8_t>& data, std::int32_t units) {
    const std::int32_t l = End();
    if (l + units > kMaxEnd) return false;
    if (!data.empty()) std::memcpy(&bytes_[unitByte(l + 1)], data.data(), data.size());
    setHeader(l, l + units, kind);
    setEnd(l + units);
    setHeader(l + units, 0, 0);
    return true;
}

bool FormChain::AppendWorkField(const WorkField& f) {
    const auto d = EncodeWorkField(f);
    return append(KindWorkField, d, static_cast<std::int32_t>(d.size() / 4 + 1));
}
bool FormChain::AppendLine(const LineItem& l) { return append(KindLine, encodeLine(l), 13); }
bool FormChain::AppendText(const TextItem& t, std::int16_t kind) {
    if (kind != KindText && kind != KindText3) return false;
    const auto d = EncodeText(t);
    return append(kind, d, static_cast<std::int32_t>(d.size() / 4 + 1));
}
bool FormChain::AppendGroup(const GroupItem& g) { return append(KindGroup, encodeGroup(g), 13); }
bool FormChain::AppendGroupEnd() { return append(KindGroupEnd, {}, 1); }

// ---------------------------------------------------------------- fix-ups

void FormChain::NormaliseTextBoxes() {
    // Orders the two X values and gives a box without height one of 1.6 text heights, placed by
    // the vertical alignment byte. With both at 100 and h = 10, alignment 0 gives 84..100, 1 gives
    // 92..108 and 2 gives 100..116; other values leave the box empty. KindText3 records are not
    // touched.
    Walk([&](std::int32_t i, std::int16_t kind) {
        if (kind != KindText) return;
        std::uint8_t* d = &bytes_[unitByte(i + 1)];
        double xb = getF64(d), xt = getF64(d + 16);
        const double h = getF64(d + 32);
        if (xb > xt) std::swap(xb, xt);
        if (xb == xt) {
            switch (d[45]) {
            case 0: xb = xt - 1.6 * h; break;
            case 1: {
                const double x = xb;
                xb = x - 0.8 * h;
                xt = x + 0.8 * h;
                break;
            }
            case 2: xt = xb + 1.6 * h; break;
            default: break;
            }
        }
        putF64(d, xb);
        putF64(d + 16, xt);
    });
}

// A sheet with a settings record keeps its own offset; the argument counts only for a sheet that
// lacks one. Either way BaseOffset is read back from the image, so the two agree afterwards.
void FormChain::EnsureSettingsRecord(const Offset& baseOffset) {
    if (!HasSettingsRecord()) {
        const std::int32_t l = End();
        // Checked on load: L + 5 fits.
        for (std::int32_t i = 0; i < l;) {
            const std::int32_t next = Next(i);
            setHeader(i, next + 5, Kind(i));
            if (next <= i) break;
            i = next;
        }
        // The chain and its terminator move up five units: a record at 0 with next 13 becomes one
        // at 5 with next 18. The regions overlap, which memmove allows.
        std::memmove(&bytes_[unitByte(5)], &bytes_[unitByte(0)], unitByte(l + 1) - unitByte(0));
        setHeader(0, 5, KindSettings);
        putF64(&bytes_[unitByte(1)], baseOffset.X);
        putF64(&bytes_[unitByte(1) + 8], baseOffset.Y);
        setEnd(l + 5);
    }
    BaseOffset = {getF64(&bytes_[unitByte(1)]), getF64(&bytes_[unitByte(1) + 8])};
}

// The old layout has flags and alignments at 32..34, height at 35..42 and colour at 43..46; the
// new one has height at 32..39, colour at 40..43 and the three bytes at 44..46. Both fill the same
// 15 bytes, so the length byte and text from 47 on stay and no record changes size.
void FormChain::UpgradeTextRecords() {
    if (bytes_[15] != kOldVersion) return;
    Walk([&](std::int32_t i, std::int16_t kind) {
        if (kind != KindText && kind != KindText3) return;
        std::uint8_t* d = &bytes_[unitByte(i + 1)];
        // All values are read before the first write, because the old and new places overlap.
        const std::uint8_t flags = d[32], va = d[33], ha = d[34];
        const double h = getF64(d + 35);
        const std::uint32_t colour = getU32(d + 43);
        putF64(d + 32, h * 0.65);
        putU32(d + 40, colour);
        d[44] = flags;
        d[45] = va;
        d[46] = ha;
    });
    // Marks the image as converted. Without this a second run would scale the heights again, 10 to
    // 6.5 and then to 4.225.
    bytes_[15] = kVersion;
}

// ---------------------------------------------------------------- files

std::string FormChain::checkImage(const std::vector<std::uint8_t>& b, std::size_t fileBytes) {
    const auto l64 = static_cast<std::int64_t>(static_cast<std::int32_t>(getU32(&b[16])));
    if (l64 < 0 || l64 > kMaxEnd) return "indeks końca poza zakresem";
    const auto l = static_cast<std::int32_t>(l64);
    if (kHeaderBytes + 4 * static_cast<std::size_t>(l) > fileBytes) return "plik jest krótszy niż łańcuch elementów";
    const bool settings = l >= 5 && (getU32(&b[kHeaderBytes]) >> 16) == 0xFFFF;
    // An old sheet gets a settings record in front of it: five more units.
    if (!settings && l + 5 > kMaxEnd) return "za dużo elementów";
    for (std::int32_t i = 0; i < l;) {
        const std::uint32_t h = getU32(&b[kHeaderBytes + 4 * static_cast<std::size_t>(i)]);
        const auto next = static_cast<std::int32_t>(h & 0xFFFF);
        const auto kind = static_cast<std::int16_t>(h >> 16);
        // Each next index must rise and stay within the chain, so a later walk ends exactly at the
        // end index and no record reaches beyond it.
        if (next <= i || next > l) return "błędny indeks elementu " + std::to_string(i);
        if (unitsNeeded(&b[kHeaderBytes + 4 * static_cast<std::size_t>(i + 1)], kind, next - i) == 0)
            return "element " + std::to_string(i) + " jest niepełny";
        i = next;
    }
    return {};
}

LoadResult FormChain::LoadBinary(const std::string& bytes, const Offset& baseOffsetForOld) {
    if (bytes.size() > kChainBytes) return {false, "plik jest dłuższy niż " + std::to_string(kChainBytes) + " bajtów"};
    std::vector<std::uint8_t> image(kChainBytes, 0);
    std::memcpy(image.data(), bytes.data(), bytes.size());
    // Whole units only, as records of four bytes are read.
    const std::size_t fileBytes = bytes.size() / 4 * 4;
    std::string why = checkImage(image, fileBytes);
    if (!why.empty()) return {false, why};
    bytes_ = std::move(image);
    // Drops any bytes the file has after its chain. The terminator's unit is among them, and the
    // next step moves it along with the records.
    std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(unitByte(End())), bytes_.end(), 0);
    EnsureSettingsRecord(baseOffsetForOld);
    // Has to come before the box fix-up, which reads text height and alignment at their new
    // places.
    UpgradeTextRecords();
    NormaliseTextBoxes();
    return {true, {}};
}

LoadResult FormChain::LoadText(std::string_view text, const Offset& currentOffset) {
    FormChain fresh;
    fresh.setHeader(0, 5, KindSettings);
    putF64(&fresh.bytes_[fresh.unitByte(1)], currentOffset.X);
    putF64(&fresh.bytes_[fresh.unitByte(1) + 8], currentOffset.Y);
    fresh.setEnd(5);
    fresh.setHeader(5, 0, 0);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        // The position moves on before the line is parsed, so each continue below skips a
        // malformed line and the loop still advances. After a last line without a newline it lies
        // past the end, which stops the loop.
        pos = eol + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > 255) line = line.substr(0, 255);
        bool fits = true;
        const FrmLineParts parts = SplitFormLine(line);
        switch (parts.Keyword) {
        case FrmKeyword::WorkField: {
            const auto item = ParseFormWorkField(parts.Rest);
            if (!item) continue;
            WorkField f;
            f.Box = {item->BottomX, item->LeftY, item->TopX, item->RightY};
            f.Flags = 16;
            fits = fresh.AppendWorkField(f);
            break;
        }
        case FrmKeyword::Line: {
            const auto item = ParseFormLine(parts.Rest);
            if (!item) continue;
            LineItem l;
            l.X1 = item->X1;
            l.Y1 = item->Y1;
            l.X2 = item->X2;
            l.Y2 = item->Y2;
            l.Colour = item->Colour;
            l.Style = item->LineType;
            l.Width = item->Width;
            fits = fresh.AppendLine(l);
            break;
        }
        case FrmKeyword::Text: {
            const auto item = ParseFormText(parts.Rest);
            if (!item) continue;
            TextItem t;
            t.Box = {item->BottomX, item->LeftY, item->TopX, item->RightY};
            t.Height = item->Height;
            t.VAlign = item->VAlign;
            t.HAlign = item->HAlign;
            t.Colour = item->Colour;
            t.Flags = item->Flags;
            t.Text = item->Text.substr(0, 255);
            fits = fresh.AppendText(t);
            break;
        }
        case FrmKeyword::Group: {
            // The same four values as a work field's box.
            const auto item = ParseFormWorkField(parts.Rest);
            if (!item) continue;
            GroupItem g;
            g.Box = {item->BottomX, item->LeftY, item->TopX, item->RightY};
            fits = fresh.AppendGroup(g);
            break;
        }
        case FrmKeyword::GroupEnd: fits = fresh.AppendGroupEnd(); break;
        case FrmKeyword::None: break;
        }
        if (!fits) return {false, "Formularz ma za dużo elementów; nie został wczytany."};
    }
    bytes_ = std::move(fresh.bytes_);
    NormaliseTextBoxes();
    return {true, {}};
}

LoadResult FormChain::LoadFile(const std::string& fileName, const Offset& currentOffset) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) return {false, "Brak pliku \"" + fileName + "\"."};
    const auto size = std::filesystem::file_size(fileName, ec);
    // A text sheet that filled the chain stays far below this.
    if (ec || size > 16u * 1024 * 1024) return {false, message(fileName, "plik jest za duży")};
    std::ifstream f(fileName, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (!f.good() && !f.eof()) return {false, "Nie można odczytać pliku \"" + fileName + "\"."};
    const bool signature = bytes.size() >= 20 && std::memcmp(bytes.data(), kSignature, 15) == 0 &&
                           (static_cast<std::uint8_t>(bytes[15]) == kVersion ||
                            static_cast<std::uint8_t>(bytes[15]) == kOldVersion);
    // Content without the signature and a known version byte is read as text, where lines without
    // a known keyword are passed over.
    if (!signature) return LoadText(bytes, currentOffset);
    LoadResult r = LoadBinary(bytes, BaseOffset);
    if (!r.Ok) r.Message = message(fileName, r.Message);
    return r;
}

LoadResult FormChain::SaveFile(const std::string& fileName) const {
    try {
        kavro::fs::writeFileAtomic(fileName, FileImage());
    } catch (const kavro::fs::FsError&) {
        return {false, "Nie można zapisać pliku \"" + fileName + "\"."};
    }
    return {true, {}};
}

// ---------------------------------------------------------------- lists

std::vector<FormChain::ListedField> FormChain::WorkFieldList() const {
    // Fields without a table name are left out and do not count towards kMaxWorkFields. A listed
    // index holds until an earlier record changes its size.
    std::vector<ListedField> out;
    Walk([&](std::int32_t i, std::int16_t kind) {
        if (kind != KindWorkField || out.size() >= kMaxWorkFields) return;
        WorkField f = ReadWorkField(i);
        if (f.TableName.empty()) return;
        out.push_back({f.TableName, f, i});
    });
    return out;
}

std::optional<FormChain::Extent> FormChain::GetExtent() const {
    bool found = false;
    // The limits start inside out, so the first point sets all four sides. Two opposite corners
    // are enough in either order, since each is tested against both minimum and maximum. Group
    // boxes take no part.
    Extent e{1e300, 1e300, -1e300, -1e300};
    const auto widen = [&](double x, double y) {
        e.MinX = std::min(e.MinX, x);
        e.MaxX = std::max(e.MaxX, x);
        e.MinY = std::min(e.MinY, y);
        e.MaxY = std::max(e.MaxY, y);
        found = true;
    };
    Offset last = BaseOffset;
    WalkWithOffset([&](std::int32_t i, std::int16_t kind, const Offset& current) {
        last = current;
        if (kind == KindWorkField) {
            const SheetBox b = ReadWorkField(i).Box;
            widen(b.XBottom, b.YLeft);
            widen(b.XTop, b.YRight);
        } else if (kind == KindText || kind == KindText3) {
            const SheetBox b = ReadText(i).Box;
            widen(b.XBottom, b.YLeft);
            widen(b.XTop, b.YRight);
        } else if (kind == KindLine) {
            const LineItem l = ReadLine(i);
            widen(l.X1, l.Y1);
            widen(l.X2, l.Y2);
        }
    });
    if (!found) return std::nullopt;
    e.MinX -= last.X;
    e.MaxX -= last.X;
    e.MinY -= last.Y;
    e.MaxY -= last.Y;
    return e;
}

// Gives -1 when no text follows; passing -1 finds the first text. Walk cannot be stopped early, so
// the test of found keeps the first hit.
std::int32_t FormChain::NextTextAfter(std::int32_t index) const {
    std::int32_t found = -1;
    Walk([&](std::int32_t i, std::int16_t kind) {
        if (found < 0 && i > index && (kind == KindText || kind == KindText3)) found = i;
    });
    return found;
}

}  // namespace kavro::forms
