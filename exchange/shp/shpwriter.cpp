// Writing a map's layers as shapefiles.
#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <string_view>
#include <vector>

#include "core/datasets/layerdatasets.h"
#include "core/pointstore/pointstore.h"
#include "core/store/Ttabele.h"
#include "exchange/shp/shpfiles.h"
#include "exchange/shp/shpsupport.h"
#include "platform/db/table.h"
#include "platform/text/codepage.h"

namespace kavro::exchange::shp {

using kavro::db::DbError;
using kavro::db::Field;
using kavro::db::FieldType;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

// The quick path scales by 10^d, takes the nearest integer and divides back; it is used only where
// that must agree with RoundToDecimals, which gets the rest. For 12.3456 and two decimals the
// product is near 1234.56, k is 1235 and the result 12.35.
double RoundedCoordinate(int decimals, double value) {
    // Powers of ten up to 10^22 are exact in a double and later ones are not, hence the limit of
    // 22 on d.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const int d = std::max(decimals, 0);
    // Written as a negated "less than" so that NaN also leaves the quick path. The fallback gets
    // `decimals` as passed, since only d is clamped to 0.
    if (!(value < kavro::store::NoValue) || d > 22) return RoundToDecimals(decimals, value);
    const double p = kPowers[d];
    const double y = value * p;
    // Below 2^40 the product's error e is under 2^-13: the nearest integer k
    // of y is that of value * p unless y lies near a half.
    if (!(std::fabs(y) < 0x1p40)) return RoundToDecimals(decimals, value);
    // The fused multiply-add yields what the product lost when rounded to y, so y + e stands for
    // the true value * p.
    const double e = std::fma(value, p, -y);
    const double k = std::nearbyint(y);
    const double off = y - k;  // exact
    // Near a half, the rounding of y can hide the right side. 2.675 is stored slightly below its
    // decimal value, yet times 100 it gives exactly 267.5: nearbyint would pick 268 where the true
    // product lies under the half. Here |off| is 0.5, so the printing path decides.
    if (std::fabs(off) + std::fabs(e) > 0.5 - 0x1p-12) return RoundToDecimals(decimals, value);
    // k / p is the double nearest to the decimal k / 10^d, as reading it gives.
    return k / p;
}

namespace {

// Closing is what brings the contents to disk: SHPClose ends in memClose for each file it holds.
// SHPClose returns nothing, so errors travel through FileFailures instead.
struct ShpCloser {
    void operator()(SHPInfo* h) const { SHPClose(h); }
};
struct DbfCloser {
    void operator()(DBFInfo* h) const { DBFClose(h); }
};
using ShpPtr = std::unique_ptr<SHPInfo, ShpCloser>;
using DbfPtr = std::unique_ptr<DBFInfo, DbfCloser>;

// The files of one output held in memory and written out whole when shapelib
// closes them: the library seeks before every record, and through stdio each
// seek costs a flush and a system call. The files that could not be written
// are listed for the output to report.
struct FileFailures {
    std::vector<std::string> files;
};

// One open file. `pos` may lie past the end of `data` after a seek; `failures` is borrowed and
// must outlive the handle, because memClose appends to it.
struct MemFile {
    std::string path;
    std::string data;
    std::size_t pos = 0;
    bool dirty = false;
    FileFailures* failures = nullptr;
};

// Where the files opened on this thread report; set while an output opens
// its files (shapelib's hooks carry no data of their own).
thread_local FileFailures* openingFor = nullptr;

// Valid only for handles made by memOpen; the hooks must therefore be installed as a set, never
// mixed with stdio handles.
MemFile* memFile(SAFile f) { return reinterpret_cast<MemFile*>(f); }

// Opening for writing does not touch the disk, so a path that cannot be written shows up only at
// memClose. Any other mode loads the existing contents, and a later memWrite marks them for
// writing back.
SAFile memOpen(const char* name, const char* access) {
    auto f = std::make_unique<MemFile>();
    f->path = name;
    f->failures = openingFor;
    const std::string_view mode(access);
    if (mode.find('w') != std::string_view::npos) {
        f->dirty = true;  // created empty, as "wb" truncates
    } else {
        // Only a file this output wrote is opened again (a device would never end).
        std::error_code ec;
        // With the error code form a missing path gives false rather than an exception, which must
        // not pass through shapelib's C code.
        if (!std::filesystem::is_regular_file(name, ec)) return nullptr;
        std::FILE* in = std::fopen(name, "rb");
        if (!in) return nullptr;
        char buf[65536];
        std::size_t got = 0;
        while ((got = std::fread(buf, 1, sizeof buf, in)) > 0) f->data.append(buf, got);
        // fread returns 0 both at the end and on an error, so the flag is asked before fclose
        // discards the stream. A partly read file is refused instead of being passed on as a short
        // one.
        const bool bad = std::ferror(in) != 0;
        std::fclose(in);
        if (bad) return nullptr;
    }
    // Ownership goes to shapelib here and comes back in memClose; the earlier returns still free
    // the object.
    return reinterpret_cast<SAFile>(f.release());
}

// As fread: the bytes there are, a last item only in part (shapelib reads a
// .cpg as one item of its buffer's size), and the count of whole items.
SAOffset memRead(void* p, SAOffset size, SAOffset count, SAFile file) {
    MemFile* f = memFile(file);
    // This guard also protects the lines below: a zero size would divide by zero, and a position
    // past the end would wrap the unsigned subtraction.
    if (size == 0 || count == 0 || f->pos >= f->data.size()) return 0;
    const std::size_t left = f->data.size() - f->pos;
    // Comparing with left / size avoids overflow in size * count. With 10 bytes left, size 4 and
    // count 3, 3 > 2 holds, so all 10 bytes are copied and 2 whole items reported.
    const std::size_t bytes = count > left / size ? left : size * count;
    std::memcpy(p, f->data.data() + f->pos, bytes);
    f->pos += bytes;
    return bytes / size;
}

SAOffset memWrite(void* p, SAOffset size, SAOffset count, SAFile file) {
    MemFile* f = memFile(file);
    const std::size_t bytes = size * count;
    // A write after a seek past the end fills the gap with zeros: with 100 bytes held and the
    // position at 150, writing 8 makes 158 bytes. A write inside the data overwrites and never
    // shortens it.
    if (f->data.size() < f->pos + bytes) f->data.resize(f->pos + bytes, '\0');
    if (bytes) std::memcpy(f->data.data() + f->pos, p, bytes);
    f->pos += bytes;
    f->dirty = true;
    return count;
}

// No bound is checked, as a position past the end is legal: memRead then gives 0 and memWrite
// extends the data.
SAOffset memSeek(SAFile file, SAOffset offset, int whence) {
    MemFile* f = memFile(file);
    const SAOffset base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->data.size() : 0;
    f->pos = base + offset;
    return 0;
}

SAOffset memTell(SAFile file) { return memFile(file)->pos; }

// Reports success without writing; contents stay in memory until the close.
int memFlush(SAFile) { return 0; }

// Takes ownership first, so the memory is freed on every path. A file only read is dropped without
// touching the disk, and a dirty one replaces whatever is at its path.
int memClose(SAFile file) {
    std::unique_ptr<MemFile> f(memFile(file));
    if (!f->dirty) return 0;
    std::FILE* out = std::fopen(f->path.c_str(), "wb");
    bool ok = out != nullptr;
    if (ok) ok = std::fwrite(f->data.data(), 1, f->data.size(), out) == f->data.size();
    // stdio may hold the last bytes until fclose, so a full disk can first appear here; its result
    // counts as much as that of fwrite.
    if (out && std::fclose(out) != 0) ok = false;
    if (!ok && f->failures) f->failures->files.push_back(f->path);
    return ok ? 0 : -1;
}

}  // namespace

SAHooks MemoryFileHooks() {
    SAHooks h;
    // The defaults fill the hooks that are not replaced below, such as error reporting and number
    // parsing.
    SASetupDefaultHooks(&h);
    h.FOpen = memOpen;
    h.FRead = memRead;
    h.FWrite = memWrite;
    h.FSeek = memSeek;
    h.FTell = memTell;
    h.FFlush = memFlush;
    h.FClose = memClose;
    return h;
}

namespace {

SAHooks memHooks() { return MemoryFileHooks(); }

// Shapelib calls and the .cpg name need a bare base: "plan.SHP" gives "plan", while a name that is
// just ".shp" is kept, as nothing would remain.
std::string withoutShpExtension(const std::string& name) {
    if (name.size() > 4) {
        std::string ext = name.substr(name.size() - 4);
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".shp") return name.substr(0, name.size() - 4);
    }
    return name;
}

// A column of a DBF being written.
struct Column {
    std::string Source;  // data-set field; empty for a generic column
    ShpFieldRow::Kind Type = ShpFieldRow::Kind::String;
    // Stays -1 until addColumns stores the number given by DBFAddField.
    int Index = -1;      // in the DBF
};

// The shapefile and the DBF of one output, created anew; the DBF declares
// code page 1250 in its header and by "<base>.cpg".
struct Output {
    // Declared before the handles so that it is destroyed after them: their files hold a pointer
    // to it and may report while closing. For the same reason an Output must not be moved or
    // copied once created.
    FileFailures failures;
    SAHooks hooks = memHooks();
    ShpPtr shp;
    DbfPtr dbf;
    std::vector<Column> columns;

