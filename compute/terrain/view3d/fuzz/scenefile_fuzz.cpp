// Reads any bytes as a 3-D view model file. Nothing may crash or allocate
// past what the bytes hold; a refused file leaves the scene as it was; a file
// read and written again reads back to the same bytes, and fits and flattens
// without an index out of its points.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "compute/terrain/view3d/scenefile.h"

using namespace kavro::terrain::view3d;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Scene3D scene;
    scene.AxisNames = {"a", "b", "c"};
    std::string error;
    if (!DecodeSceneFile({data, size}, scene, error)) {
        if (error.empty() || scene.AxisNames[0] != "a" || !scene.Entities().empty()) std::abort();
        return 0;
    }
    const auto once = EncodeSceneFile(scene);
    Scene3D again;
    if (!DecodeSceneFile(once, again, error)) std::abort();
    if (EncodeSceneFile(again) != once) std::abort();
    for (const SceneEntity& e : again.Entities()) {
        const SceneEntity::Arrays a = e.Flatten();
        if (a.Positions.size() != a.Normals.size() || a.Colors.size() / 4 != a.Positions.size() / 3) std::abort();
    }
    again.FitToCube(again.Symmetric, again.Uniform);
    (void)again.RangesCaption();
    return 0;
}
