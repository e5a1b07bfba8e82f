/*
 * Keeps each record in a map under a copy of its two keys, so lookups and order follow the keys as
 * they were at insertion, even if the record's own fields change later.
 */
#include "core/store/listaob.h"

// Comparing rather than subtracting avoids overflow: First -2000000000 against 2000000000 gives
// -1, though their difference does not fit 32 bits.
int TListaob::Compare(const Key& a, const Key& b) {
    if (a.First != b.First) return a.First < b.First ? -1 : 1;
    if (a.Second != b.Second) return a.Second < b.Second ? -1 : 1;
    return 0;
}

TListaobRecord* TListaob::Insert(std::unique_ptr<TListaobRecord>& record) {
    if (!record) return nullptr;
    const Key key{record->First, record->Second};
    auto [it, inserted] = records_.try_emplace(key, nullptr);
    if (!inserted) return nullptr;
    it->second = std::move(record);
    return it->second.get();
}

TListaobRecord* TListaob::Insert(std::unique_ptr<TListaobRecord>&& record) { return Insert(record); }

TListaobRecord* TListaob::Find(std::int32_t first, std::uint32_t second) const {
    auto it = records_.find(Key{first, second});
    return it == records_.end() ? nullptr : it->second.get();
}

bool TListaob::Remove(std::int32_t first, std::uint32_t second) { return records_.erase(Key{first, second}) > 0; }

std::unique_ptr<TListaobRecord> TListaob::Take(std::int32_t first, std::uint32_t second) {
    auto it = records_.find(Key{first, second});
    if (it == records_.end()) return nullptr;
    // The move must precede the erase, which would otherwise free the record.
    std::unique_ptr<TListaobRecord> record = std::move(it->second);
    records_.erase(it);
    return record;
}

TListaobRecord* TListaob::First() const { return records_.empty() ? nullptr : records_.begin()->second.get(); }

TListaobRecord* TListaob::Last() const { return records_.empty() ? nullptr : records_.rbegin()->second.get(); }