    // Success means the handles exist, not that the data can be stored; that is known only after
    // finish.
    bool create(const std::string& base, int shapeType, std::string& error) {
        // Set only around the two calls, so each file opened by them remembers this list and files
        // opened later on the thread do not report here.
        openingFor = &failures;
        shp.reset(SHPCreateLL(base.c_str(), shapeType, &hooks));
        dbf.reset(DBFCreateLL(base.c_str(), "LDID/200", &hooks));
        openingFor = nullptr;
        // A file closed again during creation has already tried the disk, so its failure is caught
        // here too.
        if (!shp || !dbf || !failures.files.empty()) {
            error = "Nie mogę utworzyć pliku " + base + ".shp";
            return false;
        }
        std::ofstream cpg(base + ".cpg", std::ios::binary | std::ios::trunc);
        cpg << "1250";
        if (!cpg) {
            error = "Nie mogę utworzyć pliku " + base + ".cpg";
            return false;
        }
        return true;
    }

    // `names`, `cols` and `widths` run in parallel, one entry per column. Must follow create and
    // precede the records, which address columns by the Index stored here.
    bool addColumns(const std::vector<std::string>& names, const std::vector<Column>& cols,
                    const std::vector<int>& widths, std::string& error) {
        const std::vector<std::string> unique = UniqueColumnNames(names);
        for (std::size_t i = 0; i < cols.size(); ++i) {
            Column c = cols[i];
            const std::string name = kavro::text::fromUtf8(unique[i], kavro::text::CodePage::Cp1250);
            DBFFieldType type = FTString;
            // The caller's width counts for text only; the numeric kinds replace it below.
            int width = widths[i], decimals = 0;
            if (c.Type == ShpFieldRow::Kind::Integer) {
                type = FTInteger;
                // Eleven characters hold the longest value writeField can produce, "-2147483647".
                width = 11;
            } else if (c.Type == ShpFieldRow::Kind::Double) {
                type = FTDouble;
                // Sixteen characters with six decimals and the point leave nine for the sign and
                // whole part.
                width = 16;
                decimals = 6;
            }
            c.Index = DBFAddField(dbf.get(), name.c_str(), type, width, decimals);
            if (c.Index < 0) {
                error = "Nie mogę dodać pola " + unique[i];
                return false;
            }
            columns.push_back(c);
        }
        return true;
    }

