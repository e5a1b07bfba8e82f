/*
 * Holds one process-wide copy of the symbol libraries and line-style sets, read from the bin
 * folder for the first user and dropped after the last. A load takes the scale classes in turn,
 * elements before index because converting an old index needs them, then the line-style sets in
 * number order up to the first one that does not exist. Read and parse failures become messages in
 * the shared problem list, and loading goes on with the next item. The getters hand out references
 * and spans into this shared state, so what they return must not be kept past the last free.
 */
#include "map/symbols/drawinglibraries.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/fs/fs.h"
#include "settings/paths.h"

namespace {

struct State {
    std::int32_t useCount = -1;
    std::array<SymbolLibrary, ScaleClassCount> symbols;
    std::vector<LineStyleSet> sets;
    std::int32_t totalStyleSlots = 0;
    // Not cleared by the last free, so the messages stay readable until the next first load.
    std::vector<std::string> problems;
};

// Built on first use, so a call made while other units initialise their statics still finds it
// ready.
State& state() {
    static State s;
    return s;
}

const SymbolLibrary& emptyLibrary() {
    static const SymbolLibrary empty;
    return empty;
}

// At most `cap` bytes from the start of the file; nullopt when it does not
// exist. Throws FsError when it exists but cannot be read.
std::optional<std::string> readStart(const std::string& path, std::size_t cap) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw kavro::fs::FsError("Nie można odczytać pliku: " + path + " (" + kavro::fs::SystemErrorText(errno) + ")");
    }
    std::string data(cap, '\0');
    std::size_t done = 0;
    // One read may return fewer bytes than asked for, so this goes on until the cap is reached or
    // the file ends.
    while (done < cap) {
        ssize_t n = ::read(fd, data.data() + done, cap - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first because close may overwrite errno before the message is made.
            const int saved = errno;
            ::close(fd);
            throw kavro::fs::FsError("Nie można odczytać pliku: " + path + " (" + kavro::fs::SystemErrorText(saved) + ")");
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    data.resize(done);
    return data;
}

SymbolLibrary loadSymbolLibrary(int c, std::vector<std::string>& problems) {
    SymbolLibrary lib;
    const std::string elementPath = ProgramBinFile(SymbolElementFileName(c));
    try {
        // A missing element file is not reported: the library then has no elements but may still
        // get an index.
        if (std::optional<std::string> bytes = readStart(elementPath, MaxSymbolElementBytes)) {
            ReadResult<std::vector<SymbolElement>> parsed = ParseSymbolElements(*bytes);
            if (parsed) {
                lib.Elements = std::move(parsed).value();
                lib.ElementBytes = static_cast<std::int32_t>(bytes->size());
            } else {
                problems.push_back("Plik elementów symboli " + elementPath + " jest uszkodzony: " + parsed.error());
            }
        }
    } catch (const std::exception& e) {
        problems.push_back(e.what());
    }

    // A value comes back only after a conversion. It is used directly, because the file on disk
    // may still be in the old form if the rewrite failed. In the other cases, a newly created
    // index included, the file is read below.
    if (std::optional<SymbolIndexTable> converted = UpgradeSymbolIndex(c, lib.Elements, problems)) {
        lib.Index = *converted;
        return lib;
    }

    const std::string indexPath = ProgramBinFile(SymbolIndexFileName(c));
    try {
        std::optional<std::string> bytes = readStart(indexPath, SymbolIndexBytes);
        if (!bytes) {
            problems.push_back("Brak indeksu symboli " + indexPath);
            return lib;
        }
        ReadResult<SymbolIndexTable> parsed = ParseSymbolIndex(*bytes);
        if (parsed)
            lib.Index = parsed.value();
        else
            problems.push_back("Indeks symboli " + indexPath + " jest uszkodzony: " + parsed.error());
    } catch (const std::exception& e) {
        problems.push_back(e.what());
    }
    return lib;
}

}  // namespace

std::string SymbolIndexFileName(int scaleClass) {
    static const char* const names[] = {"sr__500.dat", "sr__1000.dat", "sr__2000.dat", "sr__5000.dat"};
    return scaleClass >= 0 && scaleClass < ScaleClassCount ? names[scaleClass] : "sr.dat";
}

std::string SymbolElementFileName(int scaleClass) {
    static const char* const names[] = {"sr1_500.d32", "sr1_1000.d32", "sr1_2000.d32", "sr1_5000.d32"};
    return scaleClass >= 0 && scaleClass < ScaleClassCount ? names[scaleClass] : "sr1.d32";
}

std::string OldSymbolElementFileName(int scaleClass) {
    static const char* const names[] = {"sr1_500.dat", "sr1_1000.dat", "sr1_2000.dat", "sr1_5000.dat"};
    return scaleClass >= 0 && scaleClass < ScaleClassCount ? names[scaleClass] : "sr1.dat";
}

