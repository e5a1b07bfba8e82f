/*
 * Computes the section drawing of the loaded task, replaces the contents of its drawing table with
 * it and, if asked, writes a form sheet that frames it. The order matters: the preparation fills
 * the metrics, the scales are proposed from them, and the scales then held in the task drive both
 * the drawing and the size of the sheet. The table's name and origin are checked before its
 * contents are touched. Whatever stops the run before the contents are replaced leaves drawn false
 * in the outcome.
 */
#include "compute/sections/sectiondrawrun.h"

#include <filesystem>
#include <fstream>

#include "compute/sections/sectionframe.h"
#include "core/edits/plotdrawing.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "map/forms/formsheetwriter.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

namespace kavro::sections {

namespace {
// An empty name matches nothing, so a table option left blank does not block a drawing.
bool sameName(const std::string& a, const std::string& b) { return !a.empty() && kavro::text::equalsNoCase(a, b); }
}  // namespace

std::string FormSheetBaseName(const std::string& taskFile) {
    // The name without its extension only: cutting at the first point would
    // make "km12.5.prt" into "km12rt".
    const std::string s = std::filesystem::path(taskFile.empty() ? std::string("NoName") : taskFile).stem().string();
    return s.empty() ? std::string("NoName") : s;
}

DrawingOutcome DrawSections(SectionFrame& frame, const DrawingRun& run) {
    DrawingOutcome out;
    SectionTask& t = frame.Task;
    DrawingMetrics& m = out.metrics;
    if (!PrepareSectionDrawing(t, run.options, m)) return out;
    const double K = ParseTaskNumber(t.hLitTytulow, 1.8);
    ScaleProposal p;
    // Metres of paper left for the sections beside the titles. With a 287 mm page, K 1.8 and
    // titleWidth 50 this is 0.287 - 0.036 = 0.251, so a section 100.4 m long gets the denominator
    // 400.
    const double across = run.paperWidth / 1000 - K * m.titleWidth * 0.0004;
    const double up = run.paperHeight / 1000 - m.tableHeight - 0.01;
    // Titles wider than the page or a section without length would give a negative or zero
    // denominator; 500 is proposed then, and 0 for the vertical scale.
    p.horizontal = across > 0 && m.maxLength > 0 ? m.maxLength / across : 500;
    p.vertical = up > 0 && m.heightRange > 0 ? m.heightRange / up : 0;
    const bool ok = run.askScales ? run.askScales(t, p) : true;
    bool any = false;
    // Tested after the question because the dialog works on the task itself and may set pion
    // there. Zero and NoValue both leave a layer out.
    for (const SectionLayer& l : t.layers) any = any || (l.pion > 0 && l.pion < NoValue);
    if (ok && !any) {
        kavro::ui::showInformation("Nie wybrano żadnego przekroju.");
        return out;
    }
    if (!ok) return out;
    // Marked even if a later check ends the run, since the dialog may already have changed the
    // task.
    if (ok) frame.MarkModified();

    const std::string name = DrawingTableName(t.mapa);
    if (name.empty()) {
        kavro::ui::showError("Nieprawidłowa nazwa rysunku przekrojów \"" + t.mapa +
                             "\": dozwolone są litery, cyfry i \"_\".");
        return out;
    }
    t.mapa = name;
    const Topcja& o = frame.Env.Options;
    if (sameName(name, o.WorkTableName) || sameName(name, o.BaseTableName)) {
        kavro::ui::showError("Tabela " + name +
                             " jest tabelą roboczą lub bazową; rysunek przekrojów nie może jej zastąpić.");
        return out;
    }
    if (!frame.Env.Tables) {
        kavro::ui::showError("Brak otwartego projektu.");
        return out;
    }
    const std::string project = frame.ProjectDir();
    const std::string mapFolder = kavro::store::MapFolderPath(project, name);
    const std::string mark = (std::filesystem::path(mapFolder) / kSectionDrawingMark).string();
    try {
        // Only a table that already exists can hold points worth asking about; a new one is made
        // without the question.
        const bool made = !std::filesystem::exists(std::filesystem::path(mapFolder) / "o.db");
        if (made) {
            EnsureTableAndMap(project, name, frame.Env.Tables);
        } else if (!std::filesystem::exists(mark) &&
                   !kavro::ui::askYesNo("Tabela " + name +
                                        " nie jest rysunkiem przekrojów. Usunąć jej punkty i zawartość warstw "
                                        "rysunku, aby narysować w niej przekroje?")) {
            return out;
        }
        ScopedTable table(*frame.Env.Tables, name);
        if (!table) {
            kavro::ui::showError("Nie można otworzyć tabeli " + name);
            return out;
        }
        // The mark goes first: a run that fails halfway may be repeated
        // without the question.
        std::ofstream(mark, std::ios::trunc) << "[Rysunek]\r\nPrzekroje=1\r\n";
        // Built in memory first: when there is nothing to draw, the run ends with the table's
        // earlier points still in place.
        kavro::edits::PlotDrawing drawing;
        if (!BuildSectionDrawing(t, run.options, m, drawing)) return out;
        kavro::edits::ReplacePlotDrawing(*table, drawing);
        table->FlushTables();
    } catch (const std::exception& e) {
        kavro::ui::showError(std::string(e.what()) + " (" + name + ")");
        return out;
    }
    // Set before the form sheet, so a sheet that cannot be written does not turn a finished
    // drawing into a failed one.
    out.drawn = true;
    out.table = name;
    if (run.formSheet) {
        // pion is a factor here, metres of paper per metre of height (0.01 for 1:100), unlike the
        // denominators of the proposal.
        double lowest = m.maxBelow * t.layer(m.maxBelowLayer).pion;
        double maxPion = 0, maxPoz = 0;
        for (int L = 1; L <= LayerCount; ++L) {
            const SectionLayer& l = t.layer(L);
            // Layer 1 is never skipped, so its poz counts towards the width even when it has no
            // vertical scale.
            if (L > 1 && !(l.pion < NoValue)) continue;
            if (l.pion < NoValue) maxPion = std::max(maxPion, l.pion);
            if (l.poz < NoValue) maxPoz = std::max(maxPoz, l.poz);
        }
        const double T = K;
        const double htp = ParseTaskNumber(t.htp, 7);
        // 5 mm below the table or the deepest terrain line, whichever reaches lower.
        const double bottom = lowest < -m.tableHeight ? lowest - 0.005 : -m.tableHeight - 0.005;
        // Height in millimetres, while bottom and left stay in metres. With title.size() 1, htp 7,
        // tableHeight 0.05, heightRange 10 and maxPion 0.01, the second case gives 0.0105 + 0.05 +
        // 0.1 + 0.025 + 0.007 = 0.1925, so 192.5.
        const double height =
            lowest < -m.tableHeight
                ? (m.tableHeight + m.heightRange * maxPion + 0.01) * 1000
                : (static_cast<double>(t.title.size()) * 1.5 * htp / 1000 + m.tableHeight + m.heightRange * maxPion +
                   0.025 + htp / 1000) *
                      1000;
        const double left = -(T * m.titleWidth * 0.0004) - 0.005;
        const double width = (m.maxLength * maxPoz + T * (m.titleWidth + 15) * 0.0004) * 1000;
        const std::string sheet = ProgramFile("formular/" + FormSheetBaseName(frame.TaskFileName) + ".fr");
        try {
            std::filesystem::create_directories(std::filesystem::path(sheet).parent_path());
            // One work field of the drawing table's map at its own scale,
            // its lower left corner at the drawing's.
            kavro::forms::TTworz_Formularz w;
            w.AddField(2, name, 0, 0, height, width, bottom, left, 0, "");
            w.SaveToFile(sheet);
            out.formSheet = sheet;
        } catch (const std::exception& e) {
            kavro::ui::showError("Nie można zapisać formularza " + sheet + " (" + e.what() + ")");
        }
    }
    return out;
}

}  // namespace kavro::sections
