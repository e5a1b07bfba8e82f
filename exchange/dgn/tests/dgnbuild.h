#pragma once
// Small V7 designs built byte by byte for the tests: a control block and
// the elements the reader takes.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "exchange/dgn/dgncodec.h"

namespace dgn_test {

using namespace kavro::dgn;

struct Xy {
    std::int32_t x, y;
};

// A 2-D control block: `sub` sub-units per master, `uor` per sub-unit, the
// global origin in UORs.
inline std::string Tcb(std::int32_t sub = 1000, std::int32_t uor = 10, double ox = 0, double oy = 0,
                       bool threeD = false) {
    std::string s(1536, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(s.data());
    p[0] = threeD ? 0xC8 : 0x08;
    p[1] = 0x09;
    PutWord(p + 2, 766);
    PutMiddleEndian(p + 1112, sub);
    PutMiddleEndian(p + 1116, uor);
    DgnDoubleToVax(ox, p + 1240);
    DgnDoubleToVax(oy, p + 1248);
    return s;
}

// An element of `type` whose data (from byte 36) are `data`; byte 0 takes
// `level` with the complex bit when `complex`.
inline std::string Element(int type, int level, const std::string& data, bool complex = false, int colour = 3,
                           int weight = 2, int style = 1) {
    std::string s(36, '\0');
    s += data;
    if (s.size() % 2) s.push_back('\0');
    auto* p = reinterpret_cast<std::uint8_t*>(s.data());
    p[0] = static_cast<std::uint8_t>(level | (complex ? 0x80 : 0));
    p[1] = static_cast<std::uint8_t>(type);
    PutWord(p + 2, static_cast<std::uint16_t>(s.size() / 2 - 2));
    PutWord(p + 30, static_cast<std::uint16_t>((s.size() - 36) / 2 + 2));
    PutWord(p + 32, 0x0200);
    p[34] = static_cast<std::uint8_t>(weight << 3 | style);
    p[35] = static_cast<std::uint8_t>(colour);
    return s;
}

inline std::string Int32(std::int32_t v) {
    std::string s(4, '\0');
    PutMiddleEndian(reinterpret_cast<std::uint8_t*>(s.data()), v);
    return s;
}
inline std::string Word(std::uint16_t v) {
    std::string s(2, '\0');
    PutWord(reinterpret_cast<std::uint8_t*>(s.data()), v);
    return s;
}
inline std::string Vax(double v) {
    std::string s(8, '\0');
    DgnDoubleToVax(v, reinterpret_cast<std::uint8_t*>(s.data()));
    return s;
}

// Line string (4), shape (6) or curve (11) through the vertices; `count`
// overrides the vertex count written.
inline std::string Chain(int type, int level, const std::vector<Xy>& v, bool complex = false, int count = -1) {
    std::string d = Word(static_cast<std::uint16_t>(count < 0 ? v.size() : count));
    for (const Xy& p : v) d += Int32(p.x) + Int32(p.y);
    return Element(type, level, d, complex);
}
inline std::string Line(int level, Xy a, Xy b) { return Element(3, level, Int32(a.x) + Int32(a.y) + Int32(b.x) + Int32(b.y)); }
inline std::string ComplexHeader(int type, int level, int components) {
    return Element(type, level, Word(0) + Word(static_cast<std::uint16_t>(components)));
}
inline std::string Ellipse(int level, double a, double b, double ox, double oy) {
    return Element(15, level, Vax(a) + Vax(b) + Int32(0) + Vax(ox) + Vax(oy));
}
// Angles in 1/360000 degree; a negative sweep in sign and magnitude.
inline std::string Arc(int level, std::int32_t start, std::int32_t sweep, double r, double ox, double oy) {
    const std::int32_t s = sweep < 0 ? static_cast<std::int32_t>(0x80000000u | static_cast<std::uint32_t>(-sweep)) : sweep;
    return Element(16, level, Int32(start) + Int32(s) + Vax(r) + Vax(r) + Int32(0) + Vax(ox) + Vax(oy));
}
inline std::string Text(int level, const std::string& cp1250, std::int32_t heightMult, std::int32_t angle, Xy at) {
    std::string d;
    d += '\3';
    d += '\2';
    d += Int32(heightMult) + Int32(heightMult) + Int32(angle) + Int32(at.x) + Int32(at.y);
    d += static_cast<char>(cp1250.size());
    d += '\0';
    d += cp1250;
    return Element(17, level, d);
}
inline std::string End() { return std::string("\xFF\xFF", 2); }

}  // namespace dgn_test
