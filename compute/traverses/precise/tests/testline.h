#pragma once
// A small fixture of the precise levelling tests: a point table of heights
// that the computation looks up and stores into, scripted answers and the
// messages shown.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "compute/traverses/precise/precise.h"

namespace kavro::precise::test {

struct FakeHost {
    std::map<std::string, double> Table;       // number -> H
    std::vector<PointRecord> Stored;           // in the order stored
    std::vector<std::string> Asked, Informed, Warned;
    std::vector<std::optional<std::string>> Answers;  // to the height questions, in turn
    int AbortAfter = -1;                       // the store batch aborts at this point

    PreciseHost Host() {
        PreciseHost h;
        h.Find = [this](PointRecord& r) {
            const auto it = Table.find(r.number);
            if (it == Table.end()) return false;
            r.H = it->second;
            return true;
        };
        h.AskText = [this](const std::string& caption) -> std::optional<std::string> {
            Asked.push_back(caption);
            if (Answers.empty()) return std::nullopt;
            auto a = Answers.front();
            Answers.erase(Answers.begin());
            return a;
        };
        h.Inform = [this](const std::string& t) { Informed.push_back(t); };
        h.Warn = [this](const std::string& t) { Warned.push_back(t); };
        h.BeginStore = [] {};
        h.Store = [this](const PointRecord& r, std::string& number) {
            if (AbortAfter >= 0 && static_cast<int>(Stored.size()) >= AbortAfter) return false;
            Stored.push_back(r);
            Table[r.number] = r.H;
            number = r.number;
            return true;
        };
        h.EndStore = [] {};
        return h;
    }
};

// A row with run readings in metres on the staff (centimetre division):
// right = left + 606500 units.
inline PreciseLevellingRow Sight(const std::string& number, std::optional<double> runI,
                                 std::optional<double> runII = std::nullopt, double distance = NoValue) {
    PreciseLevellingRow r;
    r.Number = number;
    r.Distance = distance;
    if (runI) {
        r.LeftI = *runI * kUnitsPerMetre;
        r.RightI = r.LeftI + kScaleConstant;
    }
    if (runII) {
        r.LeftII = *runII * kUnitsPerMetre;
        r.RightII = r.LeftII + kScaleConstant;
    }
    return r;
}

inline PreciseLevellingRow Intermediate(const std::string& number, std::optional<double> runI,
                                        std::optional<double> runII = std::nullopt) {
    PreciseLevellingRow r;
    r.Number = number;
    if (runI) {
        r.IntermediateLeftI = *runI * kUnitsPerMetre;
        r.IntermediateRightI = r.IntermediateLeftI + kScaleConstant;
    }
    if (runII) {
        r.IntermediateLeftII = *runII * kUnitsPerMetre;
        r.IntermediateRightII = r.IntermediateLeftII + kScaleConstant;
    }
    return r;
}

inline PreciseLine MakeLine(const std::vector<PreciseLevellingRow>& rows, bool centimetre = true) {
    PreciseLine line;
    for (std::size_t i = 0; i < rows.size(); ++i) line.Rows[i + 1] = rows[i];
    line.Settings.CentimetreDivision = centimetre;
    return line;
}

}  // namespace kavro::precise::test
