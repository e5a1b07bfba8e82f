/*
 * Prints a table of coordinates as fixed-width text lines in report markup. The settings choose
 * which of eight columns appear and in what position, and one ordering helper serves the head, the
 * frame and the rows, which keeps them aligned. The writer builds the fixed lines when a list is
 * begun, writes title and heads, takes rows one at a time and ends with the same frame, so the
 * calls must run begin, rows, end. Settings come from the INI file, else from an older 16-byte
 * file, else from defaults.
 */
#include "core/services/coordlist/coordlist.h"

#include <algorithm>
#include <optional>

#include "core/services/textformat.h"
#include "platform/fs/fs.h"
#include "platform/ini/inifile.h"
#include "platform/text/codepage.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"

namespace kavro::coordlist {

namespace {
const char* kSection = "Druk";

// The text is cut at 80 characters, not at the column width, before it is padded.
std::string cell(const std::string& text, int width) { return PadLeft(kavro::text::leftChars(text, 80), width); }

std::string number(double v, int decimals, int width) {
    // The negated comparison blanks NaN as well as the 1e20 that marks a coordinate without a
    // value; a width of 13 gives 13 blanks.
    if (!(v < 1e13)) return std::string(static_cast<std::size_t>(width), ' ');
    return PadLeft(FloatToText(decimals, v), width);
}

// Printed columns in list order: by position, then by column.
std::vector<int> order(const CoordinateListSettings& s) {
    std::vector<int> cols;
    for (int n = 0; n < 8; ++n)
        if (s.printed[n]) cols.push_back(n);
    // The stable sort leaves columns of equal position in column order: positions 2, 1, 1 for
    // columns 0, 1, 2 give the order 1, 2, 0.
    std::stable_sort(cols.begin(), cols.end(), [&](int a, int b) { return s.position[a] < s.position[b]; });
    return cols;
}
}  // namespace

std::string CoordinateListSettingsFile() { return ProgramBinFile("druk_wsp.INI"); }
std::string OldCoordinateListFile() { return ProjectsDir + "/druk2.cfg"; }

CoordinateListSettings LoadCoordinateListSettings() {
    CoordinateListSettings s;
    const std::string path = CoordinateListSettingsFile();
    if (kavro::fs::exists(path)) {
        TIniFile ini(path);
        for (int n = 0; n < 8; ++n) {
            const std::string k = std::to_string(n + 1);
            s.printed[n] = ini.ReadBool(kSection, "jest" + k, n < 5);
            // Keys count from 1 and the arrays from 0, so kol3 belongs to index 2. The clamp keeps
            // positions within the range that a byte of the older file can hold.
            s.position[n] = std::clamp(ini.ReadInteger(kSection, "kol" + k, n + 1), 0, 255);
        }
        s.layout = ini.ReadInteger(kSection, "typ", 1);
        if (s.layout < 1 || s.layout > 3) s.layout = 1;
        for (int i = 0; i < 5; ++i) s.attributes[i] = ini.ReadString(kSection, "atr" + std::to_string(i + 1), "");
        s.extra1 = ini.ReadString(kSection, "dod1", "");
        s.extra2 = ini.ReadString(kSection, "dod2", "");
        s.templateName = ini.ReadString(kSection, "wzor", "");
        return s;
    }
    std::optional<std::string> old;
    // If reading throws, old stays empty and the defaults below apply.
    try {
        old = kavro::fs::readFile(OldCoordinateListFile());
    } catch (...) {
    }
    // The older file is eight pairs of bytes, flag then position, so index 3 sits at bytes 6 and
    // 7. A file of another size is ignored.
    if (old && old->size() == 16) {
        for (int n = 0; n < 8; ++n) {
            s.printed[n] = (*old)[2 * n] != 0;
            // Goes through unsigned char, since a position of 200 would turn negative where char
            // is signed.
            s.position[n] = static_cast<unsigned char>((*old)[2 * n + 1]);
        }
    } else {
        for (int n = 0; n < 8; ++n) {
            s.printed[n] = n < 6;
            s.position[n] = n + 1;
        }
    }
    return s;
}

void SaveCoordinateListSettings(const CoordinateListSettings& s) {
    TIniFile ini(CoordinateListSettingsFile());
    for (int n = 0; n < 8; ++n) {
        const std::string k = std::to_string(n + 1);
        ini.WriteBool(kSection, "jest" + k, s.printed[n]);
        ini.WriteInteger(kSection, "kol" + k, s.position[n]);
    }
    ini.WriteInteger(kSection, "typ", s.layout);
    for (int i = 0; i < 5; ++i) ini.WriteString(kSection, "atr" + std::to_string(i + 1), s.attributes[i]);
    ini.WriteString(kSection, "dod1", s.extra1);
    ini.WriteString(kSection, "dod2", s.extra2);
    ini.WriteString(kSection, "wzor", s.templateName);
}

ListLines BuildListLines(const CoordinateListSettings& s, const std::string& e1, const std::string& e2) {
    static const char* heads[6] = {"|       Nr       ", "|  Kod  ", "|       X       ",
                                   "|       Y       ", "|      H     ", "|  Stary Nr  "};
    // Each width equals the length of the column's head and the cell width in FormatListRow plus 3
    // for the blank, bar and blank: 14 + 3 = 17 for the first column. Change all three together.
    static const int frames[8] = {17, 8, 16, 16, 13, 13, 13, 13};
    ListLines l;
    for (int n : order(s)) {
        std::string head;
        if (n < 6) head = heads[n];
        else head = "| " + PadLeft(kavro::text::leftChars(n == 6 ? e1 : e2, 10), 10) + " ";
        l.head += head;
        l.frame += std::string(static_cast<std::size_t>(frames[n]), '-');
    }
    // One more dash covers the closing bar: the first two columns alone give 17 + 8 + 1 = 26,
    // which is also the length of their rows.
    l.middle = l.frame + "-";
    l.frame += "-";
    l.head += "|";
    return l;
}

std::string FormatListRow(const CoordinateListSettings& s, const CoordinateListRow& r, int xy, int hd) {
    std::string line = "| ";
    for (int n : order(s)) {
        std::string c;
        switch (n) {
        case 0: c = cell(r.number, 14); break;
        case 1: c = cell(r.code, 5); break;
        case 2: c = number(r.X, xy, 13); break;
        case 3: c = number(r.Y, xy, 13); break;
        case 4: c = number(r.H, hd, 10); break;
        case 5: c = cell(r.oldNumber, 10); break;
        case 6: c = cell(r.extra1, 10); break;
        default: c = cell(r.extra2, 10); break;
        }
        line += c + " | ";
    }
    line.pop_back();
    return line;
}

bool RowIsListed(const CoordinateListRow& r) {
    // An unset coordinate holds 1e20, so a smaller value counts as given. An old number or an
    // extra text alone does not get a row listed.
    return !r.number.empty() || r.X < 1e20 || r.Y < 1e20 || r.H < 1e20 || !r.code.empty();
}

void CoordinateListWriter::BeginCoordinateList(const std::string& e1, const std::string& e2, TReportOutput& output,
                                               const std::string& projectDir) {
    mutableOutput_ = &output;
    // Kept as a pointer, so the output must live until EndCoordinateList has run.
    output_ = &output;
    file_ = &own_;
    OpenReportFile(own_, output, projectDir);
    begin(e1, e2);
}

void CoordinateListWriter::BeginCoordinateList(const std::string& e1, const std::string& e2, TReportFile& file,
                                               const TReportOutput& output) {
    output_ = &output;
    file_ = &file;
    begin(e1, e2);
}

void CoordinateListWriter::begin(const std::string& e1, const std::string& e2) {
    // Kept in the object because EndCoordinateList writes the same frame again.
    lines_ = BuildListLines(settings_, e1, e2);
    WriteReportLine("^j\"0\"b\"1\"h\"" + options_.titleHeight + "\"t\"1\"^WYKAZ WSPÓŁRZĘDNYCH", kReportTitle, *file_,
                    *output_);
    WriteReportLine("^b\"0\"h\"" + options_.fontHeight + "\"^", kReportBody, *file_, *output_);
    WriteReportLine(lines_.frame, kReportHead, *file_, *output_);
    WriteReportLine("^j\"1\"b\"1\"^" + lines_.head, kReportHead, *file_, *output_);
    WriteReportLine("^j\"2\"b\"0\"^" + lines_.middle, kReportHead, *file_, *output_);
}

void CoordinateListWriter::WriteCoordinateListRow(const CoordinateListRow& row) {
    // Needs a begun list, as output_ is null until then.
    WriteReportLine(FormatListRow(settings_, row, options_.xyDecimals, options_.hDecimals), kReportBody, *file_,
                    *output_);
}

void CoordinateListWriter::EndCoordinateList() {
    WriteReportLine(lines_.frame, kReportEnd, *file_, *output_);
    // A file handed in by the caller stays open for its owner to close.
    if (file_ == &own_) own_.Close();
}

}  // namespace kavro::coordlist
