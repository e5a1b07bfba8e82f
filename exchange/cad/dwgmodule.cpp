/*
 * Reads a DWG through GDAL's CAD driver and hands it back as a DxfDrawing, behind one C-named
 * entry point. kavro_dwg_read opens the file and passes each feature to a Reader, which sorts it
 * by its CAD type and then by its geometry. Reader writes straight into the drawing it was given
 * and gathers layer colours aside, so finish() has to follow the last feature. Types that are not
 * converted are counted in skippedKinds. The limits are checked between features, between parts
 * and at each push, and a drawing that reaches them is cut and reported.
 */
#include "exchange/cad/dwgmodule.h"

#include <gdal.h>
#include <ogr_api.h>
#include <ogrsf_frmts.h>
#include <cpl_error.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <numbers>
#include <set>
#include <utility>

namespace kavro::cad::dwgmodule_detail {

using kavro::dxf::DxfDrawing;
using kavro::dxf::DxfEntity;
using kavro::dxf::DxfKind;
using kavro::dxf::DxfVertex;

// Drawings past these are cut: the import holds the whole drawing at once.
constexpr std::int64_t kMaxEntities = 500'000;
constexpr std::int64_t kMaxVertices = 4'000'000;

// Registration changes GDAL's process-wide driver list, so it is done once, however many drawings
// are read and from whichever thread.
void registerDriver() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterOGRCAD(); });
}

// Keeps GDAL from printing errors while it lives. The last message is still recorded, which is
// what the entry point reports. The destructor takes the handler off on each way out, and copies
// are barred since they would pop it twice.
class QuietErrors {
public:
    QuietErrors() { CPLPushErrorHandler(CPLQuietErrorHandler); }
    ~QuietErrors() { CPLPopErrorHandler(); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;
};

DxfVertex vertexOf(OGRGeometryH g, int i) {
    DxfVertex v;
    v.x = OGR_G_GetX(g, i);
    v.y = OGR_G_GetY(g, i);
    v.z = OGR_G_GetZ(g, i);
    return v;
}

// Brings the -180..180 degrees that atan2 leads to into 0..360: -90 becomes 270.
double degrees(double radians) {
    double d = radians * 180.0 / std::numbers::pi;
    if (d < 0) d += 360.0;
    return d;
}

// The basic colours of the drawing by their RGB; anything else white.
int colourIndex(const char* rgb) {
    if (!rgb || std::strlen(rgb) < 7 || rgb[0] != '#') return 7;
    // Takes just the six digits after '#', so an alpha part is ignored: "#FF0000FF" gives 1.
    const unsigned long v = std::strtoul(std::string(rgb + 1, 6).c_str(), nullptr, 16);
    switch (v) {
        case 0xFF0000: return 1;
        case 0xFFFF00: return 2;
        case 0x00FF00: return 3;
        case 0x00FFFF: return 4;
        case 0x0000FF: return 5;
        case 0xFF00FF: return 6;
        default: return 7;
    }
}

// A value of the LABEL tool of a feature's style: "s:2.5g" gives 2.5.
bool labelValue(const char* style, const char* key, double& out) {
    if (!style) return false;
    const char* label = std::strstr(style, "LABEL(");
    if (!label) return false;
    const std::string k = std::string(key) + ":";
    for (const char* p = label + 6; *p && *p != ')'; ++p) {
        // A quoted text may hold ')' or ",s:9", which must neither end the search nor pass for a
        // parameter. A backslash keeps the next character from closing the quotes.
        if (*p == '"') {  // skip quoted strings
            for (++p; *p && *p != '"'; ++p)
                if (*p == '\\' && p[1]) ++p;
            if (!*p) return false;
            continue;
        }
        // The key counts only at the start of a parameter, after the bracket or a comma, so "s" is
        // not found inside another name.
        if ((p == label + 6 || p[-1] == ',') && std::strncmp(p, k.c_str(), k.size()) == 0) {
            char* end = nullptr;
            out = std::strtod(p + k.size(), &end);
            // strtod stops at the unit, such as the "g". When it read no digits, out is
            // overwritten all the same, so callers must look at the result first.
            return end != p + k.size() && std::isfinite(out);
        }
    }
    return false;
}

class Reader {
public:
    // Holds a reference, so the drawing must outlive the reader.
    explicit Reader(DxfDrawing& d) : d_(d) {}

