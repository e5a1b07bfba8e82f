#include "compute/basic/calcframe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>

#include "compute/basic/oldtaskfile.h"
#include "compute/basic/taskopen.h"
#include "core/pointstore/TPolStr.h"
#include "core/pointstore/pointstore.h"
#include "core/reports/markup.h"
#include "core/reports/register.h"
#include "core/reports/rtfconvert.h"
#include "core/services/taskfolder.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/pointsources.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"
#include "settings/reportoutput.h"

namespace kavro::calc {

namespace fs = std::filesystem;

// ---- RowList

RowList::RowList(int capacity, int valueCount, int keyValue)
    : rows_(static_cast<std::size_t>(capacity > 0 ? capacity : 0)), valueCount_(valueCount), keyValue_(keyValue) {
    Clear();
}

bool RowList::IsEmptyKey(int i) const {
    const CalcRow& r = (*this)[i];
    if (keyValue_ < 0) return r.Number.empty();
    return !HasValue(r.Values[static_cast<std::size_t>(keyValue_)]);
}

int RowList::FilledCount() const {
    int n = 0;
    while (n < Capacity() && !IsEmptyKey(n)) ++n;
    return n;
}

void RowList::ClearRow(int i) {
    CalcRow& r = (*this)[i];
    r.Number.clear();
    r.Code.clear();
    r.Values.assign(static_cast<std::size_t>(valueCount_), NoValue);
}

void RowList::Clear() {
    for (int i = 0; i < Capacity(); ++i) ClearRow(i);
}

void RowList::InsertAt(int i) {
    if (i < 0 || i >= Capacity()) return;
    for (int k = Capacity() - 1; k > i; --k) rows_[static_cast<std::size_t>(k)] = rows_[static_cast<std::size_t>(k - 1)];
    ClearRow(i);
}

void RowList::DeleteAt(int i) {
    if (i < 0 || i >= Capacity()) return;
    for (int k = i; k + 1 < Capacity(); ++k) rows_[static_cast<std::size_t>(k)] = rows_[static_cast<std::size_t>(k + 1)];
    ClearRow(Capacity() - 1);
}

int RowList::AppendPoints(const std::vector<PointRecord>& points, int xValue, int yValue, int hValue) {
    int at = 0;
    while (at < Capacity() && HasValue((*this)[at].Values[static_cast<std::size_t>(xValue)])) ++at;
    int added = 0;
    for (const PointRecord& p : points) {
        if (at >= Capacity()) break;
        CalcRow& r = (*this)[at++];
        r.Number = p.number;
        r.Code = p.code.substr(0, 5);
        r.Values[static_cast<std::size_t>(xValue)] = p.X;
        r.Values[static_cast<std::size_t>(yValue)] = p.Y;
        if (hValue >= 0) r.Values[static_cast<std::size_t>(hValue)] = p.H;
        ++added;
    }
    return added;
}

// ---- helpers

std::string TaskBackupName(const std::string& path) {
    if (path.empty()) return "~";
    return path.substr(0, path.size() - 1) + "~";
}

std::string QtFilterOf(const std::string& filter) {
    std::string out;
    for (const auto& [caption, mask] : kavro::taskopen::FilterPairs(filter)) {
        if (!out.empty()) out += ";;";
        std::string pattern = mask;
        for (char& c : pattern)
            if (c == ';') c = ' ';
        out += caption + " (" + pattern + ")";
    }
    return out;
}

FileDialogFunction& TaskFileDialog() {
    static FileDialogFunction f;
    return f;
}

namespace {

std::optional<std::string> chooseFile(const FileDialogRequest& r) {
    const FileDialogFunction& f = TaskFileDialog();
    if (!f) return std::nullopt;
    std::optional<std::string> p = f(r);
    if (p && p->empty()) return std::nullopt;
    return p;
}

void showFailure(const std::exception& e) {
    try {
        kavro::ui::showError(e.what());
    } catch (...) {
    }
}

}  // namespace

// ---- CalcFrame

CalcFrame::CalcFrame(CalcWindowKind kind) : kind_(std::move(kind)) {}

CalcFrame::~CalcFrame() { ReleasePointTables(); }

std::string CalcFrame::Caption() const {
    if (TaskFileName.empty()) return kind_.Caption;
    return kind_.CaptionPrefix + " (" + fs::path(TaskFileName).filename().string() + ")";
}

std::string CalcFrame::ProjectDir() const { return ProjectDirOf(Env.Options, Env.ProjectsDir); }

int CalcFrame::TaskCoordinateDecimals() const { return Env.Options.RoundCoordinates ? Env.Options.XYDecimals : 10; }

Ttabele* CalcFrame::WorkTable() const { return workTable_ && *workTable_ ? &**workTable_ : nullptr; }

void CalcFrame::ReleasePointTables() {
    if (workTable_) {
        if (Ttabele* t = WorkTable()) {
            try {
                EndPointStore(store_, t);
            } catch (...) {
            }
        }
        workTable_.reset();
    }
    baseTable_.reset();
}

void CalcFrame::AttachPointTables(Tlisttabele* list) {
    ReleasePointTables();
    noWorkTableShown_ = false;
    const Topcja& o = Env.Options;
    PointSources sources = OpenPointSources(list, o.WorkTableName, o.BaseTableFolder, o.BaseTableName);
    workTable_ = std::move(sources.Work);
    baseTable_ = std::move(sources.Base);
}

bool CalcFrame::FetchPoint(PointRecord& record) {
    if (record.number.empty()) return false;
    if (!WorkTable()) {
        // Said once a window: the user then types the coordinates.
        if (!noWorkTableShown_) {
            noWorkTableShown_ = true;
            const std::string& name = Env.Options.WorkTableName;
            const std::string why = name.empty() ? "Projekt nie ma wybranej tabeli roboczej"
                                                 : "Nie można otworzyć tabeli roboczej \"" + name + "\"";
            try {
                kavro::ui::showInformation(why + ", więc punkty nie są pobierane według numeru.\n"
                                                 "Współrzędne trzeba wpisać albo wybrać tabelę roboczą projektu.");
            } catch (...) {
            }
        }
        return false;
    }
    const std::int32_t saved = store_.AskForTwinPoints;
    store_.AskForTwinPoints = 1;
    bool found = false;
    try {
        PointRecord r = record;
        found = FindPoint(store_, r, BaseTable(), WorkTable());
        if (found) record = r;
    } catch (const std::exception& e) {
        showFailure(e);
        found = false;
    }
    store_.AskForTwinPoints = saved;
    return found;
}

bool CalcFrame::FetchIntoRow(CalcRow& row, int xValue, int yValue, int hValue) {
    PointRecord r;
    r.number = row.Number;
    if (!FetchPoint(r)) return false;
    row.Code = r.code.substr(0, 5);
    if (xValue >= 0) row.Values[static_cast<std::size_t>(xValue)] = r.X;
    if (yValue >= 0) row.Values[static_cast<std::size_t>(yValue)] = r.Y;
    if (hValue >= 0) row.Values[static_cast<std::size_t>(hValue)] = r.H;
    NumberEdited = false;
    return true;
}

void CalcFrame::BeginStore(bool heightsOnly) {
    if (!storeBatch_) {
        BeginPointStore(store_);
    } else {
        store_.OverwriteRepeatedPoints = false;
        store_.StoreAborted = false;
        store_.SkipNumberCheck = false;
        store_.StoreXYOnly = false;
    }
    store_.StoreHOnly = heightsOnly;
}

bool CalcFrame::StorePointRow(PointRecord point, std::string& number) {
    Ttabele* t = WorkTable();
    if (!t || store_.StoreAborted) return false;
    store_.Hooks = Env.MapHooks;
    StorePoint(store_, std::move(point), BaseTable(), t);
    number = store_.LastStoredNumber;
    return true;
}

void CalcFrame::EndStore() {
    if (storeBatch_) {
        store_.StoreXYOnly = false;
        store_.StoreHOnly = false;
        return;
    }
    if (Ttabele* t = WorkTable()) EndPointStore(store_, t);
}

void CalcFrame::BeginStoreBatch() {
    BeginPointStore(store_);
    storeBatch_ = true;
}

void CalcFrame::EndStoreBatch() {
    if (!storeBatch_) return;
    storeBatch_ = false;
    EndStore();
}

int CalcFrame::PasteCommand(RowList& rows, int xValue, int yValue, int hValue) {
    if (!Env.Clipboard || Env.Clipboard->Count() == 0) return 0;
    int free = 0;
    while (free < rows.Capacity() && HasValue(rows[free].Values[static_cast<std::size_t>(xValue)])) ++free;
    if (free >= rows.Capacity()) return 0;
    std::vector<PointRecord> points;
    {
        kavro::ui::ProgressScope gauge(static_cast<int>(Env.Clipboard->Count()) - 1);
        for (std::size_t i = 0; i < Env.Clipboard->Count() && free + static_cast<int>(i) < rows.Capacity(); ++i) {
            const ClipboardPoint& c = Env.Clipboard->Point(i);
            points.push_back(PointRecord{c.Numer.substr(0, PointRecord::NumberLength), c.X, c.Y, c.H, c.Code});
            gauge.set(static_cast<int>(i));
        }
    }
    const int added = rows.AppendPoints(points, xValue, yValue, hValue);
    if (added > 0) MarkModified();
    return added;
}

void CalcFrame::InsertRow(RowList& rows, int row) {
    if (row < 0 || row >= rows.Capacity()) return;
    rows.InsertAt(row);
    MarkModified();
}

void CalcFrame::DeleteRow(RowList& rows, int row) {
    if (row < 0 || row >= rows.Capacity()) return;
    rows.DeleteAt(row);
    MarkModified();
}

bool CalcFrame::AutoNumberRow(RowList& rows, int row) {
    if (!Env.Options.AutoNumbering || row < 1 || row >= rows.Capacity()) return false;
    if (!rows[row].Number.empty()) return false;
    const std::string& prev = rows[row - 1].Number;
    if (prev.empty() || prev.size() > 12) return false;
    long long n = 0;
    for (char c : prev) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    rows[row].Number = std::to_string(n + 1);
    NumberEdited = true;
    return true;
}

int CalcFrame::AskUnsaved() {
    if (!Modified) return 0;
    kavro::ui::Message m;
    m.caption = kind_.CaptionPrefix;
    m.text = "Dane zostały zmienione. Zapisać zmiany ?";
    m.icon = kavro::ui::Icon::Question;
    m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No, kavro::ui::Button::Cancel};
    m.escapeAnswer = kavro::ui::Button::Cancel;
    const kavro::ui::Button answer = kavro::ui::current().message(m);
    if (answer != kavro::ui::Button::Yes && answer != kavro::ui::Button::No) return 3;
    if (answer == kavro::ui::Button::Yes) {
        // A cancelled dialog, a refused overwrite or a failed write keeps
        // the data: the caller goes on as after Cancel.
        if (!SaveCommand()) {
            Modified = true;
            return 3;
        }
        return 1;
    }
    Modified = false;
    return 2;
}

