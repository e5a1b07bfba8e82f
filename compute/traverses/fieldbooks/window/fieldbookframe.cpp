/*
 * Holds the three field books behind the window and applies edits, reductions and reports to them.
 * Drops and record edits turn a grid row into a record, change Books and mark the task modified.
 * ComputeAll reduces only the book of the current Page, and the report methods print that same
 * page. Angle and side reports are made from Books, but the direction report comes from
 * DirectionResults, so ComputeAll has to run before it shows new direction data.
 */
#include "compute/traverses/fieldbooks/window/fieldbookframe.h"

#include "compute/tachymetry/tachydrag.h"
#include "compute/traverses/fieldbooks/bookreport.h"
#include "core/reports/markup.h"
#include "platform/ui/ui.h"
#include "settings/reportoutput.h"

namespace kavro::fieldbook {

namespace {

kavro::calc::CalcWindowKind FieldBookKind() {
    kavro::calc::CalcWindowKind k;
    k.Caption = "Dzienniki kątów i boków";
    k.CaptionPrefix = "Dzienniki kątów i boków";
    k.ModuleKind = 28;
    k.OpenFilter = "pliki dzi|*.dzi";
    k.SaveFilter = "Dzienniki|*.dzi";
    k.DefaultExt = "dzi";
    return k;
}

}  // namespace

FieldBookFrame::FieldBookFrame() : CalcFrame(FieldBookKind()) {}

// Built anew from the options at each call, so reading and writing a task both follow the options
// in force at that moment.
DziFormat FieldBookFrame::Format() const {
    DziFormat f;
    f.Angles = kavro::geometry::GeometryOptions::From(Env.Options);
    f.XYDecimals = Env.Options.XYDecimals;
    f.HeightDecimals = Env.Options.HDecimals;
    return f;
}

void FieldBookFrame::message(const std::string& text) {
    if (ShowMessage) ShowMessage(text);
    else kavro::ui::showError(text);
}

bool FieldBookFrame::Drop(BookPage page, int row, const std::string& data) {
    const std::optional<kavro::tachy::TachyDrag> drag = kavro::tachy::DecodeTachyDrag(data);
    // The negative check has to come before the division below: -1 / 2 is 0 in C++, so row -1
    // would land on the first station.
    if (!drag || row < 0) return false;
    switch (page) {
        case BookPage::Angles:
            // Two grid rows make one station: row 5 gives station 2 and, being odd, its second
            // row.
            if (row / 2 >= static_cast<int>(Books.Angles.size())) return false;
            DropOnAngleBook(Books, row / 2, row % 2 == 1, *drag);
            break;
        case BookPage::Sides:
            if (row >= static_cast<int>(Books.Sides.size())) return false;
            DropOnSideBook(Books, row, *drag);
            break;
        case BookPage::Directions:
            if (row >= kDirectionRows) return false;
            DropOnDirectionBook(Books, row, *drag);
            break;
    }
    // Reached only when a record took the drop; the refusals above leave the modified flag alone.
    MarkModified();
    return true;
}

void FieldBookFrame::InsertRecord(BookPage page, int row) {
    if (row < 0) return;
    switch (page) {
        // Both rows of a station lead to the same index: rows 4 and 5 each give station 2.
        case BookPage::Angles: InsertAngleStation(Books, row / 2); break;
        case BookPage::Sides: InsertSide(Books, row); break;
        case BookPage::Directions: InsertDirectionRow(Books, row); break;
    }
    MarkModified();
}

void FieldBookFrame::DeleteRecord(BookPage page, int row) {
    if (row < 0) return;
    switch (page) {
        // Deletes the whole station, whichever of its two rows was chosen.
        case BookPage::Angles: DeleteAngleStation(Books, row / 2); break;
        case BookPage::Sides: DeleteSide(Books, row); break;
        case BookPage::Directions: DeleteDirectionRow(Books, row); break;
    }
    MarkModified();
}

void FieldBookFrame::ReadTaskFile(const std::string& path) {
    const DziReadResult r = ReadDziTask(path, Books, Format());
    if (!r.Read) {
        // A task that was refused must not stay as the current file, so its name is cleared before
        // the message is shown.
        TaskFileName.clear();
        message("Nie wczytano zadania " + path + ": " + r.Message);
    }
}

void FieldBookFrame::WriteTaskFile(const std::string& path) { WriteDziTask(path, Books, Format()); }

// Clears all three books whatever the argument says. The direction results go too, or the report
// would still print stations of the cleared book.
void FieldBookFrame::ClearData(bool) {
    Books.Clear();
    DirectionResults.clear();
}

void FieldBookFrame::ComputeAll() {
    const kavro::geometry::GeometryOptions units = kavro::geometry::GeometryOptions::From(Env.Options);
    switch (Page) {
        case BookPage::Angles: ReduceAngleBook(Books, units); break;
        case BookPage::Sides: ReduceSideBook(Books, units); break;
        case BookPage::Directions: {
            // Replaces the results of the previous reduction as a whole.
            DirectionResults = ReduceDirectionBook(Books, units);
            std::string refused;
            // Collects the refusals into one message, one per line, so two refused stations bring
            // a single box with two lines. Refused stations stay in DirectionResults.
            for (const DirectionStation& s : DirectionResults)
                if (!s.Refused.empty()) refused += (refused.empty() ? "" : "\n") + s.Refused;
            if (!refused.empty()) message(refused);
            break;
        }
    }
}

std::vector<BookReportLine> FieldBookFrame::reportLines() const {
    BookReportFormat f;
    f.TitleHeight = Env.Options.ReportTitleHeight;
    f.BodyHeight = Env.Options.ReportFontHeight;
    f.XYDecimals = Env.Options.XYDecimals;
    f.HeightDecimals = Env.Options.HDecimals;
    // Without an output the report format keeps its own default separator.
    if (Env.Output) f.Separator = Env.Output->CellSeparator;
    switch (Page) {
        case BookPage::Angles: return AngleBookReport(Books, f);
        case BookPage::Sides: return SideBookReport(Books, f);
        case BookPage::Directions: break;
    }
    return DirectionBookReport(DirectionResults, f);
}

// The first two lines of every report are its title and the rest its body, so a report builder
// must return at least two lines. Title and body each build the lines again, and Page and the data
// must stay the same between the two calls for them to match.
void FieldBookFrame::WriteReportTitle(TReportFile& file, const TReportOutput& output) {
    const std::vector<BookReportLine> lines = reportLines();
    WriteBookReportLines({lines.begin(), lines.begin() + 2}, file, output);
}

void FieldBookFrame::WriteReportBody(TReportFile& file, const TReportOutput& output) {
    const std::vector<BookReportLine> lines = reportLines();
    WriteBookReportLines({lines.begin() + 2, lines.end()}, file, output);
}

}  // namespace kavro::fieldbook
