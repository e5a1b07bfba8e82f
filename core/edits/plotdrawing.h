#pragma once
// A drawing plotted to scale into a table of its own (the cross-section
// drawing): each run replaces what the last one drew. The named layers are
// emptied and take their colours (or are added), layer 1 is emptied, every
// point row that no object left on another layer uses is deleted, and the
// new points, objects and texts are written; all in one transaction.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Ttabele;

namespace kavro::edits {

struct PlotLayer {
    std::string Name;
    std::int32_t Colour = 0;
    std::int32_t LineType = 257;
};

// A vertex: the point of index `Point` in PlotDrawing::Points (-1 none).
struct PlotVertex {
    std::int32_t Point = -1;
    double X = 0, Y = 0;
};

// 'o' open object through its vertices, 'l' a line of two vertices, 'e' a
// circle of `Radius` around its one vertex. `Layer` indexes
// PlotDrawing::Layers.
struct PlotObject {
    std::size_t Layer = 0;
    char Letter = 'l';
    std::int32_t LineType = 0;
    std::vector<PlotVertex> Vertices;
    double Radius = 0;
};

// Height in millimetres, angle in tenths of a degree.
struct PlotText {
    std::size_t Layer = 0;
    std::string Text;
    double X = 0, Y = 0;
    double Height = 2;
    std::int32_t Angle = 0;
};

// Drawn points: number and place; on layer 1, code 0, no height.
struct PlotPoint {
    std::string Number;
    double X = 0, Y = 0;
};

struct PlotDrawing {
    std::vector<PlotLayer> Layers;
    std::vector<PlotPoint> Points;
    std::vector<PlotObject> Objects;
    std::vector<PlotText> Texts;
    std::string Font;
    double MapScale = 1;
};

struct StoredPlot {
    int Points = 0, Objects = 0, Texts = 0;
};

// Replaces the table's drawing by `d`. A table without a map or a read-only
// one is refused (kavro::db::DbError) before anything is written.
StoredPlot ReplacePlotDrawing(Ttabele& table, const PlotDrawing& d);

}  // namespace kavro::edits
