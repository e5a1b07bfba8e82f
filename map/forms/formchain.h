#pragma once
// The item chain of a form sheet: one buffer of four-byte units that is also
// the byte image of a .fr file. Records are walked from index 0; each has a
// header unit (low 16 bits: the next index, high 16 bits: its kind) and its
// data in the units up to the next index. Sheet coordinates are millimetres
// of paper, X upward from the bottom edge, Y to the right; a box is X bottom,
// Y left, X top, Y right.
//
// Files are checked before anything of them is taken: next indices must rise,
// stay within L and within the file, and each record must hold the data of
// its kind; a faulty or oversized file is refused with a message and the
// chain keeps what it held.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::forms {

inline constexpr std::size_t kChainBytes = 262140;
inline constexpr std::size_t kHeaderBytes = 20;  // signature and L
// The highest end index: the terminator header must lie inside the buffer.
inline constexpr std::int32_t kMaxEnd = static_cast<std::int32_t>((kChainBytes - kHeaderBytes) / 4 - 1);
inline constexpr std::size_t kMaxWorkFields = 10;

enum RecordKind : std::int16_t {
    KindSettings = -1,
    KindEnd = 0,
    KindWorkField = 1,
    KindLine = 2,
    KindText3 = 3,
    KindText = 4,
    KindGroup = 256,
    KindGroupEnd = 257,
};

struct SheetBox {
    double XBottom = 0, YLeft = 0, XTop = 0, YRight = 0;
};

struct Offset {
    double X = 0, Y = 0;
};

// The 92 data bytes of a work field, and the full table name.
struct WorkField {
    SheetBox Box;
    double MapX = 0, MapY = 0;
    double Scale = 0;     // 0: the map's own scale
    double Rotation = 0;  // radians
    std::uint8_t PointSize = 0;
    std::uint8_t Flags = 16;
    std::string TableName;    // full name (stored part and extension joined)
    std::string Designation;  // at most 15 characters

    int GridMode() const { return Flags & 3; }
};

struct LineItem {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    std::int32_t Style = 0;  // 1 dotted, 2 dashed, else solid
    double Width = 0;        // mm
    std::uint32_t Colour = 0;
};

enum TextFlags : std::uint8_t {
    TextItalic = 1,
    TextBold = 2,
    TextUnderline = 4,
    TextVertical = 8,
    TextDownward = 16,
};

struct TextItem {
    SheetBox Box;
    double Height = 0;
    std::uint32_t Colour = 0;
    std::uint8_t Flags = 0;
    std::uint8_t VAlign = 0;  // 0 top, 1 centre, 2 bottom
    std::uint8_t HAlign = 0;  // 0 left, 1 centre, 2 right
    std::string Text;         // at most 255 characters (bytes of code page 1250)
};

struct GroupItem {
    SheetBox Box;
    double OriginX = 0, OriginY = 0;
};

// Colour of a .frm colour index (Windows colour 0x00BBGGRR).
std::uint32_t ColourFromIndex(int index);

// Units a record of the kind occupies, header included.
std::int32_t WorkFieldUnits(std::size_t nameLength);
std::int32_t TextUnits(std::size_t textLength);

// Outcome of a load; Message is shown to the user when not empty.
struct LoadResult {
    bool Ok = false;
    std::string Message;
};

class FormChain {
public:
    // An empty chain: the current signature, L = 0, a zero header at 0.
    FormChain();

    void Clear();
    std::int32_t End() const;  // L
    std::uint8_t Version() const { return bytes_[15]; }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    // Bytes of the file image: signature, L and units 0 .. L - 1.
    std::string FileImage() const;

    std::int16_t Kind(std::int32_t index) const;
    std::int32_t Next(std::int32_t index) const;

    // The walk: records below L, each followed at its next index.
    void Walk(const std::function<void(std::int32_t index, std::int16_t kind)>& visit) const;
    // The same with the current offset kept (groups set it, group ends reset it).
    void WalkWithOffset(const std::function<void(std::int32_t index, std::int16_t kind, const Offset& current)>& visit) const;

    // Base offset (the settings record's, when there is one).
    Offset BaseOffset;
    bool HasSettingsRecord() const;
    void WriteSettingsRecord();  // BaseOffset into the settings record, when there is one

    WorkField ReadWorkField(std::int32_t index) const;
    LineItem ReadLine(std::int32_t index) const;
    TextItem ReadText(std::int32_t index) const;
    GroupItem ReadGroup(std::int32_t index) const;
    // Rewrites a record in place, resizing it to its new name or text. False
    // (nothing changed) when the chain has no room for it.
    bool WriteWorkField(std::int32_t index, const WorkField& field);
    bool WriteText(std::int32_t index, const TextItem& text);
    void WriteGroup(std::int32_t index, const GroupItem& group);

    // Appends a record at L; false when it does not fit.
    bool AppendWorkField(const WorkField& field);
    bool AppendLine(const LineItem& line);
    // Kind 4 (editable) or 3 (fixed).
    bool AppendText(const TextItem& text, std::int16_t kind = KindText);
    bool AppendGroup(const GroupItem& group);
    bool AppendGroupEnd();

    // Moves the records after the one at `index` so that it takes `units`
    // units; false when the chain has no room.
    bool ResizeRecord(std::int32_t index, std::int32_t units);

    // Parses a .fr image; refuses a faulty one. `currentOffset` is what a
    // sheet without settings record gets as its base offset.
    LoadResult LoadBinary(const std::string& bytes, const Offset& baseOffsetForOld);
    // Parses a .frm text (also a file that is no .fr). `currentOffset` goes
    // into the new settings record.
    LoadResult LoadText(std::string_view text, const Offset& currentOffset);
    // Reads a file of either kind: a missing file gives the message
    // "Brak pliku "<name>"." and leaves the chain.
    LoadResult LoadFile(const std::string& fileName, const Offset& currentOffset);
    // Writes the file image through a temporary file; the message on failure.
    LoadResult SaveFile(const std::string& fileName) const;

    void NormaliseTextBoxes();
    void EnsureSettingsRecord(const Offset& baseOffset);
    void UpgradeTextRecords();

    // Named work fields in chain order, at most 10.
    struct ListedField {
        std::string TableName;
        WorkField Field;
        std::int32_t Index = 0;
    };
    std::vector<ListedField> WorkFieldList() const;

    // The extent of work fields, texts and line ends, less the current offset
    // at the walk's end; nullopt without any of them.
    struct Extent {
        double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    };
    std::optional<Extent> GetExtent() const;

    // Index of the first text record (kind 3 or 4) after `index`; -1 none.
    std::int32_t NextTextAfter(std::int32_t index) const;

private:
    bool append(std::int16_t kind, const std::vector<std::uint8_t>& data, std::int32_t units);
    void setEnd(std::int32_t l);
    void setHeader(std::int32_t index, std::int32_t next, std::int16_t kind);
    std::size_t unitByte(std::int32_t index) const { return kHeaderBytes + 4 * static_cast<std::size_t>(index); }
    // Checks a whole image (L, the walk, each record's size); empty when sound.
    static std::string checkImage(const std::vector<std::uint8_t>& bytes, std::size_t fileBytes);

    std::vector<std::uint8_t> bytes_;
};

// Record sizes and field images, for tests and the window.
std::vector<std::uint8_t> EncodeWorkField(const WorkField& field);
std::vector<std::uint8_t> EncodeText(const TextItem& text);

}  // namespace kavro::forms
