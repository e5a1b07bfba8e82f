/*
 * Compares values in index order and builds on that the handling of intervals: choosing the
 * tighter of two bounds, testing a tuple, and cutting an interval into pieces. Bounds, test and
 * split share compareValues, so they agree on one order. splitInterval hands the work to a
 * Splitter, which goes down one column at a time, keeps the leading values fixed so far on a stack
 * and appends the pieces to the result. Their ascending order comes only from the order of its
 * calls, so those must not be rearranged.
 */
#include "platform/db/keyrange.h"

#include <algorithm>

#include "platform/text/codepage.h"

namespace kavro::db {

namespace {

// Integer and Float share a rank so that 2 and 2.5 are compared by value; different ranks settle a
// comparison before the contents are looked at.
int rank(Value::Kind k) {
    switch (k) {
    case Value::Kind::Null: return 0;
    case Value::Kind::Integer:
    case Value::Kind::Float: return 1;
    case Value::Kind::Text: return 2;
    case Value::Kind::Blob: return 3;
    }
    return 0;
}

// Compares the first min(a.size(), b.size()) values.
int comparePrefix(const std::vector<Value>& a, const std::vector<Value>& b, const std::vector<OrderCol>& order) {
    // A result of 0 means only that the shared leading columns are equal: (5) against (5, 3) gives
    // 0, and the caller decides what the shorter side means. Columns past the end of `order` are
    // compared with case.
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int c = compareValues(a[i], b[i], i < order.size() && order[i].noCase);
        if (c) return c;
    }
    return 0;
}

// `eq` works as a stack: each push before a recursive call has its pop after it, so emit copies
// exactly the prefix of the current branch. The three references must outlive the splitter.
struct Splitter {
    const std::vector<OrderCol>& order;
    const std::vector<Value>& lowest;
    std::vector<Piece>& out;
    std::vector<Value> eq;

    void emit(Piece::Low lo, Value loV, Piece::High hi, Value hiV) {
        Piece p;
        p.eq = eq;
        p.low = lo;
        p.lowValue = std::move(loV);
        p.high = hi;
        p.highValue = std::move(hiV);
        out.push_back(std::move(p));
    }

    // Rows whose column `d` lies strictly between *lo and *hi (a missing end
    // is open); blanks count as below every value.
    void middle(std::size_t d, const Value* lo, const Value* hi) {
        if (hi && hi->isNull()) return;  // nothing is below a blank
        Piece::Low lk = Piece::Low::None;
        Value lv;
        if (lo) {
            if (lo->isNull()) {
                // A piece has no way to say IS NOT NULL, so ">= lowest" takes its place and lets
                // the scan start just past the blanks.
                lk = Piece::Low::Ge;  // every non-blank value
                lv = lowest[d];
            } else {
                lk = Piece::Low::Gt;
                lv = *lo;
            }
        }
        if (!hi) {
            emit(lk, std::move(lv), Piece::High::None, Value());
            return;
        }
        if (!lo) {
            // Without a low end the blanks belong to the interval, but SQL treats NULL < hi as
            // unknown and would drop them, so they get an IS NULL piece of their own.
            eq.emplace_back();  // the blanks come first
            emit(Piece::Low::None, Value(), Piece::High::None, Value());
            eq.pop_back();
        } else if (lo->isNull()) {
            lk = Piece::Low::None;  // "< hi" already leaves the blanks out
        }
        emit(lk, std::move(lv), Piece::High::Lt, *hi);
    }

    // li and hj count the values of each bound already fixed in `eq`; a null bound no longer
    // limits this branch. Low (1, 5) and high (3), both inclusive, over two columns give: c1 = 1
    // and c2 = 5; c1 = 1 and c2 > 5; c1 > 1 and c1 < 3; c1 = 3.
    void split(std::size_t d, const Bound* lo, std::size_t li, const Bound* hi, std::size_t hj) {
        if (lo && li == lo->values.size()) {
            // Here `eq` matches the whole bound. An exclusive bound shuts out every row with this
            // prefix; an inclusive one admits them all and stops limiting the later columns.
            if (!lo->inclusive) return;
            lo = nullptr;
        }
        if (hi && hj == hi->values.size()) {
            if (!hi->inclusive) return;
            hi = nullptr;
        }
        if (!lo && !hi) {
            emit(Piece::Low::None, Value(), Piece::High::None, Value());
            return;
        }
        if (d >= order.size()) return;  // bounds longer than the order: nothing more to split
        if (lo && hi) {
            const int c = compareValues(lo->values[li], hi->values[hj], order[d].noCase);
            if (c > 0) return;
            if (c == 0) {
                // Both ends agree on this column, so it becomes one equality and both bounds move
                // on to the next column together.
                eq.push_back(lo->values[li]);
                split(d + 1, lo, li + 1, hi, hj + 1);
                eq.pop_back();
                return;
            }
        }
        if (lo) {
            eq.push_back(lo->values[li]);
            split(d + 1, lo, li + 1, nullptr, 0);
            eq.pop_back();
        }
        middle(d, lo ? &lo->values[li] : nullptr, hi ? &hi->values[hj] : nullptr);
        if (hi) {
            eq.push_back(hi->values[hj]);
            split(d + 1, nullptr, 0, hi, hj + 1);
            eq.pop_back();
        }
    }
};

}  // namespace

