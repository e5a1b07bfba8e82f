/*
 * Moves a map's layers, code assignments, folders and extra point columns between an ini file and
 * the project's tables, with a LayerSet as the form in between. ReadLayerSetFile builds and checks
 * that form and WriteLayerSetFile puts it on disk under the same keys; neither works on a table.
 * Saving walks the tables into a set and hands it to the writer. Loading applies a set only once
 * the whole file has passed the checks: first the layers, if the file carries the mark, then the
 * point columns.
 */
#include "core/store/layersetfile.h"

#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "core/store/Ttabele.h"
#include "core/store/rows.h"
#include "core/store/tablefiles.h"
#include "platform/db/query.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::store {

using kavro::db::FieldType;

namespace {

// An empty type marks a name that is listed but has no field type here; a data set field of that
// type is dropped on loading, as one with an unlisted name is.
struct TypeName {
    const char* name;
    std::optional<FieldType> type;
};

// Reading order: the first entry of a type is also the name it is written as.
const TypeName kTypeNames[] = {
    {"ftstring", FieldType::Text},   {"ftsmallint", FieldType::Int16}, {"ftinteger", FieldType::Int32},
    {"ftword", FieldType::Int32},    {"ftboolean", FieldType::Bool},   {"ftfloat", FieldType::Float},
    {"ftcurrency", FieldType::Float}, {"ftbcd", FieldType::Float},     {"ftdate", FieldType::Date},
    {"fttime", std::nullopt},        {"ftdatetime", std::nullopt},     {"ftbytes", FieldType::Blob},
    {"ftvarbytes", FieldType::Blob}, {"ftblob", FieldType::Blob},      {"ftmemo", FieldType::Memo},
    {"ftgraphic", FieldType::Blob},  {"ftunknown", std::nullopt},
};

constexpr int kMaxTextSize = 4000;      // the engine's widest text field
constexpr int kMaxPointTextSize = 255;  // a point column's size is one byte
// This limit and those below count bytes, since they are compared with std::string sizes.
constexpr std::size_t kMaxFieldName = 255;
constexpr std::size_t kMaxLayerName = 250;  // opis Nazwa
constexpr std::size_t kMaxFolderName = 100;  // folder Nazwa
constexpr std::size_t kMaxSetFieldName = 20;  // opis N_n, N_p
constexpr std::size_t kMaxCodeText = 250;

std::string str(int v) { return std::to_string(v); }

// The bytes are taken as unsigned: with a signed char, accented letters above 0x7f would be
// negative and count as control characters.
bool hasControl(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// The size test in the last line must come before substr(): for a two-letter name, size() - 3
// would wrap round and substr() would throw. Thus "db" passes, while "x.DB" and ".db" are refused.
// The double quote is refused as well.
bool acceptableFieldName(std::string_view name) {
    if (name.empty() || name.size() > kMaxFieldName || hasControl(name)) return false;
    if (name.find('"') != std::string_view::npos) return false;
    return !(name.size() >= 3 && kavro::text::equalsNoCase(name.substr(name.size() - 3), ".db"));
}

// Collects the first fault met; later checks are skipped once there is one.
class Checker {
public:
    // The empty message stands for "no fault yet", so fail() has to be given a text that is not
    // empty.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    void fail(const std::string& what) {
        if (ok()) error_ = what;
    }
    // The range includes 0 and max. The reader calls this ahead of its loops, so a negative or
    // huge count stops it before any entry is read.
    void count(int n, int max, const std::string& what) {
        if (n < 0 || n > max) fail("Niepoprawna liczba " + what + ": " + str(n) + " (dopuszczalne od 0 do " + str(max) + ").");
    }
    void text(const std::string& s, std::size_t max, const std::string& what) {
        if (s.size() > max) fail(what + " jest dłuższa niż " + std::to_string(max) + " znaków.");
        else if (hasControl(s)) fail(what + " zawiera znaki sterujące.");
    }

private:
    std::string error_;
};

// Used for the duplicate check, so that names differing only in letter case count as the same
// field.
std::string lowerKey(const std::string& s) { return kavro::text::toLower(s); }

// Checks what makeDataSet() relies on when it creates the table. "id_o" is in the names from the
// start because makeDataSet() puts its own Id_o first, and a listed field of that name would
// collide with it.
void checkDataSet(Checker& c, const LayerSetLayer& l, const std::string& where) {
    std::set<std::string> names{"id_o"};
    bool numberFieldKept = l.NumberField.empty();
    for (const LayerSetField& f : l.Fields) {
        const std::optional<FieldType> t = FieldTypeOfName(f.TypeName);
        // Comes before the other tests, so a field that will not be created cannot refuse the file
        // through its name or size. It does not count as the number field either.
        if (!t) continue;  // skipped on loading
        if (!acceptableFieldName(f.Name)) return c.fail(where + ": niepoprawna nazwa pola \"" + f.Name + "\".");
        if (!names.insert(lowerKey(f.Name)).second)
            return c.fail(where + ": pole " + f.Name + " występuje więcej niż raz.");
        // Only text has a size to check: 0 and 4001 are refused, 1 and 4000 pass. The size of
        // other types is ignored when the table is made.
        if (*t == FieldType::Text && (f.Size < 1 || f.Size > kMaxTextSize))
            return c.fail(where + ": długość pola " + f.Name + " musi wynosić od 1 do " + str(kMaxTextSize) + ".");
        if (kavro::text::equalsNoCase(f.Name, l.NumberField)) numberFieldKept = true;
    }
    // makeDataSet() builds an index on the number field, so that field must be among those really
    // created. A layer that names no number field gets no such index and passes.
    if (!numberFieldKept) c.fail(where + ": zbiór danych nie ma pola numeru " + l.NumberField + ".");
}

}  // namespace

