/*
 * Holds the levelling grid's state and runs its commands by turning rows into a Book, letting the
 * levelling engine work on that copy, and copying it back with FromBook. A refused or failed
 * command leaves the rows as they were, because the copy back comes last. ComputeAll also fills
 * Result and the display texts, which reportLines later reads together with the rows. The private
 * flags appending_ and reportMode_ are raised around one call, to change what ReadTaskFile and
 * ComputeAll do inside it.
 */
#include "compute/traverses/levelling/window/levellingframe.h"

#include <cmath>

#include "compute/traverses/levelling/niwtask.h"
#include "core/reports/markup.h"
#include "core/services/textformat.h"
#include "platform/ini/initext.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"

namespace kavro::levelling {

namespace {

calc::CalcWindowKind levellingKind() {
    calc::CalcWindowKind k;
    k.Caption = "Niwelacja";
    k.CaptionPrefix = "Niwelacja";
    k.ModuleKind = kLevellingModuleKind;
    k.OpenFilter = "Niwelacja|*.niw|Wszystkie pliki|*.*";
    k.SaveFilter = "Niwelacja|*.niw|Wszystkie pliki|*.*";
    k.DefaultExt = "niw";
    return k;
}

std::vector<double>& values(calc::RowList& rows, int i) { return rows[i].Values; }

// A whole number, or nullopt.
std::optional<long long> wholeNumber(const std::string& text) {
    // Surrounding blanks are dropped first, so " 540 " gives 540, while "5.0" and "1e3" fail the
    // digit test.
    const std::string t = TrimSpaces(text);
    if (t.empty()) return std::nullopt;
    std::size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
    // A lone sign is no number. The limit of 18 characters, sign included, keeps the value below
    // 10^18, so stoll cannot overflow.
    if (i == t.size() || t.size() > 18) return std::nullopt;
    for (std::size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return std::nullopt;
    return std::stoll(t);
}

}  // namespace

LevellingFrame::LevellingFrame() : CalcFrame(levellingKind()) {}

// Builds a separate book of kRows rows, so changes to it reach the grid only through FromBook.
Book LevellingFrame::ToBook() const {
    Book b(static_cast<std::size_t>(kRows));
    for (int i = 0; i < kRows; ++i) {
        const calc::CalcRow& r = Rows[i];
        LevellingRow& l = b[static_cast<std::size_t>(i)];
        l.Number = r.Number;
        l.Code = r.Code;
        l.Distance = r.Values[VDistance];
        l.ReadingI = r.Values[VReadingI];
        l.ReadingII = r.Values[VReadingII];
        l.IntermediateI = r.Values[VIntermediateI];
        l.IntermediateII = r.Values[VIntermediateII];
        l.Dh = r.Values[VDh];
        l.Fdh = r.Values[VFdh];
        l.H = r.Values[VH];
        // The role is kept as a double among the row values. Exactly 1 and 2 become back and fore,
        // and everything else becomes RoleOther.
        const double role = r.Values[VRole];
        l.Role = role == 1 ? RoleBack : role == 2 ? RoleFore : RoleOther;
    }
    return b;
}

// Overwrites every grid row, so the book must have at least kRows entries.
void LevellingFrame::FromBook(const Book& book) {
    for (int i = 0; i < kRows; ++i) {
        const LevellingRow& l = book[static_cast<std::size_t>(i)];
        calc::CalcRow& r = Rows[i];
        r.Number = l.Number;
        r.Code = l.Code;
        // The list is positional and must follow the order of RowValue. VDh is 5, for example, so
        // Dh has to stay the sixth entry.
        r.Values = {l.Distance, l.ReadingI, l.ReadingII, l.IntermediateI, l.IntermediateII,
                    l.Dh,       l.Fdh,      l.H,         static_cast<double>(l.Role)};
    }
}

// Both forms come from the last Result: a length with two decimals or a plain count of stations.
// Changing Basis changes this text at once, without a new computation.
std::string LevellingFrame::BasisValue() const {
    return Basis == ToleranceBasis::Length ? FloatToText(2, Result.Length) : std::to_string(Result.Stations);
}

std::string LevellingFrame::SettingsFile() { return ProgramBinFile("init.INI"); }

void LevellingFrame::LoadSettings() {
    const LevellingSettings s = ReadLevellingSettings(SettingsFile());
    Decimals = s.Decimals;
    Sections = s.Sections;
}

// Second travels beside the settings structure as its own argument. Basis is not handed over, so
// it is not kept between runs.
void LevellingFrame::SaveSettings() {
    LevellingSettings s;
    s.Decimals = Decimals;
    s.Sections = Sections;
    try {
        WriteLevellingSettings(SettingsFile(), s, Second);
    } catch (const std::exception&) {
        // The settings are not worth a message at closing.
    }
}

// The range 0 to 2 matches the window's three units, 1, 0.1 and 0.01 mm, so a request for 5 gives
// 2.
void LevellingFrame::SetDecimals(int decimals) { Decimals = std::clamp(decimals, 0, 2); }

// When appending, reading starts from the current rows, otherwise from an empty book. FromBook
// runs after the read has returned, so an exception leaves the grid unchanged.
void LevellingFrame::ReadTaskFile(const std::string& path) {
    Book b = appending_ ? ToBook() : EmptyBook();
    lastRead_ = ReadNiwTask(path, b, appending_, Second);
    // The flag and the decimals in force after the read are those reported by the reader, also
    // when appending.
    Second = lastRead_.Second;
    Decimals = lastRead_.Decimals;
    FromBook(b);
}

void LevellingFrame::WriteTaskFile(const std::string& path) {
    NiwNumberFormat f;
    // Typed distances and heights as typed, whatever the decimals shown.
    f.xyDecimals = TaskCoordinateDecimals();
    // Heights are written with the height decimals of the options only when coordinates are
    // rounded, otherwise with the same decimals as distances.
    f.hDecimals = Env.Options.RoundCoordinates ? Env.Options.HDecimals : TaskCoordinateDecimals();
    WriteNiwTask(path, ToBook(), Second, Decimals, f);
}

// Empties the rows and all that the last computation left. Decimals, Second, Basis and Sections
// stay, and the argument makes no difference here.
void LevellingFrame::ClearData(bool) {
    for (int i = 0; i < Rows.Capacity(); ++i) Rows.ClearRow(i);
    Result = LineResult{};
    MeasuredText.clear();
    TheoreticalText.clear();
    LastMessage.clear();
}

bool LevellingFrame::AppendCommand() {
    if (AskUnsaved() == 3) return false;
    calc::FileDialogRequest r;
    r.caption = "Doczytaj zadanie";
    r.folder = TaskFolder();
    r.filter = Kind().OpenFilter;
    r.defaultExt = Kind().DefaultExt;
    // Without an installed dialog function the command behaves as if the user had cancelled.
    const std::optional<std::string> path = calc::TaskFileDialog() ? calc::TaskFileDialog()(r) : std::nullopt;
    if (!path || path->empty()) {
        TaskFileName.clear();
        return false;
    }
    TaskFileName = *path;
    // Tells ReadTaskFile to keep the present rows. The flag must be lowered on the error path too,
    // or the next ordinary opening would append instead of replacing.
    appending_ = true;
    try {
        ReadTaskFile(*path);
    } catch (const std::exception& e) {
        appending_ = false;
        kavro::ui::showError(e.what());
        return false;
    }
    appending_ = false;
    // A task without rows changes nothing in the book, so it does not raise the modified flag.
    if (lastRead_.RowsRead > 0) MarkModified();
    if (lastRead_.RowsDropped > 0)
        kavro::ui::showWarning("Nie zmieściło się " + std::to_string(lastRead_.RowsDropped) +
                               " wierszy zadania (dziennik mieści " + std::to_string(kRows) + " wierszy).");
    return true;
}

// While reportMode_ is set, ComputeAll neither shows the fh message nor fills LastMessage.
void LevellingFrame::PrintResults() {
    reportMode_ = true;
    PrintCommand();
    reportMode_ = false;
}

bool LevellingFrame::InsertBookRow(int row) {
    Book b = ToBook();
    // The engine counts rows from 1, so grid row 0 is passed as 1. On refusal the copy is dropped
    // and the grid stays as it was.
    if (!levelling::InsertRow(b, row + 1)) {
        kavro::ui::showWarning("Nie można wstawić wiersza: ostatni wiersz dziennika (" + std::to_string(kRows) +
                               ") zawiera dane.");
        return false;
    }
    FromBook(b);
    MarkModified();
    return true;
}

void LevellingFrame::DeleteBookRow(int row) {
    Book b = ToBook();
    levelling::DeleteRow(b, row + 1);
    FromBook(b);
    MarkModified();
}

void LevellingFrame::CellEdited(int row, int column) {
    MarkModified();
    // Every edit marks the book modified, but only column 1, the point number, leads to a lookup.
    if (column != 1 || row < 0 || row >= Rows.Capacity()) return;
    PointRecord p;
    p.number = Rows[row].Number;
    // An unknown number leaves the height already in the row untouched.
    if (FetchPoint(p)) {
        Rows[row].Values[VH] = p.H;
        NumberEdited = false;
    }
}

// Proposes a number only below the unbroken run of rows with readings at the top. With readings in
// rows 0 to 2, leading is 3, so row 2 is refused and row 3 goes on to AutoNumberRow. Row 0 is
// refused because it has no row above it.
bool LevellingFrame::AutoNumber(int row) {
    if (row < 1 || row >= Rows.Capacity()) return false;
    int leading = 0;
    while (leading < Rows.Capacity()) {
        const auto& v = Rows[leading].Values;
        if (!(Present(v[VReadingI]) || Present(v[VReadingII]) || Present(v[VIntermediateI]) ||
              Present(v[VIntermediateII])))
            break;
        ++leading;
    }
    if (row < leading) return false;
    return AutoNumberRow(Rows, row);
}

// Passed to the engine as its source of benchmark heights. It tries the point table first and then
// the user; nullopt means that no usable height was given.
std::optional<double> LevellingFrame::benchmarkHeight(const std::string& number) {
    PointRecord p;
    p.number = number;
    // A height above 1e15 counts as missing and leads to the question.
    if (FetchPoint(p) && p.H <= 1e15) return p.H;
    // Not in the point table, or without a height: asked.
    p.X = p.Y = NoValue;
    p.code.clear();
    const std::optional<std::string> answer =
        kavro::ui::current().inputText("Wysokość reperu " + TrimSpaces(number) + " ?", "H = ", "");
    if (!answer) return std::nullopt;
    std::string t = TrimSpaces(*answer);
    // Just the first comma becomes a point, so "100,25" is read as 100.25.
    if (const std::size_t comma = t.find(','); comma != std::string::npos) t[comma] = '.';
    double h = 0;
    if (t.empty() || !kavro::ini::parseFloat(t, h) || !std::isfinite(h) || std::fabs(h) >= 1e10) return std::nullopt;
    p.H = h;
    // The typed height is offered to the point table, but the computation uses it whether or not
    // it was stored.
    BeginStore();
    std::string stored;
    StorePointRow(p, stored);
    EndStore();
    return h;
}

// Computes on a copy, then shows the results, stores the points and updates the rows, in that
// order. An error or a stop returns before the last two steps.
void LevellingFrame::ComputeAll() {
    Book b = ToBook();
    LastMessage.clear();
    const LineResult r = ComputeLevellingLine(b, Basis, [this](const std::string& n) { return benchmarkHeight(n); });
    Result = r;
    if (!r.Error.empty()) {
        kavro::ui::showWarning(r.Error, "Niwelacja");
        return;
    }
    // A stop is silent: the rows and the display texts keep their earlier values, although Result
    // is already replaced.
    if (r.Stopped) return;
    // Height differences show one decimal more than heights: with HDecimals at 3, a difference of
    // 0.5 reads 0.5000.
    const int hd = Env.Options.HDecimals + 1;
    MeasuredText = Present(r.Measured) ? FloatToText(hd, r.Measured) : "";
    if (Present(r.Theoretical)) TheoreticalText = FloatToText(hd, r.Theoretical);
    if (Present(r.End) && !ReportTag && !reportMode_) {
        // Fh is in metres and is multiplied by 1000 for the message, while FhMax is already in
        // millimetres.
        LastMessage = "Odchyłka zamknięcia ciągu fh = " + FloatToText(2, r.Fh * 1000) + " mm\r\n" +
                      "Odchyłka maksymalna fh max = " + FloatToText(2, r.FhMax) + " mm";
        kavro::ui::Message m;
        m.caption = "Niwelacja";
        m.text = LastMessage;
        m.icon = kavro::ui::Icon::Information;
        m.buttons = {kavro::ui::Button::Ok};
        m.escapeAnswer = kavro::ui::Button::Ok;
        kavro::ui::current().message(m);
    }
    BeginStore();
    // The callback returns the number under which the point was stored, or nullopt when storing it
    // failed. Only number, code and height are known here, so X and Y are marked as absent.
    StoreLevellingPoints(b, r.RowCount, [this](const LevellingRow& row) -> std::optional<std::string> {
        PointRecord p;
        p.number = row.Number;
        p.code = text::leftChars(row.Code, 10);
        p.X = p.Y = NoValue;
        p.H = row.H;
        std::string stored;
        if (!StorePointRow(p, stored)) return std::nullopt;
        return stored;
    });
    EndStore();
    // Must follow the storing, so that the grid takes the book as it stands after that step.
    FromBook(b);
}

// Builds the whole report anew from the current rows and results at each call. The title and the
// body each call it, so these must not change between the two.
std::vector<LevellingReportLine> LevellingFrame::reportLines() const {
    LevellingReportFormat f;
    // Typed distances and heights as typed, whatever the decimals shown.
    f.xyDecimals = TaskCoordinateDecimals();
    f.hDecimals = Env.Options.RoundCoordinates ? Env.Options.HDecimals : TaskCoordinateDecimals();
    f.readingDecimals = Decimals;
    f.titleHeight = Env.Options.ReportTitleHeight;
    f.textHeight = Env.Options.ReportFontHeight;
    if (Env.Output) f.separator = Env.Output->CellSeparator;
    const LevellingReportTexts texts{MeasuredText, TheoreticalText, BasisLabel(), BasisValue()};
    return LevellingReportLines(ToBook(), Result, texts, Sections, f);
}

void LevellingFrame::WriteReportTitle(TReportFile& file, const TReportOutput& output) {
    BeginReportFile(file);
    const auto lines = reportLines();
    // The first two lines form the title and WriteReportBody starts at index 2. Both limits must
    // change together, or lines would be repeated or lost.
    for (std::size_t i = 0; i < 2 && i < lines.size(); ++i) WriteReportLine(lines[i].text, lines[i].kind, file, output);
}

void LevellingFrame::WriteReportBody(TReportFile& file, const TReportOutput& output) {
    const auto lines = reportLines();
    for (std::size_t i = 2; i < lines.size(); ++i) WriteReportLine(lines[i].text, lines[i].kind, file, output);
}

bool LevellingFrame::MakeBookCommand() {
    Book b = ToBook();
    std::string message;
    if (!MakeBookFromHeights(b, Generator, Random, message)) {
        kavro::ui::showWarning(message, "Niwelacja");
        return false;
    }
    FromBook(b);
    MarkModified();
    return true;
}

bool LevellingFrame::MakeIntermediatesCommand() {
    Book b = ToBook();
    // The engine returns how many were made; zero means there is nothing to copy back and the book
    // stays unmodified.
    if (MakeIntermediatesFromHeights(b, Second) == 0) return false;
    FromBook(b);
    MarkModified();
    return true;
}

void LevellingFrame::AskGeneratorParameter(int which) {
    struct Param {
        const char* prompt;
        int* value;
        int fallback;
    };
    // Each entry points straight at its member of Generator, so an accepted answer takes effect at
    // once. The order fixes the meaning of which: 0 is the minimum and 3 the error.
    const Param params[] = {{"Minimalny odczyt na łacie:", &Generator.Min, 500},
                            {"Maksymalny odczyt na łacie:", &Generator.Max, 1999},
                            {"Stała dla drugiego pomiaru:", &Generator.Constant, 45},
                            {"Błąd między odczytami I, II pomiar [mm]:", &Generator.Error, 0}};
    if (which < 0 || which > 3) return;
    const Param& p = params[which];
    const std::optional<std::string> answer =
        kavro::ui::current().inputText("Podaj:", p.prompt, std::to_string(*p.value));
    if (!answer) return;
    // Cancelling has already returned with the old value kept. Text that is no whole number, or
    // lies beyond a thousand million either way, sets the fallback: "abc" for the minimum gives
    // 500.
    const std::optional<long long> v = wholeNumber(*answer);
    *p.value = v && *v >= -1000000000LL && *v <= 1000000000LL ? static_cast<int>(*v) : p.fallback;
}

void LevellingFrame::RenumberCommand(const std::string& first, const std::string& step, const std::string& prefix,
                                     const std::string& suffix) {
    Book b = ToBook();
    // Text that is no whole number becomes 0 for the first number and -1 for the step, and these
    // go to the engine without a message.
    const long long start = wholeNumber(first).value_or(0);
    const long long by = wholeNumber(step).value_or(-1);
    if (RenumberIntermediates(b, start, by, prefix, suffix) > 0) {
        FromBook(b);
        MarkModified();
    }
}

}  // namespace kavro::levelling