    // Closes both files; false (with the message) when one could not be written.
    bool finish(std::string& error) {
        // The resets run memClose, so the failure list is complete only after both. No write may
        // follow, since the handles are then null.
        shp.reset();
        dbf.reset();
        if (failures.files.empty()) return true;
        error = "Błąd zapisu pliku " + failures.files.front();
        return false;
    }

    // In code page 1250 a character is one byte, which makes the column width a number of
    // characters.
    void writeText(int rec, int col, const std::string& utf8) {
        const std::string bytes = kavro::text::fromUtf8(utf8, kavro::text::CodePage::Cp1250);
        DBFWriteStringAttribute(dbf.get(), rec, col, bytes.c_str());
    }
};

// The data-set field of `source` as its column: text, integer or float.
void writeField(Output& out, int rec, const Column& c, Table& set) {
    // `set` must already stand on the object's record: this reads the current row and does no
    // search. A field missing from the set gives NULL rather than an error.
    const int fi = set.fieldIndex(c.Source);
    if (fi < 0) {
        DBFWriteNULLAttribute(out.dbf.get(), rec, c.Index);
        return;
    }
    Field f = set.field(fi);
    switch (c.Type) {
        case ShpFieldRow::Kind::String:
            // A null text is written as empty text, unlike the numeric kinds, which write a DBF
            // NULL.
            out.writeText(rec, c.Index, f.isNull() ? std::string() : f.asString());
            break;
        case ShpFieldRow::Kind::Integer: {
            if (f.isNull()) {
                DBFWriteNULLAttribute(out.dbf.get(), rec, c.Index);
                break;
            }
            const std::int64_t v = f.asInteger();
            // Values outside the int range are held at its ends instead of wrapping: 3000000000
            // becomes 2147483647. The lower end is -2147483647, one above the smallest int.
            DBFWriteIntegerAttribute(out.dbf.get(), rec, c.Index,
                                     static_cast<int>(std::clamp<std::int64_t>(v, -2147483647, 2147483647)));
            break;
        }
        case ShpFieldRow::Kind::Double: {
            const double v = f.isNull() ? 1e20 : f.asFloat();
            // The negated comparison also sends NaN to NULL, along with any magnitude from 1e20
            // up.
            if (!(std::fabs(v) < 1e20) || f.isNull())
                DBFWriteNULLAttribute(out.dbf.get(), rec, c.Index);
            else
                DBFWriteDoubleAttribute(out.dbf.get(), rec, c.Index, v);
            break;
        }
    }
}

// Used when a shape has no row in the data set: the DBF still needs a record at that number, or
// the following attributes would belong to the wrong shapes.
void writeNulls(Output& out, int rec) {
    for (const Column& c : out.columns) DBFWriteNULLAttribute(out.dbf.get(), rec, c.Index);
}

// The columns of the selected fields of a row.
void fieldColumns(const ShpLayerRow& row, std::vector<std::string>& names, std::vector<Column>& cols,
                  std::vector<int>& widths) {
    for (const ShpFieldRow& f : row.Fields) {
        if (!f.Selected) continue;
        names.push_back(f.TargetField.empty() ? f.SourceField : f.TargetField);
        cols.push_back({f.SourceField, f.Type, -1});
        // DBF text columns are 1 to 254 bytes wide: a size of 0 becomes 1, and 300 becomes 254.
        widths.push_back(std::clamp(f.Size, 1, 254));
    }
}

// `Zbior` decides whether a data set is opened at all; for points `Typ_z` must be set as well.
struct LayerInfo {
    std::int32_t Nr = 0;
    bool Zbior = false, Typ_z = false;
};

std::optional<LayerInfo> layerByName(Ttabele& table, const std::string& name) {
    Table opis = table.Opis.openAnother(OpenMode::ReadOnly);
    for (opis.first(); opis.hasCurrent();) {
        // Case is ignored and the scan stops at the first match, so of two layers whose names
        // differ only in case the earlier row is used.
        if (kavro::text::equalsNoCase(opis["Nazwa"].asString(), name))
            return LayerInfo{static_cast<std::int32_t>(opis["Nr"].asInteger()), opis["Zbior"].asBool(),
                             opis["Typ_z"].asBool()};
        opis.next();
        if (opis.eof()) break;
    }
    return std::nullopt;
}

std::optional<LayerInfo> layerByNr(Ttabele& table, std::int32_t nr) {
    Table opis = table.Opis.openAnother(OpenMode::ReadOnly);
    // findKey below searches by the current index, so this has to come first.
    opis.setIndex(IndexOrEmpty(opis, "nr"));
    if (!opis.findKey({Value(nr)})) return std::nullopt;
    return LayerInfo{nr, opis["Zbior"].asBool(), opis["Typ_z"].asBool()};
}

// The data set of a layer, open read-only on its key; closed when it has none.
Table openDataSet(Ttabele& table, std::int32_t nr) {
    const std::string path = kavro::datasets::DataSetPath(table, nr);
    // The closed Table is the "no data set" answer; callers test isOpen before using it.
    if (!std::filesystem::exists(path)) return Table();
    Table set = Table::open(path, OpenMode::ReadOnly);
    // Writers look up rows with findKey by object or point number, which relies on this order.
    set.setIndex(IndexOrEmpty(set, "id_o"));
    return set;
}

// The vertex chains (l rows) of the map read in one pass, for an export that
// takes a good share of the objects: an object's chain is then walked in
// memory the way Ttabele::LoadObject walks it, from its first row in Id order
// up to the row whose Next is 0 or the first row's Id.
class Chains {
public:
    explicit Chains(Ttabele& table) {
        Table l = table.L.openAnother(OpenMode::ReadOnly);
        const int iId = l.fieldIndex("Id"), iX = l.fieldIndex("x"), iY = l.fieldIndex("y"),
                  iNext = l.fieldIndex("Next");
        // Leaves `usable_` false, so forObjects gives no chains and each object goes through
        // LoadObject.
        if (iId < 0 || iX < 0 || iY < 0 || iNext < 0) return;
        l.readFields({iId, iX, iY, iNext}, [&](std::int64_t, const std::vector<Value>& v) {
            rows_.push_back({v[0].asInteger(), v[1].asFloat(), v[2].asFloat(), v[3].asInteger()});
        });
        const auto byId = [](const Row& a, const Row& b) { return a.id < b.id; };
        // Read in row-id order, which is Id order in a table keyed by it.
        if (!std::is_sorted(rows_.begin(), rows_.end(), byId)) std::stable_sort(rows_.begin(), rows_.end(), byId);
        usable_ = true;
    }
    bool usable() const { return usable_; }

