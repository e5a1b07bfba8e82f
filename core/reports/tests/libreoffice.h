#pragma once
// LibreOffice as an outside reader of the reports' RTF: conversions with a
// profile and HOME of their own, and what the converted files say about the
// page.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace reports_test {

inline bool haveSoffice() { return std::system("command -v soffice > /dev/null 2>&1") == 0; }

class LibreOffice {
public:
    // Works in `root`: its profile, HOME, log and the "out" folder.
    explicit LibreOffice(std::string root) : root_(std::move(root)) {}

    // Converts `input` by `filter` ("pdf", "fodt", "txt:Text (encoded):UTF8")
    // into out/; false when soffice failed.
    bool convertTo(const std::string& filter, const std::string& input) const {
        const std::string profile = root_ + "/lo-profile";
        const std::string home = root_ + "/lo-home";
        std::filesystem::create_directories(home);
        const std::string cmd = "cd '" + root_ + "' && env HOME='" + home + "' soffice -env:UserInstallation=file://" +
                                profile + " --headless --norestore --convert-to '" + filter + "' --outdir '" + root_ +
                                "/out' '" + input + "' > '" + root_ + "/soffice.log' 2>&1";
        return std::system(cmd.c_str()) == 0;
    }
    std::string out(const std::string& name) const { return root_ + "/out/" + name; }
    std::string log() const { return read(root_ + "/soffice.log"); }

    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The first page's /MediaBox of a PDF in cm, width and height; false
    // when there is none.
    static bool pdfPageCm(const std::string& pdf, double& width, double& height) {
        const std::size_t box = pdf.find("/MediaBox");
        if (box == std::string::npos || pdf.find('[', box) == std::string::npos) return false;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (std::sscanf(pdf.c_str() + pdf.find('[', box) + 1, "%lf %lf %lf %lf", &x0, &y0, &x1, &y1) != 4) return false;
        width = (x1 - x0) / 72 * 2.54;
        height = (y1 - y0) / 72 * 2.54;
        return true;
    }

    // The attributes of the page layout that the pages of a flat ODT use:
    // the first one with a page size.
    static std::string pageLayoutProperties(const std::string& fodt) {
        std::string props;
        for (std::size_t at = fodt.find("<style:page-layout-properties"); at != std::string::npos;
             at = fodt.find("<style:page-layout-properties", at + 1)) {
            props = fodt.substr(at, fodt.find('>', at) - at);
            if (props.find("fo:page-width") != std::string::npos) break;
        }
        return props;
    }
    // An attribute's length in cm; -1 when it is missing.
    static double cm(const std::string& props, const std::string& attr) {
        const std::size_t p = props.find(attr + "=\"");
        if (p == std::string::npos) return -1.0;
        char unit[8] = {};
        double x = 0;
        if (std::sscanf(props.c_str() + p + attr.size() + 2, "%lf%7[a-z]", &x, unit) != 2) return -1.0;
        const std::string u = unit;
        return u == "in" ? x * 2.54 : u == "mm" ? x / 10 : u == "cm" ? x : -1.0;
    }

private:
    std::string root_;
};

}  // namespace reports_test
