/*
 * Edits one image element in place through a borrowed pointer. ShowOn takes the element and loads
 * the controls with loading_ set, so their signals do not write back; afterwards changes go
 * straight into the element and Refresh asks the opener's host to redraw. A new picture is read
 * from a raster file and stored as BMP bytes. Closing notifies the host, and the window is then
 * deleted.
 */
#include "rastereditor/stylewin/TfrmImage.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/ui/ui.h"
#include "rastereditor/files/rasterfiles.h"
#include "rastereditor/stylewin/common.h"
#include "rastereditor/stylewin/stylelogic.h"

namespace kavro::stylewin {

TfrmImage::TfrmImage(QWidget* opener, std::string programDir)
    : QWidget(opener, Qt::Tool), opener_(opener), programDir_(std::move(programDir)) {
    setObjectName("frmImage");
    setWindowTitle("Image");
    setAttribute(Qt::WA_DeleteOnClose);
    Transparency = new QSpinBox(this);
    Transparency->setObjectName("Transparency");
    // The limits match the 8-bit field the value is cast to, so 255 fits and nothing wraps.
    Transparency->setRange(0, 255);
    Transparent = new QCheckBox("&Transparent", this);
    Angle = new QLineEdit(this);
    Angle->setObjectName("Angle");
    DefineButton = new QPushButton("&Define image...", this);
    auto* form = new QFormLayout;
    auto* tl = new QLabel("&Homogeneous Transparency (0 - 255) :", this);
    tl->setBuddy(Transparency);
    form->addRow(tl, Transparency);
    form->addRow(Transparent);
    auto* al = new QLabel("&Rotation Angle :", this);
    al->setBuddy(Angle);
    form->addRow(al, Angle);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(DefineButton);
    all->addStretch();

    connect(Transparent, &QCheckBox::toggled, this, [this](bool on) {
        if (loading_ || !image_) return;
        image_->ImageFlag = on ? 1 : 0;
        Refresh();
    });
    connect(Transparency, &QSpinBox::valueChanged, this, [this](int v) {
        // valueChanged also fires from setValue, hence the loading_ test. A box the user has just
        // emptied is not taken as a value.
        if (loading_ || !image_ || Transparency->text().trimmed().isEmpty()) return;
        image_->Transparency = static_cast<std::uint8_t>(v);
        Refresh();
    });
    connect(Angle, &QLineEdit::editingFinished, this, &TfrmImage::AngleTyped);
    connect(DefineButton, &QPushButton::clicked, this, [this] {
        if (!image_) return;
        const std::string path =
            ChooseOpenFile(this, "Load Image", rastereditor::RasterOpenFilter(), programDir_);
        if (!path.empty()) LoadPicture(path);
    });
}

TfrmImage::~TfrmImage() = default;

// The element must stay alive while it is shown, since later handlers test the pointer only for
// null. With a null image the controls keep their old contents and their handlers do nothing.
void TfrmImage::ShowOn(QWidget* opener, rdraw::TSGImage* image) {
    opener_ = opener;
    image_ = image;
    loading_ = true;
    if (image_) {
        Transparent->setChecked(image_->ImageFlag != 0);
        Transparency->setValue(image_->Transparency);
        Angle->setText(QString::fromStdString(ShortestDecimal(image_->Angle)));
    }
    loading_ = false;
    show();
    raise();
}

void TfrmImage::AngleTyped() {
    if (loading_ || !image_ || Angle->text().trimmed().isEmpty()) return;
    const std::optional<double> a = ParseNumber(Angle->text().toStdString());
    if (!a) {
        const QString typed = Angle->text();
        // The element's own angle is shown again before the message, with the typed text saved
        // above for the message to quote.
        Angle->setText(QString::fromStdString(ShortestDecimal(image_->Angle)));
        RefuseNumber(typed);
        return;
    }
    // Editing can finish without a change, for instance by leaving the field; this avoids setting
    // the same angle and redrawing.
    if (*a == image_->Angle) return;
    image_->SetAngle(*a);
    Refresh();
}

// On failure the old picture stays. The loader's own error text is preferred, with a general
// message naming the path when it gives none.
bool TfrmImage::LoadPicture(const std::string& path) {
    if (!image_) return false;
    const rastereditor::RasterLoad load = rastereditor::LoadRasterFile(path);
    if (!load.Loaded()) {
        ui::showError(load.Error.empty() ? "Nie mo\u017cna odczyta\u0107 pliku " + path : load.Error);
        return false;
    }
    image_->Bitmap.bmp = BmpFileBytes(load.Image);
    Refresh();
    return true;
}

void TfrmImage::Refresh() {
    // The opener may be gone or may have no host; the change is then kept in the element without a
    // redraw.
    if (auto* host = HostOf(opener_)) host->RefreshView();
}

void TfrmImage::closeEvent(QCloseEvent* e) {
    e->accept();
    if (auto* host = HostOf(opener_)) host->ImageWindowClosed();
}

}  // namespace kavro::stylewin
