#pragma once
// Tgwiazdka: a point-number mask compiled once into positions and
// transitions, then tested against whole point numbers.
//
// Syntax: c itself; ? any one character; * any run, the empty one included;
// \c the character c; [..] one of a set (x-y a range, \c a character);
// [~..] one character not in the set; {..} a group; a|b either element;
// e& the element repeated any number of times, none included. The mask
// always describes the whole number. Characters are the bytes of code page
// 1250 and compare exactly (case and blanks count).
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Tgwiazdka {
public:
    // Compiles `mask` (UTF-8) as typed; never fails.
    explicit Tgwiazdka(std::string_view mask);

    // True when the whole of `number` (UTF-8) matches the mask.
    bool Matches(std::string_view number) const;

    // The same on text already in code page 1250.
    bool MatchesBytes(std::string_view cp1250) const;

private:
    using CharSet = std::bitset<256>;
    struct Transition {
        CharSet chars;
        int target;
    };
    struct Position {
        std::vector<Transition> transitions;
        int link = -1;  // the list continues with the link's list
    };

    int newPosition();
    void addTransition(int from, const CharSet& chars, int to);
    void link(int from, int to);
    // Compiles from text_[pos_] up to a '}' (inGroup) or the end; false when
    // compilation ended for good (a stray '}' or an unfinished set).
    bool compileSequence(int& previous, int& current, int groupEnd, bool inGroup);
    bool readSet(CharSet& set);
    void step(unsigned char c, std::vector<int>& from, std::vector<int>& to, bool& success) const;

    std::string text_;  // code 0, the mask in code page 1250, code 0
    std::vector<bool> impossible_;  // per byte of text_: a character code page 1250 lacks
    std::size_t pos_ = 0;
    std::vector<Position> positions_;
    int start_ = 0;
    int accept_ = 0;
    // Scratch of Matches: the active sets and a stamp per position so that a
    // position is held once per character.
    mutable std::vector<int> active_, next_;
    mutable std::vector<std::uint32_t> stamp_;
    mutable std::uint32_t generation_ = 0;
    mutable std::vector<std::uint32_t> visited_;
    mutable std::uint32_t visitGeneration_ = 0;
};
