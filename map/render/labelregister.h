#pragma once
// Tprzysl_napis: the rectangles of the labels already placed in one drawing.
// A rectangle is accepted only when it touches none accepted before; edges
// and corners count as touching. First come, first served.
#include <cstdint>
#include <memory>

class Tprzysl_napis {
public:
    Tprzysl_napis();
    ~Tprzysl_napis();
    Tprzysl_napis(const Tprzysl_napis&) = delete;
    Tprzysl_napis& operator=(const Tprzysl_napis&) = delete;

    // Pixels of the drawing; a negative width or height counts as 0. True when
    // the rectangle was registered, false when it touches a registered one.
    bool TryPlace(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
    std::size_t Count() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};
