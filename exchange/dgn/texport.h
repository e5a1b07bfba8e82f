#pragma once
// tExport: appends V7 elements to a design one element at a time, in the
// order of the key-in export's steps (symbology, a begin call, vertices,
// WriteElement). The whole design is held in memory and written under a
// temporary name when finished, so a failed run leaves the old file.
//
// A new design starts from the seed's first 10 KiB with 1000 mm per metre,
// 10 UORs per millimetre and its origin at the given centre; an existing
// design keeps its own working units and origin. Vertices that do not fit
// the 32-bit plane are refused: their element is not written (Refused()).
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::dgn {

// The lines of a map text: CR LF, LF or CR end one; an empty text is one
// empty line.
std::vector<std::string> TextLineBreaks(std::string_view text);

struct TExportSetup {
    std::string SeedFile;  // <ProgramDir>/dgn/szablon.dgn
    // Map X (north) and Y (east) of the new design's origin.
    std::optional<std::pair<double, double>> Centre;
    // Width in metres of a line of text `height` metres high; empty: 0.6
    // heights a character.
    std::function<double(std::string_view utf8, double height)> TextWidth;
};

// The design or its seed cannot be read, created or written.
struct TExportError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class tExport {
public:
    // Throws TExportError.
    tExport(const std::string& fileName, const TExportSetup& setup);
    ~tExport();  // finishes the design when Finish was not called
    tExport(const tExport&) = delete;
    tExport& operator=(const tExport&) = delete;

    void SetSymbology(std::string_view level, int colour, std::string_view style, std::string_view weight);
    void BeginLineString();
    void BeginShape();
    void BeginEllipse();
    void SetRadius(double radius);
    // In centre mode the second point is the centre.
    void BeginArc(bool centreMode);
    // Angle in tenths of a degree; (x, y) the text's top left in map X, Y.
    void BeginText(std::string_view utf8, std::int32_t angleTenths, double x, double y, double height);
    void AddVertex(double x, double y);
    void WriteElement();
    // The end marker and padding; writes the file. Throws TExportError.
    void Finish();

    double UorPerMaster() const { return uor_; }
    // Elements left out because a vertex lay off the design plane.
    int Refused() const { return refused_; }
    int Written() const { return written_; }
    // Line strings and shapes take this many vertices; more are ignored.
    static constexpr std::size_t MaxVertices = 5117;

private:
    enum class Kind { None, LineString, Shape, Text, Ellipse, Arc };
    std::int32_t toUor(double metres, double origin, bool& ok) const;
    std::int32_t roundUor(double v, bool& ok) const;
    std::string header(int type, bool component, std::size_t wordsToFollow, std::int32_t xlo, std::int32_t ylo,
                       std::int32_t xhi, std::int32_t yhi) const;
    void chain(bool closed);
    void ellipse();
    void arc();
    void text();

    std::string file_;
    std::string bytes_;
    std::function<double(std::string_view, double)> textWidth_;
    double uor_ = 10000;
    double originX_ = 0, originY_ = 0;  // east and north of UOR (0, 0)
    int level_ = 0, colour_ = 0, style_ = 0, weight_ = 0;
    Kind kind_ = Kind::None;
    bool offPlane_ = false;
    std::vector<std::pair<std::int32_t, std::int32_t>> vertices_;
    std::vector<std::pair<double, double>> points_;  // east, north (ellipse, arc)
    double radius_ = 0;
    bool centreMode_ = false;
    std::string text_;
    std::int32_t angle_ = 0;
    double height_ = 0;
    int refused_ = 0, written_ = 0;
    bool finished_ = false;
};

}  // namespace kavro::dgn
