/*
 * Saves the six adjustment tables as one ini file, reads them back and fills a single table from a
 * text file. One set of `fields` overloads serves both saving and loading through Io, so the order
 * of its calls is the file format: each call takes the next key number. A section is named by a
 * table letter and the 1-based row, and rows without data get no section, so rows keep their
 * places. The "All" mark in W1 tells a reader that every table is in this file; without it, four
 * of them come from companion files. Text import shares none of this and takes its columns by
 * position.
 */
#include "compute/adjust/wyrtask.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>

#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

namespace kavro::adjust {

namespace {

// One table's rows in a section's keys: a visitor over the fields, in key
// order, that either writes or reads them.
struct Io {
    TBigIniFile* ini;
    std::string section;
    bool writing;
    // Each section gets a new Io, so its keys start at "1".
    int key = 0;

    // Has to be called once per field in both directions, even for a value that is not written. A
    // point without MX has no key 4, yet MY is still key 5.
    std::string next() { return std::to_string(++key); }
    void text(std::string& s) {
        const std::string k = next();
        // Only reading shortens the text to kNumberLength; writing stores it as it stands.
        if (writing)
            ini->WriteString(section, k, s);
        else
            s = text::leftChars(ini->ReadString(section, k, ""), kNumberLength);
    }
    // `always`: written also when empty.
    void number(double& v, bool always = false) {
        const std::string k = next();
        if (writing) {
            if (always || Present(v)) ini->WriteString(section, k, FormatTaskNumber(v));
        } else {
            // A missing key reads as NoValue, which is why writing may leave absent values out.
            const double r = ini->ReadFloat(section, k, NoValue);
            // Infinite, NaN and anything from 1e19 up in size become NoValue, so a stored 1e20
            // comes back as absent.
            v = std::isfinite(r) && std::fabs(r) < 1e19 ? r : NoValue;
        }
    }
    void flag(std::uint8_t& b) {
        const std::string k = next();
        if (writing) {
            if (b) ini->WriteString(section, k, "1");
        } else {
            // Any nonzero integer reads as 1 and a missing key as 0, matching the writer, which
            // stores only set flags.
            b = ini->ReadInteger(section, k, 0) != 0 ? 1 : 0;
        }
    }
};

// Keys 1 to 3 are number, X and Y, 4 to 14 the values of the loop in its order, 15 the control
// mark. A field put in the middle would shift the later keys and misread existing files.
void fields(Io& io, TAdjPoint& p) {
    io.text(p.Number);
    io.number(p.X, true);
    io.number(p.Y, true);
    for (double* v : {&p.MX, &p.MY, &p.MP, &p.XAdj, &p.YAdj, &p.MXAdj, &p.MYAdj, &p.MPAdj, &p.EllipseA, &p.EllipseB,
                      &p.EllipseAz})
        io.number(*v);
    io.flag(p.IsControl);
}
void fields(Io& io, TAdjAngle& a) {
    io.text(a.LeftTarget);
    io.text(a.Station);
    io.text(a.RightTarget);
    io.number(a.Value, true);
    for (double* v : {&a.M, &a.Correction, &a.ValueAdj, &a.MAdj}) io.number(*v);
}
void fields(Io& io, TAdjDirection& d) {
    io.text(d.Station);
    io.text(d.Target);
    io.number(d.Value, true);
    for (double* v : {&d.M, &d.Correction, &d.ValueAdj, &d.MAdj}) io.number(*v);
}
// Reduced takes key 5, so Correction is key 6 here but key 5 in directions and height differences.
void fields(Io& io, TAdjDistance& d) {
    io.text(d.FromPoint);
    io.text(d.ToPoint);
    io.number(d.Value, true);
    for (double* v : {&d.M, &d.Reduced, &d.Correction, &d.ValueAdj, &d.MAdj}) io.number(*v);
}
void fields(Io& io, TAdjHeight& h) {
    io.text(h.Number);
    io.number(h.H, true);
    for (double* v : {&h.MH, &h.Correction, &h.HAdj, &h.MHAdj}) io.number(*v);
    io.flag(h.IsBenchmark);
}
void fields(Io& io, TAdjHeightDiff& d) {
    io.text(d.FromPoint);
    io.text(d.ToPoint);
    io.number(d.Value, true);
    for (double* v : {&d.M, &d.Correction, &d.ValueAdj, &d.MAdj}) io.number(*v);
}

template <typename Row>
void writeTable(TBigIniFile& ini, const char* letter, std::vector<Row> rows) {  // a copy: Io takes rows by reference
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Skipping does not renumber: data in rows 0 and 2 gives sections W1 and W3.
        if (!rows[i].HasData()) continue;
        Io io{&ini, letter + std::to_string(i + 1), true};
        fields(io, rows[i]);
    }
}

// The 1-based position of the last row with data, or 0 for an empty table. That is also the index
// of the first row free for appending.
template <typename Row>
int lastData(const std::vector<Row>& rows) {
    for (std::size_t i = rows.size(); i > 0; --i)
        if (rows[i - 1].HasData()) return static_cast<int>(i);
    return 0;
}

// Sections letter1 .. letterN of the file go to the rows after `base`; a
// missing section leaves its row empty. Returns the rows with data that did
// not fit.
template <typename Row>
int readTable(TBigIniFile& ini, const char* letter, std::vector<Row>& rows, int base) {
    int dropped = 0;
    TStrings names;
    // The names are listed instead of counting up from 1, so gaps do not end the reading and rows
    // beyond the table's size are found and counted.
    ini.ReadSections(names);
    const std::string l = letter;
    std::vector<int> numbers;
    for (const std::string& n : names) {
        // Passes over other letters, the bare letter and a leading zero, so W01 cannot stand for
        // the same row as W1.
        if (n.size() <= l.size() || n.compare(0, l.size(), l) != 0 || n[l.size()] == '0') continue;
        int k = 0;
        const auto [end, ec] = std::from_chars(n.data() + l.size(), n.data() + n.size(), k);
        // The whole rest has to be a positive number that fits an int; "W1a" is ignored.
        if (ec == std::errc() && end == n.data() + n.size() && k > 0) numbers.push_back(k);
    }
    std::sort(numbers.begin(), numbers.end());
    // unique removes only neighbours, hence the sort. A repeated name would otherwise count a
    // dropped row twice.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    for (int k : numbers) {
        const std::string section = l + std::to_string(k);
        Row r;
        Io io{&ini, section, false};
        fields(io, r);
        // W1 exists for its "All" mark even when the first point row is empty. Such a section
        // neither overwrites a row nor counts as dropped.
        if (!r.HasData()) continue;
        const long target = static_cast<long>(base) + k - 1;
        if (target >= static_cast<long>(rows.size())) {
            ++dropped;
            continue;
        }
        rows[static_cast<std::size_t>(target)] = std::move(r);
    }
    return dropped;
}