    // The chain from row `id` as (X, Y) in `out`, a closed chain with its
    // first vertex again at the end when `appendClosing`. False when the
    // chain is longer than a buffer (LoadObject then says so).
    bool load(std::int64_t id, bool appendClosing, std::vector<std::pair<double, double>>& out) const {
        out.clear();
        auto it = std::lower_bound(rows_.begin(), rows_.end(), id, [](const Row& r, std::int64_t k) { return r.id < k; });
        // An unknown first row is an empty chain, not a failure; the caller skips such an object
        // without trying LoadObject.
        if (it == rows_.end() || it->id != id) return true;
        bool closed = false;
        // Rows are taken by position, and Next serves only to find the end. Rows 5, 6, 7 with Next
        // 6, 7, 5 give three vertices and a closed chain; with 0 in the last they give the same
        // three, open. Running out of rows also ends it as open.
        for (; it != rows_.end(); ++it) {
            // Tested before adding, so a chain of exactly MaxVertices still passes.
            if (out.size() == static_cast<std::size_t>(Ttabele::MaxVertices)) return false;
            out.emplace_back(it->x, it->y);
            if (it->next == 0) break;
            if (it->next == id) {
                closed = true;
                break;
            }
        }
        if (appendClosing && closed) {
            // The repeated vertex needs room as well: a closed chain that already fills the buffer
            // is refused when it has to be added.
            if (out.size() == static_cast<std::size_t>(Ttabele::MaxVertices)) return false;
            out.push_back(out.front());
        }
        return true;
    }

private:
    struct Row {
        std::int64_t id;
        double x, y;
        std::int64_t next;
    };
    std::vector<Row> rows_;
    bool usable_ = false;
};

// The chains read once a file of the export takes objects for at least a
// 128th of the l rows (a walk from the table costs a query or more).
struct ChainSource {
    Ttabele& table;
    std::optional<Chains> chains;
    // Negative until counted; the count is taken once and reused for later files.
    std::int64_t rows = -1;

