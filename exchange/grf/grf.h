#pragma once
// Drawings of the DOS edition (GRF): a 150-byte header with the counts of
// point, line and text records at offsets 31, 35 and 39 (32-bit signed),
// then 41-byte point records, 86-byte line records and 106-byte text
// records, little-endian throughout.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Ttabele;

namespace kavro::exchange::grf {

inline constexpr std::size_t HeaderBytes = 150;
inline constexpr std::size_t PointBytes = 41;
inline constexpr std::size_t LineBytes = 86;
inline constexpr std::size_t TextBytes = 106;

// A 6-byte real: byte 0 the exponent biased by 129 (0: the value 0), bytes
// 1 to 5 the 39-bit fraction from its lowest byte up, the sign in the top
// bit of byte 5, the leading 1 implied.
double Real48ToDouble(const unsigned char* bytes);

// The stand-ins of the Polish letters replaced by their letters (code page
// 1250 bytes in and out).
std::string GrfPolishLetters(std::string_view text);

// Text height in millimetres of a size number.
double GrfTextHeight(int size);

// The layer of a line colour (1 to 7; other numbers: the empty name), the
// colour a new layer of that name gets (00BBGGRR) and the line type of a
// line style.
std::string GrfColourLayer(int colour);
std::int32_t GrfColourValue(int colour);
std::int32_t GrfStyleLineType(int style);

// Kat of a text from its angle in grads: tenths of a degree, turned to the
// map's direction.
std::int32_t GrfTextAngle(double grads);

struct GrfPoint {
    std::string Number, Code;  // UTF-8
    double X = 0, Y = 0, H = 0;
};
struct GrfLine {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    int Colour = 0, Style = 0;
};
struct GrfText {
    std::string Text;  // UTF-8, the Polish letters in place
    double X = 0, Y = 0;
    double Grads = 0;
    int Size = 0;
};
struct GrfDrawing {
    std::vector<GrfPoint> Points;
    std::vector<GrfLine> Lines;
    std::vector<GrfText> Texts;
};

// The drawing, or nullopt with `error` set when the header is short, a
// count is negative, or the records counted do not fit in the file.
std::optional<GrfDrawing> ReadGrf(std::string_view bytes, std::string* error = nullptr);

// The scale the user answered: nullopt for no number, 500 for one below 1.
std::optional<double> GrfScaleAnswer(const std::string& answer);

// Reads `fileName` and stores it into the table's point table and map at
// the scale given (texts in `font`): nothing is written when the file is
// refused or a write fails, and the user is told. True when imported.
bool ImportGrfFile(Ttabele& table, const std::string& fileName, double scale, const std::string& font);

// The interactive import: "Brak mapy" without a map; the file from
// `chooseFile` (empty: stop); the scale asked ("Ustawianie standartowej
// skali", "Podaj skale 1:", "500"). True when imported.
bool ImportGrf(Ttabele& table, const std::function<std::string()>& chooseFile, const std::string& font);

}  // namespace kavro::exchange::grf
