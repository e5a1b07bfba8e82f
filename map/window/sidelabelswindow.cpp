/*
 * Runs two modal dialogs, one for the font, style and placement of side labels and one for picking
 * several layers. Each has a Show function that hands results back only when the dialog was
 * accepted, so cancelling leaves the caller's data alone. The label dialog keeps a copy of the
 * incoming values and lays the widget states over it when asked for the result. The layer dialog
 * keeps the layer numbers in a vector parallel to the list rows, and selected rows are turned into
 * numbers through it.
 */
#include "map/window/sidelabelswindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>

#include "core/store/Ttabele.h"
#include "map/fonts/vectorfont.h"
#include "map/window/textdialogwindow.h"

namespace kavro::mapwindow {

namespace {

// Fills box with radio buttons whose ids count from 0 in caption order, so checkedId() is directly
// the stored setting: with four captions, chosen = 2 checks the third. A chosen value outside the
// range checks none, and checkedId() is then -1.
QButtonGroup* radios(QWidget* box, std::initializer_list<const char*> captions, int chosen) {
    auto* group = new QButtonGroup(box);
    auto* l = new QVBoxLayout(box);
    int i = 0;
    for (const char* c : captions) {
        auto* b = new QRadioButton(QString::fromUtf8(c), box);
        group->addButton(b, i);
        l->addWidget(b);
        if (i == chosen) b->setChecked(true);
        ++i;
    }
    return group;
}

std::string sizeText(double h) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, h);
    return std::string(buffer, r.ptr);
}

}  // namespace

TCzo2Map::TCzo2Map(const SideLabelDialogValues& values, bool insertModeEnabled, QWidget* parent)
    : QDialog(parent), values_(values) {
    setObjectName("Czo2Map");
    setWindowTitle("Czcionka");
    auto* l = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    l->addLayout(form);
    font_ = new QComboBox(this);
    std::vector<std::string> fonts;
    ListVectorFonts(fonts);
    // Stays -1 when the given font is not in the list. No font is then selected, and accept()
    // refuses to close until one is chosen.
    int at = -1;
    for (const std::string& f : fonts) {
        font_->addItem(QString::fromStdString(f));
        if (QString::fromStdString(f).compare(QString::fromStdString(values.Font), Qt::CaseInsensitive) == 0)
            at = font_->count() - 1;
    }
    // Set even when -1, because a combo box selects its first item by itself once items are added.
    font_->setCurrentIndex(at);
    form->addRow("Czcionka :", font_);
    size_ = new QComboBox(this);
    size_->setEditable(true);
    for (const char* h : {"1.5", "1.8", "2.5", "3.5", "5.0", "7.0", "10.0"}) size_->addItem(h);
    size_->setCurrentText(QString::fromStdString(sizeText(values.Height)));
    form->addRow("Rozmiar :", size_);
    colour_ = new ColourSwatch(this);
    colour_->setObjectName("Kolor");
    colour_->setColour(values.Colour);
    form->addRow("Kolor :", colour_);
    const auto check = [this, l](const char* caption, bool on) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setChecked(on);
        l->addWidget(c);
        return c;
    };
    // Style is a bit set: 1 bold, 2 italic, 4 underline, 8 double underline, 16 masking. A style
    // of 5 checks bold and underline.
    bold_ = check("Pogrubiony", values.Style & 1);
    italic_ = check("Kursywa", values.Style & 2);
    underline_ = check("Podkreślony", values.Style & 4);
    doubleUnderline_ = check("=======", values.Style & 8);
    // Double underline is available only together with underline. The first state is set by hand,
    // since the connection below acts only on later changes.
    doubleUnderline_->setEnabled(underline_->isChecked());
    connect(underline_, &QCheckBox::toggled, doubleUnderline_, &QWidget::setEnabled);
    masking_ = check("Przesłaniać", values.Style & 16);
    whiskers_ = check("Wąsy", values.Whiskers);
    insert_ = new QGroupBox(QString::fromUtf8("Wstawianie :"), this);
    modes_ = radios(insert_, {"wszystko", "aktualizuj", "uzupełnij", "kasuj"}, values.InsertMode);
    // A disabled group still shows its mode, and Values() returns it.
    insert_->setEnabled(insertModeEnabled);
    l->addWidget(insert_);
    auto* position = new QGroupBox(QString::fromUtf8("Pozycja : "), this);
    positions_ = radios(position, {"nad linią", "na lini", "pod linią", "prostopadle"}, values.Position);
    l->addWidget(position);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText("&Anuluj");
    // accept is virtual, so this reaches the checks in TCzo2Map::accept.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(buttons);
    font_->setFocus();
}