template <typename Row>
int readInto(TBigIniFile& ini, const char* letter, std::vector<Row>& rows, bool append) {
    // When appending, gaps in the file are kept: with the last data in row 3, sections W1 and W3
    // go to indexes 3 and 5.
    const int base = append ? lastData(rows) : 0;
    if (!append) std::fill(rows.begin(), rows.end(), Row{});
    return readTable(ini, letter, rows, base);
}

// Replaces the last four characters, whatever they are: "net.wyr" with 2 gives "net.wy2".
std::string companion(const std::string& path, int n) {
    const std::string base = path.size() >= 4 ? path.substr(0, path.size() - 4) : path;
    return base + ".wy" + std::to_string(n);
}

}  // namespace

// Gives the shortest digits without an exponent that read back as the same double, with a decimal
// point in every locale.
std::string FormatTaskNumber(double v) {
    char buf[512];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    // This text is 1e20, which Io::number reads back as NoValue.
    if (ec != std::errc()) return "100000000000000000000";
    std::string s(buf, end);
    if (s == "-0") s = "0";
    return s;
}

void WriteWyrTask(const std::string& path, const Twyrownania& w) {
    TBigIniFile ini(path);
    // writeTable writes nothing for empty rows, so without this the sections of rows deleted since
    // the last save would stay and come back on reading.
    ini.ClearSections();
    ini.WriteString("W1", "All", "1");
    writeTable(ini, "W", w.Points);
    writeTable(ini, "K", w.Angles);
    writeTable(ini, "R", w.Directions);
    writeTable(ini, "O", w.Distances);
    writeTable(ini, "H", w.Heights);
    writeTable(ini, "D", w.HeightDiffs);
    ini.UpdateFile();
}

