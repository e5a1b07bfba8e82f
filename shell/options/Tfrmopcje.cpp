/*
 * Builds the options dialog with its four tabs in code and carries the settings between an
 * OptionsDialogValues record and the controls. The constructor loads the record, creates the
 * controls and fills them, in that order. Values() goes the other way: it starts from the record
 * kept in values_ and overwrites what the controls show, so fields without a control pass through
 * unchanged. OK hands that result to SaveOptionsDialog and closes the dialog only when no error
 * comes back. The calibration sets share one group of edits, so values_ also remembers the current
 * set and the names of all sets while the dialog is open.
 */
#include "shell/options/Tfrmopcje.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "map/fonts/vectorfont.h"
#include "platform/gdi/fontmap.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "shell/dialogs/TColorPickCombo.h"

using kavro::options::OptionsDialogValues;

namespace {

// Strings in the settings are UTF-8; these two convert them to the controls' text and back.
QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// The settings keep the index into this list, not the text, so reordering or inserting entries
// would change the meaning of stored values: index 2 is 0.25.
const char* const kWidths[] = {"0.13", "0.18", "0.25", "0.35", "0.50", "0.70", "1.00"};
// The recorder's rate is compared and stored as this text, the digitizer's as its number through
// std::stoi, so each entry must consist of digits. The rows of buttons are built for exactly five
// entries.
const char* const kBauds[] = {"1200", "2400", "4800", "9600", "19200"};
const char* const kParities[] = {"Brak", "Nieparzystość (Odd)", "Parzystość (Even)"};
// Runs parallel to kParities: the button at index 1, odd parity, is stored as "o". Only the
// recorder uses the letters; the digitizer stores the index itself.
const char kParityLetters[] = {'n', 'o', 'e'};

// Goes through QString so that letters outside ASCII are folded too, which a conversion byte by
// byte would miss in UTF-8 text.
std::string lower(std::string s) { return QString::fromStdString(s).toLower().toStdString(); }

// Radio buttons of one choice in a row of a group box.
template <std::size_t N>
QGroupBox* radios(const QString& title, std::array<QRadioButton*, N>& out, const std::array<QString, N>& captions,
                  QWidget* parent, bool vertical = false) {
    auto* box = new QGroupBox(title, parent);
    // The cast gives both branches of the conditional one type; two different layout classes have
    // no common pointer type the compiler would choose.
    QBoxLayout* l = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(box)) : new QHBoxLayout(box);
    // Each call makes its own button group, so several choices can sit in one larger box without
    // switching each other off. The box owns the group, the layout and the buttons; the caller has
    // to place the box in a layout.
    auto* group = new QButtonGroup(box);
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = new QRadioButton(captions[i], box);
        group->addButton(out[i]);
        l->addWidget(out[i]);
    }
    return box;
}

// Returns the index of the button that is set, or `fallback` when none is. Callers pass the loaded
// value, or -1 as a sign, so a setting that matched no button when the dialog was filled is not
// replaced by a guess.
template <std::size_t N>
int checkedIndex(const std::array<QRadioButton*, N>& buttons, int fallback) {
    for (std::size_t i = 0; i < N; ++i)
        if (buttons[i]->isChecked()) return static_cast<int>(i);
    return fallback;
}

// An index outside the row is ignored and leaves the buttons as they are. For example 5 data bits
// give index 5 - 6 = -1, and no button is set.
template <std::size_t N>
void check(const std::array<QRadioButton*, N>& buttons, int index) {
    if (index >= 0 && index < static_cast<int>(N)) buttons[index]->setChecked(true);
}

// The spin box limits a value to its range and rounds it to `decimals`, so a loaded value outside
// these is already changed when Values() reads it back.
QDoubleSpinBox* spin(double low, double high, double step, int decimals, QWidget* parent) {
    auto* s = new QDoubleSpinBox(parent);
    s->setRange(low, high);
    s->setSingleStep(step);
    s->setDecimals(decimals);
    return s;
}

}  // namespace

std::vector<std::string> OptionsDialogFonts() {
    std::vector<std::string> list;
    for (const kavro::gdi::FaceStandIn& f : kavro::gdi::faceStandIns()) {
        const std::string face(f.face);
        bool seen = false;
        for (const std::string& s : list) seen = seen || lower(s) == lower(face);
        if (!seen) list.push_back(face);
    }
    ListVectorFonts(list);
    return list;
}

// Compares without regard to case and runs to the end, so the last match wins: "ARIAL" in the list
// "Arial", "arial" gives 1. -1 means not found, which a combo box takes as no selection.
int FindFontItem(const std::vector<std::string>& list, const std::string& font) {
    int found = -1;
    const std::string wanted = lower(font);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (lower(list[i]) == wanted) found = static_cast<int>(i);
    return found;
}

// Loading comes first because fill() needs the values, and build() comes before fill() because it
// creates the controls that are filled. `inputs` is moved into the member, so everything after the
// initialiser list reads inputs_.
Tfrmopcje::Tfrmopcje(Topcja& record, OptionsDialogInputs inputs, QWidget* parent)
    : QDialog(parent), record_(record), inputs_(std::move(inputs)) {
    setObjectName("frmopcje");
    setWindowTitle("Opcje");
    values_ = kavro::options::LoadOptionsDialog(record_, inputs_.BinIni, inputs_.ProjectIni);
    build();
    fill(values_);
    PageControl1->setCurrentIndex(0);
}

