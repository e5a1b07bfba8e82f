/*
 * Builds a three-page dialog whose controls are bound straight to the caller's own variables. The
 * helpers Spin, List and Check fill a control from a value and connect it afterwards, so opening
 * the window changes nothing and later edits go out at once through the pointers in t_. The memo
 * TabDesc is the exception: the constructor loads it last, and its lines reach the settings file
 * and Save->tab_desc only in CloseClicked. The air brush colour and the custom brush picture go
 * through ChooseAirColour and LoadCustomBrush, which also refresh the swatches.
 */
#include "rastereditor/imageprefs/TfrmImgPref.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"
#include "rastereditor/drawing/effects.h"
#include "rastereditor/drawing/preferences.h"
#include "rastereditor/surface/colourdialog.h"
#include "rastereditor/surface/rasterbox.h"
#include "shell/dialogs/TCalcEdit.h"

namespace kavro::rimageprefs {

namespace tfrmimgpref_detail {

QString u8(const char* s) { return QString::fromUtf8(s); }

// Range first, then the clamped value, then the connection: a value of 150 with the range 0 to 100
// shows as 100, and the variable behind apply keeps 150 until the number is changed.
QSpinBox* Spin(QWidget* parent, int lo, int hi, int value, const std::function<void(int)>& apply) {
    auto* s = new QSpinBox(parent);
    s->setRange(lo, hi);
    s->setValue(std::clamp(value, lo, hi));
    // An empty or unfinished text gives no value, so nothing changes until a number stands there.
    QObject::connect(s, &QSpinBox::valueChanged, s, [s, apply](int v) {
        if (!s->cleanText().isEmpty()) apply(v);
    });
    return s;
}

// The position in the list is the value handed to apply. The index is held between -1, nothing
// chosen, and the last item: 9 in a list of 8 gives 7. Adding the first item selects it, which
// goes unreported because the connection is made last.
QComboBox* List(QWidget* parent, const std::vector<const char*>& items, int index, const std::function<void(int)>& apply) {
    auto* c = new QComboBox(parent);
    for (const char* i : items) c->addItem(u8(i));
    c->setCurrentIndex(std::clamp(index, -1, c->count() - 1));
    QObject::connect(c, &QComboBox::currentIndexChanged, c, [apply](int i) {
        if (i >= 0) apply(i);
    });
    return c;
}

QCheckBox* Check(QWidget* parent, const char* caption, bool value, bool* target) {
    auto* c = new QCheckBox(u8(caption), parent);
    c->setChecked(value);
    QObject::connect(c, &QCheckBox::toggled, c, [target](bool on) { *target = on; });
    return c;
}

void Paint(QLabel* swatch, QRgb c) {
    // A label does not fill its own background by default; without this the palette colour would
    // not show.
    swatch->setAutoFillBackground(true);
    QPalette p = swatch->palette();
    p.setColor(QPalette::Window, QColor::fromRgb(c));
    swatch->setPalette(p);
}

// Red sits in the low byte of the platform colour but in the third byte of a QRgb, so the bytes
// are picked apart: 0x00FF8000 gives red 0, green 128, blue 255. qRgb also sets the alpha to 255.
QRgb FromPlatform(std::uint32_t c) { return qRgb(c & 255, (c >> 8) & 255, (c >> 16) & 255); }

}  // namespace tfrmimgpref_detail

using namespace tfrmimgpref_detail;

// The pointers in target are dereferenced here and again by the handlers, so they must be set and
// stay valid as long as the window lives. t_ copies the struct, not the values it points to.
TfrmImgPref::TfrmImgPref(const ImagePrefsTarget& target, QWidget* parent) : QDialog(parent), t_(target) {
    setWindowTitle("Image Preferences");
    // Handlers below capture box by reference; that binds to the object behind t_.Box, not to this
    // local name, so they stay valid after the constructor returns.
    rsurface::TSGDrawBox& box = *t_.Box;
    auto* column = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    column->addWidget(Pages);

    // ---- "Rysowanie"
    auto* draw = new QWidget(Pages);
    auto* drawForm = new QFormLayout(draw);
    auto& prefs = rdraw::SGPreferences();
    CornerRoundness = Spin(draw, 0, 255, prefs.CornerRoundness, [](int v) { rdraw::SGPreferences().CornerRoundness = v; });
    drawForm->addRow("Roundness Corners for Rectangles :", CornerRoundness);
    EraserSize = Spin(draw, kEraserMin, kEraserMax, *t_.EraserSize, [this](int v) { *t_.EraserSize = v; });
    drawForm->addRow("&Eraser Size :", EraserSize);
    PlaceAlpha = Spin(draw, 0, 255, *t_.PlaceAlpha, [this](int v) { *t_.PlaceAlpha = static_cast<std::uint8_t>(v); });
    drawForm->addRow(u8("Poziom przeźroczystości przy\n\"Wstaw transparentnie\""), PlaceAlpha);
    auto* air = new QGroupBox("Air Brush Parameters", draw);
    auto* airForm = new QFormLayout(air);
    AirIntensity = Spin(air, 1, 99, box.AirBrush.Intensity(), [&box](int v) { box.AirBrush.SetIntensity(v); });
    AirSize = Spin(air, 5, 99, box.AirBrush.Size(), [&box](int v) { box.AirBrush.SetSize(v); });
    AirInterval = Spin(air, 5, 99, box.AirBrush.Interval, [&box](int v) { box.AirBrush.Interval = v; });
    airForm->addRow("&Intensity :", AirIntensity);
    airForm->addRow("&Size :", AirSize);
    airForm->addRow("&Interval :", AirInterval);
    auto* colourRow = new QHBoxLayout;
    AirColourBtn = new QPushButton("Kolor", air);
    AirSwatch = new QLabel(air);
    AirSwatch->setFixedSize(40, 20);
    Paint(AirSwatch, FromPlatform(box.AirBrush.Color()));
    colourRow->addWidget(AirColourBtn);
    colourRow->addWidget(AirSwatch);
    colourRow->addStretch();
    airForm->addRow(colourRow);
    connect(AirColourBtn, &QPushButton::clicked, this, &TfrmImgPref::ChooseAirColour);
    // The index is cast to TSGAirBrushShape, so the captions must stay in the order of that enum.
    AirShape = List(air, {"Round", "Square", "LeftSlash", "RightSlash", "Horizontal", "Vertical", "Spray"},
                    static_cast<int>(box.AirBrush.Shape()),
                    [&box](int i) { box.AirBrush.SetShape(static_cast<rdraw::TSGAirBrushShape>(i)); });
    AirShape->setVisible(false);
    drawForm->addRow(air);

    // Kept hidden: filled from their values and writing them.
    SelectionAlpha = Spin(draw, 0, 255, box.SelectionAlphaChannel,
                          [&box](int v) { box.SelectionAlphaChannel = static_cast<std::uint8_t>(v); });
    SelectionTransparent = Check(draw, "Selection is Transparent by &Color", box.SelectionTransparent, &box.SelectionTransparent);
    // Shares *t_.PlaceAlpha with the visible PlaceAlpha box but opens at 0. Spin sets that 0
    // before connecting, so the stored byte survives until this box itself changes.
    PlaceAlphaHidden = Spin(draw, 0, 255, 0, [this](int v) { *t_.PlaceAlpha = static_cast<std::uint8_t>(v); });
    std::vector<const char*> modes(rdraw::BlendModeNames().begin(), rdraw::BlendModeNames().end());
    BlendMode = List(draw, modes, *t_.BlendMode, [this](int i) { *t_.BlendMode = static_cast<std::uint8_t>(i); });
    // The captions run in threes, one shape in three sizes, and the index is stored as it is: 7 is
    // "8 Pixel Vertical", the third shape (7 / 3 = 2) in the second size (7 % 3 = 1).
    BrushStyle = List(draw,
                      {"4 Pixel Round", "8 Pixel Round", "12 Pixel Round", "4 Pixel Square", "8 Pixel Square",
                       "12 Pixel Square", "4 Pixel Vertical", "8 Pixel Vertical", "12 Pixel Vertical",
                       "4 Pixel Horizontal", "8 Pixel Horizontal", "12 Pixel Horizontal", "4 Pixel Slash",
                       "8 Pixel Slash", "12 Pixel Slash", "4 Pixel BackSlash", "8 Pixel BackSlash",
                       "12 Pixel BackSlash"},
                      *t_.BrushShape, [this](int i) { *t_.BrushShape = i; });
    CustomPicture = new QLabel(draw);
    CustomPicture->setPixmap(QPixmap::fromImage(*t_.CustomBrush));
    CustomSwatch = new QLabel(draw);
    Paint(CustomSwatch, CustomBrushKeyColour(*t_.CustomBrush));
    CustomAlpha = Spin(draw, 0, 255, *t_.CustomBrushAlpha,
                       [this](int v) { *t_.CustomBrushAlpha = static_cast<std::uint8_t>(v); });
    CustomTransparent = new QCheckBox("Transparent By &Color", draw);
    // Set before the connection, so a brush that already has an alpha channel opens ticked without
    // running the conversion below.
    CustomTransparent->setChecked(t_.CustomBrush->hasAlphaChannel());
    connect(CustomTransparent, &QCheckBox::toggled, this, [this](bool on) {
        QImage& b = *t_.CustomBrush;
        if (b.isNull()) return;
        if (on) {
            if (b.hasAlphaChannel()) return;
            // The bottom-left colour becomes transparent.
            const QRgb key = CustomBrushKeyColour(b);
            // ARGB32 holds one 32-bit QRgb per pixel, which the scan line cast relies on. The key
            // is read before the loop, since its own pixel is cleared too.
            b = b.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < b.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(b.scanLine(y));
                // Alpha is forced to 255 for the comparison because the key carries 255. With the
                // key 0xFF0A141E a pixel of 10, 20, 30 matches and becomes 0, which drops its
                // colour along with its alpha.
                for (int x = 0; x < b.width(); ++x)
                    if ((line[x] | 0xFF000000u) == key) line[x] = 0;
            }
        } else {
            b = b.convertToFormat(QImage::Format_RGB32);
        }
    });
    CustomDefineBtn = new QPushButton("Define &Bitmap for Custom Brush...", draw);
    connect(CustomDefineBtn, &QPushButton::clicked, this, [this] {
        QFileDialog d(this, u8("Otwórz"), QString::fromStdString(t_.ProgramDir),
                      QString::fromStdString(rastereditor::RasterOpenFilter()));
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setFileMode(QFileDialog::ExistingFile);
        d.setDefaultSuffix("bmp");
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty())
            LoadCustomBrush(d.selectedFiles().front().toStdString());
    });
    // These controls are children of the page but in no layout. A child appears with its parent
    // unless hidden explicitly. Their handlers still run when a value is set in code.
    for (QWidget* w : std::initializer_list<QWidget*>{SelectionAlpha, SelectionTransparent, PlaceAlphaHidden, BlendMode,
                                                      BrushStyle, CustomPicture, CustomSwatch, CustomAlpha,
                                                      CustomTransparent, CustomDefineBtn})
        w->setVisible(false);
    Pages->addTab(draw, "Rysowanie");

    // ---- "Ustawienia zapisu"
    auto* save = new QWidget(Pages);
    auto* saveForm = new QFormLayout(save);
    rastereditor::SaveSettings& s = *t_.Save;
    // The list position is what tif_comp stores, so moving a caption would change what a stored
    // number means: 5 is "LZW".
    TiffCompression = List(save, {"Bez kompresji", "CCITT1D", "G3Fax1D", "G3Fax2D", "G4Fax", "LZW", "Jpeg", "PackBits"},
                           s.tif_comp, [&s](int i) { s.tif_comp = i; });
    saveForm->addRow("Kompresja TIFF:", TiffCompression);
    JpegQuality = Spin(save, 0, 100, s.jpeg_q, [&s](int v) { s.jpeg_q = v; });
    saveForm->addRow(u8("Jakość JPEG:"), JpegQuality);
    RcfColours = List(save, {"B/W", "16 odcieni szarości", "256 odcieni szarości", "16 kolorów", "256 kolorów"},
                      s.rcf_kol, [&s](int i) { s.rcf_kol = i; });
    saveForm->addRow("Kolory RCF:", RcfColours);
    MakeTfw = Check(save, "twórz plik tfw", s.make_tfw, &s.make_tfw);
    MakeTab = Check(save, "twórz plik tab", s.make_tab, &s.make_tab);
    MakeRr = Check(save, "twórz plik rr", s.make_rr, &s.make_rr);
    MakeDan = Check(save, "twórz plik dan", s.make_dan, &s.make_dan);
    MakeTaf = Check(save, "twórz plik taf", s.make_taf, &s.make_taf);
    MakeGeo = Check(save, "twórz plik geo", s.make_geo, &s.make_geo);
    auto* checks = new QGridLayout;
    const QCheckBox* order[] = {MakeTfw, MakeTab, MakeRr, MakeDan, MakeTaf, MakeGeo};
    for (int i = 0; i < 6; ++i) checks->addWidget(const_cast<QCheckBox*>(order[i]), i / 2, i % 2);
    saveForm->addRow(checks);
    TabDesc = new QPlainTextEdit(save);
    TabDesc->setPlaceholderText(u8("Definicja układu dla pliku TAB"));
    TabDesc->setToolTip(u8("Definicja układu dla pliku TAB"));
    TabDesc->setLineWrapMode(QPlainTextEdit::NoWrap);
    TabDesc->setFixedHeight(TabDesc->fontMetrics().lineSpacing() * 6 + 12);
    saveForm->addRow(TabDesc);
    Pages->addTab(save, "Ustawienia zapisu");

    // ---- "Pomiary"
    auto* measures = new QWidget(Pages);
    auto* measuresForm = new QFormLayout(measures);
    auto& tr = box.Transformer;
    UnitName = new QLineEdit(QString::fromStdString(tr.UnitName), measures);
    // Unlike the number boxes, this takes an empty text too and stores an empty unit name.
    connect(UnitName, &QLineEdit::textChanged, this, [&tr](const QString& v) { tr.UnitName = v.toStdString(); });
    measuresForm->addRow("&Units :", UnitName);
    UnitsPerPixel = new TCalcEdit(measures);
    UnitsPerPixel->SetDecimals(10);
    UnitsPerPixel->SetDisplayFormat(",0.##########");
    UnitsPerPixel->SetText(QString::number(tr.UnitsPerPixel, 'g', 15));
    // Connected after SetText, so the 15 digits shown at opening are not written back over the
    // full value. A text that is empty or yields no value keeps the last number.
    connect(UnitsPerPixel, &TCalcEdit::textChanged, this, [this, &tr](const QString& text) {
        if (text.isEmpty()) return;
        if (const auto v = UnitsPerPixel->Value()) tr.UnitsPerPixel = *v;
    });
    measuresForm->addRow("Units Per Pi&xel :", UnitsPerPixel);
    NumDecimals = Spin(measures, 0, 100, tr.Decimals, [&tr](int v) { tr.Decimals = v; });
    measuresForm->addRow("&Num Decimals :", NumDecimals);
    Pages->addTab(measures, "Pomiary");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    CloseBtn = new QPushButton("Close", this);
    buttons->addWidget(CloseBtn);
    column->addLayout(buttons);
    connect(CloseBtn, &QPushButton::clicked, this, &TfrmImgPref::CloseClicked);

    // If reading throws, the message is shown and the window still opens, with the memo empty.
    try {
        const std::vector<std::string> lines = ReadTabDescLines(t_.CfgFile);
        QStringList text;
        for (const std::string& l : lines) text << QString::fromStdString(l);
        TabDesc->setPlainText(text.join('\n'));
    } catch (const IniError& e) {
        ui::showError(e.what());
    }
    // Every page's caption whole, without scroll arrows.
    Pages->setUsesScrollButtons(false);
    Pages->setCurrentIndex(0);
}

