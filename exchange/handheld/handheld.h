#pragma once
// The handheld edition's exchange file (.ptv): [kavro] header, [Layers],
// [Points] and [Objects] sections of "key=field;field;..." records, code page
// 1250, CR LF. The writer takes the ticked layers of a map with their
// objects, texts and points; the reader maps the file's layers onto map
// layers, stores its points through the point store and its objects and
// texts on the mapped layers.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/pointstore/pointstore.h"

class Ttabele;

namespace kavro::exchange::handheld {

inline constexpr std::size_t MaxLayers = 1024;

// Fixed notation with `decimals` decimals; empty above 1e15.
std::string FormatHandheldNumber(double v, int decimals);
// RRGGBB of a stored colour (red in the low byte).
std::string ColorToHexRgb(std::int64_t colour);
// The inverse; empty gives -1, digits that are no hexadecimal count as 0.
std::int32_t ParseHexColor(std::string_view text);
// Line style and width of a layer's Typ_lini and of an object's Typ_l.
std::string LayerLineStyle(std::int32_t typLini);
std::string LayerLineWidth(std::int32_t typLini);
std::string ObjectLineStyle(std::int32_t typL);
std::string ObjectLineWidth(std::int32_t typL);
// A text's Kat in radians with eight decimals, and back to tenths.
std::string AngleField(std::int32_t kat);
std::int32_t KatOfAngle(double radians);
// "Projection=" of the options' coordinate system: 0 none, 1 1965 (zone),
// 2 local with a scale factor, 3 2000 (zone 0-4), 4 1992.
std::string ProjectionName(int kind, int zone1965, int zone2000);

struct ExportRequest {
    std::vector<std::string> Layers;  // names of the ticked rows, in grid order
    bool OnlyMarked = false;          // cz
    std::string Projection;
};
struct ExportResult {
    bool Done = false;
    std::string Bytes;  // code page 1250
    int Points = 0, Objects = 0, Texts = 0;
    // Fields in which ";" or a double quote were replaced (by "," and "'").
    int Replaced = 0;
    std::string Error;
};
// The file's bytes; more than MaxLayers ticked layers are refused.
ExportResult HandheldFileBytes(Ttabele& table, const ExportRequest& request);

// ---- reading ----

struct FileLayer {
    int Line = 0;
    std::int32_t Index = 0;
    std::string Name;
    std::int32_t Kind = 0;
    bool Visible = true, Selectable = true;
    std::int32_t Colour = -1, Fill = -1;
    std::int32_t Style = 0;
    double Width = 0;
};
struct FilePoint {
    int Line = 0;
    std::int32_t Id = 0;
    std::string Number;  // first 15 characters
    double X = 1e20, Y = 1e20, H = 1e20;  // an empty field is none
    std::string Code;  // first 10 characters
};
struct FileRecord {
    int Line = 0;
    std::int32_t Kind = 0;  // 1 line, 2 area, 3 circle, 6 text
    std::int32_t Layer = 0;
    std::vector<std::int32_t> Points;  // vertices; the centre of a circle
    double Radius = 0;
    std::string Text;
    double X = 0, Y = 0, Size = 0;
    std::int32_t Flags = 0;  // bold 1, italic 2, underline 4, masking 16
    std::int32_t Angle = 0;  // tenths of a degree
};
struct HandheldFile {
    std::vector<FileLayer> Layers;
    std::vector<FilePoint> Points;
    std::vector<FileRecord> Records;
    std::int64_t PtsCount = 0, ObjCount = 0;
    // Records not read ("wiersz N: ..."): a field that is no integer.
    std::vector<std::string> Errors;
};
// Texts come back as UTF-8.
HandheldFile ReadHandheldFile(std::string_view bytes);

struct ImportResult {
    bool Done = false;
    bool Aborted = false;  // stopped in the point store's question
    int LayersAdded = 0, Points = 0, Objects = 0, Circles = 0, Texts = 0;
    // Records naming a layer index or point id the file does not define,
    // lines of one vertex, records the file could not give.
    int Skipped = 0;
    std::vector<std::string> SkippedWhat;
    std::string Error;
};
// Layers: file layer k goes to the map layer named targets[k] (exact case),
// added (line type 257, the file's colour) when the map has none. Points
// through the store of `session`; objects and texts in one batch.
ImportResult ImportHandheld(Ttabele& table, const HandheldFile& file, const std::vector<std::string>& targets,
                            PointStoreSession& session, const std::string& textFont);

}  // namespace kavro::exchange::handheld
