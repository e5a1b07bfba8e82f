/*
 * Turns a computed task and its lengths into lines of report markup and sends them to an open
 * report file. Head and body are first built as plain line vectors, and WriteOrthoReport then
 * passes them on with the sketch in between. The table takes its rows by their results in column
 * 5, so a task has to be computed before it is reported. The batch run reads each file into the
 * caller's task and leaves computing and reporting to the step functions it is given.
 */
#include "compute/basic/orthoreport.h"

#include <algorithm>

#include "compute/basic/orthotask.h"
#include "core/reports/markup.h"
#include "core/services/textformat.h"
#include "platform/ini/bigini.h"
#include "settings/reportoutput.h"

namespace kavro::ortho {

// The flags start at `absent`, so they come back that way when the file cannot be opened; if a
// read throws midway, the flags already read keep their values.
OrthoReportFlags ReadOrthoReportFlags(const std::string& iniPath, bool absent) {
    OrthoReportFlags f{absent, absent, absent, absent};
    try {
        TBigIniFile ini(iniPath);
        f.dh = ini.ReadBool("Orto", "1", absent);
        f.H = ini.ReadBool("Orto", "2", absent);
        f.hTarget = ini.ReadBool("Orto", "3", absent);
        f.sketch = ini.ReadBool("Orto", "4", absent);
        ini.Modified = false;
    } catch (const IniError&) {
    }
    return f;
}

void WriteOrthoReportFlags(const std::string& iniPath, const OrthoReportFlags& f) {
    TBigIniFile ini(iniPath);
    ini.WriteBool("Orto", "1", f.dh);
    ini.WriteBool("Orto", "2", f.H);
    ini.WriteBool("Orto", "3", f.hTarget);
    ini.WriteBool("Orto", "4", f.sketch);
    ini.UpdateFile();
}

// Counts up to the first gap, not the filled rows: with column 5 present in rows 0, 1 and 3 the
// result is 2. The vector's own size bounds the loop too, since it may be shorter than kRows.
int ReportedRowCount(const OrthoTask& task) {
    int n = 0;
    const int rows = std::min<int>(kRows, static_cast<int>(task.rows.size()));
    while (n < rows && present(task.rows[n].c5)) ++n;
    return n;
}

namespace {

// Right-aligned in `width`; blanks when the value lies above `absentAbove`.
std::string fixed(double v, int decimals, int width, double absentAbove) {
    // NoValue (1e20) lies above each limit passed in here, so it prints as `width` blanks and the
    // columns after it stay aligned.
    if (v > absentAbove) return std::string(static_cast<std::size_t>(width), ' ');
    return PadLeft(FloatToText(decimals, v), width);
}

}  // namespace

std::vector<OrthoReportLine> OrthoReportHead(const OrthoTask& t, const OrthoReportFormat& f) {
    std::string title = "^j\"0\"b\"1\"h\"" + f.titleHeight;
    title += t.forward ? "\"t\"1\"^DOMIARY -> WSPÓŁRZĘDNE - " : "\"t\"1\"^WSPÓŁRZĘDNE -> DOMIARY - ";
    title += t.start.number + "; " + t.end.number;
    return {{kReportTitle, title}, {kReportBody, "^b\"0\"h\"" + f.textHeight + "\"^"}};
}

std::vector<OrthoReportLine> OrthoReportBody(const OrthoTask& t, const OrthoLengths& len,
                                             const OrthoReportFlags& flags, const OrthoReportFormat& f) {
    std::vector<OrthoReportLine> lines;
    auto body = [&](std::string s) { lines.push_back({kReportBody, std::move(s)}); };
    const int xy = f.xyDecimals, hd = f.hDecimals;
    body("Dane prostej:");
    auto reference = [&](const char* label, const OrthoReference& r) {
        std::string s = label + PadLeft(r.number, 15) + ", X = " + fixed(r.X, xy, 12, 1e15) +
                        ", Y = " + fixed(r.Y, xy, 12, 1e15);
        if (flags.H) s += ", H = " + fixed(r.H, hd, 10, 1e15);
        body(s);
    };
    reference("Nr początkowy : ", t.start);
    reference("Nr końcowy    : ", t.end);
    if (t.forward) {
        const std::string deviation = len.deviation > 1e13 ? "" : fixed(len.deviation, xy + 1, 8, 1e13);
        body("Długość pomierzona: " + fixed(t.end.length, xy + 1, 8, 1e13) + " m,  Odchyłka rzeczywista: " +
             deviation + " m");
        body("Długość obliczona: " + fixed(len.computed, xy + 1, 8, 1e19) + " m,  Odchyłka dopuszczalna: " +
             fixed(len.allowed, xy + 1, 8, 1e19) + " m");
        // Printed only when a reduced length exists, and with 3 decimals whatever the coordinate
        // setting.
        if (len.reduced < 1e12) body("Długość zredukowana: " + fixed(len.reduced, 3, 8, 1e19) + " m");
    } else {
        body("Długość obliczona  : " + fixed(len.computed, xy + 1, 8, 1e19));
    }
    const char s = f.separator;
    const int optional = int(flags.dh) + int(flags.H) + int(flags.hTarget);
    // The rule is as wide as the table: a separator, 15 for the number, a separator, and four
    // cells of 13 with a separator each make 73. An optional column adds 11, so dh and H together
    // give 95. A change to a cell width below has to be carried into these numbers.
    const std::string dashes(static_cast<std::size_t>(73 + 11 * optional), '-');
    std::string head = "^j\"1\"b\"1\"^";
    head += s;
    head += "       Nr      ";
    head += s;
    // The headings change places with the direction, while the row loop prints c3 to c6 in a fixed
    // order, because the fields themselves change meaning.
    for (const char* cell : t.forward ? std::vector<const char*>{"   Bieżąca   ", "    Domiar   ", "      X      ",
                                                                 "      Y      "}
                                      : std::vector<const char*>{"      X      ", "      Y      ", "   Bieżąca   ",
                                                                 "    Domiar   "}) {
        head += cell;
        head += s;
    }
    if (flags.dh) head += "    dh    |";
    if (flags.H) head += "     H    |";
    if (flags.hTarget) head += "  h celu  |";
    lines.push_back({kReportHead, dashes});
    lines.push_back({kReportHead, head});
    lines.push_back({kReportHead, dashes});
    body("^j\"2\"b\"0\"^");
    const int rows = ReportedRowCount(t);
    for (int i = 0; i < rows; ++i) {
        const OrthoRow& r = t.rows[i];
        std::string l(1, s);
        l += PadLeft(r.number, 15);
        l += s;
        for (double v : {r.c3, r.c4, r.c5, r.c6}) {
            // One blank, 11 characters and one blank fill the 13 of the heading cell.
            l += " " + fixed(v, xy, 11, 1e13) + " ";
            l += s;
        }
        if (flags.dh) l += " " + fixed(r.dh, hd, 8, 1e13) + " |";
        if (flags.H) l += " " + fixed(r.H, hd, 8, 1e13) + " |";
        if (flags.hTarget) l += " " + fixed(r.hTarget, hd, 8, 1e13) + " |";
        body(l);
    }
    lines.push_back({kReportEnd, dashes});
    return lines;
}

void WriteOrthoReport(TReportFile& file, const TReportOutput& output, const OrthoTask& task,
                      const OrthoLengths& lengths, const OrthoReportFlags& flags, const OrthoReportFormat& format,
                      const std::function<void(TReportFile&)>& sketch) {
    for (const OrthoReportLine& l : OrthoReportHead(task, format)) WriteReportLine(l.text, l.kind, file, output);
    if (flags.sketch && sketch) {
        // Only the sketch is shielded: an exception from writing the head or the body still
        // reaches the caller.
        try {
            sketch(file);
        } catch (const std::exception&) {
            // The report goes on without the sketch.
        }
    }
    for (const OrthoReportLine& l : OrthoReportBody(task, lengths, flags, format))
        WriteReportLine(l.text, l.kind, file, output);
}

// When reading a file throws, `task` still holds the one before, as the assignment never happens.
// If the third of five files fails, `progress` has been called with 1 and 2, and the last two
// files are not opened.
void RunOrthoBatch(const std::vector<std::string>& files, OrthoTask& task, const OrthoBatchSteps& steps) {
    int done = 0;
    for (const std::string& path : files) {
        task = ReadOrthoTask(path);
        if (steps.computeAndReport) steps.computeAndReport(task);
        if (steps.progress) steps.progress(++done);
    }
}

std::string OrthoBatchQuestion(int count) {
    return "Wykonać hurtowe obliczenie z zapisaniem raportów dla wybranych zadań (" + std::to_string(count) +
           " szt.)?";
}

}  // namespace kavro::ortho