// Takes the first match, so Float gives "ftfloat" although "ftcurrency" and "ftbcd" read as Float
// too. A field read as "ftword" and created as Int32 is therefore saved later as "ftinteger".
std::string FieldTypeName(FieldType type) {
    for (const TypeName& t : kTypeNames)
        if (t.type == type) return t.name;
    return "ftunknown";
}

// The match is exact, letter case included. An empty result means either an unlisted name or a
// listed one without a type; callers cannot tell the two apart.
std::optional<FieldType> FieldTypeOfName(std::string_view name) {
    for (const TypeName& t : kTypeNames)
        if (name == t.name) return t.type;
    return std::nullopt;
}

// The result holds either a set or an error text, never both. Faults in the content are gathered
// in the Checker, whose first message is the one reported, and each loop stops as soon as there is
// one.
LayerSetReading ReadLayerSetFile(const std::string& fileName) {
    LayerSetReading r;
    if (!kavro::fs::exists(fileName)) {
        r.Error = "Brak pliku " + fileName + ".";
        return r;
    }
    // Held by pointer so that the try block covers just the opening, while the object lives on for
    // the rest of the function.
    std::unique_ptr<TBigIniFile> ini;
    try {
        ini = std::make_unique<TBigIniFile>(fileName);
    } catch (const kavro::IniError& e) {
        r.Error = "Nie można odczytać pliku " + fileName + ": " + e.what();
        return r;
    }
    TBigIniFile& f = *ini;
    LayerSet set;
    Checker c;
    // Without exactly "ok" here, the layers, codes and folders are left unread and the file counts
    // as a list of point columns only.
    set.Marked = f.ReadString("Warstwy", "tvo", "") == "ok";
    if (set.Marked) {
        const int layers = f.ReadInteger("Warstwy", "lwar", 0);
        const int codes = f.ReadInteger("Warstwy", "lowik", 0);
        const int folders = f.ReadInteger("foldery", "ile", 0);
        // All three counts are checked before the first loop, so a bad number of codes also keeps
        // the folders and layers from being read.
        c.count(layers, MaxLayerSetLayers, "warstw");
        c.count(codes, MaxLayerSetCodes, "kodów");
        c.count(folders, MaxLayerSetFolders, "folderów");
        for (int k = 0; c.ok() && k < folders; ++k) {
            LayerSetFolder d{f.ReadString("folder", "nazwa" + str(k), ""), f.ReadString("folder", "nfolder" + str(k), "")};
            c.text(d.Name, kMaxFolderName, "Nazwa folderu " + str(k));
            c.text(d.Parent, kMaxFolderName, "Nazwa folderu nadrzędnego " + str(k));
            set.Folders.push_back(std::move(d));
        }
        // Layer numbers seen so far. They must be unique because the number also names the layer's
        // data set table, and two layers with one number would share it.
        std::set<std::int32_t> numbers;
        for (int i = 0; c.ok() && i < layers; ++i) {
            const std::string s = "war" + str(i);
            LayerSetLayer l;
            // A missing number falls back to the position, and that value is checked like a
            // written one: if war0 has nr=1 and war1 has none, war1 also gets 1 and the file is
            // refused as having a duplicate.
            l.Nr = f.ReadInteger(s, "nr", i);
            l.Name = f.ReadString(s, "nazwa", str(i));
            l.Selectable = f.ReadBool(s, "wybieralna", true);
            l.Editable = f.ReadBool(s, "edytowalna", false);
            l.Visible = f.ReadBool(s, "widoczna", true);
            l.Colour = f.ReadInteger(s, "kolor", 1);
            l.LineType = f.ReadInteger(s, "typ_lini", 255);
            l.HasDataSet = f.ReadBool(s, "zbior", false);
            l.PointDataSet = f.ReadBool(s, "typ_z", false);
            l.Kind = f.ReadString(s, "typ_w", "");
            l.NumberField = f.ReadString(s, "n_n", "");
            l.AreaField = f.ReadString(s, "n_p", "");
            l.Order = f.ReadInteger(s, "kolej", i + 1);
            l.Folder = f.ReadString(s, "folder", "");
            const std::string where = "Warstwa " + str(i);
            if (l.Nr < 0) c.fail(where + ": niepoprawny numer warstwy " + str(l.Nr) + ".");
            else if (!numbers.insert(l.Nr).second) c.fail(where + ": numer warstwy " + str(l.Nr) + " występuje więcej niż raz.");
            // The bounds are those of a signed 16-bit number; the default of 255 lies within them.
            if (l.LineType < -32768 || l.LineType > 32767) c.fail(where + ": niepoprawny typ linii " + str(l.LineType) + ".");
            c.text(l.Name, kMaxLayerName, where + ": nazwa");
            c.text(l.Folder, kMaxFolderName, where + ": nazwa folderu");
            c.text(l.NumberField, kMaxSetFieldName, where + ": nazwa pola numeru");
            c.text(l.AreaField, kMaxSetFieldName, where + ": nazwa pola powierzchni");
            if (l.Kind.size() > 1) c.fail(where + ": niepoprawny rodzaj warstwy \"" + l.Kind + "\".");
            if (c.ok() && l.HasDataSet) {
                // The stored count is one more than the number of fields listed, so the limit is
                // one higher too. With ldane0=4 the loop reads nazwa1 to nazwa3; 0 and 1 both mean
                // no fields.
                const int n = f.ReadInteger("Warstwy", "ldane" + str(i), 0);
                c.count(n, MaxLayerSetColumns + 1, "pól zbioru danych warstwy " + str(i));
                const std::string d = "dane" + str(i);
                for (int j = 1; c.ok() && j < n; ++j)
                    l.Fields.push_back({f.ReadString(d, "nazwa" + str(j), ""), f.ReadString(d, "typ" + str(j), ""),
                                        f.ReadInteger(d, "roz" + str(j), 0)});
                if (c.ok()) checkDataSet(c, l, where);
            }
            set.Layers.push_back(std::move(l));
        }
        for (int k = 0; c.ok() && k < codes; ++k) {
            // Missing entries default to their position, so an empty entry 5 becomes code 5 on
            // layer 5.
            LayerSetCode code{f.ReadInteger("owik", "kod" + str(k), k), f.ReadInteger("owik", "war" + str(k), k),
                              f.ReadString("owik", "kodz" + str(k), "")};
            c.text(code.Text, kMaxCodeText, "Kod " + str(k));
            set.Codes.push_back(std::move(code));
        }
    }
    // Read with or without the mark. These sections count from 1, punkty1 up to punkty<ile>,
    // unlike the layers, which start at war0.
    const int columns = f.ReadInteger("punkty", "ile", 0);
    c.count(columns, MaxLayerSetColumns, "kolumn tabeli punktów");
    for (int n = 1; c.ok() && n <= columns; ++n) {
        const std::string s = "punkty" + str(n);
        LayerSetField col{f.ReadString(s, "nazwa", ""), f.ReadString(s, "typ", ""), f.ReadInteger(s, "roz", 0)};
        if (!acceptableFieldName(col.Name)) c.fail("Niepoprawna nazwa kolumny tabeli punktów \"" + col.Name + "\".");
        // Size 0 is allowed at this point because the types without a length carry it;
        // addPointColumns() turns away a text column of size 0.
        if (col.Size < 0 || col.Size > kMaxPointTextSize)
            c.fail("Długość kolumny " + col.Name + " tabeli punktów musi wynosić od 0 do " + str(kMaxPointTextSize) + ".");
        set.PointColumns.push_back(std::move(col));
    }
    // A set with a fault is dropped whole, including the faulty entry that was still pushed onto
    // its list, so callers never get half a file.
    if (c.ok()) r.Set = std::move(set);
    else r.Error = "Plik " + fileName + " nie został wczytany. " + c.error();
    return r;
}