    // The returned pointer refers to this object's own storage, so it holds as long as the
    // ChainSource does. Null means walking each object with LoadObject.
    const Chains* forObjects(std::size_t objects) {
        // Once read, the chains serve every later file, however few its objects; an unusable read
        // is remembered and not repeated.
        if (chains) return chains->usable() ? &*chains : nullptr;
        if (rows < 0) rows = table.L.openAnother(OpenMode::ReadOnly).recordCount();
        // With 12800 rows, 100 objects reach the threshold and 99 do not.
        if (static_cast<std::int64_t>(objects) * 128 < rows) return nullptr;
        chains.emplace(table);
        return chains->usable() ? &*chains : nullptr;
    }
};

// Types whose vertices can come from Chains. The remaining exported letters, 'l', 'd' and 'u', go
// through LoadObject.
bool isChainLetter(char c) { return c == 'S' || c == 'b' || c == 'h' || c == 'o' || c == 's' || c == 'z'; }

// Shares no letter with isAreaLetter, so an object lands in at most one of the two files. Case
// matters: 'S' and 's' are separate types.
bool isArcLetter(char c) { return c == 'S' || c == 'b' || c == 'h' || c == 'l' || c == 'o' || c == 's'; }
bool isAreaLetter(char c) { return c == 'd' || c == 'u' || c == 'z'; }

// One of the two object files of a row.
bool writeLayerShapefile(Ttabele& table, const ShpExportRequest& req, const ShpLayerRow& row,
                         const LayerInfo& layer, bool polygons, ChainSource& source, ShpExportResult& result) {
    const std::string base = req.Folder + "/" + row.Target + (polygons ? "_POLYGON" : "_ARC");
    Output out;
    if (!out.create(base, polygons ? SHPT_POLYGON : SHPT_ARC, result.Error)) return false;
    Table set = layer.Zbior ? openDataSet(table, layer.Nr) : Table();
    const bool withFields = set.isOpen() && row.HasFields;
    {
        std::vector<std::string> names;
        std::vector<Column> cols;
        std::vector<int> widths;
        if (withFields) fieldColumns(row, names, cols, widths);
        // A DBF needs a column, so with no data set or no field selected a lone "id" is used; its
        // empty Source marks it as generic.
        if (cols.empty()) {
            names = {"id"};
            cols = {{"", ShpFieldRow::Kind::Integer, -1}};
            widths = {11};
        }
        if (!out.addColumns(names, cols, widths, result.Error)) return false;
    }
    const bool generic = out.columns.size() == 1 && out.columns[0].Source.empty();

    struct Item {
        std::int32_t idO, id;
        char typ;
    };
    // Objects are collected before any is written because their number decides whether the chains
    // are worth reading.
    std::vector<Item> items;
    {
        Table o = table.O.openAnother(OpenMode::ReadOnly);
        o.setIndex(IndexOrEmpty(o, "war"));
        o.setRange({Value(), Value(layer.Nr)}, {Value(), Value(layer.Nr)});
        const bool hasOzn = o.hasField("ozn");
        for (o.first(); o.hasCurrent();) {
            const std::string typ = o["Typ"].asString();
            const char letter = typ.empty() ? 0 : typ[0];
            const bool wanted = polygons ? isAreaLetter(letter) : isArcLetter(letter);
            // With MarkedOnly and no "ozn" field nothing counts as marked, and the file comes out
            // without shapes.
            bool ok = wanted && (!req.MarkedOnly || (hasOzn && o["ozn"].asBool()));
            if (ok && req.InRange)
                ok = req.InRange(o["Min_x"].asFloat(), o["Min_y"].asFloat(), o["Max_x"].asFloat(),
                                 o["Max_y"].asFloat());
            if (ok)
                items.push_back({static_cast<std::int32_t>(o["Id_o"].asInteger()),
                                 static_cast<std::int32_t>(o["Id"].asInteger()), letter});
            o.next();
            if (o.eof()) break;
        }
    }
    const Chains* chains = source.forObjects(items.size());
    std::vector<std::pair<double, double>> chain;
    std::vector<double> xs, ys;
    int rec = 0;
    for (const Item& it : items) {
        xs.clear();
        ys.clear();
        // A 'z' chain is loaded without its closing vertex because the polygon step below adds it.
        // When load refuses a chain, the else branch tries LoadObject.
        if (chains && isChainLetter(it.typ) && chains->load(it.id, it.typ != 'z', chain)) {
            // Skipped before anything is written and without advancing `rec`, so shape and
            // attribute numbers stay equal.
            if (chain.empty()) continue;
            for (const auto& [x, y] : chain) {
                // The axes are swapped: the map's Y becomes the shapefile's x. A vertex with X 5
                // and Y 7 is written as (7, 5).
                xs.push_back(RoundedCoordinate(req.XYDecimals, y));
                ys.push_back(RoundedCoordinate(req.XYDecimals, x));
            }
        } else {
            // LoadObject leaves its result in the table's shared vertex buffer, so it is copied
            // out before the next object is loaded.
            if (!table.LoadObject(it.idO, it.id, it.typ) || table.VertexCount < 1) continue;
            for (int i = 0; i < table.VertexCount; ++i) {
                const auto& v = table.Vertices[static_cast<std::size_t>(i)];
                xs.push_back(RoundedCoordinate(req.XYDecimals, v.Y));
                ys.push_back(RoundedCoordinate(req.XYDecimals, v.X));
            }
        }
        // Shapefile rings must end on their first vertex. The comparison uses rounded values, as
        // those are what is stored; both branches above guarantee at least one vertex.
        if (polygons && (xs.front() != xs.back() || ys.front() != ys.back())) {
            xs.push_back(xs.front());
            ys.push_back(ys.front());
        }
        const int start = 0;
        SHPObject* obj = SHPCreateObject(polygons ? SHPT_POLYGON : SHPT_ARC, -1, 1, &start, nullptr,
                                         static_cast<int>(xs.size()), xs.data(), ys.data(), nullptr, nullptr);
        // Puts the ring in the vertex order the format expects, clockwise for an outer ring.
        if (polygons) SHPRewindObject(out.shp.get(), obj);
        // -1 appends, so the shape gets the next number, which `rec` follows for the DBF. The
        // object is freed before the result is tested, on failure too.
        const int written = SHPWriteObject(out.shp.get(), -1, obj);
        SHPDestroyObject(obj);
        if (written < 0) {
            result.Error = "Błąd zapisu pliku " + base + ".shp";
            return false;
        }
        if (generic) {
            DBFWriteIntegerAttribute(out.dbf.get(), rec, out.columns[0].Index, rec);
        } else if (set.findKey({Value(it.idO)})) {
            for (const Column& c : out.columns) writeField(out, rec, c, set);
        } else {
            writeNulls(out, rec);
        }
        ++rec;
        ++result.Shapes;
    }
    if (!out.finish(result.Error)) return false;
    // Counted only after finish has stored the file; Shapes has been counted as records were made.
    ++result.Files;
    return true;
}

}  // namespace

