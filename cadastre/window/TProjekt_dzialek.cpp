/*
 * Lets the user divide one object of a table by a line and stores the two parts. A change to the
 * line, angle, offset or target area ends in Recompute, which reads the controls into a
 * DivisionLine, calls ComputeDivision and keeps the outcome in result_. The grid of new points,
 * the preview, the report and the OK button all work from that result_. The flag filling_ marks
 * texts written by the program, so that they are not taken for the user's edits. Converting
 * between map area and real area needs the mean position that licz_pow leaves behind, so licz_pow
 * has to run before na_rzecz and na_mat.
 */
#include "cadastre/window/TProjekt_dzialek.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/edits/parceldivision.h"
#include "core/services/geometry/geometry.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/pointsources.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"
#include "settings/options.h"

namespace kavro::cadastre {

namespace {

// Marks a missing number throughout the window; this value and anything above it counts as no
// value.
constexpr double kDivNoValue = DivisionNoValue;

// Infinity and NaN are turned away as well, so a failed calculation is treated like an empty
// field.
bool divHasValue(double v) { return std::isfinite(v) && v < kDivNoValue; }

// A typed number ('.' or ',' as the separator); NoValue when empty or not a number.
double divParse(const QString& text) {
    // " 12,5 " gives 12.5. A text with two separators such as "1.234,5" turns into "1.234.5",
    // which is no number, and gives kDivNoValue.
    QString s = text.trimmed();
    s.replace(',', '.');
    if (s.isEmpty()) return kDivNoValue;
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok && std::isfinite(v) ? v : kDivNoValue;
}

// Returns an empty text for a missing value, so the marker number never appears in a cell or
// label.
QString divFixed(double v, int decimals) {
    if (!divHasValue(v)) return {};
    return QString::fromStdString(FormatFixed(v, decimals));
}

}  // namespace

// Copies the options into the window's own settings, so the figures on display keep one unit and
// one precision while the dialog is open.
DivisionWindowSettings DivisionSettingsFrom(const Topcja& o) {
    DivisionWindowSettings s;
    s.AreaUnit = o.AreaUnit;
    s.AreaDecimals = o.AreaDecimals;
    s.XYDecimals = o.XYDecimals;
    s.AngleDecimals = o.AngleDecimals;
    s.Real.Geometry = kavro::geometry::GeometryOptions::From(o);
    s.TitleHeight = o.ReportTitleHeight;
    s.TextHeight = o.ReportFontHeight;
    return s;
}

// The preview: the object north up, the designed part hatched.
class DivisionPreview : public QWidget {
public:
    explicit DivisionPreview(TProjekt_dzialek& owner) : QWidget(&owner), owner_(owner) {
        setMinimumSize(260, 220);
        setObjectName("podglad");
    }
    // Chooses the scale and offsets that centre the whole object with about 10 pixels free on the
    // tighter axis. Terrain Y runs across and X runs up. An object 100 wide and 50 high in a 260
    // by 220 widget gets min(240 / 100, 200 / 50) = 2.4, with offsets 10 across and 50 up.
    void Fit() {
        const auto& ring = owner_.Object().Ring;
        if (ring.empty()) return;
        minX_ = maxX_ = ring[0].X;
        minY_ = maxY_ = ring[0].Y;
        for (const DivisionVertex& v : ring) {
            minX_ = std::min(minX_, v.X), maxX_ = std::max(maxX_, v.X);
            minY_ = std::min(minY_, v.Y), maxY_ = std::max(maxY_, v.Y);
        }
        // An object without extent in one direction would divide by zero below.
        if (maxX_ - minX_ <= 0) maxX_ += 0.0001;
        if (maxY_ - minY_ <= 0) maxY_ += 0.0001;
        scale_ = std::min((width() - 20) / (maxY_ - minY_), (height() - 20) / (maxX_ - minX_));
        // A widget under 20 pixels gives a negative scale. The negated test also catches a NaN.
        if (!(scale_ > 0)) scale_ = 1;
        offH_ = (width() - (maxY_ - minY_) * scale_) / 2;
        offV_ = (height() - (maxX_ - minX_) * scale_) / 2;
        update();
    }
    void Zoom(double factor) {
        // Stops further shrinking, since Zoom and the mapping to the screen divide or multiply by
        // this scale.
        if (factor < 1 && scale_ < 0.00001) return;
        // About the image's centre.
        const double cy = (width() / 2.0 - offH_) / scale_, cx = (height() / 2.0 - offV_) / scale_;
        scale_ *= factor;
        offH_ = width() / 2.0 - cy * scale_;
        offV_ = height() / 2.0 - cx * scale_;
        update();
    }
    // Moves the view by a tenth of the object's extent.
    void Pan(int right, int up) {
        // The arguments are signs for the direction in which the drawing moves. The step includes
        // the scale, so it covers the same part of the object at any zoom.
        offH_ += right * (maxY_ - minY_) * scale_ / 10;
        offV_ += up * (maxX_ - minX_) * scale_ / 10;
        update();
    }
    double Scale() const { return scale_; }
    QPoint ScreenOf(double x, double y) const {
        // Converting a double outside the range of int is undefined, and a strong zoom can produce
        // one. The limit of 2 to the power 30 also leaves room for the subtraction from height().
        const auto clampPx = [](double v) { return static_cast<int>(std::clamp(std::round(v), -1073741824.0, 1073741824.0)); };
        // Swaps the axes and turns the vertical one round, because screen rows count downwards
        // while terrain X grows to the north.
        return {clampPx((y - minY_) * scale_ + offH_), height() - clampPx((x - minX_) * scale_ + offV_)};
    }

protected:
    // Fits again on each change of size, which discards the user's zoom and pan.
    void resizeEvent(QResizeEvent*) override { Fit(); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const DivisionResult& r = owner_.Result();
        const auto polygonOf = [&](const std::vector<DivisionVertex>& pts) {
            QPolygon poly;
            for (const DivisionVertex& v : pts) poly << ScreenOf(v.X, v.Y);
            return poly;
        };
        // Drawn first, so that labels and the object's outline lie on top of the hatching. With
        // CrossingFlag set the part gets its blue outline but no hatching.
        if (r.HasLine && r.Part1.size() >= 3) {
            p.setPen(QPen(Qt::blue));
            p.setBrush(r.CrossingFlag ? QBrush(Qt::NoBrush) : QBrush(Qt::red, Qt::DiagCrossPattern));
            p.drawPolygon(polygonOf(r.Part1));
        }
        QFont f = font();
        f.setPointSize(6);
        p.setFont(f);
        p.setPen(Qt::black);
        const QFontMetrics fm(f);
        const auto label = [&](const QString& text, double x, double y) {
            const QPoint at = ScreenOf(x, y);
            p.drawText(at.x() - 1, at.y() + fm.ascent(), text);
        };
        const auto& ring = owner_.Object().Ring;
        const auto& numbers = owner_.Object().Numbers;
        // Numbers must have an entry for each vertex of the ring, as both are read with the same
        // index.
        for (std::size_t i = 0; i < ring.size(); ++i) label(QString::fromStdString(numbers[i]), ring[i].X, ring[i].Y);
        // The labels come from the grid of new points, so a number appears in the preview once it
        // is entered there.
        for (std::size_t k = 0; k < r.Crossings.size(); ++k) label(owner_.NewPointNumber(k), r.Crossings[k].X, r.Crossings[k].Y);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black));
        p.drawPolygon(polygonOf(ring));
    }

