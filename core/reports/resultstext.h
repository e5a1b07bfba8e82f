#pragma once
// The results text window's logic without widgets: its settings in init.INI
// [Raporty], its page count, and the lines it sends to the printer.
#include <string>
#include <vector>

struct ResultsWindowSettings {
    int fontSize = 9;    // below 7 read as 9
    int leftIndex = 4;   // index into the left-margin list
    int topIndex = 0;    // index into the top-margin list
};

// The lists of the window: font sizes, left margins (characters), top margins (lines).
const std::vector<int>& ResultsFontSizes();
const std::vector<int>& ResultsLeftMargins();
int ResultsTopMarginCount();

ResultsWindowSettings LoadResultsWindowSettings(const std::string& iniFile);
// Throws kavro::IniError when the file cannot be written.
void SaveResultsWindowSettings(const std::string& iniFile, const ResultsWindowSettings& s);

// Pages the print dialog offers: (lines - 2) / lines per page + 1.
int ResultsPageCount(int lineCount, int linesPerPage);

// A typed lines-per-page value is taken from 1 to 64999; the spin steps stay
// within 1 to 65000.
bool AcceptLinesPerPage(int value);
int StepLinesPerPage(int value, bool up);

struct ResultsPrintRange {
    enum Kind { All, Selection, Pages } kind = All;
    // Selection: 0-based lines and columns, the end column exclusive.
    int fromLine = 0, fromColumn = 0, toLine = 0, toColumn = 0;
    // Pages: 1-based, inclusive.
    int fromPage = 1, toPage = 1;
};

struct ResultsPrintLayout {
    int linesPerPage = 60;
    int leftMargin = 8;  // characters
    int topMargin = 0;   // lines
    bool noPageFeed = false;
};

// The printed lines: the top margin's empty lines, then each line after the
// left margin's blanks (at most 500 characters); before the first line of
// every further page a form feed (unless switched off) and the top margin
// again. Lines are UTF-8; margins and cuts count characters.
std::vector<std::string> ResultsPrintLines(const std::vector<std::string>& lines, const ResultsPrintRange& range,
                                           const ResultsPrintLayout& layout);
