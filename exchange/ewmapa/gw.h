#pragma once
// EWMAPA GW vector files: layer markers ("**" and the name on the next
// line), coded points (lines holding the byte 0xFE), texts (lines holding a
// double quote) and two-point segments, read into a map.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Ttabele;

namespace kavro::exchange::ewmapa {

struct GwRecord {
    enum class Kind { Layer, Point, Text, Segment } What = Kind::Segment;
    std::string Name;  // layer name, point code or text (UTF-8)
    double X = 0, Y = 0, X2 = 0, Y2 = 0, Height = 0;
    std::int32_t Angle = 0;  // tenths of a degree
};

// The file's records in order; a number that cannot be read is 0, a
// missing token empty.
std::vector<GwRecord> ReadGw(std::string_view bytes);

struct GwResult {
    bool Read = false;
    int Layers = 0, Points = 0, Texts = 0, Segments = 0;
    std::string Error;
};

// TEwMapaGW: reads GW files into the table's map; each file starts on
// layer 1. Layers are found by name or added; points stored without number
// and moved to their code's layer; texts centred on their place; segments as
// line objects. One file commits as a whole.
class TEwMapaGW {
public:
    explicit TEwMapaGW(Ttabele& table, std::string textFont) : table_(table), font_(std::move(textFont)) {}
    GwResult ReadFile(const std::string& file);
    std::int32_t CurrentLayer() const { return layer_; }

private:
    Ttabele& table_;
    std::string font_;
    std::string layerName_;
    std::int32_t layer_ = 1;
};

}  // namespace kavro::exchange::ewmapa
