/*
 * Compiles a mask into a nondeterministic automaton and runs numbers through it one byte at a
 * time. The constructor turns the mask into code page 1250 framed by code 0, and compileSequence,
 * recursing for groups and calling readSet for sets, builds positions joined by transitions.
 * Matching then feeds code 0, the number and code 0 again through step, which keeps the set of
 * active positions. The mask is read in a single forward pass through the shared cursor pos_, and
 * the position table must be final before the scratch stamps are sized.
 */
#include "core/pointtable/gwiazdka.h"

#include <algorithm>

#include "platform/text/codepage.h"

namespace {

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string toCp1250(std::string_view utf8) {
    if (isAscii(utf8)) return std::string(utf8);
    return kavro::text::fromUtf8(utf8, kavro::text::CodePage::Cp1250);
}

}  // namespace

Tgwiazdka::Tgwiazdka(std::string_view mask) {
    text_.push_back('\0');
    // Character by character: one that code page 1250 cannot hold (or a
    // byte that is no UTF-8) is kept as a character that matches nothing.
    for (std::size_t i = 0; i < mask.size();) {
        // The lead byte gives the length of the character, and a cut or malformed sequence falls
        // back to one byte. For "ł", bytes C5 82, n is 2 and the single byte B3 is kept.
        const auto lead = static_cast<unsigned char>(mask[i]);
        std::size_t n = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
        if (i + n > mask.size() || !kavro::text::isValidUtf8(mask.substr(i, n))) n = 1;
        const std::string_view ch = mask.substr(i, n);
        bool lossless = true;
        const std::string byte =
            lead < 0x80 ? std::string(ch) : kavro::text::fromUtf8(ch, kavro::text::CodePage::Cp1250, '?', &lossless);
        const bool held = lossless && byte.size() == 1 && kavro::text::isValidUtf8(ch);
        text_.push_back(held ? byte[0] : '?');
        impossible_.resize(text_.size(), false);
        impossible_.back() = !held;
        i += n;
    }
    text_.push_back('\0');
    impossible_.resize(text_.size(), false);
    start_ = newPosition();
    int previous = -1;
    int current = start_;
    compileSequence(previous, current, -1, false);
    accept_ = current;
    stamp_.assign(positions_.size(), 0);
    visited_.assign(positions_.size(), 0);
}

int Tgwiazdka::newPosition() {
    positions_.emplace_back();
    return static_cast<int>(positions_.size()) - 1;
}

void Tgwiazdka::addTransition(int from, const CharSet& chars, int to) {
    positions_[from].transitions.push_back({chars, to});
}

void Tgwiazdka::link(int from, int to) {
    // A position linked to itself would add nothing; longer cycles are
    // walked once (see step).
    if (from != to) positions_[from].link = to;
}

