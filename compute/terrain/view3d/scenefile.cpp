/*
 * Turns a scene into bytes and back, with thin wrappers that move those bytes to and from disk.
 * Both directions walk one layout in step: signature, five flag bytes, last and current frame,
 * four colours, three axis names, then a record for each frame. Nothing in the bytes names a
 * field, so a change of order or width on one side has to be made on the other and in the size
 * constants, which bound the counts before memory is taken for them. Tick settings and entity
 * texts are not stored.
 */
#include "compute/terrain/view3d/scenefile.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>

#include "compute/terrain/modelfile.h"

namespace kavro::terrain::view3d {

namespace {

constexpr const char* sceneFileDamaged = "Uszkodzony plik modelu 3D: ";
// Counts, transformation, colours, style and visible flag of an entity record.
constexpr std::size_t sceneEntityHead = 4 + 4 + 12 * 4 + 3 + 3 + 1 + 1;
// A point is three floats and a colour (12 + 3), a face head is colour, alpha and vertex count (3
// + 1 + 1), and a vertex is a normal and a point index (12 + 4).
constexpr std::size_t scenePointBytes = 15, sceneFaceHead = 5, sceneVertexBytes = 16;

class SceneWriter {
public:
    void byte(std::uint8_t b) { out.push_back(b); }
    // Shifting the unsigned copy puts the low byte first on any machine: 258 is written as 2, 1,
    // 0, 0.
    void i32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
    }
    // Doubles are narrowed to 32-bit floats, so a saved coordinate keeps about seven significant
    // digits. The bits go through memcpy because reading a float through an integer pointer is
    // undefined.
    void f32(double v) {
        const auto f = static_cast<float>(v);
        std::uint32_t u = 0;
        std::memcpy(&u, &f, 4);
        i32(static_cast<std::int32_t>(u));
    }
    void rgb(std::uint32_t c) {
        byte(static_cast<std::uint8_t>(c & 0xFF));
        byte(static_cast<std::uint8_t>((c >> 8) & 0xFF));
        byte(static_cast<std::uint8_t>((c >> 16) & 0xFF));
    }
    std::vector<std::uint8_t> out;
};

// A cursor over bytes it does not own, so their memory has to outlive the reader. The fixed-width
// reads leave both the cursor and the argument alone when too few bytes are left.
class SceneReader {
public:
    explicit SceneReader(std::span<const std::uint8_t> b) : bytes_(b) {}
    std::size_t left() const { return bytes_.size() - at_; }
    bool byte(std::uint8_t& v) {
        if (left() < 1) return false;
        v = bytes_[at_++];
        return true;
    }
    bool i32(std::int32_t& v) {
        if (left() < 4) return false;
        std::uint32_t u = 0;
        for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(bytes_[at_ + static_cast<std::size_t>(k)]) << (8 * k);
        at_ += 4;
        v = static_cast<std::int32_t>(u);
        return true;
    }
    bool f32(double& v) {
        std::int32_t i = 0;
        if (!i32(i)) return false;
        const auto u = static_cast<std::uint32_t>(i);
        float f = 0;
        std::memcpy(&f, &u, 4);
        v = f;
        return true;
    }
    bool rgb(std::uint32_t& c) {
        if (left() < 3) return false;
        c = bytes_[at_] | (static_cast<std::uint32_t>(bytes_[at_ + 1]) << 8) | (static_cast<std::uint32_t>(bytes_[at_ + 2]) << 16);
        at_ += 3;
        return true;
    }
    // A length, then that many bytes. The sign is tested before the cast, since a negative length
    // would become a huge unsigned one, and left() is taken after the length itself is consumed.
    bool text(std::string& s) {
        std::int32_t n = 0;
        if (!i32(n) || n < 0 || static_cast<std::size_t>(n) > left()) return false;
        s.assign(reinterpret_cast<const char*>(bytes_.data() + at_), static_cast<std::size_t>(n));
        at_ += static_cast<std::size_t>(n);
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// The counts go first because the reader sizes both lists from them. The entity's Alpha is not
// written, so a frame that is read back has the default 255.
void writeSceneEntity(SceneWriter& w, const SceneEntity& e) {
    w.i32(static_cast<std::int32_t>(e.Points.size()));
    w.i32(static_cast<std::int32_t>(e.Faces.size()));
    for (const auto* v : {&e.Position, &e.Translation, &e.Rotation, &e.Scale})
        for (double c : *v) w.f32(c);
    w.rgb(e.Color);
    w.rgb(e.WireColor);
    w.byte(static_cast<std::uint8_t>(e.Style));
    w.byte(e.Visible ? 1 : 0);
    for (const ScenePoint& p : e.Points) {
        for (double c : p.P) w.f32(c);
        w.rgb(p.Color);
    }
    for (const SceneFace& f : e.Faces) {
        w.rgb(f.Color);
        w.byte(f.Alpha);
        // The vertex count is one byte: a face of 300 points is written with its first 255.
        const std::size_t n = std::min<std::size_t>(f.Points.size(), 255);
        w.byte(static_cast<std::uint8_t>(n));
        for (std::size_t k = 0; k < n; ++k) {
            for (float c : f.Normal) w.f32(c);
            w.i32(f.Points[k]);
        }
    }
}

// Empty when the record reads, else what is wrong with it.
std::optional<std::string> readSceneEntity(SceneReader& r, SceneEntity& e) {
    std::int32_t points = 0, faces = 0;
    // This one test covers the 64 bytes of the head, so the reads down to the visible flag can go
    // unchecked.
    if (r.left() < sceneEntityHead) return "plik jest za krótki";
    r.i32(points);
    r.i32(faces);
    for (auto* v : {&e.Position, &e.Translation, &e.Rotation, &e.Scale})
        for (double& c : *v) r.f32(c);
    std::uint8_t style = 0, visible = 0;
    r.rgb(e.Color);
    r.rgb(e.WireColor);
    r.byte(style);
    r.byte(visible);
    if (style > 3) return "nieznany styl rysowania";
    e.Style = style;
    e.Visible = visible != 0;
    // Dividing what is left avoids a product that could overflow, and a false count fails here
    // before resize asks for memory: with 40 bytes left at most 2 points pass. The loop below can
    // then read without checks.
    if (points < 0 || static_cast<std::size_t>(points) > r.left() / scenePointBytes) return "błędna liczba punktów";
    e.Points.resize(static_cast<std::size_t>(points));
    for (ScenePoint& p : e.Points) {
        for (double& c : p.P) r.f32(c);
        r.rgb(p.Color);
    }
    if (faces < 0 || static_cast<std::size_t>(faces) > r.left() / sceneFaceHead) return "błędna liczba ścian";
    e.Faces.resize(static_cast<std::size_t>(faces));
    for (SceneFace& f : e.Faces) {
        std::uint8_t count = 0;
        if (!r.rgb(f.Color) || !r.byte(f.Alpha) || !r.byte(count)) return "plik jest za krótki";
        if (static_cast<std::size_t>(count) > r.left() / sceneVertexBytes) return "błędna liczba wierzchołków ściany";
        f.Points.resize(count);
        for (std::uint8_t k = 0; k < count; ++k) {
            std::array<double, 3> n{};
            for (double& c : n) r.f32(c);
            // The writer repeats the face's normal at each vertex; the later copies are read only
            // to move the cursor. A face with no vertices keeps the default normal.
            if (k == 0)
                for (std::size_t c = 0; c < 3; ++c) f.Normal[c] = static_cast<float>(n[c]);
            std::int32_t index = 0;
            r.i32(index);
            if (index < 0 || index >= points) return "błędny numer punktu ściany";
            f.Points[k] = index;
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::uint8_t> EncodeSceneFile(const Scene3D& s) {
    SceneWriter w;
    for (char c : {'3', 'm', 'f'}) w.byte(static_cast<std::uint8_t>(c));
    for (bool b : {s.Symmetric, s.Uniform, s.Loop, s.ShowAll, s.AxesVisible}) w.byte(b ? 1 : 0);
    const auto frames = static_cast<std::int32_t>(s.Entities().size());
    w.i32(frames - 1);
    // clamp needs a low bound no higher than its high one, so the empty scene is handled apart and
    // writes -1 twice. Three frames with CurrentFrame at -1 write 2 and then 0.
    w.i32(frames == 0 ? -1 : std::clamp(s.CurrentFrame, 0, frames - 1));
    for (std::uint32_t c : {s.FaceColor, s.WireColor, s.Background, s.AxisNamesColor}) w.i32(static_cast<std::int32_t>(c));
    for (const std::string& name : s.AxisNames) {
        w.i32(static_cast<std::int32_t>(name.size()));
        w.out.insert(w.out.end(), name.begin(), name.end());
    }
    for (const SceneEntity& e : s.Entities()) writeSceneEntity(w, e);
    return w.out;
}

bool DecodeSceneFile(std::span<const std::uint8_t> bytes, Scene3D& scene, std::string& error) {
    if (bytes.size() < 3 || std::memcmp(bytes.data(), "3mf", 3) != 0) {
        error = InvalidModelFileText;
        return false;
    }
    SceneReader r(bytes.subspan(3));
    const auto damaged = [&](const std::string& why) {
        error = sceneFileDamaged + why;
        return false;
    };
    std::uint8_t flags[5] = {};
    for (std::uint8_t& f : flags)
        if (!r.byte(f)) return damaged("plik jest za krótki");
    std::int32_t last = 0, current = 0, colors[4] = {};
    if (!r.i32(last) || !r.i32(current)) return damaged("plik jest za krótki");
    for (std::int32_t& c : colors)
        if (!r.i32(c)) return damaged("plik jest za krótki");
    // For -1 the cast wraps and the added 1 brings it back to 0, so a scene without frames passes.
    // The names are still unread and counted in left(), which makes this an upper bound only;
    // readSceneEntity tests each record again.
    if (last < -1 || static_cast<std::size_t>(last) + 1 > r.left() / sceneEntityHead) return damaged("błędna liczba ramek");
    // With frames the current one must lie in 0..last; without frames only -1 is accepted.
    if (current < -1 || current > last || (current < 0 && last >= 0)) return damaged("błędny numer bieżącej ramki");
    std::array<std::string, 3> names;
    for (std::string& n : names)
        if (!r.text(n)) return damaged("błędna długość nazwy osi");
    std::vector<SceneEntity> frames(static_cast<std::size_t>(last + 1));
    for (SceneEntity& e : frames)
        if (const auto why = readSceneEntity(r, e)) return damaged(*why);

    // The whole file has read: the scene takes it.
    scene.Clear();
    scene.Symmetric = flags[0] != 0;
    scene.Uniform = flags[1] != 0;
    scene.Loop = flags[2] != 0;
    scene.ShowAll = flags[3] != 0;
    scene.AxesVisible = flags[4] != 0;
    scene.FaceColor = static_cast<std::uint32_t>(colors[0]) & 0xFFFFFF;
    scene.WireColor = static_cast<std::uint32_t>(colors[1]) & 0xFFFFFF;
    scene.Background = static_cast<std::uint32_t>(colors[2]) & 0xFFFFFF;
    scene.AxisNamesColor = static_cast<std::uint32_t>(colors[3]) & 0xFFFFFF;
    // Texts hold at most 255 characters.
    for (std::size_t k = 0; k < 3; ++k) scene.AxisNames[k] = names[k].substr(0, 255);
    scene.Entities() = std::move(frames);
    scene.LastFrame = last;
    scene.CurrentFrame = current;
    return true;
}

bool SaveSceneFile(const Scene3D& scene, const std::string& path, std::string& error) {
    // Written beside the old file and renamed over it: a failed write keeps it.
    const std::vector<std::uint8_t> bytes = EncodeSceneFile(scene);
    if (!WriteFileAtomically(path, bytes)) {
        error = "Nie można zapisać pliku " + path;
        return false;
    }
    return true;
}

bool LoadSceneFile(const std::string& path, Scene3D& scene, std::string& error) {
    // Only a regular file, read as far as its size: never a device or a folder.
    std::error_code ec;
    const bool regular = std::filesystem::is_regular_file(path, ec);
    const std::uintmax_t size = regular ? std::filesystem::file_size(path, ec) : 0;
    std::ifstream in;
    if (regular && !ec) in.open(path, std::ios::binary);
    if (!regular || ec || !in) {
        error = "Nie można otworzyć pliku " + path;
        return false;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    // The file may have shrunk since its size was taken, so the buffer is cut to what was really
    // read and the decoder judges that.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return DecodeSceneFile(bytes, scene, error);
}

}  // namespace kavro::terrain::view3d