int compareValues(const Value& a, const Value& b, bool noCase) {
    const int ra = rank(a.kind()), rb = rank(b.kind());
    if (ra != rb) return ra < rb ? -1 : 1;
    switch (ra) {
    case 0: return 0;
    case 1: {
        if (a.kind() == Value::Kind::Integer && b.kind() == Value::Kind::Integer) {
            const auto x = a.asInteger(), y = b.asInteger();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        // A double cannot hold every 64-bit integer: 9007199254740993 would round to
        // 9007199254740992 and seem equal to it. Where long double is wider, the two stay apart.
        const long double x = a.kind() == Value::Kind::Integer ? static_cast<long double>(a.asInteger())
                                                               : static_cast<long double>(a.asFloat());
        const long double y = b.kind() == Value::Kind::Integer ? static_cast<long double>(b.asInteger())
                                                               : static_cast<long double>(b.asFloat());
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case 2:
        if (noCase) {
            const int c = text::compareNoCase(a.bytes(), b.bytes());
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        [[fallthrough]];
    default: {
        const int c = std::string_view(a.bytes()).compare(b.bytes());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    }
}

std::optional<Bound> tighterLow(const std::optional<Bound>& a, const std::optional<Bound>& b,
                                const std::vector<OrderCol>& order) {
    if (!a) return b;
    if (!b) return a;
    const int c = comparePrefix(a->values, b->values, order);
    if (c) return c > 0 ? a : b;
    // With equal values the exclusive bound, if there is one, is the narrower.
    if (a->values.size() == b->values.size()) return a->inclusive ? b : a;
    const auto& shorter = a->values.size() < b->values.size() ? a : b;
    const auto& longer = a->values.size() < b->values.size() ? b : a;
    // Low (5) inclusive starts at the first row with 5, so (5, 3) starts no earlier and wins; (5)
    // exclusive starts after all rows with 5 and is itself the narrower.
    return shorter->inclusive ? longer : shorter;
}

std::optional<Bound> tighterHigh(const std::optional<Bound>& a, const std::optional<Bound>& b,
                                 const std::vector<OrderCol>& order) {
    if (!a) return b;
    if (!b) return a;
    const int c = comparePrefix(a->values, b->values, order);
    if (c) return c < 0 ? a : b;
    if (a->values.size() == b->values.size()) return a->inclusive ? b : a;
    const auto& shorter = a->values.size() < b->values.size() ? a : b;
    const auto& longer = a->values.size() < b->values.size() ? b : a;
    // The mirror case: high (5) inclusive runs to the last row with 5, so (5, 3) is narrower,
    // while (5) exclusive ends before the first of them.
    return shorter->inclusive ? longer : shorter;
}

bool inInterval(const std::vector<Value>& tuple, const Interval& iv, const std::vector<OrderCol>& order) {
    if (iv.low) {
        // The tuple may be longer than the bound: (5, 9) compares equal to a low bound (5), so it
        // is in when the bound is inclusive and out when it is not.
        const int c = comparePrefix(tuple, iv.low->values, order);
        if (c < 0 || (c == 0 && !iv.low->inclusive)) return false;
    }
    if (iv.high) {
        const int c = comparePrefix(tuple, iv.high->values, order);
        if (c > 0 || (c == 0 && !iv.high->inclusive)) return false;
    }
    return true;
}

std::vector<Piece> splitInterval(const Interval& iv, const std::vector<OrderCol>& order,
                                 const std::vector<Value>& lowest) {
    std::vector<Piece> out;
    Splitter s{order, lowest, out, {}};
    s.split(0, iv.low ? &*iv.low : nullptr, 0, iv.high ? &*iv.high : nullptr, 0);
    return out;
}

}  // namespace kavro::db
