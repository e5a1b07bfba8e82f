/*
 * Reads a named picture from effects_data below the compiled-in source directory; an unreadable
 * file gives a null image.
 */
#include "rastereditor/drawing/tests/effects_testutil.h"

#include <cstdlib>

namespace kavro::rdraw::effects_test {

QImage loadData(const std::string& name) {
    return QImage(QString::fromStdString(std::string(KAVRO_SOURCE_DIR) + "/rastereditor/drawing/tests/effects_data/" + name));
}

}  // namespace kavro::rdraw::effects_test
