/*
 * Converts terrain models and point lists between memory and fixed binary layouts, and reads and
 * writes the files that hold them. Encoders fill a zeroed buffer at fixed offsets and decoders
 * read the same offsets, so a layout change has to be made on both sides. Reading a model goes
 * from the header to the body size it implies, then to that many bytes, then to the decoder, which
 * checks counts and indices before it returns a model. Writing is separate: the caller encodes
 * first and passes the bytes to the atomic writer.
 */
#include "compute/terrain/modelfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/text/codepage.h"

namespace kavro::terrain {

namespace modelfile_detail {

template <class T>
void put(std::uint8_t* p, T v) {
    std::uint8_t b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    // The machines this runs on are little-endian; the order is fixed here.
    std::copy(b, b + sizeof(T), p);
}

// Copying bytes rather than casting the pointer matters because fields can lie at unaligned
// addresses: grid nodes are 5 bytes apart.
template <class T>
T get(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

// Writes a length byte and then the text, so the field takes max + 1 bytes. The cut comes after
// the conversion and therefore counts single-byte characters, not UTF-8 bytes: "Łąka1" is 7 bytes
// in UTF-8 but is stored as length 5 and 5 bytes. Bytes past the text are not touched, so the
// caller supplies a zeroed buffer.
void putShortString(std::uint8_t* p, const std::string& utf8, std::size_t max) {
    std::string bytes = text::fromUtf8(utf8, text::CodePage::Cp1250);
    if (bytes.size() > max) bytes.resize(max);
    p[0] = static_cast<std::uint8_t>(bytes.size());
    std::memcpy(p + 1, bytes.data(), bytes.size());
}

std::string getShortString(const std::uint8_t* p, std::size_t max) {
    // The limit keeps a damaged length byte from reading into the next field.
    const std::size_t n = std::min<std::size_t>(p[0], max);
    return text::toUtf8(std::string_view(reinterpret_cast<const char*>(p + 1), n), text::CodePage::Cp1250);
}

}  // namespace modelfile_detail

using modelfile_detail::get;
using modelfile_detail::put;

// The fields end at byte 76; the rest of the 148 bytes stay zero from the initialiser, and
// DecodeHeader does not look at them.
std::array<std::uint8_t, NmtHeaderSize> EncodeHeader(const NmtHeader& h) {
    std::array<std::uint8_t, NmtHeaderSize> b{};
    put(&b[0], h.Step);
    put(&b[8], h.Nx);
    put(&b[12], h.Ny);
    put(&b[16], h.Xmax);
    put(&b[24], h.Xmin);
    put(&b[32], h.Ymax);
    put(&b[40], h.Ymin);
    put(&b[48], h.Hmax);
    put(&b[56], h.Hmin);
    put(&b[64], h.Vertices);
    put(&b[68], h.Edges);
    put(&b[72], h.Triangles);
    return b;
}

NmtHeader DecodeHeader(std::span<const std::uint8_t, NmtHeaderSize> b) {
    NmtHeader h;
    h.Step = get<double>(&b[0]);
    h.Nx = get<std::int32_t>(&b[8]);
    h.Ny = get<std::int32_t>(&b[12]);
    h.Xmax = get<double>(&b[16]);
    h.Xmin = get<double>(&b[24]);
    h.Ymax = get<double>(&b[32]);
    h.Ymin = get<double>(&b[40]);
    h.Hmax = get<double>(&b[48]);
    h.Hmin = get<double>(&b[56]);
    h.Vertices = get<std::int32_t>(&b[64]);
    h.Edges = get<std::int32_t>(&b[68]);
    h.Triangles = get<std::int32_t>(&b[72]);
    return h;
}

void FillTinHeader(TinModel& m) {
    NmtHeader& h = m.Header;
    h = NmtHeader{};
    // The negative step is what marks the file as a triangle model for IsTriangles.
    h.Step = -1.0;
    h.Vertices = static_cast<std::int32_t>(m.Vertices.size());
    h.Edges = static_cast<std::int32_t>(m.Edges.size());
    h.Triangles = static_cast<std::int32_t>(m.Triangles.size());
    // Without vertices the extents stay 0.
    if (m.Vertices.empty()) return;
    // Starting from a real vertex matters: starting from 0 would leave every minimum at 0 for a
    // model with positive coordinates.
    h.Xmax = h.Xmin = m.Vertices[0].X;
    h.Ymax = h.Ymin = m.Vertices[0].Y;
    h.Hmax = h.Hmin = m.Vertices[0].H;
    for (const TinVertex& v : m.Vertices) {
        h.Xmax = std::max(h.Xmax, v.X);
        h.Xmin = std::min(h.Xmin, v.X);
        h.Ymax = std::max(h.Ymax, v.Y);
        h.Ymin = std::min(h.Ymin, v.Y);
        h.Hmax = std::max(h.Hmax, v.H);
        h.Hmin = std::min(h.Hmin, v.H);
    }
}

// The node count is not stored apart from Nx and Ny, so Nodes must hold (Nx + 1) * (Ny + 1)
// entries in the order of GridModel::Node for the file to read back correctly.
std::vector<std::uint8_t> EncodeGridModel(const GridModel& m) {
    const auto head = EncodeHeader(m.Header);
    std::vector<std::uint8_t> out(NmtHeaderSize + m.Nodes.size() * GridNodeSize, 0);
    std::copy(head.begin(), head.end(), out.begin());
    std::uint8_t* p = out.data() + NmtHeaderSize;
    for (const GridNode& n : m.Nodes) {
        put(p, n.H);
        p[4] = n.Inside ? 1 : 0;
        p += GridNodeSize;
    }
    return out;
}

// The header is written as it stands, so its counts must already match the arrays, as they do
// after FillTinHeader. Vertices, edges and triangles follow in that order, which is how the
// decoder finds where each section starts.
std::vector<std::uint8_t> EncodeTinModel(const TinModel& m) {
    const auto head = EncodeHeader(m.Header);
    std::vector<std::uint8_t> out(
        NmtHeaderSize + m.Vertices.size() * TinVertexSize + (m.Edges.size() + m.Triangles.size()) * TinRecordSize, 0);
    std::copy(head.begin(), head.end(), out.begin());
    std::uint8_t* p = out.data() + NmtHeaderSize;
    for (const TinVertex& v : m.Vertices) {
        put(p, v.X);
        put(p + 8, v.Y);
        put(p + 16, v.H);
        p += TinVertexSize;
    }
    for (const TinEdge& e : m.Edges) {
        put(p, e.V1);
        put(p + 4, e.V2);
        put(p + 8, e.Right);
        put(p + 12, e.Left);
        p += TinRecordSize;
    }
    for (const TinTriangle& t : m.Triangles) {
        put(p, t.V[0]);
        put(p + 4, t.V[1]);
        put(p + 8, t.V[2]);
        // A triangle has three indices but shares the 16-byte record size with edges; the fourth
        // integer is filler and is skipped on reading.
        put(p + 12, std::int32_t{0});
        p += TinRecordSize;
    }
    return out;
}

// Everything is checked against the byte count before an array is sized, so a header with huge
// counts cannot cause a huge allocation. Bytes beyond the needed body are ignored.
std::optional<ModelFile> DecodeModel(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < NmtHeaderSize) return std::nullopt;
    const NmtHeader h = DecodeHeader(bytes.first<NmtHeaderSize>());
    const std::uint64_t body = bytes.size() - NmtHeaderSize;
    ModelFile out;
    // A NaN step is not below 0, so without this test it would pass for a grid.
    if (h.Step != h.Step) return std::nullopt;  // NaN step: neither kind
    if (!h.IsTriangles()) {
        if (h.Nx <= 0 || h.Ny <= 0) return std::nullopt;
        // Widening before adding 1 avoids integer overflow at the largest Nx. For Nx = 2 and Ny =
        // 3 there are 3 * 4 = 12 nodes, or 60 bytes of body.
        const std::uint64_t nodes = (static_cast<std::uint64_t>(h.Nx) + 1) * (static_cast<std::uint64_t>(h.Ny) + 1);
        // Dividing the body size avoids the product nodes * 5, which could exceed 64 bits.
        if (nodes > body / GridNodeSize) return std::nullopt;
        GridModel g;
        g.Header = h;
        g.Nodes.resize(nodes);
        const std::uint8_t* p = bytes.data() + NmtHeaderSize;
        for (GridNode& n : g.Nodes) {
            n.H = get<float>(p);
            n.Inside = p[4] != 0;
            p += GridNodeSize;
        }
        out.Grid = std::move(g);
        return out;
    }
    if (h.Vertices < 0 || h.Edges < 0 || h.Triangles < 0) return std::nullopt;
    // With 4 vertices, 5 edges and 2 triangles this is 4 * 24 + 7 * 16 = 208 bytes.
    const std::uint64_t need = static_cast<std::uint64_t>(h.Vertices) * TinVertexSize +
                               (static_cast<std::uint64_t>(h.Edges) + static_cast<std::uint64_t>(h.Triangles)) * TinRecordSize;
    if (need > body) return std::nullopt;
    TinModel t;
    t.Header = h;
    t.Vertices.resize(static_cast<std::size_t>(h.Vertices));
    t.Edges.resize(static_cast<std::size_t>(h.Edges));
    t.Triangles.resize(static_cast<std::size_t>(h.Triangles));
    const std::uint8_t* p = bytes.data() + NmtHeaderSize;
    for (TinVertex& v : t.Vertices) {
        v.X = get<double>(p);
        v.Y = get<double>(p + 8);
        v.H = get<double>(p + 16);
        p += TinVertexSize;
    }
    const auto vertexOk = [&](std::int32_t i) { return i >= 0 && i < h.Vertices; };
    // Values from -3 to -1 are accepted as marks that are not triangle indices; anything else must
    // point into the triangle array.
    const auto sideOk = [&](std::int32_t s) { return s >= -3 && s < h.Triangles; };
    for (TinEdge& e : t.Edges) {
        e.V1 = get<std::int32_t>(p);
        e.V2 = get<std::int32_t>(p + 4);
        e.Right = get<std::int32_t>(p + 8);
        e.Left = get<std::int32_t>(p + 12);
        if (!vertexOk(e.V1) || !vertexOk(e.V2) || !sideOk(e.Right) || !sideOk(e.Left)) return std::nullopt;
        p += TinRecordSize;
    }
    for (TinTriangle& tr : t.Triangles) {
        for (int k = 0; k < 3; ++k) {
            tr.V[static_cast<std::size_t>(k)] = get<std::int32_t>(p + 4 * k);
            // Code such as CutModel uses these indices without a check of its own, so one bad
            // index rejects the whole model.
            if (!vertexOk(tr.V[static_cast<std::size_t>(k)])) return std::nullopt;
        }
        p += TinRecordSize;
    }
    out.Tin = std::move(t);
    return out;
}

namespace {

// Bytes after the header that the header's counts ask for; nullopt when they
// make no model.
std::optional<std::uint64_t> BodySize(const NmtHeader& h) {
    if (h.Step != h.Step) return std::nullopt;
    if (!h.IsTriangles()) {
        if (h.Nx <= 0 || h.Ny <= 0) return std::nullopt;
        return (static_cast<std::uint64_t>(h.Nx) + 1) * (static_cast<std::uint64_t>(h.Ny) + 1) * GridNodeSize;
    }
    if (h.Vertices < 0 || h.Edges < 0 || h.Triangles < 0) return std::nullopt;
    return static_cast<std::uint64_t>(h.Vertices) * TinVertexSize +
           (static_cast<std::uint64_t>(h.Edges) + static_cast<std::uint64_t>(h.Triangles)) * TinRecordSize;
}

}  // namespace

// Reads in two steps, header first, and leaves the final checks of counts and indices to
// DecodeModel.
std::optional<ModelFile> ReadModelFile(const std::string& path) {
    // Only a regular file, and only as much of it as its header asks for and
    // its size holds: a device or a huge file is never read whole.
    const QString name = QString::fromStdString(path);
    if (!QFileInfo(name).isFile()) return std::nullopt;
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const qint64 size = f.size();
    // This also keeps the subtraction of the header size below from wrapping round.
    if (size < static_cast<qint64>(NmtHeaderSize)) return std::nullopt;
    std::vector<std::uint8_t> bytes(NmtHeaderSize);
    if (f.read(reinterpret_cast<char*>(bytes.data()), NmtHeaderSize) != static_cast<qint64>(NmtHeaderSize))
        return std::nullopt;
    const std::optional<std::uint64_t> body =
        BodySize(DecodeHeader(std::span<const std::uint8_t, NmtHeaderSize>(bytes.data(), NmtHeaderSize)));
    if (!body || *body > static_cast<std::uint64_t>(size) - NmtHeaderSize) return std::nullopt;
    bytes.resize(NmtHeaderSize + static_cast<std::size_t>(*body));
    const qint64 want = static_cast<qint64>(*body);
    if (f.read(reinterpret_cast<char*>(bytes.data()) + NmtHeaderSize, want) != want) return std::nullopt;
    return DecodeModel(bytes);
}

// QSaveFile writes to a temporary file, and only commit puts it in place of the target, so a
// failed write leaves an existing file as it was.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    QSaveFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size())) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool IsSafeFileName(const std::string& name) {
    if (name.empty() || name == "." ) return false;
    if (name.find("..") != std::string::npos) return false;
    // The unsigned type matters: as negative chars the bytes of UTF-8 letters such as "ł" would
    // fall below 0x20 and the name would be refused.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

// Each record holds the number in bytes 0-15, three doubles from 16 to 39 and the code in bytes
// 40-50; byte 51 stays zero. Longer numbers and codes are cut to 15 and 10 characters.
std::vector<std::uint8_t> EncodeXyz(std::span<const PointRecord> points) {
    std::vector<std::uint8_t> out(points.size() * XyzRecordSize, 0);
    std::uint8_t* p = out.data();
    for (const PointRecord& r : points) {
        modelfile_detail::putShortString(p, r.number, 15);
        put(p + 16, r.X);
        put(p + 24, r.Y);
        put(p + 32, r.H);
        modelfile_detail::putShortString(p + 40, r.code, 10);
        p += XyzRecordSize;
    }
    return out;
}

std::vector<PointRecord> DecodeXyz(std::span<const std::uint8_t> bytes) {
    std::vector<PointRecord> out;
    // An incomplete record at the end is ignored: 110 bytes give two records and leave 6 bytes
    // unread.
    for (std::size_t o = 0; o + XyzRecordSize <= bytes.size(); o += XyzRecordSize) {
        const std::uint8_t* p = bytes.data() + o;
        PointRecord r;
        r.number = modelfile_detail::getShortString(p, 15);
        r.X = get<double>(p + 16);
        r.Y = get<double>(p + 24);
        r.H = get<double>(p + 32);
        r.code = modelfile_detail::getShortString(p + 40, 10);
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace kavro::terrain
