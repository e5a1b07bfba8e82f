#pragma once
// A shell command run for a test: what it writes to its standard output.
#include <stdio.h>

#include <cstdio>
#include <string>

namespace kavro::testing {

inline std::string runCommand(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buf[512];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
    return out;
}

}  // namespace kavro::testing
