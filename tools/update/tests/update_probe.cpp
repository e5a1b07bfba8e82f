// Runs one update for the kill test and stops at a stage until it is killed:
//   update_probe PROGRAM_DIR BASE CA_FILE KEY_HEX STOP_STAGE
// Prints each stage reached, then the outcome.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/update/updater.h"

int main(int argc, char** argv) {
    if (argc != 6 || std::strlen(argv[4]) != 64) return 2;
    std::signal(SIGXFSZ, SIG_IGN);
    kavro::update::Source s;
    s.Base = argv[2];
    s.CaFile = argv[3];
    for (std::size_t i = 0; i < 32; ++i) s.Key[i] = static_cast<unsigned char>(std::stoul(std::string(argv[4] + 2 * i, 2), nullptr, 16));
    const std::string stop = argv[5];
    kavro::update::Hooks hooks;
    hooks.Reached = [&](kavro::update::Stage st) {
        static const char* const names[] = {"manifest", "receiving", "received", "replaced"};
        const char* name = names[static_cast<int>(st)];
        std::printf("%s\n", name);
        std::fflush(stdout);
        if (stop == name)
            for (;;) ::pause();
    };
    const auto r = kavro::update::RunUpdate(s, argv[1], hooks);
    std::printf("%s %s\n", r.What == kavro::update::Outcome::Updated ? "updated" : "failed", r.Reason.c_str());
    return r.What == kavro::update::Outcome::Updated ? 0 : 1;
}