std::optional<SymbolIndexTable> UpgradeSymbolIndex(int scaleClass, std::span<const SymbolElement> elements,
                                                   std::vector<std::string>& problems) {
    const std::string path = ProgramBinFile(SymbolIndexFileName(scaleClass));
    try {
        if (!kavro::fs::exists(path)) {
            kavro::fs::writeFileAtomic(path, std::string(SymbolIndexBytes, '\0'));
            return std::nullopt;
        }
        if (kavro::fs::isDirectory(path)) return std::nullopt;  // the index read reports it
        // One byte more than the old size is asked for, so that a longer file is told apart: an
        // index in the 12-byte form yields 4097 bytes here, not 4096, and is left alone.
        std::optional<std::string> bytes = readStart(path, OldSymbolIndexBytes + 1);
        if (!bytes || bytes->size() != OldSymbolIndexBytes) return std::nullopt;
        ReadResult<SymbolIndexTable> converted = ConvertOldSymbolIndex(*bytes, elements);
        if (!converted) {
            problems.push_back("Stary indeks symboli " + path + " jest uszkodzony: " + converted.error());
            return std::nullopt;
        }
        // Has its own try so that a failed write costs just the rewrite; the converted index is
        // still returned.
        try {
            kavro::fs::writeFileAtomic(path, EncodeSymbolIndex(converted.value()));
        } catch (const std::exception& e) {
            problems.push_back(e.what());
        }
        return converted.value();
    } catch (const std::exception& e) {
        problems.push_back(e.what());
        return std::nullopt;
    }
}

void LoadDrawingLibraries() {
    State& s = state();
    // The first user takes the count from -1 to 0 and goes on to read; a second takes it to 1 and
    // returns, sharing what is there.
    if (++s.useCount != 0) return;
    s.problems.clear();
    if (ProgramDir.empty()) {
        s.problems.push_back("Nie ustalono katalogu programu: biblioteki symboli i style linii nie zostały wczytane.");
        s.sets.push_back(ParseLineStyleSet("", 0).value());
        s.totalStyleSlots = TotalStyleSlots(static_cast<int>(s.sets.size()));
        return;
    }
    for (int c = 0; c < ScaleClassCount; ++c) s.symbols[static_cast<std::size_t>(c)] = loadSymbolLibrary(c, s.problems);
    for (int n = 0; n < MaxLineStyleSets; ++n) {
        try {
            // The first gap ends the search: without linie2.txt, linie3.txt is not looked at.
            if (!LineStyleSetExists(n)) break;
            ReadResult<LineStyleSet> set = ReadLineStyleSet(n);
            if (set) {
                // Refused styles do not cost the set its place. Their messages are copied before
                // the set is moved from.
                s.problems.insert(s.problems.end(), set.value().Refused.begin(), set.value().Refused.end());
                s.sets.push_back(std::move(set).value());
                continue;
            }
            s.problems.push_back(set.error());
        } catch (const std::exception& e) {
            s.problems.push_back(e.what());
        }
        // The set keeps its number, empty, so that later sets keep theirs.
        s.sets.push_back(ParseLineStyleSet("", n).value());
    }
    s.totalStyleSlots = TotalStyleSlots(static_cast<int>(s.sets.size()));
}

void FreeDrawingLibraries() {
    State& s = state();
    if (s.useCount < 0) return;
    // With two users the count goes from 1 to 0 and the data stays; the second free takes it to -1
    // and drops it.
    if (--s.useCount >= 0) return;
    for (LineStyleSet& set : s.sets) {
        set.LastStyleNo = 1;
        set.LineTypeCount = 0;
    }
    s.sets.clear();
    s.sets.shrink_to_fit();
    for (SymbolLibrary& lib : s.symbols) lib = SymbolLibrary();
    s.totalStyleSlots = 0;
}

std::int32_t LibraryUseCount() { return state().useCount; }

const SymbolLibrary& SymbolLibraryOf(int scaleClass) {
    if (scaleClass < 0 || scaleClass >= ScaleClassCount || state().useCount < 0) return emptyLibrary();
    return state().symbols[static_cast<std::size_t>(scaleClass)];
}

const SymbolIndexTable& SymbolIndex(int scaleClass) { return SymbolLibraryOf(scaleClass).Index; }
const std::vector<SymbolElement>& SymbolElements(int scaleClass) { return SymbolLibraryOf(scaleClass).Elements; }
std::int32_t SymbolElementBytes(int scaleClass) { return SymbolLibraryOf(scaleClass).ElementBytes; }

std::span<const LineStyleSet> LineStyleSets() { return state().sets; }

std::int32_t TotalStyleSlots() { return state().totalStyleSlots; }

// Adds LastStyleNo over the first `count` sets, stopping early when fewer are loaded. Since
// LastStyleNo is one more than the number of styles, a set with five styles and an empty one give
// 6 + 1 = 7.
std::int32_t TotalStyleSlots(int count) {
    const std::span<const LineStyleSet> sets = LineStyleSets();
    std::int32_t total = 0;
    for (int i = 0; i < count && static_cast<std::size_t>(i) < sets.size(); ++i) total += sets[static_cast<std::size_t>(i)].LastStyleNo;
    return total;
}

const std::vector<std::string>& DrawingLibraryProblems() { return state().problems; }

// While nothing is loaded the span is empty, so the code resolves to style 1 of set 0 with its
// width kept.
LineStyle32 ResolveLineType(std::uint16_t code, int scaleClass) {
    return ResolveLineType(code, scaleClass, LineStyleSets());
}

void SyncLineTypeEntry(LineStyle32& style, int scaleClass, bool attach) {
    SyncLineTypeEntry(style, scaleClass, attach, LineStyleSets());
}
