/*
 * Lets the user pick one of seven line widths from a picture of seven rows, each 28 pixels high. A
 * click on the picture sets chosen_ and redraws it; TGruboscDialog runs the dialog and stores the
 * result after OK.
 */
#include "map/templates/TGruboscDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace lp = kavro::linepicker;

TGruboscDlg::TGruboscDlg(QWidget* owner, int widthClass) : QDialog(owner), chosen_(widthClass) {
    setObjectName("GruboscDlg");
    setWindowTitle(QStringLiteral("Szerokość"));
    QFont f = font();
    f.setBold(true);
    setFont(f);
    auto* layout = new QHBoxLayout(this);
    Picture = new QLabel(this);
    Picture->setFixedSize(172, 196);
    Picture->installEventFilter(this);
    layout->addWidget(Picture);
    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("&Pomoc"), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    draw();
}

void TGruboscDlg::draw() {
    QImage image(172, 196, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setFont(font());
        for (int c = 0; c < 7; ++c) {
            const lp::WidthRow& row = lp::WidthRows()[static_cast<std::size_t>(c)];
            p.setPen(QPen(Qt::black, row.Pen, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(14, 28 * c + 14, 96, 28 * c + 14);
            p.setPen(Qt::black);
            p.drawText(QPoint(110, 28 * c + 6 + p.fontMetrics().ascent()), QString::fromLatin1(row.Label));
            p.drawText(QPoint(142, 28 * c + 6 + p.fontMetrics().ascent()), QStringLiteral("mm"));
        }
        // A class outside 0 to 6 simply gets no mark.
        if (chosen_ >= 0 && chosen_ <= 6) {
            const lp::GridCellRect m = lp::WidthMarkRect(chosen_);
            // XOR with white inverts the marked area, so the text stays readable.
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            // QRect built from two points includes both corners, hence the - 1 on Right and
            // Bottom.
            p.fillRect(QRect(QPoint(m.Left, m.Top), QPoint(m.Right - 1, m.Bottom - 1)), Qt::white);
        }
    }
    Picture->setPixmap(QPixmap::fromImage(image));
}

void TGruboscDlg::PictureMouseDown(int y) {
    chosen_ = lp::WidthRowAt(y);
    draw();
}

// Qt sends a press before the double click, so the row under the mouse is already chosen when
// accept() runs.
bool TGruboscDlg::eventFilter(QObject* o, QEvent* e) {
    if (o == Picture && e->type() == QEvent::MouseButtonPress) {
        PictureMouseDown(static_cast<QMouseEvent*>(e)->position().toPoint().y());
        return true;
    }
    if (o == Picture && e->type() == QEvent::MouseButtonDblClick) {
        accept();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Cancel returns before Take, so the stored width stays untouched.
bool TGruboscDialog::Execute(QWidget* parent) {
    TGruboscDlg dlg(parent, choice_.Grubosc);
    if (dlg.exec() != QDialog::Accepted) return false;
    return choice_.Take(dlg.Chosen());
}
