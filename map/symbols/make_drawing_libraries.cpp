// Writes the shipped drawing libraries (line-style set 0, its line-type
// table and the four symbol libraries) into a folder:
//   kavro_make_drawing_libraries <folder>
// The files in data/bin were made with it.
#include <cstdio>
#include <exception>

#include "map/symbols/defaultlibraries.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    try {
        WriteDefaultDrawingLibraries(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    for (const DrawingLibraryFile& f : DefaultDrawingLibraryFiles())
        std::printf("%s/%s (%zu bytes)\n", argv[1], f.Name.c_str(), f.Bytes.size());
    return 0;
}
