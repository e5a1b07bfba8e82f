/*
 * Arranges rasters between two lists: the available ones, kept sorted by display name, and a tree
 * of the map and its layers. The constructor searches the folders, builds the tree and then hangs
 * the map's own rasters in it; including and excluding move entries across, and Result flattens
 * the tree for the caller. Separately, Describe loads the RCF header of one raster into
 * description_. The georeference edit, the report and the storing of corners all work from that
 * description, so Describe has to run before them.
 */
#include "raster/rasterlist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "core/edits/pointhooks.h"
#include "core/pointstore/pointstore.h"
#include "core/reports/markup.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "raster/rasterchain.h"

namespace kavro::raster {

const char* const RasterListForm::kNoRasterMessage =
    "Nie opisano rastra RCF: wybierz na liście raster zapisany w formacie RCF.";

namespace {

// The name must be longer than the extension, so a file called just ".rcf" does not match.
bool hasExtensionNoCase(const std::string& name, const char* ext) {
    const std::size_t n = std::char_traits<char>::length(ext);
    return name.size() > n && kavro::text::equalsNoCase(std::string_view(name).substr(name.size() - n), ext);
}

std::string withSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// The files of one folder whose extension is `ext`, ignoring case, by name.
std::vector<std::string> filesWith(const std::string& folder, const char* ext) {
    std::vector<std::string> out;
    std::error_code ec;
    // The error_code forms make a missing or unreadable folder count as an empty one, since
    // several of the searched folders need not exist.
    if (!std::filesystem::is_directory(folder, ec)) return out;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code fe;
        if (!e.is_regular_file(fe)) continue;
        const std::string name = e.path().filename().string();
        if (hasExtensionNoCase(name, ext)) out.push_back(name);
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

const char* colourKindText(int digit) {
    switch (digit) {
    case 0: return "Dwa kolory (czarny/bialy)";
    case 1: return "16 odcieni szarości";
    case 2: return "256 odcieni szarości";
    case 3: return "16 kolorów";
    case 4: return "256 kolorów";
    default: return "";
    }
}

// Decimals outside 0 to 9 are clamped. A decimal comma, which snprintf writes under some locales,
// becomes a dot.
std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 9), v);
    std::string s = buf;
    std::replace(s.begin(), s.end(), ',', '.');
    return s;
}

// A fixed-width table cell: the text is cut at 17 characters so that the column borders stay in
// line. The negated comparison sends NaN as well as values from 1e20 up to the blank cell.
std::string reportNumber(double v, int decimals) {
    if (!(std::fabs(v) < 1e20)) return std::string(17, ' ');
    return PadLeft(fixed(v, decimals), 17).substr(0, 17);
}

