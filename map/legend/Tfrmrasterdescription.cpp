/*
 * Builds a small fixed-size dialog with two white text panels and an OK button, and shows it
 * modally. The constructor lays out the panels, SetTexts fills them, and
 * ShowRasterDescriptionDialog runs the two in that order before it centres the window and waits
 * for it to close.
 */
#include "map/legend/Tfrmrasterdescription.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kavro::legend {

namespace {

// The white background needs both autoFillBackground and the Window role, since a label otherwise
// paints no background of its own. PlainText keeps characters such as '<' from being read as
// markup, and the Ignored size policy lets the layout alone size the label, so a long text cannot
// press on the fixed window.
QLabel* whiteLabel(QGroupBox* box, const char* name) {
    auto* label = new QLabel(box);
    label->setObjectName(name);
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, Qt::white);
    label->setPalette(p);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(label);
    return label;
}

// The dialog's line breaks are "\n\r"; a label breaks at '\n' alone.
QString shown(const std::string& text) {
    QString s = QString::fromStdString(text);
    s.remove(QLatin1Char('\r'));
    return s;
}

}  // namespace

Tfrmrasterdescription::Tfrmrasterdescription(QWidget* parent) : QDialog(parent) {
    setObjectName("frmrasterdescription");
    setWindowTitle("Opis rastra");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(349, 236);
    auto* l = new QVBoxLayout(this);
    auto* parameters = new QGroupBox("Parametry:", this);
    parameters->setObjectName("GroupBox1");
    L_opis1 = whiteLabel(parameters, "L_opis1");
    l->addWidget(parameters, 3);
    auto* more = new QGroupBox("Opis dodatkowy:", this);
    more->setObjectName("GroupBox2");
    L_opis2 = whiteLabel(more, "L_opis2");
    l->addWidget(more, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    SpeedButton1 = new QPushButton("OK", this);
    SpeedButton1->setObjectName("SpeedButton1");
    buttons->addWidget(SpeedButton1);
    l->addLayout(buttons);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
}

void Tfrmrasterdescription::SetTexts(const std::string& parameters, const std::string& description) {
    L_opis1->setText(shown(parameters));
    L_opis2->setText(shown(description));
}

void Tfrmrasterdescription::SpeedButton1Click() { accept(); }

void ShowRasterDescriptionDialog(const std::string& parameters, const std::string& description) {
    Tfrmrasterdescription d;
    d.SetTexts(parameters, description);
    // The fixed size set in the constructor makes rect() valid before the window is shown. On a
    // 1920 x 1080 area the centre (959, 539) less (174, 117) puts the corner at (785, 422).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        d.move(screen->availableGeometry().center() - d.rect().center());
    d.exec();
}

}  // namespace kavro::legend
