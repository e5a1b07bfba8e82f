/*
 * Writes the section, area and volume reports and computes the volume table they print.
 * WriteSectionReport and WriteAreasReport produce one report file, either the journal or the
 * temporary report; the short functions after them set the journal switch, call one of the two and
 * pass the result to the register or the editor. VolumeReport goes through the task files of a
 * chainage range and writes the table, which must exist before a volume page can show it. The
 * output settings in the frame's environment are shared by all of them, so the switch is put back
 * after each report.
 */
#include "compute/sections/sectionreports.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "compute/sections/chainagelist.h"
#include "compute/sections/sectioncalc.h"
#include "compute/sections/sectionframe.h"
#include "compute/sections/volumereport.h"
#include "core/reports/markup.h"
#include "core/reports/register.h"
#include "core/reports/rtfconvert.h"
#include "core/services/textformat.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"

namespace kavro::sections {

namespace {

// VolumeReport writes to this path and the volume page reads from it, so with no path given both
// meet in the same file of the program's bin folder.
std::string objFile(const std::string& p) { return p.empty() ? ProgramBinFile("obj.txt") : p; }

// The sign comes as a string because a box character takes several bytes in UTF-8 and does not fit
// a single char.
std::string repeatChar(const char* c, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += c;
    return s;
}

// All three borders are 101 characters long. The widest head has 93, so cutBorder always finds
// enough to cut from.
const std::string& topBorder() {
    static const std::string s = "┌" + repeatChar("─", 16) + "┬" + repeatChar("─", 13) + "┬" + repeatChar("─", 13) +
                                 "┬" + repeatChar("─", 43) + "┬" + repeatChar("─", 10) + "┐";
    return s;
}
const std::string& middleBorder() {
    static const std::string s = "├" + repeatChar("─", 46) + "┼" + repeatChar("─", 10) + "┼" + repeatChar("─", 16) +
                                 "┼" + repeatChar("─", 13) + "┼" + repeatChar("─", 10) + "┤";
    return s;
}
const std::string& bottomBorder() {
    static const std::string s = "└" + repeatChar("─", 76) + "┴" + repeatChar("─", 13) + "┴" + repeatChar("─", 8) + "┘";
    return s;
}

// Length is counted in characters, not bytes: the "ą" in the head takes two bytes, and the box
// characters of the border take three each. A distance head without extra columns, for example,
// gives a border of 41 characters.
std::string cutBorder(const std::string& border, const std::string& head, char separator) {
    return BoxCharsToAscii(kavro::text::leftChars(border, kavro::text::lengthInChars(head)), separator);
}

std::string distText(int xy, double v) { return PadLeft(FloatToText(xy, v), 10); }

// Holds references to the report file and the output settings, so it must not outlive them. With
// `rewrite` set it also adds to the line count of the output for each table.
class SectionReportWriter {
public:
    SectionReportWriter(TReportFile& f, TReportOutput& out, bool rewrite, int xy, int hd, const std::string& textH)
        : f_(f), out_(out), rewrite_(rewrite), xy_(xy), hd_(hd), textH_(textH) {}

    void line(const std::string& text, std::uint8_t kind) { WriteReportLine(text, kind, f_, out_); }

