#pragma once
// The point table's window settings file <table folder>/<table>.grd.
#include <string>

class Ttabele;

namespace kavro::pointtable {

std::string GrdFilePath(const Ttabele& table);

}  // namespace kavro::pointtable
