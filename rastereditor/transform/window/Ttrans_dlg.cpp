/*
 * Builds the transformation dialog in code and a separate prompt for a rotation angle. Ask creates
 * the dialog, whose constructor lays out the widgets, connects them and then loads the saved
 * settings into them. From then on the widgets and colour_ hold the state, and Settings reads it
 * back both for saving and for the result. SourceIs1965 keeps the target system opposite to the
 * source and shows the lists that belong to each.
 */
#include "rastereditor/transform/window/Ttrans_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <filesystem>

#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"
#include "rastereditor/surface/colourdialog.h"

using kavro::rastereditor::TransSettings;

namespace {

// The settings store the position in the list, not its text, so changing the order of items would
// change the meaning of saved files.
QComboBox* List(QWidget* parent, const char* name, std::initializer_list<const char*> items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    for (const char* i : items) c->addItem(i);
    return c;
}

// Radio buttons with the same parent exclude one another, so each set needs its own group box as
// parent.
QRadioButton* Radio(QWidget* parent, const char* name, const char* caption) {
    auto* r = new QRadioButton(QString::fromUtf8(caption), parent);
    r->setObjectName(name);
    return r;
}

}  // namespace

Ttrans_dlg::Ttrans_dlg(QWidget* parent, std::string cfgFile) : QDialog(parent), cfgFile_(std::move(cfgFile)) {
    setObjectName("trans_dlg");
    setWindowTitle(QString::fromUtf8("Transformacja rastra"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* source = new QGroupBox(QString::fromUtf8("Układ pierwotny:"), this);
    Src1965 = Radio(source, "Src1965", "1965");
    Src2000 = Radio(source, "Src2000", "2000");
    SrcLabel = new QLabel(QString::fromUtf8("strefa:"), source);
    SrcZone = List(source, "SrcZone", {"1", "2", "3", "4", "5"});
    SrcMeridian = List(source, "SrcMeridian", {"15", "18", "21", "24", "27"});
    auto* sl = new QGridLayout(source);
    sl->addWidget(Src1965, 0, 0);
    sl->addWidget(Src2000, 1, 0);
    sl->addWidget(SrcLabel, 0, 1);
    // Both lists share one grid cell; SourceIs1965 keeps just one of them visible.
    sl->addWidget(SrcZone, 1, 1);
    sl->addWidget(SrcMeridian, 1, 1);

    auto* target = new QGroupBox(QString::fromUtf8("Układ wtórny:"), this);
    Dst1965 = Radio(target, "Dst1965", "1965");
    Dst2000 = Radio(target, "Dst2000", "2000");
    // The target buttons only display the system that follows from the source. Being disabled
    // stops clicks but not setChecked from code.
    Dst1965->setEnabled(false);
    Dst2000->setEnabled(false);
    Dst2000->setChecked(true);
    DstLabel = new QLabel(QString::fromUtf8("południk:"), target);
    DstZone = List(target, "DstZone", {"1", "2", "3", "4", "5"});
    DstMeridian = List(target, "DstMeridian", {"15", "18", "21", "24", "27"});
    auto* tl = new QGridLayout(target);
    tl->addWidget(Dst1965, 0, 0);
    tl->addWidget(Dst2000, 1, 0);
    tl->addWidget(DstLabel, 0, 1);
    tl->addWidget(DstZone, 1, 1);
    tl->addWidget(DstMeridian, 1, 1);

    auto* corrections = new QGroupBox(QString::fromUtf8("Korekty globalne:"), this);
    KorOn = Radio(corrections, "KorOn", "włączone");
    KorOff = Radio(corrections, "KorOff", "wyłączone");
    KorOn->setChecked(true);
    auto* kl = new QVBoxLayout(corrections);
    kl->addWidget(KorOn);
    kl->addWidget(KorOff);

    auto* colour = new QGroupBox(QString::fromUtf8("Kolor tła:"), this);
    ColourBtn = new QPushButton(colour);
    ColourBtn->setObjectName("ColourBtn");
    ColourBtn->setMinimumWidth(80);
    auto* cl = new QVBoxLayout(colour);
    cl->addWidget(ColourBtn);

    OKBtn = new QPushButton("&OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton("&Anuluj", this);
    CancelBtn->setObjectName("CancelBtn");

    auto* groups = new QGridLayout;
    groups->addWidget(source, 0, 0);
    groups->addWidget(target, 0, 1);
    groups->addWidget(corrections, 1, 0);
    groups->addWidget(colour, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);

    // Tab runs down the source group, then the target's list, then the rest.
    setTabOrder(Src1965, SrcZone);
    setTabOrder(SrcZone, SrcMeridian);
    setTabOrder(SrcMeridian, DstZone);
    setTabOrder(DstZone, DstMeridian);
    setTabOrder(DstMeridian, KorOn);
    setTabOrder(KorOn, ColourBtn);
    setTabOrder(ColourBtn, OKBtn);
    setTabOrder(OKBtn, CancelBtn);

    // A switch sends toggled from both buttons, one going off and one on. Acting on the latter
    // alone gives one update for each switch.
    connect(Src1965, &QRadioButton::toggled, this, [this](bool on) {
        if (on) SourceIs1965(true);
    });
    connect(Src2000, &QRadioButton::toggled, this, [this](bool on) {
        if (on) SourceIs1965(false);
    });
    connect(ColourBtn, &QPushButton::clicked, this, &Ttrans_dlg::ChooseColour);
    connect(OKBtn, &QPushButton::clicked, this, &Ttrans_dlg::Store);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // Starts with the default values, which remain if opening or reading throws, because the
    // assignment then never happens.
    TransSettings s;
    try {
        TBigIniFile ini(cfgFile_);
        s = kavro::rastereditor::ReadTransSettings(ini);
    } catch (const kavro::IniError&) {
        // Unreadable settings give the defaults.
    }
    (s.Korekty ? KorOn : KorOff)->setChecked(true);
    (s.P65 ? Src1965 : Src2000)->setChecked(true);
    SourceIs1965(s.P65);
    colour_ = s.Kolor;
    ShowColour();
    // All four lists are set, hidden ones included, so a choice for the other system is there when
    // the user switches and is written back unchanged on saving.
    SrcZone->setCurrentIndex(s.PStrefa);
    SrcMeridian->setCurrentIndex(s.PPol);
    DstZone->setCurrentIndex(s.WStrefa);
    DstMeridian->setCurrentIndex(s.WPol);
}

// The systems always form an opposite pair: a 1965 source is given by zone and its 2000 target by
// meridian, and the other way round. Checking one target button clears the other.
void Ttrans_dlg::SourceIs1965(bool on) {
    SrcLabel->setText(QString::fromUtf8(on ? "strefa:" : "południk:"));
    DstLabel->setText(QString::fromUtf8(on ? "południk:" : "strefa:"));
    SrcZone->setVisible(on);
    DstMeridian->setVisible(on);
    SrcMeridian->setVisible(!on);
    DstZone->setVisible(!on);
    (on ? Dst2000 : Dst1965)->setChecked(true);
}

void Ttrans_dlg::ShowColour() {
    QPixmap swatch(48, 14);
    // The lowest byte of colour_ is red and the third is blue, so 0x0000FF shows as red. QColor
    // takes them in the order red, green, blue.
    swatch.fill(QColor(colour_ & 0xFF, (colour_ >> 8) & 0xFF, (colour_ >> 16) & 0xFF));
    ColourBtn->setIcon(QIcon(swatch));
    ColourBtn->setIconSize(swatch.size());
}

void Ttrans_dlg::ChooseColour() {
    // The palette file sits beside the settings file: "cfg/a.ini" leads to "cfg/pal.ini". A bare
    // file name has no folder, and "." stands in for it.
    const std::string folder = std::filesystem::path(cfgFile_).parent_path().string();
    kavro::rsurface::TFormcolor dialog((folder.empty() ? std::string(".") : folder) + "/pal.ini", this);
    kavro::rsurface::ColourValue chosen = static_cast<kavro::rsurface::ColourValue>(colour_);
    // colour_ changes only on a result of 1, and only the low 24 bits are kept, the three channels
    // that ShowColour reads.
    if (dialog.Execute(chosen, chosen) == 1) {
        colour_ = static_cast<int>(chosen & 0xFFFFFF);
        ShowColour();
    }
}

// Reads the hidden lists as well, so the unused zone or meridian is saved along with the chosen
// one.
TransSettings Ttrans_dlg::Settings() const {
    TransSettings s;
    s.Korekty = KorOn->isChecked();
    s.P65 = Src1965->isChecked();
    s.Kolor = colour_;
    s.PStrefa = SrcZone->currentIndex();
    s.PPol = SrcMeridian->currentIndex();
    s.WStrefa = DstZone->currentIndex();
    s.WPol = DstMeridian->currentIndex();
    return s;
}

// Runs on OK. A failed write only gives a warning, and accept is reached either way, so an
// unwritable settings file does not block the transformation.
void Ttrans_dlg::Store() {
    try {
        TBigIniFile ini(cfgFile_);
        kavro::rastereditor::WriteTransSettings(ini, Settings());
        ini.UpdateFile();
    } catch (const kavro::IniError& e) {
        // The choice still holds for this transformation.
        kavro::ui::showWarning(e.what());
    }
    accept();
}

std::optional<kavro::rastereditor::TransformChoice> Ttrans_dlg::Ask(QWidget* parent, const std::string& cfgFile) {
    Ttrans_dlg dialog(parent, cfgFile);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The choice comes from the widgets, which still exist after exec returns, not from the file,
    // so it is right even when saving failed.
    return kavro::rastereditor::ChoiceFromSettings(dialog.Settings());
}

// Cancelling and a text that ParseAngle turns down both return no value; only the second shows a
// message. Callers can therefore stop quietly in either case.
std::optional<double> AskRotationAngle(QWidget* parent) {
    QInputDialog box(parent);
    box.setObjectName("AngleBox");
    box.setWindowTitle(QString::fromUtf8("Podaj kąt"));
    box.setLabelText(QString::fromUtf8("Kąt"));
    box.setTextValue(QString());
    box.setOkButtonText("OK");
    box.setCancelButtonText("Anuluj");
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    const std::string text = box.textValue().toStdString();
    const auto angle = kavro::rastereditor::ParseAngle(text);
    if (!angle) kavro::ui::showError("Niepoprawny kąt obrotu: \"" + text + "\".");
    return angle;
}
