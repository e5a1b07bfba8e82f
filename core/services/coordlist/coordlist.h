#pragma once
// The single-column coordinate list of a point table: its settings in
// druk_wsp.INI (with the older druk2.cfg as a fallback), the frame, head and
// middle lines from the printed columns, and the rows written as report
// markup to wyniki.tmp.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/reports/markup.h"
#include "settings/optiondefaults.h"

struct TReportOutput;

namespace kavro::coordlist {

struct CoordinateListSettings {
    std::array<bool, 8> printed{true, true, true, true, true, false, false, false};
    std::array<int, 8> position{1, 2, 3, 4, 5, 6, 7, 8};
    int layout = 1;                       // 1 single column, 2 two columns, 3 boundary points
    std::array<std::string, 5> attributes;  // identifier, ZRD, BPP, STB, RZG columns
    std::string extra1, extra2;           // columns of the extra columns 7 and 8
    std::string templateName;             // wsp2/<name>.rtf
};

// <ProgramDir>/bin/druk_wsp.INI and <ProjectsDir>/druk2.cfg.
std::string CoordinateListSettingsFile();
std::string OldCoordinateListFile();
// druk_wsp.INI when it exists (missing keys as their defaults); else layout
// 1 with the columns of druk2.cfg; else columns 1 to 6 in their order.
CoordinateListSettings LoadCoordinateListSettings();
// Writes every key. Throws kavro::IniError when the file cannot be written.
void SaveCoordinateListSettings(const CoordinateListSettings& s);

struct ListLines {
    std::string frame, head, middle;
};
// The lines of the printed columns by position (columns of one position in
// their order); the extra columns' heads show the first 10 characters of
// their names.
ListLines BuildListLines(const CoordinateListSettings& s, const std::string& extraName1,
                         const std::string& extraName2);

struct CoordinateListRow {
    std::string number, code;
    double X = 1e20, Y = 1e20, H = 1e20;
    std::string oldNumber, extra1, extra2;
};
// One row: '|', a blank, then each printed column's cell, a blank, '|' and a blank; the final blank dropped.
std::string FormatListRow(const CoordinateListSettings& s, const CoordinateListRow& row, int xyDecimals,
                          int hDecimals);
// Whether a row is listed: a number, a coordinate or a code.
bool RowIsListed(const CoordinateListRow& row);

struct ListOptions {
    int xyDecimals = kavro::options::defaults::XYDecimals;
    int hDecimals = kavro::options::defaults::HDecimals;
    std::string titleHeight = "3";
    std::string fontHeight = "2.2";
};

// The single-column writer; the report file stays open between the calls.
// Write errors throw ReportIoError.
class CoordinateListWriter {
public:
    CoordinateListWriter(const CoordinateListSettings& settings, ListOptions options)
        : settings_(settings), options_(std::move(options)) {}
    // Opens the report as every writer does and writes the title and heads.
    void BeginCoordinateList(const std::string& extraName1, const std::string& extraName2, TReportOutput& output,
                             const std::string& projectDir);
    // Into an already open file (tests, and writers of their own).
    void BeginCoordinateList(const std::string& extraName1, const std::string& extraName2, TReportFile& file,
                             const TReportOutput& output);
    void WriteCoordinateListRow(const CoordinateListRow& row);
    void EndCoordinateList();
    TReportFile& File() { return *file_; }

private:
    void begin(const std::string& e1, const std::string& e2);
    CoordinateListSettings settings_;
    ListOptions options_;
    TReportFile own_;
    TReportFile* file_ = &own_;
    TReportOutput const* output_ = nullptr;
    TReportOutput* mutableOutput_ = nullptr;
    ListLines lines_;
};

}  // namespace kavro::coordlist
