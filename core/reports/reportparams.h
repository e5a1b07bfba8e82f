#pragma once
// Report parameters: fonts, heights, margins and the header and footer
// settings of the RTF reports, per project in raport.INI with the
// installation's init.INI as the fallback, both in section [WP].
#include <cstdint>
#include <string>

struct par_wptools_t {
    std::string font_nagl = "Arial";             // header font (titles)
    std::string font_rap = "Times New Roman";    // report font
    std::int16_t font_nagl_h = 14;               // points
    std::int16_t font_rap_h = 10;
    double lewy = 2, dolny = 1, prawy = 1, gorny = 1;  // margins, cm
    std::string nagl_path;                       // kept; the editor uses a.rtf
    std::string stopka_path;                     // kept; the editor uses b.rtf
    std::uint8_t nagl_tak = 1, stopka_tak = 1;
    std::uint8_t nag_lewy = 2, nag_centr = 1, nag_prawy = 3;
    bool podkreslenie = true;
    std::uint8_t stopka_nr_strony = 1;
    bool stopka_data = false;
    std::uint8_t stopka_justowanie = 2;
    std::uint8_t nag_stopka = 1;   // header: 0 never, 1 all pages, 2 not on the first, 3 only on the first
    std::uint8_t nag_stopka2 = 1;  // the same for the footer
    std::string miejsc;            // place name before the date, at most 50 characters
    bool miejsc_ok = false;
    bool tab_rob = false;          // print the work table with each report
    bool dr_uk = false;            // print the coordinate system with each report
    bool ods = false;              // a non-breaking space after each cell's text
    bool marg_fiz = false;         // respect the printer's physical margins
    std::int32_t gr_linii = 10;    // table line width
};

// <project>/raport.INI and <ProgramDir>/bin/init.INI.
std::string ProjectReportIni(const std::string& projectDir);
std::string InstallationIni();
// <ProgramDir>/bin/a.rtf and b.rtf: the header and footer documents.
std::string ReportHeaderFile();
std::string ReportFooterFile();

// The project's values, the installation's where the project sets none.
// An unreadable file counts as missing.
par_wptools_t LoadReportParameters(const std::string& projectDir);

// Writes the parameters the dialog edits to both files. The keys of the older
// header design that the dialog no longer shows are written as the dialog
// leaves them: no place name, no underline, no footer date, footer justified
// right. Throws kavro::IniError when a file cannot be written.
void SaveReportParameters(const par_wptools_t& p, const std::string& projectDir);

// "2", "1.5": at most one decimal, no trailing zeros.
std::string MarginText(double cm);