bool CalcFrame::ClearCommand(bool allPages) {
    if (AskUnsaved() == 3) return false;
    ClearData(allPages);
    Modified = false;
    return true;
}

void CalcFrame::OpenTask(const std::string& path) {
    if (path.empty()) {
        TaskFileName.clear();
        return;
    }
    TaskFileName = path;
    ClearData(true);
    try {
        ReadTaskFile(path);
    } catch (const TaskFileRefused& e) {
        // Nothing of a file that is no task stays, nor its name for "Zapisz".
        ClearData(true);
        TaskFileName.clear();
        showFailure(e);
    } catch (const std::exception&) {
        // File errors are not reported: what was read stays.
    }
    Modified = false;
}

std::optional<std::string> CalcFrame::ChooseTaskFile(const FileDialogRequest& r) { return chooseFile(r); }

bool CalcFrame::OpenCommand() {
    if (AskUnsaved() == 3) return false;
    FileDialogRequest r;
    r.caption = kind_.Caption;
    r.folder = TaskFolder();
    r.filter = kind_.OpenFilter;
    r.defaultExt = kind_.DefaultExt;
    const std::optional<std::string> path = ChooseTaskFile(r);
    if (!path) {
        TaskFileName.clear();
        return false;
    }
    OpenTask(*path);
    return true;
}

