#pragma once
// Undo histories of the draw boxes: the raster list of whole-bitmap steps
// and the vector pool that records elements in a temporary file.
#include <QImage>
#include <QTemporaryFile>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rastereditor/drawing/elements.h"

namespace kavro::rsurface {

// A quarter of the machine's physical memory (MemTotal of /proc/meminfo,
// else the page count), 1 GiB when neither is known.
std::int64_t DefaultUndoBudget();
// MemTotal in bytes from the text of /proc/meminfo, or -1.
std::int64_t MemTotalBytes(const std::string& meminfo);

// Steps share their pixels with the raster until one of them is written
// (copy on write), so a push costs nothing until the raster changes.
class TSGUndoImageList {
public:
    explicit TSGUndoImageList(int capacity = 5) : Capacity(capacity < 1 ? 1 : capacity) {}
    int Capacity;
    // Bytes the steps may hold; the oldest go first, the newest stays.
    std::int64_t MemoryBudget = DefaultUndoBudget();
    std::int64_t Bytes() const;
    std::function<void()> OnPush;
    std::function<void()> OnPop;

    void Push(const QImage& bitmap);
    // The newest step, removed; a null image when the list is empty.
    QImage Pop();
    void Clear() { images_.clear(); }
    void SetCapacity(int n);
    bool CanUndo() const { return !images_.empty(); }
    int Count() const { return static_cast<int>(images_.size()); }
    std::string Caption() const { return CanUndo() ? "Undo" : "Cannot Undo"; }
    const QImage& Newest() const { return images_.back(); }
    void DropOldest() {
        if (!images_.empty()) images_.erase(images_.begin());
    }
    // The newest step removed without OnPop: it lives on in another form.
    void TakeNewestQuietly() {
        if (!images_.empty()) images_.pop_back();
    }

private:
    std::vector<QImage> images_;
};

// One record of a vector step as read back.
struct UndoRecord {
    std::uint8_t kind = 0;  // 0 deleted, 1 added, 2 changed
    std::int32_t index = 0;
    std::unique_ptr<rdraw::TSGElement> element;
};

class TSGUndoPool {
public:
    // prefix "~UN" for the undo pool, "~RE" for the redo pool. Throws
    // std::runtime_error when the temporary file cannot be made.
    explicit TSGUndoPool(const std::string& prefix = "~UN");
    ~TSGUndoPool();
    TSGUndoPool(const TSGUndoPool&) = delete;
    TSGUndoPool& operator=(const TSGUndoPool&) = delete;

    int Capacity = 1000;
    std::string FileName() const;
    int StepCount() const { return static_cast<int>(steps_.size()); }

    // One step of records for the listed indexes; indexes outside the list are skipped.
    void Record(std::uint8_t kind, const rdraw::TSGElementList& list, const std::vector<std::int32_t>& indexes);
    // More records in the newest step (a new step when there is none): one
    // edit that both takes elements out and puts others in.
    void Extend(std::uint8_t kind, const rdraw::TSGElementList& list, const std::vector<std::int32_t>& indexes);
    // Reads the newest step back and removes it; the file's end returns to where it began.
    std::vector<UndoRecord> TakeNewest();
    // Frees every step; resetFile writes the 4-byte header again.
    void Clear(bool resetFile);
    std::int32_t EndOffset() const;

private:
    struct Step {
        std::int32_t start = 4;
        std::int32_t end = 4;
        std::int32_t count = 0;
        bool ownsTail = true;
    };
    void WriteEnd(std::int32_t end);
    QTemporaryFile file_;
    std::vector<Step> steps_;
};

}  // namespace kavro::rsurface