// Creates all controls and may run only once, before anything reads a control. Each page is made
// without a parent and gets one from addTab; the search for edits at the end of the method must
// therefore stay after the last page, or the controls of later pages would miss the event filter.
void Tfrmopcje::build() {
    auto* top = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    top->addWidget(PageControl1);

    // Hides the function template of the same name within this method: here check() creates a box,
    // while elsewhere it sets a radio button.
    auto check = [](const char* caption, QWidget* parent) { return new QCheckBox(QString::fromUtf8(caption), parent); };
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(name);
        return w;
    };

    // ---- Mapa
    auto* map = new QWidget;
    auto* mg = new QGridLayout(map);
    {
        auto* fonts = new QGroupBox("Napisy", map);
        auto* g = new QGridLayout(fonts);
        ComboBox1 = new QComboBox(fonts);
        ComboBox2 = new QComboBox(fonts);
        // Both lists take the fonts in the order of inputs_.Fonts, so an index from FindFontItem
        // is also the item's index.
        for (const std::string& f : inputs_.Fonts) {
            ComboBox1->addItem(qs(f));
            ComboBox2->addItem(qs(f));
        }
        edit2 = new QComboBox(fonts);
        edit2->setEditable(true);
        // Typed sizes stay in the edit field and are not added to the list. The value is read as
        // text, so it need not be one of the offered sizes.
        edit2->setInsertPolicy(QComboBox::NoInsert);
        for (const char* s : {"1.5", "1.8", "2.5", "3.5", "5.0", "7.0", "10.0"}) edit2->addItem(s);
        rx_sz_edit = new QSpinBox(fonts);
        rx_sz_edit->setRange(10, 200);
        rx_sz_edit->setSingleStep(5);
        rx_poch = spin(0, 45, 1, 0, fonts);
        g->addWidget(new QLabel("Czcionka:", fonts), 0, 0);
        g->addWidget(ComboBox1, 0, 1);
        g->addWidget(edit2, 0, 2);
        g->addWidget(new QLabel("Formularze:", fonts), 1, 0);
        g->addWidget(ComboBox2, 1, 1, 1, 2);
        g->addWidget(new QLabel(QString::fromUtf8("Szerokość (% wys.):"), fonts), 2, 0);
        g->addWidget(rx_sz_edit, 2, 1);
        g->addWidget(new QLabel("Pochylenie [%]:", fonts), 3, 0);
        g->addWidget(rx_poch, 3, 1);
        mg->addWidget(fonts, 0, 0);

        auto* labels = new QGroupBox(map);
        auto* lg = new QGridLayout(labels);
        rx_wc = spin(0.1, 100, 0.1, 1, labels);
        rx_wcd = spin(0.1, 100, 0.1, 1, labels);
        lg->addWidget(new QLabel(QString::fromUtf8("Wielkość czcionki opisu punktu na ekranie:"), labels), 0, 0);
        lg->addWidget(rx_wc, 0, 1);
        lg->addWidget(new QLabel(QString::fromUtf8("Wielkość czcionki opisu punktu na drukarce:"), labels), 1, 0);
        lg->addWidget(rx_wcd, 1, 1);
        mg->addWidget(labels, 1, 0);

        auto* codes = new QGroupBox(QString::fromUtf8("Zestaw kodów"), map);
        auto* cg = new QGridLayout(codes);
        comins = new QComboBox(codes);
        // The item's index is the code set's number, so the sets must be added in order from 0.
        for (int s = 0; s < CodeSetCount; ++s) comins->addItem(qs(CodeSetStatusText(s)));
        oliczba = new QRadioButton("cyfrowy", codes);
        oznak = new QRadioButton("znakowy", codes);
        // The group makes the two buttons exclude each other; only oznak is read back, and oliczba
        // stands for its opposite.
        auto* mode = new QButtonGroup(codes);
        mode->addButton(oliczba);
        mode->addButton(oznak);
        cg->addWidget(comins, 0, 0, 1, 2);
        cg->addWidget(oliczba, 1, 0);
        cg->addWidget(oznak, 1, 1);
        mg->addWidget(codes, 2, 0);

        auto* screen = new QGroupBox(map);
        auto* sg = new QGridLayout(screen);
        combomonitor = new QComboBox(screen);
        // The position in the list is what is stored: 2 stands for "17 Cali".
        for (const char* s : {"14 Cali", "15 Cali", "17 Cali", "20 Cali"}) combomonitor->addItem(s);
        comsk = new QComboBox(screen);
        comsk->setEditable(true);
        comsk->setInsertPolicy(QComboBox::NoInsert);
        for (const char* s : {"500", "1000", "2000", "5000"}) comsk->addItem(s);
        tlo_kolor = new TColorPickCombo(screen);
        kol_rastra = new TColorPickCombo(screen);
        sg->addWidget(new QLabel(QString::fromUtf8("Przekątna:"), screen), 0, 0);
        sg->addWidget(combomonitor, 0, 1);
        sg->addWidget(new QLabel("Skala:", screen), 1, 0);
        sg->addWidget(comsk, 1, 1);
        sg->addWidget(new QLabel(QString::fromUtf8("Tło mapy:"), screen), 2, 0);
        sg->addWidget(tlo_kolor, 2, 1);
        sg->addWidget(new QLabel("Kolor rastra:", screen), 3, 0);
        sg->addWidget(kol_rastra, 3, 1);
        mg->addWidget(screen, 3, 0);

        auto* flags = new QWidget(map);
        auto* fl = new QVBoxLayout(flags);
        fl->setSpacing(2);
        ch_uwaga = check("ostrzegaj przed usunięciem obiektu", flags);
        sk_ln = check("skaluj linie", flags);
        grub = check("grubość linii ustawiana kolorem", flags);
        cbobracaj = check("obracaj wszystkie napisy", flags);
        cbzaz1 = check("zaznaczaj tylko jeden element obiektu", flags);
        cb_sound = check("sygnały dżwiękowe na mapie", flags);
        cb_godlo = check("wyświetlaj godło w dolnym pasku", flags);
        cb_bialy = check("bialy kursor", flags);
        cb_kody_warstwy = check("przypisanie kodów punktów do warstw", flags);
        cb_kol_op = check("kolor opisu punktu taki jak kolor punktu", flags);
        for (QCheckBox* c : {ch_uwaga, sk_ln, grub, cbobracaj, cbzaz1, cb_sound, cb_godlo, cb_bialy, cb_kody_warstwy,
                             cb_kol_op})
            fl->addWidget(c);
        mg->addWidget(flags, 0, 1, 2, 1);

        auto* widths = new QGroupBox(QString::fromUtf8("Grubość linii [mm]:"), map);
        auto* wg = new QGridLayout(widths);
        // Three decimals with a step of 0.01: finer widths such as 0.125 can be typed though the
        // arrows skip them.
        l_siatka = spin(0, 10, 0.01, 3, widths);
        l_odn = new QComboBox(widths);
        l_p_s = new QComboBox(widths);
        // Both lists share one order, so the same index means the same width in each.
        for (const char* w : kWidths) {
            l_odn->addItem(w);
            l_p_s->addItem(w);
        }
        rx_k_s = new TColorPickCombo(widths);
        wg->addWidget(new QLabel("siatki kwadratów:", widths), 0, 0);
        wg->addWidget(l_siatka, 0, 1);
        wg->addWidget(new QLabel("odnośników:", widths), 1, 0);
        wg->addWidget(l_odn, 1, 1);
        wg->addWidget(new QLabel("podziału sekcyjn.:", widths), 2, 0);
        wg->addWidget(l_p_s, 2, 1);
        wg->addWidget(new QLabel("kolor p. sekcyjn.:", widths), 3, 0);
        wg->addWidget(rx_k_s, 3, 1);
        mg->addWidget(widths, 2, 1, 2, 1);

        auto* wheel = new QGroupBox(QString::fromUtf8("Kółko myszki:"), map);
        auto* whl = new QGridLayout(wheel);
        // No button group is needed here: radio buttons with the same parent exclude each other by
        // default, and this box is the parent of just this pair.
        rx_zoom_centr = new QRadioButton(QString::fromUtf8("powiększanie centralne"), wheel);
        rx_zoom_centr2 = new QRadioButton(QString::fromUtf8("powiększanie do pozycji kursora"), wheel);
        rx_zoom_wsp = spin(1, 3, 0.1, 1, wheel);
        whl->addWidget(rx_zoom_centr, 0, 0, 1, 2);
        whl->addWidget(rx_zoom_centr2, 1, 0, 1, 2);
        whl->addWidget(new QLabel(QString::fromUtf8("Współczynnik powiększania:"), wheel), 2, 0);
        whl->addWidget(rx_zoom_wsp, 2, 1);
        mg->addWidget(wheel, 0, 2, 2, 1);

        auto* fills = new QGroupBox(QString::fromUtf8("Wypełnienia obiektów"), map);
        auto* fg = new QGridLayout(fills);
        // As with the wheel choice, the pair is exclusive through its common parent, the box.
        wyp1 = new QRadioButton("systemowe", fills);
        wyp2 = new QRadioButton("własne", fills);
        rx_wypel = spin(0, 10, 0.1, 1, fills);
        fg->addWidget(wyp1, 0, 0, 1, 2);
        fg->addWidget(wyp2, 1, 0, 1, 2);
        fg->addWidget(new QLabel(QString::fromUtf8("Wsp. gęstości:"), fills), 2, 0);
        fg->addWidget(rx_wypel, 2, 1);
        mg->addWidget(fills, 2, 2, 2, 1);
    }
    PageControl1->addTab(map, "Mapa");

    // ---- Obliczenia
    auto* calc = new QWidget;
    auto* cgl = new QGridLayout(calc);
    {
        auto* units = new QGroupBox("Jednostki", calc);
        auto* ug = new QGridLayout(units);
        cb_katy = new QComboBox(units);
        // The index is stored for both units, so the order of the entries is part of the settings'
        // meaning: angles 0 is "grady", area 0 is "hektary".
        for (const char* s : {"grady", "stopnie", "stopnie dziesiętnie "}) cb_katy->addItem(QString::fromUtf8(s));
        cb_pow = new QComboBox(units);
        for (const char* s : {"hektary", "ary", "m2"}) cb_pow->addItem(s);
        ug->addWidget(new QLabel(QString::fromUtf8("Kąty:"), units), 0, 0);
        ug->addWidget(cb_katy, 0, 1);
        ug->addWidget(new QLabel("Pow.:", units), 1, 0);
        ug->addWidget(cb_pow, 1, 1);
        cgl->addWidget(units, 0, 0);

        auto* acc = new QGroupBox(QString::fromUtf8("Dokładności:"), calc);
        auto* ag = new QGridLayout(acc);
        int row = 0;
        // Each pair holds the address of a member, so the loop both creates the spin box and
        // stores it in the member. All four accept 0 to 9 decimals.
        for (auto [box, caption] : {std::pair{&xy, "Współrzędne X, Y"}, std::pair{&h, "Współrzędna H"},
                                    std::pair{&dp, "Powierzchnie"}, std::pair{&dk, "Kąty poziome"}}) {
            *box = new QSpinBox(acc);
            (*box)->setRange(0, 9);
            ag->addWidget(new QLabel(QString::fromUtf8(caption), acc), row, 0);
            ag->addWidget(*box, row++, 1);
        }
        cgl->addWidget(acc, 1, 0);

        auto* proj = radios<5>(QString::fromUtf8("Odwzorowanie:"), projection,
                               {"brak", QString::fromUtf8("układ 65"), QString::fromUtf8("współczynnik"),
                                QString::fromUtf8("układ 2000"), QString::fromUtf8("układ 1992")},
                               calc, true);
        // Shown in the order "brak", "układ 65", "współczynnik", "układ 2000", "układ 1992".
        auto* pl = static_cast<QVBoxLayout*>(proj->layout());
        strefa = new QComboBox(proj);
        // The entries start at 0 so that the index equals the zone number.
        for (int i = 0; i <= 5; ++i) strefa->addItem(QString::number(i));
        poludnik = new QComboBox(proj);
        // Stored by index, not by degrees: 21 is kept as 2.
        for (const char* s : {"15", "18", "21", "24", "27"}) poludnik->addItem(s);
        sf_wsp_odwz = new QLineEdit(proj);
        sf_wsp_odwz->setMaxLength(20);
        wys_npm = new QLineEdit(proj);
        wys_npm->setMaxLength(7);
        // The fields go below the radio buttons in the same box, as a nested grid added to the
        // box's vertical layout.
        auto* pg = new QGridLayout;
        pg->addWidget(new QLabel("strefa:", proj), 0, 0);
        pg->addWidget(strefa, 0, 1);
        pg->addWidget(new QLabel(QString::fromUtf8("południk:"), proj), 1, 0);
        pg->addWidget(poludnik, 1, 1);
        pg->addWidget(new QLabel(QString::fromUtf8("współczynnik:"), proj), 2, 0);
        pg->addWidget(sf_wsp_odwz, 2, 1);
        pg->addWidget(new QLabel(QString::fromUtf8("Wysokość npm.:"), proj), 3, 0);
        pg->addWidget(wys_npm, 3, 1);
        pl->addLayout(pg);
        cgl->addWidget(proj, 0, 1, 2, 1);

        auto* flags = new QWidget(calc);
        auto* fl = new QVBoxLayout(flags);
        fl->setSpacing(2);
        rap_cb = check("potwierdzaj zapisanie raportu", flags);
        cb_bez_numeru = check("zapisuj punkty bez numeru", flags);
        cb_zaokr = check("zaokrąglaj współrzędne", flags);
        red_odwr = check("redukcje odwozorowawcze i npm \nprzy obliczaniu długości ze współrzednych", flags);
        cb_zadania = check("ostrzegaj przed zapisem jeśli zadanie istnieje", flags);
        cb_zad_tab_rob = check("zapisuj zadania w podkatalogu \no nazwie takiej jak nazwa tabeli roboczej", flags);
        cb_pyt_rap = check("po wykonaniu obliczeń pytaj czy zapisać raport", flags);
        for (QCheckBox* c : {rap_cb, cb_bez_numeru, cb_zaokr, red_odwr, cb_zadania, cb_zad_tab_rob, cb_pyt_rap})
            fl->addWidget(c);
        cgl->addWidget(flags, 0, 2, 2, 1);

        auto* fd = new QGroupBox(QString::fromUtf8("Max. odchyłki liniowe liczone wg. wzoru:"), calc);
        auto* fdl = new QVBoxLayout(fd);
        // fdmax2 stands for rule 2 and fdmax1 for rule 1; a loaded rule other than 2 shows as the
        // first formula.
        fdmax1 = new QRadioButton("fdmax = sqrt(u^2  * d + c^2  )", fd);
        fdmax2 = new QRadioButton("fdmax = u * sqrt(d)", fd);
        fdl->addWidget(fdmax1);
        fdl->addWidget(fdmax2);
        fdl->addWidget(new QLabel("gdzie: u= 0.0059;  c=0.1", fd));
        cgl->addWidget(fd, 2, 0, 1, 3);
    }
    PageControl1->addTab(calc, "Obliczenia");

    // ---- Parametry transmisji
    auto* link = new QWidget;
    auto* lgl = new QGridLayout(link);
    {
        auto* rec = new QGroupBox("Rejestrator", link);
        auto* rl = new QVBoxLayout(rec);
        rl->addWidget(radios<5>("&Szybkość", recorderBaud, {kBauds[0], kBauds[1], kBauds[2], kBauds[3], kBauds[4]}, rec));
        rl->addWidget(radios<3>("", recorderBits, {QString::fromUtf8("6 bitów"), QString::fromUtf8("7 bitów"),
                                                    QString::fromUtf8("8 bitów")}, rec));
        rl->addWidget(radios<3>("", recorderParity,
                                {kParities[0], QString::fromUtf8(kParities[1]), QString::fromUtf8(kParities[2])}, rec));
        auto* row = new QHBoxLayout;
        cc = new QComboBox(rec);
        // COM n stands at index n - 1, and fill() and Values() convert by that offset: port 3 is
        // index 2. The port number is also attached as item data, but the index is what gets read.
        for (int n = 1; n <= 9; ++n) {
            QString text = "COM" + QString::number(n);
            // The device name is added only when the caller supplied a function for it; an empty
            // std::function would throw when called.
            if (inputs_.DeviceOfPort) text += " (" + qs(inputs_.DeviceOfPort(n)) + ")";
            cc->addItem(text, n);
        }
        row->addWidget(new QLabel("Port:", rec));
        row->addWidget(cc);
        auto* stop = new QGroupBox("Bity stop", rec);
        auto* stl = new QHBoxLayout(stop);
        sb1 = new QRadioButton("1", stop);
        sb2 = new QRadioButton("2", stop);
        stl->addWidget(sb1);
        stl->addWidget(sb2);
        row->addWidget(stop);
        rl->addLayout(row);
        lgl->addWidget(rec, 0, 0);

        auto* dig = new QGroupBox("Digitizer", link);
        auto* dl = new QVBoxLayout(dig);
        dl->addWidget(radios<5>("", digitizerBaud, {kBauds[0], kBauds[1], kBauds[2], kBauds[3], kBauds[4]}, dig));
        // These buttons are local on purpose of display only: they are disabled, show 8 bits, and
        // no setting is filled into them or read from them.
        std::array<QRadioButton*, 3> fixedBits{};
        dl->addWidget(radios<3>("", fixedBits, {QString::fromUtf8("6 bitów"), QString::fromUtf8("7 bitów"),
                                                QString::fromUtf8("8 bitów")}, dig));
        for (QRadioButton* b : fixedBits) b->setEnabled(false);
        fixedBits[2]->setChecked(true);
        dl->addWidget(radios<3>("", digitizerParity,
                                {kParities[0], QString::fromUtf8(kParities[1]), QString::fromUtf8(kParities[2])}, dig));
        auto* row2 = new QHBoxLayout;
        ccd = new QComboBox(dig);
        // The digitizer offers four ports, with the same offset of one between port and index.
        for (int n = 1; n <= 4; ++n) ccd->addItem("COM" + QString::number(n), n);
        row2->addWidget(new QLabel("Port:", dig));
        row2->addWidget(ccd);
        auto* stop2 = new QGroupBox("Bity stop", dig);
        auto* st2 = new QHBoxLayout(stop2);
        rd6 = new QRadioButton("1", stop2);
        rd7 = new QRadioButton("2", stop2);
        st2->addWidget(rd6);
        st2->addWidget(rd7);
        row2->addWidget(stop2);
        dl->addLayout(row2);
        dl->addWidget(radios<5>("Tryb", digitizerMode,
                                {"Kurta XGT", "Wacom II", "Summa MM", "Seiko DT (binary)", "Seiko DT (universal binary)"},
                                dig, true));
        lgl->addWidget(dig, 0, 1, 2, 1);

        auto* other = new QWidget(link);
        auto* ol = new QGridLayout(other);
        cb_watek = check("oddzielny wątek", other);
        trans40 = check("tryb wersji 4.0", other);
        // Whole steps in the unit shown beside the field: 25 means 2.5 seconds.
        delay = spin(0, 10000, 1, 0, other);
        ol->addWidget(cb_watek, 0, 0, 1, 3);
        ol->addWidget(trans40, 1, 0, 1, 3);
        ol->addWidget(new QLabel(QString::fromUtf8("Opóźnienie przy transmisji współrzędnych do instrumentu:"), other), 2,
                      0, 1, 3);
        ol->addWidget(delay, 3, 0);
        ol->addWidget(new QLabel("0.1 sek.", other), 3, 1);
        lgl->addWidget(other, 1, 0);
    }
    PageControl1->addTab(link, "Parametry transmisji");

    // ---- Inne
    auto* misc = new QWidget;
    auto* igl = new QGridLayout(misc);
    {
        auto* flags = new QWidget(misc);
        auto* fl = new QVBoxLayout(flags);
        fl->setSpacing(2);
        cz = check("zachowuj miejsce pracy", flags);
        chkczarno = check("druk czarno - biały", flags);
        chkauto = check("autonumeracja", flags);
        bws = check("brak wysuwania strony", flags);
        a_mapy = check("automatyczne otwieranie mapy", flags);
        ang = check("wersja angielska (english version)", flags);
        cb_dsk_free = check("sprawdzaj wolne miejsce na dysku", flags);
        cb_ogr_prawa = check("działanie programu na koncie użytkownika o ograniczonych prawach", flags);
        cb_logo = check("okno logowania do programu", flags);
        for (QCheckBox* c : {cz, chkczarno, chkauto, bws, a_mapy, ang, cb_dsk_free, cb_ogr_prawa, cb_logo})
            fl->addWidget(c);
        // Hidden rather than left out, so the box is still filled and read, and its setting passes
        // unchanged through a save by a user who cannot see it.
        cb_logo->setVisible(inputs_.Administrator);
        auto* row = new QHBoxLayout;
        rx_met_wyd = spin(0, 10, 1, 0, flags);
        row->addWidget(new QLabel("Metoda wydruku rastra:", flags));
        row->addWidget(rx_met_wyd);
        fl->addLayout(row);
        auto* row2 = new QHBoxLayout;
        grid_font = new QLineEdit(flags);
        SpinButton3Down = new QToolButton(flags);
        SpinButton3Down->setArrowType(Qt::DownArrow);
        SpinButton3Up = new QToolButton(flags);
        SpinButton3Up->setArrowType(Qt::UpArrow);
        row2->addWidget(new QLabel(QString::fromUtf8("Wysokość czcionki w edytorach:"), flags));
        row2->addWidget(grid_font);
        row2->addWidget(SpinButton3Down);
        row2->addWidget(SpinButton3Up);
        fl->addLayout(row2);
        igl->addWidget(flags, 0, 0, 2, 1);

        auto* calib = new QGroupBox(QString::fromUtf8("Współczynniki kalibracji drukarki "), misc);
        auto* kg = new QGridLayout(calib);
        druk_x = new QLineEdit(calib);
        druk_y = new QLineEdit(calib);
        zestaw = new QLineEdit(calib);
        // The number changes only through the two buttons beside it, which keeps it equal to
        // values_.CalibrationSet, the set the other fields of this box belong to.
        zestaw->setReadOnly(true);
        zestaw->setFocusPolicy(Qt::NoFocus);
        OvcSpinner6Down = new QToolButton(calib);
        OvcSpinner6Down->setArrowType(Qt::DownArrow);
        OvcSpinner6Up = new QToolButton(calib);
        OvcSpinner6Up->setArrowType(Qt::UpArrow);
        nazwa_wsp = new QLineEdit(calib);
        // Limits typing to the same length that nazwa_wspExit() cuts to.
        nazwa_wsp->setMaxLength(static_cast<int>(kavro::options::CalibrationSetNameLength));
        kg->addWidget(new QLabel("w pionie:", calib), 0, 0);
        kg->addWidget(druk_x, 0, 1, 1, 3);
        kg->addWidget(new QLabel("w poziomie:", calib), 1, 0);
        kg->addWidget(druk_y, 1, 1, 1, 3);
        kg->addWidget(new QLabel("Zestaw", calib), 2, 0);
        kg->addWidget(zestaw, 2, 1);
        kg->addWidget(OvcSpinner6Down, 2, 2);
        kg->addWidget(OvcSpinner6Up, 2, 3);
        kg->addWidget(nazwa_wsp, 3, 0, 1, 4);
        igl->addWidget(calib, 0, 1);

        auto* firmBox = new QGroupBox("Nazwa firmy", misc);
        auto* fb = new QVBoxLayout(firmBox);
        // The reference to the pointer is needed: a copy would leave the array's elements without
        // their edits.
        for (QLineEdit*& e : firm) {
            e = new QLineEdit(firmBox);
            e->setMaxLength(28);
            fb->addWidget(e);
        }
        igl->addWidget(firmBox, 1, 1);

        auto* lw = new QGroupBox(QString::fromUtf8("Wsp. zmiany grubości linii"), misc);
        auto* lwg = new QGridLayout(lw);
        const char* const captions[] = {"0,13", "0,18", "0,25", "0,35", "0,50", "0,70", "1,00"};
        // Labels and edits fill two double columns of four rows: i = 5 ("0,70") gives row 1 with
        // the label in column 2 and the edit in column 3.
        for (int i = 0; i < 7; ++i) {
            lineWidth[i] = new QLineEdit(lw);
            lwg->addWidget(new QLabel(captions[i], lw), i % 4, (i / 4) * 2);
            lwg->addWidget(lineWidth[i], i % 4, (i / 4) * 2 + 1);
        }
        igl->addWidget(lw, 0, 2, 2, 1);
    }
    PageControl1->addTab(misc, "Inne");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = new QPushButton("OK", this);
    BitBtn2 = new QPushButton("Anuluj", this);
    // In a QDialog a push button is an automatic default and Enter would press it; here Enter is
    // meant to move between the fields.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    top->addLayout(buttons);

    // Names for the focus after a failed check.
    named(edit2, "edit2");
    named(comsk, "comsk");
    named(druk_x, "druk_x");
    named(druk_y, "druk_y");
    named(wys_npm, "wys_npm");
    // The names run from l1 to l7, one higher than the array index. control() looks controls up by
    // these names, so they must match the ones an error result carries.
    for (int i = 0; i < 7; ++i) lineWidth[i]->setObjectName("l" + QString::number(i + 1));

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(OvcSpinner6Down, &QToolButton::clicked, this, [this] { OvcSpinner6Click(true); });
    connect(OvcSpinner6Up, &QToolButton::clicked, this, [this] { OvcSpinner6Click(false); });
    connect(SpinButton3Down, &QToolButton::clicked, this, [this] { SpinButton3Click(true); });
    connect(SpinButton3Up, &QToolButton::clicked, this, [this] { SpinButton3Click(false); });
    // editingFinished comes when the edit loses the focus, and also from eventFilter() on Enter,
    // so the name reaches values_ either way.
    connect(nazwa_wsp, &QLineEdit::editingFinished, this, [this] { nazwa_wspExit(); });

    // Enter moves on in the edits as Tab does.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w))
            w->installEventFilter(this);
}