    // Prints the chainage and then a table for each ticked layer. A ticked layer without points
    // shows its name, if it has one, and no table.
    void task(const SectionTask& t, const ReportColumns& c) {
        line("^b\"0\"h\"" + textH_ + "\"^" + ChainageText(t.info), kReportBody);
        for (int L = 1; L <= LayerCount; ++L) {
            const SectionLayer& l = t.layer(L);
            if (!l.exportTick) continue;
            int n = l.count;
            // A fresh count is preferred to the stored one, and the size of the list limits both,
            // so the loop below stays inside the points.
            if (auto k = CountLayerPoints(t, L)) n = *k;
            n = std::min(n, static_cast<int>(l.points.size()));
            if (!l.n.empty()) line("Nazwa warstwy: " + l.n, kReportBody);
            if (n <= 0) continue;
            const std::string head = SectionTableHead(t.coordinates, c);
            line(cutBorder(topBorder(), head, out_.CellSeparator), kReportHead);
            line("^j\"1\"b\"1\"^" + head, kReportHead);
            line("^j\"2\"b\"0\"^", kReportBody);
            line(cutBorder(middleBorder(), head, out_.CellSeparator), kReportHead);
            // Three are added for the head of the table and one more after its closing border. The
            // sum is an int and has to be narrowed back to 16 bits.
            if (rewrite_) out_.LineCount = static_cast<std::int16_t>(out_.LineCount + 3);
            for (int k = 0; k < n; ++k)
                line(SectionPointLine(t, l.points[static_cast<std::size_t>(k)], c, xy_, hd_), kReportBody);
            line(cutBorder(bottomBorder(), head, out_.CellSeparator), kReportEnd);
            if (rewrite_) out_.LineCount = static_cast<std::int16_t>(out_.LineCount + 1);
        }
    }

private:
    TReportFile& f_;
    TReportOutput& out_;
    bool rewrite_;
    int xy_, hd_;
    std::string textH_;
};

}  // namespace

// The widths must stay in step with SectionPointLine. A head has 54 characters for coordinates or
// 41 for distances, and each extra column adds 13 to both the head and the rows.
std::string SectionTableHead(bool coordinates, const ReportColumns& c) {
    std::string h = coordinates ? "|      Nr     |      X     |      Y     |     H      "
                                : "|      Nr     |      D     |     H      ";
    if (c.ds) h += "| Odl.sąsied.";
    if (c.dk) h += "| Odl.skum.  ";
    if (c.dh) h += "| Od hektom. ";
    return h + "|";
}

std::string SectionPointLine(const SectionTask& t, const SectionPoint& p, const ReportColumns& c, int xy, int hd) {
    std::string s = "|" + PadLeft(p.nr, 12) + " | ";
    if (t.coordinates)
        s += distText(xy, p.x) + " | " + distText(xy, p.y) + " | ";
    else
        s += distText(xy, t.typOdl == 1 ? p.ds : p.dk) + " | ";
    s += PadLeft(FloatToText(hd, p.h), 10);
    if (c.ds) s += " | " + distText(xy, p.ds);
    if (c.dk) s += " | " + distText(xy, p.dk);
    // A value above 1e15 stands for no distance; ten blanks replace it so that the column lines
    // stay straight.
    if (c.dh) s += " | " + (p.dh > 1e15 ? std::string(10, ' ') : distText(xy, p.dh));
    return s + " |";
}

// Hectometres and metres are joined into metres: 12 and 34.5 give "Hektometr: 1234.50".
std::string ChainageText(const TaskInfo& info) {
    return "Hektometr: " + FloatToText(2, info.Hekt2 * 100.0 + info.Metr);
}

std::string TaskTitleName(const std::string& fileName) {
    if (fileName.empty()) return "NoName";
    std::string base = std::filesystem::path(fileName).filename().string();
    if (base.empty() || base == "NoName") return "NoName";
    // Cuts at the first dot, not the last: "a.b.prt" becomes "a".
    return base.substr(0, base.find('.'));
}

// A file that cannot be opened gives no lines and no message.
std::vector<std::string> ReadVolumeTable(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<std::string> lines;
    if (!f) return lines;
    std::string line;
    while (std::getline(f, line)) {
        // VolumeReport ends its lines with CR and LF, and binary reading leaves the CR in place.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(kavro::text::decodeLegacyText(line));
    }
    return lines;
}

bool WriteSectionReport(SectionFrame& frame, const SectionReportRequest& r) {
    // Reports over all tasks read the files on disk, so unsaved edits of the window would be
    // missing from them. Answer 3 cancels the report.
    if (r.allTasks && !r.volumePage && frame.Modified && frame.AskUnsaved() == 3) return false;
    // Serves when the environment has no output settings; whatever is recorded in it is lost on
    // return.
    TReportOutput fallback;
    TReportOutput& out = frame.Env.Output ? *frame.Env.Output : fallback;
    const Topcja& o = frame.Env.Options;
    const std::string projectDir = frame.ProjectDir();
    const std::string path = out.ResultsJournal ? ResultsJournalFile(projectDir) : ReportTempFile();
    TReportFile file;
    try {
        // Only a journal without `rewrite` is continued; in all other cases the file starts anew.
        if (out.ResultsJournal && !r.rewrite) {
            file.Append(path);
        } else {
            file.Rewrite(path);
        }
        if (!out.ResultsJournal) out.ReportFileName = path;
        // Entries follow one another in the journal, so each begins with its date; the temporary
        // report gets none.
        if (out.ResultsJournal) WriteReportLineChecked(FormatReportDate(TodayReportDate()), kReportDate, file);
        BeginReportFile(file);
        SectionReportWriter w(file, out, r.rewrite, o.XYDecimals, o.HDecimals, o.ReportFontHeight);
        if (r.volumePage) {
            const std::string obj = objFile(r.objPath);
            // A missing table is not a failure: the file is closed without title or rows and the
            // result is true.
            if (!std::filesystem::exists(obj)) {
                file.Close();
                return true;
            }
            w.line("^j\"0\"b\"1\"h\"" + o.ReportTitleHeight + "\"t\"1\"^OBLICZENIE OBJĘTOŚCI Z PRZEKROJÓW PIONOWYCH",
                   kReportTitle);
            w.line("^j\"1\"h\"" + o.ReportFontHeight + "\"^", kReportBody);
            const std::vector<std::string> lines = ReadVolumeTable(obj);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const std::size_t n = i + 1;
                const std::uint8_t kind = (n == 1 || n == 2 || n == 6) ? kReportHead : kReportBody;
                w.line(n == 6 ? "^j\"2\"b\"0\"^" + lines[i] : lines[i], kind);
            }
        } else {
            w.line("^j\"0\"b\"1\"h\"" + o.ReportTitleHeight + "\"t\"1\"^PRZEKROJE", kReportTitle);
            if (r.allTasks) {
                const std::string folder = frame.TaskFolder();
                for (const ChainageTask& ct : ProjectSectionTasks(folder)) {
                    // Both ends of the range belong to it. Written as a negated test, it also
                    // skips a chainage that is not a number.
                    if (!(r.from <= ct.chainage && ct.chainage <= r.to)) continue;
                    SectionTask t;
                    const TaskReadResult rr = ReadSectionTaskFile((std::filesystem::path(folder) / ct.fileName).string(), t);
                    // A refused task leaves its name and error in the report, and the loop goes on
                    // with the next.
                    if (!rr.ok) {
                        w.line(ct.fileName + ": " + rr.error, kReportBody);
                        continue;
                    }
                    // The ticks of the window decide which layers are printed, whatever ticks the
                    // task read from the file has.
                    for (int L = 1; L <= LayerCount; ++L) t.layer(L).exportTick = frame.Task.layer(L).exportTick;
                    ComputeSections(t);
                    w.task(t, r.columns);
                }
            } else {
                // The distances and slopes as the computation gives them;
                // the window's own data stay as typed.
                SectionTask t = frame.Task;
                ComputeSections(t);
                w.task(t, r.columns);
            }
        }
        // Closed inside the try, so that an exception on closing also ends in the message and
        // false.
        file.Close();
    } catch (const std::exception&) {
        kavro::ui::showError("Nie można zapisać raportu " + path);
        return false;
    }
    return true;
}

