/*
 * Holds a picture of the current line style beside a button that asks for another. The panel
 * changes no style itself: it passes the click on as restyleRequested and shows the sample it is
 * given.
 */
#include "map/window/linestylepanel.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

#include "shell/dialogs/icons/icons.h"

namespace kavro::mapwindow {

LineStylePanel::LineStylePanel(QWidget* parent) : QWidget(parent) {
    setObjectName("Styl_Panel");
    setToolTip(QString::fromUtf8("Styl lini"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(2, 0, 0, 0);
    l->setSpacing(1);
    image_ = new QLabel(this);
    image_->setObjectName("Styl_Image");
    l->addWidget(image_);
    button_ = new QToolButton(this);
    button_->setObjectName("Styl_Button");
    button_->setText(QString::fromUtf8("Styl lini"));
    button_->setToolTip(button_->text());
    button_->setIcon(kavro::icons::CommandIcon("line-style"));
    button_->setIconSize(QSize(16, 16));
    button_->setAutoRaise(true);
    // Signal joined to signal, so whoever listens to the panel need not know the button.
    connect(button_, &QToolButton::clicked, this, &LineStylePanel::restyleRequested);
    l->addWidget(button_);
}

void LineStylePanel::ShowSample(const QImage& sample) {
    // The label takes the sample's size, so the picture is neither cut nor padded.
    image_->setFixedSize(sample.size());
    image_->setPixmap(QPixmap::fromImage(sample));
}

}  // namespace kavro::mapwindow