// Handles plain Enter for the controls registered at the end of build(). Enter together with a
// modifier, and all other events, go on to QDialog. The keypad's Enter counts too, but Qt marks it
// with KeypadModifier, so it passes the modifier test only when that flag is absent.
bool Tfrmopcje::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            // Takes the typed text over as the box's value at once, before the focus moves.
            if (auto* box = qobject_cast<QAbstractSpinBox*>(watched)) box->interpretText();
            if (auto* w = qobject_cast<QWidget*>(watched)) {
                // The edit never sees the key, because the filter consumes it, so it would not
                // send this signal for Enter by itself.
                if (auto* edit = qobject_cast<QLineEdit*>(w)) emit edit->editingFinished();
                focusNextChild();
            }
            // Consuming the key also keeps the dialog from treating Enter as a press of a default
            // button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The counterpart of Values(): a setting with a control must appear in both, with the same
// conversion, or it is shown wrongly or lost on saving. It expects v.CalibrationSet to be at least
// 1, since it indexes the set names with that number less one.
void Tfrmopcje::fill(const OptionsDialogValues& v) {
    // A font that is not in the list gives -1 and leaves the combo box without a selection, which
    // Values() reports as an empty name.
    ComboBox1->setCurrentIndex(FindFontItem(inputs_.Fonts, v.MapFont));
    ComboBox2->setCurrentIndex(FindFontItem(inputs_.Fonts, v.FormFont));
    edit2->setEditText(qs(v.MapFontSize));
    // The box limits the value to 10 to 200, so a loaded 250 is shown and read back as 200.
    rx_sz_edit->setValue(v.TextWidthPercent);
    rx_poch->setValue(v.SlantDegrees);
    rx_wc->setValue(v.ScreenLabelSize);
    rx_wcd->setValue(v.PrinterLabelSize);
    comins->setCurrentIndex(v.CodeSet);
    (v.CharacterCodes ? oznak : oliczba)->setChecked(true);
    combomonitor->setCurrentIndex(v.MonitorSize);
    comsk->setEditText(qs(v.MapScale));
    tlo_kolor->SetActiveColor(v.BackgroundColour);
    kol_rastra->SetActiveColor(v.RasterColour);
    rx_k_s->SetActiveColor(v.SectionLineColour);
    ch_uwaga->setChecked(v.ConfirmObjectDelete);
    sk_ln->setChecked(v.ScaleLines);
    grub->setChecked(v.LineWidthByColour);
    cbobracaj->setChecked(v.RotateAllTexts);
    cbzaz1->setChecked(v.SelectOneElement);
    cb_sound->setChecked(v.MapSounds);
    cb_godlo->setChecked(v.ShowSheetEmblem);
    cb_bialy->setChecked(v.WhiteCursor);
    cb_kody_warstwy->setChecked(v.PointCodesToLayers);
    cb_kol_op->setChecked(v.LabelColourAsPoint);
    l_siatka->setValue(v.GridLineWidth);
    l_odn->setCurrentIndex(v.ReferenceLineWidth);
    l_p_s->setCurrentIndex(v.SectionLineWidth);
    (v.WheelZoomCentred ? rx_zoom_centr : rx_zoom_centr2)->setChecked(true);
    rx_zoom_wsp->setValue(v.WheelZoomFactor);
    (v.OwnFills ? wyp2 : wyp1)->setChecked(true);
    rx_wypel->setValue(v.FillDensity);

    cb_katy->setCurrentIndex(v.Angles);
    cb_pow->setCurrentIndex(v.AreaUnit);
    xy->setValue(v.XYDecimals);
    h->setValue(v.HDecimals);
    dp->setValue(v.AreaDecimals);
    dk->setValue(v.AngleDecimals);
    ::check(projection, v.Projection);
    strefa->setCurrentIndex(v.Zone1965);
    poludnik->setCurrentIndex(v.Zone2000);
    sf_wsp_odwz->setText(qs(v.ProjectionFactor));
    wys_npm->setText(qs(v.HeightAboveSeaLevel));
    rap_cb->setChecked(v.ConfirmReportSave);
    cb_bez_numeru->setChecked(v.StorePointsWithoutNumber);
    cb_zaokr->setChecked(v.RoundCoordinates);
    red_odwr->setChecked(v.ProjectionReductions);
    cb_zadania->setChecked(v.WarnExistingTask);
    cb_zad_tab_rob->setChecked(v.TaskFoldersPerTable);
    cb_pyt_rap->setChecked(v.AskReportAfterComputation);
    (v.MisclosureRule == 2 ? fdmax2 : fdmax1)->setChecked(true);

    // A rate missing from kBauds sets no button; Values() then sees -1 and keeps the loaded rate.
    for (int i = 0; i < 5; ++i)
        if (v.RecorderBaud == kBauds[i]) recorderBaud[i]->setChecked(true);
    ::check(recorderBits, v.RecorderDataBits - 6);
    // The setting is a string of one letter: "e" sets the third button. Other text leaves the row
    // without a choice, and Values() keeps it.
    for (int i = 0; i < 3; ++i)
        if (v.RecorderParity == std::string(1, kParityLetters[i])) recorderParity[i]->setChecked(true);
    // Ports count from 1 and items from 0.
    cc->setCurrentIndex(v.RecorderPort - 1);
    (v.RecorderStopBits == 2 ? sb2 : sb1)->setChecked(true);
    // The digitizer's rate is a number, so the list's text is converted for the comparison.
    for (int i = 0; i < 5; ++i)
        if (v.DigitizerBaud == std::stoi(kBauds[i])) digitizerBaud[i]->setChecked(true);
    ::check(digitizerParity, v.DigitizerParity);
    ccd->setCurrentIndex(v.DigitizerPort - 1);
    (v.DigitizerStopBits == 2 ? rd7 : rd6)->setChecked(true);
    ::check(digitizerMode, v.DigitizerMode);
    cb_watek->setChecked(v.TransferThread);
    trans40->setChecked(v.TransferMode40);
    delay->setValue(v.SendDelay);

    cz->setChecked(v.KeepWorkplace);
    chkczarno->setChecked(v.BlackAndWhitePrint);
    chkauto->setChecked(v.AutoNumbering);
    bws->setChecked(v.NoPageFeed);
    a_mapy->setChecked(v.AutoOpenMap);
    ang->setChecked(v.EnglishInterface);
    cb_dsk_free->setChecked(v.CheckFreeDiskSpace);
    rx_met_wyd->setValue(v.RasterPrintMethod);
    cb_ogr_prawa->setChecked(v.LimitedRights);
    cb_logo->setChecked(v.LoginWindow);
    grid_font->setText(qs(v.EditorFontHeight));
    druk_x->setText(qs(v.PrinterFactorX));
    druk_y->setText(qs(v.PrinterFactorY));
    zestaw->setText(QString::number(v.CalibrationSet));
    // Only the current set's name is shown; the names of the other sets stay in values_.
    nazwa_wsp->setText(qs(v.SetNames[v.CalibrationSet - 1]));
    for (int i = 0; i < 3; ++i) firm[i]->setText(qs(v.CompanyName[i]));
    for (int i = 0; i < 7; ++i) lineWidth[i]->setText(qs(v.LineWidthFactors[i]));
}