WyrReadResult ReadWyrTask(const std::string& path, Twyrownania& w, bool append) {
    WyrReadResult res;
    TBigIniFile ini(path);
    res.OlderLayout = !ini.ReadBool("W1", "All", false);
    // Points and heights are in the main file in both layouts; only the four observation tables
    // move.
    res.RowsDropped += readInto(ini, "W", w.Points, append);
    res.RowsDropped += readInto(ini, "H", w.Heights, append);
    if (res.OlderLayout) {
        TBigIniFile k(companion(path, 1)), r(companion(path, 2)), o(companion(path, 3)), d(companion(path, 4));
        res.RowsDropped += readInto(k, "K", w.Angles, append);
        res.RowsDropped += readInto(r, "R", w.Directions, append);
        res.RowsDropped += readInto(o, "O", w.Distances, append);
        res.RowsDropped += readInto(d, "D", w.HeightDiffs, append);
        k.Modified = r.Modified = o.Modified = d.Modified = false;
    } else {
        res.RowsDropped += readInto(ini, "K", w.Angles, append);
        res.RowsDropped += readInto(ini, "R", w.Directions, append);
        res.RowsDropped += readInto(ini, "O", w.Distances, append);
        res.RowsDropped += readInto(ini, "D", w.HeightDiffs, append);
    }
    ini.Modified = false;
    return res;
}

namespace {

// The fields of a line: of blank, tab, comma and semicolon, the first found
// in the rest splits it at its first occurrence; the rest then loses its
// leading and trailing separators.
std::vector<std::string> splitLine(std::string rest) {
    // The order is a preference, not a set: a blank anywhere is used before a comma. "12,5 3"
    // gives "12,5" and "3", while "12,5" alone gives "12" and "5".
    static const char seps[] = {' ', '\t', ',', ';'};
    std::vector<std::string> out;
    auto trim = [&](std::string& s) {
        for (char c : seps) {
            const std::size_t b = s.find_first_not_of(c);
            if (b == std::string::npos) {
                s.clear();
                return;
            }
            const std::size_t e = s.find_last_not_of(c);
            s = s.substr(b, e - b + 1);
        }
    };
    trim(rest);
    while (!rest.empty()) {
        std::size_t at = std::string::npos;
        for (char c : seps)
            if ((at = rest.find(c)) != std::string::npos) break;
        if (at == std::string::npos) {
            out.push_back(rest);
            break;
        }
        out.push_back(rest.substr(0, at));
        rest = rest.substr(at + 1);
        // Removes repeated separators, so an empty column is not kept: "1,,3" gives two fields.
        trim(rest);
    }
    return out;
}

double number(const std::vector<std::string>& f, std::size_t i) {
    if (i >= f.size()) return NoValue;
    double v = 0;
    const char* b = f[i].data();
    const char* e = b + f[i].size();
    // from_chars does not accept a leading plus, so "+12.5" needs it skipped.
    if (b != e && *b == '+') ++b;
    const auto [end, ec] = std::from_chars(b, e, v);
    // The whole field has to be a number: "12.5m" gives NoValue, not 12.5. The size limit is the
    // one used for task files.
    if (ec != std::errc() || end != e || !std::isfinite(v) || std::fabs(v) >= 1e19) return NoValue;
    return v;
}

std::string name(const std::vector<std::string>& f, std::size_t i) {
    return i < f.size() ? text::leftChars(f[i], kNumberLength) : std::string();
}

template <typename Row, typename Fill>
void importInto(std::ifstream& in, std::vector<Row>& rows, TextImportResult& result, Fill fill) {
    std::fill(rows.begin(), rows.end(), Row{});
    std::string line;
    std::size_t i = 0;
    while (std::getline(in, line)) {
        // The file is opened in binary mode, so a Windows line end leaves its carriage return. It
        // would stick to the last field, and "0.01\r" would read as NoValue.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (i >= rows.size()) {
            // Reading goes on past a full table just to count the lines that found no row.
            ++result.LinesLeft;
            continue;
        }
        // A blank line also uses up a row, which stays empty and is included in Rows.
        fill(rows[i++], splitLine(line));
    }
    result.Rows = static_cast<int>(i);
}

}  // namespace

