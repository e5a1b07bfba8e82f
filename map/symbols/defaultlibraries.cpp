/*
 * Builds the default drawing libraries in memory from the tables below and writes them to a
 * folder. Line styles and line types become ini text, while symbols are scaled for each scale
 * class and encoded as an index file and an element file. DefaultDrawingLibraryFiles gathers the
 * names and bytes, and WriteDefaultDrawingLibraries stores them. The tables are linked by number:
 * line types name styles by section number, and a symbol's number fixes its place in the index, so
 * renumbering an entry changes what refers to it.
 */
#include "map/symbols/defaultlibraries.h"

#include <algorithm>
#include <initializer_list>

#include "map/symbols/drawinglibraries.h"
#include "platform/fs/fs.h"
#include "platform/ini/initext.h"

namespace {

// ---- Line styles ------------------------------------------------------------
// Elements: kind, four numbers (mm, x along the line, y across it), colour
// (-1: the line's own).

struct StyleDef {
    // Becomes the section name in the style file and is the value that the line types' styles
    // arrays refer to.
    int number;
    const char* what;  // written as a comment
    double start, middle, end;
    // The lists point at arrays that live as long as kStyles, because they are initialised in
    // place. A StyleDef built in a function and returned would leave them dangling, which is why
    // SymbolDef below holds a vector. End elements have x from minus the end length up to 0, as in
    // style 13 with length 2 and x from -2.
    std::initializer_list<const char*> startElements, middleElements, endElements;
};

const StyleDef kStyles[] = {
    {2, "kreskowa", 0, 3, 0, {}, {"l 0 0 2 0 -1"}, {}},
    {3, "kropkowa", 0, 1, 0, {}, {"p 0.5 0 0.1 0 -1"}, {}},
    {4, "kreska i kropka", 0, 4.5, 0, {}, {"l 0 0 2.5 0 -1", "p 3.5 0 0.1 0 -1"}, {}},
    {5, "ogrodzenie trwałe", 0, 4, 0, {}, {"l 0 0 4 0 -1", "l 2 0 2 0.8 -1"}, {}},
    {6, "mur oporowy", 0, 3, 0, {}, {"l 0 0 3 0 -1", "l 0 0.6 3 0.6 -1", "l 1.5 0 1.5 0.6 -1"}, {}},
    {7, "żywopłot", 0, 2, 0, {}, {"e 1 0 0.6 0 -1"}, {}},
    {8, "rów", 0, 4, 0, {}, {"l 0 0 3 0 -1", "l 0 0.8 3 0.8 -1"}, {}},
    {9, "granica działki", 0, 6, 0, {}, {"l 0 0 3 0 -1", "p 4 0 0.1 0 -1", "p 5 0 0.1 0 -1"}, {}},
    {10, "krawężnik", 0, 2, 0, {}, {"l 0 0 2 0 -1", "l 0 -0.3 2 -0.3 -1"}, {}},
    {11, "linia energetyczna", 0, 8, 0, {}, {"l 0 0 6 0 -1", "e 7 0 0.4 0 255"}, {}},
    {12, "skarpa", 1, 2, 1, {"l 0 0 1 0 -1"}, {"l 0 0 2 0 -1", "l 1 0 1 1.2 -1"}, {"l -1 0 0 0 -1"}},
    {13, "strzałka", 0, 5, 2, {}, {"l 0 0 5 0 -1"}, {"l -2 0 0 0 -1", "l -2 0.6 0 0 -1", "l -2 -0.6 0 0 -1"}},
    {14, "fala", 0, 2, 0, {}, {"a 1 0 1 0 -1", "l 0 0 2 0 -1"}, {}},
    {15, "linia telekomunikacyjna", 0, 5, 0, {}, {"l 0 0 4 0 -1", "l 4.5 -0.4 4.5 0.4 -1"}, {}},
};

// Per-scale line types: styles and pen widths (mm) for 1:500 .. 1:5000.
struct LineTypeDef {
    const char* name;
    const char* code;
    int styles[4];
    // Kept as text and written as it stands, whereas the style lengths go through number().
    const char* widths[4];
};

const LineTypeDef kLineTypes[] = {
    {"Ogrodzenie trwałe", "OGR", {5, 5, 5, 5}, {"0.25", "0.25", "0.18", "0.13"}},
    {"Mur oporowy", "MUR", {6, 6, 6, 10}, {"0.35", "0.35", "0.25", "0.18"}},
    {"Żywopłot", "ŻYW", {7, 7, 7, 3}, {"0.18", "0.18", "0.13", "0.13"}},
    {"Rów melioracyjny", "ROW", {8, 8, 8, 2}, {"0.25", "0.25", "0.18", "0.18"}},
    {"Krawężnik", "KRA", {10, 10, 1, 1}, {"0.25", "0.25", "0.18", "0.13"}},
    {"Budynek", "BUD", {1, 1, 1, 1}, {"0.5", "0.35", "0.35", "0.25"}},
    {"Granica działki", "PGR", {9, 9, 9, 9}, {"0.35", "0.35", "0.25", "0.25"}},
    {"Linia energetyczna", "SLP", {11, 11, 11, 4}, {"0.25", "0.18", "0.18", "0.13"}},
};

std::string number(double v) { return kavro::ini::formatFloat(v); }

std::string lineStyleSetText() {
    std::string t;
    auto line = [&](const std::string& s) { t += s + "\r\n"; };
    line("; Zestaw stylów linii programu. Plik tworzy kavro_make_drawing_libraries.");
    line("[0]");
    line("N=Zestaw podstawowy");
    for (const StyleDef& s : kStyles) {
        line("");
        line("; " + std::string(s.what));
        line("[" + std::to_string(s.number) + "]");
        line("PD=" + number(s.start));
        line("SD=" + number(s.middle));
        line("KD=" + number(s.end));
        line("N=0");
        // Numbering restarts at 1 for each prefix in each section, and an empty list writes no
        // key. Style 12 gives P1, S1, S2 and K1.
        auto part = [&](char prefix, std::initializer_list<const char*> elements) {
            int i = 1;
            for (const char* e : elements) line(std::string(1, prefix) + std::to_string(i++) + "=" + e);
        };
        part('P', s.startElements);
        part('S', s.middleElements);
        part('K', s.endElements);
    }
    // Encoding is the last step and covers the whole text, so new lines have to be appended before
    // it.
    return kavro::ini::encodeFile(t);
}

std::string lineTypeTableText() {
    std::string t;
    auto line = [&](const std::string& s) { t += s + "\r\n"; };
    line("; Typy linii zestawu podstawowego dla skal 1:500, 1:1000, 1:2000 i 1:5000.");
    int i = 1;
    for (const LineTypeDef& d : kLineTypes) {
        if (i > 1) line("");
        line("[l" + std::to_string(i++) + "]");
        line("O1=" + std::string(d.name));
        line("k=" + std::string(d.code));
        // Array position c becomes key c + 1 for the style and M with c + 1 for the width, in the
        // order 1:500, 1:1000, 1:2000, 1:5000. MUR therefore ends with 4=10 and M4=0.18.
        for (int c = 0; c < 4; ++c) line(std::to_string(c + 1) + "=" + std::to_string(d.styles[c]));
        for (int c = 0; c < 4; ++c) line("M" + std::to_string(c + 1) + "=" + d.widths[c]);
    }
    return kavro::ini::encodeFile(t);
}

// ---- Symbols ----------------------------------------------------------------
// Drawn for 1:1000 in millimetres, y downward, and scaled for the other
// scale classes.

SymbolElement el(char kind, double x1, double y1, double x2 = 0, double y2 = 0, std::uint8_t width = 0) {
    return {x1, y1, x2, y2, kind, width};
}
SymbolElement line(double x1, double y1, double x2, double y2, std::uint8_t width = 0) {
    return el('l', x1, y1, x2, y2, width);
}
// The radius travels in X2 and Y2 stays 0. Scaling X2 thus scales the radius, and symbolSize reads
// it from there.
SymbolElement circle(char kind, double cx, double cy, double r) { return el(kind, cx, cy, r); }

struct SymbolDef {
    int number;      // the id_k of the sample code that shows it
    bool turns;      // turns with the map
    std::vector<SymbolElement> elements;
};

// A square of half side h: two collected vertices and the polygon's last two.
std::vector<SymbolElement> square(char kind, double h, std::uint8_t width = 0) {
    // Corners run round the outline: for h = 1 they are (-1,-1), (1,-1), (1,1), (-1,1). Swapping
    // the last two would cross the sides. The collecting element has to come directly before the
    // closing one, which alone carries the width.
    return {el('2', -h, -h, h, -h), el(kind, h, h, -h, h, width)};
}

// Keeps the order of the parts, which matters because collected vertices belong to the polygon
// element that follows them. Elements are copied, since an initializer_list gives const access.
std::vector<SymbolElement> join(std::initializer_list<std::vector<SymbolElement>> parts) {
    std::vector<SymbolElement> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Returns a new list on each call, so the caller can scale the elements in place without affecting
// the next scale class. Numbers may have gaps but must be unique, as two symbols with one number
// would share an index entry.
std::vector<SymbolDef> symbolDefs(int scaleClass) {
    // Class 3 has the smallest factor, 0.6, so the two tree symbols are drawn there with fewer
    // elements.
    const bool small = scaleClass == 3;
    std::vector<SymbolDef> d = {
        {1, false, join({square('q', 1, 1), {line(-1, -1, 1, 1)}})},                                   // BUD
        {2, false, join({square('q', 1, 1), {circle('k', 0, 0, 0.3)}})},                               // BUDM
        {3, false, join({square('q', 1, 1), {line(-1, -1, 1, 1), line(-1, 1, 1, -1)}})},               // BUDG
        {4, false, join({square('q', 1, 1), {line(-1, 0, 1, 0)}})},                                    // GAR
        {5, true, {line(-1, -1, 1, -1), line(-1, 0, 1, 0), line(-1, 1, 1, 1), line(-1, -1, -1, 1)}},    // SCH
        {10, false, {el('1', 0, -1.2), el('q', 1.04, 0.6, -1.04, 0.6), circle('k', 0, 0, 0.2)}},       // PKT
        {11, false, {circle('e', 0, 0, 0.8), line(-0.8, 0, 0.8, 0), circle('k', 0, 0, 0.2)}},          // REP
        {12, false, {circle('m', 0, 0, 0.6), circle('k', 0, 0, 0.15)}},                                 // PGR
        {20, false, {circle('e', 0, 0, 0.6), circle('k', 0, 0, 0.25)}},                                 // SLP
        {21, false, {circle('e', 0, 0, 0.5), line(0, -0.6, 0, -1), line(0.6, 0, 1, 0), line(0, 0.6, 0, 1),
                     line(-0.6, 0, -1, 0)}},                                                             // LAM
        {22, false, join({{el('2', -1, -0.7, 1, -0.7), el('q', 1, 0.7, -1, 0.7)},
                          {el('1', -0.5, -0.4), el('1', 0.1, -0.1), line(-0.1, 0.1, 0.5, 0.4)}})},      // TRF
        {30, false, {circle('e', 0, 0, 0.8), line(0, -0.8, 0, 0.8), circle('k', 0, 0, 0.25)}},         // HYD
        {31, false, {el('1', -0.8, -0.5), el('p', -0.8, 0.5, 0, 0), el('1', 0.8, -0.5),
                     el('p', 0.8, 0.5, 0, 0)}},                                                          // ZAS
        {32, false, {circle('n', 0, 0, 1), circle('e', 0, 0, 0.8), circle('k', 0, 0, 0.2)}},           // STU
        {33, false, join({square('q', 0.7), {el('1', -0.7, -0.7), el('p', 0.7, -0.7, 0.7, 0.7)}})},     // WPU
        {40, false, {el('2', -0.8, -0.5, 0.8, -0.5), el('p', 0.8, 0.5, -0.8, 0.5)}},                    // SKR
        {50, false, {line(-0.5, 0, 0.5, 0), line(0, 0, 0, 0.4)}},                                       // KRA
        {51, true, {line(0, 0, 0, -1.2), el('1', 0, -2.2), el('q', 0.6, -1.2, -0.6, -1.2)}},            // ZNK
        {60, false, small ? std::vector<SymbolElement> {circle('e', 0, 0, 1.5)}
                          : std::vector<SymbolElement> {circle('e', 0, 0, 1.5), circle('k', 0, 0, 0.2)}},  // DRZ
        {61, false, small ? std::vector<SymbolElement> {circle('e', 0, 0, 1.5), line(0, 0, 0, -1.2)}
                          : std::vector<SymbolElement> {circle('e', 0, 0, 1.5), line(0, 0, 0, -1.2),
                                                        line(0, 0, 1.04, 0.6), line(0, 0, -1.04, 0.6),
                                                        circle('k', 0, 0, 0.2)}},                        // DRZI
        {62, false, {circle('e', -0.8, 0, 0.4), circle('e', 0, 0, 0.4), circle('e', 0.8, 0, 0.4)}},    // ŻYW
        {63, false, {el('2', 1, 0, -1, 0), circle('a', 0, 0, 1), line(-1, 0, 1, 0)}},                   // ROW
        {70, false, {line(-0.6, -0.6, 0.6, 0.6), line(-0.6, 0.6, 0.6, -0.6)}},                         // OGR
        {71, false, join({{el('2', -1.1, -0.5, 1.1, -0.5), el('r', 1.1, 0.5, -1.1, 0.5)},
                          square('q', 0.4), {line(-1, 0, 1, 0)}})},                                      // MUR
    };
    return d;
}

// The larger side of the box around every point of the elements.
double symbolSize(const std::vector<SymbolElement>& elements) {
    // Lets the first point set the box. Starting from the zeros alone would pull the origin into
    // the box of a symbol drawn away from it. An empty list gives size 0.
    bool any = false;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    auto add = [&](double x, double y) {
        if (!any) {
            minX = maxX = x;
            minY = maxY = y;
            any = true;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    for (const SymbolElement& e : elements) {
        switch (e.Kind) {
            case 'e': case 'a': case 'k': case 'm': case 'n':
                // Circle kinds hold a radius in X2, so the box takes the centre plus and minus it:
                // radius 0.6 gives a side of 1.2.
                add(e.X1 - e.X2, e.Y1 - e.X2);
                add(e.X1 + e.X2, e.Y1 + e.X2);
                break;
            // One vertex is used here; X2 and Y2 are filler zeros, and adding them would stretch
            // the box to the origin.
            case '1': add(e.X1, e.Y1); break;
            default:
                add(e.X1, e.Y1);
                add(e.X2, e.Y2);
        }
    }
    return std::max(maxX - minX, maxY - minY);
}

void symbolLibraryFiles(int scaleClass, std::vector<DrawingLibraryFile>& out) {
    // A new scale class needs its factor here: C++ fills absent trailing values with 0, which
    // would shrink its symbols to a point. scaleClass indexes the array unchecked.
    static const double factors[ScaleClassCount] = {1.2, 1.0, 0.8, 0.6};
    const double f = factors[scaleClass];
    SymbolIndexTable index {};
    std::vector<SymbolElement> block;
    for (SymbolDef& d : symbolDefs(scaleClass)) {
        // Scaling comes before symbolSize, so the stored size matches the scaled drawing. Width is
        // left as it is.
        for (SymbolElement& e : d.elements) {
            e.X1 *= f;
            e.Y1 *= f;
            e.X2 *= f;
            e.Y2 *= f;
        }
        // Numbers start at 1 and the table at 0. A number of 0 would wrap to a huge index in the
        // cast.
        SymbolIndexEntry& entry = index[static_cast<std::size_t>(d.number - 1)];
        // First and Last are 1-based and inclusive, and must be taken before the insert below
        // extends block. Symbols 1 and 2 have three elements each and get 1..3 and 4..6. The
        // running total has to fit a 16-bit signed integer, at most 32767.
        entry.First = static_cast<std::int16_t>(block.size() + 1);
        entry.Last = static_cast<std::int16_t>(block.size() + d.elements.size());
        // The sign carries the turning flag. Symbol 51 turns and is 2.2 high, so at factor 1.2 it
        // is stored as -2.64.
        entry.Size = (d.turns ? -1 : 1) * symbolSize(d.elements);
        block.insert(block.end(), d.elements.begin(), d.elements.end());
    }
    // The index holds positions in the element file made in the same call, so the two files are
    // valid only as a pair.
    out.push_back({SymbolIndexFileName(scaleClass), EncodeSymbolIndex(index)});
    out.push_back({SymbolElementFileName(scaleClass), EncodeSymbolElements(block)});
}

}  // namespace

std::vector<DrawingLibraryFile> DefaultDrawingLibraryFiles() {
    std::vector<DrawingLibraryFile> files;
    files.push_back({LineStyleSetFileName(0), lineStyleSetText()});
    files.push_back({LineTypeTableFileName(0), lineTypeTableText()});
    for (int c = 0; c < ScaleClassCount; ++c) symbolLibraryFiles(c, files);
    return files;
}

void WriteDefaultDrawingLibraries(const std::string& folder) {
    // The complete list is built before the first write, so nothing is written until every file's
    // bytes exist.
    for (const DrawingLibraryFile& f : DefaultDrawingLibraryFiles()) kavro::fs::writeFileAtomic(folder + "/" + f.Name, f.Bytes);
}