    void feature(OGRFeatureH f, const std::string& layer) {
        const int typeField = OGR_F_GetFieldIndex(f, "cadgeom_type");
        const std::string type = typeField >= 0 ? OGR_F_GetFieldAsString(f, typeField) : std::string();
        const int colourField = OGR_F_GetFieldIndex(f, "color");
        const int colour = colourField >= 0 ? colourIndex(OGR_F_GetFieldAsString(f, colourField)) : 7;
        // emplace keeps the first colour, so a layer takes that of its first feature. It comes
        // before the tests below, so a layer whose features are all skipped is still listed.
        layerColour_.emplace(layer, colour);
        OGRGeometryH g = OGR_F_GetGeometryRef(f);
        if (!g) {
            ++d_.skippedKinds[type.empty() ? "DWG" : type];
            return;
        }
        // Texts come with a point geometry and must be caught here, or geometry() would make plain
        // points of them.
        if (type == "CADText" || type == "CADMText") {
            text(f, g, layer, type == "CADMText");
            return;
        }
        // These types are counted and left out by name, even where their geometry is one that
        // geometry() could draw.
        if (type == "CADAttdef" || type == "CADAttrib" || type == "CADEllipse" || type == "CADSpline" ||
            type == "CADSolid" || type == "CADFace3D" || type == "CADImage" || type == "CADRay" ||
            type == "CADXLine" || type == "CADMLine" || type == "CADHatch") {
            ++d_.skippedKinds[type];
            return;
        }
        geometry(g, layer, type);
    }

    // Call it once, after the last feature: a second call would list the layers again.
    void finish() {
        for (const auto& [name, colour] : layerColour_) d_.layers.push_back({name, colour});
    }

    bool full() const { return d_.entities.size() >= static_cast<std::size_t>(kMaxEntities) || d_.vertexCount >= kMaxVertices; }

private:
    void geometry(OGRGeometryH g, const std::string& layer, const std::string& type) {
        // wkbFlatten takes off the Z and M marks, so flat and 3D geometries meet the same cases.
        switch (wkbFlatten(OGR_G_GetGeometryType(g))) {
            case wkbPoint: {
                DxfEntity e = entity(DxfKind::Point, layer);
                e.at = vertexOf(g, 0);
                push(std::move(e));
                break;
            }
            case wkbLineString: {
                const int n = OGR_G_GetPointCount(g);
                if (n < 2) break;
                // Only a CADLine of two points becomes a Line. Other line strings become
                // polylines, even with two points.
                if (type == "CADLine" && n == 2) {
                    DxfEntity e = entity(DxfKind::Line, layer);
                    e.at = vertexOf(g, 0);
                    e.to = vertexOf(g, 1);
                    push(std::move(e));
                } else {
                    polyline(g, layer);
                }
                break;
            }
            case wkbCircularString: circular(g, layer, type); break;
            // The parts go on with an empty type, so a line inside a collection becomes a
            // polyline, and a part that cannot be converted is counted as "DWG".
            case wkbGeometryCollection:
            case wkbMultiLineString:
            case wkbMultiPoint:
            case wkbCompoundCurve:
            case wkbMultiCurve:
                // Inserted blocks and composite curves: their parts one by one.
                for (int i = 0; i < OGR_G_GetGeometryCount(g) && !full(); ++i)
                    geometry(OGR_G_GetGeometryRef(g, i), layer, std::string());
                break;
            default: ++d_.skippedKinds[type.empty() ? "DWG" : type]; break;
        }
    }