// Writes the set as it stands, without checking it; limits and names are tested when the file is
// read.
void WriteLayerSetFile(const std::string& fileName, const LayerSet& set) {
    std::error_code ec;
    // The error code form does not throw, so a file that is not there yet is no problem.
    // ClearSections() below empties whatever was loaded if the old file could not be removed.
    std::filesystem::remove(fileName, ec);
    TBigIniFile f(fileName);
    f.ClearSections();
    if (set.Marked) {
        f.WriteInteger("Warstwy", "lwar", static_cast<int>(set.Layers.size()));
        f.WriteString("Warstwy", "tvo", "ok");
        for (std::size_t i = 0; i < set.Layers.size(); ++i) {
            const LayerSetLayer& l = set.Layers[i];
            const std::string s = "war" + std::to_string(i);
            f.WriteInteger(s, "nr", l.Nr);
            f.WriteString(s, "nazwa", l.Name);
            f.WriteBool(s, "wybieralna", l.Selectable);
            f.WriteBool(s, "edytowalna", l.Editable);
            f.WriteBool(s, "widoczna", l.Visible);
            f.WriteInteger(s, "kolor", l.Colour);
            f.WriteInteger(s, "typ_lini", l.LineType);
            f.WriteBool(s, "zbior", l.HasDataSet);
            f.WriteBool(s, "typ_z", l.PointDataSet);
            f.WriteString(s, "typ_w", l.Kind);
            f.WriteString(s, "n_n", l.NumberField);
            f.WriteString(s, "n_p", l.AreaField);
            f.WriteString(s, "folder", l.Folder);
            f.WriteInteger(s, "kolej", l.Order);
            if (!l.HasDataSet) continue;
            // One more than the number of fields, as the reader expects: three fields give ldane=4
            // and the keys nazwa1 to nazwa3.
            f.WriteInteger("Warstwy", "ldane" + std::to_string(i), static_cast<int>(l.Fields.size()) + 1);
            const std::string d = "dane" + std::to_string(i);
            for (std::size_t j = 0; j < l.Fields.size(); ++j) {
                const std::string n = std::to_string(j + 1);
                f.WriteString(d, "nazwa" + n, l.Fields[j].Name);
                f.WriteString(d, "typ" + n, l.Fields[j].TypeName);
                f.WriteInteger(d, "roz" + n, l.Fields[j].Size);
            }
        }
        for (std::size_t k = 0; k < set.Codes.size(); ++k) {
            const std::string n = std::to_string(k);
            f.WriteInteger("owik", "kod" + n, set.Codes[k].Code);
            f.WriteInteger("owik", "war" + n, set.Codes[k].Layer);
            f.WriteString("owik", "kodz" + n, set.Codes[k].Text);
        }
        f.WriteInteger("Warstwy", "lowik", static_cast<int>(set.Codes.size()));
    }
    for (std::size_t n = 0; n < set.PointColumns.size(); ++n) {
        const std::string s = "punkty" + std::to_string(n + 1);
        f.WriteString(s, "nazwa", set.PointColumns[n].Name);
        f.WriteString(s, "typ", set.PointColumns[n].TypeName);
        f.WriteInteger(s, "roz", set.PointColumns[n].Size);
    }
    // Written even when it is 0, and outside the mark test, to match the reader.
    f.WriteInteger("punkty", "ile", static_cast<int>(set.PointColumns.size()));
    if (set.Marked) {
        for (std::size_t k = 0; k < set.Folders.size(); ++k) {
            f.WriteString("folder", "nazwa" + std::to_string(k), set.Folders[k].Name);
            f.WriteString("folder", "nfolder" + std::to_string(k), set.Folders[k].Parent);
        }
        f.WriteInteger("foldery", "ile", static_cast<int>(set.Folders.size()));
    }
    f.UpdateFile();
    f.Modified = false;
}