private:
    TProjekt_dzialek& owner_;
    double minX_ = 0, maxX_ = 1, minY_ = 0, maxY_ = 1;
    double scale_ = 1, offH_ = 0, offV_ = 0;
};

}  // namespace kavro::cadastre

using namespace kavro::cadastre;

namespace {

// Wide enough to show `digits` characters of the edit's own font.
void widenForDigits(QLineEdit* e, int digits) {
    // Asks the style for the size of a whole line edit around the given text, so that the frame is
    // counted and the digits are not cut off under any style.
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e);
    const QFontMetrics fm(e->font());
    const QMargins m = e->textMargins();
    // Two pixels of the edit's own margin at each side.
    const QSize text(fm.horizontalAdvance(QString(digits, QLatin1Char('0'))) + m.left() + m.right() + 4, fm.height());
    e->setMinimumWidth(e->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, text, e).width());
}

}  // namespace

TProjekt_dzialek::TProjekt_dzialek(QWidget* parent, std::shared_ptr<Ttabele> table, DivisionObject object,
                                   CadastreEnv env)
    : QDialog(parent), table_(std::move(table)), object_(std::move(object)), env_(std::move(env)) {
    // Without options the settings keep their defaults and no base table is opened, so line points
    // are looked up in the object's own table.
    if (env_.Options) {
        settings_ = DivisionSettingsFrom(*env_.Options);
        // The base table of the options, for looking up the line points.
        if (!env_.Options->BaseTableName.empty())
            base_ = std::move(OpenPointSources(nullptr, "", env_.Options->BaseTableFolder, env_.Options->BaseTableName).Base);
    }
    setWindowTitle(QString::fromUtf8("Podział obiektu"));
    setObjectName("Projekt_dzialek");
    buildForm();
    // Holds Recompute back while the window gets its first values; the one call at the end then
    // works on a complete form.
    filling_ = true;
    obl_obiektu->setText(divFixed(licz_pow(), settings_.AreaDecimals));
    // The argument is evaluated first, so licz_pow has set the mean position by the time na_rzecz
    // uses it.
    rz_obiektu->setText(divFixed(na_rzecz(licz_pow()), settings_.AreaDecimals));
    pow_box->setTitle(QString::fromStdString("Powierzchnia [" + settings_.AreaUnit + "]:"));
    linia->setCurrentIndex(0);
    filling_ = false;
    Recompute();
}

