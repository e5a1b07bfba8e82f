#pragma once
// Leica GSI coordinate lines: word 11 (block number and point number) and
// words 81 (Y), 82 (X), 83 (H), with 8- or 16-character data words. Point
// numbers go out in code page 1250.
#include <cstddef>
#include <optional>
#include <string>

#include "core/pointstore/pointstore.h"

namespace kavro::coordinates {

// The four-digit block number of the n-th point (from 1): past 9999 it
// starts again at 1.
int GsiBlockNumber(std::size_t n);

// Why a point cannot be written in a format (empty when it can): a number
// longer than the word or with a blank, a value with more millimetre digits
// than the word holds.
std::string GsiRefusal(const PointRecord& point, bool longWords);
// One line with its blank and CR LF end, code page 1250; nullopt when the
// point does not fit (GsiRefusal). Missing values write no word.
std::optional<std::string> FormatGsiLine8(const PointRecord& point, int block);
std::optional<std::string> FormatGsiLine16(const PointRecord& point, int block);

}  // namespace kavro::coordinates