// ---- Applying to a table ----------------------------------------------------------------

using kavro::db::DbError;
using kavro::db::FieldDef;
using kavro::db::Table;
using kavro::db::Value;

namespace {

// Declared ahead because LoadLayerSetFile() calls two of them and loadLayers() the third before
// they are defined. The unnamed namespace further down is the same one, so these are the same
// functions.
void loadLayers(Ttabele& table, const LayerSet& set);
void makeDataSet(Ttabele& table, const LayerSetLayer& layer);
void addPointColumns(Ttabele& table, const std::vector<LayerSetField>& columns);

// Guards the code that uses the map's tables and folder. It throws instead of returning a result,
// so nothing after the call runs without a map.
void requireMap(const Ttabele& table) {
    if (!table.IsOpen() || !table.HasMapTables())
        throw DbError(DbError::Kind::State, "Tabela " + table.TableName() + " nie ma mapy.");
}

constexpr int kFixedPointFields = 12;  // Id_p .. sort

// Gives a size for text only. Any other type is written with 0, whatever the table definition
// holds.
LayerSetField describe(const FieldDef& d) {
    return {d.name, FieldTypeName(d.type), d.type == FieldType::Text ? d.size : 0};
}

// Folder ids by name, letter case ignored; the first row in name order wins.
class FolderNames {
public:
    explicit FolderNames(Table& folders) {
        // A second cursor on the same file, so that the index chosen and the walk leave the
        // position of the caller's cursor alone.
        Table t = folders.openAnother(kavro::db::OpenMode::ReadOnly);
        t.setIndex(IndexNamed(t, "Nazwai"));
        forEachRow(t, [&] { add(t.field("Nazwa").asString(), IntegerOr(t.field("IdFolder"))); });
    }
    // emplace() does not overwrite, so a name already known keeps its earlier id; this is what
    // makes the first row win.
    void add(const std::string& name, std::int32_t id) { ids_.emplace(kavro::text::toLower(name), id); }
    // 0 stands for "no folder" and is returned both for an empty name and for one not found.
    // Callers store it as it is.
    std::int32_t find(const std::string& name) const {
        if (name.empty()) return 0;
        auto it = ids_.find(kavro::text::toLower(name));
        return it == ids_.end() ? 0 : it->second;
    }

private:
    std::map<std::string, std::int32_t> ids_;
};

}  // namespace