    void polyline(OGRGeometryH g, const std::string& layer) {
        int n = OGR_G_GetPointCount(g);
        DxfEntity e = entity(DxfKind::Polyline, layer);
        // Four points are the least that make a ring: a triangle and its repeated first point. The
        // ends must match exactly, height included.
        if (n >= 4 && OGR_G_GetX(g, 0) == OGR_G_GetX(g, n - 1) && OGR_G_GetY(g, 0) == OGR_G_GetY(g, n - 1) &&
            OGR_G_GetZ(g, 0) == OGR_G_GetZ(g, n - 1)) {
            e.closed = true;  // kept without the closing vertex, as a DXF one
            --n;
        }
        // The closing vertex is already off, so only real vertices count against the limit.
        if (static_cast<std::size_t>(n) > kavro::dxf::MaxPolylineVertices) {
            n = static_cast<int>(kavro::dxf::MaxPolylineVertices);
            ++d_.cutPolylines;
        }
        e.vertices.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) e.vertices.push_back(vertexOf(g, i));
        d_.vertexCount += n;
        push(std::move(e));
    }

    // A circle comes as five points a quarter apart, an arc as its start,
    // middle and end.
    void circular(OGRGeometryH g, const std::string& layer, const std::string& type) {
        const int n = OGR_G_GetPointCount(g);
        if (n == 5 && type != "CADArc" && OGR_G_GetX(g, 0) == OGR_G_GetX(g, 4) && OGR_G_GetY(g, 0) == OGR_G_GetY(g, 4)) {
            DxfEntity e = entity(DxfKind::Circle, layer);
            // Points 0 and 2 lie opposite each other: (2, 0) and (-2, 0) give the centre (0, 0)
            // and the radius 2. Averaging neighbours would not.
            e.at.x = (OGR_G_GetX(g, 0) + OGR_G_GetX(g, 2)) / 2;
            e.at.y = (OGR_G_GetY(g, 0) + OGR_G_GetY(g, 2)) / 2;
            e.at.z = OGR_G_GetZ(g, 0);
            e.size = std::hypot(OGR_G_GetX(g, 0) - OGR_G_GetX(g, 2), OGR_G_GetY(g, 0) - OGR_G_GetY(g, 2)) / 2;
            push(std::move(e));
            return;
        }
        if (n != 3) {
            // A curve of several arcs: its points as a polyline.
            if (n >= 2) polyline(g, layer);
            return;
        }
        const double ax = OGR_G_GetX(g, 0), ay = OGR_G_GetY(g, 0);
        const double bx = OGR_G_GetX(g, 1), by = OGR_G_GetY(g, 1);
        const double cx = OGR_G_GetX(g, 2), cy = OGR_G_GetY(g, 2);
        const double det = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
        // det grows with the square of the coordinates, so the tolerance does too. For (0, 0), (1,
        // 1), (2, 2) det is 0 and the three points stay a polyline. This must come before the
        // divisions by det.
        if (std::fabs(det) < 1e-12 * (1 + ax * ax + ay * ay + cx * cx + cy * cy)) {
            polyline(g, layer);  // no circle passes through them
            return;
        }
        const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
        // The centre lies equally far from all three points, so the radius can be taken from the
        // first.
        const double ox = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / det;
        const double oy = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / det;
        DxfEntity e = entity(DxfKind::Arc, layer);
        e.at.x = ox;
        e.at.y = oy;
        e.at.z = OGR_G_GetZ(g, 0);
        e.size = std::hypot(ax - ox, ay - oy);
        double s = degrees(std::atan2(ay - oy, ax - ox));
        double t = degrees(std::atan2(cy - oy, cx - ox));
        const double m = degrees(std::atan2(by - oy, bx - ox));
        // Counter-clockwise from start to end through the middle; else the
        // other way round.
        const auto sweep = [](double from, double to) { return std::fmod(to - from + 720.0, 360.0); };
        // For an arc from 180 to 0 through 90 the sweep to the middle is 270 and to the end 180,
        // so the ends are swapped to 0 and 180. Adding 720 keeps the fmod argument positive.
        if (sweep(s, m) > sweep(s, t)) std::swap(s, t);
        e.angle1 = s;
        e.angle2 = t;
        push(std::move(e));
    }

