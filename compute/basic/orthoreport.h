#pragma once
// The orthogonal survey report in the report markup, its content flags in
// init.INI [Orto], and the batch computation over several task files.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "compute/basic/orthogonal.h"
#include "settings/optiondefaults.h"

class TReportFile;
struct TReportOutput;

namespace kavro::ortho {

// Optional report content: the dh, H and h celu columns and the sketch.
struct OrthoReportFlags {
    bool dh = false;
    bool H = false;
    bool hTarget = false;
    bool sketch = false;
    bool operator==(const OrthoReportFlags&) const = default;
};
// Keys "1" to "4" of [Orto]; absent keys (and an unreadable file) give
// `absent`.
OrthoReportFlags ReadOrthoReportFlags(const std::string& iniPath, bool absent);
// Throws kavro::IniError when the file cannot be written.
void WriteOrthoReportFlags(const std::string& iniPath, const OrthoReportFlags& flags);

struct OrthoReportFormat {
    int xyDecimals = kavro::options::defaults::XYDecimals;
    int hDecimals = kavro::options::defaults::HDecimals;
    std::string titleHeight = "3";
    std::string textHeight = "2.2";
    char separator = '|';
};

struct OrthoReportLine {
    std::uint8_t kind = 5;
    std::string text;
    bool operator==(const OrthoReportLine&) const = default;
};

// The rows reported: those before the first without column 5.
int ReportedRowCount(const OrthoTask& task);

// The title and the text height lines.
std::vector<OrthoReportLine> OrthoReportHead(const OrthoTask& task, const OrthoReportFormat& format);
// Everything after the sketch: line data, lengths, the table.
std::vector<OrthoReportLine> OrthoReportBody(const OrthoTask& task, const OrthoLengths& lengths,
                                             const OrthoReportFlags& flags, const OrthoReportFormat& format);

// Writes the report into an open file: head, then (with the sketch flag)
// `sketch`, whose failure leaves the report without it, then the body.
void WriteOrthoReport(TReportFile& file, const TReportOutput& output, const OrthoTask& task,
                      const OrthoLengths& lengths, const OrthoReportFlags& flags, const OrthoReportFormat& format,
                      const std::function<void(TReportFile&)>& sketch);

// The batch computation: each file is read (INI form), computed, reported
// and filed through `report`, then `progress` is called. A failure ends the
// batch and reaches the caller. `task` keeps the last task read.
struct OrthoBatchSteps {
    std::function<void(OrthoTask& task)> computeAndReport;
    std::function<void(int done)> progress;
};
void RunOrthoBatch(const std::vector<std::string>& files, OrthoTask& task, const OrthoBatchSteps& steps);

// The batch question for `count` selected files.
std::string OrthoBatchQuestion(int count);

}  // namespace kavro::ortho