bool parseNumber(std::string text, double& out) {
    std::replace(text.begin(), text.end(), ',', '.');
    const auto b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
    if (b == std::string::npos) return false;
    text = text.substr(b, e - b + 1);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

// The name without its extension, by which files found on disk and rasters of the map are matched.
// Found files were picked by a four-character extension, so four characters are cut unseen. A
// raster of the map may carry any name, so a known extension alone is removed: "plan.tiff" gives
// "plan", "plan.v2" stays whole.
std::string RasterListEntry::DisplayName() const {
    if (!FromMap) return FileName.size() > 4 ? FileName.substr(0, FileName.size() - 4) : std::string();
    for (const char* ext : {".rcf", ".bmp", ".tif", ".tiff", ".geo", ".ras", ".tfw"})
        if (hasExtensionNoCase(FileName, ext)) return FileName.substr(0, FileName.size() - std::strlen(ext));
    return FileName;
}

// A found file is listed by its side file, so the extension is exchanged for that of the picture:
// "plan.geo" of kind 3 goes back as "plan.tif", "plan.ras" of kind 2 as "plan.bmp". A raster of
// the map keeps its file name as it was handed in.
RasterListLine RasterListEntry::Line() const {
    std::string file = FileName;
    if (!FromMap) {
        const char* data = Kind == 1 ? ".rcf" : Kind == 2 ? ".bmp" : ".tif";
        file = DisplayName() + data;
    }
    return {file, {FolderPath + file, Kind, Layer, FolderPath, FromMap}};
}

// The order matters: the available list and the layer folders must both exist before the map's
// rasters are matched and hung.
RasterListForm::RasterListForm(Ttabele& table, const std::vector<RasterListLine>& lines, RasterListInputs inputs)
    : table_(table), inputs_(std::move(inputs)) {
    for (const std::string& folder : searchFolders())
        for (const auto& [ext, kind] : {std::pair{".geo", 3}, std::pair{".ras", 2}, std::pair{".rcf", 1}})
            for (const std::string& f : filesWith(folder, ext)) addAvailable({f, withSlash(folder), 0, kind, false});

    tree_.push_back({0, table.TableName(), {}});
    if (table.Opis.isOpen()) {
        kavro::db::Table opis = table.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        std::vector<std::pair<std::int64_t, std::string>> layers;
        for (opis.first(); opis.hasCurrent();) {
            kavro::db::Field nr = opis.field("Nr");
            if (!nr.isNull()) layers.emplace_back(nr.asInteger(), opis.field("Nazwa").asString());
            opis.next();
            if (opis.eof()) break;
        }
        // Records without a number were left out above; the rest are put in number order, and by
        // name where numbers are equal.
        std::sort(layers.begin(), layers.end());
        for (const auto& [nr, name] : layers)
            tree_.push_back({int(nr), name + " (" + std::to_string(nr) + ")", {}});
    }

    // Places each raster the map already has. It goes into the tree when a file of the same
    // display name was found on disk, and that file then leaves the available list so that it is
    // not offered twice.
    for (const RasterListLine& line : lines) {
        RasterListEntry mine{line.FileName, withSlash(line.Entry.FolderPath), line.Entry.Layer, line.Entry.Kind, true};
        const std::string name = mine.DisplayName();
        // The match ignores folder and kind. Where several found files share the name, the first
        // one is taken.
        const auto found = std::find_if(available_.begin(), available_.end(), [&](const RasterListEntry& a) {
            return kavro::text::equalsNoCase(a.DisplayName(), name);
        });
        // Without a matching file the raster joins the available list instead of the tree, so
        // Result leaves it out unless the user includes it again.
        if (found == available_.end()) {
            addAvailable(mine);
            continue;
        }
        available_.erase(found);
        // The map's own entry is hung, not the found one, so its kind, layer and folder are kept.
        tree_[std::size_t(folderOfLayer(mine.Layer))].Rasters.push_back(mine);
    }
}

std::vector<std::string> RasterListForm::searchFolders() const {
    const std::string program = inputs_.ProgramDir, projects = inputs_.ProjectsDir;
    const std::string project = table_.ProjectFolder(), map = table_.MapFolder();
    std::vector<std::string> all = {program + "/raster", projects, projects + "/raster", project,
                                    project + "/raster", map, map + "/raster"};
    // One folder reached twice (the project inside the projects folder is not)
    // is searched once.
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const std::string& f : all) {
        // An unset base folder yields "" or "/raster"; the latter would search a folder at the
        // root of the disk.
        if (f.empty() || f == "/raster") continue;
        std::error_code ec;
        // Folders are compared in canonical form, so "/p/map" and "/p/x/../map" count once. If
        // that form cannot be had, the spelling itself is the key. The list keeps the spelling
        // first met.
        const std::string key = std::filesystem::weakly_canonical(f, ec).string();
        if (seen.insert(ec ? f : key).second) out.push_back(f);
    }
    return out;
}

// Inserts at the sorted place, ignoring case, behind entries of an equal name. The binary search
// relies on available_ being sorted already, so new entries should enter through here.
void RasterListForm::addAvailable(RasterListEntry e) {
    const std::string name = e.DisplayName();
    const auto at = std::upper_bound(available_.begin(), available_.end(), name,
                                     [](const std::string& n, const RasterListEntry& a) {
                                         return kavro::text::compareNoCase(n, a.DisplayName()) < 0;
                                     });
    available_.insert(at, std::move(e));
}