TProjekt_dzialek::~TProjekt_dzialek() = default;

// Creates all controls and fills the grids before it connects any signal. Handlers such as
// Recompute use the grids and the preview, so a signal arriving during construction would meet
// null pointers.
void TProjekt_dzialek::buildForm() {
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    top->addLayout(left, 1);

    auto* lineRow = new QGridLayout;
    lineRow->addWidget(new QLabel(QString::fromUtf8("Linia podziału:"), this), 0, 0);
    linia = new QComboBox(this);
    linia->setObjectName("linia");
    for (int i = 0; i < DivisionModeCount; ++i) linia->addItem(QString::fromUtf8(DivisionModeText(i)));
    lineRow->addWidget(linia, 0, 1);
    odwrotnie = new QCheckBox(QStringLiteral("odwrotnie"), this);
    odwrotnie->setObjectName("odwrotnie");
    lineRow->addWidget(odwrotnie, 0, 2);
    kat_lbl = new QLabel(QString::fromUtf8("Kąt [g]:"), this);
    lineRow->addWidget(kat_lbl, 1, 0);
    kat = new QLineEdit(this);
    kat->setObjectName("kat");
    kat->setMaxLength(9);
    lineRow->addWidget(kat, 1, 1);
    odsuniecie = new QLineEdit(this);
    odsuniecie->setObjectName("odsuniecie");
    // Shares the grid cell of the angle field; Recompute shows one of the two according to the
    // mode.
    lineRow->addWidget(odsuniecie, 1, 1);
    left->addLayout(lineRow);

    pow_box = new QGroupBox(this);
    auto* pg = new QGridLayout(pow_box);
    pg->addWidget(new QLabel(QStringLiteral("Obliczona obiektu:"), pow_box), 0, 0);
    obl_obiektu = new QLabel(pow_box);
    obl_obiektu->setObjectName("obl_obiektu");
    pg->addWidget(obl_obiektu, 0, 1);
    pg->addWidget(new QLabel(QStringLiteral("Projektowana:"), pow_box), 1, 0);
    projektowana = new QLineEdit(pow_box);
    projektowana->setObjectName("projektowana");
    projektowana->setMaxLength(14);
    pg->addWidget(projektowana, 1, 1);
    pg->addWidget(new QLabel(QStringLiteral("Obliczona projekt."), pow_box), 2, 0);
    obl_projekt = new QLabel(pow_box);
    obl_projekt->setObjectName("obl_projekt");
    pg->addWidget(obl_projekt, 2, 1);
    auto* real = new QGroupBox(QStringLiteral("Pow. rzeczywista:"), this);
    auto* rg = new QGridLayout(real);
    rg->addWidget(new QLabel(QStringLiteral("Obliczona obiektu:"), real), 0, 0);
    rz_obiektu = new QLabel(real);
    rg->addWidget(rz_obiektu, 0, 1);
    rg->addWidget(new QLabel(QStringLiteral("Projektowana:"), real), 1, 0);
    rz_projektowana = new QLineEdit(real);
    rz_projektowana->setObjectName("rz_projektowana");
    rz_projektowana->setMaxLength(14);
    rg->addWidget(rz_projektowana, 1, 1);
    // Both fields accept 14 characters and are made wide enough to show them all.
    widenForDigits(projektowana, projektowana->maxLength());
    widenForDigits(rz_projektowana, rz_projektowana->maxLength());
    rg->addWidget(new QLabel(QStringLiteral("Obliczona projekt."), real), 2, 0);
    rz_projekt = new QLabel(real);
    rg->addWidget(rz_projekt, 2, 1);
    auto* areas = new QHBoxLayout;
    areas->addWidget(pow_box);
    areas->addWidget(real);
    left->addLayout(areas);

    const QStringList heads = {QStringLiteral("Numer"), QStringLiteral("Kod"), QStringLiteral("X"), QStringLiteral("Y")};
    punkty = new QTableWidget(2, 4, this);
    punkty->setObjectName("punkty");
    punkty->setHorizontalHeaderLabels(heads);
    punkty->setVerticalHeaderLabels({QStringLiteral("P1"), QStringLiteral("P2")});
    punkty->setMaximumHeight(90);
    // Every cell gets an item now, because a new QTableWidget has none and later code writes
    // through item() without testing it.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) punkty->setItem(r, c, new QTableWidgetItem);
    left->addWidget(new QLabel(QString::fromUtf8("Punkty linii:"), this));
    left->addWidget(punkty);
    nowe = new QTableWidget(MaxDivisionNewPoints - 1, 4, this);
    nowe->setObjectName("nowe");
    nowe->setHorizontalHeaderLabels(heads);
    for (int r = 0; r < nowe->rowCount(); ++r)
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem;
            // The coordinates of new points are computed and therefore locked; number and code are
            // for the user to fill in.
            if (c >= 2) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            nowe->setItem(r, c, item);
        }
    for (QTableWidget* g : {punkty, nowe}) {
        g->setColumnWidth(0, 80);
        g->setColumnWidth(1, 40);
        g->setColumnWidth(2, 100);
        g->setColumnWidth(3, 100);
        g->verticalHeader()->setDefaultSectionSize(22);
        g->setMinimumWidth(360);
    }
    left->addWidget(new QLabel(QString::fromUtf8("Nowe punkty:"), this));
    left->addWidget(nowe);

    auto* right = new QVBoxLayout;
    top->addLayout(right, 1);
    podglad = new DivisionPreview(*this);
    right->addWidget(podglad, 1);
    auto* nav = new QHBoxLayout;
    const auto tool = [&](const char* name, const QString& text) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        nav->addWidget(b);
        return b;
    };
    powieksz = tool("powieksz", QString::fromUtf8("Powiększ"));
    pomniejsz = tool("pomniejsz", QString::fromUtf8("Pomniejsz"));
    w_lewo = tool("w_lewo", QStringLiteral("<"));
    w_prawo = tool("w_prawo", QStringLiteral(">"));
    w_gore = tool("w_gore", QStringLiteral("^"));
    w_dol = tool("w_dol", QStringLiteral("v"));
    right->addLayout(nav);
    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName("OKBtn");
    CancelBtn = new QPushButton(QStringLiteral("Anuluj"), this);
    CancelBtn->setObjectName("CancelBtn");
    rap_btn = new QPushButton(QStringLiteral("Raport"), this);
    rap_btn->setObjectName("rap_btn");
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(rap_btn);
    right->addLayout(buttons);
    // Push buttons in a QDialog are automatic defaults, so Enter in a number field would otherwise
    // press one of them.
    OKBtn->setAutoDefault(false);
    CancelBtn->setAutoDefault(false);
    rap_btn->setAutoDefault(false);

    connect(linia, &QComboBox::currentIndexChanged, this, [this] { Recompute(); });
    connect(odwrotnie, &QCheckBox::toggled, this, [this] { Recompute(); });
    connect(kat, &QLineEdit::textEdited, this, [this] { Recompute(); });
    connect(odsuniecie, &QLineEdit::textEdited, this, [this] { Recompute(); });
    // textEdited is sent for typing but not for setText. That lets realTargetEdited write this
    // field without a second calculation.
    connect(projektowana, &QLineEdit::textEdited, this, [this] { Recompute(); });
    connect(rz_projektowana, &QLineEdit::textEdited, this, [this] { realTargetEdited(); });
    connect(punkty, &QTableWidget::cellChanged, this, [this](int r, int c) { linePointEdited(r, c); });
    // Numbers and codes do not change the geometry, so the preview is redrawn and nothing is
    // recomputed.
    connect(nowe, &QTableWidget::cellChanged, this, [this] { podglad->update(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(rap_btn, &QPushButton::clicked, this, [this] { rap_btnClick(); });
    connect(powieksz, &QToolButton::clicked, this, [this] { podglad->Zoom(1.5); });
    connect(pomniejsz, &QToolButton::clicked, this, [this] { podglad->Zoom(1 / 1.5); });
    // The view goes left, so the drawing has to go right. The other three arrows are reversed in
    // the same way.
    connect(w_lewo, &QToolButton::clicked, this, [this] { podglad->Pan(1, 0); });
    connect(w_prawo, &QToolButton::clicked, this, [this] { podglad->Pan(-1, 0); });
    connect(w_gore, &QToolButton::clicked, this, [this] { podglad->Pan(0, -1); });
    connect(w_dol, &QToolButton::clicked, this, [this] { podglad->Pan(0, 1); });
    resize(760, 520);
}

// Computes the area as half the absolute sum of Y times (next X - previous X), so the direction of
// the ring does not matter. For the square (0,0), (0,10), (10,10), (10,0) the terms are 0, 100,
// 100, 0, which gives 100 m2 before conversion to the chosen unit. It also stores the mean of the
// vertices for the distortion formulas. Fewer than three vertices give 0 and leave the stored mean
// as it was.
double TProjekt_dzialek::licz_pow() const {
    const auto& ring = object_.Ring;
    const std::size_t n = ring.size();
    if (n < 3) return 0;
    double twice = 0, sx = 0, sy = 0;
    int used = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Adding n before subtracting keeps the unsigned index from wrapping at i = 0, where the
        // previous vertex is the last one.
        const DivisionVertex& prev = ring[(i + n - 1) % n];
        const DivisionVertex& next = ring[(i + 1) % n];
        // A term that needs a missing coordinate is left out, as the marker value would swamp the
        // sum.
        if (!divHasValue(prev.X) || !divHasValue(next.X) || !divHasValue(ring[i].Y)) continue;
        twice += ring[i].Y * (next.X - prev.X);
        sx += ring[i].X;
        sy += ring[i].Y;
        ++used;
    }
    // The method is const for its callers, yet it has to leave the mean behind. This is the plain
    // average of the vertices, not the centre of gravity of the area.
    auto* self = const_cast<TProjekt_dzialek*>(this);
    self->meanX_ = used ? sx / used : 0;
    self->meanY_ = used ? sy / used : 0;
    return ToAreaUnit(std::fabs(twice) / 2, settings_.AreaUnit);
}

// Turns a map area into a real one. An area changes by about twice the linear distortion, so with
// a distortion of 0.0001 an area of 10000 m2 becomes 10000 - 2 = 9998. The formula needs square
// metres, hence the conversion there and back. Zero and missing values give 0.
double TProjekt_dzialek::na_rzecz(double a) const {
    if (a == 0 || !divHasValue(a)) return 0;
    const double delta = LinearScaleDistortion(settings_.Real, meanX_, meanY_);
    const double m2 = FromAreaUnit(a, settings_.AreaUnit);
    return ToAreaUnit(m2 - m2 * 2 * delta, settings_.AreaUnit);
}

// The opposite of na_rzecz to first order, not exactly: 9998 m2 at 0.0001 gives 9999.9996 and not
// 10000. The difference is of the order of the distortion squared.
double TProjekt_dzialek::na_mat(double a) const {
    if (a == 0 || !divHasValue(a)) return 0;
    const double delta = LinearScaleDistortion(settings_.Real, meanX_, meanY_);
    const double m2 = FromAreaUnit(a, settings_.AreaUnit);
    return ToAreaUnit(m2 + m2 * 2 * delta, settings_.AreaUnit);
}

// Reads the line from the texts on display. Coordinates of a point that was looked up are
// therefore used as rounded in the grid. Empty or unreadable fields become kDivNoValue, except the
// target area, which becomes 0.
DivisionLine TProjekt_dzialek::lineFromControls() const {
    DivisionLine l;
    l.Mode = linia->currentIndex();
    const auto cell = [this](int r, int c) { return punkty->item(r, c) ? punkty->item(r, c)->text() : QString(); };
    l.X1 = divParse(cell(0, 2));
    l.Y1 = divParse(cell(0, 3));
    l.X2 = divParse(cell(1, 2));
    l.Y2 = divParse(cell(1, 3));
    l.AngleGrads = divParse(kat->text());
    l.Offset = divParse(odsuniecie->text());
    const double target = divParse(projektowana->text());
    l.TargetArea = divHasValue(target) ? FromAreaUnit(target, settings_.AreaUnit) : 0;
    l.Reverse = odwrotnie->isChecked();
    return l;
}

// Sets which fields the chosen mode uses, then divides the object anew. Modes 2 and 3 take an
// angle; mode 5 takes an offset in place of the angle and has no target area.
void TProjekt_dzialek::Recompute() {
    if (filling_) return;
    const int mode = linia->currentIndex();
    kat->setEnabled(mode == 2 || mode == 3);
    kat->setVisible(mode != 5);
    odsuniecie->setVisible(mode == 5);
    kat_lbl->setText(mode == 5 ? QString::fromUtf8("Odsunięcie [m]:") : QString::fromUtf8("Kąt [g]:"));
    projektowana->setEnabled(mode != 5);
    rz_projektowana->setEnabled(mode != 5);
    DivisionResult r = ComputeDivision(object_, lineFromControls());
    // While the input is not enough for a calculation, the last result stays in place, and with it
    // the grid and the preview.
    if (!r.Computed) return;
    if (r.Warning != DivisionWarning::None) kavro::ui::showWarning(DivisionWarningText(r.Warning));
    result_ = std::move(r);
    showNewPoints();
    if (!result_.CrossingFlag) {
        // Shows the area of the part as computed, which can differ from the target typed.
        obl_projekt->setText(divFixed(ToAreaUnit(TPodzial_obiektow::PolygonArea(result_.Part1), settings_.AreaUnit),
                                      settings_.AreaDecimals));
        rz_projekt->setText(divFixed(na_rzecz(divParse(projektowana->text())), settings_.AreaDecimals));
    }
    podglad->update();
}

// Crossing k belongs to row k of the grid. An index beyond the grid gives an empty text, so the
// preview may ask for any crossing.
QString TProjekt_dzialek::NewPointNumber(std::size_t k) const {
    const int row = static_cast<int>(k);
    return row < nowe->rowCount() && nowe->item(row, 0) ? nowe->item(row, 0)->text() : QString();
}

// Writes the two coordinate columns and no others, so numbers and codes already typed survive a
// recalculation. Rows without a crossing are emptied, which removes what a previous line left
// there.
void TProjekt_dzialek::showNewPoints() {
    filling_ = true;
    // In mode 4 a result with CrossingFlag lists no points, even if it has crossings.
    const bool listed = !(result_.CrossingFlag && linia->currentIndex() == 4);
    for (int row = 0; row < nowe->rowCount(); ++row) {
        const bool has = listed && row < static_cast<int>(result_.Crossings.size());
        nowe->item(row, 2)->setText(has ? divFixed(result_.Crossings[static_cast<std::size_t>(row)].X, settings_.XYDecimals)
                                        : QString());
        nowe->item(row, 3)->setText(has ? divFixed(result_.Crossings[static_cast<std::size_t>(row)].Y, settings_.XYDecimals)
                                        : QString());
    }
    filling_ = false;
}

// Each setText sends cellChanged, which leads to linePointEdited. Without filling_, writing the
// number would start the lookup again and call this method without end.
void TProjekt_dzialek::showLineRow(int row, const PointRecord& p) {
    filling_ = true;
    punkty->item(row, 0)->setText(QString::fromStdString(p.number));
    punkty->item(row, 1)->setText(QString::fromStdString(p.code));
    punkty->item(row, 2)->setText(divFixed(p.X, settings_.XYDecimals));
    punkty->item(row, 3)->setText(divFixed(p.Y, settings_.XYDecimals));
    filling_ = false;
}

// A number typed in column 0 is looked up and fills the whole row; other columns are taken as
// typed. Each edit by the user ends in Recompute, also when the point is not found and the row
// keeps its old coordinates.
void TProjekt_dzialek::linePointEdited(int row, int column) {
    if (filling_) return;
    if (column == 0) {
        PointRecord p;
        // Cut to the length a point record can hold, so the lookup compares with numbers as they
        // are stored.
        p.number = punkty->item(row, 0)->text().trimmed().toStdString().substr(0, PointRecord::NumberLength);
        if (!p.number.empty()) {
            bool found = false;
            try {
                found = FindPoint(p, base_.get(), table_.get());
            } catch (const std::exception& e) {
                kavro::ui::showError(e.what());
            }
            if (found) {
                showLineRow(row, p);
                // Moves on to the second point of the line. The call waits for the event loop, so
                // that the table first finishes the edit that sent this signal.
                if (row == 0) QTimer::singleShot(0, this, [this] { punkty->setCurrentCell(1, 0); });
            }
        }
    }
    Recompute();
}

// Converts the wanted real area into a map area, since the division works with map areas. Writing
// the other field sends no textEdited, hence the explicit Recompute. An empty or unreadable text
// clears the target.
void TProjekt_dzialek::realTargetEdited() {
    const double real = divParse(rz_projektowana->text());
    projektowana->setText(divHasValue(real) ? divFixed(na_mat(real), settings_.AreaDecimals) : QString());
    Recompute();
}

// Goes through refusal, nothing to divide, missing numbers, storing and drawing, in that order.
// Each problem shows its message and returns with the dialog open, so the user can correct the
// input and press OK again.
void TProjekt_dzialek::OKBtnClick() {
    const std::string refusal = DivisionRefusal(result_);
    // A refusal counts only if there is a line; without one the dialog simply closes by the next
    // test.
    if (result_.HasLine && !refusal.empty()) {
        kavro::ui::showInformation(refusal);
        return;
    }
    // No line, or a line that leaves no second part: nothing to store.
    if (!DivisionDivides(result_)) {
        accept();
        return;
    }
    kavro::edits::ParcelDivisionRequest request;
    request.IdO = object_.IdO;
    for (std::size_t k = 0; k < result_.Crossings.size(); ++k) {
        const int row = static_cast<int>(k);
        const std::string number = nowe->item(row, 0)->text().trimmed().toStdString();
        // The request is still local at this point, so leaving here has stored nothing, even if
        // earlier points had numbers.
        if (number.empty()) {
            kavro::ui::showInformation("Obliczony punkt nie ma numeru\r\nWprowadź numer lub wciśnij \"Anuluj\"");
            return;
        }
        kavro::edits::DivisionNewPoint p;
        p.Number = number.substr(0, PointRecord::NumberLength);
        const std::string code = nowe->item(row, 1)->text().trimmed().toStdString();
        if (!code.empty()) {
            const bool digits = std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
            // A code made of digits is taken as the id itself, any other is looked up in the
            // table. Nine digits, at most 999999999, fit a 32-bit int, so stoi cannot overflow. An
            // empty code leaves the default of the request.
            p.Code = digits ? std::stoi(code.substr(0, 9)) : table_->FindCodeId(code);
        }
        // Takes the computed coordinates and not the text of the grid, which is rounded to
        // XYDecimals.
        p.X = result_.Crossings[k].X;
        p.Y = result_.Crossings[k].Y;
        p.SideA = result_.Crossings[k].PointA;
        p.SideB = result_.Crossings[k].PointB;
        request.NewPoints.push_back(p);
    }
    const auto part = [](const std::vector<DivisionVertex>& in) {
        std::vector<kavro::edits::DivisionPartVertex> out;
        for (const DivisionVertex& v : in) out.push_back({v.PointId, v.X, v.Y, v.Crossing});
        return out;
    };
    // The parts keep their order, and each vertex carries its Crossing mark into the request.
    request.Part1 = part(result_.Part1);
    request.Part2 = part(result_.Part2);
    kavro::edits::ParcelDivisionResult stored;
    try {
        stored = kavro::edits::StoreParcelDivision(*table_, request);
    } catch (const kavro::db::DbError& e) {
        // A database error keeps the dialog open with the typed numbers still in the grid.
        kavro::ui::showInformation(e.message());
        return;
    }
    // The callback is optional. It runs after storing because the ids of the two parts come from
    // the stored result.
    if (env_.DrawElement) {
        env_.DrawElement(table_->TableName(), stored.Part1, stored.Kind);
        env_.DrawElement(table_->TableName(), stored.Part2, stored.Kind);
    }
    accept();
}

// Builds the report from the texts on display, so the printed areas and angle match what the user
// sees. Empty rows of the grid are passed on as well, with missing coordinates.
void TProjekt_dzialek::rap_btnClick() {
    DivisionReport rep;
    rep.TitleHeight = settings_.TitleHeight;
    rep.TextHeight = settings_.TextHeight;
    rep.AreaText = obl_obiektu->text().toStdString();
    rep.TargetText = projektowana->text().toStdString();
    rep.AreaUnit = settings_.AreaUnit;
    rep.Mode = linia->currentIndex();
    rep.AngleText = kat->text().toStdString();
    rep.XYDecimals = settings_.XYDecimals;
    const auto rowOf = [](QTableWidget* grid, int r) {
        DivisionReportRow row;
        row.Number = grid->item(r, 0)->text().toStdString();
        row.Code = grid->item(r, 1)->text().toStdString();
        row.X = divParse(grid->item(r, 2)->text());
        row.Y = divParse(grid->item(r, 3)->text());
        return row;
    };
    for (int r = 0; r < 2; ++r) rep.LinePoints.push_back(rowOf(punkty, r));
    for (int r = 0; r < nowe->rowCount(); ++r) {
        // A row shown empty is left alone even if a crossing exists for it, as in mode 4 with
        // CrossingFlag; the full precision replaces just the values that are listed.
        DivisionReportRow row = rowOf(nowe, r);
        // The computed coordinates, not their rounded text.
        if (r < static_cast<int>(result_.Crossings.size()) && divHasValue(row.X)) {
            row.X = result_.Crossings[static_cast<std::size_t>(r)].X;
            row.Y = result_.Crossings[static_cast<std::size_t>(r)].Y;
        }
        rep.NewPoints.push_back(row);
    }
    DeliverCadastreReport(env_, DivisionReportLines(rep), true, table_->TableName(), 3);
}

// Checks the layer and the tables, loads the object and then shows the window. True means that the
// window was shown, whether it was closed with OK or with Anuluj; false means that it never
// opened.
bool TProjekt_dzialek::CreateForObject(QWidget* parent, const std::string& tableName, std::int32_t idO,
                                       std::int32_t editableLayer, const CadastreEnv& env) {
    if (editableLayer <= 0) {
        kavro::ui::showInformation("Nie ma warstwy edytowalnej");
        return false;
    }
    if (!env.Tables) return false;
    // Lives until the function returns, so the table is held for the whole time the modal window
    // is open. The reference taken from it below depends on that too.
    ScopedTable held(*env.Tables, tableName);
    if (!held) return false;
    const std::shared_ptr<Ttabele>& table = held.get();
    DivisionObject object;
    DivisionLoad load = DivisionLoad::Missing;
    try {
        load = LoadDivisionObject(*table, idO, object);
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return false;
    }
    if (load != DivisionLoad::Loaded) {
        const std::string message = DivisionLoadMessage(load);
        // A load result without a text ends quietly.
        if (!message.empty()) kavro::ui::showInformation(message);
        return false;
    }
    TProjekt_dzialek window(parent, table, std::move(object), env);
    window.exec();
    return true;
}

// Lets callers open the window through a plain function; the result means the same as that of
// CreateForObject.
bool ShowParcelDivision(QWidget* parent, const std::string& tableName, std::int32_t idO, std::int32_t editableLayer,
                        const CadastreEnv& env) {
    return TProjekt_dzialek::CreateForObject(parent, tableName, idO, editableLayer, env);
}
