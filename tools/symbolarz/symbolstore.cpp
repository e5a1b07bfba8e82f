/*
 * Loads a folder's index and element files into one store per scale, edits the stores in memory
 * and writes them back. ReadLibraryFiles takes the raw bytes, LoadSymbolStore checks one scale and
 * repacks its elements, EncodeSymbolStore turns a store into bytes again and WriteSymbolStores
 * puts the files in place. Element numbers count from 1 and First 0 marks a symbol without
 * elements, so a vector position is the number less one. To replace a symbol's elements, call
 * Remove and then Insert at InsertionPlace, and set the symbol's own First and Last afterwards, as
 * Insert leaves them alone.
 */
#include "tools/symbolarz/symbolstore.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

#include "map/symbols/drawinglibraries.h"
#include "platform/fs/fs.h"
#include "platform/fs/streamwrite.h"

namespace kavro::symbolarz {

namespace symbolstore_detail {

std::string inFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Gives "?" for an unknown scale because LoadSymbolStore builds its message prefix before it
// checks the range.
std::string scaleName(int scale) {
    static const char* const names[] = {"1:500", "1:1000", "1:2000", "1:5000"};
    return scale >= 0 && scale < ScaleCount ? names[scale] : "?";
}

}  // namespace symbolstore_detail

using symbolstore_detail::inFolder;

// The leading :: is needed: the two-argument function hides the global one of the same name inside
// this namespace.
std::string SymbolIndexFileName(const std::string& folder, int scale) {
    return inFolder(folder, ::SymbolIndexFileName(scale));
}
std::string SymbolElementFile32Name(const std::string& folder, int scale) {
    return inFolder(folder, ::SymbolElementFileName(scale));
}
// Mind the names: in this namespace SymbolElementFileName means the older 34-byte file, while the
// global function of that name gives the 36-byte one.
std::string SymbolElementFileName(const std::string& folder, int scale) {
    return inFolder(folder, ::OldSymbolElementFileName(scale));
}

bool LibraryFolderComplete(const std::string& folder) {
    for (int c = 0; c < ScaleCount; ++c) {
        if (!fs::exists(SymbolIndexFileName(folder, c))) return false;
        // The scales are judged one by one, so one may have just the newer element file and
        // another just the older.
        if (!fs::exists(SymbolElementFile32Name(folder, c)) && !fs::exists(SymbolElementFileName(folder, c)))
            return false;
    }
    return true;
}

bool LibraryFolderHasOlderFiles(const std::string& folder) {
    for (int c = 0; c < ScaleCount; ++c)
        if (!fs::exists(SymbolIndexFileName(folder, c)) || !fs::exists(SymbolElementFileName(folder, c))) return false;
    return true;
}

bool SymbolStore::HasElements(int symbol) const {
    return symbol >= 1 && symbol <= SymbolCount && Index[static_cast<std::size_t>(symbol - 1)].First > 0;
}

// The span views Elements directly, so an Insert or Remove on the store makes it invalid.
std::span<const SymbolElement> SymbolStore::ElementsOf(int symbol) const {
    if (!HasElements(symbol)) return {};
    const StoreEntry& e = Index[static_cast<std::size_t>(symbol - 1)];
    return std::span<const SymbolElement>(Elements).subspan(static_cast<std::size_t>(e.First - 1),
                                                            static_cast<std::size_t>(e.Last - e.First + 1));
}

void SymbolStore::Remove(int symbol) {
    if (!HasElements(symbol)) return;
    StoreEntry& e = Index[static_cast<std::size_t>(symbol - 1)];
    const int count = e.Last - e.First + 1;
    // Last is inclusive and erase takes an exclusive end, so Last needs no correction: entry 5..6
    // erases positions 4 and 5.
    Elements.erase(Elements.begin() + (e.First - 1), Elements.begin() + e.Last);
    for (int n = symbol + 1; n <= SymbolCount; ++n) {
        StoreEntry& later = Index[static_cast<std::size_t>(n - 1)];
        if (later.First > 0) {
            later.First = static_cast<std::int16_t>(later.First - count);
            later.Last = static_cast<std::int16_t>(later.Last - count);
        }
    }
    // Flag and LoadedSize stay, so the symbol keeps its orientation flag while it has no elements.
    e.First = e.Last = 0;
}

// With symbol 3 at 1..4 and symbol 7 at 5..6, symbol 5 gets place 5. The answer is the same before
// and after Remove of that symbol, because the store is dense.
int SymbolStore::InsertionPlace(int symbol) const {
    if (HasElements(symbol)) return Index[static_cast<std::size_t>(symbol - 1)].First;
    for (int n = symbol - 1; n >= 1; --n)
        if (HasElements(n)) return Index[static_cast<std::size_t>(n - 1)].Last + 1;
    return 1;
}

// `at` must come from InsertionPlace for the same symbol, otherwise the entries no longer match
// the elements. `elements` must not view this store's own vector, since inserting a vector's own
// range into itself is undefined.
void SymbolStore::Insert(int symbol, int at, std::span<const SymbolElement> elements) {
    const int count = static_cast<int>(elements.size());
    if (count == 0) return;
    for (int n = symbol + 1; n <= SymbolCount; ++n) {
        StoreEntry& later = Index[static_cast<std::size_t>(n - 1)];
        if (later.First > 0) {
            later.First = static_cast<std::int16_t>(later.First + count);
            later.Last = static_cast<std::int16_t>(later.Last + count);
        }
    }
    Elements.insert(Elements.begin() + (at - 1), elements.begin(), elements.end());
}

double SymbolSize(std::span<const SymbolElement> elements, std::uint8_t flag) {
    if (elements.empty()) return 0;
    const SymbolExtent e = SymbolElementsExtent(elements);
    const double size = std::max(e.MaxX - e.MinX, e.MaxY - e.MinY);
    // The flag travels in the sign of the size; LoadSymbolStore reads it back from there.
    return flag == 0 ? -size : size;
}

LibraryFiles ReadLibraryFiles(const std::string& folder) {
    LibraryFiles f;
    for (int c = 0; c < ScaleCount; ++c) {
        // Slot 0 is the index, 1 the 36-byte element file and 2 the older 34-byte one;
        // LoadSymbolStore relies on this order.
        auto& s = f.Bytes[static_cast<std::size_t>(c)];
        s[0] = fs::readFile(SymbolIndexFileName(folder, c));
        s[1] = fs::readFile(SymbolElementFile32Name(folder, c));
        s[2] = fs::readFile(SymbolElementFileName(folder, c));
    }
    return f;
}

ReadResult<SymbolStore> LoadSymbolStore(const LibraryFiles& files, int scale) {
    using R = ReadResult<SymbolStore>;
    const std::string where = "Biblioteka skali " + symbolstore_detail::scaleName(scale) + ": ";
    if (scale < 0 || scale >= ScaleCount) return R::Fail(where + "nieznana skala");
    const auto& f = files.Bytes[static_cast<std::size_t>(scale)];
    if (!f[0]) return R::Fail(where + "brak pliku indeksu " + ::SymbolIndexFileName(scale));
    if (f[0]->size() < SymbolIndexBytes)
        return R::Fail(where + "indeks ma " + std::to_string(f[0]->size()) + " bajtów zamiast " +
                       std::to_string(SymbolIndexBytes));
    if (!f[1] && !f[2]) return R::Fail(where + "brak pliku elementów");

    SymbolStore store;
    // These two flags decide which element files EncodeSymbolStore produces. When both existed,
    // both are written from the elements of the older one.
    store.HadElementFile32 = f[1].has_value();
    store.HadElementFile = f[2].has_value();
    const std::vector<SymbolElement> read =
        f[2] ? DecodeSymbolElementRecords(*f[2], OldSymbolElementSize, static_cast<std::size_t>(MaxSymbolElements))
             : DecodeSymbolElementRecords(*f[1], SymbolElementSize, static_cast<std::size_t>(MaxSymbolElements));
    const int count = static_cast<int>(read.size());

    // Index records are read raw: the checks here are the editor's own.
    const std::string& index = *f[0];
    // Puts the low byte first. The casts to unsigned char stop a byte above 127 from spreading its
    // sign into the high byte; FF FF gives -1.
    auto i16 = [&](std::size_t at) {
        return static_cast<std::int16_t>(static_cast<unsigned char>(index[at]) |
                                         static_cast<unsigned char>(index[at + 1]) << 8);
    };
    auto f64 = [&](std::size_t at) {
        std::uint64_t v = 0;
        for (int b = 7; b >= 0; --b) v = v << 8 | static_cast<unsigned char>(index[at + static_cast<std::size_t>(b)]);
        return std::bit_cast<double>(v);
    };

    // Ranges are renumbered in symbol order whatever their order in the file: symbol 3 at 10..12
    // and symbol 7 at 1..2 become 1..3 and 4..5. This gives the dense order that Remove, Insert
    // and InsertionPlace depend on.
    int next = 1;
    for (int n = 1; n <= SymbolCount; ++n) {
        // A record takes 12 bytes: First at 0, Last at 2 and the size as a double at 4. Symbol 25
        // starts at byte 288.
        const std::size_t k = static_cast<std::size_t>(n - 1);
        const int first = i16(k * 12);
        const int last = i16(k * 12 + 2);
        StoreEntry& e = store.Index[k];
        e.LoadedSize = f64(k * 12 + 4);
        // An empty or reversed range counts as a symbol without elements, not as an error, even if
        // its numbers lie past the file's end.
        if (first == 0 || last < first) continue;
        if (first < 1 || last > count)
            return R::Fail(where + "symbol " + std::to_string(n) + " wskazuje elementy " + std::to_string(first) + ".." +
                           std::to_string(last) + ", a plik ma ich " + std::to_string(count));
        const int size = last - first + 1;
        // Symbols may share elements in the file and each gets its own copy here, so the total can
        // exceed the number of elements read.
        if (next - 1 + size > MaxSymbolElements)
            return R::Fail(where + "symbole zajmują więcej niż " + std::to_string(MaxSymbolElements) + " elementów");
        e.First = static_cast<std::int16_t>(next);
        e.Flag = e.LoadedSize >= 0 ? 1 : 0;
        store.Elements.insert(store.Elements.end(), read.begin() + (first - 1), read.begin() + last);
        next += size;
        e.Last = static_cast<std::int16_t>(next - 1);
    }
    return R::Ok(std::move(store));
}

EncodedScale EncodeSymbolStore(const SymbolStore& store) {
    EncodedScale out;
    SymbolIndexTable index;
    for (int n = 1; n <= SymbolCount; ++n) {
        const StoreEntry& e = store.Index[static_cast<std::size_t>(n - 1)];
        SymbolIndexEntry& r = index[static_cast<std::size_t>(n - 1)];
        if (e.First > 0) {
            r.First = e.First;
            r.Last = e.Last;
            // The size is worked out anew from the elements; LoadedSize is not written back.
            r.Size = SymbolSize(store.ElementsOf(n), e.Flag);
        }
    }
    out.Index = EncodeSymbolIndex(index);
    if (store.HadElementFile) out.Elements = EncodeOldSymbolElements(store.Elements);
    if (store.HadElementFile32) out.Elements32 = EncodeSymbolElements(store.Elements);
    return out;
}

void WriteSymbolStores(const std::string& folder, std::span<const SymbolStore, ScaleCount> stores) {
    std::vector<std::unique_ptr<fs::AtomicFileWriter>> writers;
    auto add = [&](const std::string& path, const std::string& bytes) {
        // Writers are held by pointer, so growth of the vector moves pointers and not open
        // writers.
        writers.push_back(std::make_unique<fs::AtomicFileWriter>(path, 0644));
        writers.back()->write(bytes);
    };
    for (int c = 0; c < ScaleCount; ++c) {
        const EncodedScale e = EncodeSymbolStore(stores[static_cast<std::size_t>(c)]);
        add(SymbolIndexFileName(folder, c), e.Index);
        if (e.Elements32) add(SymbolElementFile32Name(folder, c), *e.Elements32);
        if (e.Elements) add(SymbolElementFileName(folder, c), *e.Elements);
    }
    // Commits start after all encoding and writing, so an exception from either leaves before the
    // first rename.
    for (auto& w : writers) w->commit();
}

}  // namespace kavro::symbolarz
