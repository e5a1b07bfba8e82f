/*
 * Lets the user place a rectangular work field on a project map and set its scale, rotation and
 * print switches. EditWorkField runs the dialog, and the caller's field is replaced only when the
 * dialog is accepted. Edits, clicks and drags change the insertion point, rotation and
 * dialogScale_, and updateOutline then works out the four corners in pixels. preview draws the map
 * into image_, which showOutline copies to shown_ with the outline on top, and the preview widget
 * paints that copy. So preview must run before anything that relies on step_, topX_ or leftY_.
 */
#include "map/forms/window/workfielddialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>

#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "map/forms/formgeometry.h"
#include "map/render/trysuj.h"
#include "map/sheets/sheets.h"
#include "platform/gdi/canvas.h"
#include "platform/text/codepage.h"

namespace kavro::forms {

namespace {

constexpr int kPreviewW = 420, kPreviewH = 320;
// Marks a coordinate or number that is missing. Code tests it with < or >= instead of equality, so
// a typed number of that size counts as missing too.
constexpr double kNoValue = 1e20;
constexpr double kScreenPpi = 96;

double valueOf(const QLineEdit* e) {
    bool ok = false;
    const double v = e->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : kNoValue;
}

// The reverse of valueOf: a missing value shows as an empty field. Three decimals are kept, so the
// text can be coarser than the member it came from.
QString number(double v) { return std::fabs(v) >= kNoValue ? QString() : QString::number(v, 'f', 3); }

// Folders "<name>.MAP" of the project holding "o.db", by name.
std::vector<std::string> projectMaps(Tlisttabele* project) {
    std::vector<std::string> out;
    if (!project) return out;
    std::error_code ec;
    // With the error code passed in, a folder that can't be opened gives an empty loop instead of
    // an exception.
    for (const auto& e : std::filesystem::directory_iterator(project->ProjectFolder(), ec)) {
        const std::string name = e.path().filename().string();
        // A name of four characters or fewer would leave nothing once the suffix is cut.
        // "Town.map" passes, since case is ignored below, and is listed as "Town".
        if (name.size() <= 4 || !e.is_directory(ec)) continue;
        if (!kavro::text::equalsNoCase(name.substr(name.size() - 4), ".MAP")) continue;
        if (!std::filesystem::exists(e.path() / "o.db", ec)) continue;
        out.push_back(name.substr(0, name.size() - 4));
    }
    return out;
}

// Holds a project table for the length of a scope, so the release happens on early returns and on
// exceptions as well. Callers must test table before use, because it stays empty when there is no
// project, no name or no such table.
struct HeldTable {
    Tlisttabele* list;
    std::shared_ptr<Ttabele> table;
    HeldTable(Tlisttabele* l, const std::string& name) : list(l) {
        if (!l || name.empty()) return;
        try {
            table = l->AcquireTable(name);
        } catch (const std::exception&) {
            // A failed load is treated like a missing table. The name box is editable, so
            // half-typed names end up here or in the test above as a matter of course.
            table.reset();
        }
    }
    // The body runs before the shared_ptr member is destroyed, so the pointer handed back is still
    // held at that moment.
    ~HeldTable() {
        if (table) list->ReleaseTable(table.get());
    }
};

}  // namespace

// The 420 x 320 preview: the map drawn once, the field's outline over it.
class WorkFieldPreview : public QWidget {
public:
    explicit WorkFieldPreview(TFormularz_pole_robocze* d) : QWidget(d), d_(d) {
        setObjectName("Im");
        setFixedSize(kPreviewW, kPreviewH);
        setMouseTracking(false);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Painting only copies the finished image. Whatever changes the picture must rebuild
        // shown_ through showOutline first.
        p.drawImage(0, 0, d_->shown_);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) d_->mouseDown(e->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // Without mouse tracking Qt sends moves only while a button is down. The flag tells a
        // left-button move from the others.
        d_->mouseMove(e->position().toPoint(), e->buttons() & Qt::LeftButton);
    }
    // x = -32000 means that no drag is going on, and mouseMove tests for it.
    void mouseReleaseEvent(QMouseEvent*) override { d_->drag_ = {-32000, -32000}; }

private:
    TFormularz_pole_robocze* d_;
};

// Builds the widgets, fills them from the field, draws the first preview and only then connects
// the signals, so filling the widgets triggers no handler. result_ starts as a copy of the input,
// which makes Result() valid even when OK was never pressed.
TFormularz_pole_robocze::TFormularz_pole_robocze(const WorkField& field, const WorkFieldDialogEnv& env, QWidget* parent)
    : QDialog(parent), field_(field), result_(field), env_(env) {
    setObjectName("TFormularz_pole_robocze");
    setWindowTitle("Pole robocze");
    updating_ = true;
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    top->addLayout(left);

    auto* mapGroup = new QGroupBox("Mapa, skala", this);
    auto* ml = new QGridLayout(mapGroup);
    map_ = new QComboBox(mapGroup);
    map_->setObjectName("Map_Edit");
    map_->setEditable(true);
    for (const std::string& m : projectMaps(env_.Project)) map_->addItem(QString::fromStdString(m));
    standard_ = new QRadioButton("Standardowa", mapGroup);
    standard_->setObjectName("SDo_RB");
    typed_ = new QRadioButton("1 :", mapGroup);
    typed_->setObjectName("SIn_RB");
    scale_ = new QLineEdit(mapGroup);
    scale_->setObjectName("SIW_Edit");
    ml->addWidget(map_, 0, 0, 1, 3);
    ml->addWidget(standard_, 1, 0);
    ml->addWidget(typed_, 1, 1);
    ml->addWidget(scale_, 1, 2);
    left->addWidget(mapGroup);

    auto* placeGroup = new QGroupBox("Położenie", this);
    auto* pl = new QFormLayout(placeGroup);
    px_ = new QLineEdit(placeGroup);
    px_->setObjectName("PX_Edit");
    py_ = new QLineEdit(placeGroup);
    py_->setObjectName("PY_Edit");
    god_ = new QLineEdit(placeGroup);
    god_->setObjectName("god");
    god_->setMaxLength(15);
    angle_ = new QLineEdit(placeGroup);
    angle_->setObjectName("Kat");
    insertion_ = new QToolButton(placeGroup);
    insertion_->setObjectName("SpeedButton1");
    insertion_->setText("0");
    byNumber_ = new QToolButton(placeGroup);
    byNumber_->setObjectName("SpeedButton2");
    byNumber_->setText("Nr");
    pl->addRow("X", px_);
    pl->addRow("Y", py_);
    pl->addRow("Godło", god_);
    pl->addRow("Kąt", angle_);
    auto* pb = new QHBoxLayout;
    pb->addWidget(insertion_);
    pb->addWidget(byNumber_);
    pl->addRow(pb);
    left->addWidget(placeGroup);

    auto* switches = new QFormLayout;
    grid_ = new QComboBox(this);
    grid_->setObjectName("SK");
    grid_->addItems({"normalna", "ciągła", "brak"});
    symbols_ = new QComboBox(this);
    symbols_->setObjectName("RS");
    symbols_->addItems({"rzeczywisty", "w skali"});
    texts_ = new QComboBox(this);
    texts_->setObjectName("RN");
    texts_->addItems({"rzeczywisty", "w skali"});
    switches->addRow("Siatka ", grid_);
    switches->addRow("Symbole", symbols_);
    switches->addRow("Napisy", texts_);
    left->addLayout(switches);

    auto* printGroup = new QGroupBox("Drukowanie", this);
    auto* prl = new QVBoxLayout(printGroup);
    points_ = new QCheckBox("punkty", printGroup);
    points_->setObjectName("z_punktami");
    division_ = new QCheckBox("podział sekc.", printGroup);
    division_->setObjectName("druk_godlo");
    numbers_ = new QCheckBox("podgląd nr.", printGroup);
    numbers_->setObjectName("podglad_nr");
    pointSize_ = new QComboBox(printGroup);
    pointSize_->setObjectName("Pukty_rozmiar");
    pointSize_->addItems({"1", "2", "3", "4", "5"});
    blackWhite_ = new QCheckBox("druk cz.-biały", printGroup);
    blackWhite_->setObjectName("czbialy");
    for (QWidget* w : std::initializer_list<QWidget*>{points_, division_, numbers_, pointSize_, blackWhite_})
        prl->addWidget(w);
    left->addWidget(printGroup);

    auto* right = new QVBoxLayout;
    top->addLayout(right);
    view_ = new WorkFieldPreview(this);
    right->addWidget(view_);
    auto* zooms = new QHBoxLayout;
    auto* zoom = new QPushButton("+", this);
    zoom->setObjectName("zoom_btn");
    zoom->setToolTip("Powiększ ");
    auto* unzoom = new QPushButton("-", this);
    unzoom->setObjectName("unzoom_btn");
    unzoom->setToolTip("Pomniejsz ");
    auto* all = new QPushButton("Pokaż wszystko", this);
    all->setObjectName("bitbtn3");
    zooms->addWidget(zoom);
    zooms->addWidget(unzoom);
    zooms->addWidget(all);
    right->addLayout(zooms);
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton("&OK", this);
    ok_->setObjectName("OKBtn");
    auto* cancel = new QPushButton("&Anuluj", this);
    cancel->setObjectName("CancelBtn");
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    right->addLayout(buttons);

    // FormCreate and opening.
    blackWhite_->setChecked(env_.BlackWhite && *env_.BlackWhite);
    // X runs up the map and Y to the right, so the box height is a difference in X and its width a
    // difference in Y. Both are in millimetres on paper.
    heightMm_ = field_.Box.XTop - field_.Box.XBottom;
    widthMm_ = field_.Box.YRight - field_.Box.YLeft;
    map_->setCurrentIndex(map_->findText(QString::fromStdString(field_.TableName)));
    // findText gives -1 for a table that isn't in the list. Its name is then put in as free text,
    // so pressing OK doesn't lose it.
    if (map_->currentIndex() < 0) map_->setEditText(QString::fromStdString(field_.TableName));
    scale_->setText(field_.Scale != 0 ? QString::number(field_.Scale, 'g', 12) : QString("0"));
    // A stored scale of 0 stands for the map's own scale. Symbol and text sizes can be chosen only
    // with a typed scale.
    standard_->setChecked(field_.Scale == 0);
    typed_->setChecked(field_.Scale != 0);
    scale_->setEnabled(field_.Scale != 0);
    symbols_->setEnabled(field_.Scale != 0);
    texts_->setEnabled(field_.Scale != 0);
    dialogScale_ = field_.Scale;
    insX_ = field_.MapX;
    insY_ = field_.MapY;
    rotation_ = field_.Rotation;
    px_->setText(number(insX_));
    py_->setText(number(insY_));
    angle_->setText(QString::number(rotation_ * 180 / M_PI, 'g', 12));
    // Flags packs the grid style in bits 0-1, symbols in bit 2, texts in bit 3, then points,
    // division and numbers in bits 4 to 6. For example 22 = 2 + 4 + 16 gives the third grid style,
    // symbols "w skali" and points on. A grid value of 3 has no entry and falls back to the last
    // one. OKBtnClick packs the same layout, so change both together.
    grid_->setCurrentIndex(std::min(field_.Flags & 3, 2));
    symbols_->setCurrentIndex((field_.Flags >> 2) & 1);
    texts_->setCurrentIndex((field_.Flags >> 3) & 1);
    points_->setChecked(field_.Flags & 16);
    division_->setChecked(field_.Flags & 32);
    numbers_->setChecked(field_.Flags & 64);
    // Sizes are stored from 1 while list entries count from 0: size 3 selects index 2. A stored 0
    // shows as "1", and 6 or 7 as "5".
    pointSize_->setCurrentIndex(std::clamp((field_.PointSize & 7) - 1, 0, 4));
    designation_ = field_.Designation;
    god_->setText(QString::fromStdString(designation_));
    // Needs the insertion point, rotation, scale and box size set above, because it ends by
    // placing the outline.
    preview(true);
    updating_ = false;

    connect(map_, &QComboBox::currentTextChanged, this, [this] { preview(true); });
    connect(px_, &QLineEdit::textChanged, this, [this] {
        // writeInsertion sets this text from insX_. Without the guard the handler would read back
        // the value rounded to three decimals and overwrite the exact one.
        if (updating_) return;
        insX_ = valueOf(px_);
        updateOutline();
    });
    connect(py_, &QLineEdit::textChanged, this, [this] {
        if (updating_) return;
        insY_ = valueOf(py_);
        updateOutline();
    });
    connect(angle_, &QLineEdit::textChanged, this, [this] {
        if (updating_) return;
        const double a = valueOf(angle_);
        // The angle is typed in degrees and kept in radians. Unreadable text counts as no
        // rotation, so the outline stays visible while the user types.
        rotation_ = a < kNoValue ? a * M_PI / 180 : 0;
        updateOutline();
    });
    connect(scale_, &QLineEdit::textChanged, this, [this] {
        if (updating_) return;
        const double s = valueOf(scale_);
        // An unreadable typed scale becomes 0, which updateOutline replaces with the map's scale.
        dialogScale_ = standard_->isChecked() ? mapScale_ : (s < kNoValue ? s : 0);
        updateOutline();
    });
    connect(standard_, &QRadioButton::clicked, this, [this] {
        symbols_->setEnabled(false);
        texts_->setEnabled(false);
        scale_->setEnabled(false);
        dialogScale_ = mapScale_;
        if (!updating_) updateOutline();
    });
    connect(typed_, &QRadioButton::clicked, this, [this] {
        symbols_->setEnabled(true);
        texts_->setEnabled(true);
        scale_->setEnabled(true);
        if (updating_) return;
        const double s = valueOf(scale_);
        dialogScale_ = s < kNoValue ? s : 0;
        updateOutline();
    });
    // textEdited fires for the user's typing only, not for setText. Each keystroke is stored, but
    // the field moves only once the text parses as a sheet name; the insertion point then goes to
    // the sheet's south-west corner.
    connect(god_, &QLineEdit::textEdited, this, [this] {
        designation_ = god_->text().left(15).toStdString();
        kavro::map::SheetExtent e;
        if (!kavro::map::ParseSheetName(env_.Scheme, designation_, e)) return;
        insX_ = e.xSouth;
        insY_ = e.yWest;
        writeInsertion();
        updateOutline();
    });
    // The insertion coordinates stay as they are. A new index changes which point of the field
    // lies on them, so the outline shifts around that point.
    connect(insertion_, &QToolButton::clicked, this, [this] {
        ChooseInsertionPoint(this, index_);
        insertion_->setText(QString::number(index_));
        updateOutline();
    });
    connect(byNumber_, &QToolButton::clicked, this, [this] {
        // The table stays held while the point number dialog is open, since that dialog works on a
        // reference to it.
        HeldTable t(env_.Project, map_->currentText().toStdString());
        if (!t.table || !t.table->HasMap()) return;
        if (const auto xy = AskPointNumber(this, *t.table)) {
            insX_ = (*xy)[0];
            insY_ = (*xy)[1];
            writeInsertion();
            updateOutline();
        }
    });
    connect(zoom, &QPushButton::clicked, this, [this] { zoom_btnClick(); });
    connect(unzoom, &QPushButton::clicked, this, [this] { unzoom_btnClick(); });
    connect(all, &QPushButton::clicked, this, [this] { bitbtn3Click(); });
    connect(blackWhite_, &QCheckBox::clicked, this, [this] {
        // Written at once through the environment's pointer, not through the result, so the choice
        // stays even when the dialog is cancelled.
        if (env_.BlackWhite) *env_.BlackWhite = blackWhite_->isChecked();
    });
    connect(ok_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFormularz_pole_robocze::~TFormularz_pole_robocze() = default;

QWidget* TFormularz_pole_robocze::Im() const { return view_; }

// Redraws the map and then the outline. With refit the view is set to the whole map; without it
// the bounds left by the zoom buttons are used. Without a usable map the picture is a crossed box
// and active_ stays false, which switches off placing and dragging.
void TFormularz_pole_robocze::preview(bool refit) {
    image_ = QImage(kPreviewW, kPreviewH, QImage::Format_RGB32);
    image_.fill(Qt::white);
    HeldTable t(env_.Project, map_->currentText().toStdString());
    active_ = false;
    try {
        if (t.table && t.table->HasMap()) {
            if (refit) {
                const MapExtent e = t.table->GetMapExtent();
                minX_ = e.MinX;
                minY_ = e.MinY;
                maxX_ = e.MaxX;
                maxY_ = e.MaxY;
            }
            // Map units per pixel, taken from the tighter direction. Fitting to 300 by 400 in a
            // 320 by 420 image leaves at least 10 pixels on each side. An extent of 600 in X and
            // 400 in Y gives max(2, 1) = 2.
            step_ = std::max((maxX_ - minX_) / 300, (maxY_ - minY_) / 400);
            // An extent of a single point gives 0, and the negated test catches NaN as well.
            // toPixel divides by step_, so it must be positive.
            if (!(step_ > 0) || !std::isfinite(step_)) step_ = 1;
            mapScale_ = t.table->MapScale;
            // Centres the extent in the image. With X from 0 to 600 and step 2 the top edge is
            // (600 + 640) / 2 = 620, which is 20 units or 10 pixels above the map.
            topX_ = (minX_ + maxX_ + kPreviewH * step_) / 2;
            leftY_ = (minY_ + maxY_ - kPreviewW * step_) / 2;
            auto canvas = kavro::gdi::Canvas::forImage(&image_);
            Trysuj r(canvas.get(), t.table.get(), static_cast<int>(kScreenPpi), static_cast<int>(kScreenPpi), 0, {});
            r.NominalScale = mapScale_;
            // Turns units per pixel into a scale denominator: 96 pixels per inch over 0.0254
            // metres per inch. A step of 1 gives about 1 : 3780.
            r.SetScale(step_ * kScreenPpi / 0.0254);
            r.OriginX = topX_;
            r.OriginY = leftY_;
            r.DrawMap({0, 0, kPreviewW, kPreviewH});
            // A negative of the map: the field, inverted again, shows it in true colours.
            canvas->setPen({kavro::gdi::kBlack, 1, kavro::gdi::PenStyle::Solid, kavro::gdi::PenMode::Not});
            canvas->setBrush(kavro::gdi::Brush::solid(kavro::gdi::kBlack));
            canvas->rectangle(0, 0, kPreviewW, kPreviewH);
            // Set last, so an exception at any step of the drawing leaves the preview inactive.
            active_ = true;
        }
    } catch (const std::exception&) {
        active_ = false;
    }
    if (!active_) {
        QPainter p(&image_);
        p.setPen(Qt::black);
        p.drawRect(0, 0, kPreviewW - 1, kPreviewH - 1);
        p.drawLine(0, 0, kPreviewW - 1, kPreviewH - 1);
        p.drawLine(0, kPreviewH - 1, kPreviewW - 1, 0);
    }
    // Off the image until placed.
    outline_ = {QPoint(-20, -20), QPoint(-10, -20), QPoint(-10, -10), QPoint(-20, -10)};
    updateOutline();
}

// X grows upwards and pixel rows grow downwards, hence the swapped axes and the reversed sign.
// With topX_ 620, leftY_ -220 and step 2, the map point (0, 0) lands on pixel (110, 310).
QPoint TFormularz_pole_robocze::toPixel(double x, double y) const {
    return {static_cast<int>(std::lround((y - leftY_) / step_)), static_cast<int>(std::lround((topX_ - x) / step_))};
}

void TFormularz_pole_robocze::showOutline() {
    // Drawing the old outline again in the NOT mode would erase it: the map's negative is kept instead.
    shown_ = image_.copy();
    if (active_ && placed_) {
        auto canvas = kavro::gdi::Canvas::forImage(&shown_);
        std::vector<kavro::gdi::Point> pts;
        for (const QPoint& p : outline_) pts.push_back({p.x(), p.y()});
        canvas->setPen({kavro::gdi::kBlack, 1, kavro::gdi::PenStyle::Solid, kavro::gdi::PenMode::Not});
        canvas->setBrush(kavro::gdi::Brush::solid(kavro::gdi::kBlack));
        canvas->polygon(pts);
    }
    view_->update();
}

// Works out the four corners from the insertion point, size, scale and rotation, then redraws.
// With no map or a missing coordinate the field counts as not placed, and the bare map is shown.
void TFormularz_pole_robocze::updateOutline() {
    if (!active_ || insX_ >= kNoValue || insY_ >= kNoValue) {
        placed_ = false;
        showOutline();
        return;
    }
    if (dialogScale_ == 0) dialogScale_ = mapScale_;
    // Paper millimetres to map units: 400 mm at a scale of 500 gives 400 * 500 / 1000 = 200.
    const double wm = widthMm_ * dialogScale_ / 1000, hm = heightMm_ * dialogScale_ / 1000;
    const MapXY c0 = CornerFromInsertion(insX_, insY_, index_, widthMm_, heightMm_, dialogScale_, rotation_);
    // Unit vectors along the field's own sides, as (X, Y). At rotation 0 up is (1, 0) and right is
    // (0, 1); a positive angle turns the field clockwise on the screen.
    const double upX = std::cos(rotation_), upY = std::sin(rotation_);
    const double rightX = -std::sin(rotation_), rightY = std::cos(rotation_);
    const MapXY c1{c0.X + wm * rightX, c0.Y + wm * rightY};
    const MapXY c2{c1.X + hm * upX, c1.Y + hm * upY};
    const MapXY c3{c0.X + hm * upX, c0.Y + hm * upY};
    // The order lower left, lower right, upper right, upper left goes round the edge, so the
    // polygon doesn't cross itself and the hit test in mouseDown works on the same shape.
    outline_ = {toPixel(c0.X, c0.Y), toPixel(c1.X, c1.Y), toPixel(c2.X, c2.Y), toPixel(c3.X, c3.Y)};
    placed_ = true;
    showOutline();
}

// Shows the members in the edit boxes with the handlers muted. Callers redraw themselves
// afterwards, which gives one redraw instead of one for each box.
void TFormularz_pole_robocze::writeInsertion() {
    updating_ = true;
    px_->setText(number(insX_));
    py_->setText(number(insY_));
    updating_ = false;
}

void TFormularz_pole_robocze::centreOutlineAt(const QPoint& p) {
    if (dialogScale_ == 0) dialogScale_ = mapScale_;
    const double wm = widthMm_ * dialogScale_ / 1000, hm = heightMm_ * dialogScale_ / 1000;
    // The inverse of toPixel, giving the map point under the mouse.
    const double cx = topX_ - p.y() * step_, cy = leftY_ + p.x() * step_;
    const double upX = std::cos(rotation_), upY = std::sin(rotation_);
    const double rightX = -std::sin(rotation_), rightY = std::cos(rotation_);
    // index_ numbers a 3 by 3 set of points on the field, row by row from the lower left. Index 5
    // is row 1, column 2, the middle of the right edge, so it lies half a width to the right of
    // the centre and at the same height.
    const int row = index_ / 3, col = index_ % 3;
    // The insertion point of a field centred there.
    insX_ = cx + (col / 2.0 - 0.5) * wm * rightX + (row / 2.0 - 0.5) * hm * upX;
    insY_ = cy + (col / 2.0 - 0.5) * wm * rightY + (row / 2.0 - 0.5) * hm * upY;
    writeInsertion();
    updateOutline();
}

// A press inside the outline starts a drag; a press elsewhere centres the field there and starts
// none.
void TFormularz_pole_robocze::mouseDown(const QPoint& p) {
    if (!active_) return;
    if (placed_ && QPolygon(QList<QPoint>(outline_.begin(), outline_.end())).containsPoint(p, Qt::OddEvenFill)) {
        drag_ = p;
        return;
    }
    centreOutlineAt(p);
}

void TFormularz_pole_robocze::mouseMove(const QPoint& p, bool left) {
    if (!active_ || !left || drag_.x() == -32000) return;
    // Moves by the step since the last event, which is why drag_ is updated below. At 2 units per
    // pixel, going 10 pixels right and 5 up adds 20 to insY_ and 10 to insX_.
    insX_ -= (p.y() - drag_.y()) * step_;
    insY_ += (p.x() - drag_.x()) * step_;
    drag_ = p;
    writeInsertion();
    updateOutline();
}

void TFormularz_pole_robocze::zoom_btnClick() {
    if (dialogScale_ == 0) dialogScale_ = mapScale_;
    const MapXY c0 = CornerFromInsertion(insX_, insY_, index_, widthMm_, heightMm_, dialogScale_, rotation_);
    const double wm = widthMm_ * dialogScale_ / 1000, hm = heightMm_ * dialogScale_ / 1000;
    // The centre of the field: half its width along the right vector and half its height along the
    // up vector, from the lower left corner.
    const double cx = c0.X + wm / 2 * -std::sin(rotation_) + hm / 2 * std::cos(rotation_);
    const double cy = c0.Y + wm / 2 * std::cos(rotation_) + hm / 2 * std::sin(rotation_);
    // A span of 150 steps divided by the 300 in preview halves step_, and 200 over 400 does the
    // same for Y. So the picture doubles in size around the field's centre.
    minX_ = cx - 75 * step_;
    maxX_ = cx + 75 * step_;
    minY_ = cy - 100 * step_;
    maxY_ = cy + 100 * step_;
    // Passing true here would replace the bounds just set with the whole map's extent.
    preview(false);
}

void TFormularz_pole_robocze::unzoom_btnClick() {
    if (dialogScale_ == 0) dialogScale_ = mapScale_;
    const MapXY c0 = CornerFromInsertion(insX_, insY_, index_, widthMm_, heightMm_, dialogScale_, rotation_);
    const double wm = widthMm_ * dialogScale_ / 1000, hm = heightMm_ * dialogScale_ / 1000;
    const double cx = c0.X + wm / 2 * -std::sin(rotation_) + hm / 2 * std::cos(rotation_);
    const double cy = c0.Y + wm / 2 * std::cos(rotation_) + hm / 2 * std::sin(rotation_);
    // Spans of 600 and 800 steps make preview double step_, so the view shows twice as much in
    // each direction, still centred on the field.
    minX_ = cx - 300 * step_;
    maxX_ = cx + 300 * step_;
    minY_ = cy - 400 * step_;
    maxY_ = cy + 400 * step_;
    preview(false);
}

void TFormularz_pole_robocze::bitbtn3Click() { preview(true); }

// Reads the boxes again, builds the new field and accepts. Nothing is checked or refused here:
// unreadable coordinates just leave the old position in place.
void TFormularz_pole_robocze::OKBtnClick() {
    if (typed_->isChecked()) {
        const double s = valueOf(scale_);
        dialogScale_ = s < kNoValue ? s : 0;
    } else {
        dialogScale_ = mapScale_;
    }
    insX_ = valueOf(px_);
    insY_ = valueOf(py_);
    // Starting from the original keeps the members that this dialog doesn't edit.
    WorkField f = field_;
    // The corner the preview shows: the offsets turn with the field.
    if (insX_ < kNoValue && insY_ < kNoValue) {
        // The field stores its lower left corner, not the insertion point, so index_ itself isn't
        // part of the result.
        const MapXY c = CornerFromInsertion(insX_, insY_, index_, widthMm_, heightMm_, dialogScale_, rotation_);
        f.MapX = c.X;
        f.MapY = c.Y;
    }
    f.TableName = map_->currentText().toStdString();
    // The standard choice is stored as 0 instead of the current map scale, so the constructor
    // selects it again when the field is reopened.
    f.Scale = standard_->isChecked() ? 0 : dialogScale_;
    f.Rotation = rotation_;
    f.Flags = static_cast<std::uint8_t>(grid_->currentIndex() + 4 * symbols_->currentIndex() +
                                        8 * texts_->currentIndex() + (points_->isChecked() ? 16 : 0) +
                                        (division_->isChecked() ? 32 : 0) + (numbers_->isChecked() ? 64 : 0));
    f.PointSize = static_cast<std::uint8_t>(pointSize_->currentIndex() + 1);
    f.Designation = designation_.substr(0, 15);
    // Must be set before accept(), since the caller reads Result() once the dialog has ended.
    result_ = f;
    accept();
}

// Returns true and overwrites the field only on acceptance; otherwise the caller's field is
// untouched.
bool EditWorkField(QWidget* owner, WorkField& field, const WorkFieldDialogEnv& env) {
    TFormularz_pole_robocze d(field, env, owner);
    if (FormDialogRun()(d) != QDialog::Accepted) return false;
    field = d.Result();
    return true;
}

}  // namespace kavro::forms
