/*
 * Turns the bytes of a written drawing into values a check can query. The path runs from readBytes
 * through pairsOf, which cuts the text into group pairs, to entitiesOf, which gathers the pairs of
 * one section under their group 0. Values stay raw text in the file's own code page, so checks
 * compare exact strings, decimals included.
 */
#pragma once
// A small reader of the drawings the tests write: group pairs, the entities
// of a section with their groups, for the tests' own checks.
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace dxf_test {

using Pairs = std::vector<std::pair<int, std::string>>;

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A last line without CR LF still counts as a line, but an odd one at the end is dropped.
// std::stoi skips the padding ("  0" gives 0) and throws on a code that is no number.
inline Pairs pairsOf(const std::string& bytes) {
    Pairs out;
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) out.emplace_back(std::stoi(lines[i]), lines[i + 1]);
    return out;
}

struct Entity {
    std::string type;
    Pairs groups;
    // `nth` counts from 0 and drops only on a matching code, so get(49, 1) is the second group 49.
    std::string get(int code, int nth = 0) const {
        for (const auto& [c, v] : groups)
            if (c == code && nth-- == 0) return v;
        return "<none>";
    }
    bool has(int code) const { return get(code) != "<none>"; }
};

// The entities of section `name` (ENTITIES, BLOCKS, TABLES), in order.
inline std::vector<Entity> entitiesOf(const Pairs& pairs, const std::string& name) {
    std::vector<Entity> out;
    bool in = false;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto& [c, v] = pairs[i];
        if (c == 0 && v == "SECTION" && i + 1 < pairs.size()) {
            in = pairs[i + 1].second == name;
            // Steps over the section's name, which would otherwise be read as a group.
            ++i;
            continue;
        }
        if (!in) continue;
        if (c == 0) {
            if (v == "ENDSEC") {
                in = false;
                continue;
            }
            out.push_back({v, {}});
        } else if (!out.empty()) {
            out.back().groups.emplace_back(c, v);
        }
    }
    return out;
}

inline int count(const std::vector<Entity>& es, const std::string& type, const std::string& layer = "") {
    int n = 0;
    for (const Entity& e : es)
        if (e.type == type && (layer.empty() || e.get(8) == layer)) ++n;
    return n;
}

}  // namespace dxf_test
