#pragma once
// The points of data/plane_reference.txt (make_plane_reference.py): plane
// W, H, G and the instrument X, Y, Z made from them.
#include <fstream>
#include <string>
#include <vector>

#include "compute/special/planecalc.h"

namespace plane_test {

struct Pair {
    kavro::special::Vec3 q, p;
};

inline std::vector<Pair> reference() {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/compute/special/tests/data/plane_reference.txt");
    std::vector<Pair> out;
    Pair r;
    while (in >> r.q.x >> r.q.y >> r.q.z >> r.p.x >> r.p.y >> r.p.z) out.push_back(r);
    return out;
}

}  // namespace plane_test
