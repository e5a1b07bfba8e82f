/*
 * Keeps the process's one set of hooks and builds raster entries, asking the ProbeRaster hook,
 * when set, before an entry joins the chain.
 */
#include "core/store/neighbours.h"

namespace kavro::store {

TableHooks& Hooks() {
    // Built on the first call, so a hook may be installed even during static initialisation.
    static TableHooks hooks;
    return hooks;
}

}  // namespace kavro::store

TLRaster* AddRasterToChain(TRasterChain& chain, const std::string& fileName, int kind, const std::string& folderPath,
                           int layer) {
    auto raster = std::make_unique<TLRaster>();
    raster->FileName = fileName;
    raster->FolderPath = folderPath;
    raster->FullFileName = folderPath + fileName;
    raster->Layer = layer;
    raster->Kind = static_cast<std::uint8_t>(kind >= 0 && kind <= 5 ? kind : 0);
    const auto& probe = kavro::store::Hooks().ProbeRaster;
    // A refused raster is freed here, before the push, so the chain stays unchanged.
    if (probe && !probe(*raster)) return nullptr;
    raster->Visible = true;
    raster->LegendFolder.clear();
    chain.push_back(std::move(raster));
    return chain.back().get();
}

TLRaster* OpenRasterIntoChain(TRasterChain& chain, const std::string& fileName, const std::string& folderPath,
                              int layer) {
    return AddRasterToChain(chain, fileName, 0, folderPath, layer);
}

int GetRasterKind(const TLRaster& raster) { return raster.Kind >= 1 && raster.Kind <= 5 ? raster.Kind : 0; }
