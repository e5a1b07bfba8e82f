#pragma once
// Report markup to RTF: a fixed header with the fonts and margins of the
// report parameters, title lines in the header font, text lines as
// paragraphs, '|' lines as table rows whose column widths come from the
// table's head row, and sketch pictures passed through.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/reports/reportparams.h"

// The style a conversion keeps from line to line. Justification, bold,
// italic and the column layout carry over to the next conversion; the rest
// is set at its start.
struct StyleState {
    struct Cell {
        std::string text;
        int chars = 0;    // width in characters, blanks included
        long twips = 0;   // width on the page
    };
    int justification = 0;   // 0 left, 1 centred, other right
    std::string bold;        // "\b" or empty
    std::string italic;      // "\i" or empty
    double directiveHeight = 0;
    std::string directiveFont;
    std::vector<Cell> layout;  // the last head row

    std::string fontCode = "f0";  // f0 report font, f2 header font, f3 fixed pitch
    int tableMode = 1;            // 1: '|' lines are table rows
    bool tableOpen = false;
};

// The state every conversion of the program shares.
StyleState& ReportStyleState();

// Converts the markup file to the RTF file, written whole or not at all,
// and gives the report's title: the text of the last title line. When rtfOut
// is given it receives the RTF written. Throws ReportIoError when the markup
// file cannot be read or the RTF file written.
std::string ConvertReportToRtf(const std::string& rtfFile, const std::string& markupFile, const par_wptools_t& params,
                               StyleState& state, std::string* rtfOut = nullptr);
// The same with the project's parameters and the program's style state.
std::string ConvertReportToRtf(const std::string& rtfFile, const std::string& markupFile,
                               const std::string& projectDir, std::string* rtfOut = nullptr);

// The conversion of the physical lines of a markup file, in memory.
std::string ConvertMarkupToRtf(const std::vector<std::string>& lines, const par_wptools_t& params, StyleState& state,
                               std::string* title = nullptr);

// <ProgramDir>/bin/rap.rtf: the converted report the report editor opens.
std::string ReportRtfFile();

// Removes the first well-formed directive group ('^', pairs k"value", '^')
// from the text and applies its keys. A caret that opens no such group is
// text. False when the group's first key is 'l' or 't' (the line is dropped).
bool ParseReportDirectives(std::string& text, StyleState& state);
// Removes every well-formed directive group.
std::string StripDirectives(std::string_view text);
// Round(cm × 1440 / 2.54), halves to even, as decimal text.
std::string CmToTwips(double cm);
// RTF text of UTF-8 text: '\', '{' and '}' escaped, other than ASCII as \u.
std::string RtfEscape(std::string_view utf8);
