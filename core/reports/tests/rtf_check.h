#pragma once
// Checks of RTF text shared by the report tests.
#include <string>
#include <string_view>

namespace reports_test {

// Empty when the RTF is one balanced group that opens with "{\rtf1" and
// nothing follows but line ends; else what is wrong.
inline std::string rtfProblem(std::string_view rtf) {
    if (rtf.substr(0, 6) != "{\\rtf1") return "no RTF header";
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '\\') {
            ++i;  // an escaped character or the first letter of a control word
            continue;
        }
        if (c == '{') ++depth;
        if (c == '}' && --depth < 0) return "a '}' closes nothing at " + std::to_string(i);
        if (depth == 0 && c != '}' && c != '\r' && c != '\n') return "text after the document at " + std::to_string(i);
    }
    if (depth != 0) return std::to_string(depth) + " groups left open";
    return {};
}

inline int count(std::string_view s, std::string_view what) {
    int n = 0;
    for (std::size_t p = s.find(what); p != std::string_view::npos; p = s.find(what, p + what.size())) ++n;
    return n;
}

}  // namespace reports_test
