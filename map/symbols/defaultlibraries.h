#pragma once
// The drawing libraries shipped in the program's bin folder: line-style set 0
// with its line-type table, and a symbol library for each scale class. They
// are made from the definitions in defaultlibraries.cpp by
// kavro_make_drawing_libraries and kept in data/bin; a test checks that the
// files there are what the definitions give.
//
// Symbols carry the numbers of the codes of the sample code table that use
// them (symbol = id_k); fences, walls, hedges, ditches, curbs and boundaries
// have line types whose "k" is their character code.
#include <string>
#include <vector>

struct DrawingLibraryFile {
    std::string Name;   // file name in the bin folder
    std::string Bytes;
};

std::vector<DrawingLibraryFile> DefaultDrawingLibraryFiles();

// Writes every file of DefaultDrawingLibraryFiles() into the folder (which
// must exist); throws kavro::fs::FsError when one cannot be written.
void WriteDefaultDrawingLibraries(const std::string& folder);
