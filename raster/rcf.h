#pragma once
// RCF, the system's own raster format: a header with the placement, a table of
// row offsets, an optional text block and run-length packed rows.
#include <array>
#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kavro {
// A raster file that cannot be created, read, or is damaged.
class RasterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
}  // namespace kavro

// Colour value 0x00BBGGRR.
using TColor = std::uint32_t;

// Corner placement: X (north) of the top edge, Y (east) of the left edge and
// the extents along X and Y.
struct RasterPlacement {
    double XTop = 0, YLeft = 0, Height = 0, Width = 0;
};

extern const std::uint8_t Rcf16Colours[16][3];  // red, green, blue
int RcfGrey(TColor c);
int RcfNearest16Index(TColor c);
int RcfNearestCubeIndex(TColor c);
TColor RcfCubeColour(int index);

// Unpacked bytes of one row of a raster of the type (1..5) and width.
int RcfRowBytes(int rcfType, int width);

// Packs n bytes of row into out (which must hold n + 2 * ceil(n / 16383)
// bytes); returns the packed length.
std::size_t RcfPackRow(const std::uint8_t* row, std::size_t n, std::uint8_t* out);

// Decodes runs from packed (len bytes) until n bytes are produced. Returns
// false when the runs end early, a run overruns n, or a count is 0.
bool RcfUnpackRow(const std::uint8_t* packed, std::size_t len, std::uint8_t* out, std::size_t n);

class Trcf {
public:
    Trcf(const std::string& fileName, const std::string& text, int rcfType, bool reducedSize = false);
    ~Trcf();
    Trcf(const Trcf&) = delete;
    Trcf& operator=(const Trcf&) = delete;

    double XTop = 0, YLeft = 0, Height = 0, Width = 0;

    // 0 becomes 1. A size that 16 bits cannot hold (negative or above 65535)
    // throws kavro::RasterError; the reduced profile clamps instead (to 1 ..
    // 32759 columns, 1 .. 16379 rows). Ignored while open.
    void SetWidth(int pixels);
    void SetRowCount(int rows);
    // Throws kavro::RasterError when the spool cannot be created.
    void BeginWrite();
    // A column outside 0 .. width - 1 is ignored.
    void SetPixel(int x, TColor colour);
    // Throws kavro::RasterError when the spool cannot be written.
    void NextRow();
    // Throws kavro::RasterError when the target cannot be written; the spool
    // is removed in every case.
    void Finish();

    bool IsOpen() const { return open_; }
    int PixelWidth() const { return width_; }
    int RowCount() const { return rows_; }
    int TextBlockSize() const { return textBlock_; }

private:
    void closeSpool();

    std::string fileName_;
    std::string text_;
    int type_;
    bool reduced_;
    int width_ = 0, rows_ = 0;
    int textBlock_ = 0;
    bool open_ = false;
    int written_ = 0;
    std::uint32_t dataBase_ = 0;
    std::uint64_t spoolSize_ = 0;
    std::vector<std::uint32_t> offsets_;
    std::vector<std::uint8_t> row_;
    std::vector<std::uint8_t> packed_;
    std::string spoolPath_;
    std::FILE* spool_ = nullptr;
    struct CubeMemo {
        TColor colour = 0;
        std::uint8_t index = 0;
        bool set = false;
    };
    std::array<CubeMemo, 4096> cubeMemo_{};
};

// Reads the header and rows of an RCF file, checking the header and every
// row against the file before use.
class RcfReader {
public:
    // Throws kavro::RasterError when the file cannot be opened. valid() tells
    // whether it is an RCF file; error() says what is wrong otherwise.
    explicit RcfReader(const std::string& fileName);
    // From bytes in memory (used by the fuzz target and tests).
    struct FromBytes {};
    RcfReader(FromBytes, std::string bytes);
    ~RcfReader();
    RcfReader(const RcfReader&) = delete;
    RcfReader& operator=(const RcfReader&) = delete;

    bool isRcf() const { return isRcf_; }   // the magic matched
    bool valid() const { return valid_; }   // the magic matched and the header is sound
    const std::string& error() const { return error_; }
    int rcfType() const { return type_; }
    int width() const { return width_; }
    int rows() const { return rows_; }
    const RasterPlacement& placement() const { return placement_; }
    int rowBytes() const { return RcfRowBytes(type_, width_); }

    // Unpacks row i (0 = top) into out (rowBytes() bytes). Throws
    // kavro::RasterError when the row is damaged or unreadable.
    void readRow(int i, std::uint8_t* out);

private:
    void parse();
    std::unique_ptr<std::istream> in_;
    std::uint64_t size_ = 0;
    bool isRcf_ = false, valid_ = false;
    std::string error_;
    int type_ = 0, width_ = 0, rows_ = 0;
    RasterPlacement placement_;
    std::vector<std::uint32_t> offsets_;
    std::vector<std::uint8_t> packed_;
};

// The header of an RCF file as the raster description reads it: the digit of
// the signature "Rcf0".."Rcf4" (0 two colours, 1 16 greys, 2 256 greys, 3 16
// colours, 4 256 colours), the placement and the text block that stands
// between the row-offset table and the first row (its length byte left out).
struct RcfHeader {
    int ColourKind = 0;
    bool HasPlacement = false;  // the file holds the 32 bytes of the placement
    RasterPlacement Placement;
    std::string TextBlock;      // the bytes as stored
};
// Reads what the file holds of the header. nullopt when the file cannot be
// read or does not begin with an RCF signature.
std::optional<RcfHeader> ReadRcfHeader(const std::string& fileName);

// Writes a new placement into an RCF file, every other byte kept as it is.
// The signature is checked first: a file that is not RCF (or too short to
// hold a placement) is left untouched and false returned. The new file is
// written whole beside the old one, flushed to the disk and renamed over it,
// so that a kill at any moment leaves the old file or the new one. Throws
// kavro::RasterError when it cannot be written; the file then stays as it
// was.
bool RewriteRcfPlacement(const std::string& fileName, const RasterPlacement& placement);