// The search starts behind the root, so 0 serves both for layer 0 and for a layer that has no
// folder: such rasters hang under the map itself.
int RasterListForm::folderOfLayer(int layer) const {
    for (std::size_t i = 1; i < tree_.size(); ++i)
        if (tree_[i].Layer == layer) return int(i);
    return 0;
}

void RasterListForm::Include(std::vector<int> selected, std::optional<TreePlace> target) {
    int folder = 0;
    // A target that no longer fits the tree falls back to the root. When the target is a raster,
    // its own layer picks the folder, so dropping on a raster works like dropping on its folder.
    if (target && target->Folder >= 0 && std::size_t(target->Folder) < tree_.size()) {
        const RasterFolderNode& n = tree_[std::size_t(target->Folder)];
        const int layer = target->Raster >= 0 && std::size_t(target->Raster) < n.Rasters.size()
                              ? n.Rasters[std::size_t(target->Raster)].Layer
                              : n.Layer;
        folder = folderOfLayer(layer);
    }
    // Sorting and removing duplicates lets the loop below erase from the highest index down. With
    // {4, 1, 4} it handles 4 and then 1; erasing 4 does not shift entry 1, and the repeated 4
    // cannot remove a neighbour that slid into its place.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        if (*it < 0 || std::size_t(*it) >= available_.size()) continue;
        RasterListEntry e = available_[std::size_t(*it)];
        // The entry takes the layer of the folder it lands in, which keeps Layer and position in
        // the tree in agreement.
        e.Layer = tree_[std::size_t(folder)].Layer;
        tree_[std::size_t(folder)].Rasters.push_back(std::move(e));
        available_.erase(available_.begin() + *it);
    }
}

void RasterListForm::IncludeAll(std::optional<TreePlace> target) {
    std::vector<int> all(available_.size());
    // All indexes are passed in rising order; Include works downwards, so the rasters land in the
    // folder in reverse display order.
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = int(i);
    Include(std::move(all), target);
}

// The entries are first taken out of the tree and then inserted in the available list. A folder
// index outside the tree, or a raster index past the end, changes nothing.
void RasterListForm::Exclude(TreePlace node) {
    if (node.Folder < 0 || std::size_t(node.Folder) >= tree_.size()) return;
    auto& rasters = tree_[std::size_t(node.Folder)].Rasters;
    std::vector<RasterListEntry> back;
    if (node.Raster >= 0) {
        if (std::size_t(node.Raster) >= rasters.size()) return;
        back.push_back(rasters[std::size_t(node.Raster)]);
        rasters.erase(rasters.begin() + node.Raster);
    } else {
        back = std::move(rasters);
        // A vector that was moved from has no specified content, so it is emptied explicitly.
        rasters.clear();
    }
    for (RasterListEntry& e : back) {
        // The layer is dropped but FromMap stays, so a raster of the map that is included again
        // still returns its original file name.
        e.Layer = 0;
        addAvailable(std::move(e));
    }
}

void RasterListForm::ExcludeAll() {
    // The folder nodes themselves remain, so the indexes stay valid throughout the loop.
    for (std::size_t i = 0; i < tree_.size(); ++i) Exclude({int(i), -1});
}

std::vector<RasterListLine> RasterListForm::Result() const {
    // Depth first: the layers' rasters hang below the root before the
    // root's own.
    std::vector<RasterListLine> out;
    for (std::size_t i = 1; i < tree_.size(); ++i)
        for (const RasterListEntry& e : tree_[i].Rasters) out.push_back(e.Line());
    for (const RasterListEntry& e : tree_[0].Rasters) out.push_back(e.Line());
    return out;
}

std::string RasterListForm::number(double v) const { return fixed(v, inputs_.XYDecimals); }