// Reads the controls into a copy of values_ and changes no member. The copy supplies the fields
// that have no control, the number of the current calibration set, the names of the other sets and
// the fallbacks for radio rows without a choice.
OptionsDialogValues Tfrmopcje::Values() const {
    OptionsDialogValues v = values_;
    // The index is tested first so that no selection gives an empty name.
    v.MapFont = ComboBox1->currentIndex() >= 0 ? ss(ComboBox1->currentText()) : std::string();
    v.FormFont = ComboBox2->currentIndex() >= 0 ? ss(ComboBox2->currentText()) : std::string();
    v.MapFontSize = ss(edit2->currentText());
    v.TextWidthPercent = rx_sz_edit->value();
    v.SlantDegrees = rx_poch->value();
    v.ScreenLabelSize = rx_wc->value();
    v.PrinterLabelSize = rx_wcd->value();
    v.CodeSet = comins->currentIndex();
    v.CharacterCodes = oznak->isChecked();
    v.MonitorSize = combomonitor->currentIndex();
    v.MapScale = ss(comsk->currentText());
    v.BackgroundColour = static_cast<int>(tlo_kolor->ActiveColor());
    v.RasterColour = static_cast<int>(kol_rastra->ActiveColor());
    v.SectionLineColour = static_cast<int>(rx_k_s->ActiveColor());
    v.ConfirmObjectDelete = ch_uwaga->isChecked();
    v.ScaleLines = sk_ln->isChecked();
    v.LineWidthByColour = grub->isChecked();
    v.RotateAllTexts = cbobracaj->isChecked();
    v.SelectOneElement = cbzaz1->isChecked();
    v.MapSounds = cb_sound->isChecked();
    v.ShowSheetEmblem = cb_godlo->isChecked();
    v.WhiteCursor = cb_bialy->isChecked();
    v.PointCodesToLayers = cb_kody_warstwy->isChecked();
    v.LabelColourAsPoint = cb_kol_op->isChecked();
    v.GridLineWidth = l_siatka->value();
    v.ReferenceLineWidth = l_odn->currentIndex();
    v.SectionLineWidth = l_p_s->currentIndex();
    v.WheelZoomCentred = rx_zoom_centr->isChecked();
    v.WheelZoomFactor = rx_zoom_wsp->value();
    v.OwnFills = wyp2->isChecked();
    v.FillDensity = rx_wypel->value();

    v.Angles = cb_katy->currentIndex();
    v.AreaUnit = cb_pow->currentIndex();
    v.XYDecimals = xy->value();
    v.HDecimals = h->value();
    v.AreaDecimals = dp->value();
    v.AngleDecimals = dk->value();
    // The right side still sees the loaded value, so a projection that matched no button comes
    // back as it was.
    v.Projection = checkedIndex(projection, v.Projection);
    v.Zone1965 = strefa->currentIndex();
    v.Zone2000 = poludnik->currentIndex();
    v.ProjectionFactor = ss(sf_wsp_odwz->text());
    v.HeightAboveSeaLevel = ss(wys_npm->text());
    v.ConfirmReportSave = rap_cb->isChecked();
    v.StorePointsWithoutNumber = cb_bez_numeru->isChecked();
    v.RoundCoordinates = cb_zaokr->isChecked();
    v.ProjectionReductions = red_odwr->isChecked();
    v.WarnExistingTask = cb_zadania->isChecked();
    v.TaskFoldersPerTable = cb_zad_tab_rob->isChecked();
    v.AskReportAfterComputation = cb_pyt_rap->isChecked();
    v.MisclosureRule = fdmax2->isChecked() ? 2 : 1;

    // Without a set button the rate from values_ stays.
    if (const int i = checkedIndex(recorderBaud, -1); i >= 0) v.RecorderBaud = kBauds[i];
    // Index 2 gives 8 bits. With no button set the fallback undoes itself: a loaded 5 gives 6 + (5
    // - 6) = 5.
    v.RecorderDataBits = 6 + checkedIndex(recorderBits, v.RecorderDataBits - 6);
    if (const int i = checkedIndex(recorderParity, -1); i >= 0) v.RecorderParity = std::string(1, kParityLetters[i]);
    v.RecorderPort = cc->currentIndex() + 1;
    v.RecorderStopBits = sb2->isChecked() ? 2 : 1;
    // Turns the list's text back into the number fill() compared with.
    if (const int i = checkedIndex(digitizerBaud, -1); i >= 0) v.DigitizerBaud = std::stoi(kBauds[i]);
    v.DigitizerParity = checkedIndex(digitizerParity, v.DigitizerParity);
    v.DigitizerPort = ccd->currentIndex() + 1;
    v.DigitizerStopBits = rd7->isChecked() ? 2 : 1;
    v.DigitizerMode = checkedIndex(digitizerMode, v.DigitizerMode);
    v.TransferThread = cb_watek->isChecked();
    v.TransferMode40 = trans40->isChecked();
    v.SendDelay = delay->value();

    v.KeepWorkplace = cz->isChecked();
    v.BlackAndWhitePrint = chkczarno->isChecked();
    v.AutoNumbering = chkauto->isChecked();
    v.NoPageFeed = bws->isChecked();
    v.AutoOpenMap = a_mapy->isChecked();
    v.EnglishInterface = ang->isChecked();
    v.CheckFreeDiskSpace = cb_dsk_free->isChecked();
    v.RasterPrintMethod = rx_met_wyd->value();
    v.LimitedRights = cb_ogr_prawa->isChecked();
    v.LoginWindow = cb_logo->isChecked();
    v.EditorFontHeight = ss(grid_font->text());
    v.PrinterFactorX = ss(druk_x->text());
    v.PrinterFactorY = ss(druk_y->text());
    // Takes the name straight from the edit, since a click on a tool button does not move the
    // focus and so need not have sent editingFinished.
    v.SetNames[v.CalibrationSet - 1] = ss(nazwa_wsp->text());
    for (int i = 0; i < 3; ++i) v.CompanyName[i] = ss(firm[i]->text());
    for (int i = 0; i < 7; ++i) v.LineWidthFactors[i] = ss(lineWidth[i]->text());
    return v;
}