    void text(OGRFeatureH f, OGRGeometryH g, const std::string& layer, bool mtext) {
        if (wkbFlatten(OGR_G_GetGeometryType(g)) != wkbPoint) {
            ++d_.skippedKinds[mtext ? "CADMText" : "CADText"];
            return;
        }
        DxfEntity e = entity(DxfKind::Text, layer);
        e.at = vertexOf(g, 0);
        e.fromMText = mtext;
        const int textField = OGR_F_GetFieldIndex(f, "text");
        if (textField >= 0) e.text = OGR_F_GetFieldAsString(f, textField);
        const char* style = OGR_F_GetStyleString(f);
        double v = 0;
        // Without a usable height in the style, the entity keeps its default size.
        if (labelValue(style, "s", v) && v > 0) e.size = v;
        if (labelValue(style, "a", v)) e.angle1 = v;
        if (e.text.empty()) {
            ++d_.skippedKinds[mtext ? "CADMText" : "CADText"];
            return;
        }
        push(std::move(e));
    }

    DxfEntity entity(DxfKind kind, const std::string& layer) {
        DxfEntity e;
        e.kind = kind;
        e.layer = layer;
        return e;
    }

    // Stores nothing once full(). polyline() adds its vertices to the count before it comes here,
    // so the one that reaches kMaxVertices is itself left out.
    void push(DxfEntity e) {
        if (full()) return;
        d_.entities.push_back(std::move(e));
    }

    DxfDrawing& d_;
    std::map<std::string, int> layerColour_;
};

}  // namespace kavro::cad::dwgmodule_detail

// The C name lets the function be looked up in a loaded library. The parameters are still C++
// types, so both sides must be built with the same DxfDrawing and std::string. *drawing is written
// only on success and *error only on failure.
extern "C" __attribute__((visibility("default"))) bool kavro_dwg_read(const char* file, kavro::dxf::DxfDrawing* drawing,
                                                                     std::string* error) {
    using namespace kavro::cad::dwgmodule_detail;
    using kavro::dxf::DxfDrawing;
    const std::string path = file;
    registerDriver();
    QuietErrors quiet;
    // Only the CAD driver may try the file, so another format GDAL knows is refused whatever its
    // name.
    const char* const drivers[] = {"CAD", nullptr};
    GDALDatasetH ds = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr);
    if (!ds) {
        const char* why = CPLGetLastErrorMsg();
        *error = "Nie można odczytać rysunku DWG " + path + (why && *why ? std::string(": ") + why : std::string());
        return false;
    }
    DxfDrawing d;
    d.acadVersion = "AC1015";
    Reader reader(d);
    for (int i = 0; i < GDALDatasetGetLayerCount(ds) && !reader.full(); ++i) {
        OGRLayerH layer = GDALDatasetGetLayer(ds, i);
        const std::string name = OGR_L_GetName(layer);
        OGR_L_ResetReading(layer);
        while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
            reader.feature(f, name);
            // Each feature belongs to this loop, so it is destroyed before the break. Its geometry
            // and strings go with it, and the reader has copied what it keeps.
            OGR_F_Destroy(f);
            if (reader.full()) break;
        }
    }
    reader.finish();
    GDALClose(ds);
    // Asked before the move below, as the reader still looks into d for its counts.
    if (reader.full()) ++d.skippedKinds["DWG (ponad limit obiektów)"];
    *drawing = std::move(d);
    return true;
}
