/*
 * Writes report lines to one file in order, choosing the picture or the markup writer by each
 * line's flag.
 */
#include "cadastre/reportlines.h"

#include "core/reports/markup.h"

namespace kavro::cadastre {

void WriteReportLines(const std::string& path, const std::vector<ReportLine>& lines, const TReportOutput& output) {
    TReportFile file;
    file.Rewrite(path);
    BeginReportFile(file);
    for (const ReportLine& l : lines) {
        // Kind and the output settings are not used for picture lines.
        if (l.Picture)
            WriteReportPictureLine(l.Text, file);
        else
            WriteReportLine(l.Text, l.Kind, file, output);
    }
    file.Close();
}

}  // namespace kavro::cadastre