std::vector<std::string> UniqueColumnNames(const std::vector<std::string>& wanted) {
    std::vector<std::string> out;
    std::set<std::string> taken;
    // Names are compared in upper case, so "Pole" and "pole" clash.
    const auto key = [](const std::string& s) { return kavro::text::toUpper(s); };
    const auto cut = [](const std::string& utf8, std::size_t bytes) {
        // At most `bytes` characters of code page 1250, one byte each.
        return kavro::text::leftChars(utf8, bytes);
    };
    for (const std::string& w0 : wanted) {
        std::string w = cut(w0.empty() ? std::string("pole") : w0, 10);
        std::string name = w;
        for (int n = 1; taken.count(key(name)); ++n) {
            const std::string suffix = "_" + std::to_string(n);
            // Cuts the wanted name, not the previous attempt, to keep within ten characters.
            // "Powierzchnia" and "powierzchnia2" give "Powierzchn" and "powierzc_1"; the suffix
            // "_10" would leave seven characters.
            name = cut(w, 10 - suffix.size()) + suffix;
        }
        taken.insert(key(name));
        out.push_back(name);
    }
    return out;
}

// Keeps the name a single path component, so appending it to the folder cannot lead elsewhere. Any
// ".." is refused, even inside a name such as "a..b".
bool SafeFileBase(std::string_view base) {
    if (base.empty() || base == "." ) return false;
    if (base.find("..") != std::string_view::npos) return false;
    // Unsigned, because with a signed char the bytes of UTF-8 letters would be negative and fail
    // the test against 0x20.
    for (unsigned char c : base)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f || c == ':') return false;
    return true;
}

