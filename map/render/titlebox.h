#pragma once
// The title box in the bottom right corner of a printout: the project's
// description, the print scale and the date and time of printing.
#include <cstdint>
#include <string>

class QDateTime;
class Ttabele;

namespace kavro::gdi {
class Canvas;
}

// What map printing passes to DrawTitleBox.
struct TitleBoxSettings {
    static constexpr std::uint8_t Description = 2;  // the lines of "opis.txt" of the project folder
    static constexpr std::uint8_t PrintScale = 4;
    static constexpr std::uint8_t PrintDate = 8;

    std::uint8_t Flags = 0;
    Ttabele* Table = nullptr;   // the table printed; its project folder holds "opis.txt"
    std::string ProjectFolder;  // used when Table is null
    double Scale = 0;           // print scale denominator
    // The date and time written; empty: now, in Polish short forms.
    std::string DateText;
    std::string TimeText;
};

// Draws the box with its right edge at column `right` - 1 and its bottom at
// row `bottom` - 1, in the canvas's resolution; nothing when no part is
// asked for. Returns the box's top row (`bottom` when nothing was drawn).
int DrawTitleBox(kavro::gdi::Canvas& canvas, int right, int bottom, const TitleBoxSettings& settings);

// The date and time of printing as the box writes them, in Polish short
// forms whatever the system's locale: "18.12.2026", "14:05".
std::string PrintDateText(const QDateTime& when);
std::string PrintTimeText(const QDateTime& when);
