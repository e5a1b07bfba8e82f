/*
 * Stores a volume task as text in blocks, each a bracketed heading followed by "digit=value" lines
 * and closed by an empty line, and reads it back. Writer and reader agree on the heading letters,
 * the field digits and the table capacities, so these have to change together. Saving builds the
 * text, converts it to the file's code page and hands it to the atomic writer; loading decodes the
 * bytes first and then parses lines. Values of 1e20 stand for unset numbers and are left out of
 * the text.
 */
#include "compute/terrain/objtask.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <cstdlib>
#include <sstream>

#include "compute/terrain/modelfile.h"
#include "core/services/textformat.h"
#include "platform/text/codepage.h"

namespace kavro::terrain {

namespace objtask_detail {

// One coordinate within the limit is enough; a row counts as empty when both are above it.
bool rowPresent(const PointRecord& r) { return r.X <= 1e15 || r.Y <= 1e15; }

void writePoint(std::string& out, const PointRecord& r, int xy, int hd) {
    if (!r.number.empty()) out += "1=" + r.number + "\r\n";
    if (!r.code.empty()) out += "2=" + r.code + "\r\n";
    if (r.X < 1e20) out += "3=" + FormatTaskNumber(r.X, xy) + "\r\n";
    if (r.Y < 1e20) out += "4=" + FormatTaskNumber(r.Y, xy) + "\r\n";
    if (r.H < 1e20) out += "5=" + FormatTaskNumber(r.H, hd) + "\r\n";
}

// Empty text gives the unset mark 1e20, but text that does not start with a number gives 0.
// Trailing characters are ignored, so "12.5abc" gives 12.5.
double number(const std::string& s) {
    const std::string t = TrimSpaces(s);
    if (t.empty()) return 1e20;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    return end == t.c_str() ? 0.0 : v;
}

}  // namespace objtask_detail

// Puts a point for a decimal comma and drops trailing zeros: "12,500" becomes "12.5" and "7,000"
// becomes "7".
std::string FormatTaskNumber(double value, int decimals) {
    std::string s = FloatToText(decimals, value);
    for (char& c : s)
        if (c == ',') c = '.';
    // The test for a point protects whole numbers: without it "100" would shrink to "1".
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s;
}

// Each table ends at its first empty row, so rows after a gap are not written. Headings number the
// rows from 1.
std::string WriteVolumeTaskText(const VolumeTask& task, int xy, int hd) {
    std::string out;
    bool first = true;
    const auto open = [&](const std::string& head) {
        if (!first) out += "\r\n";
        first = false;
        out += head + "\r\n";
    };
    for (std::size_t i = 0; i < task.Terrain.size() && i < TerrainCapacity; ++i) {
        if (!objtask_detail::rowPresent(task.Terrain[i])) break;
        open("[" + std::to_string(i + 1) + "]");
        objtask_detail::writePoint(out, task.Terrain[i], xy, hd);
    }
    // With no terrain rows the text therefore begins with an empty line, which the reader skips.
    first = false;  // the other tables always start after an empty line
    for (std::size_t i = 0; i < task.Outline.size() && i < OutlineCapacity; ++i) {
        if (!objtask_detail::rowPresent(task.Outline[i])) break;
        open("[O" + std::to_string(i + 1) + "]");
        objtask_detail::writePoint(out, task.Outline[i], xy, hd);
    }
    for (std::size_t i = 0; i < task.Section.size() && i < SectionCapacity; ++i) {
        if (!objtask_detail::rowPresent(task.Section[i])) break;
        open("[P" + std::to_string(i + 1) + "]");
        objtask_detail::writePoint(out, task.Section[i], xy, hd);
    }
    for (std::size_t i = 0; i < task.Connections.size() && i < ConnectionCapacity; ++i) {
        const Connection& c = task.Connections[i];
        if (c.first.empty() && c.second.empty()) break;
        open("[L" + std::to_string(i + 1) + "]");
        if (!c.first.empty()) out += "1=" + c.first + "\r\n";
        if (!c.second.empty()) out += "2=" + c.second + "\r\n";
    }
    return out;
}

// Row numbers in the headings are not used: rows are added in the order of their blocks. Unknown
// field digits are skipped.
VolumeTask ReadVolumeTaskText(const std::string& text) {
    VolumeTask task;
    std::vector<std::string> lines;
    {
        std::string line;
        std::istringstream in(text);
        while (std::getline(in, line)) {
            // The split is at the line feed, so the carriage return has to go or an empty line
            // would not be seen as the end of a block.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
    }
    std::size_t i = 0;
    while (i < lines.size()) {
        const std::string& head = lines[i];
        if (head.empty()) {
            ++i;
            continue;
        }
        ++i;
        // The character after the bracket picks the table: "[O3]" gives 'O', while "[12]" gives
        // '1' and falls through to the terrain rows, as does any heading without L, O or P.
        const char kind = head.size() > 1 ? head[1] : ' ';
        if (kind == 'L') {
            Connection c;
            for (; i < lines.size() && !lines[i].empty(); ++i) {
                // Skips the digit and the equals sign; a line of two characters or fewer gives an
                // empty value.
                const std::string v = lines[i].size() > 2 ? lines[i].substr(2) : std::string();
                if (lines[i][0] == '1') c.first = text::leftChars(v, 15);
                else if (lines[i][0] == '2') c.second = text::leftChars(v, 15);
            }
            // A block over the capacity is still read to its end and then dropped, so parsing goes
            // on at the next heading.
            if (task.Connections.size() < ConnectionCapacity) task.Connections.push_back(c);
            continue;
        }
        PointRecord r;
        for (; i < lines.size() && !lines[i].empty(); ++i) {
            const std::string v = lines[i].size() > 2 ? lines[i].substr(2) : std::string();
            switch (lines[i][0]) {
                case '1': r.number = text::leftChars(v, 15); break;
                case '2': r.code = text::leftChars(v, 10); break;
                case '3': r.X = objtask_detail::number(v); break;
                case '4': r.Y = objtask_detail::number(v); break;
                case '5': r.H = objtask_detail::number(v); break;
                default: break;
            }
        }
        if (kind == 'O') {
            if (task.Outline.size() < OutlineCapacity) task.Outline.push_back(r);
        } else if (kind == 'P') {
            if (task.Section.size() < SectionCapacity) task.Section.push_back(r);
        } else if (task.Terrain.size() < TerrainCapacity) {
            task.Terrain.push_back(r);
        }
    }
    return task;
}

bool WriteVolumeTask(const std::string& path, const VolumeTask& task, int xy, int hd) {
    const std::string bytes = text::fromUtf8(WriteVolumeTaskText(task, xy, hd), text::CodePage::Cp1250);
    return WriteFileAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Nullopt means only that the file could not be opened; an empty file gives a task with empty
// tables.
std::optional<VolumeTask> ReadVolumeTask(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray all = f.readAll();
    return ReadVolumeTaskText(text::decodeLegacyText(std::string_view(all.constData(), static_cast<std::size_t>(all.size()))));
}

}  // namespace kavro::terrain
