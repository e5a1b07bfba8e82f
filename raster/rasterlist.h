#pragma once
// The raster list of a map without its widgets: the raster files found in
// the program's, the projects', the project's and the map's folders, the
// tree of the map and its layers they are arranged under, the description
// of an RCF raster, its georeference shifted or stretched, the report of its
// corners and the corners stored as points.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/reports/register.h"
#include "core/store/neighbours.h"
#include "raster/rcf.h"
#include "settings/reportoutput.h"

class Ttabele;

namespace kavro::raster {

// One raster of the list: its file (with the extension it was found by), the
// folder ending in '/', the layer (0 the map itself) and the kind: 1 RCF,
// 2 RAS, 3 GEO for a file found on disk; a raster of the map keeps its own.
struct RasterListEntry {
    std::string FileName;
    std::string FolderPath;
    int Layer = 0;
    int Kind = 0;
    bool FromMap = false;  // a raster of the map's list, handed in by the caller
    std::string DisplayName() const;
    // The line handed back: the data file's name, from which the raster is
    // opened again.
    RasterListLine Line() const;
};

// What the list needs besides the table: the program's and the projects'
// folders, the X/Y decimals, the report output and the report register's
// context.
struct RasterListInputs {
    std::string ProgramDir;
    std::string ProjectsDir;
    int XYDecimals = 2;
    TReportOutput Output;
    ReportSaveContext Save;
};

// A folder node of the tree: the map (layer 0, the root) or one of its
// layers, with the rasters hung under it.
struct RasterFolderNode {
    int Layer = 0;
    std::string Caption;
    std::vector<RasterListEntry> Rasters;
};

// What the description panes show of the chosen raster.
struct RasterDescription {
    bool Described = false;  // an RCF file with a sound signature was read
    RasterListEntry Entry;
    std::string RcfFile;
    RcfHeader Header;
    std::string Left, Right;
};

class RasterListForm {
public:
    RasterListForm(Ttabele& table, const std::vector<RasterListLine>& lines, RasterListInputs inputs);

    const std::vector<RasterListEntry>& Available() const { return available_; }
    // Index 0 the root (the map), then the layers in number order.
    const std::vector<RasterFolderNode>& Tree() const { return tree_; }

    // A place in the tree: a folder node, and a raster under it or -1.
    struct TreePlace {
        int Folder = 0;
        int Raster = -1;
    };
    // ">": the available rasters `selected` (indexes), from the bottom up,
    // hung under the folder of the layer of `target` (none: the root).
    void Include(std::vector<int> selected, std::optional<TreePlace> target);
    // ">>": every available raster.
    void IncludeAll(std::optional<TreePlace> target);
    // "<": the rasters of the node, or the raster itself, back to the
    // available list with layer 0.
    void Exclude(TreePlace node);
    // "<<": every raster of the tree back.
    void ExcludeAll();
    bool CanInclude() const { return !available_.empty(); }

    // The rasters of the tree in tree order, for OK.
    std::vector<RasterListLine> Result() const;

    // The description of an entry (none: the panes emptied), read from the
    // entry's own RCF file.
    void Describe(const RasterListEntry* entry);
    const RasterDescription& Description() const { return description_; }

    // The georeference edit of the described raster: `ask` gives the answer
    // to each box (caption, prompt, default), nullopt when cancelled. False,
    // with a message, when no RCF raster is described; true when the file
    // was rewritten.
    using AskValue = std::function<std::optional<std::string>(const std::string& caption, const std::string& prompt,
                                                              const std::string& initial)>;
    bool EditGeoreference(const AskValue& ask);
    // "Raport (zakres rastra)": the corners of the described raster written
    // to wyniki.tmp and filed in the report register. False, with a message,
    // when no RCF raster is described.
    bool Report();
    // The corners stored as points of the map's table, numbers asked in
    // turn. False, with a message, when no RCF raster is described.
    bool StoreCorners(const AskValue& ask);

    static const char* const kNoRasterMessage;

private:
    void addAvailable(RasterListEntry e);
    int folderOfLayer(int layer) const;
    std::vector<std::string> searchFolders() const;
    std::string number(double v) const;

    Ttabele& table_;
    RasterListInputs inputs_;
    std::vector<RasterListEntry> available_;
    std::vector<RasterFolderNode> tree_;
    RasterDescription description_;
};

// The report's lines (markup and kind) of a placement.
struct RasterReportLine {
    std::string Text;
    int Kind = 0;
};
std::vector<RasterReportLine> RasterCornerReportLines(const std::string& name, const RasterPlacement& p,
                                                      int decimals);

}  // namespace kavro::raster
