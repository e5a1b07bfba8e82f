#pragma once
// The nodes of the legend's rows: the layer root "WARSTWY", layer folders,
// layers, the raster roots "RASTRY" (of the map and of each layer), raster
// folders and rasters, the codes "KODY" and the data set of a layer, the
// data-set folders "BAZY DANYCH", the view folders and views "WIDOKI". A node keeps a copy of its record; each command
// writes the record first, then updates the node and tells the map window.
#include "map/legend/codenode.h"
#include "map/legend/folderdatanode.h"
#include "map/legend/foldernode.h"
#include "map/legend/folderrasternode.h"
#include "map/legend/folderviewnode.h"
#include "map/legend/layernode.h"
#include "map/legend/rasternode.h"
#include "map/legend/rootcodenode.h"
#include "map/legend/rootdatanode.h"
#include "map/legend/rootfoldernode.h"
#include "map/legend/rootrasternode.h"
#include "map/legend/rootviewnode.h"
#include "map/legend/viewnode.h"
#include "map/legend/zbiordanychnode.h"
