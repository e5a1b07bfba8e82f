#pragma once
// The field-book window's controller, without widgets: the three books on
// the computation window frame (task file, modified flag and its question,
// reports), the page shown, the reduction of that page's book, drops from a
// tachymetry window and the editing of the books' records.
#include <functional>
#include <string>
#include <vector>

#include "compute/basic/calcframe.h"
#include "compute/traverses/fieldbooks/bookreport.h"
#include "compute/traverses/fieldbooks/dzitask.h"
#include "compute/traverses/fieldbooks/fieldbook.h"
#include "compute/traverses/fieldbooks/reduce.h"

namespace kavro::fieldbook {

enum class BookPage { Angles = 0, Sides = 1, Directions = 2 };

class FieldBookFrame : public kavro::calc::CalcFrame {
public:
    FieldBookFrame();

    FieldBooks Books;
    BookPage Page = BookPage::Angles;
    // The stations of the last direction-book reduction.
    std::vector<DirectionStation> DirectionResults;
    // Shows a message (a refused task, a refused station); unset: platform/ui.
    std::function<void(const std::string&)> ShowMessage;

    DziFormat Format() const;
    // A drop of a tachymetry window's row (the drag's data) on a book: on
    // grid row `row` (0-based: the angle book shows two rows per station).
    // False when the data is no such drag or the row holds no record.
    bool Drop(BookPage page, int row, const std::string& dragData);
    void InsertRecord(BookPage page, int row);
    void DeleteRecord(BookPage page, int row);

    void ReadTaskFile(const std::string& path) override;
    void WriteTaskFile(const std::string& path) override;
    void ClearData(bool allPages) override;
    void ComputeAll() override;
    bool HasReportRows() const override { return true; }
    void WriteReportTitle(TReportFile& file, const TReportOutput& output) override;
    void WriteReportBody(TReportFile& file, const TReportOutput& output) override;

private:
    std::vector<BookReportLine> reportLines() const;
    void message(const std::string& text);
};

}  // namespace kavro::fieldbook
