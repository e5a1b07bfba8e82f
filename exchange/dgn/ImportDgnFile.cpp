/*
 * Lets the user choose design files and reads them one after another into a table's map.
 * ImportDgnFiles prepares what the files share, the colour table and the font list, and calls
 * RunDgnImportWithProgress for each path. That function first gets a plan through the chooser it
 * is given, then stores the design under a progress window and finally reports the totals.
 */
#include "exchange/dgn/ImportDgnFile.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <exception>
#include <fstream>
#include <sstream>

#include "core/store/Ttabele.h"
#include "exchange/dgn/Tfrmimpdgn.h"
#include "exchange/dgn/Tfrmmetdgn.h"
#include "exchange/dgn/dgnimport.h"
#include "platform/ui/ui.h"

namespace kavro::dgn {

std::vector<std::string> ChooseDgnFiles(QWidget* parent) {
    QFileDialog d(parent, QString(), QString(), "MicroStation (*.dgn *.DGN)");
    d.setFileMode(QFileDialog::ExistingFiles);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    if (d.exec() != QDialog::Accepted) return {};
    std::vector<std::string> out;
    for (const QString& f : d.selectedFiles()) out.push_back(f.toStdString());
    return out;
}

namespace {

// Qt keeps override cursors on a stack, so each one set needs exactly one restore. The destructor
// gives it on early returns and exceptions too, and copying is forbidden because a copy would
// restore twice.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

bool RunDgnImportWithProgress(QWidget* parent, const std::string& path, Ttabele& table,
                              const std::array<std::uint32_t, 256>& colours, const DgnChooser& choose) {
    const std::optional<DgnImportPlan> plan = PrepareDgnImport(path, table, colours, choose);
    // Without a plan nothing has been touched yet, and the file does not count as imported.
    if (!plan) return false;
    DgnImportTotals totals;
    bool stopped = false;
    {
        // This scope ends before the totals are told, so the wait cursor and the progress window
        // are gone by then.
        Tfrmmetdgn progress(parent);
        const int total = static_cast<int>(plan->design.items.size());
        const WaitCursor wait;
        progress.Start(total);
        try {
            // The callback passes the count to the window and hands the window's answer back to
            // the importer.
            ImportDgn(table, plan->design, plan->options, totals, [&](int done) { return progress.Step(done); });
        } catch (const std::exception& e) {
            progress.close();
            kavro::ui::showError(std::string(e.what()) + ". Import przerwany, nic nie zapisano.");
            return false;
        }
        stopped = progress.Stopped();
        // Fills the bar to its end, but leaves it where it stood when the user stopped.
        if (!stopped) progress.Step(total);
        progress.Finish();
    }
    SayDgnTotals(plan->design, totals, stopped);
    // A stopped import also returns true, so ImportDgnFiles counts it.
    return true;
}

int ImportDgnFiles(QWidget* parent, const std::vector<std::string>& paths, Ttabele& table,
                   const std::string& colourFile) {
    std::string bytes;
    {
        // A file that does not open leaves the bytes empty, and the import goes on with the table
        // made from that.
        std::ifstream in(colourFile, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        bytes = s.str();
    }
    const std::array<std::uint32_t, 256> colours = DgnColourTable(bytes);
    // The map's own font first, then the fonts of the screen.
    std::vector<std::string> fonts;
    if (!table.Options.MapFontName.empty()) fonts.push_back(table.Options.MapFontName);
    // The map's font is left out here because it already stands first; without one, every family
    // is taken.
    for (const QString& f : QFontDatabase::families())
        if (f.toStdString() != table.Options.MapFontName) fonts.push_back(f.toStdString());
    int imported = 0;
    for (const std::string& path : paths) {
        const auto choose = [&](const DgnDesign& d) { return ChooseDgnImport(parent, d, path, fonts); };
        // A file that fails or is cancelled is not counted, and the loop goes on with the next.
        if (RunDgnImportWithProgress(parent, path, table, colours, choose)) ++imported;
    }
    return imported;
}

}  // namespace kavro::dgn
