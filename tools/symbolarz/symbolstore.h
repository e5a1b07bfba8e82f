#pragma once
// The symbol libraries of one library folder as the editor holds them: for
// each of the four scales a store of the index and the elements, kept dense
// in symbol order, and the editable drawing of the symbol shown.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "map/symbols/symbollibrary.h"

namespace kavro::symbolarz {

constexpr int ScaleCount = 4;
constexpr int MaxPolylines = 64;
constexpr int MaxVertexSlots = 256;
constexpr int MaxPolylineVertices = 15;
constexpr int MaxCircles = 32;
constexpr int MaxArcs = 32;

// Full paths of a scale's index file, element file and older element file.
std::string SymbolIndexFileName(const std::string& folder, int scale);
std::string SymbolElementFile32Name(const std::string& folder, int scale);
std::string SymbolElementFileName(const std::string& folder, int scale);

// Every scale has its index file and at least one of its element files.
bool LibraryFolderComplete(const std::string& folder);
// Every scale has its index file and its older element file.
bool LibraryFolderHasOlderFiles(const std::string& folder);

struct StoreEntry {
    std::int16_t First = 0;
    std::int16_t Last = 0;
    std::uint8_t Flag = 1;   // 1: keeps its orientation to the sheet frame
    double LoadedSize = 0;   // the size the index file held

    bool operator==(const StoreEntry&) const = default;
};

struct SymbolStore {
    std::array<StoreEntry, SymbolCount> Index {};
    std::vector<SymbolElement> Elements;  // element j at [j - 1]
    bool HadElementFile32 = false;
    bool HadElementFile = false;

    int Total() const { return static_cast<int>(Elements.size()); }
    // Symbol 1..1024 with elements.
    bool HasElements(int symbol) const;
    std::span<const SymbolElement> ElementsOf(int symbol) const;
    // Takes the symbol's elements out; later symbols move down.
    void Remove(int symbol);
    // Where the symbol's elements go: its first, else one past the nearest
    // lower symbol with elements, else 1.
    int InsertionPlace(int symbol) const;
    // Puts `elements` in at `at` (element number), later symbols move up;
    // the symbol's entry is not changed.
    void Insert(int symbol, int at, std::span<const SymbolElement> elements);
};

// The index record's size of a symbol's elements: the larger side of their
// extent, which holds the insertion point; negative for flag 0.
double SymbolSize(std::span<const SymbolElement> elements, std::uint8_t flag);

// The bytes of a library set as read, to see whether someone else wrote it
// since; a missing file is nullopt.
struct LibraryFiles {
    std::array<std::array<std::optional<std::string>, 3>, ScaleCount> Bytes;
    bool operator==(const LibraryFiles&) const = default;
};
// Throws kavro::fs::FsError for a file that exists and cannot be read.
LibraryFiles ReadLibraryFiles(const std::string& folder);

// One scale's store from its files. The older element file wins when both
// exist. Refused: a missing or short index, no element file, an index range
// below 1 or past the elements read, ranges that add up to more than
// MaxSymbolElements.
ReadResult<SymbolStore> LoadSymbolStore(const LibraryFiles& files, int scale);

// The files of one scale as the store holds it: index, then the element
// files that existed at loading (36-byte, 34-byte); a file not written is empty.
struct EncodedScale {
    std::string Index;
    std::optional<std::string> Elements32;
    std::optional<std::string> Elements;
};
EncodedScale EncodeSymbolStore(const SymbolStore& store);

// Writes the four scales' files: every one to a temporary first, renamed
// only once all are written. Throws kavro::fs::FsError; no library file has
// changed then.
void WriteSymbolStores(const std::string& folder, std::span<const SymbolStore, ScaleCount> stores);

}  // namespace kavro::symbolarz
