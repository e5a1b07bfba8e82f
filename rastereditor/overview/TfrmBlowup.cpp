#include "rastereditor/overview/TfrmBlowup.h"

#include <QCloseEvent>
#include <QPainter>

namespace kavro::roverview {

TfrmBlowup::TfrmBlowup(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8("Lupa"));
    resize(200, 200);
    buffer_ = QImage(size(), QImage::Format_RGB32);
    buffer_.fill(Qt::white);
}

void TfrmBlowup::UpdateBlowup(const rsurface::TSGDrawBox& box, int factor, int x, int y) {
    shown_ = RenderBlowup(box, factor, x, y, buffer_);
    if (!shown_.Inside) {
        QPainter p(&buffer_);
        p.setPen(Qt::black);
        p.drawText(buffer_.rect(), Qt::AlignCenter | Qt::TextSingleLine, QString::fromUtf8(kOutsideRaster));
    }
    update();
}

void TfrmBlowup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, buffer_);
}

void TfrmBlowup::resizeEvent(QResizeEvent*) {
    if (buffer_.size() == size()) return;
    buffer_ = QImage(size(), QImage::Format_RGB32);
    buffer_.fill(Qt::white);
}

void TfrmBlowup::closeEvent(QCloseEvent* e) {
    if (auto closed = std::move(OnClosed)) closed();
    e->accept();
}

}  // namespace kavro::roverview
