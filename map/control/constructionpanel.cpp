/*
 * Holds the panel's page tables, its field contents and the mapping from job buttons to tool codes
 * and prompts. The constructor walks the page tables and seeds one map per field kind, so the
 * names in the tables are the keys that the setters, Layout and the construction code share. The
 * field setters report a change through Changed, while Layout empties a page's fields silently and
 * then reports once with an empty name. A job button lays its page out first and then yields a
 * select tool code, whose sub-mode and pick step later choose the prompt.
 */
#include "map/control/constructionpanel.h"

#include "map/control/mapcontroller.h"
#include "map/control/maptools.h"

namespace kavro::mapwindow {

namespace {

using K = PanelItem;

// Pages 2 to 5 share one scheme; `n` is the page's digit in the names.
std::vector<PanelItem> linePage(int page) {
    // The page must be 2 to 5: it indexes the tables below as page - 2 without a check.
    std::vector<PanelItem> v;
    // One row per page. Columns 0 and 1 are the given line, 2 to 8 the start point, 9 to 14 the
    // end point, 15 to 20 the results and 21 to 23 captions. The digit in the names is one below
    // the page number: page 3 reads row 1, whose fields are xp2, yp2 and so on. An empty string
    // means that the page lacks the item.
    static const char* const names[4][24] = {
        {"p_p1", "p_k1", "rb11", "nr1", "rb12", "pl1", "kl1", "b1", "", "rb13", "pk1", "kk1", "rb14", "p_c1",
         "rb15", "nrop1", "xp1", "yp1", "nrk1", "xk1", "yk1", "B:", "", ""},
        {"p_p2", "p_k2", "rb21", "nr2", "rb22", "pl2", "kl2", "prz2", "", "rb23", "pk2", "kk2", "rb24", "p_c2",
         "rb25", "nrop2", "xp2", "yp2", "nrok2", "xk2", "yk2", "Przes.:", "", ""},
        {"p3", "k3", "rb31", "nr3", "rb32", "pl3", "kl3", "b3", "kat3", "rb33", "pk3", "kk3", "rb34", "c3", "rb35",
         "nrop3", "xp3", "yp3", "nrok3", "xk3", "yk3", "B:", "Wartość kąta:", "Kąt:"},
        {"", "", "rb41", "nr4", "rb42", "pl4", "kl4", "b4", "az4", "rb43", "pk4", "kk4", "rb44", "c4", "rb45",
         "nrop4", "xp4", "yp4", "nrok4", "xk4", "yk4", "B:", "Wartość azymutu:", "Az:"}};
    const char* const* n = names[page - 2];
    // Each page has its own set names for its start and end radio buttons. With shared names,
    // checking a button on one page would uncheck buttons on the others.
    static const char* const starts[4] = {"s2", "s3", "s4", "s5"};
    static const char* const ends[4] = {"e2", "e3", "e4", "e5"};
    const char* start = starts[page - 2];
    const char* end = ends[page - 2];
    // Tests the first character of the name. Only page 5 has an empty one: its line is fixed by an
    // azimuth, so there is no given line to enter.
    if (*n[0]) {
        v.push_back({K::Group, "", "Prosta dana:"});
        v.push_back({K::Number, n[0], "P:"});
        v.push_back({K::Number, n[1], "K:"});
    }
    v.push_back({K::Group, "", "Pkt. początkowy P:"});
    v.push_back({K::Radio, n[2], "Nr", start, true});
    v.push_back({K::Number, n[3], ""});
    v.push_back({K::Radio, n[4], "na linii", start, false});
    v.push_back({K::Number, n[5], "P:"});
    v.push_back({K::Number, n[6], "K:"});
    v.push_back({K::Value, n[7], n[21]});
    // Pages 4 and 5 have an angle field, kat3 and az4; pages 2 and 3 skip the group.
    if (*n[8]) {
        v.push_back({K::Group, "", n[22]});
        v.push_back({K::Value, n[8], n[23]});
    }
    v.push_back({K::Group, "", "Pkt. końcowy K:"});
    // The end point starts as "na linii" and the start point above as "Nr", so one button of each
    // set is checked from the beginning.
    v.push_back({K::Radio, n[9], "na linii", end, true});
    v.push_back({K::Number, n[10], "P:"});
    v.push_back({K::Number, n[11], "K:"});
    v.push_back({K::Radio, n[12], "czołówka", end, false});
    v.push_back({K::Value, n[13], "C:"});
    v.push_back({K::Radio, n[14], "graficznie", end, false});
    v.push_back({K::Group, "", "Obliczony punkt(y):"});
    v.push_back({K::Number, n[15], "Nr P:"});
    v.push_back({K::Value, n[16], "XP:"});
    v.push_back({K::Value, n[17], "YP:"});
    v.push_back({K::Number, n[18], "Nr K:"});
    v.push_back({K::Value, n[19], "XK:"});
    v.push_back({K::Value, n[20], "YK:"});
    return v;
}

std::vector<std::vector<PanelItem>> makePages() {
    // Seventeen entries let the page number be the index directly; entries 0, 13 and 14 stay
    // empty.
    std::vector<std::vector<PanelItem>> p(17);
    p[1] = {{K::Group, "", "Prosta dana:"}, {K::Number, "p0", "P:"}, {K::Number, "k0", "K:"},
            {K::Group, "", "Pkt. początkowy P:"}, {K::Value, "b0", "B:"}, {K::Value, "d0", "D:"},
            {K::Group, "", "Obliczony punkt:"}, {K::Number, "nro0", "Nr:"}, {K::Value, "p_x0", "X:"},
            {K::Value, "p_y0", "Y:"}};
    for (int page = 2; page <= 5; ++page) p[page] = linePage(page);
    p[6] = {{K::Group, "", "Prosta dana:"}, {K::Number, "p5", "P:"}, {K::Number, "k6", "K:"},
            {K::Group, "", "Pkt. rzutowany nr:"}, {K::Number, "nr6", "Nr:"},
            {K::Group, "", "Pkt. zrzutowany nr:"}, {K::Number, "nro6", "Nr:"}, {K::Value, "xo6", "X:"},
            {K::Value, "yo6", "Y:"}};
    p[7] = {{K::Group, "", "Co wstawić:"}, {K::Check, "cb61", "Numer", "", true}, {K::Check, "cb62", "X"},
            {K::Check, "cb63", "Y"}, {K::Check, "cb64", "H"}, {K::Button, "sb6", "Czcionka"},
            {K::Button, "sb21_w", "Wstaw"}};
    p[8] = {{K::Group, "", "Wąsy"}, {K::Check, "cb7", "wstaw"},
            {K::Choice, "rg22", "nad linią|na lini|pod linią"}, {K::Button, "sb7", "Czcionka"},
            {K::Button, "sb22_w", "Wstaw"}};
    p[9] = {{K::Group, "", "Prosta:"}, {K::Number, "p8", "P:"}, {K::Number, "k8", "K:"},
            {K::Group, "", "Miara bieżąca:"}, {K::Value, "b8", "B:"}, {K::Group, "", "Strona"},
            {K::Radio, "rb8_l", "Lewa", "s8", true}, {K::Radio, "rb8_p", "Prawa", "s8", false},
            {K::Button, "sb8", "Czcionka"}, {K::Button, "sb23_w", "Wstaw"}};
    // The order of the choices matters: the index of rg24 is added to sub-mode 24, so "L C P"
    // gives 24 and "w punkcie" gives 27.
    p[10] = {{K::Choice, "rg24", "L C P|L P C|C L P|w punkcie"}, {K::Group, "", "Opcje"},
             {K::Check, "cb9", "wstawiaj łuk"}, {K::Button, "sb9", "Czcionka"}};
    p[11] = {{K::Group, "", "Przesunięcie:"}, {K::Value, "dx10", "dX:"}, {K::Value, "dy10", "dY:"},
             {K::Check, "cb10", "wykonaj kopię"}, {K::Button, "sb10", "Przesuń"}};
    p[12] = {{K::Group, "", "Obrót:"}, {K::Group, "", "Względem punktu"}, {K::Value, "x11", "X:"},
             {K::Value, "y11", "Y:"}, {K::Value, "kat11", "O Kąt:"}, {K::Check, "cb11", "wykonaj kopię"},
             {K::Button, "sb11", "Obróć w lewo"}, {K::Button, "sb11_", "Obróć w prawo"}};
    p[15] = {{K::Group, "", "Prosta dana 1:"}, {K::Number, "p_p14_1", "P:"}, {K::Number, "p_k14_1", "K:"},
             {K::Value, "ko14_1", "Kąt obrotu:"}, {K::Value, "przes14_1", "Przes. równol.:"},
             {K::Group, "", "Prosta dana 2:"}, {K::Number, "p_p14_2", "P:"}, {K::Number, "p_k14_2", "K:"},
             {K::Value, "ko14_2", "Kąt obrotu:"}, {K::Value, "przes14_2", "Przes. równol.:"},
             {K::Group, "", "Pkt. na przecięciu:"}, {K::Number, "nr14", "Nr:"}, {K::Value, "x14", "X:"},
             {K::Value, "y14", "Y:"},
             {K::Toggle, "katbtn", "Kąt obrotu liczony względem środka prostej lub początku prostej"}};
    p[16] = {{K::Group, "", "Prosta:"}, {K::Number, "p15", "P:"}, {K::Number, "k15", "K:"},
             {K::Button, "sb15", "Czcionka"}};
    return p;
}

const std::vector<std::vector<PanelItem>>& pages() {
    // Built on the first call and kept until the program ends, so references to the pages stay
    // valid.
    static const std::vector<std::vector<PanelItem>> p = makePages();
    return p;
}

// The fields that Layout clears for one page, split because point numbers live in texts_ and
// coordinates in values_.
struct Emptied {
    std::vector<const char*> numbers, values;
};

// Fields not listed here survive a new layout, such as b1 and p_c1 of page 2 or az4 of page 5.
// Page 15 also lists its turn angles and shifts, so those are emptied together with x14 and y14. A
// new field has to be added here if it must not carry over to the next use of its page.
const Emptied& emptiedOn(int page) {
    static const std::map<int, Emptied> table = {
        {1, {{"p0", "k0", "nro0"}, {"p_x0", "p_y0"}}},
        {2, {{"p_p1", "p_k1", "pl1", "kl1", "nr1", "kk1", "pk1", "nrop1", "nrk1"}, {"xp1", "yp1", "xk1", "yk1"}}},
        {3, {{"p_p2", "p_k2", "pl2", "kl2", "nr2", "kk2", "pk2", "nrop2", "nrok2"}, {"xp2", "yp2", "xk2", "yk2"}}},
        {4, {{"p3", "k3", "pl3", "kl3", "nr3", "kk3", "pk3", "nrop3", "nrok3"}, {"xp3", "yp3", "xk3", "yk3"}}},
        {5, {{"pl4", "kl4", "nr4", "kk4", "pk4", "nrop4", "nrok4"}, {"xp4", "yp4", "xk4", "yk4"}}},
        {6, {{"p5", "k6", "nr6", "nro6"}, {"xo6", "yo6"}}},
        {9, {{"p8", "k8"}, {}}},
        {15, {{"p_p14_1", "p_k14_1", "p_p14_2", "p_k14_2", "nr14"},
              {"ko14_1", "ko14_2", "przes14_1", "przes14_2", "x14", "y14"}}},
        {16, {{"p15", "k15"}, {}}},
    };
    // Pages without an entry, such as 7 or 11, share this empty object, so the returned reference
    // is valid for them too.
    static const Emptied none;
    auto it = table.find(page);
    return it == table.end() ? none : it->second;
}

// Gives Text a string that outlives the call, since it returns a reference even for a name it does
// not find.
const std::string& emptyText() {
    static const std::string e;
    return e;
}

}  // namespace

const std::vector<PanelItem>& PanelPage(int page) {
    static const std::vector<PanelItem> none;
    // A page outside 1 to 16 gives an empty list instead of an index past the end.
    return page >= 1 && page <= 16 ? pages()[static_cast<std::size_t>(page)] : none;
}

// Seeds the maps from the page tables. Groups and buttons hold no state and are skipped. Changed
// is not called here.
ConstructionPanel::ConstructionPanel() {
    for (int page = 1; page <= 16; ++page)
        for (const PanelItem& i : PanelPage(page)) switch (i.kind) {
            case K::Number: texts_[i.name] = ""; break;
            case K::Value: values_[i.name] = kPanelNoValue; break;
            case K::Radio:
                // Being listed in radioSet_ is what makes a name a radio button for SetChecked;
                // check boxes and toggles are entered in checks_ alone.
                radioSet_[i.name] = i.group;
                checks_[i.name] = i.initially;
                break;
            case K::Check:
            case K::Toggle: checks_[i.name] = i.initially; break;
            case K::Choice: choices_[i.name] = 0; break;
            default: break;
            }
}

const std::string& ConstructionPanel::Text(const std::string& name) const {
    // Looks the name up with find, so reading an unknown name adds no entry and gives an empty
    // text.
    auto it = texts_.find(name);
    return it == texts_.end() ? emptyText() : it->second;
}

void ConstructionPanel::SetText(const std::string& name, const std::string& value) {
    std::string& t = texts_[name];
    // An unchanged text returns before the notification, so a Changed handler that writes the same
    // text back does not call itself again.
    if (t == value) return;
    t = value;
    notify(name);
}

double ConstructionPanel::Value(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? kPanelNoValue : it->second;
}

void ConstructionPanel::SetValue(const std::string& name, double value) {
    double& v = values_[name];
    // The comparison is exact: the smallest difference counts as a change and notifies.
    if (v == value) return;
    v = value;
    notify(name);
}

bool ConstructionPanel::Checked(const std::string& name) const {
    auto it = checks_.find(name);
    return it != checks_.end() && it->second;
}

void ConstructionPanel::SetChecked(const std::string& name, bool on) {
    auto set = radioSet_.find(name);
    if (set != radioSet_.end()) {
        if (!on) return;  // a radio button goes off only when another one of its set is checked
        // Goes through the whole set in one pass: checking rb12 sets rb12 and clears rb11, as both
        // belong to s2. The handler is called once, after the set is consistent again, and with
        // the checked button's name only. Checking a button that is already on notifies as well.
        for (const auto& [other, s] : radioSet_)
            if (s == set->second) checks_[other] = other == name;
    } else {
        if (checks_[name] == on) return;
        checks_[name] = on;
    }
    notify(name);
}

int ConstructionPanel::Choice(const std::string& name) const {
    auto it = choices_.find(name);
    return it == choices_.end() ? 0 : it->second;
}

void ConstructionPanel::SetChoice(const std::string& name, int index) {
    int& c = choices_[name];
    if (c == index) return;
    c = index;
    notify(name);
}

// For sbt11, with width 132 and extra 198, the height is 22 + 198 + 20 = 240, the close button
// stands at 117 and the compute button is 127 wide.
void ConstructionPanel::Layout(int page, int width, int extra, const std::string& title, bool strip) {
    layout_.Page = page;
    layout_.StripShown = strip;
    // The caption strip's 22 pixels count also when it is hidden.
    layout_.Height = 22 + extra + 20;
    layout_.Width = width;
    layout_.CloseButtonLeft = width - 15;
    layout_.ComputeButtonWidth = width - 5;
    layout_.Title = title;
    Shown = true;
    const Emptied& e = emptiedOn(page);
    // Writes to the maps directly and not through SetText or SetValue. Otherwise the handler would
    // run once per field and see a half-emptied page.
    for (const char* n : e.numbers) texts_[n].clear();
    for (const char* n : e.values) values_[n] = kPanelNoValue;
    // The empty name stands for the whole page and matches no field.
    notify("");
}

// Pages and sub-modes are tied together by this table alone. For sbt11 to sbt16 the sub-mode is
// the page plus 10, but sbt17 pairs page 15 with sub-mode 17. FindJobButton returns pointers into
// this list, which stays unchanged once built.
const std::vector<JobButton>& JobButtons() {
    static const std::vector<JobButton> b = {
        {"sbt11", "Punkt na domiarze", 1, 132, 198, "Domiar", true, 11},
        {"sbt12", "Wyznaczenie prostej prostopadłej do danej", 2, 143, 412, "Prosta prostopadła", true, 12},
        {"sbt13", "Wyznaczenie prostej równoległej do danej", 3, 143, 412, "Prosta równoległa", true, 13},
        {"sbt14", "Wyznaczenie prostej pod zadanym kątem do danej", 4, 143, 455, "Prosta pod kątem", true, 14},
        {"sbt15", "Wyznaczenie prostej pod zadanym azymutem", 5, 143, 399, "Prosta pod azymutem", true, 15},
        {"sbt16", "Rzutowanie punktu na prostą", 6, 131, 191, "Rzutowanie", true, 16},
        {"sbt17", "Przecięcie prostych", 15, 144, 316, "Przecięcie prostych", true, 17},
        {"sbt21", "Wstaw opis do punktu", 7, 106, 130, "Wstaw opis", false, 0},
        {"sbt22", "Wstaw opis do linii (czołówki)", 8, 105, 154, "Wstaw opis", false, 0},
        {"sbt23", "Wstaw opisy w formacie miar bieżących", 9, 132, 185, "Wstaw opis", false, 23},
        {"sbt24", "Wstaw wartość kąta", 10, 112, 145, "Wstaw opis", false, 24},
        {"sbt28", "Wstaw opisy w formacie miar bieżących", 16, 134, 66, "Wstaw opis", false, 28},
        {"sbt31", "Przesuwanie", 11, 134, 100, "Przesuń obiekt", false, 0},
        {"sbt32", "Obrót", 12, 134, 170, "Obróć obiekt", false, 32},
    };
    return b;
}

// Returns null for an unknown name, and also for a name that only ButtonGroups lists, such as
// sbt33. Callers have to test the result.
const JobButton* FindJobButton(const std::string& name) {
    for (const JobButton& b : JobButtons())
        if (name == b.Name) return &b;
    return nullptr;
}

const std::vector<ButtonGroup>& ButtonGroups() {
    static const std::vector<ButtonGroup> g = {
        {"sbt1", "Opcje projektowe (prosta równoległa, prostopadła itp.)",
         {"sbt11", "sbt12", "sbt13", "sbt14", "sbt15", "sbt16", "sbt17"}},
        {"sbt2", "Wstawianie opisów ", {"sbt21", "sbt22", "sbt23", "sbt24", "sbt28"}},
        {"sbt3", "Przesuwanie, obrót, wypełnienie, styl linii", {"sbt31", "sbt32", "sbt33", "sbt34"}},
    };
    return g;
}

std::uint16_t PressJobButton(ConstructionPanel& panel, const JobButton& b) {
    panel.Layout(b.Page, b.Width, b.Extra, b.Title, b.Strip);
    // Only sub-mode 24 is shifted by the chosen angle order: with "C L P", index 2, the code
    // carries 26. Layout leaves the choices alone, so the order picked earlier still applies.
    const int sub = b.SubMode == 24 ? 24 + panel.Choice("rg24") : b.SubMode;
    return MakeToolCode(tool::Select, static_cast<std::uint8_t>(sub));
}

std::uint16_t AngleOrderCode(const ConstructionPanel& panel) {
    // The same sum as in PressJobButton but without a layout, so changing the order does not reset
    // the page.
    return MakeToolCode(tool::Select, static_cast<std::uint8_t>(24 + panel.Choice("rg24")));
}

std::string ConstructionPrompt(const ConstructionPanel& panel, int currentTool, int subMode, int step) {
    if (currentTool != tool::Select) return {};
    static const char* const lineStart = "Wskaż myszką punkt początkowy prostej danej";
    static const char* const lineEnd = "Wskaż myszką punkt końcowy prostej danej";
    static const char* const startLine2 =
        "Wskaż myszką drugi punkt linii na ktorej będzie położony punkt początkowy nowej prostej";
    static const char* const endLine1 =
        "Wskaż myszką pierwszy punkt linii na ktorej będzie położony punkt końcowy nowej prostej";
    static const char* const endLine2 =
        "Wskaż myszką drugi punkt linii na ktorej będzie położony punkt końcowy nowej prostej";
    // With the "Nr" button checked the user picks the start point itself; otherwise this step asks
    // for the first point of a line that carries it.
    const auto startPrompt = [&](const char* byNumber) -> std::string {
        if (panel.Checked(byNumber)) return "Wskaż myszką punkt początkowy nowej prostej";
        return "Wskaż myszką pierwszy punkt linii na ktorej będzie położony punkt początkowy nowej prostej";
    };
    switch (subMode) {
    case 11:
        if (step == 1) return "Wskaż myszką punkt początkowy prostej na którą rzutowany będzie punkt";
        if (step == 2) return "Wskaż myszką punkt końcowy prostej na którą rzutowany będzie punkt";
        return {};
    case 12:
    case 13:
    case 14: {
        // Sub-modes 12, 13 and 14 belong to pages 2, 3 and 4, and each page has its own "Nr"
        // button.
        const char* nr = subMode == 12 ? "rb11" : subMode == 13 ? "rb21" : "rb31";
        switch (step) {
        case 1: return lineStart;
        case 2: return lineEnd;
        case 3: return startPrompt(nr);
        case 4: return startLine2;
        case 5: return endLine1;
        case 6: return endLine2;
        default: return {};
        }
    }
    case 15:
        // There is no given line to pick, so the steps run two lower than above: step 1 here
        // matches step 3 of sub-modes 12 to 14.
        switch (step) {
        case 1: return startPrompt("rb41");
        case 2: return startLine2;
        case 3: return endLine1;
        case 4: return endLine2;
        default: return {};
        }
    case 16:
        if (step == 1) return lineStart;
        if (step == 2) return lineEnd;
        if (step == 3) return "Wskaż myszką punkt zrzutowany";
        return {};
    default: return {};
    }
}

int FocusMove(MapKey key, int shift) {
    // Shift or Ctrl held down cancels the move, also for Enter.
    if (shift & (kShift | kCtrl)) return 0;
    if (key == MapKey::Enter || key == MapKey::Down) return 1;
    if (key == MapKey::Up) return -1;
    return 0;
}

// The parameters are the shift in x and in y. The point comes in by value, so the outputs may be
// the very variables it was read from.
void TranslatePointCallback(double& xOut, double& yOut, const double* p, double x, double y) {
    xOut = x + p[0];
    yOut = y + p[1];
}

// a[0] and a[1] are the shift, a[2] and a[3] the image of the x unit, a[4] and a[5] that of the y
// unit. With {10, 20, 0, 1, -1, 0} the point (3, 4) goes to 10 - 4 = 6 and 20 + 3 = 23.
void AffinePointCallback(double& xOut, double& yOut, const double* a, double x, double y) {
    xOut = a[0] + a[2] * x + a[4] * y;
    yOut = a[1] + a[3] * x + a[5] * y;
}

}  // namespace kavro::mapwindow