std::vector<ShpLayerRow> LayerRows(Ttabele& table) {
    std::vector<ShpLayerRow> rows;
    if (!table.HasMapTables()) return rows;
    Table opis = table.Opis.openAnother(OpenMode::ReadOnly);
    opis.setIndex(IndexOrEmpty(opis, "nr"));
    for (opis.first(); opis.hasCurrent();) {
        ShpLayerRow r;
        r.Name = opis["Nazwa"].asString();
        r.Target = r.Name;
        if (opis["Zbior"].asBool()) {
            Table set = openDataSet(table, static_cast<std::int32_t>(opis["Nr"].asInteger()));
            if (set.isOpen()) {
                r.HasFields = true;
                const auto& defs = set.fields();
                // Starts at 1: the first field of the set is not offered as a column.
                for (std::size_t i = 1; i < defs.size(); ++i) {
                    ShpFieldRow f;
                    f.SourceField = defs[i].name;
                    // Only a proposal; cut names may coincide, and addColumns separates them when
                    // the file is made.
                    f.TargetField = kavro::text::leftChars(defs[i].name, 10);
                    switch (defs[i].type) {
                        case FieldType::Int16:
                        case FieldType::Int32:
                        case FieldType::AutoInc: f.Type = ShpFieldRow::Kind::Integer; break;
                        case FieldType::Float: f.Type = ShpFieldRow::Kind::Double; break;
                        default: f.Type = ShpFieldRow::Kind::String; break;
                    }
                    // These widths matter for columns exported as text; addColumns sets its own
                    // for integers and floats.
                    f.Size = defs[i].type == FieldType::Text ? defs[i].size
                             : defs[i].type == FieldType::Date ? 10
                             : defs[i].type == FieldType::Bool ? 5
                                                                : 254;
                    r.Fields.push_back(f);
                }
            }
        }
        rows.push_back(std::move(r));
        opis.next();
        if (opis.eof()) break;
    }
    return rows;
}

