/*
 * Runs the map print dialog, where the controls and the mouse on the preview feed one model that
 * holds the scale, the page's place and the preview's view. Changes to the model come back to the
 * screen through afterModel, which redraws the map if needed and then lays the page's outline over
 * it. The updating_ flag keeps texts written by the dialog itself from returning to the model as
 * if typed. Schemes are saved from the controls and replayed through them. The picked area belongs
 * to the caller and is emptied when the dialog ends.
 */
#include "map/print/mapprintwindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/pointstore/pointstore.h"
#include "core/services/textformat.h"
#include "core/store/Ttabele.h"
#include "map/control/mapcontroller.h"
#include "map/print/pageoutline.h"
#include "map/print/printerchoice.h"
#include "map/print/printprogresswindow.h"
#include "map/print/printschemes.h"
#include "platform/fs/fs.h"
#include "platform/gdi/canvas.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"

namespace kavro::print {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Gathers the model's starting values. It is a free function because the constructor calls it in
// its initializer list, before the dialog has any controls.
MapPrintModel::Start startOf(kavro::mapwindow::MapController& map, QPrinter& printer, const MapPrintEnvironment& env,
                             std::optional<MapPoint> corner) {
    MapPrintModel::Start s;
    s.Metrics = MetricsOfPrinter(printer, env.CorrectionX, env.CorrectionY);
    s.MapScale = map.Table().MapScale;
    s.ViewScale = map.ScaleDenominator();
    s.Rotation = map.Rotation();
    const auto& g = map.Geometry();
    // Dividing by 2.0 keeps the half pixel: an image 801 wide has its centre at 400.5.
    s.ViewCentre = map.PixelToMap(g.ImageWidth / 2.0, g.ImageHeight / 2.0);
    s.Corner = corner;
    const MapExtent e = map.Table().GetMapExtent();
    // The map gives its extent by named fields, while the model takes both X limits first and then
    // both Y limits.
    s.Extent = {e.MinX, e.MaxX, e.MinY, e.MaxY};
    return s;
}

QString fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }

void tell(const std::string& text, kavro::ui::Icon icon = kavro::ui::Icon::Error) {
    kavro::ui::Message m;
    m.caption = "Drukuj";
    m.text = text;
    m.icon = icon;
    kavro::ui::current().message(m);
}

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    return b;
}

}  // namespace

// ------------------------------------------------------------------ preview

PrintPreview::PrintPreview(QWidget* parent) : QWidget(parent) {
    setObjectName("Im");
    // The widget has exactly the size of the preview image, so mouse positions can go to the model
    // as image pixels without conversion. A resizable widget would need scaling in the mouse
    // handlers.
    setFixedSize(kPreviewWidth, kPreviewHeight);
}

void PrintPreview::SetImage(const QImage& image) {
    image_ = image;
    update();
}

void PrintPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(rect(), image_);
}
void PrintPreview::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit pressed(e->position().toPoint().x(), e->position().toPoint().y());
}
// Mouse tracking is not switched on, so Qt reports moves only while a button is held. Which button
// it is goes unchecked here; MouseMove in the model decides whether the move counts.
void PrintPreview::mouseMoveEvent(QMouseEvent* e) { emit moved(e->position().toPoint().x(), e->position().toPoint().y()); }
void PrintPreview::mouseReleaseEvent(QMouseEvent*) { emit released(); }

// ------------------------------------------------------------------ the dialog

TMap_PRN::TMap_PRN(kavro::mapwindow::MapController& map, QPrinter& printer, PrintArea& area,
                   const MapPrintEnvironment& env, std::optional<MapPoint> corner, QWidget* parent)
    : QDialog(parent), map_(map), printer_(printer), area_(area), env_(env),
      model_(startOf(map, printer, env, corner)) {
    setObjectName("Map_PRN");
    setWindowTitle("Drukuj");
    // The controls must exist before the values below go into them. Since build() also connects
    // the handlers, updating_ is raised straight after it and stays up until the controls are
    // filled; otherwise the rounded texts would overwrite the model's exact values.
    build();
    updating_ = true;
    czbialy->setChecked(env_.BlackWhite && *env_.BlackWhite);
    SDo_RB->setText("Domyślna 1 : " + fixed(model_.MapScale(), 0));
    SIW_Edit->setText(fixed(model_.TypedScale(), 0));
    SDo_RB->setChecked(true);
    scaleButtons();
    writeCornerEdits();
    // The model keeps the rotation in radians and the edit shows degrees: pi / 2 reads "90.0".
    PKat_Edit->setText(fixed(model_.Place().Rotation * 180 / kPi, 1));
    z_punktami->setChecked(false);
    Pukty_rozmiar->setVisible(false);
    godlo->setChecked(false);
    Pg_nr->setChecked(map_.Renderer().LabelsOn);
    readSettings();
    // The corner edits were filled above, so only the preview is drawn here, after readSettings
    // has set the grid label switch that the drawing depends on.
    afterModel(false);
    updating_ = false;
    LoadSchemeList();
}