// The old description is cleared first, so nothing of the previous raster survives when the new
// one has no readable RCF file.
void RasterListForm::Describe(const RasterListEntry* entry) {
    description_ = {};
    if (!entry) return;
    const std::string name = entry->DisplayName();
    description_.Entry = *entry;
    RasterPlacement p;
    std::string kind;
    // The entry's own folder: a raster of another folder is described by its
    // own file, never by a namesake in the program's raster folder.
    const std::string file = RasterFilePath(entry->FolderPath, name, ".rcf");
    std::optional<RcfHeader> h;
    // A missing file, a directory or a header that cannot be read all end in the same state: no
    // header, no message, and Described left false.
    try {
        if (kavro::fs::exists(file) && !kavro::fs::isDirectory(file)) h = ReadRcfHeader(file);
    } catch (const std::exception&) {
        h.reset();
    }
    if (h) {
        // A header without a placement still supplies colours and text, but the raster does not
        // count as described, which blocks the operations that need its corners.
        description_.Described = h->HasPlacement;
        description_.RcfFile = file;
        description_.Header = *h;
        kind = colourKindText(h->ColourKind);
        if (h->HasPlacement) p = h->Placement;
        description_.Right = h->TextBlock;
    }
    // X runs upwards and is anchored at the top edge, Y runs to the right from the left edge. XTop
    // 500 with Height 200 shows X from 300 to 500. Without a placement the default one is shown.
    description_.Left = "Raster : " + name + "\nZakres\n   X: (" + number(p.XTop - p.Height) + " , " + number(p.XTop) +
                        ")\n   Y: (" + number(p.YLeft) + " , " + number(p.YLeft + p.Width) + ")\n" + kind;
}

// Asks for two shifts and two factors in turn. A cancelled box, an unreadable number or the
// neutral value skips that one change and the next question still comes; the file is written once
// at the end.
bool RasterListForm::EditGeoreference(const AskValue& ask) {
    if (!description_.Described) {
        kavro::ui::showWarning(kNoRasterMessage);
        return false;
    }
    RasterPlacement p = description_.Header.Placement;
    bool changed = false;
    double v = 0;
    if (auto a = ask("Translacja po osi X", "Dx = ", "0.0"); a && parseNumber(*a, v) && v != 0) {
        p.XTop += v;
        changed = true;
    }
    if (auto a = ask("Translacja po osi Y", "Dy = ", "0.0"); a && parseNumber(*a, v) && v != 0) {
        p.YLeft += v;
        changed = true;
    }
    // The factor stretches the height while the top edge stays put. With XTop 500, Height 200 and
    // a factor of 1.5 the height becomes 300 and the bottom edge moves from 300 to 200. Factors
    // outside 0.1 to 10 are ignored.
    if (auto a = ask("Translacja po osi X", "Rx (0.1-10) = ", "1.0"); a && parseNumber(*a, v) && v >= 0.1 && v <= 10 &&
                                                                       v != 1) {
        p.Height *= v;
        changed = true;
    }
    // The same for the width, with the left edge held.
    if (auto a = ask("Translacja po osi Y", "Ry (0.1-10) = ", "1.0"); a && parseNumber(*a, v) && v >= 0.1 && v <= 10 &&
                                                                       v != 1) {
        p.Width *= v;
        changed = true;
    }
    if (!changed) return false;
    try {
        if (!RewriteRcfPlacement(description_.RcfFile, p)) {
            kavro::ui::showWarning(kNoRasterMessage);
            return false;
        }
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return false;
    }
    // A copy is needed because Describe clears description_ before it reads its argument; a
    // pointer into the description would then show an emptied entry. Describing again also shows
    // the values as read back from the file.
    const RasterListEntry entry = description_.Entry;
    Describe(&entry);
    return true;
}