// Starts from the incoming values, so anything without a widget passes through unchanged.
SideLabelDialogValues TCzo2Map::Values() const {
    SideLabelDialogValues v = values_;
    v.Font = font_->currentText().toStdString();
    // An unreadable size keeps the incoming height. After OK this cannot occur, because accept()
    // has tested the same text.
    if (const std::optional<double> h = SideLabelSize(size_->currentText().toStdString())) v.Height = *h;
    // Bold, underline and double underline give 1 | 4 | 8 = 13. The 8 is dropped when underline is
    // off, even if its disabled box is still checked.
    v.Style = (bold_->isChecked() ? 1 : 0) | (italic_->isChecked() ? 2 : 0) | (underline_->isChecked() ? 4 : 0) |
              (underline_->isChecked() && doubleUnderline_->isChecked() ? 8 : 0) | (masking_->isChecked() ? 16 : 0);
    // With no button checked the id is -1, which becomes the first choice, 0.
    v.InsertMode = std::max(0, modes_->checkedId());
    v.Position = std::max(0, positions_->checkedId());
    v.Whiskers = whiskers_->isChecked();
    // Every negative colour is returned as -1, the mark for the layer's colour.
    v.Colour = colour_->colour() < 0 ? -1 : colour_->colour();
    return v;
}

// Returning without the base call keeps the dialog open, with the focus on the field that needs an
// entry.
void TCzo2Map::accept() {
    if (font_->currentIndex() < 0 || font_->currentText().isEmpty()) {
        font_->setFocus();
        return;
    }
    if (!SideLabelSize(size_->currentText().toStdString())) {
        size_->setFocus();
        return;
    }
    QDialog::accept();
}

bool ShowSideLabelDialog(QWidget* owner, bool insertModeEnabled, SideLabelDialogValues& values) {
    TCzo2Map d(values, insertModeEnabled, owner);
    if (d.exec() != QDialog::Accepted) return false;
    values = d.Values();
    return true;
}

// Lists the layers by number. If the map tables are missing or Opis is not open, the list stays
// empty and OK gives an empty choice.
LayerMultiChoice::LayerMultiChoice(Ttabele& table, bool sideLabels, QWidget* parent) : QDialog(parent) {
    setObjectName("spis_warstw");
    setWindowTitle(QString::fromUtf8(sideLabels ? "Czołówki" : "Opis punktów"));
    auto* l = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->addWidget(list_);
    if (table.HasMapTables() && table.Opis.isOpen()) {
        // The walk uses a second, read-only handle and not table.Opis itself.
        kavro::db::Table opis = table.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        std::vector<std::pair<std::int32_t, std::string>> layers;
        for (opis.first(); !opis.eof(); opis.next())
            layers.push_back({static_cast<std::int32_t>(opis.field("Nr").asInteger()),
                              opis.field("Nazwa").isNull() ? std::string() : opis.field("Nazwa").asString()});
        // Sorted by number before the list is filled, so rows and numbers_ come out in the same
        // order.
        std::sort(layers.begin(), layers.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [nr, name] : layers) {
            // Name and number are added in one step: row i of the list must stay numbers_[i].
            // Sorting or editing the list later would break Chosen().
            list_->addItem(QString::fromStdString(name));
            numbers_.push_back(nr);
        }
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(buttons);
}

// With numbers_ {3, 7, 9} and rows 0 and 2 selected the result is {3, 9}.
std::vector<std::int32_t> LayerMultiChoice::Chosen() const {
    std::vector<std::int32_t> out;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->isSelected()) out.push_back(numbers_[static_cast<std::size_t>(i)]);
    return out;
}

// Cancel gives nullopt, while OK with nothing selected gives an empty vector; callers can tell the
// two apart.
std::optional<std::vector<std::int32_t>> ShowLayerChoice(QWidget* owner, Ttabele& table, bool sideLabels) {
    LayerMultiChoice d(table, sideLabels, owner);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.Chosen();
}

}  // namespace kavro::mapwindow
