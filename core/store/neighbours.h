#pragma once
// What the table object needs of subsystems that are built on top of the data
// store: the map tools' undo list, the element groups, the raster code, the
// raster list dialog and the table conversion window. Each is a hook that its
// subsystem installs at start-up; where none is installed the table object
// does without (no undo list, no element groups, rasters without
// georeference, a raster list that cannot be edited, no conversion window).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Ttabele;
class TUndoClass;       // undo steps of the map tools
class TLista_Obiektow;  // element groups of <table>.k2; writes its file when destroyed

// Point-label text settings of the new-point dialogs.
struct TNap2MapParameters {
    std::string FontName;
    double Size = 0;
    std::uint8_t Style = 0;
    std::uint8_t PositionMode = 0;
};

// One raster of a map, as the table object keeps it in its raster list.
struct TLRaster {
    std::string FolderPath;  // ends in '/'
    std::string FullFileName;
    std::string FileName;
    std::int32_t Layer = 0;  // 0 or less: none
    std::uint8_t Kind = 0;   // 1 RCF, 2 BMP with RAS, 3 TIFF with GEO, 4 TIFF with TFW, 5 GeoTIFF
    bool Visible = true;
    std::string LegendFolder;
    bool Georeferenced = false;  // set when the side files were read
    bool GeneralPlacement = false;
    double CornerX = 0;  // X of the top edge, map metres
    double CornerY = 0;  // Y of the left edge
    double ExtentX = 0;  // north-south
    double ExtentY = 0;  // east-west
    double HeightEdgeX = 0, HeightEdgeY = 0;  // general placement: (southward, eastward)
    double WidthEdgeX = 0, WidthEdgeY = 0;
    std::int32_t PixelWidth = 0;
    std::int32_t PixelHeight = 0;
    std::int32_t InkColour = 0;
};

using TRasterChain = std::vector<std::unique_ptr<TLRaster>>;

// Appends a raster at the end of the chain (kind 0: found from its side files
// by the raster code, when installed) and returns it; it starts visible and
// without a legend folder. Null when the raster code refuses the file.
TLRaster* AddRasterToChain(TRasterChain& chain, const std::string& fileName, int kind, const std::string& folderPath,
                           int layer);
TLRaster* OpenRasterIntoChain(TRasterChain& chain, const std::string& fileName, const std::string& folderPath,
                              int layer);
// The entry's kind 1 to 5, 0 for any other.
int GetRasterKind(const TLRaster& raster);

// A line of the raster list dialog: a raster file name and what it carries.
struct TObject_plik_raster {
    std::string FullFileName;
    int Kind = 0;
    int Layer = 0;
    std::string FolderPath;
    bool FromExistingRaster = false;
};
struct RasterListLine {
    std::string FileName;
    TObject_plik_raster Entry;
};

namespace kavro::store {

// The table conversion window ("Trwa konwersja tabeli"): shown while an old
// layout is converted; one line is added before each step; closed when the
// object is destroyed.
class ConversionWindow {
public:
    virtual ~ConversionWindow() = default;
    virtual void AddLine(const std::string& line) = 0;
};

struct TableHooks {
    std::function<std::shared_ptr<TUndoClass>(Ttabele& table)> MakeUndoList;
    std::function<std::shared_ptr<TLista_Obiektow>(const std::string& k2File)> LoadElementGroups;
    // Fills the kind (when 0) and the placement of a raster from its side
    // files; false refuses the raster.
    std::function<bool(TLRaster& raster)> ProbeRaster;
    // Shows the raster list dialog on `lines`, which the user may reorder,
    // add to and remove from; returns whether it was confirmed.
    std::function<bool(std::vector<RasterListLine>& lines, Ttabele& table)> ShowRasterList;
    std::function<std::unique_ptr<ConversionWindow>()> MakeConversionWindow;
};

// The hooks in force; subsystems set their members at start-up.
TableHooks& Hooks();

}  // namespace kavro::store
