#pragma once
// The 3-D view's model file (.3mf): the scene's flags, colours and axis names
// and its frames, little-endian. The reader checks every count, length and
// point index against the bytes that are left and the points read, and hands
// the scene over only when the whole file reads.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "compute/terrain/view3d/scene.h"

namespace kavro::terrain::view3d {

inline constexpr const char* InvalidModelFileText = "Invalid file format!";

std::vector<std::uint8_t> EncodeSceneFile(const Scene3D& scene);

// On success the scene's frames, flags, colours and names are those of the
// file (axes are built again by the next fit); on failure the scene is left
// as it was and `error` holds the message for the user.
bool DecodeSceneFile(std::span<const std::uint8_t> bytes, Scene3D& scene, std::string& error);

bool SaveSceneFile(const Scene3D& scene, const std::string& path, std::string& error);
bool LoadSceneFile(const std::string& path, Scene3D& scene, std::string& error);

}  // namespace kavro::terrain::view3d
