#pragma once
// Raster line types: line pictures of parallel rows of dashes, held as run
// lengths per row, kept in "rlinetypes.sgr" and drawn pixel by pixel along
// device polylines.
#include <QImage>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/gdi/canvas.h"

namespace kavro::rdraw {

class ByteReader;
class ByteWriter;
class TSGGraphicsTransformer;

inline constexpr std::int16_t kLineTypeFileMagic = 8260;
inline constexpr std::int16_t kLineTypeFileVersion = 100;
inline constexpr const char* kLineTypeFileName = "rlinetypes.sgr";

class TSGWordList {
public:
    std::uint16_t Get(int index) const;
    int Add(std::uint16_t value);
    void SetCount(int n);
    void SetCapacity(int n);
    void Delete(int index);
    void Clear();
    int Count() const { return count_; }
    int Capacity() const { return static_cast<int>(items_.size()); }
    // The count is bounded by the bytes left in the stream.
    void LoadFromStream(ByteReader& r);
    void SaveToStream(ByteWriter& w) const;

private:
    std::vector<std::uint16_t> items_;
    int count_ = 0;
};

// One row: runs alternately on and off from an on run (a row starting with
// a gap begins with a run of 0); positive offsets lie left of the direction
// of travel.
class TSGDashPattern {
public:
    TSGWordList Runs;
    std::int32_t Offset = 0;
    bool Solid = false;

    void LoadFromStream(ByteReader& r);
    void SaveToStream(ByteWriter& w) const;
};

class TSGRasterLineType {
public:
    explicit TSGRasterLineType(std::string name = {}) : Name(std::move(name)) {}
    std::vector<std::unique_ptr<TSGDashPattern>> Patterns;  // bitmap rows from the top
    std::string Name;
    std::int32_t Period = 0;  // 0 until computed

    TSGDashPattern& AddPattern(std::int32_t offset);
    void Clear();
    void LoadFromStream(ByteReader& r);
    void SaveToStream(ByteWriter& w) const;
    // Rows from the picture: every pixel that is not pure white is set.
    void LoadFromBitmap(const QImage& bitmap);
    void CalcPeriod();
    // The line type drawn `factor` times larger, unnamed; null when it
    // renders to nothing.
    std::unique_ptr<TSGRasterLineType> ScaledCopy(int factor);
};

// Centre row of a picture `height` rows high (the upper middle row when even).
int LineTypeCentreRow(int height);

// One period of the line type as a 1-bit picture (black on white); a null
// image when the period is 0 or the picture would be unreasonably large.
QImage RenderLineTypeBitmap(TSGRasterLineType& lineType);

// Draws the device polyline with the line type: `continuous` carries the
// dashes across vertices. A printing transformer enlarges the pattern by
// its printer to screen resolution ratio.
void DrawRasterLine(TSGRasterLineType& lineType, std::span<const gdi::Point> points, bool continuous, int pixelWidth,
                    gdi::Colour colour, const TSGGraphicsTransformer& t, gdi::Canvas& canvas);

class TSGRasterLineTypes {
public:
    std::string FileName;

    // An empty name becomes "Dash Pattern <count>".
    TSGRasterLineType& Add(const std::string& name);
    TSGRasterLineType& AddFromBitmap(const QImage& bitmap, const std::string& name);
    int Count() const { return static_cast<int>(items_.size()); }
    TSGRasterLineType* GetItem(int index) const;
    void Delete(int index);
    void Clear() { items_.clear(); }

    // Reads every line type before anything is replaced: a refused stream
    // leaves the list as it was.
    void ReadFromStream(ByteReader& r);
    void WriteToStream(ByteWriter& w) const;
    // Reads FileName when it exists; nothing otherwise.
    void LoadFromFile();
    // Writes FileName through a temporary file when the name is set.
    void SaveToFile() const;
    void Draw(int index, std::span<const gdi::Point> points, bool continuous, int pixelWidth, gdi::Colour colour,
              const TSGGraphicsTransformer& t, gdi::Canvas& canvas) const;

private:
    std::vector<std::unique_ptr<TSGRasterLineType>> items_;
};

// The program's line types.
TSGRasterLineTypes& SGRasterLineTypes();
// Names "rlinetypes.sgr" of the program folder, whether it exists or not
// (the first save creates it), and reads it when it exists.
void LoadProgramLineTypes();

}  // namespace kavro::rdraw
