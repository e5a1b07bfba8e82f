// Reads any bytes as a layer-set file. What the reader accepts stays within
// its limits, and writing it out again gives a file it accepts as the same set.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/store/layersetfile.h"

namespace {

// The static is set up on the first call, so one directory serves the whole process and later
// inputs overwrite the same two files.
std::string scratch(const char* what) {
    static const std::string dir = [] {
        std::string t = "/tmp/layerset-fuzz-XXXXXX";
        // mkdtemp() writes the chosen name over the X's in place, so it needs the string's own
        // writable buffer.
        if (!::mkdtemp(t.data())) std::abort();
        return t;
    }();
    return dir + "/" + what;
}

void check(const kavro::store::LayerSet& s) {
    using namespace kavro::store;
    if (s.Layers.size() > MaxLayerSetLayers || s.Codes.size() > MaxLayerSetCodes ||
        s.Folders.size() > MaxLayerSetFolders || s.PointColumns.size() > MaxLayerSetColumns)
        std::abort();
    // Without the mark the reader skips these three lists; point columns may still be filled.
    if (!s.Marked && (!s.Layers.empty() || !s.Codes.empty() || !s.Folders.empty())) std::abort();
    for (const LayerSetLayer& l : s.Layers)
        if (l.Fields.size() > MaxLayerSetColumns || (!l.HasDataSet && !l.Fields.empty())) std::abort();
}

// Compares list lengths, flags and numbers, not the texts. The lengths come first because the
// loops below index both sets with one counter.
bool sameNumbers(const kavro::store::LayerSet& a, const kavro::store::LayerSet& b) {
    if (a.Marked != b.Marked || a.Layers.size() != b.Layers.size() || a.Codes.size() != b.Codes.size() ||
        a.Folders.size() != b.Folders.size() || a.PointColumns.size() != b.PointColumns.size())
        return false;
    for (std::size_t i = 0; i < a.Layers.size(); ++i) {
        const auto &x = a.Layers[i], &y = b.Layers[i];
        if (x.Nr != y.Nr || x.Colour != y.Colour || x.LineType != y.LineType || x.Order != y.Order ||
            x.HasDataSet != y.HasDataSet || x.Fields.size() != y.Fields.size())
            return false;
        for (std::size_t j = 0; j < x.Fields.size(); ++j)
            if (x.Fields[j].Size != y.Fields[j].Size) return false;
    }
    for (std::size_t k = 0; k < a.Codes.size(); ++k)
        if (a.Codes[k].Code != b.Codes[k].Code || a.Codes[k].Layer != b.Codes[k].Layer) return false;
    for (std::size_t n = 0; n < a.PointColumns.size(); ++n)
        if (a.PointColumns[n].Size != b.PointColumns[n].Size) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string in = scratch("in.SZ"), out = scratch("out.SZ");
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the reader opens it.
    std::ofstream(in, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    const kavro::store::LayerSetReading r = kavro::store::ReadLayerSetFile(in);
    // The two sides are equal when there is both a set and an error, or neither; a reading must
    // give exactly one of them.
    if (r.Set.has_value() == !r.Error.empty()) std::abort();
    // A refused input is an ordinary result, not a failure.
    if (!r.Set) return 0;
    check(*r.Set);
    kavro::store::WriteLayerSetFile(out, *r.Set);
    const kavro::store::LayerSetReading again = kavro::store::ReadLayerSetFile(out);
    // The second reading must succeed, since the set being written has already passed the reader's
    // checks.
    if (!again.Set || !sameNumbers(*r.Set, *again.Set)) std::abort();
    return 0;
}
