#include "core/pointtable/pagecache.h"

#include "core/store/pointtable.h"
#include "platform/db/table.h"

namespace kavro::pointtable {

using kavro::db::Table;
using kavro::db::Value;

PointPageCache::PointPageCache(Table& points, int pageSize, int maxPages)
    : points_(points), pageSize_(pageSize < 1 ? 1 : pageSize), maxPages_(maxPages < 1 ? 1 : maxPages) {}

void PointPageCache::Reset(std::int64_t rowCount) {
    rowCount_ = rowCount < 0 ? 0 : rowCount;
    known_.clear();
    pages_.clear();
}

void PointPageCache::Reset(std::int64_t rowCount, std::int64_t rowId, std::int64_t position) {
    Reset(rowCount);
    if (position >= 0 && position < rowCount_ && rowId > 0) known_[position] = rowId;
}

void PointPageCache::remember(std::int64_t position, std::int64_t rowId) {
    // Page starts are what later seeks need; other positions are kept only
    // when they were handed in (Reset) or are the ends.
    if (position % pageSize_ == 0) known_[position] = rowId;
}

void PointPageCache::readCurrent(PointRowRecord& out) {
    out.RowId = points_.rowId();
    const int n = points_.fieldCount();
    out.Values.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out.Values[static_cast<std::size_t>(i)] = points_.field(i).value();
}

bool PointPageCache::locateEnd() {
    // The rows shown are the first rowCount_ of the order; the rows after
    // them (hidden points) begin at pomoc = HelperPointMark when the index
    // leads with pomoc, else the shown rows end the table.
    const std::int64_t lastPos = rowCount_ - 1;
    if (known_.count(lastPos)) return true;
    bool placed = false;
    const std::int64_t total = points_.recordCount();
    if (total == rowCount_) {
        points_.last();
        placed = points_.hasCurrent();
    } else if (points_.findKey({Value(kavro::store::HelperPointMark)})) {
        points_.prior();
        placed = points_.hasCurrent() && !points_.bof();
    }
    ++stats_.seeks;
    if (!placed) return false;
    known_[lastPos] = points_.rowId();
    return true;
}

bool PointPageCache::seek(std::int64_t position) {
    if (position < 0 || position >= rowCount_) return false;
    if (auto it = known_.find(position); it != known_.end()) {
        ++stats_.seeks;
        if (points_.findRowId(it->second)) return true;
        known_.erase(it);  // the row went away: walk instead
    }
    if (known_.empty() || known_.begin()->first > 0) {
        points_.first();
        ++stats_.seeks;
        if (!points_.hasCurrent()) return false;
        known_[0] = points_.rowId();
    }
    locateEnd();
    // The nearest known position below and above.
    auto above = known_.lower_bound(position);
    auto below = above == known_.begin() ? known_.end() : std::prev(above);
    const std::int64_t fromBelow = below == known_.end() ? -1 : position - below->first;
    const std::int64_t fromAbove = above == known_.end() ? -1 : above->first - position;
    const bool forward = fromAbove < 0 || (fromBelow >= 0 && fromBelow <= fromAbove);
    auto start = forward ? below : above;
    ++stats_.seeks;
    if (!points_.findRowId(start->second)) {
        known_.erase(start);
        return seek(position);
    }
    std::int64_t at = start->first;
    while (at != position) {
        if (forward) {
            points_.next();
            if (points_.eof()) return false;
            ++at;
        } else {
            points_.prior();
            if (points_.bof()) return false;
            --at;
        }
        ++stats_.rowsWalked;
        remember(at, points_.rowId());
    }
    return true;
}

PointPageCache::Page* PointPageCache::findPage(std::int64_t index) {
    for (auto it = pages_.begin(); it != pages_.end(); ++it) {
        if (it->index != index) continue;
        if (it != pages_.begin()) pages_.splice(pages_.begin(), pages_, it);
        return &pages_.front();
    }
    return nullptr;
}

PointPageCache::Page& PointPageCache::loadPage(std::int64_t index) {
    Page page;
    page.index = index;
    const std::int64_t start = index * pageSize_;
    const std::int64_t end = std::min<std::int64_t>(start + pageSize_, rowCount_);
    if (seek(start)) {
        ++stats_.pagesRead;
        for (std::int64_t at = start;;) {
            PointRowRecord r;
            readCurrent(r);
            page.rows.push_back(std::move(r));
            points_.next();
            if (points_.eof()) break;
            ++at;
            remember(at, points_.rowId());  // the next page's start too
            if (at >= end) break;
        }
    }
    pages_.push_front(std::move(page));
    while (static_cast<int>(pages_.size()) > maxPages_) pages_.pop_back();
    return pages_.front();
}

const PointRowRecord* PointPageCache::Row(std::int64_t position) {
    if (position < 0 || position >= rowCount_) return nullptr;
    const std::int64_t index = position / pageSize_;
    Page* p = findPage(index);
    if (!p) p = &loadPage(index);
    const auto k = static_cast<std::size_t>(position - index * pageSize_);
    return k < p->rows.size() ? &p->rows[k] : nullptr;
}

bool PointPageCache::Holds(std::int64_t position) const {
    const std::int64_t index = position / pageSize_;
    for (const Page& p : pages_)
        if (p.index == index) return static_cast<std::size_t>(position - index * pageSize_) < p.rows.size();
    return false;
}

void PointPageCache::Reload(std::int64_t position) {
    if (!Holds(position)) return;
    const std::int64_t index = position / pageSize_;
    Page* p = findPage(index);
    PointRowRecord& r = p->rows[static_cast<std::size_t>(position - index * pageSize_)];
    if (points_.findRowId(r.RowId)) readCurrent(r);
}

}  // namespace kavro::pointtable