// Connected to the Close button only; closing by the title bar skips it and drops the memo's
// edits, while the other values were applied as they changed.
void TfrmImgPref::CloseClicked() {
    std::vector<std::string> lines;
    const QString text = TabDesc->toPlainText();
    if (!text.isEmpty())
        for (const QString& l : text.split('\n')) lines.push_back(l.toStdString());
    try {
        // When writing throws, the assignment does not happen and tab_desc keeps its former lines.
        t_.Save->tab_desc = WriteTabDescLines(t_.CfgFile, lines);
    } catch (const IniError& e) {
        ui::showError(e.what());
    }
    accept();
}

// c starts as the current colour and is taken over only when Execute returns 1; other results
// leave brush and swatch untouched. It stays in platform order for SetColor and is converted just
// for the swatch.
void TfrmImgPref::ChooseAirColour() {
    rsurface::TSGDrawBox& box = *t_.Box;
    rsurface::TFormcolor d(t_.PalIni, this);
    d.setWindowTitle("Wybierz kolor");
    rsurface::ColourValue c = box.AirBrush.Color();
    if (d.Execute(box.AirBrush.Color(), c) != 1) return;
    box.AirBrush.SetColor(c);
    Paint(AirSwatch, FromPlatform(c));
}

// The picture is replaced only after a successful load, so a failure leaves brush, preview and
// swatch as they were. A failure without an error text shows up only in the result.
bool TfrmImgPref::LoadCustomBrush(const std::string& path) {
    const rastereditor::RasterLoad l = rastereditor::LoadRasterFile(path);
    if (!l.Loaded()) {
        if (!l.Error.empty()) ui::showError(l.Error);
        return false;
    }
    *t_.CustomBrush = l.Image;
    CustomPicture->setPixmap(QPixmap::fromImage(l.Image));
    Paint(CustomSwatch, CustomBrushKeyColour(l.Image));
    return true;
}

}  // namespace kavro::rimageprefs
