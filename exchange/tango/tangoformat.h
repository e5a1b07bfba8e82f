#pragma once
// TANGO text files of GEO-INFO V: the records read into objects and the
// records written. Files are code page 1250 with CR LF ends; the texts here
// are UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::exchange::tango {

constexpr double kNoValue = 1e20;

// B record: a point, or a vertex (empty number: no numbered point).
struct TangoVertex {
    std::string Number;
    double X = kNoValue, Y = kNoValue, H = kNoValue;
    std::int32_t Flag = 0;
};

// C record: name=value.
struct TangoAttribute {
    std::string Name, Value;
};

// D record: a text ("|" already turned into CR LF, quotes dropped).
struct TangoText {
    std::string Kind;  // "NUMER_PUNKTU" for a point's number label
    std::string Text;
    double X = kNoValue, Y = kNoValue;
    double Grads = 0;
    double Height = kNoValue;
};

// An A record with the records that follow it.
struct TangoObject {
    std::string Name;
    int Type = 0;          // 1 point, 2 line, 3 area, 4 text
    std::int32_t Id = 0;   // 0 when the file gives none
    std::vector<TangoVertex> Points;
    std::vector<TangoAttribute> Attributes;
    std::vector<TangoText> Texts;
};

struct TangoFile {
    std::vector<TangoObject> Objects;
    // Objects passed over, each with its line: a type that is no whole
    // number or outside 1 to 4, more vertices than a map object holds.
    std::vector<std::string> Skipped;
    // C records without a name before "=".
    int UnnamedAttributes = 0;
};

// At most this many vertices to an object (the map's vertex buffer).
constexpr std::size_t kMaxVertices = 5117;

// Reads the objects of a file's bytes (code page 1250). Lines before the
// first A record are the header.
TangoFile ReadTango(std::string_view bytes);

// Text angles: grads = (degrees + 90) x 10 / 9, so that 100 g is 0.
double GradsOfTenths(std::int32_t tenths);
// Tenths of a degree in 0 to 3599 of a file's grads.
std::int32_t TenthsOfGrads(double grads);

// A map text as a D record holds it: "|" for each line break, no quotes.
std::string TangoTextField(std::string_view text);
// A C record's name: trimmed, "=" and line breaks left out; values keep
// commas but not line breaks (blanks instead).
std::string TangoValueField(std::string_view value);

// Names and numbers of A and B records have "_" for a comma.
// Records as written (UTF-8; each ends in CR LF). `xy` and `h` are the
// decimals of coordinates and heights.
struct TangoWriter {
    int XYDecimals = 2;
    int HDecimals = 2;
    std::string Out;

    void Header(double scale, int zone);
    void A(const std::string& name, int type, std::int32_t id, double value1, double value2);
    void B(const std::string& number, double x, double y, double h, std::int32_t flag);
    void C(const std::string& name, const std::string& value);
    // kind "NUMER_PUNKTU" or "1"; field 7 5 or 1.
    void D(const std::string& kind, const std::string& text, double x, double y, double grads, double field7,
           double height);
    // The file's bytes in code page 1250.
    std::string Bytes() const;
};

// A real in fixed notation with `decimals` decimals, "." as separator;
// empty for 1e20 and more.
std::string TangoNumber(double v, int decimals);

}  // namespace kavro::exchange::tango
