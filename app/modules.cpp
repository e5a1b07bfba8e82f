#include "app/modules.h"

#include "core/datasets/datasethooks.h"
#include "core/layers/TLista_Obiektow.h"
#include "raster/rasterchain.h"

void InstallModuleHooks() {
    kavro::layers::InstallElementGroupHooks();
    kavro::datasets::InstallDataSetHooks();
    kavro::raster::InstallRasterHooks();
}
