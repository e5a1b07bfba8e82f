/*
 * Runs a print job from start to end or abort. The sheet's extent and the page size give a grid of
 * pages, and each page is drawn by its own painter with a mapping for its row and column. The
 * target has to be begun before a page canvas is asked for, and the outcome is settled only after
 * the page loop.
 */
#include "map/forms/sheetprint.h"

#include <exception>

#include "platform/gdi/canvas.h"

namespace kavro::forms {

PrintScales PrintScalesOf(const SheetPrintSetup& s) {
    return PrintScalesFor(s.Page.WidthDots, s.Page.HeightDots, s.Page.WidthMm, s.Page.HeightMm, s.FactorVertical,
                          s.FactorHorizontal, s.Page.Landscape, s.Mirror);
}

std::string PrintJobTitle(const std::string& sheetName, const PageGrid& grid, bool divided) {
    std::string title = "Formularz: " + sheetName;
    if (divided) title += "  - stron " + std::to_string(grid.Rows * grid.Columns);
    return title;
}

PrintOutcome PrintSheet(const FormChain& chain, Tlisttabele* project, const SheetDrawOptions& options,
                        const SheetPrintSetup& setup, PrintTarget& target, SheetPrintRun& run) {
    const std::optional<FormChain::Extent> extent = chain.GetExtent();
    // An empty sheet has no extent and counts as undivided, even with page division switched on.
    const bool divided = setup.PageDivision && extent.has_value();
    const PageGrid grid = PagesFor(extent, setup.PageDivision, setup.Page.HeightMm, setup.Page.WidthMm);
    const PrintScales scales = PrintScalesOf(setup);
    run.Title = PrintJobTitle(setup.SheetName, grid, divided);
    run.Pages = 0;
    run.Error.clear();
    // Without a callback the job can't be cancelled.
    const auto cancelled = [&] { return run.Cancelled && run.Cancelled(); };
    if (!target.Begin(run.Title)) {
        run.Error = "Nie można rozpocząć wydruku.";
        return PrintOutcome::Failed;
    }
    try {
        for (const auto& [row, column] : PrintOrder(grid)) {
            if (cancelled()) break;
            // The first page is already open after Begin, so only later pages ask for a new one. A
            // page that fails to start isn't counted in run.Pages.
            if (run.Pages > 0 && !target.NewPage()) {
                target.Abort();
                run.Error = "Nie można rozpocząć strony wydruku.";
                return PrintOutcome::Failed;
            }
            ++run.Pages;
            if (run.OnPage) run.OnPage(divided ? "Drukowanie Strona " + std::to_string(run.Pages) + "." : "Drukowanie.");
            SheetPass pass;
            pass.Printing = true;
            pass.Mirrored = setup.Mirror;
            pass.Mapping = PrintPageMapping(scales, setup.Page.WidthDots, setup.Page.HeightDots, row, column,
                                            setup.Mirror);
            // A new painter with no Reported set means that a missing table is reported again on
            // each page that meets it.
            SheetPainter painter(chain, project, options);
            painter.OnMessage = run.OnMessage;
            painter.Cancelled = run.Cancelled;
            painter.Draw(target.PageCanvas(), pass);
        }
    } catch (const std::exception& e) {
        target.Abort();
        run.Error = std::string("Błąd w czasie drukowania formularza: ") + e.what();
        return PrintOutcome::Failed;
    } catch (...) {
        target.Abort();
        run.Error = "Błąd w czasie drukowania formularza.";
        return PrintOutcome::Failed;
    }
    // Asked again because Draw may have stopped partway through a page; ending the job then would
    // print an incomplete sheet.
    if (cancelled()) {
        target.Abort();
        return PrintOutcome::Cancelled;
    }
    if (!target.End()) {
        run.Error = "Nie można zakończyć wydruku.";
        return PrintOutcome::Failed;
    }
    return PrintOutcome::Printed;
}

}  // namespace kavro::forms
