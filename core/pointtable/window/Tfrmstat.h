#pragma once
// "Statystyka": the statistics lines of a table in a memo, with "OK" and the
// print button "Drukuj statystyke", which prints them on the report printer.
#include <QDialog>
#include <QFont>
#include <functional>
#include <string>
#include <vector>

class QPainter;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace kavro::pointtable {

// Where each line of the printout goes: its page (from 0) and its top in
// printer pixels. The row height is the font's point size at the printer's
// resolution over 70, plus three tenths; a page holds its height over the
// row height less five rows, and the lines start on the sixth row.
struct StatisticsPrintLine {
    int Page = 0;
    int Top = 0;
};
struct StatisticsPrintLayout {
    int RowHeight = 0;
    std::vector<StatisticsPrintLine> Lines;
};
StatisticsPrintLayout LayOutStatisticsPrint(std::size_t lineCount, int fontPoints, int dpiY, int pageHeight);

// The printout on `painter` (begun on a paged device of `pageWidth` ×
// `pageHeight` pixels at `dpiY`): "STATYSTYKA" and a rule on the first page,
// the lines at 500 pixels from the left. `newPage` starts the next page.
void PrintStatistics(QPainter& painter, const std::vector<std::string>& lines, const QFont& font, int fontPoints,
                     int dpiY, int pageWidth, int pageHeight, const std::function<void()>& newPage);

}  // namespace kavro::pointtable

class Tfrmstat : public QDialog {
    Q_OBJECT
public:
    Tfrmstat(QWidget* owner, std::vector<std::string> lines);

    QPlainTextEdit* Mem = nullptr;
    QPushButton* OKBtn = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // "Drukuj statystyke"

    // Prints the lines on the report printer; false when no printer was chosen.
    bool SpeedButton1Click();

private:
    std::vector<std::string> lines_;
};
