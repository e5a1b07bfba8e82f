#pragma once
// A raster of the legend.
#include <cstdint>
#include <string>

#include "map/legend/rootrasternode.h"

namespace kavro::legend {

// One raster of the map's raster list.
class TRasterNodeClass : public TRootRasterNodeClass {
public:
    TRasterNodeClass(TTreeViewLayer& tree, TreeRow* row, std::int32_t layerNr, TLRaster* raster);
    TLRaster* Raster = nullptr;
    std::string FileName;
    bool Found = false;

    void UpdateImage() override;
    void BuildActions() override;
    ActionList GetActions() override;
    bool CanDrop() override;
    void DropOn(TreeRow* target) override;
    // 10..30 the check box: the raster shown or hidden.
    void DoubleClickAt(int x) override;
    void RefreshRow();
    void SetVisible(bool visible);
    void ShowRaster();
    void HideRaster();
    void RemoveFromMap();
    void UnbindFromLayer();
    // Removes the raster from the list; true when it was in it.
    bool RemoveFromList();
    // "Właściwości": "Opis rastra" for the row's file.
    void ShowDescription();
    // "Przesunięcie rastra": the placement in an RCF file's header moved and
    // scaled by the answers to four questions; then every raster of the list
    // reads its georeference again and the map is drawn again.
    void ShiftRaster();
    // "Aktualizuj scieżke rastra": the raster's file chosen again (a moved or
    // renamed RCF); its placement is read from the new file. The list is
    // written by the next change of it or when the table is released.
    void ChooseFile();
};

// The raster's data file becomes `file`: its name (the file's name without
// its extension, from which the list rebuilds the file's name), its folder
// and its placement read from the file.
void PointRasterAtFile(TLRaster& raster, const std::string& file);

// The two texts of "Opis rastra" for a raster file: its range and colours
// from an RCF header (zeros and no colours for another file or none), with
// `xyDecimals` decimal places, and the text block of the header.
struct RasterDescriptionTexts {
    std::string Parameters;
    std::string Description;
};
RasterDescriptionTexts DescribeRaster(const std::string& fileName, int xyDecimals);

}  // namespace kavro::legend