std::string CalcFrame::TaskFolder() const {
    try {
        return GetTaskFolder(Env.Options, Env.ProjectsDir);
    } catch (const std::exception&) {
        return ProjectDir();
    }
}

bool CalcFrame::SaveCommand() {
    FileDialogRequest r;
    r.save = true;
    r.caption = kind_.Caption;
    r.folder = TaskFolder();
    r.filter = kind_.SaveFilter;
    r.defaultExt = kind_.DefaultExt;
    const std::optional<std::string> path = ChooseTaskFile(r);
    if (!path) return false;
    TaskFileName = *path;
    return SaveTaskTo(*path);
}

namespace {

// Why a file could not be written, for the user.
std::string writeFailureReason(int err) {
    switch (err) {
        case EACCES:
        case EPERM: return "brak uprawnień do zapisu w folderze";
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return "brak miejsca na dysku";
        case EROFS: return "dysk jest tylko do odczytu";
        case ENOENT:
        case ENOTDIR: return "folder nie istnieje";
        default: return "błąd zapisu pliku";
    }
}

// Flushes a written file to disk; the error number, 0 when it succeeded.
int syncFile(const std::string& path, bool directory) {
    const int fd = ::open(path.c_str(), (directory ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int r = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return r;
}

}  // namespace

bool CalcFrame::SaveTaskTo(const std::string& path) {
    std::error_code ec;
    const bool existed = fs::exists(path, ec);
    if (existed && Env.Options.WarnExistingTask) {
        kavro::ui::Message m;
        m.caption = "Informacja";
        m.text = "Zadanie o podanej nazwie istnieje. Kontynuować ?";
        m.icon = kavro::ui::Icon::Information;
        m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No};
        m.escapeAnswer = kavro::ui::Button::No;
        if (kavro::ui::current().message(m) != kavro::ui::Button::Yes) return false;
    }
    // The task goes under its own name into a fresh folder beside it, and
    // replaces the old file only when it is complete: a failed write leaves
    // the old file (and the data, still modified) as they were.
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string temp = (folder / ".zapis-XXXXXX").string();
    int err = 0;
    std::string detail;
    bool written = false;
    if (::mkdtemp(temp.data()) == nullptr) {
        err = errno;
        detail = std::string("mkdtemp: ") + std::strerror(err);
    } else {
        const std::string tempFile = (fs::path(temp) / target.filename()).string();
        try {
            errno = 0;
            WriteTaskFile(tempFile);
            const bool made = fs::exists(tempFile, ec);
            if (made && (err = syncFile(tempFile, false)) != 0) {
                detail = std::string("fsync: ") + std::strerror(err);
            } else {
                // The backup is the old file as it was; the new one then
                // takes its name in one step.
                const std::string backup = TaskBackupName(path);
                if (existed) {
                    fs::remove(backup, ec);
                    fs::create_hard_link(path, backup, ec);
                    if (ec) fs::copy_file(path, backup, fs::copy_options::overwrite_existing, ec);
                }
                if (made) {
                    fs::rename(tempFile, path, ec);
                } else {
                    // A task with nothing to keep writes no file.
                    fs::remove(path, ec);
                }
                if (ec) {
                    err = ec.value();
                    detail = "rename: " + ec.message();
                } else {
                    syncFile(folder.string(), true);
                    written = true;
                }
            }
        } catch (const std::exception& e) {
            detail = e.what();
            err = errno;
        }
        fs::remove_all(temp, ec);
    }
    if (!written) {
        Modified = true;
        std::fprintf(stderr, "kavro: zapis zadania %s: %s\n", path.c_str(), detail.c_str());
        try {
            kavro::ui::showError("Nie można zapisać zadania " + path + ": " + writeFailureReason(err) +
                                 ".\nPoprzednia wersja pliku pozostała bez zmian.");
        } catch (...) {
        }
        return false;
    }
    Modified = false;
    return true;
}

void CalcFrame::ComputeCommand() {
    try {
        ComputeAll();
    } catch (const std::exception& e) {
        try {
            EndStore();
        } catch (...) {
        }
        showFailure(e);
        return;
    }
    if (!ReportTag && ComputeWentThrough() && AskSaveReport("Obliczenia", "Pyt_rap", false)) MakeReport();
}

bool CalcFrame::WriteReport() {
    TReportOutput fallback;
    TReportOutput& out = Env.Output ? *Env.Output : fallback;
    TReportFile file;
    try {
        if (!HasReportRows()) {
            if (!out.ResultsJournal) {
                out.ReportFileName = ReportTempFile();
                file.Rewrite(out.ReportFileName);
                file.Close();
            }
            return true;
        }
        OpenReportFile(file, out, ProjectDir());
        WriteReportTitle(file, out);
        WriteSketchIntoReport(file);
        WriteReportBody(file, out);
        file.Close();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void CalcFrame::WriteSketchIntoReport(TReportFile& file, bool computeFirst) {
    if (!PrintSketch) return;
    const bool savedTag = ReportTag;
    try {
        kavro::sketch::DeleteSketchPicture();
        kavro::sketch::SketchForReport = true;
        kavro::sketch::SketchWidth = 500;
        kavro::sketch::SketchHeight = 200;
        // The sketch computes again; that run must not ask for a report.
        ReportTag = true;
        if (computeFirst) SketchCommand();
        else kavro::sketch::RunSketchCommand(BuildSketch());
        kavro::sketch::DrawSketchMetafile();
        kavro::sketch::SketchForReport = false;
        ReportTag = savedTag;
        kavro::sketch::WriteSketchToReport(file);
    } catch (...) {
        kavro::sketch::SketchForReport = false;
        ReportTag = savedTag;
    }
}

namespace {

// A report goes to wyniki.tmp with the journal off; the user's setting
// comes back when the report is done.
class JournalOff {
public:
    explicit JournalOff(TReportOutput* output) : output_(output), saved_(output && output->ResultsJournal) {
        if (output_) output_->ResultsJournal = false;
    }
    ~JournalOff() {
        if (output_) output_->ResultsJournal = saved_;
    }
    JournalOff(const JournalOff&) = delete;
    JournalOff& operator=(const JournalOff&) = delete;

private:
    TReportOutput* output_;
    bool saved_;
};

}  // namespace

void CalcFrame::MakeReport() {
    JournalOff journalOff(Env.Output);
    if (!WriteReport()) {
        kavro::ui::showError("Nie można zapisać raportu " + ReportTempFile());
        return;
    }
    ReportSaveContext ctx;
    ctx.projectDir = ProjectDir();
    ctx.options = &Env.Options;
    ctx.user = Env.User;
    try {
        SaveReportToRegistry(ReportGroup(), "", "", ctx);
    } catch (const std::exception& e) {
        showFailure(e);
    }
}

void CalcFrame::ReportCommand() {
    ReportTag = true;
    ComputeCommand();
    ReportTag = false;
    MakeReport();
}

void CalcFrame::PrintCommand() {
    JournalOff journalOff(Env.Output);
    ComputeCommand();
    if (!WriteReport()) {
        kavro::ui::showError("Nie można zapisać raportu " + ReportTempFile());
        return;
    }
    try {
        ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), ProjectDir());
    } catch (const std::exception& e) {
        showFailure(e);
        return;
    }
    if (Env.OpenReportEditor) Env.OpenReportEditor();
}

void CalcFrame::SketchCommand() {
    const bool savedTag = ReportTag;
    // A sketch while computing for a report must not ask for another.
    if (kavro::sketch::SketchForReport) ReportTag = true;
    ComputeCommand();
    ReportTag = savedTag;
    kavro::sketch::RunSketchCommand(BuildSketch());
}

}  // namespace kavro::calc
