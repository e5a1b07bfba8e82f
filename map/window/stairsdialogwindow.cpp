/*
 * Builds the stairs dialog and keeps its preview in step with StairsForm. A signal from a spin
 * button or box first updates the form, which recomputes the steps, and then calls draw, which
 * reads the ring and steps back from it. The widgets hold no results of their own; OK leaves
 * storing to the form. ShowStairsDialog owns both objects for one modal run.
 */
#include "map/window/stairsdialogwindow.h"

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

namespace kavro::mapwindow {
namespace {

constexpr int kStairsPreview = 200;

QComboBox* stairsBox(QWidget* parent, const char* name, const QStringList& items, const QString& start) {
    auto* b = new QComboBox(parent);
    b->setObjectName(name);
    b->setEditable(true);
    b->addItems(items);
    b->setCurrentText(start);
    return b;
}

}  // namespace

Tsch_frm::Tsch_frm(StairsForm& form, QWidget* parent) : QDialog(parent), form_(form) {
    setObjectName("Tsch_frm");
    setWindowTitle("Schody");
    auto* top = new QHBoxLayout(this);
    auto* view = new QGroupBox(QString::fromUtf8("Podgląd"), this);
    auto* viewBox = new QVBoxLayout(view);
    preview_ = new QLabel(view);
    preview_->setObjectName("im");
    preview_->setFixedSize(kStairsPreview, kStairsPreview);
    viewBox->addWidget(preview_);
    top->addWidget(view);

    auto* side = new QVBoxLayout;
    auto* place = new QGroupBox(QString::fromUtf8("Położenie:"), this);
    auto* placeBox = new QHBoxLayout(place);
    auto* up = new QToolButton(place);
    up->setObjectName("SpinButton1Up");
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(place);
    down->setObjectName("SpinButton1Down");
    down->setArrowType(Qt::DownArrow);
    placeBox->addWidget(up);
    placeBox->addWidget(down);
    side->addWidget(place);
    auto* grid = new QGridLayout;
    // The start texts 0.0, 1.0 and 10 have to match StairsForm's initial offset, spacing and
    // count: they are set before the signals are connected, so they do not reach the form.
    offset_ = stairsBox(this, "cb_przes",
                        {"0.0", "0.5", "1.0", "1.5", "2.0", "3.0", "4.0", "5.0", "6.0", "7.0", "8.0", "9.0", "10.0",
                         "12.0", "14.0", "16.0", "18.0", "20.0", "25.0", "30.0", "35.0", "40.0", "60.0", "80.0",
                         "100.0"},
                        "0.0");
    spacing_ = stairsBox(this, "cb_ods", {"0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "4.5", "5.0"}, "1.0");
    QStringList counts;
    for (int k = 1; k <= 20; ++k) counts << QString::number(k);
    counts << "22" << "24" << "26" << "28" << "30";
    count_ = stairsBox(this, "cb", counts, "10");
    grid->addWidget(new QLabel(QString::fromUtf8("Przesunięcie:"), this), 0, 0);
    grid->addWidget(offset_, 0, 1);
    grid->addWidget(new QLabel(QString::fromUtf8("Odstęp:"), this), 1, 0);
    grid->addWidget(spacing_, 1, 1);
    grid->addWidget(new QLabel("Ile:", this), 2, 0);
    grid->addWidget(count_, 2, 1);
    side->addLayout(grid);
    auto* ok = new QPushButton("&OK", this);
    ok->setObjectName("OKBtn");
    auto* cancel = new QPushButton("Anuluj", this);
    cancel->setObjectName("CancelBtn");
    side->addStretch();
    side->addWidget(ok);
    side->addWidget(cancel);
    top->addLayout(side);

    connect(up, &QToolButton::clicked, this, [this] {
        form_.NextSide();
        draw();
    });
    connect(down, &QToolButton::clicked, this, [this] {
        form_.PreviousSide();
        draw();
    });
    // currentTextChanged fires while the user types as well as on a choice from the list, so the
    // preview follows each edit; a text that is no number for the moment gives the form's fallback
    // value.
    connect(offset_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        form_.SetOffset(t.toStdString());
        draw();
    });
    connect(spacing_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        form_.SetSpacing(t.toStdString());
        draw();
    });
    connect(count_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        form_.SetCount(t.toStdString());
        draw();
    });
    connect(ok, &QPushButton::clicked, this, &Tsch_frm::OKBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // No signal has fired yet, so the first preview has to be drawn here.
    draw();
}

void Tsch_frm::OKBtnClick() {
    // When no step crosses the outline, Store has told the user and returns 0; the dialog stays
    // open so the values can be changed.
    if (form_.Store() > 0) accept();
}

void Tsch_frm::draw() {
    QPixmap image(kStairsPreview, kStairsPreview);
    image.fill(Qt::white);
    QPainter p(&image);
    const auto at = [this](double x, double y) {
        // Pixel returns the column first and then the row, the order QPoint takes.
        const auto [c, r] = form_.Pixel(x, y, kStairsPreview, kStairsPreview);
        return QPoint(c, r);
    };
    const auto& ring = form_.Ring();
    p.setPen(QPen(Qt::black, 2));
    // Written as k + 1 < size() because size() - 1 would wrap round for an empty ring. Five points
    // give four lines.
    for (std::size_t k = 0; k + 1 < ring.size(); ++k) p.drawLine(at(ring[k].X, ring[k].Y), at(ring[k + 1].X, ring[k + 1].Y));
    p.setPen(QPen(Qt::black, 1));
    for (const kavro::edits::StairStep& s : form_.Steps()) p.drawLine(at(s.X1, s.Y1), at(s.X2, s.Y2));
    // The painter has to let go of the pixmap before the label takes it.
    p.end();
    preview_->setPixmap(image);
}

void ShowStairsDialog(QWidget* owner, MapController& map, std::int32_t objectId, std::int32_t layer) {
    // The dialog keeps a reference to the form, so the form is declared first and outlives it. Its
    // constructor has already shown any message about the layer, which is why an unusable form
    // returns silently.
    StairsForm form(map, objectId, layer);
    if (!form.Usable()) return;
    Tsch_frm dialog(form, owner);
    dialog.exec();
}

}  // namespace kavro::mapwindow