// The names and areas arrive as finished texts and are printed unchanged; nothing is computed
// here.
bool WriteAreasReport(SectionFrame& frame, const std::string& lower, const std::string& upper,
                      const std::string& above, const std::string& below, const std::string& balance) {
    TReportOutput fallback;
    TReportOutput& out = frame.Env.Output ? *frame.Env.Output : fallback;
    // Used for the error message alone; OpenReportFile gets the settings and the folder, not this
    // path.
    const std::string path = out.ResultsJournal ? ResultsJournalFile(frame.ProjectDir()) : ReportTempFile();
    TReportFile file;
    try {
        OpenReportFile(file, out, frame.ProjectDir());
        const std::string rule(58, '=');
        auto line = [&](const std::string& t, std::uint8_t k) { WriteReportLine(t, k, file, out); };
        line("PRZEKROJE - obliczenie powierzchni (" + TaskTitleName(frame.TaskFileName) + ")", kReportTitle);
        line("Powierzchnia między profilem " + lower + " a " + upper, kReportBody);
        line(rule, kReportBody);
        line("Powierzchnia ponad przekrojem " + lower + ": " + above + " m2", kReportBody);
        line("Powierzchnia pod przekrojem " + lower + "  : " + below + " m2", kReportBody);
        line(rule, kReportBody);
        line("Bilans : " + balance + " m2", kReportBody);
        line(rule, kReportBody);
        line("", kReportBody);
        file.Close();
    } catch (const std::exception&) {
        kavro::ui::showError("Nie można zapisać raportu " + path);
        return false;
    }
    return true;
}

