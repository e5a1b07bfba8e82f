/*
 * Lays out a small frameless modal dialog by hand, with a bold version label above an OK button,
 * and runs it from a stack object, so the caller waits until the user closes it.
 */
#include "shell/dialogs/TAboutBox.h"

#include <QLabel>
#include <QPushButton>

#include "shell/dialogs/smalldialogs.h"

namespace {

QWidget* navyPanel(QWidget* parent, int x, int y, int w, int h) {
    auto* panel = new QWidget(parent);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    // The colour shows only because autofill is on: a plain child widget paints no background of
    // its own.
    pal.setColor(QPalette::Window, QColor(0, 0, 128));
    panel->setPalette(pal);
    panel->setGeometry(x, y, w, h);
    return panel;
}

}  // namespace

QString TAboutBox::VersionLine(const std::string& versionText) {
    return "kavro  v. " + (versionText.empty() ? QString("nieznana") : QString::fromStdString(versionText));
}

TAboutBox::TAboutBox(QWidget* owner, const std::string& versionText)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setWindowTitle("O programie ...");
    // Set before the children are placed, since their positions are worked out from width() and
    // height().
    setFixedSize(426, 231);
    navyPanel(this, 0, 0, 10, height());
    navyPanel(this, width() - 10, 0, 10, height());
    Panel1 = new QLabel(VersionLine(versionText), this);
    Panel1->setObjectName("Panel1");
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    QFont f = Panel1->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.5);
    Panel1->setFont(f);
    Panel1->setGeometry(18, 12, width() - 36, 60);
    BitBtn1 = new QPushButton("&OK", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setDefault(true);
    // Centred: (426 - 75) / 2 gives x = 175, and y = 231 - 40 = 191 leaves 15 pixels below the
    // button.
    BitBtn1->setGeometry((width() - 75) / 2, height() - 40, 75, 25);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void ShowAboutBox(QWidget* owner, const std::string& versionText) {
    TAboutBox box(owner, versionText);
    box.exec();
}
