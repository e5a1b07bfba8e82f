/*
 * Keeps a survey in two row lists and converts them to and from an OrthoTask, the plain value that
 * the file, computation, report, sketch and drawing functions take. Task() makes a fresh copy, so
 * a change to it reaches the window when SetTask() writes it back, as SetDirection and ComputeAll
 * do. Lengths is filled by the computation and read by the report body, so the computation has to
 * come first. A batch puts one task after another into these same lists and runs the report
 * command for each.
 */
#include "compute/basic/orthocontroller.h"

#include <exception>

#include "compute/basic/orthotask.h"
#include "core/reports/markup.h"
#include "core/store/Ttabele.h"
#include "platform/fs/fs.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"

namespace kavro::ortho {

namespace {

calc::CalcWindowKind orthoKind() {
    calc::CalcWindowKind k;
    k.Caption = "Obliczenia ortogonalne";
    k.CaptionPrefix = "Ortogonalne";
    k.ModuleKind = kOrthoModuleKind;
    k.OpenFilter = "Obliczenia ortogonalne|*.ort";
    k.SaveFilter = "Obliczenia ortogonalne|*.ort|Wszystkie pliki|*.*";
    k.DefaultExt = "ort";
    return k;
}

void information(const std::string& text) {
    ui::Message m;
    m.caption = "Informacja";
    m.text = text;
    m.icon = ui::Icon::Information;
    ui::current().message(m);
}

}  // namespace

OrthoController::OrthoController() : CalcFrame(orthoKind()) {}

std::string OrthoController::InitIni() { return ProgramBinFile("init.INI"); }

void OrthoController::LoadReportFlags(bool absent) {
    Flags = ReadOrthoReportFlags(InitIni(), absent);
    // PrintSketch is a copy, so a later change of Flags.sketch does not reach it from here.
    PrintSketch = Flags.sketch;
}

geometry::GeometryOptions OrthoController::Geometry() const { return geometry::GeometryOptions::From(Env.Options); }

OrthoTask OrthoController::Task() const {
    OrthoTask t;
    t.forward = Forward;
    t.editHeights = EditHeights;
    auto ref = [&](int i, OrthoReference& r) {
        const calc::CalcRow& row = Reference[i];
        r.number = row.Number;
        r.code = row.Code;
        r.X = row.Values[kX];
        r.Y = row.Values[kY];
        r.H = row.Values[kRefH];
        r.length = row.Values[kLength];
    };
    ref(0, t.start);
    ref(1, t.end);
    for (int i = 0; i < kRows; ++i) {
        const calc::CalcRow& row = Points[i];
        OrthoRow& r = t.rows[i];
        r.number = row.Number;
        r.code = row.Code;
        r.c3 = row.Values[kC3];
        r.c4 = row.Values[kC4];
        r.c5 = row.Values[kC5];
        r.c6 = row.Values[kC6];
        r.H = row.Values[kH];
        r.dh = row.Values[kDh];
        r.hTarget = row.Values[kTarget];
    }
    return t;
}

// The modified flag is left alone, because reading a file and computing come through here too;
// SetDirection sets it itself.
void OrthoController::SetTask(const OrthoTask& t) {
    Forward = t.forward;
    EditHeights = t.editHeights;
    auto ref = [&](int i, const OrthoReference& r) {
        calc::CalcRow& row = Reference[i];
        row.Number = r.number;
        row.Code = r.code;
        row.Values[kX] = r.X;
        row.Values[kY] = r.Y;
        row.Values[kRefH] = r.H;
        row.Values[kLength] = r.length;
    };
    ref(0, t.start);
    ref(1, t.end);
    Reference.ClearRow(2);
    for (int i = 0; i < kRows; ++i) {
        calc::CalcRow& row = Points[i];
        const OrthoRow& r = t.rows[i];
        row.Number = r.number;
        row.Code = r.code;
        // The order must be that of PointValue, since Task() reads the values back by those
        // indexes.
        row.Values = {r.c3, r.c4, r.c5, r.c6, r.H, r.dh, r.hTarget};
    }
}

void OrthoController::SetDirection(bool forward) {
    // SwitchDirection exchanges the columns without looking at the current direction, so choosing
    // the same direction again must stop here, or measures and coordinates would change places.
    if (forward == Forward) return;
    OrthoTask t = Task();
    SwitchDirection(t, forward);
    SetTask(t);
    MarkModified();
}

bool OrthoController::ValueEdited(bool reference, int row, int value) {
    MarkModified();
    if (reference) return row == 1 && value == kLength;
    if ((value == kDh || value == kTarget) && row >= 0 && row < kRows) {
        const OrthoTask t = Task();
        // Works on a copy of the row and takes H alone from it. With a start height of 100, dh 2.5
        // and a target height of 1.5, H becomes 101.
        OrthoRow r = t.rows[row];
        ApplyHeightDifference(t, r);
        Points[row].Values[kH] = r.H;
    }
    return false;
}

void OrthoController::ReadTaskFile(const std::string& path) {
    try {
        switch (OrthoTaskKind(path)) {
        case TaskFileKind::Ini: SetTask(ReadOrthoTask(path)); break;
        case TaskFileKind::Dos: SetTask(ReadOrthoDosTaskFile(path)); break;
        case TaskFileKind::Other: break;
        }
    } catch (const OrthoTaskError& e) {
        ui::showError(e.what());
        // Thrown on after the message, so that the caller also learns that the task was not read.
        throw;
    }
}

void OrthoController::WriteTaskFile(const std::string& path) {
    TaskNumberFormat f;
    f.xyDecimals = Env.Options.XYDecimals;
    f.hDecimals = Env.Options.HDecimals;
    f.roundCoordinates = Env.Options.RoundCoordinates;
    WriteOrthoTask(path, Task(), f);
}

void OrthoController::ClearData(bool allPages) {
    (void)allPages;
    // The direction and EditHeights survive clearing. The lengths go with the rows, or a report
    // could show those of the cleared task.
    Points.Clear();
    Reference.Clear();
    Lengths = {};
}

void OrthoController::ComputeAll() {
    OrthoTask t = Task();
    BeginStore();
    // Left empty without a work table: ComputeOrtho then skips storing and still computes the
    // points.
    StorePointFn store;
    if (WorkTable()) {
        store = [this](const PointRecord& p) -> std::optional<std::string> {
            std::string number = p.number;
            // No value tells ComputeOrtho that the point was not stored, and the row keeps its
            // number.
            if (!StorePointRow(p, number)) return std::nullopt;
            return number;
        };
    }
    Lengths = ComputeOrtho(t, Geometry(), store);
    EndStore();
    // Brings back the computed columns and the numbers changed by storing. An exception from
    // storing skips this step, and the rows keep their earlier contents.
    SetTask(t);
}

OrthoReportFormat OrthoController::reportFormat() const {
    OrthoReportFormat f;
    f.xyDecimals = Env.Options.XYDecimals;
    f.hDecimals = Env.Options.HDecimals;
    f.titleHeight = Env.Options.ReportTitleHeight;
    f.textHeight = Env.Options.ReportFontHeight;
    // Without an output the separator keeps the default of OrthoReportFormat.
    if (Env.Output) f.separator = Env.Output->CellSeparator;
    return f;
}

void OrthoController::WriteReportTitle(TReportFile& file, const TReportOutput& output) {
    for (const OrthoReportLine& l : OrthoReportHead(Task(), reportFormat())) WriteReportLine(l.text, l.kind, file, output);
}

void OrthoController::WriteReportBody(TReportFile& file, const TReportOutput& output) {
    for (const OrthoReportLine& l : OrthoReportBody(Task(), Lengths, Flags, reportFormat()))
        WriteReportLine(l.text, l.kind, file, output);
}

sketch::SketchData OrthoController::BuildSketch() { return OrthoSketch(Task(), Geometry()); }

bool OrthoController::OpenOrBatchCommand() {
    // An answer of 3 ends the command before the dialog opens and leaves the current task name in
    // place.
    if (AskUnsaved() == 3) return false;
    const OpenChoice choice = OpenDialog ? OpenDialog() : OpenChoice{};
    // A cancelled dialog gives no result whatever is selected: no batch.
    if (choice.result.empty()) {
        TaskFileName.clear();
        return false;
    }
    // With fewer than two names selected the result path is opened as a single task, and the
    // folder is not used.
    if (choice.selected.size() < 2) {
        OpenTask(choice.result);
        return true;
    }
    ui::Message m;
    m.caption = "Informacja";
    m.text = OrthoBatchQuestion(static_cast<int>(choice.selected.size()));
    m.icon = ui::Icon::Information;
    m.buttons = {ui::Button::Yes, ui::Button::No};
    // Escape counts as No, so that closing the question does not start the batch.
    m.escapeAnswer = ui::Button::No;
    if (ui::current().message(m) == ui::Button::Yes) {
        std::vector<std::string> files;
        for (const std::string& name : choice.selected) files.push_back(choice.folder + "/" + name);
        RunBatch(files);
    }
    // RunBatch leaves the name of the last file it took here, so the name is emptied afterwards.
    // The same happens after an answer of No.
    TaskFileName.clear();
    return true;
}

bool OrthoController::RunBatch(const std::vector<std::string>& files) {
    const bool confirm = Env.Options.ConfirmReportSave;
    // The option belongs to the shared settings and is switched off for the run. Both ways out put
    // the old value back before their message shows.
    Env.Options.ConfirmReportSave = false;
    bool ok = true;
    {
        // Every task's points in one store batch, committed and flushed once
        // after the last task or at an error.
        struct StoreBatch {
            kavro::calc::CalcFrame& frame;
            explicit StoreBatch(kavro::calc::CalcFrame& f) : frame(f) { frame.BeginStoreBatch(); }
            ~StoreBatch() {
                // An exception that leaves a destructor ends the program, so a failure of this
                // late close is dropped.
                try {
                    frame.EndStoreBatch();  // only when an exception left it open
                } catch (...) {
                }
            }
        } storeBatch(*this);
        ui::ProgressScope progress(static_cast<int>(files.size()));
        OrthoTask task;
        std::size_t next = 0;
        std::string error;
        try {
            OrthoBatchSteps steps;
            steps.computeAndReport = [&](OrthoTask& t) {
                // next pairs tasks with file names, which holds as long as this step runs once per
                // file in list order. The rows must be set before the report command, because the
                // report is built from them and not from t.
                TaskFileName = files[next++];
                SetTask(t);
                ReportCommand();
            };
            steps.progress = [&](int done) { progress.set(done); };
            RunOrthoBatch(files, task, steps);
        } catch (const std::exception& e) {
            ok = false;
            error = e.what();
        }
        // Committed before the message, so that no lock is held while it shows.
        try {
            EndStoreBatch();
        } catch (const std::exception& e) {
            // Tested before ok is cleared, so that an error of the batch itself is not replaced by
            // a later one from the commit.
            if (ok) error = e.what();
            ok = false;
        }
        if (!ok) {
            Env.Options.ConfirmReportSave = confirm;
            ui::showError(error);
        }
    }
    Env.Options.ConfirmReportSave = confirm;
    if (ok) information("Hurtowe obliczenia zakończone!");
    return ok;
}

bool OrthoController::DrawIntoMapCommand() {
    Ttabele* table = WorkTable();
    if (!table) {
        information("Brak zbioru roboczego. Opcja niedostępna !");
        return false;
    }
    if (!table->HasMap()) {
        information("Brak mapy. Opcja niedostępna !");
        return false;
    }
    // The plan below reads the results from the rows, so they have to be computed from the current
    // input first.
    ComputeCommand();
    OrthoDrawOptions o;
    o.geometry = Geometry();
    o.scale = table->MapScale;
    o.xyDecimals = Env.Options.XYDecimals;
    try {
        StoreOrthoDrawing(*table, PlanOrthoDrawing(Task(), o), Env.Options.MapFontName);
    } catch (const std::exception& e) {
        ui::showError(e.what());
        // The map is redrawn after a failed drawing as well as after a finished one.
        if (RedrawMap) RedrawMap();
        return false;
    }
    if (RedrawMap) RedrawMap();
    return true;
}

}  // namespace kavro::ortho
