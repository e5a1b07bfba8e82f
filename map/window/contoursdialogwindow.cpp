/*
 * Shows the contour settings as a grid of controls and reads them back. The constructor fills the
 * controls from the given values and keeps a copy; Values() starts from that copy and overwrites
 * it with what the controls hold. ShowContourDialog ties the two together and hands the result
 * over only on OK.
 */
#include "map/window/contoursdialogwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/services/textformat.h"

namespace kavro::mapwindow {

namespace {

// The blank first item stands for "no layer" and reads back as an empty name. A name that is not
// in the list also falls to it, since findText returns -1.
QComboBox* layerBox(const std::vector<ContourLayer>& layers, const std::string& chosen, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setMaxVisibleItems(15);
    box->addItem(QString());
    for (const ContourLayer& l : layers) box->addItem(QString::fromStdString(l.Name), l.Nr);
    const int at = chosen.empty() ? 0 : box->findText(QString::fromStdString(chosen), Qt::MatchExactly);
    box->setCurrentIndex(at < 0 ? 0 : at);
    return box;
}

}  // namespace

Twar_dlg::Twar_dlg(const ContourDialogValues& values, const std::vector<ContourLayer>& layers, QWidget* parent)
    : QDialog(parent), opened_(values) {
    setObjectName("war_dlg");
    setWindowTitle(QString::fromUtf8(kContourCaption));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Cięcie [m]"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Opis"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Warstwa"), this), 0, 3);
    // Class i takes grid row i + 1, below the headings in row 0. The source layer follows in row
    // 5, its label spanning the first three columns.
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const ContourDialogClass& c = values.Classes[k];
        drawn_[k] = new QCheckBox(QString::fromUtf8(kContourClassCaptions[k]), this);
        drawn_[k]->setChecked(c.Drawn);
        // Values() parses this text, so even an untouched interval comes back as the three
        // decimals shown here.
        interval_[k] = new QLineEdit(QString::fromStdString(FloatToText(3, c.Interval)), this);
        label_[k] = new QCheckBox(this);
        label_[k]->setChecked(c.Label);
        layer_[k] = layerBox(layers, c.LayerName, this);
        grid->addWidget(drawn_[k], i + 1, 0);
        grid->addWidget(interval_[k], i + 1, 1);
        grid->addWidget(label_[k], i + 1, 2);
        grid->addWidget(layer_[k], i + 1, 3);
    }
    grid->addWidget(new QLabel(QString::fromUtf8(kContourSourceCaption), this), 5, 0, 1, 3);
    source_ = layerBox(layers, values.SourceLayer, this);
    grid->addWidget(source_, 5, 3);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName("OKBtn");
    buttons->addButton(QStringLiteral("&Anuluj"), QDialogButtonBox::RejectRole)->setObjectName("CancelBtn");
    // OK closes the dialog without checking the intervals; unreadable ones are dealt with in
    // Values().
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

ContourDialogValues Twar_dlg::Values() const {
    ContourDialogValues v = opened_;
    for (std::size_t k = 0; k < 4; ++k) {
        ContourDialogClass& c = v.Classes[k];
        c.Drawn = drawn_[k]->isChecked();
        c.Label = label_[k]->isChecked();
        double interval = 0;
        // "0,5" gives 0.5, while "abc" leaves the interval from opened_ in place.
        if (ParseContourInterval(interval_[k]->text().toStdString(), interval)) c.Interval = interval;
        c.LayerName = layer_[k]->currentText().toStdString();
    }
    v.SourceLayer = source_->currentText().toStdString();
    return v;
}

// With owner bound, this has the signature of ContourDialogChooser and can be passed to
// RunContourInterpolation.
bool ShowContourDialog(QWidget* owner, ContourDialogValues& values, const std::vector<ContourLayer>& layers) {
    Twar_dlg dialog(values, layers, owner);
    if (dialog.exec() != QDialog::Accepted) return false;
    values = dialog.Values();
    return true;
}

}  // namespace kavro::mapwindow
