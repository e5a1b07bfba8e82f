/*
 * Shows the two outlines and their combination in three images and lets the user pick the
 * operation or insert the result. A click on an operation makes the form compute, then rysuj
 * paints into the result image and showImages copies the images to the labels. All drawing shares
 * one fit: a clearing call sets it and the calls that follow without clearing reuse it. The order
 * of the rysuj calls therefore decides both the scale and what lies on top. The form is held by
 * reference and must outlive the dialog.
 */
#include "map/window/objectsetdialogwindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace kavro::mapwindow {

using kavro::edits::Contour;
using kavro::edits::SetOperation;

namespace {

constexpr int kImageSide = 200;
constexpr int kRed = 0x0000FF;
constexpr int kGreen = 0x008000;

// Red sits in the lowest byte: 0x0000FF gives (255, 0, 0) and 0x008000 gives (0, 128, 0).
QColor objectSetColour(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

Tprzec_ob_dlg::Tprzec_ob_dlg(ObjectSetForm& form, QWidget* parent) : QDialog(parent), form_(form) {
    setObjectName("przec_ob_dlg");
    setWindowTitle(QString::fromUtf8("Przecięcie obiektów"));
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QString::fromUtf8("Przecięcie obiektów"));
    auto* grid = new QGridLayout(page);
    const char* captions[3] = {"OBIEKT I", "OBIEKT II", "OBIEKT WYNIKOWY"};
    for (int k = 0; k < 3; ++k) {
        images_[k] = QImage(kImageSide, kImageSide, QImage::Format_RGB32);
        images_[k].fill(Qt::white);
        grid->addWidget(new QLabel(QString::fromUtf8(captions[k]), page), 0, k);
        labels_[k] = new QLabel(page);
        labels_[k]->setObjectName(QStringLiteral("im%1").arg(k + 1));
        labels_[k]->setFixedSize(kImageSide, kImageSide);
        grid->addWidget(labels_[k], 1, k);
    }
    // The index is cast to SetOperation on a click, so the captions must stay in the order of that
    // enumeration.
    const char* ops[4] = {"część wspólna", "różnica", "dopełnienie", "połączenie"};
    auto* radios = new QVBoxLayout();
    for (int tag = 0; tag < 4; ++tag) {
        ops_[tag] = new QRadioButton(QString::fromUtf8(ops[tag]), page);
        ops_[tag]->setObjectName(QStringLiteral("RadioButton%1").arg(tag + 1));
        radios->addWidget(ops_[tag]);
        connect(ops_[tag], &QRadioButton::clicked, this, [this, tag] {
            // RadioButton1Click: the result of the button's operation.
            form_.Choose(static_cast<SetOperation>(tag));
            rysuj(form_.Result(), images_[2], true, 3, 0);
            rysuj(form_.First(), images_[2], false, 1, kRed);
            rysuj(form_.Second(), images_[2], false, 1, kGreen);
            rysuj(form_.Result(), images_[2], false, 3, 0);
            showImages();
        });
    }
    // setChecked does not emit clicked, so nothing is computed here. The form already holds the
    // intersection from its own constructor, which is why the first button is the one to check.
    ops_[0]->setChecked(true);
    grid->addLayout(radios, 2, 0, 1, 2);
    insert_ = new QToolButton(page);
    insert_->setObjectName("SpeedButton1");
    insert_->setText(QString::fromUtf8("Wstaw obiekt wynikowy na mapę"));
    cancel_ = new QToolButton(page);
    cancel_->setObjectName("SpeedButton2");
    cancel_->setText(QString::fromUtf8("Anuluj"));
    grid->addWidget(insert_, 2, 2);
    grid->addWidget(cancel_, 3, 2);
    connect(insert_, &QToolButton::clicked, this, [this] {
        // The dialog closes whatever Insert returns, also after it has only shown a message.
        form_.Insert();
        accept();
    });
    connect(cancel_, &QToolButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    drawAll();
}

void Tprzec_ob_dlg::drawAll() {
    rysuj(form_.First(), images_[0], true, 3, kRed);
    rysuj(form_.Second(), images_[1], true, 3, kGreen);
    // The result is drawn twice. The first pass clears the image and fits it to the result; the
    // outlines of both objects then go over it at that scale and may run past the edges. As each
    // polygon is filled with white, they cover the first pass, and the second one brings the
    // result back on top, hatched.
    rysuj(form_.Result(), images_[2], true, 3, 0);
    rysuj(form_.First(), images_[2], false, 1, kRed);
    rysuj(form_.Second(), images_[2], false, 1, kGreen);
    rysuj(form_.Result(), images_[2], false, 3, 0);
    showImages();
}

void Tprzec_ob_dlg::showImages() {
    for (int k = 0; k < 3; ++k) labels_[k]->setPixmap(QPixmap::fromImage(images_[k]));
}

void Tprzec_ob_dlg::rysuj(const std::vector<Contour>& polygon, QImage& image, bool clear, int penWidth,
                          int colour) {
    QPainter p(&image);
    if (clear) p.fillRect(image.rect(), Qt::white);
    bool any = false;
    for (const Contour& c : polygon) any = any || !c.Points.empty();
    // With no vertices the image may have been cleared, but the fit stays as the last call left
    // it.
    if (!any) return;
    if (clear) fit_.Fit(polygon, image.width(), image.height());
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        QPolygon outline;
        for (const kavro::edits::PlanePoint& v : polygon[i].Points) {
            const auto [column, row] = fit_.Pixel(v.X, v.Y, image.height());
            outline << QPoint(column, row);
        }
        // Contours after the first get a slightly different colour: the third contour of the
        // result has the value 20, which is (20, 0, 0).
        const int c = colour + 10 * static_cast<int>(i);
        p.setPen(QPen(objectSetColour(c), penWidth));
        p.setBrush(Qt::white);
        p.drawPolygon(outline);
        if (colour == 0 && !clear) {
            // Diagonal cross hatching 5 pixels apart inside the contour.
            QPainterPath region;
            region.setFillRule(Qt::OddEvenFill);
            region.addPolygon(outline);
            // The clip and the thin pen apply to this contour's hatching alone; without the
            // restore the next contour would be cut off by them.
            p.save();
            p.setClipPath(region);
            p.setPen(QPen(objectSetColour(10 * static_cast<int>(i)), 1));
            const QRect box = outline.boundingRect();
            // The diagonal is at least as long as the box is high, so lines starting at the top
            // edge reach the bottom. A box of 60 by 80 gives 100.
            const int d = static_cast<int>(std::hypot(box.width(), box.height()));
            // Starts d to the left of the box, since a line running down to the right from there
            // can still cross its lower left part. The loop below mirrors this with d added on the
            // right.
            for (int x = (box.left() - d) / 5 * 5; x <= box.right(); x += 5) p.drawLine(x, box.top(), x + d, box.top() + d);
            for (int x = box.left() / 5 * 5; x <= box.right() + d; x += 5) p.drawLine(x, box.top(), x - d, box.top() + d);
            p.restore();
        }
    }
}

}  // namespace kavro::mapwindow
