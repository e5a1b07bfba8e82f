// make_sample_project <program folder>: makes the sample project "przyklad"
// in <program folder>/projekty unless it exists, and makes it the project
// that kavro7 opens when bin/c.INI names none.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "platform/ui/ui.h"
#include "tools/sampleproject/sampleproject.h"

namespace {

// Messages of the store go to stderr; questions get their escape answer.
class ConsoleUi final : public kavro::ui::UserInterface {
public:
    kavro::ui::Button message(const kavro::ui::Message& m) override {
        std::fprintf(stderr, "%s: %s\n", m.caption.c_str(), m.text.c_str());
        return m.escapeAnswer;
    }
    std::optional<std::string> inputText(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void progressStart(int) override {}
    void progressSet(int) override {}
    void progressStep() override {}
    void progressHide() override {}
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Użycie: %s <katalog programu>\n", argv[0]);
        return 2;
    }
    ConsoleUi ui;
    const kavro::ui::ScopedInstall installed(&ui);
    try {
        const SampleProjectReport r = MakeSampleProject(argv[1]);
        if (r.CodeTableWritten) std::printf("Zapisano przykładową tabelę kodów K-1.\n");
        std::printf(r.ProjectCreated ? "Utworzono projekt przykładowy: %s\n" : "Projekt przykładowy istnieje: %s\n",
                    r.ProjectFolder.c_str());
        if (r.LastProjectSet) std::printf("Program otworzy go przy starcie.\n");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Nie utworzono projektu przykładowego: %s\n", e.what());
        return 1;
    }
}
