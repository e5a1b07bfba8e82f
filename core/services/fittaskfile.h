#pragma once
// The INI task files of the fitting windows (the map transformation, the
// raster fitting): [T] Helm=0 for an affine fit, then a section a row, each
// with two numbered points.
#include <cstddef>
#include <functional>
#include <string>

class TBigIniFile;

// The keys of a point's number, X and Y in its row's section.
struct FitTaskPointKeys {
    const char* Number;
    const char* X;
    const char* Y;
};

// Writes the task anew: the kind, then the rows by `writeRows`, which says
// whether it wrote any. A Helmert task without rows is an empty file, also
// over an older one. False when the file cannot be written.
bool WriteFitTaskFile(const std::string& path, bool helmert, const std::function<bool(TBigIniFile&)>& writeRows);

// Reads the task by `read`, given the file and whether it is a Helmert task.
// False when the path is no file or the file cannot be read.
bool ReadFitTaskFile(const std::string& path, const std::function<void(TBigIniFile&, bool helmert)>& read);

// X and Y with at most `decimals` decimals.
void WriteFitTaskPoint(TBigIniFile& ini, const std::string& section, const FitTaskPointKeys& keys, int decimals,
                       const std::string& number, double x, double y);
// The number cut to `numberLength` characters.
void ReadFitTaskPoint(TBigIniFile& ini, const std::string& section, const FitTaskPointKeys& keys,
                      std::size_t numberLength, std::string& number, double& x, double& y);
