#pragma once
// The code table window as a document window of the main window: window
// kind 4 around Tfrmtabkod, opened from "&Kody" of the window menu
// (unlinked) and from the point-table window's "&Lista kodów" (linked to
// its table); the codes it hands over go to the point-table windows.
#include "shell/mainwindow/TFormKavroMDI.h"

#include <string>

namespace kavro::codes {
class Tfrmtabkod;
}

class TMainForm;

namespace kavro::mainwindow {

inline constexpr std::uint8_t CodeTableWindowKind = 4;

class TCodeTableForm : public TFormKavroMDI {
    Q_OBJECT
public:
    TCodeTableForm(TMainForm& main, const std::string& linkedTable, QWidget* parent = nullptr);
    ~TCodeTableForm() override;
    kavro::codes::Tfrmtabkod* Content() const { return content_; }

private:
    kavro::codes::Tfrmtabkod* content_ = nullptr;
};

// Opens a code table window linked to `table` (empty: none); nullptr
// without a code dictionary.
TCodeTableForm* OpenCodeTableWindow(TMainForm& main, const std::string& table);

// Registers "&Kody" and the point-table window's "&Lista kodów".
void RegisterCodeTableWindow();
void UnregisterCodeTableWindow();

}  // namespace kavro::mainwindow
