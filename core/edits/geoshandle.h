#pragma once
// One GEOS context (the reentrant C API) and the geometries made in it. The
// context collects GEOS's error messages instead of printing them; every
// geometry is freed through the context that made it. Internal to
// core/edits: the land-use shares and the object set operations use it.
#define GEOS_USE_ONLY_R_API
#include <geos_c.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/edits/planepolygon.h"

namespace kavro::edits::detail {

using kavro::edits::Contour;
using kavro::edits::PlanePoint;

class GeosHandle {
public:
    struct Deleter {
        GEOSContextHandle_t h = nullptr;
        void operator()(GEOSGeometry* g) const {
            if (g) GEOSGeom_destroy_r(h, g);
        }
    };
    using Geometry = std::unique_ptr<GEOSGeometry, Deleter>;

    GeosHandle();
    ~GeosHandle();
    GeosHandle(const GeosHandle&) = delete;
    GeosHandle& operator=(const GeosHandle&) = delete;

    GEOSContextHandle_t get() const { return h_; }
    Geometry adopt(GEOSGeometry* g) const { return Geometry(g, Deleter{h_}); }
    // The last error GEOS reported in this context ("" none).
    const std::string& lastError() const { return error_; }

    // The polygon inside the ring through `ring` (a repeated closing point is
    // dropped, consecutive equal points are one). Null when the points are
    // not finite or do not make a ring of three distinct points.
    Geometry polygon(std::span<const PlanePoint> ring) const;
    // An empty polygon.
    Geometry emptyPolygon() const;
    // Whether `g` is a valid area: no self-crossing, no collapsed part.
    bool isValid(const GEOSGeometry* g) const;
    double area(const GEOSGeometry* g) const;

    enum class Operation { Intersection, Difference, SymDifference, Union };
    // Null when GEOS fails (lastError() says why).
    Geometry apply(Operation op, const GEOSGeometry* a, const GEOSGeometry* b) const;
    // Area of the common part of two valid areas; nullopt when GEOS fails.
    std::optional<double> overlapArea(const GEOSGeometry* a, const GEOSGeometry* b) const;
    // The outlines of the areal parts of `g`: each polygon's shell, then its
    // holes. Points and lines (parts that only touch) give nothing.
    std::vector<Contour> contours(const GEOSGeometry* g) const;
    // The areal parts of `g` cut into polygons without holes that cover
    // exactly the same area: a polygon with holes is split along the line
    // Y = const through a point inside one of its holes, and each half again
    // until none has a hole. Empty with lastError() set when GEOS fails.
    std::vector<Contour> holeFreeShells(const GEOSGeometry* g) const;

private:
    static void onError(const char* message, void* self);
    GEOSContextHandle_t h_ = nullptr;
    mutable std::string error_;
};

}  // namespace kavro::edits::detail
