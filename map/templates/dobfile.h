#pragma once
// Object definition files (.dob): a cabinet holding "tmp_el.dat",
// "tmp_el.idx", "tmp_ob.dat" and "tmp_ob.idx", in this order. A .dat member
// holds the rows of its table (named, typed fields, then the rows field by
// field, little-endian); an .idx member lists the table's indexes.
#include <string>
#include <string_view>
#include <vector>

#include "map/templates/cabinet.h"
#include "map/templates/templatestore.h"

namespace kavro::templates {

inline constexpr const char* DobFilter = "Definicje obiektów (.dob)|*.dob";
inline constexpr const char* DobExtension = ".dob";

struct DobError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct TemplateSet {
    std::vector<TemplateRecord> Templates;
    std::vector<ElementRecord> Elements;
    bool operator==(const TemplateSet&) const = default;
};

std::string EncodeDob(const TemplateSet& set);
// Raises DobError when the archive is damaged, lacks a table's .dat member or
// holds rows that cannot be the template tables' (ids below 1 or repeated,
// text that is not UTF-8). Texts longer than their field are cut.
TemplateSet DecodeDob(std::string_view bytes);

// "Zapisz definicję obiektów": both tables into `path`.
void SaveDob(const TemplateStore& store, const std::string& path);
// "Otwórz plik z definicją obiektów": both tables replaced by the file's rows.
// A file that cannot be read leaves the tables as they were.
void LoadDob(TemplateStore& store, const std::string& path);

}  // namespace kavro::templates
