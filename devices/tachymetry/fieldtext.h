#pragma once
// What the field-book readers (Leica FRT, Geodos, FCTE, Toposet and the
// Psion programs) share: columns of a line, blank-separated words, numbers
// whose failures are reported with their line, and one observation row in
// the modes of its task.
#include <string>
#include <string_view>
#include <vector>

#include "devices/tachymetry/transfercommon.h"

namespace kavro::transfer {

// Columns `from` to `to` of `line`, counted from 1 (what of them exists).
std::string LineColumns(const std::string& line, std::size_t from, std::size_t to);
// The words of `text` between runs of blanks.
std::vector<std::string> BlankWords(const std::string& text);

// Numbers of the fields of one line: a field that is no number is NoValue
// and reported as "wiersz n: <field>" (an empty field is NoValue, quietly).
class FieldNumbers {
public:
    explicit FieldNumbers(std::vector<std::string>& problems) : problems_(problems) {}
    double Read(std::string_view text, int line, const char* field);

private:
    std::vector<std::string>& problems_;
};

// A slope distance and zenith angle row in the modes of its task.
ObservationRecord SlopeRow(const std::string& number, const std::string& code, double direction, double zenith,
                           double distance, double targetHeight, bool reference, TaskModes& modes);

}  // namespace kavro::transfer
