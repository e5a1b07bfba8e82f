#pragma once
// The map text dialog "Tekst" without its widgets: the state of its
// controls, the record they are filled from and returned into, the angle
// with its reference, the checks of OK, and the recent-texts table last_txt
// (its daily clean-up, the rows taken again, the row stored on OK).
#include <cstdint>
#include <string>
#include <vector>

#include "map/control/texttool.h"
#include "platform/db/table.h"
#include "platform/db/value.h"

namespace kavro::mapwindow {

// What OK found wrong: the control that gets the focus.
enum class TextDialogFocus : std::uint8_t { None, Text, Height, Width, Angle };

// The colour the table stores for "no colour".
inline constexpr std::int32_t kRecentNoColour = 0x1FFFFFFF;

class TextDialogModel {
public:
    // `widthRatio`: the options' character width over the height.
    explicit TextDialogModel(double widthRatio = 0.5);

    // The controls from the record; `leaderButton` the button init.INI keeps.
    void Load(const TextSettingsRecord& record, bool quickWindow, int leaderButton);
    // OK: the first failing control, or None with `record` filled.
    TextDialogFocus Accept(TextSettingsRecord& record) const;

    // The angle controls from a signed angle, and back.
    void SetAngle(double angle);
    double GetAngle() const;

    // Dependent controls.
    void SetHeightText(const std::string& text);
    void SetWidthSet(bool on);
    bool WidthEnabled() const { return WidthSet; }
    bool LinesEnabled() const { return Underline; }
    bool AngleEnabled() const { return AngleTyped; }
    // The preview is drawn only with both sizes readable and above 0.1 mm.
    bool PreviewDrawable() const;
    // The font name of the preview with its style letter.
    std::string PreviewFont() const;
    // The recent text's values in the controls.
    void LoadRecent(const RecentText& row);
    // The leader position to write to init.INI on OK: the pressed button, 0 none.
    int LeaderButtonForIni() const { return LeaderButton; }

    std::vector<std::string> Fonts;  // the font box's entries
    std::string Text, FontName, HeightText = "2.5", WidthText, AngleText = "0";
    bool WidthSet = false, Italic = false, Bold = false, Underline = false;
    bool DoubleLine = false;  // "=====", else "----------"
    bool Masking = false, WithLeader = false;
    int LeaderButton = 0;     // 1..4, 0 none pressed
    bool LeaderAllowed = true;
    bool AngleTyped = true;   // "Kąt rotacji", else "Wyrównanie do linii"
    bool AgainstGrid = false; // "siatki", else "ramki"
    std::int32_t Colour = -1;
    bool QuickWindow = false;

private:
    void followHeight();
    double ratio_;
};

// Reads a number with a decimal point only; false for anything else.
bool ReadDotNumber(const std::string& text, double& value);

// The recent-texts table's daily clean-up: rows first stored before `today`
// go unless kept ("Zap.").
void PurgeRecentTexts(kavro::db::Table& table, const kavro::db::Date& today);
// The current row as the dialog and the quick window take it.
RecentText ReadRecentText(kavro::db::Table& table);
// The row of the first text whose first line begins with `typed`, ignoring
// case, in the table's order; 0 when none.
std::int64_t FindRecentText(kavro::db::Table& table, const std::string& typed);
// "Zap." clicked on row `rowId`: kept or not, and sort_glue with it.
void ToggleRecentKeep(kavro::db::Table& table, std::int64_t rowId);
// Stores the dialog's text: nothing for a first line of blanks; the row of
// the same first line (case counts) rewritten with its date kept, else a
// new row of `today`. Flushed to disk.
void StoreRecentText(kavro::db::Table& table, const TextDialogModel& model, const kavro::db::Date& today);


}  // namespace kavro::mapwindow
