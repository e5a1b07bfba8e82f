/*
 * Builds the path of a settings file beside the point table, named after it.
 */
#include "core/pointtable/window/grdsettings.h"

#include "core/store/Ttabele.h"
#include "platform/fs/fs.h"

namespace kavro::pointtable {

std::string GrdFilePath(const Ttabele& table) {
    return kavro::fs::parentPath(table.PointTablePath()) + "/" + table.TableName() + ".grd";
}

}  // namespace kavro::pointtable