// Finds a control by its object name at any depth below the dialog; nullptr when no control bears
// the name.
QWidget* Tfrmopcje::control(const std::string& name) const { return findChild<QWidget*>(qs(name)); }

// Saves a copy of the values, so that after an error the dialog stays open with the controls as
// the user left them. values_ and outcome_ take the new state only on success, just before
// accept().
void Tfrmopcje::BitBtn1Click() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    OptionsDialogValues v = Values();
    const auto result = kavro::options::SaveOptionsDialog(v, inputs_.BinIni, inputs_.ProjectIni, record_);
    // Taken back from the saved copy even when an error follows. The dialog has no control for
    // this field, so a second press of OK would otherwise start from the old number.
    values_.AutoSaveMinutes = v.AutoSaveMinutes;
    // The normal cursor returns before a message box can open, and each override needs its own
    // restore.
    QApplication::restoreOverrideCursor();
    if (result.Error) {
        if (QWidget* w = control(result.Error->Control)) {
            // Climbs from the control towards the dialog; indexOf gives -1 for everything but the
            // tab page itself. The page must come to the front before the focus is set, or the
            // focus would go to a control the user cannot see.
            for (QWidget* p = w; p; p = p->parentWidget())
                if (const int page = PageControl1->indexOf(p); page >= 0) PageControl1->setCurrentIndex(page);
            w->setFocus();
        }
        // An error without a message only moves the focus.
        if (!result.Error->Message.empty()) kavro::ui::showError(result.Error->Message);
        return;
    }
    // v rather than a new call of Values(), as the save received v and may have adjusted it.
    values_ = v;
    outcome_ = result.Outcome;
    accept();
}