bool WritePointShapefile(Ttabele& table, const std::string& fileName, std::int32_t layer, bool markedOnly,
                         const ShpLayerRow* row, int xyDecimals, const RangeTest& inRange, std::string& error,
                         int* written) {
    try {
        const std::string base = withoutShpExtension(fileName);
        Output out;
        if (!out.create(base, SHPT_POINT, error)) return false;
        Table set;
        // Attributes need a single layer, as a negative `layer` takes points of all layers and
        // there is no one data set for them.
        if (row && row->HasFields && layer >= 0) {
            const auto info = layerByNr(table, layer);
            if (info && info->Zbior && info->Typ_z) set = openDataSet(table, layer);
        }
        std::vector<std::string> names;
        std::vector<Column> cols;
        std::vector<int> widths;
        if (set.isOpen()) fieldColumns(*row, names, cols, widths);
        const bool generic = cols.empty();
        if (generic) {
            names = {"id", "numer", "kod"};
            cols = {{"", ShpFieldRow::Kind::Integer, -1}, {"", ShpFieldRow::Kind::String, -1},
                    {"", ShpFieldRow::Kind::String, -1}};
            widths = {11, 20, 10};
        }
        if (!out.addColumns(names, cols, widths, error)) return false;

        Table p = table.Points.openAnother(OpenMode::ReadOnly);
        // One layer's points through its index, in the same Id_p order.
        const std::string byLayer = layer >= 0 ? IndexOrEmpty(p, "war") : std::string();
        p.setIndex(byLayer);
        // Without the index no range is set and the whole table is walked; the layer test in the
        // loop then does the selecting.
        if (!byLayer.empty()) p.setRange({Value(layer)}, {Value(layer)});
        // Bound once before the loop and read anew at each row, which saves looking the names up
        // for every point.
        const Field fId = p.field("Id_p"), fNum = p.field("Numer"), fX = p.field("X"), fY = p.field("Y"),
                    fKod = p.field("Kod"), fWar = p.field("Warstwa"), fOzn = p.field("Ozn");
        int n = 0;
        for (p.first(); p.hasCurrent();) {
            bool take = (layer < 0 || fWar.asInteger() == layer) && (!markedOnly || fOzn.asBool());
            const double X = RoundedCoordinate(xyDecimals, fX.asFloat()), Y = RoundedCoordinate(xyDecimals, fY.asFloat());
            // Also drops NaN, through the negated comparisons. Rounding comes first, so the limit
            // and the range test see the coordinates that would be written.
            if (take && (fX.isNull() || fY.isNull() || !(std::fabs(X) < 1e15) || !(std::fabs(Y) < 1e15))) take = false;
            if (take && inRange) take = inRange(X, Y, X, Y);
            if (take) {
                // Y is passed as x and X as y, the same swap as for objects.
                SHPObject* obj = SHPCreateSimpleObject(SHPT_POINT, 1, &Y, &X, nullptr);
                const int w = SHPWriteObject(out.shp.get(), -1, obj);
                SHPDestroyObject(obj);
                if (w < 0) {
                    error = "Błąd zapisu pliku " + base + ".shp";
                    return false;
                }
                if (generic) {
                    // The generic id counts from 1, while the DBF record number counts from 0.
                    DBFWriteIntegerAttribute(out.dbf.get(), n, out.columns[0].Index, n + 1);
                    out.writeText(n, out.columns[1].Index, fNum.asString());
                    out.writeText(n, out.columns[2].Index, table.GetCodeText(static_cast<std::int32_t>(fKod.asInteger())));
                } else if (set.findKey({Value(fId.asInteger())})) {
                    for (const Column& c : out.columns) writeField(out, n, c, set);
                } else {
                    writeNulls(out, n);
                }
                ++n;
            }
            p.next();
            if (p.eof()) break;
        }
        if (!out.finish(error)) return false;
        // Set only on success; on failure the caller's variable keeps its value.
        if (written) *written = n;
        return true;
    } catch (const DbError& e) {
        error = e.message();
        return false;
    }
}

ShpExportResult ExportLayers(Ttabele& table, const ShpExportRequest& req) {
    ShpExportResult result;
    std::error_code ec;
    std::filesystem::create_directories(req.Folder, ec);
    // The directory itself is tested, not the error code, so an existing folder is accepted.
    if (!std::filesystem::is_directory(req.Folder)) {
        result.Error = "Nie mogę utworzyć katalogu";
        return result;
    }
    try {
        // Shared by all layers, so the vertex rows are read at most once per export.
        ChainSource chains{table, std::nullopt, -1};
        for (const ShpLayerRow& row : req.Layers) {
            if (!row.Selected) continue;
            // Checked before the name enters any path, and the whole export stops on a refusal.
            // Layers already written stay on disk.
            if (!SafeFileBase(row.Target)) {
                result.Error = "Niedozwolona nazwa pliku: " + row.Target;
                return result;
            }
            const auto layer = layerByName(table, row.Name);
            // A row whose layer is no longer in the map is passed over without an error.
            if (!layer) continue;
            if (!writeLayerShapefile(table, req, row, *layer, false, chains, result)) return result;
            int n = 0;
            // Every point of the layer: the mark choice is the objects'.
            if (!WritePointShapefile(table, req.Folder + "/" + row.Target + "_POINT", layer->Nr, false, &row,
                                     req.XYDecimals, req.InRange, result.Error, &n))
                return result;
            // WritePointShapefile returns only its point count, so its file is added here;
            // writeLayerShapefile updates the totals itself.
            ++result.Files;
            result.Shapes += n;
            if (!writeLayerShapefile(table, req, row, *layer, true, chains, result)) return result;
        }
        // Reached only when no layer failed. On an earlier return the totals still tell what had
        // been written.
        result.Done = true;
    } catch (const DbError& e) {
        result.Error = e.message();
    }
    return result;
}

}  // namespace kavro::exchange::shp
