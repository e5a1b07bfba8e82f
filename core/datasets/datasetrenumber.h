#pragma once
// Renumbering one field of a layer's data set: consecutive numbers from a
// start with a step (with prefix and suffix for text), or removing characters
// from the start or the end of each value; over every row or the marked rows.
#include <cstdint>
#include <string>
#include <vector>

class Ttabele;

namespace kavro::datasets {

// Section [przenumerowanieg] of <project>/<table>.grd.
struct RenumberSettings {
    bool Numbering = true;       // r1; r2 is its opposite
    bool OnlyMarked = true;      // ozn
    std::string Start;           // edit1
    std::string Step;            // edit2
    std::string Prefix;          // edit3
    std::string Suffix;          // edit4
    int Characters = 0;          // m
    bool FromStart = true;       // radiop; radiok is its opposite
    bool operator==(const RenumberSettings&) const = default;
};
RenumberSettings ReadRenumberSettings(const std::string& grdFile);
void WriteRenumberSettings(const std::string& grdFile, const RenumberSettings& s);

// The character count's spin: up adds 1 (20 stays 20), down subtracts 1 and
// 0 turns into 20.
int SpinUp(int m);
int SpinDown(int m);

struct RenumberResult {
    bool Ok = true;
    std::int64_t Changed = 0;
    std::string Error;  // the engine's message at the row where it stopped
};

// Numbers the rows `order` (Id_o in the order the data window shows them)
// that pass the mark filter: a step that reads as a whole number of 0 or
// more gives prefix + n + suffix (text) or n (numbers), n from the start (0
// when it does not read) and growing by the step; any other step writes
// prefix + value + suffix into a text field and leaves numbers alone. A
// value the field refuses stops the run there: the rows before keep their
// new values, the error is returned.
RenumberResult Renumber(Ttabele& table, std::int32_t nr, const std::string& field,
                        const std::vector<std::int32_t>& order, const RenumberSettings& s);
// Removes s.Characters characters from the start or the end of the field's
// text in every row (or every marked row), in Id_o order.
RenumberResult RemoveCharacters(Ttabele& table, std::int32_t nr, const std::string& field, const RenumberSettings& s);

// Whether the field can be renumbered: text, integer or float and not Ozn.
bool CanRenumber(Ttabele& table, std::int32_t nr, const std::string& field);
bool IsTextField(Ttabele& table, std::int32_t nr, const std::string& field);

}  // namespace kavro::datasets
