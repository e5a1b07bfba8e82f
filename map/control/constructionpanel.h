#pragma once
// The select tool's construction panel without its widgets: the pages of
// the floating panel panel_obl and their fields, the job buttons of the
// button column that lay a page out and choose the select sub-mode, the
// prompt that tells what to click next, the focus movement between fields
// and the point functions of the move and turn pages.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kavro::mapwindow {

enum class MapKey : std::uint8_t;

inline constexpr double kPanelNoValue = 1e20;

// One item of a page, in screen order.
struct PanelItem {
    enum Kind : std::uint8_t { Group, Number, Value, Radio, Check, Choice, Button, Toggle };
    Kind kind;
    const char* name;     // component name (a group's: empty)
    const char* caption;  // label; a choice's items separated by '|'
    const char* group = "";  // radio buttons: the set they belong to
    bool initially = false;  // radio, check box, toggle: set at start
};

// The items of page 1 to 16 (13 and 14 are empty).
const std::vector<PanelItem>& PanelPage(int page);

struct PanelLayout {
    int Page = 1;  // the page shown
    int Width = 0, Height = 0;
    int ComputeButtonWidth = 0, CloseButtonLeft = 0;
    bool StripShown = false;
    std::string Title;
};

class ConstructionPanel {
public:
    ConstructionPanel();

    // Number fields (text, empty: none).
    const std::string& Text(const std::string& name) const;
    void SetText(const std::string& name, const std::string& value);
    // Value fields (kPanelNoValue: empty).
    double Value(const std::string& name) const;
    void SetValue(const std::string& name, double value);
    // Radio buttons, check boxes and toggles; checking a radio button
    // unchecks the others of its set.
    bool Checked(const std::string& name) const;
    void SetChecked(const std::string& name, bool on);
    // Choice groups (rg22, rg24): the selected item's index.
    int Choice(const std::string& name) const;
    void SetChoice(const std::string& name, int index);

    // Tmapa.ustaw_panel: shows the page laid out; its point fields are
    // emptied and its computed values set to the empty value, typed values
    // and radio buttons keep what they held.
    void Layout(int page, int width, int extra, const std::string& title, bool strip);
    void Hide() { Shown = false; }
    const PanelLayout& Geometry() const { return layout_; }
    int Page() const { return layout_.Page; }

    bool Shown = false;
    // "Oblicz": disabled and hidden at start; once shown it stays shown.
    bool ComputeEnabled = false, ComputeVisible = false;
    // "Nr P:" of pages 2 to 5 with its field.
    bool StartNumberEnabled[4] = {false, false, false, false};

    // After a field, radio button or check box changed (by the user or a pick).
    std::function<void(const std::string& name)> Changed;

private:
    void notify(const std::string& name) {
        if (Changed) Changed(name);
    }
    std::map<std::string, std::string> texts_;
    std::map<std::string, double> values_;
    std::map<std::string, bool> checks_;
    std::map<std::string, int> choices_;
    std::map<std::string, std::string> radioSet_;
    PanelLayout layout_;
};

// The job buttons of the button column.
struct JobButton {
    const char* Name;
    const char* Hint;
    int Page, Width, Extra;
    const char* Title;
    bool Strip;
    int SubMode;  // sbt24: 24 + the index of rg24
};
const std::vector<JobButton>& JobButtons();
const JobButton* FindJobButton(const std::string& name);
// The button column's groups: their buttons' names and the group buttons' hints.
struct ButtonGroup {
    const char* Name;
    const char* Hint;
    std::vector<const char*> Buttons;
};
const std::vector<ButtonGroup>& ButtonGroups();

// A job button pressed: the page laid out; the tool code for SetTool (the
// select tool with the button's sub-mode).
std::uint16_t PressJobButton(ConstructionPanel& panel, const JobButton& button);
// rg24Click: the select tool with sub-mode 24 + the selected angle order.
std::uint16_t AngleOrderCode(const ConstructionPanel& panel);

// Tmapa.UpdateConstructionHint: the prompt for the tool, sub-mode and pick
// step; empty when none is shown.
std::string ConstructionPrompt(const ConstructionPanel& panel, int tool, int subMode, int step);

// Tmapa.KeyUp: +1 to the next control, -1 to the previous one, 0 nothing.
int FocusMove(MapKey key, int shift);

// The point functions of the move and turn pages.
void TranslatePointCallback(double& xOut, double& yOut, const double* parameters, double x, double y);
void AffinePointCallback(double& xOut, double& yOut, const double* parameters, double x, double y);

}  // namespace kavro::mapwindow
