#pragma once
// What the report editor fills in and decides without widgets: the texts of
// its merge fields, whether the header or footer is printed on a page, the
// pages of an even / odd print, and the description files it reads.
#include <string>
#include <vector>

#include "core/reports/reportparams.h"

struct MergeFieldContext {
    std::string projectDir;          // empty without a project
    std::string workTable;           // empty without a work table
    std::string projectDescription;  // opis.txt, each line followed by CR LF
    std::string tableDescription;    // <work table>.txt, the same
    std::string firm;                // name, CR LF, address
    std::string today;               // the date as the system writes it
    par_wptools_t params;
};

// The text of a merge field: ini_<key> from [main] of the project's
// projekt.ini (ini_id_obreb reads idobreb), init_<key> from [main] of
// <work table>.ini, opis, opist, firma, data (after the place name and ", "
// when the place is switched on); nothing for any other name.
std::string MergeFieldText(const std::string& name, const MergeFieldContext& ctx);

// The lines of a text file, each followed by CR LF; empty when it cannot be read.
std::string DescriptionText(const std::string& path);
// The descriptions and the firm of the project and work table; `today` and
// params are the caller's.
MergeFieldContext LoadMergeFieldContext(const std::string& projectDir, const std::string& workTable);

// Print mode 0 never, 1 every page, 2 not on the first page, 3 only on the
// first page; pages count from 1.
bool PrintedOnPage(int mode, int page);

enum class PageSet { All, Even, Odd };
// The pages 1..count that the page set prints.
std::vector<int> PagesToPrint(int count, PageSet set);

// The firm's two texts in init.INI [Firma] nazwa and adres.
std::string FirmText();
