/*
 * Shared helpers for the style windows: showing a colour in a swatch, asking for a colour or a
 * file, encoding an image as BMP and reporting a bad number. They keep no state between calls; a
 * cancelled dialog comes back as false or an empty string, so callers can leave their data alone.
 */
#include "rastereditor/stylewin/common.h"

#include <QBuffer>
#include <QFileDialog>
#include <QPixmap>

#include "platform/ui/ui.h"
#include "rastereditor/drawing/styles.h"
#include "rastereditor/stylewin/stylelogic.h"
#include "rastereditor/surface/colourdialog.h"

namespace kavro::stylewin {

// The colour is resolved to RGB first, then split with red in the low byte: 0x0080FF gives red
// 255, green 128, blue 0.
QColor ToQColor(std::uint32_t colour) {
    const gdi::Colour c = rdraw::ColorToRGB(colour);
    return QColor(static_cast<int>(c & 255), static_cast<int>((c >> 8) & 255), static_cast<int>((c >> 16) & 255));
}

void FillSwatch(QLabel* swatch, std::uint32_t colour) {
    // A pixmap with a zero side would be null and could not be filled, so each side is at least 1.
    QPixmap px(swatch->size().expandedTo(QSize(1, 1)));
    if (colour == rdraw::kNoColour) px.fill(Qt::transparent);
    else px.fill(ToQColor(colour));
    swatch->setPixmap(px);
    swatch->setProperty("colour", static_cast<qulonglong>(colour));
}

bool ChooseColourWith(const std::string& palIni, QWidget* parent, std::uint32_t& colour) {
    rsurface::TFormcolor dlg(palIni, parent);
    // "No colour" is not a colour the dialog can start from, so it starts from 0. The caller's
    // value changes only on acceptance.
    const std::uint32_t start = colour == rdraw::kNoColour ? 0 : colour;
    rsurface::ColourValue chosen = start;
    if (dlg.Execute(start, chosen) != 1) return false;
    colour = chosen;
    return true;
}

std::string ChooseOpenFile(QWidget* parent, const char* title, const std::string& filter, const std::string& dir) {
    QFileDialog d(parent, QString::fromUtf8(title), QString::fromStdString(dir));
    d.setOption(QFileDialog::DontUseNativeDialog);
    // Several filters may come in one string: "A (*.a);;B (*.b)" becomes two entries.
    d.setNameFilters(QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size())).split(";;"));
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    d.setDefaultSuffix("bmp");
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().front().toStdString();
}

std::string BmpFileBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "BMP");
    // The length is passed explicitly because BMP data contains zero bytes, at which a plain C
    // string would end.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void RefuseNumber(const QString& typed) { ui::showError(NotANumberMessage(typed.toStdString())); }

}  // namespace kavro::stylewin
