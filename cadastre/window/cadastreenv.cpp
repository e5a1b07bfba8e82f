/*
 * Translates the program options into parcel editor settings and delivers finished reports to the
 * registry or the report editor.
 */
#include "cadastre/window/cadastreenv.h"

#include "cadastre/parcelreport.h"
#include "core/reports/markup.h"
#include "core/reports/register.h"
#include "core/reports/rtfconvert.h"
#include "core/services/geometry/geometry.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"

namespace kavro::cadastre {

ParcelEditorSettings EditorSettingsFrom(const Topcja& o, char kind, const ParcelOptions& parcel) {
    ParcelEditorSettings s;
    // Every kind other than 'u' counts as 'd'.
    s.Kind = kind == 'u' ? 'u' : 'd';
    s.XYDecimals = o.XYDecimals;
    s.AreaDecimals = o.AreaDecimals;
    s.AreaUnit = o.AreaUnit;
    s.Fronts.Reduce = o.ProjectionReductions;
    s.Fronts.Geometry = kavro::geometry::GeometryOptions::From(o);
    // Copies the value set just above, so the order of these two lines matters.
    s.Real.Geometry = s.Fronts.Geometry;
    s.Options = parcel;
    s.TitleHeight = o.ReportTitleHeight;
    s.BodyHeight = o.ReportFontHeight;
    // A height of 0 or less keeps the default grid font size.
    if (o.EditorFontHeight > 0) s.GridFontSize = o.EditorFontHeight;
    s.Drawing = ParcelSketchPicture;
    return s;
}

void DeliverCadastreReport(const CadastreEnv& env, const std::vector<ReportLine>& lines, bool file,
                           const std::string& table, int group) {
    // Stands in when the environment has no output object of its own.
    TReportOutput fallback;
    TReportOutput& out = env.Output ? *env.Output : fallback;
    out.ResultsJournal = false;
    try {
        const std::string tmp = ReportTempFile();
        out.ReportFileName = tmp;
        WriteReportLines(tmp, lines, out);
        // Set again because WriteReportLines receives the same object by reference and may change
        // it.
        out.ResultsJournal = false;
        if (file) {
            ReportSaveContext ctx;
            ctx.projectDir = env.ProjectDir;
            ctx.options = env.Options;
            ctx.user = env.User;
            SaveReportToRegistry(group, "", table, ctx);
        } else {
            ConvertReportToRtf(ProgramBinFile("rap.rtf"), tmp, env.ProjectDir);
            if (env.OpenReportEditor) env.OpenReportEditor();
        }
    } catch (const std::exception& e) {
        // Errors end here as a message, so callers such as Trozl_frm::Report carry on normally.
        kavro::ui::showError(e.what());
    }
}

}  // namespace kavro::cadastre
