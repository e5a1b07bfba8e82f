// Writes the program's help page from the main window's command table:
//   make_help <output.html>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "tools/helpgen/helppage.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_help <output.html>\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    // A failure here is not reported at once; it shows when the file below cannot be opened.
    if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
    // Written beside the target and renamed at the end, so an earlier page stays until the new one
    // is complete.
    const std::filesystem::path part = out.string() + ".part";
    {
        std::ofstream f(part, std::ios::binary | std::ios::trunc);
        f << kavro::helpgen::HelpPage(kavro::helpgen::CommandTable());
        // Catches a failed open as well as a failed write, since both leave the stream in a failed
        // state.
        if (!f.flush()) {
            std::cerr << "make_help: cannot write " << part << "\n";
            return 1;
        }
    }
    std::filesystem::rename(part, out, ec);
    if (ec) {
        std::cerr << "make_help: cannot write " << out << ": " << ec.message() << "\n";
        return 1;
    }
    return 0;
}
