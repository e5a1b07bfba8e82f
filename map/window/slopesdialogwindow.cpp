/*
 * Shows a SlopesForm as a dialog with a painted preview, in one variant for slopes and one for
 * retaining walls. Buttons and boxes pass each change to the form, and rysuj() then repaints
 * labels, title and preview from the form's state, so the dialog keeps no geometry of its own. OK
 * stores the strokes through the form and closes only if no exception came out. The Show functions
 * build the form first and open no dialog when it is not usable.
 */
#include "map/window/slopesdialogwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "map/window/shielded.h"

namespace kavro::mapwindow {
namespace {

// Used for the label, the fit and the pixmap alike; the three must agree, or the drawing would be
// cut off or off centre.
constexpr int kSlopesPreviewWidth = 244, kSlopesPreviewHeight = 245;

// A button shows either an arrow or its text, never both. The text is also the tooltip, which is
// therefore empty for the arrow buttons.
QToolButton* slopesButton(QWidget* parent, const char* name, const QString& text, Qt::ArrowType arrow) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    if (arrow != Qt::NoArrow)
        b->setArrowType(arrow);
    else
        b->setText(text);
    b->setToolTip(text);
    return b;
}

}  // namespace

// Builds the widgets, connects them to the form, then fits and paints the first preview. The form
// is kept by reference and must outlive the dialog.
HachureDialog::HachureDialog(SlopesForm& form, const QString& caption, QWidget* parent)
    : QDialog(parent), form_(form), caption_(caption) {
    setWindowTitle(caption);
    auto* top = new QHBoxLayout(this);
    auto* view = new QGroupBox(QString::fromUtf8("Podgląd"), this);
    auto* viewBox = new QVBoxLayout(view);
    preview_ = new QLabel(view);
    preview_->setObjectName("im");
    preview_->setFixedSize(kSlopesPreviewWidth, kSlopesPreviewHeight);
    viewBox->addWidget(preview_);
    auto* moves = new QHBoxLayout;
    QToolButton* zoom = slopesButton(view, "zoom", QString::fromUtf8("Powiększ"), Qt::NoArrow);
    QToolButton* unzoom = slopesButton(view, "unzoom", "Pomniejsz", Qt::NoArrow);
    QToolButton* left = slopesButton(view, "left", "", Qt::LeftArrow);
    QToolButton* right = slopesButton(view, "right", "", Qt::RightArrow);
    QToolButton* up = slopesButton(view, "up", "", Qt::UpArrow);
    QToolButton* down = slopesButton(view, "down", "", Qt::DownArrow);
    for (QToolButton* b : {zoom, unzoom, left, right, up, down}) moves->addWidget(b);
    viewBox->addLayout(moves);
    top->addWidget(view);

    auto* side = new QVBoxLayout;
    auto* place = new QGroupBox(QString::fromUtf8("Położenie:"), this);
    auto* placeBox = new QGridLayout(place);
    startLabel_ = new QLabel(place);
    endLabel_ = new QLabel(place);
    placeBox->addWidget(new QLabel(QString::fromUtf8("Początek"), place), 0, 0);
    placeBox->addWidget(startLabel_, 0, 1);
    QToolButton* startUp = slopesButton(place, "SpinButton1Up", "", Qt::UpArrow);
    QToolButton* startDown = slopesButton(place, "SpinButton1Down", "", Qt::DownArrow);
    placeBox->addWidget(startUp, 0, 2);
    placeBox->addWidget(startDown, 0, 3);
    auto* swap = new QPushButton(QString::fromUtf8("⇅"), place);
    swap->setObjectName("BitBtn1");
    placeBox->addWidget(swap, 1, 0, 1, 4);
    placeBox->addWidget(new QLabel("Koniec", place), 2, 0);
    placeBox->addWidget(endLabel_, 2, 1);
    QToolButton* endUp = slopesButton(place, "SpinButton2Up", "", Qt::UpArrow);
    QToolButton* endDown = slopesButton(place, "SpinButton2Down", "", Qt::DownArrow);
    placeBox->addWidget(endUp, 2, 2);
    placeBox->addWidget(endDown, 2, 3);
    side->addWidget(place);

    auto* grid = new QGridLayout;
    spacing_ = new QComboBox(this);
    spacing_->setObjectName("cb_ods");
    spacing_->setEditable(true);
    spacing_->addItems({"0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "4.5", "5.0", "7.0", "10.0", "15.0", "20.0"});
    // Set before the signal is connected, so the form keeps its exact default spacing and not the
    // rounded text.
    spacing_->setCurrentText(QString::fromStdString(form_.SpacingText()));
    grid->addWidget(new QLabel(QString::fromUtf8("Odstęp:"), this), 0, 0);
    grid->addWidget(spacing_, 0, 1);
    grid->addWidget(new QLabel("mm", this), 0, 2);
    side->addLayout(grid);
    single_ = new QCheckBox(QString::fromUtf8("pojedyńcze linie"), this);
    single_->setObjectName("poj_lin");
    side->addWidget(single_);
    // Only slopes have patterns. The order of the items is the index that SetPattern takes, 0 to
    // 3.
    if (form_.FormKind() == SlopesForm::Kind::Slopes) {
        pattern_ = new QComboBox(this);
        pattern_->setObjectName("cb_typ_s");
        pattern_->addItems({"Skarpa", QString::fromUtf8("Skarpa w nakładzie"), QString::fromUtf8("Skarpa w złożu"),
                            QString::fromUtf8("Skarpa zwałowiska")});
        side->addWidget(pattern_);
        connect(pattern_, &QComboBox::currentIndexChanged, this, [this](int index) {
            form_.SetPattern(index);
            rysuj();
        });
    }
    auto* ok = new QPushButton("&OK", this);
    ok->setObjectName("OKBtn");
    auto* cancel = new QPushButton("&Anuluj", this);
    cancel->setObjectName("CancelBtn");
    side->addStretch();
    side->addWidget(ok);
    side->addWidget(cancel);
    top->addLayout(side);

    // Runs the action and then repaints, so no button can leave the preview out of date. The
    // action is captured by copy because the connection lives longer than this local lambda.
    const auto on = [this](QAbstractButton* b, auto action) {
        connect(b, &QAbstractButton::clicked, this, [this, action] {
            action();
            rysuj();
        });
    };
    on(startUp, [this] { form_.StartUp(); });
    on(startDown, [this] { form_.StartDown(); });
    on(endUp, [this] { form_.EndUp(); });
    on(endDown, [this] { form_.EndDown(); });
    on(swap, [this] { form_.Swap(); });
    // The lambdas below hold this reference after the constructor has ended. It stays valid
    // because it refers to a member of the form, not to a local object.
    HachurePreview& p = form_.Preview();
    on(zoom, [&p] { p.ZoomIn(); });
    on(unzoom, [&p] { p.ZoomOut(); });
    on(left, [&p] { p.PanLeft(); });
    on(right, [&p] { p.PanRight(); });
    on(up, [&p] { p.PanUp(); });
    on(down, [&p] { p.PanDown(); });
    // Fires on each keystroke as well as on a choice from the list. While the text is no number
    // the preview shows no strokes.
    connect(spacing_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        form_.SetSpacing(t.toStdString());
        rysuj();
    });
    // No repaint is needed: the setting changes how the strokes are stored, not where they lie.
    connect(single_, &QCheckBox::toggled, this, [this](bool v) { form_.SetSeparateLines(v); });
    connect(ok, &QPushButton::clicked, this, &HachureDialog::OKBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Fitted once, before the first paint. Fitting again in rysuj() would undo the user's zoom and
    // pan.
    p.Fit(form_.Ring(), kSlopesPreviewWidth, kSlopesPreviewHeight);
    rysuj();
}

// Only an exception keeps the dialog open. With no strokes Store() returns 0 normally, and the
// dialog closes with nothing written.
void HachureDialog::OKBtnClick() {
    // A store that failed is shown and leaves the dialog open.
    bool stored = false;
    shielded([&] {
        form_.Store();
        // Reached only if Store() did not throw.
        stored = true;
    });
    if (stored) accept();
}

// Repaints everything from the form. The outline comes first, then the top edge in red over it,
// and the strokes last so that they stay visible.
void HachureDialog::rysuj() {
    // The form counts vertices from 0, the user sees them from 1.
    startLabel_->setText(QString::number(form_.Start() + 1));
    endLabel_->setText(QString::number(form_.End() + 1));
    // While some stroke starts were moved the title shows their number; otherwise it goes back to
    // the caption.
    setWindowTitle(form_.MovedStarts() > 0 ? QString::number(form_.MovedStarts()) : caption_);
    QPixmap image(kSlopesPreviewWidth, kSlopesPreviewHeight);
    image.fill(Qt::white);
    QPainter p(&image);
    const HachurePreview& t = form_.Preview();
    // X is the vertical direction and Y the horizontal one, so the column comes from y and the row
    // from x.
    const auto at = [&t](double x, double y) { return QPoint(t.Column(y), t.Row(x)); };
    const auto& ring = form_.Ring();
    p.setPen(QPen(Qt::black, 2));
    // Joins neighbouring points only and adds no closing line. Writing the bound as k + 1 < size
    // also copes with an empty ring, where size - 1 would wrap round.
    for (std::size_t k = 0; k + 1 < ring.size(); ++k) p.drawLine(at(ring[k].X, ring[k].Y), at(ring[k + 1].X, ring[k + 1].Y));
    p.setPen(QPen(Qt::red, 3));
    // Side s runs from point s to point s + 1, so the ring must hold one more point after the
    // start of its last side.
    for (int s : form_.TopEdge()) {
        const auto& a = ring[static_cast<std::size_t>(s)];
        const auto& b = ring[static_cast<std::size_t>(s) + 1];
        p.drawLine(at(a.X, a.Y), at(b.X, b.Y));
    }
    p.setPen(QPen(Qt::black, 1));
    for (const kavro::edits::HachureStroke& s : form_.Strokes()) p.drawLine(at(s.X1, s.Y1), at(s.X2, s.Y2));
    // Painting has to end before the pixmap is handed to the label.
    p.end();
    preview_->setPixmap(image);
}

// Differs from the wall dialog only in caption and object name; the pattern box depends on the
// form's kind.
Tskarpy::Tskarpy(SlopesForm& form, QWidget* parent) : HachureDialog(form, "Skarpy", parent) {
    setObjectName("Tskarpy");
}

TSciana_oporowa::TSciana_oporowa(SlopesForm& form, QWidget* parent)
    : HachureDialog(form, QString::fromUtf8("Ściana oporowa"), parent) {
    setObjectName("TSciana_oporowa");
}

// An unusable form returns at once, since its constructor has already shown any message. The form
// is declared before the dialog and so outlives it.
void ShowSlopesDialog(QWidget* owner, MapController& map, std::int32_t objectId, std::int32_t layer) {
    SlopesForm form(map, objectId, layer, SlopesForm::Kind::Slopes);
    if (!form.Usable()) return;
    Tskarpy dialog(form, owner);
    dialog.exec();
}

// Same sequence as for slopes. The kind given here makes the form compute wall strokes and leaves
// the pattern box out of the dialog.
void ShowRetainingWallDialog(QWidget* owner, MapController& map, std::int32_t objectId, std::int32_t layer) {
    SlopesForm form(map, objectId, layer, SlopesForm::Kind::RetainingWall);
    if (!form.Usable()) return;
    TSciana_oporowa dialog(form, owner);
    dialog.exec();
}

}  // namespace kavro::mapwindow
