#pragma once
// The drawing libraries of the program: the four symbol libraries (scale
// classes 0..3 for 1:500, 1:1000, 1:2000, 1:5000) and the line-style sets,
// read from the program's bin folder and shared by every window that draws
// map content. Each such user calls LoadDrawingLibraries when it is made and
// FreeDrawingLibraries when it goes; the first load reads the files, the
// last free drops them. GUI thread only.
//
// Loading never throws: a file that cannot be read or is damaged leaves its
// library or set empty and adds a line to DrawingLibraryProblems().
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "map/symbols/linestyles.h"
#include "map/symbols/symbollibrary.h"

constexpr int ScaleClassCount = 4;

// "sr__500.dat", "sr__1000.dat", "sr__2000.dat", "sr__5000.dat"; "sr.dat" for other classes.
std::string SymbolIndexFileName(int scaleClass);
// "sr1_500.d32" ... "sr1_5000.d32"; "sr1.d32" for other classes.
std::string SymbolElementFileName(int scaleClass);
// The older element file of 34-byte records: "sr1_500.dat" ... "sr1_5000.dat"; "sr1.dat" for other classes.
std::string OldSymbolElementFileName(int scaleClass);

void LoadDrawingLibraries();
// A free without a matching load is ignored.
void FreeDrawingLibraries();
// Users minus one; -1 while nothing is loaded.
std::int32_t LibraryUseCount();

// The loaded library of a scale class; an empty one for other classes and
// while nothing is loaded.
const SymbolLibrary& SymbolLibraryOf(int scaleClass);
const SymbolIndexTable& SymbolIndex(int scaleClass);
const std::vector<SymbolElement>& SymbolElements(int scaleClass);
std::int32_t SymbolElementBytes(int scaleClass);

// Sets 0, 1, ... in order; set 0 is always there while loaded.
std::span<const LineStyleSet> LineStyleSets();
// Sum of the LastStyleNo of all loaded sets, kept from the load.
std::int32_t TotalStyleSlots();

// What the last load could not read, one message per file.
const std::vector<std::string>& DrawingLibraryProblems();

// Creates a missing index file of the scale class (1024 empty symbols) and
// rewrites an old 4096-byte one in the 12-byte form, its sizes computed from
// `elements`. Returns the converted index when it converted one, also when
// the rewrite failed (the old file then stays and is converted again next
// time). Any other file is left as it is. Failures go to `problems`.
std::optional<SymbolIndexTable> UpgradeSymbolIndex(int scaleClass, std::span<const SymbolElement> elements,
                                                   std::vector<std::string>& problems);
