#pragma once
// TListaob: an owning list of object records ordered by two keys, the first
// signed, the second unsigned. The map tools keep their references to map
// objects in it; the point-table store owns one.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

// A record of the list. Users derive their own records from it; the list
// frees them when they are removed or when the list is destroyed.
struct TListaobRecord {
    TListaobRecord() = default;
    TListaobRecord(std::int32_t first, std::uint32_t second) : First(first), Second(second) {}
    virtual ~TListaobRecord() = default;

    std::int32_t First = 0;
    std::uint32_t Second = 0;
};

class TListaob {
public:
    struct Key {
        std::int32_t First = 0;
        std::uint32_t Second = 0;
    };
    // -1, 0 or +1: by First (signed), then Second (unsigned).
    static int Compare(const Key& a, const Key& b);

    struct KeyLess {
        bool operator()(const Key& a, const Key& b) const { return Compare(a, b) < 0; }
    };
    using Container = std::map<Key, std::unique_ptr<TListaobRecord>, KeyLess>;

    TListaob() = default;
    TListaob(const TListaob&) = delete;
    TListaob& operator=(const TListaob&) = delete;

    // Takes the record, filed under its keys as they are now, and returns it.
    // When a record with the same keys is already held the result is null and
    // nothing is taken: `record` stays with the caller (a temporary is freed).
    TListaobRecord* Insert(std::unique_ptr<TListaobRecord>& record);
    TListaobRecord* Insert(std::unique_ptr<TListaobRecord>&& record);

    TListaobRecord* Find(std::int32_t first, std::uint32_t second) const;
    // Frees the record; false when there was none.
    bool Remove(std::int32_t first, std::uint32_t second);
    // Hands the record back to the caller; null when there was none.
    std::unique_ptr<TListaobRecord> Take(std::int32_t first, std::uint32_t second);
    void Clear() { records_.clear(); }

    std::size_t Count() const { return records_.size(); }
    bool Empty() const { return records_.empty(); }

    // The records in order.
    Container::const_iterator begin() const { return records_.begin(); }
    Container::const_iterator end() const { return records_.end(); }
    TListaobRecord* First() const;
    TListaobRecord* Last() const;

private:
    Container records_;
};