// Collects the set from the tables and writes it with the mark set. Folders are read first because
// each layer is saved with its folder's name, not its id.
void SaveLayerSetFile(Ttabele& table, const std::string& fileName) {
    requireMap(table);
    LayerSet set;
    set.Marked = true;
    std::map<std::int32_t, std::string> folderNames;
    auto folderOf = [&](std::int32_t id) {
        auto it = folderNames.find(id);
        return it == folderNames.end() ? std::string() : it->second;
    };
    {
        Table t = table.Folder.openAnother(kavro::db::OpenMode::ReadOnly);
        t.setIndex("");
        // Parents are kept as ids until the walk is over, since a folder may come before its
        // parent. With rows (A, parent 2) and (B, id 2), the name B is not known yet when A is
        // read.
        std::vector<std::pair<std::string, std::int32_t>> rows;  // name, parent id
        forEachRow(t, [&] {
            folderNames[IntegerOr(t.field("IdFolder"))] = t.field("Nazwa").asString();
            rows.emplace_back(t.field("Nazwa").asString(), IntegerOr(t.field("IdNFolder")));
        });
        for (const auto& [name, parent] : rows) set.Folders.push_back({name, folderOf(parent)});
    }
    const int idFolder = table.Opis.fieldIndex("IdFolder");
    // Walks the shared cursor itself, because the LayerFields references are bound to it; a second
    // cursor would not move them.
    forEachRow(table.Opis, [&] {
        LayerSetLayer l;
        const LayerFieldRefs& r = table.LayerFields;
        l.Nr = IntegerOr(*r.Nr);
        l.Name = r.Nazwa->asString();
        l.Selectable = r.Wybieralna->asBool();
        l.Editable = r.Edytowalna->asBool();
        l.Visible = r.Widoczna->asBool();
        l.Colour = IntegerOr(*r.Kolor);
        l.LineType = IntegerOr(*r.Typ_lini);
        l.HasDataSet = r.Zbior->asBool();
        l.PointDataSet = r.Typ_z->asBool();
        l.Kind = r.Typ_w->asString();
        l.NumberField = r.N_n->asString();
        l.AreaField = r.N_p->asString();
        // The order column may be absent from the table, in which case its reference is null and 0
        // is saved.
        l.Order = r.Kolej ? IntegerOr(*r.Kolej) : 0;
        if (idFolder >= 0) l.Folder = folderOf(IntegerOr(table.Opis, idFolder));
        const std::string dataSet = TableFilePath(table.MapFolder(), std::to_string(l.Nr));
        // A layer marked as having a data set whose table does not exist is still saved with the
        // mark, but with no fields.
        if (l.HasDataSet && kavro::db::tableExists(dataSet)) {
            const kavro::db::TableDef def = Table::open(dataSet, kavro::db::OpenMode::ReadOnly).definition();
            // Starts at 1 to leave out the first field, Id_o, which makeDataSet() adds by itself
            // on loading.
            for (std::size_t j = 1; j < def.fields.size(); ++j) l.Fields.push_back(describe(def.fields[j]));
        }
        set.Layers.push_back(std::move(l));
    });
    {
        Table t = table.Owik.openAnother(kavro::db::OpenMode::ReadOnly);
        t.setIndex("");
        forEachRow(t, [&] {
            const std::int32_t kod = IntegerOr(t.field("Kod"));
            // The code's text is saved beside its number so that loading can find the same code in
            // a project that numbers it differently.
            set.Codes.push_back({kod, IntegerOr(t.field("Id_w")), table.GetCodeText(kod)});
        });
    }
    const kavro::db::TableDef points = table.Points.definition();
    // Fields 0 to 11 are the fixed ones, so the set starts at the thirteenth. "wyb" is left out
    // wherever it stands among the rest.
    for (std::size_t n = kFixedPointFields; n < points.fields.size(); ++n)
        if (!kavro::text::equalsNoCase(points.fields[n].name, "wyb")) set.PointColumns.push_back(describe(points.fields[n]));
    WriteLayerSetFile(fileName, set);
}

