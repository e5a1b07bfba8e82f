#pragma once
// "Mapa - centroidy": the centroid map of a task, a point table of the task's
// table name whose map takes its layers from the program's bin/swde.sz.
#include <string>

#include "cadastre/swdefiles.h"

class Tlisttabele;

namespace kavro::swde {

// <bin>/swde.sz
std::string CentroidLayerSetPath(const std::string& binDir);
// <bin>/../raster/<table>.rcf
std::string TaskRasterPath(const std::string& binDir, const std::string& table);

// Days since 30 December 1899 of a moment.
double DayNumberOf(const Timestamp& t);

// Creates the point table, its map folder and tables, the map's scale and
// date in projekt.ini and, in its mapa.ini, the task's raster and [SWDE] ON.
// False after the message of the step that failed; what that step found
// made stays.
bool CreateCentroidMap(const std::string& projectDir, const std::string& table, const Timestamp& now);

// The checks and the making of "Mapa - centroidy": false after its message
// (no layer set, no task, no raster, a map that could not be made). A task
// whose table exists is left as it is; a new one gets the layer set on its
// new map. True when the map window may be opened.
bool PrepareCentroidMap(const std::string& projectDir, const std::string& binDir, const std::string& task,
                        Tlisttabele& tables, const Timestamp& now);

}  // namespace kavro::swde
