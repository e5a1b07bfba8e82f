#pragma once
// The levelling window without widgets ("Niwelacja", ModuleKind 23): the
// book in a RowList of the computation frame (grid row i is book row i + 1,
// values as RowValue), the reading decimals, the tolerance basis, the
// intermediate-from-second-measurement flag, the line results and the
// report sections. Computing, the task file and the report are the
// levelling engine's; this class turns rows into a Book and back and asks
// the user through platform/ui.
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "compute/basic/calcframe.h"
#include "compute/traverses/levelling/levelling.h"
#include "compute/traverses/levelling/levellingreport.h"
#include "compute/traverses/levelling/levellingsettings.h"
#include "compute/traverses/levelling/niwtask.h"

namespace kavro::levelling {

inline constexpr std::uint8_t kLevellingModuleKind = 23;

enum RowValue { VDistance, VReadingI, VReadingII, VIntermediateI, VIntermediateII, VDh, VFdh, VH, VRole, kRowValues };

class LevellingFrame : public calc::CalcFrame {
public:
    LevellingFrame();

    calc::RowList Rows{kRows, kRowValues, -1};
    int Decimals = 0;  // reading decimals
    bool Second = false;  // "Drugi"
    ToleranceBasis Basis = ToleranceBasis::Length;
    ReportSections Sections = kDefaultReportSections;
    GeneratorParams Generator;
    LineResult Result;
    // The window's displays after a computation.
    std::string MeasuredText;     // "Pomierzone:"
    std::string TheoreticalText;  // "Teoretyczne:" (kept when no end height is known)
    std::string BasisLabel() const { return Basis == ToleranceBasis::Length ? "Długość ciągu:" : "Ilość stanowisk:"; }
    std::string BasisValue() const;
    // The fh message of the last computation ("" when none was shown).
    std::string LastMessage;

    Book ToBook() const;
    void FromBook(const Book& book);

    // <ProgramDir>/bin/init.INI
    static std::string SettingsFile();
    void LoadSettings();
    void SaveSettings();

    // "Doczytaj zadanie": the save question, the open dialog, the task read
    // after the last row with data. The rows that did not fit are said.
    bool AppendCommand();
    // "Wykonaj obliczenia" with the report mode (no fh message) while
    // "Drukuj wyniki" runs.
    void PrintResults();
    void FileReport() { ReportCommand(); }
    // Row edits: insertion is refused (and said) when the last row holds data.
    bool InsertBookRow(int row);
    void DeleteBookRow(int row);
    // After a finished cell edit: a typed number takes its point's height.
    void CellEdited(int row, int column);
    // Entering the number cell of `row` (0-based) with automatic numbering.
    bool AutoNumber(int row);
    // The generators; false when nothing changed.
    bool MakeBookCommand();
    bool MakeIntermediatesCommand();
    // The four generator parameters through an input box each.
    void AskGeneratorParameter(int which);
    // The renumbering of intermediate points; first and step as typed.
    void RenumberCommand(const std::string& first, const std::string& step, const std::string& prefix,
                         const std::string& suffix);
    void SetDecimals(int decimals);

    void ReadTaskFile(const std::string& path) override;
    void WriteTaskFile(const std::string& path) override;
    void ClearData(bool allPages) override;
    void ComputeAll() override;
    bool HasReportRows() const override { return true; }
    void WriteReportTitle(TReportFile& file, const TReportOutput& output) override;
    void WriteReportBody(TReportFile& file, const TReportOutput& output) override;

    std::mt19937 Random{std::random_device{}()};

private:
    std::optional<double> benchmarkHeight(const std::string& number);
    std::vector<LevellingReportLine> reportLines() const;
    bool appending_ = false;
    bool reportMode_ = false;
    NiwReadResult lastRead_;
};

}  // namespace kavro::levelling