// Moves to the neighbouring calibration set, starting from what the controls show now, so the
// factors and the name just typed take part in the switch. The numbers wrap round from 1 to 10:
// down from 1 gives 0 and so 10, up from 10 gives 11 and so 1. When the switch fails, an error is
// shown and both the controls and values_ stay as they were.
void Tfrmopcje::OvcSpinner6Click(bool down) {
    OptionsDialogValues v = Values();
    const int next = down ? v.CalibrationSet - 1 : v.CalibrationSet + 1;
    if (!kavro::options::SwitchCalibrationSet(v, next < 1 ? 10 : next > 10 ? 1 : next, down, inputs_.BinIni, record_)) {
        kavro::ui::showError(kavro::options::DecimalPointMessage);
        return;
    }
    // Only the set's number and the names go into values_. The rest of v came from the controls
    // and is read from them again, so unsaved entries on other pages are not affected.
    values_.CalibrationSet = v.CalibrationSet;
    values_.SetNames = v.SetNames;
    // The two factors live only in the edits until OK, so showing them is enough for Values() to
    // pick them up.
    druk_x->setText(qs(v.PrinterFactorX));
    druk_y->setText(qs(v.PrinterFactorY));
    zestaw->setText(QString::number(v.CalibrationSet));
    nazwa_wsp->setText(qs(v.SetNames[v.CalibrationSet - 1]));
}

// Steps the editor font height by one in either direction. When SpinStep returns nothing, the
// field keeps its text.
void Tfrmopcje::SpinButton3Click(bool down) {
    if (auto text = kavro::options::SpinStep(ss(grid_font->text()), down ? -1 : 1, 8, 15, 0)) grid_font->setText(qs(*text));
}

// Stores the name under the current set: set 3 goes to index 2. The length is cut in QString
// characters, not in UTF-8 bytes, so a Polish letter counts as one.
void Tfrmopcje::nazwa_wspExit() {
    values_.SetNames[values_.CalibrationSet - 1] =
        ss(nazwa_wsp->text().left(static_cast<int>(kavro::options::CalibrationSetNameLength)));
}