// Returns true when layers were loaded. False means either a refused file, which has been
// reported, or a file without the mark, whose point columns have still been added.
bool LoadLayerSetFile(Ttabele& table, const std::string& fileName) {
    LayerSetReading reading = ReadLayerSetFile(fileName);
    if (!reading.Set) {
        kavro::ui::showError(reading.Error);
        return false;
    }
    const LayerSet& set = *reading.Set;
    if (set.Marked) {
        requireMap(table);
        loadLayers(table, set);
    }
    addPointColumns(table, set.PointColumns);
    return set.Marked;
}

namespace {

// Works in two steps: folders, layers and code assignments are stored and committed first, then
// the points get their layers from the finished assignments.
void loadLayers(Ttabele& table, const LayerSet& set) {
    FolderNames folders(table.Folder);
    {
        kavro::db::Transaction tx{&table.Opis, &table.Owik, &table.Folder};
        // A set without layers keeps the present ones. Otherwise all are removed first, so the
        // numbers in the file cannot meet old rows.
        if (!set.Layers.empty())
            kavro::db::Query(table.MapFolder()).exec("DELETE FROM " + kavro::db::quoteTableName(kavro::fs::fileName(table.Opis.path())));
        kavro::db::Field type = table.Folder.field("type");
        for (const LayerSetFolder& d : set.Folders) {
            table.Folder.append();
            // The folder type column can be text or numeric, so the value 1 is stored in the form
            // the column has.
            if (type.type() == FieldType::Text) type.setString("1");
            else type.setInteger(1);
            table.Folder.field("Nazwa").setString(d.Name);
            // Finds a parent that was in the table before or comes earlier in the set; for one
            // listed later the id is not known yet and 0 is stored.
            table.Folder.field("IdNFolder").setInteger(folders.find(d.Parent));
            table.Folder.post();
            // The id is read after post(), when the row has been stored. Adding it here lets later
            // folders and the layers below refer to this one by name.
            folders.add(d.Name, IntegerOr(table.Folder.field("IdFolder")));
        }
        const int idFolder = table.Opis.fieldIndex("IdFolder");
        for (const LayerSetLayer& l : set.Layers) {
            if (l.HasDataSet) makeDataSet(table, l);
            table.Opis.append();
            LayerFieldRefs& r = table.LayerFields;
            r.Nr->setInteger(l.Nr);
            r.Nazwa->setString(l.Name);
            r.Wybieralna->setBool(l.Selectable);
            r.Edytowalna->setBool(l.Editable);
            r.Widoczna->setBool(l.Visible);
            r.Kolor->setInteger(l.Colour);
            r.Typ_lini->setInteger(l.LineType);
            r.Zbior->setBool(l.HasDataSet);
            r.Typ_z->setBool(l.PointDataSet);
            r.Typ_w->setString(l.Kind);
            r.N_n->setString(l.NumberField);
            r.N_p->setString(l.AreaField);
            if (r.Kolej) r.Kolej->setInteger(l.Order);
            if (idFolder >= 0) table.Opis.field(idFolder).setInteger(folders.find(l.Folder));
            table.Opis.post();
        }
        table.Owik.setIndex("");
        for (const LayerSetCode& c : set.Codes) {
            // The text decides first: a code saved as 7 whose text belongs to code 12 in this
            // project is stored as 12. The number from the file is used only when the text is not
            // found.
            std::int32_t id = table.FindCodeId(c.Text);
            if (id == -1) id = c.Code;
            // An assignment already in the table stays as it is, so the file adds codes but does
            // not move existing ones. This also skips a code that the set lists twice.
            if (table.Owik.findKey({Value(id)})) continue;
            table.Owik.append();
            table.CodeLayerFields.Kod->setInteger(id);
            table.CodeLayerFields.Id_w->setInteger(c.Layer);
            table.Owik.post();
        }
        tx.commit();
    }
    // The points take the layers of their codes.
    const std::string points = kavro::db::quoteTableName(kavro::fs::fileName(table.PointTablePath()));
    kavro::db::Query q(table.ProjectFolder());
    std::vector<std::int32_t> codes;
    // Points without a code are left out here, so the updates below do not change their layer.
    q.exec("SELECT DISTINCT \"Kod\" FROM " + points + " WHERE \"Kod\" IS NOT NULL ORDER BY \"Kod\"");
    while (q.next()) codes.push_back(static_cast<std::int32_t>(q.asInteger(0)));
    // The codes are copied out and the result closed first, because the same query object runs the
    // updates.
    q.close();
    {
        kavro::db::Transaction tx{&table.Points, &table.Owik};
        table.Owik.setIndex("");
        for (std::int32_t code : codes) {
            std::int32_t layer = 1;
            // Code -1 goes to layer 1 without getting a row in the code table. With 5 assigned to
            // layer 3 and 9 unassigned, the codes -1, 5 and 9 give layers 1, 3 and 1, and a row
            // for 9 is added.
            if (code != -1) {
                if (table.Owik.findKey({Value(code)})) {
                    layer = IntegerOr(*table.CodeLayerFields.Id_w);
                } else {
                    table.Owik.append();
                    table.CodeLayerFields.Kod->setInteger(code);
                    table.CodeLayerFields.Id_w->setInteger(1);
                    table.Owik.post();
                }
            }
            q.exec("UPDATE " + points + " SET \"warstwa\" = ? WHERE \"Kod\" = ?", {Value(layer), Value(code)});
        }
        tx.commit();
    }
    // The layers were changed by SQL and not through table.Points, so the table is opened again
    // afterwards.
    table.ReopenPointTable();
}

// Creates an empty data set table for the layer, in place of any table with the same number.
// Expects a layer that has passed checkDataSet().
void makeDataSet(Ttabele& table, const LayerSetLayer& l) {
    const std::string path = TableFilePath(table.MapFolder(), std::to_string(l.Nr));
    kavro::db::TableDef def;
    def.fields.push_back({"Id_o", FieldType::Int32});
    for (const LayerSetField& f : l.Fields) {
        const std::optional<FieldType> t = FieldTypeOfName(f.TypeName);
        if (t) def.fields.push_back({f.Name, *t, *t == FieldType::Text ? f.Size : 0});
    }
    def.indexes.push_back(kavro::db::primaryIndex("ido", "Id_o"));
    // The reader has made sure that this field is among those added above; an index on a missing
    // field could not be built.
    if (!l.NumberField.empty()) def.indexes.push_back(kavro::db::secondaryIndex("numer", l.NumberField));
    // The spare cursor may be standing on the very table that is about to be deleted, so it is
    // closed first.
    if (table.Spare.isOpen() && kavro::text::equalsNoCase(table.Spare.path(), path)) table.Spare.close();
    // Built beside the old set, which it replaces only once complete.
    const std::string fresh = TableFilePath(table.MapFolder(), "~" + std::to_string(l.Nr));
    // An earlier run that broke off may have left its unfinished table under this name.
    if (kavro::db::tableExists(fresh)) kavro::db::deleteTable(fresh);
    kavro::db::createTable(fresh, def);
    if (kavro::db::tableExists(path)) kavro::db::deleteTable(path);
    // This form of rename() throws on failure, so loadLayers() then stops before storing the
    // layer's row.
    std::filesystem::rename(fresh, path);
}

// Adds only what the point table lacks; existing columns keep their type and size even if the set
// describes them differently. Columns that cannot be added are reported and the others go on.
void addPointColumns(Ttabele& table, const std::vector<LayerSetField>& columns) {
    std::vector<FieldDef> missing;
    for (const LayerSetField& c : columns) {
        if (table.Points.hasField(c.Name)) continue;
        bool listed = false;
        // Catches a name repeated within the set, which hasField() cannot see because nothing has
        // been added yet. The first one listed decides type and size.
        for (const FieldDef& m : missing) listed = listed || kavro::text::equalsNoCase(m.name, c.Name);
        if (listed) continue;
        // A point column is text, integer, float or date.
        FieldType type = FieldType::Text;
        // Every other type, and an unknown name, stays text and so needs a length: "ftmemo" with
        // size 40 gives a text column of 40, with size 0 it is reported and left out.
        if (auto t = FieldTypeOfName(c.TypeName);
            t == FieldType::Int32 || t == FieldType::Float || t == FieldType::Date)
            type = *t;
        if (type == FieldType::Text && c.Size < 1) {
            kavro::ui::showError("Kolumna " + c.Name + " nie została dodana: pole tekstowe musi mieć długość.");
            continue;
        }
        missing.push_back({c.Name, type, type == FieldType::Text ? c.Size : 0});
    }
    // Returns before the table is closed, so a set that brings nothing new does not disturb the
    // open cursor.
    if (missing.empty()) return;
    if (table.Points.isReadOnly()) {
        kavro::ui::showError("Tabela punktów jest otwarta tylko do odczytu. Kolumny nie zostały dodane.");
        return;
    }
    // The field references belong to the open cursor, so they are cleared before it is closed.
    table.PointFields = {};
    table.Points.close();
    try {
        // Needs the file to itself, hence the close above. The cursor is local to the try block,
        // so it is released before the table is reopened, also after an error.
        Table t = Table::open(table.PointTablePath(), kavro::db::OpenMode::Exclusive);
        for (const FieldDef& d : missing) t.addField(d);
    } catch (const DbError& e) {
        kavro::ui::showError(e.message());
    }
    // Reached after a DbError too, because it is caught above, so the table does not stay closed
    // when a column could not be added.
    table.ReopenPointTable();
}

}  // namespace

}  // namespace kavro::store
