/*
 * Aborts the process when a row breaks a rule on text, length or value, which is how the fuzzer
 * learns of a failure.
 */
#pragma once
// What every row read from an outside file must satisfy.
#include <cstdlib>
#include <vector>

#include "compute/transform/task.h"
#include "platform/text/codepage.h"

namespace transform_fuzz {

inline void checkValue(double v) {
    // NaN is neither present nor equal to NoValue, so it aborts as well.
    if (!kavro::transform::present(v) && v != kavro::transform::NoValue) std::abort();
}

inline void checkSide(const PointRecord& p) {
    // Encoding is checked before the lengths, which are counted in characters rather than bytes.
    if (!kavro::text::isValidUtf8(p.number) || !kavro::text::isValidUtf8(p.code)) std::abort();
    if (kavro::text::lengthInChars(p.number) > PointRecord::NumberLength) std::abort();
    if (kavro::text::lengthInChars(p.code) > PointRecord::CodeLength) std::abort();
    checkValue(p.X);
    checkValue(p.Y);
    checkValue(p.H);
}

inline void checkRows(const std::vector<kavro::transform::TransformRow>& rows, std::size_t limit) {
    if (rows.size() > limit) std::abort();
    for (const kavro::transform::TransformRow& r : rows) {
        checkSide(r.p);
        checkSide(r.w);
    }
}

}  // namespace transform_fuzz