namespace {
// Sets the journal flag for the life of the object and puts the old value back on every way out,
// exceptions included. Copies are forbidden because each would restore the flag again. A null
// output is allowed and does nothing.
class JournalSwitch {
public:
    JournalSwitch(TReportOutput* o, bool on) : o_(o), saved_(o && o->ResultsJournal) {
        if (o_) o_->ResultsJournal = on;
    }
    ~JournalSwitch() {
        if (o_) o_->ResultsJournal = saved_;
    }
    JournalSwitch(const JournalSwitch&) = delete;
    JournalSwitch& operator=(const JournalSwitch&) = delete;

private:
    TReportOutput* o_;
    bool saved_;
};

bool fileInRegister(SectionFrame& frame, int group) {
    ReportSaveContext ctx;
    ctx.projectDir = frame.ProjectDir();
    ctx.options = &frame.Env.Options;
    ctx.user = frame.Env.User;
    try {
        // A result of 0 means nothing was filed and returns false without a message; only an
        // exception shows one.
        return SaveReportToRegistry(group, "", "", ctx) != 0;
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return false;
    }
}
}  // namespace

// The journal has to be off while writing, so that the report becomes a file of its own and not
// another journal entry.
bool SectionReportToRegister(SectionFrame& frame, SectionReportRequest r, int group) {
    JournalSwitch off(frame.Env.Output, false);
    if (!WriteSectionReport(frame, r)) return false;
    return fileInRegister(frame, group);
}

bool SectionReportToEditor(SectionFrame& frame, SectionReportRequest r) {
    JournalSwitch off(frame.Env.Output, false);
    // With the journal off the file starts anew anyway; the flag matters for the line count that
    // SectionReportWriter keeps. The request is a copy, so the caller's stays as it was.
    r.rewrite = true;
    if (!WriteSectionReport(frame, r)) return false;
    try {
        ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), frame.ProjectDir());
    } catch (const std::exception& e) {
        kavro::ui::showError(std::string(e.what()) + " (" + ReportRtfFile() + ")");
        return false;
    }
    // The editor is optional: without it the converted file is still made and the result is true.
    if (frame.Env.OpenReportEditor) frame.Env.OpenReportEditor();
    return true;
}

bool SectionReportToJournal(SectionFrame& frame, SectionReportRequest r) {
    JournalSwitch on(frame.Env.Output, true);
    return WriteSectionReport(frame, r);
}

bool AreasReport(SectionFrame& frame, bool file, const std::string& lower, const std::string& upper,
                 const std::string& above, const std::string& below, const std::string& balance) {
    JournalSwitch off(frame.Env.Output, false);
    if (!WriteAreasReport(frame, lower, upper, above, below, balance)) return false;
    // Without `file` the report is only written; with it, it also goes to register group 9, and
    // the result then depends on that step.
    return !file || fileInRegister(frame, 9);
}

// The areas are returned whatever their status, so the caller must still look at it before using
// the numbers.
LayerAreas AreasWithMessage(SectionFrame& frame, int lower, int upper) {
    LayerAreas a = AreasBetweenLayers(frame.Task, lower, upper);
    if (const std::string m = AreaStatusMessage(a.status); !m.empty()) kavro::ui::showError(m);
    return a;
}