TMap_PRN::~TMap_PRN() = default;

// Creates the controls first and connects them last, because the handlers reach the controls
// through the fields. Widgets get the dialog or a group box as parent, and Qt deletes them with
// it.
void TMap_PRN::build() {
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    top->addLayout(left);

    auto* scale = new QGroupBox("Skala wydruku:", this);
    auto* sl = new QGridLayout(scale);
    SDo_RB = new QRadioButton(scale);
    SDo_RB->setObjectName("SDo_RB");
    SIn_RB = new QRadioButton("1 :", scale);
    SIn_RB->setObjectName("SIn_RB");
    SIW_Edit = new QLineEdit(scale);
    SIW_Edit->setObjectName("SIW_Edit");
    // The filter lets a click into this edit choose the typed scale; see eventFilter.
    SIW_Edit->installEventFilter(this);
    sl->addWidget(SDo_RB, 0, 0, 1, 2);
    sl->addWidget(SIn_RB, 1, 0);
    sl->addWidget(SIW_Edit, 1, 1);
    left->addWidget(scale);

    auto* place = new QGroupBox("Położenie:", this);
    auto* pl = new QGridLayout(place);
    PX_Edit = new QLineEdit(place);
    PX_Edit->setObjectName("PX_Edit");
    PY_Edit = new QLineEdit(place);
    PY_Edit->setObjectName("PY_Edit");
    PKat_Edit = new QLineEdit(place);
    PKat_Edit->setObjectName("PKat_Edit");
    ed_nr = new QLineEdit(place);
    ed_nr->setObjectName("ed_nr");
    pl->addWidget(new QLabel("X", place), 0, 0);
    pl->addWidget(PX_Edit, 0, 1);
    pl->addWidget(new QLabel("Y", place), 1, 0);
    pl->addWidget(PY_Edit, 1, 1);
    pl->addWidget(new QLabel("Kąt obrotu", place), 2, 0);
    pl->addWidget(PKat_Edit, 2, 1);
    pl->addWidget(new QLabel("Nr", place), 3, 0);
    pl->addWidget(ed_nr, 3, 1);
    left->addWidget(place);

    // Radio buttons exclude one another within a parent widget, so symbols and texts need a box
    // each. In a shared box, a choice for the texts would clear the one for the symbols.
    auto* symbols = new QGroupBox("Symbole - rozmiar:", this);
    auto* syl = new QHBoxLayout(symbols);
    RSR_RB = new QRadioButton("rzeczywisty", symbols);
    RSR_RB->setObjectName("RSR_RB");
    RSS_RB = new QRadioButton("w skali", symbols);
    RSS_RB->setObjectName("RSS_RB");
    RSR_RB->setChecked(true);
    syl->addWidget(RSR_RB);
    syl->addWidget(RSS_RB);
    left->addWidget(symbols);
    auto* texts = new QGroupBox("Napisy - rozmiar:", this);
    auto* tl = new QHBoxLayout(texts);
    RNR_RB = new QRadioButton("rzeczywisty", texts);
    RNR_RB->setObjectName("RNR_RB");
    RNS_RB = new QRadioButton("w skali", texts);
    RNS_RB->setObjectName("RNS_RB");
    RNR_RB->setChecked(true);
    tl->addWidget(RNR_RB);
    tl->addWidget(RNS_RB);
    left->addWidget(texts);

    const auto check = [this](const char* name, const char* caption, QLayout* into) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(name);
        into->addWidget(c);
        return c;
    };
    auto* switches = new QVBoxLayout;
    left->addLayout(switches);
    cb_dr_l = check("cb_dr_l", "druk lewostronny", switches);
    auto* points = new QHBoxLayout;
    switches->addLayout(points);
    z_punktami = check("z_punktami", "Punkty", points);
    Pukty_rozmiar = new QComboBox(this);
    Pukty_rozmiar->setObjectName("Pukty_rozmiar");
    Pukty_rozmiar->addItems({"1", "2", "3", "4", "5"});
    points->addWidget(Pukty_rozmiar);
    godlo = check("godlo", "Podział sekcyjny", switches);
    os_kw = check("os_kw", "Opis siatki kwadratów", switches);
    Pg_nr = check("Pg_nr", "Podgląd numerów", switches);
    metr_1 = check("metr_1", "Opis projektu", switches);
    metr_2 = check("metr_2", "Skala wydruku", switches);
    metr_3 = check("metr_3", "Data i godzina wydruku", switches);
    czbialy = check("czbialy", "Druk czarno-biały", switches);

    auto* right = new QVBoxLayout;
    top->addLayout(right);
    im_ = new PrintPreview(this);
    right->addWidget(im_);
    auto* nav = new QHBoxLayout;
    right->addLayout(nav);
    bitbtn3 = new QPushButton("Pokaż całość", this);
    bitbtn3->setObjectName("bitbtn3");
    zoom_btn = new QPushButton("Powiększ", this);
    zoom_btn->setObjectName("zoom_btn");
    unzoom_btn = new QPushButton("Pomniejsz", this);
    unzoom_btn->setObjectName("unzoom_btn");
    sb_kartka = toolButton(this, "sb_kartka", "[ ]", "Powiększ do rozmiaru strony");
    nav->addWidget(bitbtn3);
    nav->addWidget(zoom_btn);
    nav->addWidget(unzoom_btn);
    nav->addWidget(sb_kartka);
    auto* arrows = new QHBoxLayout;
    right->addLayout(arrows);
    sb_up = toolButton(this, "sb_up", "↑", "");
    sb_down = toolButton(this, "sb_down", "↓", "");
    sb_left = toolButton(this, "sb_left", "←", "");
    sb_right = toolButton(this, "sb_right", "→", "");
    sb_pg_up = toolButton(this, "sb_pg_up", "⇑", "");
    sb_pg_down = toolButton(this, "sb_pg_down", "⇓", "");
    sb_pg_left = toolButton(this, "sb_pg_left", "⇐", "");
    sb_pg_right = toolButton(this, "sb_pg_right", "⇒", "");
    sb_zarys = toolButton(this, "sb_zarys", "Zarys", "Wstaw zarys strony na mapę");
    for (QToolButton* b : {sb_up, sb_down, sb_left, sb_right, sb_pg_up, sb_pg_down, sb_pg_left, sb_pg_right, sb_zarys})
        arrows->addWidget(b);

    auto* schemes = new QGroupBox("Schematy wydruku:", this);
    auto* scl = new QHBoxLayout(schemes);
    lb_ogr = new QListWidget(schemes);
    lb_ogr->setObjectName("lb_ogr");
    scl->addWidget(lb_ogr);
    auto* scb = new QVBoxLayout;
    scl->addLayout(scb);
    sb_save = toolButton(schemes, "sb_save", "Zapisz", "Zapisz bieżące ustawienia jako schemat");
    sb_zast = toolButton(schemes, "sb_zast", "Zastosuj", "Zastosuj wybrany schemat");
    sb_del = toolButton(schemes, "sb_del", "Usuń", "Usuń wybrany schemat");
    scb->addWidget(sb_save);
    scb->addWidget(sb_zast);
    scb->addWidget(sb_del);
    right->addWidget(schemes);

    auto* buttons = new QHBoxLayout;
    right->addLayout(buttons);
    PrnBtn = new QPushButton("Ustawienia d&rukarki", this);
    PrnBtn->setObjectName("PrnBtn");
    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton("Anuluj", this);
    CancelBtn->setObjectName("CancelBtn");
    buttons->addWidget(PrnBtn);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);

    // ---- handlers
    connect(SDo_RB, &QRadioButton::toggled, this, [this](bool on) {
        // A change of scale fires toggled on both radio buttons, once for the one turned off and
        // once for the one turned on. Both calls refresh the size choices, but only the turned-on
        // button goes on to change the model.
        scaleButtons();
        if (!on || updating_) return;
        model_.ChooseMapScale();
        afterModel();
    });
    connect(SIn_RB, &QRadioButton::toggled, this, [this](bool on) {
        scaleButtons();
        if (!on || updating_) return;
        model_.ChooseTypedScale();
        afterModel();
    });
    // Connects an edit that holds a number. The handler runs at each change of the text, and text
    // that does not parse, such as a half-typed number, leaves the model at its last value. The
    // corner edits are not rewritten afterwards, since that would replace the text under the
    // user's cursor. The lambda copies apply, because the parameter is gone once this helper
    // returns.
    const auto number = [this](QLineEdit* e, auto&& apply) {
        connect(e, &QLineEdit::textChanged, this, [this, apply](const QString& t) {
            if (updating_) return;
            if (const auto v = ParseTypedNumber(t.toStdString())) {
                apply(*v);
                afterModel(false);
            }
        });
    };
    number(SIW_Edit, [this](double v) { model_.SetTypedScale(v); });
    number(PX_Edit, [this](double v) { model_.SetCornerX(v); });
    number(PY_Edit, [this](double v) { model_.SetCornerY(v); });
    number(PKat_Edit, [this](double v) { model_.SetRotationDegrees(v); });
    connect(ed_nr, &QLineEdit::editingFinished, this, &TMap_PRN::TakeCornerFromPoint);
    connect(z_punktami, &QCheckBox::toggled, Pukty_rozmiar, &QWidget::setVisible);
    // Uses clicked and not toggled, so setChecked in the constructor does not write to the
    // caller's flag. ApplyScheme therefore has to set the flag itself.
    connect(czbialy, &QCheckBox::clicked, this, [this](bool on) {
        if (env_.BlackWhite) *env_.BlackWhite = on;
    });
    // The grid labels are part of the map picture, and their switch is in the key that drawPreview
    // compares, so this leads to a new drawing.
    connect(os_kw, &QCheckBox::toggled, this, [this] {
        if (!updating_) afterModel(false);
    });
    connect(bitbtn3, &QPushButton::clicked, this, [this] {
        // The extent is read again at each click and not kept from the start of the dialog.
        // ApplyScheme also comes through here, by clicking the button in code.
        const MapExtent e = map_.Table().GetMapExtent();
        model_.WholeMap({e.MinX, e.MaxX, e.MinY, e.MaxY});
        afterModel(false);
    });
    connect(zoom_btn, &QPushButton::clicked, this, [this] { model_.ZoomIn(), afterModel(false); });
    connect(unzoom_btn, &QPushButton::clicked, this, [this] { model_.ZoomOut(), afterModel(false); });
    connect(sb_kartka, &QToolButton::clicked, this, [this] { model_.ZoomToPage(), afterModel(false); });
    // Panning moves the view and leaves the corner texts alone, while the page buttons below move
    // the page and so rewrite them. Both use the same direction numbers: 1 up, 2 down, 3 left, 4
    // right.
    const auto pan = [this](QToolButton* b, int d) {
        connect(b, &QToolButton::clicked, this, [this, d] { model_.Pan(d), afterModel(false); });
    };
    pan(sb_up, 1);
    pan(sb_down, 2);
    pan(sb_left, 3);
    pan(sb_right, 4);
    const auto page = [this](QToolButton* b, int d) {
        connect(b, &QToolButton::clicked, this, [this, d] { model_.MovePage(d), afterModel(true); });
    };
    page(sb_pg_up, 1);
    page(sb_pg_down, 2);
    page(sb_pg_left, 3);
    page(sb_pg_right, 4);
    connect(sb_zarys, &QToolButton::clicked, this, &TMap_PRN::InsertOutline);
    connect(sb_save, &QToolButton::clicked, this, &TMap_PRN::SaveScheme);
    connect(sb_zast, &QToolButton::clicked, this, &TMap_PRN::ApplyScheme);
    connect(sb_del, &QToolButton::clicked, this, &TMap_PRN::DeleteScheme);
    connect(PrnBtn, &QPushButton::clicked, this, [this] {
        // The setup dialog works on printer_ directly. After it is accepted the page may have
        // another size or resolution, so the metrics are read again before the outline is drawn.
        QPageSetupDialog d(&printer_, this);
        if (d.exec() != QDialog::Accepted) return;
        readMetrics();
        afterModel(true);
    });
    connect(OKBtn, &QPushButton::clicked, this, [this] { PrintMap(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(im_, &PrintPreview::pressed, this, [this](int x, int y) {
        model_.MouseDown(x, y);
        afterModel(true);
    });
    connect(im_, &PrintPreview::moved, this, [this](int x, int y) {
        // The preview is refreshed only when the model reports a change, which spares a new
        // outline for moves that shift nothing.
        if (model_.MouseMove(x, y)) afterModel(true);
    });
    connect(im_, &PrintPreview::released, this, [this] { model_.MouseUp(); });
}

bool TMap_PRN::eventFilter(QObject* o, QEvent* e) {
    // Checking the radio button runs its toggled handler, which switches the model to the typed
    // scale. The event is then passed on, so the same click still places the cursor in the edit.
    if (o == SIW_Edit && e->type() == QEvent::MouseButtonPress && !SIn_RB->isChecked()) SIn_RB->setChecked(true);
    return QDialog::eventFilter(o, e);
}

// The choice between real size and size in scale can be made only with a typed scale. Disabling
// the buttons keeps their checked state, and Settings() reads that state either way.
void TMap_PRN::scaleButtons() {
    const bool typed = SIn_RB->isChecked();
    for (QRadioButton* b : {RSR_RB, RSS_RB, RNR_RB, RNS_RB}) b->setEnabled(typed);
}

void TMap_PRN::setText(QLineEdit* e, const QString& t) {
    // The old value is put back instead of false, because the constructor calls this with
    // updating_ already raised. Lowering the flag here would let the constructor's next setText,
    // the rotation, run its handler.
    const bool was = updating_;
    updating_ = true;
    e->setText(t);
    updating_ = was;
}

// Two decimals are for display only: a corner at 1234.567 shows "1234.57", while the model keeps
// 1234.567 because setText holds the handlers back.
void TMap_PRN::writeCornerEdits() {
    setText(PX_Edit, fixed(model_.Place().CornerX, 2));
    setText(PY_Edit, fixed(model_.Place().CornerY, 2));
}

// The order matters: drawPreview brings base_ up to date, and showOutline then works on a copy of
// it. Pass true when the model may have moved the corner, and false when the change came from an
// edit.
void TMap_PRN::afterModel(bool cornerEdits) {
    if (cornerEdits) writeCornerEdits();
    drawPreview();
    showOutline();
}

void TMap_PRN::readSettings() {
    if (env_.SettingsFile.empty()) return;
    try {
        TBigIniFile ini(env_.SettingsFile);
        // The list has five entries, and -1 means no selection. A stored 9 becomes 4, which shows
        // "5"; a missing key gives index 1, which shows "2".
        Pukty_rozmiar->setCurrentIndex(std::clamp(ini.ReadInteger("Mapa_Druk", "Punkty_Rozmiar", 1), -1, 4));
        os_kw->setChecked(ini.ReadBool("Mapa_Druk", "Opis_Siatki_Kw", false));
        metr_1->setChecked(ini.ReadBool("Mapa_Druk", "Metr_Opis_Proj", false));
        metr_2->setChecked(ini.ReadBool("Mapa_Druk", "Metr_Skala_Wyd", false));
        metr_3->setChecked(ini.ReadBool("Mapa_Druk", "Metr_Data_Godz", false));
    } catch (const std::exception&) {
        // An unreadable settings file leaves the defaults.
    }
}

// Called from PrintMap only, so these switches are remembered when the user prints and not when
// the dialog is cancelled. A fault is shown, and the printing goes on.
void TMap_PRN::writeSettings() {
    if (env_.SettingsFile.empty()) return;
    try {
        TBigIniFile ini(env_.SettingsFile);
        ini.WriteInteger("Mapa_Druk", "Punkty_Rozmiar", Pukty_rozmiar->currentIndex());
        ini.WriteBool("Mapa_Druk", "Opis_Siatki_Kw", os_kw->isChecked());
        ini.WriteBool("Mapa_Druk", "Metr_Opis_Proj", metr_1->isChecked());
        ini.WriteBool("Mapa_Druk", "Metr_Skala_Wyd", metr_2->isChecked());
        ini.WriteBool("Mapa_Druk", "Metr_Data_Godz", metr_3->isChecked());
        ini.UpdateFile();
    } catch (const std::exception& e) {
        tell(e.what());
    }
}

void TMap_PRN::readMetrics() { model_.SetMetrics(MetricsOfPrinter(printer_, env_.CorrectionX, env_.CorrectionY)); }

void TMap_PRN::drawPreview() {
    // Drawing the map is the costly part, so it is skipped while these five values stay the same.
    // Moving the page alone leaves them unchanged and needs only a new outline. The vertices of
    // the area are not among them, so code that replaces the vertices must also reset shown_, as
    // ApplyScheme does.
    const Shown now{model_.PreviewStep(), model_.PreviewTopX(), model_.PreviewLeftY(), os_kw->isChecked(),
                    area_.Active};
    if (now == shown_ && !base_.isNull()) return;
    shown_ = now;
    base_ = QImage(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
    base_.fill(Qt::white);
    auto cv = kavro::gdi::Canvas::forImage(&base_);
    try {
        Trysuj r(cv.get(), &map_.Table(), 96, 96, 0, map_.Renderer().Options);
        r.NominalScale = model_.MapScale();
        // The model's step is multiplied by the renderer's pixels per metre to get the scale: a
        // step of 0.5 at 3780 pixels per metre gives 1890.
        r.SetScale(model_.PreviewStep() * r.PixelsPerMetreX);
        r.OriginX = model_.PreviewTopX();
        r.OriginY = model_.PreviewLeftY();
        r.DotForMissingSymbol = true;
        r.SetThinLines(env_.ThinLines);
        r.GridLabels = os_kw->isChecked();
        r.DrawMap({0, 0, kPreviewWidth, kPreviewHeight});
        if (area_.Active && area_.Vertices.size() >= 3) {
            // Hides what lies outside the picked area with one white polygon. It runs along the
            // top and right edges to the lower right corner, goes round the area, returns to that
            // corner and closes along the bottom and left edges. The area itself stays uncovered.
            std::vector<kavro::gdi::Point> pts{{0, 0}, {kPreviewWidth, 0}, {kPreviewWidth, kPreviewHeight}};
            for (const MapPoint& p : area_.Vertices) {
                const PreviewPixel px = model_.PixelOf(p);
                pts.push_back({px.Column, px.Row});
            }
            // The first vertex is added again to close the ring before the path goes back to the
            // corner. Without it, the last side of the area would be cut wrongly.
            const PreviewPixel first = model_.PixelOf(area_.Vertices[0]);
            pts.push_back({first.Column, first.Row});
            pts.push_back({kPreviewWidth, kPreviewHeight});
            pts.push_back({0, kPreviewHeight});
            // No pen, or the seam between the corner and the area would be drawn as a line.
            cv->setPen({kavro::gdi::kWhite, 1, kavro::gdi::PenStyle::Null, kavro::gdi::PenMode::Copy});
            cv->setBrush(kavro::gdi::Brush::solid(kavro::gdi::kWhite));
            cv->polygon(pts);
        }
    } catch (const std::exception&) {
        // The preview stays as far as it was drawn; printing reports its own faults.
    }
    // A negative of the map: the page's outline, inverted again, shows it in true colours.
    cv->setPen({kavro::gdi::kBlack, 1, kavro::gdi::PenStyle::Solid, kavro::gdi::PenMode::Not});
    // This inversion stands after the try block, so a map that was only partly drawn is inverted
    // as well. showOutline relies on base_ being a negative.
    cv->setBrush(kavro::gdi::Brush::solid(kavro::gdi::kBlack));
    cv->rectangle(0, 0, kPreviewWidth, kPreviewHeight);
}

void TMap_PRN::showOutline() {
    // The outline is inverted on a copy, which leaves base_ clean for the next position of the
    // page. While the page is dragged, the map need not be drawn again.
    QImage shown = base_.copy();
    auto cv = kavro::gdi::Canvas::forImage(&shown);
    std::vector<kavro::gdi::Point> pts;
    for (const PreviewPixel& p : model_.Outline()) pts.push_back({p.Column, p.Row});
    cv->setPen({kavro::gdi::kBlack, 1, kavro::gdi::PenStyle::Solid, kavro::gdi::PenMode::Not});
    cv->setBrush(kavro::gdi::Brush::solid(kavro::gdi::kBlack));
    cv->polygon(pts);
    // The canvas is released before the image is handed over, so that nothing is still painting on
    // it when the widget takes it.
    cv.reset();
    im_->SetImage(shown);
}

MapPrintSettings TMap_PRN::Settings() const {
    MapPrintSettings s;
    s.Numbers = Pg_nr->isChecked();
    // The three switches become bits of one byte, and any combination is possible. With all of
    // them off the value is 0.
    s.TitleFlags = static_cast<std::uint8_t>((metr_1->isChecked() ? TitleBoxSettings::Description : 0) |
                                             (metr_2->isChecked() ? TitleBoxSettings::PrintScale : 0) |
                                             (metr_3->isChecked() ? TitleBoxSettings::PrintDate : 0));
    // The list index starts at 0 and the sizes at 1: index 1 is size 2. With no selection, index
    // -1, the size is 0.
    s.PointSize = Pukty_rozmiar->currentIndex() + 1;
    s.SymbolsRealSize = RSR_RB->isChecked();
    s.TextsRealSize = RNR_RB->isChecked();
    s.Mirrored = cb_dr_l->isChecked();
    s.Points = z_punktami->isChecked();
    s.SheetDivision = godlo->isChecked();
    // The caller's flag wins when there is one; the check box decides only without it.
    s.BlackWhite = env_.BlackWhite ? *env_.BlackWhite : czbialy->isChecked();
    s.ThinLines = env_.ThinLines;
    s.GridLabels = os_kw->isChecked();
    s.MapScale = model_.MapScale();
    return s;
}

// Saves the switches, brings the page outline up to date and then sets up a separate renderer at
// the printer's resolution. The preview's renderer is not reused, since it works at 96 dots per
// inch. The result is that of RunMapPrint.
bool TMap_PRN::PrintMap() {
    writeSettings();
    model_.UpdatePageOutline();
    const PrinterMetrics m = model_.Metrics();
    // The renderer takes whole dots per inch, so the metrics are rounded: 599.6 becomes 600. No
    // canvas is given at this point.
    Trysuj r(nullptr, &map_.Table(), static_cast<int>(std::lround(m.DpiX)), static_cast<int>(std::lround(m.DpiY)), 0,
             map_.Renderer().Options);
    SetUpPrintRenderer(r, map_.Renderer(), Settings(), m, model_.Place());
    PrintPage page;
    page.Width = m.PageWidth;
    page.Height = m.PageHeight;
    // These are the printer's own logical values, while the renderer above got the resolution from
    // the metrics, which are read with the corrections from env_.
    page.DpiX = printer_.logicalDpiX();
    page.DpiY = printer_.logicalDpiY();
    // The same rule as in the preview: an area cuts the print only when it is active and has at
    // least three vertices.
    if (area_.Active && area_.Vertices.size() >= 3) page.Area = area_.Vertices;
    page.Title.Flags = Settings().TitleFlags;
    page.Title.Table = &map_.Table();
    page.Title.Scale = model_.Place().Scale;
    page.JobTitle = "Mapa: " + map_.Table().TableName();
    return RunMapPrint(this, r, printer_, page);
}

void TMap_PRN::InsertOutline() {
    const std::array<MapPoint, 5> ring = model_.OutlineRing();
    // The outline needs a layer to go into. Without one the user gets a notice with a single
    // button, and the map stays as it is.
    const std::optional<std::int32_t> layer = OutlineLayer(map_.Table());
    if (!layer) {
        kavro::ui::Message m;
        m.caption = "Informacja";
        m.text = "Nie ma warstwy edytowalnej";
        m.icon = kavro::ui::Icon::Information;
        m.buttons = {kavro::ui::Button::Yes};
        m.escapeAnswer = kavro::ui::Button::Yes;
        kavro::ui::current().message(m);
        return;
    }
    try {
        StorePageOutline(map_.Table(), *layer, ring);
        // The tables are flushed before the caller hears of the change. If storing or flushing
        // throws, MapChanged is not called.
        map_.Table().FlushTables();
    } catch (const std::exception& e) {
        tell(e.what());
        return;
    }
    if (env_.MapChanged) env_.MapChanged();
}

void TMap_PRN::LoadSchemeList() {
    // The list is filled anew from the folder, so the selection is lost.
    lb_ogr->clear();
    for (const std::string& n : ListSchemes(map_.MapFolder())) lb_ogr->addItem(QString::fromStdString(n));
}

// The edits are kept as text, exactly as typed, so that ApplyScheme can put them back through the
// same handlers. The area is taken only while it is active.
PrintScheme TMap_PRN::schemeFromControls() const {
    PrintScheme s;
    if (area_.Active) s.Area = area_.Vertices;
    s.PointSizeIndex = Pukty_rozmiar->currentIndex();
    s.Points = z_punktami->isChecked();
    s.SheetDivision = godlo->isChecked();
    s.GridLabels = os_kw->isChecked();
    s.Numbers = Pg_nr->isChecked();
    s.TitleDescription = metr_1->isChecked();
    s.TitleScale = metr_2->isChecked();
    s.TitleDate = metr_3->isChecked();
    s.BlackWhite = czbialy->isChecked();
    s.MapScaleChosen = SDo_RB->isChecked();
    s.TypedScaleChosen = SIn_RB->isChecked();
    s.TypedScaleText = SIW_Edit->text().toStdString();
    s.Mirrored = cb_dr_l->isChecked();
    s.CornerXText = PX_Edit->text().toStdString();
    s.CornerYText = PY_Edit->text().toStdString();
    s.RotationText = PKat_Edit->text().toStdString();
    s.SymbolsRealSize = RSR_RB->isChecked();
    s.SymbolsInScale = RSS_RB->isChecked();
    s.TextsRealSize = RNR_RB->isChecked();
    s.TextsInScale = RNS_RB->isChecked();
    // A PDF file is no printer of the list: applying keeps the current one.
    const int index = PrinterIndexOf(printer_);
    // ApplyScheme selects a printer only for an index of 0 or more, so -2 leaves the current one
    // in place.
    s.PrinterIndex = index >= 0 ? index : -2;
    s.PrintableHeight = model_.Metrics().PageHeight;
    s.PrintableWidth = model_.Metrics().PageWidth;
    // 1 stands for portrait and 0 for landscape; ApplyScheme reads it back the same way.
    s.Orientation = printer_.pageLayout().orientation() == QPageLayout::Portrait ? 1 : 0;
    return s;
}

void TMap_PRN::SaveScheme() {
    const std::optional<std::string> name = kavro::ui::current().inputText("Zapisywanie schematu", "Podaj nazwę", "");
    if (!name) return;
    try {
        // The full name is needed: inside this method, a plain SaveScheme would find the method
        // itself and not the function that writes the files.
        kavro::print::SaveScheme(map_.MapFolder(), *name, schemeFromControls(), SetupOf(printer_));
    } catch (const std::exception& e) {
        tell(e.what());
        return;
    }
    LoadSchemeList();
}

// Replays a stored scheme in three stages: the controls, then the printer, then the area and a
// view of the whole map. The scheme is decoded before anything is changed, so one that cannot be
// read leaves the dialog as it was. A fault in the area alone gives a warning, and the rest is
// still applied.
void TMap_PRN::ApplyScheme() {
    QListWidgetItem* item = lb_ogr->currentItem();
    if (!item) return;
    const std::string name = item->text().toStdString();
    const std::string folder = map_.MapFolder();
    const std::string ogr = SchemeFile(folder, name, ".ogr");
    if (!kavro::fs::exists(ogr)) return;
    PrintScheme s;
    std::string areaFault;
    try {
        s = DecodeScheme(ogr, &areaFault);
    } catch (const std::exception& e) {
        tell(e.what());
        return;
    }
    if (!areaFault.empty()) tell(areaFault, kavro::ui::Icon::Warning);
    area_.Vertices = s.Area;
    // The area stays inactive while the controls change, because several of them redraw the
    // preview at once.
    area_.Active = false;

    Pukty_rozmiar->setCurrentIndex(std::clamp(s.PointSizeIndex, -1, 4));
    z_punktami->setChecked(s.Points);
    godlo->setChecked(s.SheetDivision);
    os_kw->setChecked(s.GridLabels);
    Pg_nr->setChecked(s.Numbers);
    metr_1->setChecked(s.TitleDescription);
    metr_2->setChecked(s.TitleScale);
    metr_3->setChecked(s.TitleDate);
    czbialy->setChecked(s.BlackWhite);
    // setChecked does not fire clicked, so the caller's flag is set here by hand.
    if (env_.BlackWhite) *env_.BlackWhite = s.BlackWhite;
    if (s.MapScaleChosen) SDo_RB->setChecked(true);
    if (s.TypedScaleChosen) SIn_RB->setChecked(true);
    // updating_ is down here on purpose of the replay: each changed text runs its handler and
    // reaches the model as if the user had typed it.
    SIW_Edit->setText(QString::fromStdString(s.TypedScaleText));
    cb_dr_l->setChecked(s.Mirrored);
    // A scheme may come without a corner; the current one then stays.
    if (s.CornerXText) PX_Edit->setText(QString::fromStdString(*s.CornerXText));
    if (s.CornerYText) PY_Edit->setText(QString::fromStdString(*s.CornerYText));
    PKat_Edit->setText(QString::fromStdString(s.RotationText));
    (s.SymbolsInScale && !s.SymbolsRealSize ? RSS_RB : RSR_RB)->setChecked(true);
    (s.TextsInScale && !s.TextsRealSize ? RNS_RB : RNR_RB)->setChecked(true);

    // The printer is chosen first, so that the orientation and the stored setup apply to the
    // chosen one.
    if (s.PrinterIndex >= 0) SelectPrinterIndex(printer_, s.PrinterIndex);
    printer_.setPageOrientation(s.Orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape);
    const std::string prt = SchemeFile(folder, name, ".prt");
    // The setup file is optional. If it cannot be read or decoded, the user is warned, and the
    // printer keeps what was set above.
    if (kavro::fs::exists(prt)) {
        std::string fault;
        std::optional<std::string> bytes;
        try {
            bytes = kavro::fs::readFile(prt);
        } catch (const std::exception& e) {
            fault = e.what();
        }
        if (bytes) {
            if (const auto setup = DecodePrinterSetup(*bytes, &fault)) ApplySetup(printer_, *setup);
        }
        if (!fault.empty()) tell(fault, kavro::ui::Icon::Warning);
    }
    // Printer, orientation and setup may all have changed the page, so the metrics are read only
    // after the last of them.
    readMetrics();
    area_.Active = area_.Vertices.size() > 1;
    // Forgets the last drawing, since new vertices alone would not show up in the comparison in
    // drawPreview. The click below then fits the whole map and redraws.
    shown_ = {};
    bitbtn3->click();
}

void TMap_PRN::DeleteScheme() {
    QListWidgetItem* item = lb_ogr->currentItem();
    if (!item) return;
    const std::string name = item->text().toStdString();
    kavro::ui::Message m;
    m.caption = "Potwierdzenie";
    m.text = "Na pewno usunąć schemat " + name;
    m.icon = kavro::ui::Icon::Question;
    m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No};
    m.escapeAnswer = kavro::ui::Button::No;
    // Escape counts as No, and any answer but Yes keeps the scheme. The list is reloaded only if
    // the deletion reports success.
    if (kavro::ui::current().message(m) != kavro::ui::Button::Yes) return;
    if (kavro::print::DeleteScheme(map_.MapFolder(), name)) LoadSchemeList();
}

void TMap_PRN::TakeCornerFromPoint() {
    const std::string text = ed_nr->text().toStdString();
    if (text.empty()) return;
    PointRecord rec;
    // The text is cut to the length of a point number in the record before the search. A number
    // that is not found changes nothing and gives no message.
    rec.number = text.substr(0, PointRecord::NumberLength);
    bool found = false;
    try {
        found = FindPoint(rec, nullptr, &map_.Table());
    } catch (const std::exception& e) {
        tell(e.what());
        return;
    }
    if (!found) return;
    // The coordinates go in as text, so the edit handlers carry them to the model. The corner
    // therefore takes the values rounded to XYDecimals.
    PX_Edit->setText(QString::fromStdString(FloatToReportText(env_.XYDecimals, rec.X)));
    PY_Edit->setText(QString::fromStdString(FloatToReportText(env_.XYDecimals, rec.Y)));
}

void TMap_PRN::closeEvent(QCloseEvent* e) {
    // The base class turns the closing of the window into reject(), which ends in done(), so the
    // area is emptied on this way out too.
    QDialog::closeEvent(e);
}

void TMap_PRN::done(int r) {
    // A picked area serves one dialog.
    area_.Active = false;
    // area_ refers to the caller's object, so the caller sees it empty after the dialog.
    area_.Vertices.clear();
    QDialog::done(r);
}

void ShowMapPrintDialog(QWidget* parent, kavro::mapwindow::MapController& map, const MapPrintEnvironment& env,
                        PrintArea& area, std::optional<MapPoint> corner) {
    std::unique_ptr<QPrinter> printer = MapPrinter()(parent, QStringLiteral("Mapa"));
    if (!printer) {
        // No dialog is created in this case and done() does not run, so the area is emptied here.
        area = {};
        return;
    }
    // The dialog keeps references to the printer and the area. The printer is declared before it
    // and so outlives it.
    TMap_PRN d(map, *printer, area, env, corner, parent);
    d.exec();
}

}  // namespace kavro::print
