#pragma once
// A small RTF reader: the rich texts of maps and reports. parse() gives a
// Qt-free model of paragraphs, formatted runs and tables; layout() fills a
// QTextDocument from it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class QTextCursor;
class QTextDocument;

namespace kavro::rtf {

// The Qt text format property (a user property) that marks protected text.
inline constexpr int kProtectedTextProperty = 0x100000 + 0x5254;

enum class Align { Left, Center, Right, Justify };

struct CharFormat {
    std::string font;                   // face name from the font table; empty = default
    double pointSize = 12.0;            // \fs is in half points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool protect = false;               // \protect: marked as protected
    std::optional<std::uint32_t> color;  // 0xRRGGBB; none = automatic colour

    bool operator==(const CharFormat&) const = default;
};

// The Qt text format property (a QString) that keeps the face name of the
// font table that a run's family stands in for, so that a writer can name
// the face again.
inline constexpr int kFaceNameProperty = 0x100000 + 0x5259;

// A picture in the text: a PNG or JPEG file's bytes (\pngblip, \jpegblip),
// a Windows metafile without its placeable header (\wmetafile) or an
// enhanced metafile (\emfblip).
struct Picture {
    enum Kind { Png, Jpeg, Wmf, Emf };
    Kind kind = Png;
    std::string data;
    int widthTwips = 0, heightTwips = 0;  // shown size; 0: the image's own
    int picw = 0, pich = 0;               // \picw, \pich as read (0.01 mm for a WMF)
    bool operator==(const Picture&) const = default;
};

// Properties of the QTextImageFormat of a metafile picture, so that it can
// be written back as it came: the metafile's bytes (QByteArray), its kind
// (Picture::Kind) and \picw, \pich (QSize).
inline constexpr int kMetafileBytesProperty = 0x100000 + 0x5256;
inline constexpr int kMetafileKindProperty = 0x100000 + 0x5257;
inline constexpr int kMetafilePicSizeProperty = 0x100000 + 0x5258;

// Text is UTF-8. A tab is '\t', a line break inside a paragraph (\line) is
// U+2028. Control characters never appear. A run with a picture holds no text
// and stands alone.
struct Run {
    std::string text;
    CharFormat format;
    std::shared_ptr<const Picture> picture = nullptr;
};

struct TabStop {
    enum Kind { Left, Center, Right, Decimal };
    int position = 0;  // twips from the left indent's origin
    Kind kind = Left;
    bool operator==(const TabStop&) const = default;
};

enum class ListStyle { None, Bullet, Decimal };

struct Paragraph {
    Align align = Align::Left;
    // Twips: indents from the left and right margin, of the first line from
    // the left indent, and the space above and below.
    int leftIndent = 0, rightIndent = 0, firstIndent = 0;
    int spaceBefore = 0, spaceAfter = 0;
    std::vector<TabStop> tabs;  // at most kMaxTabs, in reading order
    ListStyle list = ListStyle::None;
    std::vector<Run> runs;  // neighbouring runs never share a format
    CharFormat mark;        // the paragraph mark's: sets an empty paragraph's height

    std::string text() const;  // the runs' texts joined
};

// One side of a cell's frame.
struct Border {
    bool on = false;
    int width = 0;  // twips; 0 = the thinnest line
    bool operator==(const Border&) const = default;
};

struct Cell {
    std::vector<Paragraph> paragraphs;  // at least one
    int cellx = 0;                      // right edge in twips from the left margin
    Border top, bottom, left, right;
    bool mergedUp = false;              // \clvmrg: continues the cell above
};

struct Row {
    std::vector<Cell> cells;  // at least one, at most kMaxCells
    int left = 0;             // \trleft: left edge of the row, twips
    int gap = 0;              // \trgaph: half the space between cells, twips
};

struct Table {
    std::vector<Row> rows;  // at least one
};

using Block = std::variant<Paragraph, Table>;

struct Document {
    // Every paragraph in reading order; a table row is one paragraph in
    // which each cell ends with '\t'.
    std::vector<Paragraph> paragraphs;  // at least one
    // The same text with the tables as tables.
    std::vector<Block> blocks;  // at least one
};

inline constexpr std::size_t kMaxTabs = 32;

// Cells of a row beyond this go into its last cell.
inline constexpr std::size_t kMaxCells = 63;

// Larger pictures are dropped.
inline constexpr std::size_t kMaxPictureBytes = std::size_t(64) << 20;

// Sizes are kept to this range of points.
inline constexpr double kMinPointSize = 1.0;
inline constexpr double kMaxPointSize = 1638.0;

// Reads RTF. Never fails: what cannot be read is skipped, and text outside
// any group or without an RTF header is still read as RTF body text.
Document parse(std::string_view rtf);

// Replaces the content of doc with the model.
void layout(const Document& model, QTextDocument* doc);

// Inserts a picture at the cursor at its shown size (a metafile drawn to an
// image, keeping its bytes in the format's properties); false when it does
// not decode.
bool insertPicture(QTextCursor& cursor, const Picture& picture);

// parse() followed by layout().
void loadRtf(std::string_view rtf, QTextDocument* doc);

}  // namespace kavro::rtf
