#pragma once
// A file name of a fuzzer's own under TMPDIR (else /tmp), ending in the
// suffix; nothing stands at it yet.
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace kavro::testing {

inline std::string FuzzScratchFile(const std::string& stem, const std::string& suffix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + stem + "-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0) std::abort();
    ::close(fd);
    ::unlink(path.c_str());
    return path + suffix;
}

}  // namespace kavro::testing
