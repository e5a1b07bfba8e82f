#include "rastereditor/surface/undo.h"

#include <QDir>
#include <unistd.h>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "rastereditor/drawing/stream.h"

namespace kavro::rsurface {

std::int64_t MemTotalBytes(const std::string& meminfo) {
    std::istringstream in(meminfo);
    std::string key, unit;
    long long value = 0;
    while (in >> key) {
        if (key == "MemTotal:") {
            if (!(in >> value) || value <= 0) return -1;
            in >> unit;
            if (unit != "kB") return value;
            return value > std::numeric_limits<std::int64_t>::max() / 1024 ? -1 : value * 1024;
        }
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return -1;
}

std::int64_t DefaultUndoBudget() {
    std::ifstream f("/proc/meminfo");
    if (f) {
        std::stringstream text;
        text << f.rdbuf();
        const std::int64_t total = MemTotalBytes(text.str());
        if (total > 0) return total / 4;
    }
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return std::int64_t{1} << 30;
    return static_cast<std::int64_t>(pages) * size / 4;
}

std::int64_t TSGUndoImageList::Bytes() const {
    std::int64_t n = 0;
    for (const auto& i : images_) n += i.sizeInBytes();
    return n;
}

void TSGUndoImageList::Push(const QImage& bitmap) {
    if (Capacity > 0 && static_cast<int>(images_.size()) >= Capacity) images_.erase(images_.begin());
    images_.push_back(bitmap);
    while (images_.size() > 1 && Bytes() > MemoryBudget) images_.erase(images_.begin());
    if (OnPush) OnPush();
}

QImage TSGUndoImageList::Pop() {
    if (images_.empty()) return {};
    QImage img = std::move(images_.back());
    images_.pop_back();
    if (OnPop) OnPop();
    return img;
}

void TSGUndoImageList::SetCapacity(int n) {
    if (n != Capacity) Capacity = n <= 0 ? 1 : n;
}

TSGUndoPool::TSGUndoPool(const std::string& prefix)
    : file_(QDir::tempPath() + "/" + QString::fromStdString(prefix) + "XXXXXX.tmp") {
    if (!file_.open()) throw std::runtime_error("Cannot create the undo file");
    WriteEnd(4);
}

TSGUndoPool::~TSGUndoPool() = default;

std::string TSGUndoPool::FileName() const { return file_.fileName().toStdString(); }

void TSGUndoPool::WriteEnd(std::int32_t end) {
    rdraw::ByteWriter w;
    w.I32(end);
    if (!file_.seek(0) || file_.write(w.Data().data(), 4) != 4 || !file_.flush())
        throw std::runtime_error("Cannot write the undo file");
}

std::int32_t TSGUndoPool::EndOffset() const {
    auto& f = const_cast<QTemporaryFile&>(file_);
    f.seek(0);
    const QByteArray b = f.read(4);
    if (b.size() != 4) return -1;
    rdraw::ByteReader r(std::string_view(b.constData(), 4));
    return r.I32();
}

void TSGUndoPool::Record(std::uint8_t kind, const rdraw::TSGElementList& list,
                         const std::vector<std::int32_t>& indexes) {
    // Steps beyond the capacity are forgotten; their records stay in the file.
    while (static_cast<int>(steps_.size()) > Capacity) {
        steps_.front().ownsTail = false;
        steps_.erase(steps_.begin());
    }
    Step s;
    s.start = EndOffset();
    if (s.start < 4) throw std::runtime_error("Cannot read the undo file");
    rdraw::ByteWriter w;
    for (std::int32_t i : indexes) {
        if (i < 0 || i >= list.Count()) continue;
        w.U8(kind);
        w.I32(i);
        rdraw::WriteElement(w, *list.Get(i));
        ++s.count;
    }
    if (!file_.seek(s.start) || file_.write(w.Data().data(), static_cast<qint64>(w.Data().size())) !=
                                    static_cast<qint64>(w.Data().size()))
        throw std::runtime_error("Cannot write the undo file");
    s.end = s.start + static_cast<std::int32_t>(w.Data().size());
    WriteEnd(s.end);
    steps_.push_back(s);
}

void TSGUndoPool::Extend(std::uint8_t kind, const rdraw::TSGElementList& list,
                         const std::vector<std::int32_t>& indexes) {
    if (steps_.empty() || EndOffset() != steps_.back().end) {
        Record(kind, list, indexes);
        return;
    }
    Step& s = steps_.back();
    rdraw::ByteWriter w;
    std::int32_t count = 0;
    for (std::int32_t i : indexes) {
        if (i < 0 || i >= list.Count()) continue;
        w.U8(kind);
        w.I32(i);
        rdraw::WriteElement(w, *list.Get(i));
        ++count;
    }
    if (!file_.seek(s.end) || file_.write(w.Data().data(), static_cast<qint64>(w.Data().size())) !=
                                  static_cast<qint64>(w.Data().size()))
        throw std::runtime_error("Cannot write the undo file");
    s.end += static_cast<std::int32_t>(w.Data().size());
    s.count += count;
    WriteEnd(s.end);
}

std::vector<UndoRecord> TSGUndoPool::TakeNewest() {
    std::vector<UndoRecord> out;
    if (steps_.empty()) return out;
    const Step s = steps_.back();
    if (!file_.seek(s.start)) throw std::runtime_error("Cannot read the undo file");
    const QByteArray bytes = file_.read(s.end - s.start);
    if (bytes.size() != s.end - s.start) throw std::runtime_error("Cannot read the undo file");
    rdraw::ByteReader r(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    for (std::int32_t k = 0; k < s.count; ++k) {
        UndoRecord rec;
        rec.kind = r.U8();
        rec.index = r.I32();
        rec.element = rdraw::ReadElement(r, 0);
        out.push_back(std::move(rec));
    }
    steps_.pop_back();
    WriteEnd(s.start);
    file_.resize(s.start);
    return out;
}

void TSGUndoPool::Clear(bool resetFile) {
    while (!steps_.empty()) {
        const Step s = steps_.back();
        steps_.pop_back();
        if (s.ownsTail) WriteEnd(s.start);
    }
    if (resetFile) {
        file_.resize(0);
        WriteEnd(4);
    }
}

}  // namespace kavro::rsurface