// Expects pos_ just behind the '[' and leaves it behind the ']'. Impossible characters are
// skipped, so they neither add to a set nor exclude anything from a negated one.
bool Tgwiazdka::readSet(CharSet& set) {
    CharSet items;
    bool negated = false;
    if (pos_ < text_.size() && text_[pos_] == '~') {
        negated = true;
        ++pos_;
    }
    // A '-' that opens the set starts its range here, at code 0, while a '-' right before ']' is
    // taken as itself.
    unsigned char last = 0;
    while (pos_ < text_.size()) {
        if (impossible_[pos_]) {
            ++pos_;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(text_[pos_++]);
        if (c == ']') {
            set = negated ? ~items : items;
            return true;
        }
        if (c == '\\' && pos_ < text_.size()) {
            if (impossible_[pos_]) {
                ++pos_;
                continue;
            }
            c = static_cast<unsigned char>(text_[pos_++]);
        } else if (c == '-' && pos_ < text_.size() && text_[pos_] != ']') {
            if (impossible_[pos_]) {
                ++pos_;
                continue;
            }
            unsigned char to = static_cast<unsigned char>(text_[pos_++]);
            if (to == '\\' && pos_ < text_.size()) to = static_cast<unsigned char>(text_[pos_++]);
            // The counter is wider than a byte because an unsigned char could never pass an upper
            // end of 255. A reversed range such as z-a runs zero times and adds nothing.
            for (unsigned v = last; v <= to; ++v) items.set(v);
            last = to;
            continue;
        }
        items.set(c);
        last = c;
    }
    return false;  // never closed: the set swallowed the rest of the text
}

// `previous` and `current` are the positions before and after the last element, which is what '|'
// and '&' act upon; previous is -1 when there is no such element. For a|b, a goes from 1 to 2,
// then b is added from 1 to 2 as well. groupEnd is the position a group must finish on, or -1 when
// it may end on a position of its own.
bool Tgwiazdka::compileSequence(int& previous, int& current, int groupEnd, bool inGroup) {
    bool alternative = false;
    CharSet all;
    all.set();
    while (pos_ < text_.size()) {
        const unsigned char c = static_cast<unsigned char>(text_[pos_]);
        const bool impossible = impossible_[pos_];
        if (c == '}' && !impossible) {
            if (!inGroup) return false;
            ++pos_;
            return true;
        }
        CharSet set;
        bool star = false;
        // A character the code page lacks: an element no character matches.
        switch (impossible ? 0 : c) {
        case 0:
            ++pos_;
            if (!impossible) set.set(0);
            break;
        case '{': {
            ++pos_;
            // A group that is not an alternative gets its end from its own last element. One that
            // follows '|' must end where the element before it ended, so that end is handed down
            // as groupEnd.
            if (!alternative) {
                previous = current;
                current = -1;
            }
            int innerPrevious = -1;
            int innerCurrent = previous;
            const int end = current;
            const bool more = compileSequence(innerPrevious, innerCurrent, end, true);
            current = end >= 0 ? end : innerCurrent;
            alternative = false;
            if (!more) return false;
            continue;
        }
        case '|':
            ++pos_;
            if (previous >= 0) alternative = true;
            continue;
        case '&':
            ++pos_;
            if (previous >= 0) {
                // The end of the element continues with the list of its start, and compiling goes
                // on from the start, so the element can be skipped or repeated. In ab&c, b leads
                // from 2 to 3, 3 links back to 2, and c leaves from 2: "ac", "abc" and "abbc" all
                // match.
                link(current, previous);
                current = previous;
                previous = -1;
            }
            alternative = false;
            continue;
        case '*':
            ++pos_;
            set = all;
            star = true;
            break;
        case '?':
            ++pos_;
            set = all;
            break;
        case '\\':
            ++pos_;
            if (pos_ < text_.size()) {
                if (!impossible_[pos_]) set.set(static_cast<unsigned char>(text_[pos_]));
                ++pos_;
            }
            break;
        case '[':
            ++pos_;
            if (!readSet(set)) return false;
            break;
        default:
            ++pos_;
            set.set(c);
            break;
        }
        if (!alternative) {
            previous = current;
            // In c|{ab}, c leads from 1 to 2 and a from 1 to 3; b sees the '}' next and goes from
            // 3 to 2, where c ended.
            const bool lastOfGroup = inGroup && groupEnd >= 0 && pos_ < text_.size() && text_[pos_] == '}';
            current = lastOfGroup ? groupEnd : newPosition();
        }
        alternative = false;
        addTransition(previous, set, current);
        // The star is wired like '&' on an element that takes any code. With previous at -1, a '|'
        // or '&' right after it is ignored.
        if (star) {
            link(current, previous);
            current = previous;
            previous = -1;
        }
    }
    return true;
}

// Moves the active set over one code: `from` holds the new set on return, and `to` is only working
// space, so the two must be different vectors. Reaching accept_ is reported through success for
// this code alone and the position is not carried on.
void Tgwiazdka::step(unsigned char c, std::vector<int>& from, std::vector<int>& to, bool& success) const {
    to.clear();
    success = false;
    // Raising the generation clears all stamps at once. When the counter wraps to 0, old stamps
    // could look current, so they are really cleared.
    if (++generation_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        generation_ = 1;
    }
    auto examine = [&](int p) {
        if (++visitGeneration_ == 0) {
            std::fill(visited_.begin(), visited_.end(), 0);
            visitGeneration_ = 1;
        }
        // Links can form cycles, as with nested repeats, so the walk stops at a position already
        // visited for this p.
        for (int q = p; q >= 0 && visited_[q] != visitGeneration_; q = positions_[q].link) {
            visited_[q] = visitGeneration_;
            for (const Transition& t : positions_[q].transitions) {
                if (!t.chars[c]) continue;
                if (t.target == accept_) {
                    success = true;
                } else if (stamp_[t.target] != generation_) {
                    stamp_[t.target] = generation_;
                    to.push_back(t.target);
                }
            }
        }
    };
    // The start is tried on every code without being in the active set, which is how the first
    // code 0 gets going from an empty set.
    examine(start_);
    for (int p : from)
        if (p != start_) examine(p);
    from.swap(to);
}

bool Tgwiazdka::Matches(std::string_view number) const {
    if (isAscii(number)) return MatchesBytes(number);
    return MatchesBytes(toCp1250(number));
}

// Only the success of the closing code 0 counts, so a number that merely begins like the mask
// fails. It writes the mutable scratch although it is const, so one object must not be used by two
// threads at once.
bool Tgwiazdka::MatchesBytes(std::string_view number) const {
    active_.clear();
    bool success = false;
    step(0, active_, next_, success);
    for (char ch : number) step(static_cast<unsigned char>(ch), active_, next_, success);
    step(0, active_, next_, success);
    active_.clear();
    return success;
}