// Replaces one table and its row count; the other five are untouched. Short lines are accepted: "1
// 3 1000.5" as a distance leaves M as NoValue.
bool ImportTextTable(const std::string& path, AdjTable table, Twyrownania& w, TextImportResult& result) {
    result = {};
    std::ifstream in(path, std::ios::binary);
    // Returns before any table is cleared, so a file that cannot be opened costs no data.
    if (!in) return false;
    using F = std::vector<std::string>;
    switch (table) {
        case AdjTable::Points:
            importInto(in, w.Points, result, [](TAdjPoint& r, const F& f) {
                r.Number = name(f, 0);
                r.X = number(f, 1);
                r.Y = number(f, 2);
                r.MX = number(f, 3);
                r.MY = number(f, 4);
                r.MP = number(f, 5);
            });
            w.PointCount = result.Rows;
            break;
        case AdjTable::Angles:
            importInto(in, w.Angles, result, [](TAdjAngle& r, const F& f) {
                r.LeftTarget = name(f, 0);
                r.Station = name(f, 1);
                r.RightTarget = name(f, 2);
                r.Value = number(f, 3);
                r.M = number(f, 4);
            });
            w.AngleCount = result.Rows;
            break;
        case AdjTable::Directions:
            importInto(in, w.Directions, result, [](TAdjDirection& r, const F& f) {
                r.Station = name(f, 0);
                r.Target = name(f, 1);
                r.Value = number(f, 2);
                r.M = number(f, 3);
            });
            w.DirectionCount = result.Rows;
            break;
        case AdjTable::Distances:
            importInto(in, w.Distances, result, [](TAdjDistance& r, const F& f) {
                r.FromPoint = name(f, 0);
                r.ToPoint = name(f, 1);
                r.Value = number(f, 2);
                r.M = number(f, 3);
            });
            w.DistanceCount = result.Rows;
            break;
        case AdjTable::Heights:
            importInto(in, w.Heights, result, [](TAdjHeight& r, const F& f) {
                r.Number = name(f, 0);
                r.H = number(f, 1);
                r.MH = number(f, 2);
            });
            w.HeightCount = result.Rows;
            break;
        case AdjTable::HeightDiffs:
            importInto(in, w.HeightDiffs, result, [](TAdjHeightDiff& r, const F& f) {
                r.FromPoint = name(f, 0);
                r.ToPoint = name(f, 1);
                r.Value = number(f, 2);
                r.M = number(f, 3);
            });
            w.HeightDiffCount = result.Rows;
            break;
    }
    return true;
}

std::string RowsLeftMessage(int rows) {
    return "Nie zmieściło się " + std::to_string(rows) + " wierszy: tabela jest pełna.";
}

}  // namespace kavro::adjust