// Each table row is 1 + 17 + 1 + 17 + 1 + 17 + 1 = 55 characters wide, matching the dashed rules
// and the header. A change of the cell width has to be made in those literals too.
std::vector<RasterReportLine> RasterCornerReportLines(const std::string& name, const RasterPlacement& p,
                                                      int decimals) {
    const std::string dashes = "-------------------------------------------------------";
    std::vector<RasterReportLine> out = {
        {"PARAMETRY RASTRA " + name, kReportTitle},
        {dashes, kReportHead},
        {"|       Opis      |        X        |        Y        |", kReportHead},
        {dashes, kReportHead},
        {"^j\"2\"b\"0\"^", kReportBody},
    };
    // Upper corners use XTop and lower ones XTop - Height; left corners use YLeft and right ones
    // YLeft + Width.
    const struct {
        const char* label;
        double x, y;
    } rows[] = {{"Lewy górny róg", p.XTop, p.YLeft},
                {"Lewy dolny róg", p.XTop - p.Height, p.YLeft},
                {"Prawy górny róg", p.XTop, p.YLeft + p.Width},
                {"Prawy dolny róg", p.XTop - p.Height, p.YLeft + p.Width}};
    for (const auto& r : rows)
        out.push_back({"|" + PadLeft(r.label, 17) + "|" + reportNumber(r.x, decimals) + "|" +
                           reportNumber(r.y, decimals) + "|",
                       kReportBody});
    out.push_back({dashes, kReportHead});
    return out;
}

bool RasterListForm::Report() {
    if (!description_.Described) {
        kavro::ui::showWarning(kNoRasterMessage);
        return false;
    }
    // Into wyniki.tmp, whatever the journal switch: the switch itself is the
    // user's and stays as it is.
    TReportOutput output = inputs_.Output;
    // This changes the local copy, not inputs_.
    output.ResultsJournal = false;
    try {
        TReportFile file;
        OpenReportFile(file, output, inputs_.Save.projectDir);
        for (const RasterReportLine& l : RasterCornerReportLines(description_.Entry.DisplayName(),
                                                                 description_.Header.Placement, inputs_.XYDecimals))
            WriteReportLine(l.Text, std::uint8_t(l.Kind), file, output);
        // Closed before filing, so that no report text is still buffered when the register is
        // called.
        file.Close();
        return SaveReportToRegistry(0, "", "", inputs_.Save) != 0;
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return false;
    }
}

// Asks for four point numbers, going round the raster from the lower left corner by way of the
// top. True means that no question was cancelled and no storing was aborted.
bool RasterListForm::StoreCorners(const AskValue& ask) {
    if (!description_.Described) {
        kavro::ui::showWarning(kNoRasterMessage);
        return false;
    }
    const RasterPlacement& p = description_.Header.Placement;
    const struct {
        const char* question;
        double x, y;
    } corners[] = {{"Podaj nr lewego dolnego punktu", p.XTop - p.Height, p.YLeft},
                   {"Podaj nr lewego górnego punktu", p.XTop, p.YLeft},
                   {"Podaj nr prawego górnego punktu", p.XTop, p.YLeft + p.Width},
                   {"Podaj nr prawego dolnego punktu", p.XTop - p.Height, p.YLeft + p.Width}};
    PointStoreSession session;
    session.Hooks = kavro::edits::MapPointHooks();
    bool all = true;
    try {
        BeginPointStore(session);
        for (const auto& c : corners) {
            const std::optional<std::string> n = ask(c.question, "Numer", "");
            if (!n) {
                all = false;
                // Leaves the loop rather than the function, so that EndPointStore still closes the
                // session for the points already stored.
                break;
            }
            PointRecord r;
            // A longer answer is cut to the length a point number may have.
            r.number = n->substr(0, PointRecord::NumberLength);
            r.X = c.x;
            r.Y = c.y;
            StorePoint(session, r, nullptr, &table_);
            if (session.StoreAborted) {
                all = false;
                break;
            }
        }
        // The points stored before a stop stay stored.
        EndPointStore(session, &table_);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return false;
    }
    return all;
}

}  // namespace kavro::raster
