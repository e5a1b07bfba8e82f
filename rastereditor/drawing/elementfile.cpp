// The class table, element streams in files, and the element file (.sga).
#include <optional>

#include "platform/fs/fs.h"
#include "rastereditor/drawing/blocks.h"
#include "rastereditor/drawing/elements.h"
#include "rastereditor/drawing/shapes.h"
#include "rastereditor/drawing/stream.h"

namespace kavro::rdraw {

namespace {
// Groups nest; a file may not make the reader recurse deeper than this.
constexpr int kMaxGroupDepth = 64;
// Depth of nested ReadElement calls on this thread; back at 0 once the outermost call has left, by
// return or by throw.
thread_local int readDepth = 0;

// Counts one level for its scope: level 64 is still read, level 65 raises. A throwing constructor
// gets no destructor call, so the count is taken back by hand before the raise.
struct DepthGuard {
    DepthGuard() {
        if (++readDepth > kMaxGroupDepth) {
            --readDepth;
            RaiseSGError("Groups nested too deep");
        }
    }
    ~DepthGuard() { --readDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};
}  // namespace

// The type byte may come straight from a file, so an unknown one raises and callers need no null
// test.
std::unique_ptr<TSGElement> NewElement(std::uint8_t type, int capacity, bool growable) {
    switch (type) {
        case kTypePolyLine: return std::make_unique<TSGPolyLine>(capacity, growable);
        case kTypePolygon: return std::make_unique<TSGPolygon>(capacity, growable);
        case kTypeRectangle: return std::make_unique<TSGRectangle>(capacity, growable);
        case kTypeArc: return std::make_unique<TSGArc>(capacity, growable);
        case kTypeEllipse: return std::make_unique<TSGEllipse>(capacity, growable);
        case kTypeText: return std::make_unique<TSGText>(capacity, growable);
        case kTypeImage: return std::make_unique<TSGImage>(capacity, growable);
        case kTypeBlockInsert: return std::make_unique<TSGBlockInsert>(capacity, growable);
        case kTypeGroup: return std::make_unique<TSGGroupElement>(capacity, growable);
        default: RaiseSGError("Invalid element type");
    }
}

std::unique_ptr<TSGElement> CloneElement(const TSGElement& source) {
    // Must be the source's own type: Assign returns without copying when the types differ.
    auto e = NewElement(source.ElementType(), std::max(1, source.Points.Count()), true);
    e->Assign(source);
    return e;
}

// Reads the type byte, then lets that type read its own fields. A group's loader calls back here
// for each child, which is how the depth builds up.
std::unique_ptr<TSGElement> ReadElement(ByteReader& r, int capacity) {
    DepthGuard depth;
    auto e = NewElement(r.U8(), capacity, true);
    e->LoadFromStream(r);
    return e;
}

void WriteElement(ByteWriter& w, const TSGElement& e) {
    w.U8(e.ElementType());
    e.SaveToStream(w);
}

// Builds the new elements aside and replaces items_ only when all were read, so a bad file leaves
// the list as it was. The 12 bytes are magic, version and count, 4 each. Elements go in as read:
// an open polygon ring stays open here, unlike in Add.
void TSGElementList::ReadFileBytes(std::string_view bytes) {
    ByteReader r(bytes);
    if (r.Left() < 12 || r.I32() != kElementFileMagic || r.I32() != kElementFileVersion)
        RaiseSGError("Invalid element file");
    std::vector<std::unique_ptr<TSGElement>> read;
    try {
        // Every element stream is longer than 16 bytes.
        const std::int32_t n = r.Count(16);
        read.reserve(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) read.push_back(ReadElement(r, 4));
    } catch (const SGError&) {
        RaiseSGError("Invalid element file");
    }
    items_ = std::move(read);
    Modified = false;
}

std::string TSGElementList::FileBytes() const {
    ByteWriter w;
    w.I32(kElementFileMagic);
    w.I32(kElementFileVersion);
    w.I32(Count());
    for (const auto& e : items_) WriteElement(w, *e);
    return w.Take();
}

// False means the file gave no bytes; bytes that are no element file raise instead.
bool TSGElementList::LoadFromFile(const std::string& fileName) {
    const std::optional<std::string> bytes = fs::readFile(fileName);
    if (!bytes) return false;
    ReadFileBytes(*bytes);
    return true;
}

void TSGElementList::SaveToFile(const std::string& fileName) const { fs::writeFileAtomic(fileName, FileBytes()); }

}  // namespace kavro::rdraw
