#pragma once
// The volume task file ".obj": terrain rows "[i]", outline rows "[Oi]",
// section rows "[Pi]" and fixed connections "[Li]", keys 1..5, code page 1250.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/pointstore/pointstore.h"

namespace kavro::terrain {

inline constexpr int TerrainCapacity = 20000;
inline constexpr int OutlineCapacity = 10000;
inline constexpr int SectionCapacity = 10000;
inline constexpr int ConnectionCapacity = 10000;

using Connection = std::pair<std::string, std::string>;

struct VolumeTask {
    std::vector<PointRecord> Terrain, Outline, Section;
    std::vector<Connection> Connections;
};

// The value with `decimals` decimals, trailing zeros and point dropped:
// 12.50 -> "12.5", 7.000 -> "7".
std::string FormatTaskNumber(double value, int decimals);

std::string WriteVolumeTaskText(const VolumeTask& task, int xyDecimals, int hDecimals);
VolumeTask ReadVolumeTaskText(const std::string& text);

// Whole files; the write goes through a temporary file. False / nullopt on
// an I/O error.
bool WriteVolumeTask(const std::string& path, const VolumeTask& task, int xyDecimals, int hDecimals);
std::optional<VolumeTask> ReadVolumeTask(const std::string& path);

}  // namespace kavro::terrain