// Has two modes: exporting layers as text into a chosen file, or summing areas into the volume
// table. Early exits return before `written` is set, so that flag tells whether the file was made,
// while `path` may already be filled.
VolumeOutcome VolumeReport(SectionFrame& frame, const VolumeRequest& r) {
    VolumeOutcome res;
    if (!r.exportMode) {
        if (r.lower < 1 || r.lower > LayerCount) {
            kavro::ui::showInformation("Warstwa dolna może być wartością z przedziału 1-15");
            return res;
        }
        if (r.upper < 1 || r.upper > LayerCount) {
            kavro::ui::showInformation("Warstwa górna może być wartością z przedziału 1-15");
            return res;
        }
    }
    // Both modes can end by putting another task into the window, so the save question comes
    // before any file is read.
    if (frame.Modified && frame.AskUnsaved() == 3) return res;
    const std::string folder = frame.TaskFolder();
    const std::vector<ChainageTask> list =
        r.exportMode ? ListTasksInRange(folder, r.exportFrom, r.exportTo) : ListTasksInRange(folder, r.from, r.to);
    if (list.size() < 2) {
        kavro::ui::showInformation("Brak zadań !");
        return res;
    }
    // The caller's own stop test goes first; the cancel of the progress window is asked only when
    // that one is unset or says no.
    auto stop = [&] {
        if (r.stopRequested && r.stopRequested()) return true;
        return kavro::ui::current().progressCancelled();
    };
    // Reused for every file, so after the loop it holds the task that the window takes over.
    SectionTask last;
    std::string lastPath;
    auto load = [&](const ChainageTask& ct, SectionTask& t, std::string& error) {
        const std::string p = (std::filesystem::path(folder) / ct.fileName).string();
        const TaskReadResult rr = ReadSectionTaskFile(p, t);
        lastPath = p;
        if (!rr.ok) error = rr.error;
        return rr.ok;
    };
    if (r.exportMode) {
        kavro::calc::FileDialogRequest d;
        d.save = true;
        d.caption = "Eksport";
        d.folder = frame.ProjectDir();
        d.filter = "Pliki tekstowe|*.txt";
        d.defaultExt = "txt";
        auto& dialog = kavro::calc::TaskFileDialog();
        // With no dialog installed the export ends just as if it had been cancelled.
        const std::optional<std::string> chosen = dialog ? dialog(d) : std::nullopt;
        if (!chosen || chosen->empty()) return res;
        res.path = *chosen;
        std::string text;
        const Topcja& o = frame.Env.Options;
        // Both bounds at zero mean the window's own task: no file is loaded and the window keeps
        // its data.
        if (r.exportFrom == 0 && r.exportTo == 0) {
            text = ExportLayersAsText(frame.Task, r.exportOptions, o.XYDecimals, o.HDecimals);
            res.sections = 1;
        } else {
            kavro::ui::ProgressScope gauge(static_cast<int>(list.size()));
            for (std::size_t i = 0; i < list.size(); ++i) {
                std::string error;
                if (!load(list[i], last, error)) {
                    ++res.failed;
                    continue;
                }
                text += ExportLayersAsText(last, r.exportOptions, o.XYDecimals, o.HDecimals);
                ++res.sections;
                gauge.set(static_cast<int>(i + 1));
            }
            frame.Task = last;
            frame.TaskFileName = lastPath;
            frame.Modified = false;
        }
        std::ofstream f(res.path, std::ios::binary | std::ios::trunc);
        if (f) f << text;
        // Closed before the test, because buffered text may fail to reach the disk only at this
        // point.
        f.close();
        if (!f) {
            kavro::ui::showError("Nie można zapisać pliku " + res.path);
            return res;
        }
        res.written = true;
        return res;
    }

    res.path = objFile(r.objPath);
    VolumeTable table(r.version);
    {
        // The inner block ends the gauge before the table is finished and messages are shown.
        kavro::ui::ProgressScope gauge(static_cast<int>(list.size()));
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string error;
            if (!load(list[i], last, error)) {
                table.AddFailedSection(list[i].chainage, list[i].fileName, error);
            } else {
                const LayerAreas a = AreasBetweenLayers(last, r.lower, r.upper);
                if (a.status == AreaStatus::Ok)
                    table.AddSection(list[i].chainage, a.cut, a.fill);
                else if (a.status == AreaStatus::SameLayer)
                    table.AddSection(list[i].chainage, 0, 0);
                else
                    table.AddFailedSection(list[i].chainage, list[i].fileName, AreaStatusMessage(a.status));
            }
            gauge.set(static_cast<int>(i + 1));
            // The last section is not followed by a stop test, so a run that got through all of
            // them is never marked as stopped. A stop after section 3 of 5 still writes the table
            // of those three.
            if (i + 1 < list.size() && stop()) {
                res.stopped = true;
                break;
            }
        }
    }
    // Has to follow the last section and come before the counts and lines are taken.
    table.Finish();
    frame.Task = last;
    frame.TaskFileName = lastPath;
    frame.Modified = false;
    res.sections = table.Sections();
    res.failed = table.Failed();
    std::string bytes;
    // The table is built in UTF-8 but stored in code page 1250 with CR and LF, the form
    // ReadVolumeTable decodes.
    for (const std::string& l : table.Lines()) bytes += kavro::text::fromUtf8(l, kavro::text::CodePage::Cp1250) + "\r\n";
    std::ofstream f(res.path, std::ios::binary | std::ios::trunc);
    if (f) f << bytes;
    f.close();
    if (!f) {
        kavro::ui::showError("Nie można zapisać pliku " + res.path);
        return res;
    }
    // Failed sections do not hold the file back: it is already written, and the warning tells how
    // many the sums leave out.
    if (res.failed > 0)
        kavro::ui::showWarning("Przekroje pominięte w sumach (błędne powierzchnie): " + std::to_string(res.failed));
    res.written = true;
    return res;
}

}  // namespace kavro::sections
