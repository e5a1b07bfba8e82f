#include "devices/window/PortOptionsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QFont>
#include <QFontMetrics>
#include <QStyle>
#include <algorithm>
#include <QVBoxLayout>

namespace kavro::devices {

namespace {

// Desktops draw a caption bold and up to half as large again as the dialog's
// text, beside an icon and three buttons about as wide as the bar is high.
int titleBarWidth(const QWidget& w) {
    QFont title = w.font();
    title.setBold(true);
    if (title.pointSizeF() > 0) title.setPointSizeF(title.pointSizeF() * 1.5);
    else title.setPixelSize(title.pixelSize() * 3 / 2);
    const int bar = w.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &w);
    return QFontMetrics(title).horizontalAdvance(w.windowTitle()) + 4 * bar + 16;
}

}  // namespace

PortOptionsDialog::PortOptionsDialog(const PortSettings& current, const std::vector<std::string>& devices,
                                     QWidget* parent)
    : QDialog(parent), current_(current) {
    setObjectName(QStringLiteral("PortOptionsDialog"));
    setWindowTitle(QStringLiteral("Parametry portu COM"));
    auto* box = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    box->addLayout(form);

    Port = new QComboBox(this);
    Port->setObjectName(QStringLiteral("Port"));
    Port->setEditable(true);
    for (const std::string& d : devices) Port->addItem(QString::fromStdString(d));
    if (Port->findText(QString::fromStdString(current.device)) < 0 && !current.device.empty())
        Port->addItem(QString::fromStdString(current.device));
    Port->setCurrentText(QString::fromStdString(current.device));
    form->addRow(QStringLiteral("Port:"), Port);

    Baud = new QComboBox(this);
    Baud->setObjectName(QStringLiteral("Baud"));
    Baud->setEditable(true);
    for (int b : {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200})
        Baud->addItem(QString::number(b));
    Baud->lineEdit()->setValidator(new QIntValidator(50, 4000000, Baud));
    Baud->setCurrentText(QString::number(current.baud));
    form->addRow(QStringLiteral("Szybkość:"), Baud);

    DataBits = new QComboBox(this);
    DataBits->setObjectName(QStringLiteral("DataBits"));
    for (int b = 5; b <= 8; ++b) DataBits->addItem(QString::number(b), b);
    DataBits->setCurrentIndex(std::clamp(current.dataBits, 5, 8) - 5);
    form->addRow(QStringLiteral("Bity danych:"), DataBits);

    Parity = new QComboBox(this);
    Parity->setObjectName(QStringLiteral("Parity"));
    Parity->addItems({QStringLiteral("Brak"), QStringLiteral("Nieparzysta"), QStringLiteral("Parzysta"),
                      QStringLiteral("Znacznik (mark)"), QStringLiteral("Odstęp (space)")});
    Parity->setCurrentIndex(static_cast<int>(current.parity));
    form->addRow(QStringLiteral("Parzystość:"), Parity);

    StopBits = new QComboBox(this);
    StopBits->setObjectName(QStringLiteral("StopBits"));
    StopBits->addItems({QStringLiteral("1"), QStringLiteral("2")});
    StopBits->setCurrentIndex(current.stopBits == 2 ? 1 : 0);
    form->addRow(QStringLiteral("Bity stopu:"), StopBits);

    Flow = new QComboBox(this);
    Flow->setObjectName(QStringLiteral("Flow"));
    Flow->addItems({QStringLiteral("Brak"), QStringLiteral("XON/XOFF"), QStringLiteral("RTS/CTS")});
    Flow->setCurrentIndex(static_cast<int>(current.flow));
    form->addRow(QStringLiteral("Sterowanie przepływem:"), Flow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Anuluj"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
    setMinimumWidth(std::max(minimumSizeHint().width(), titleBarWidth(*this)));
}

PortSettings PortOptionsDialog::Chosen() const {
    PortSettings s = current_;
    s.device = Port->currentText().trimmed().toStdString();
    bool ok = false;
    const int baud = Baud->currentText().toInt(&ok);
    if (ok && baud > 0) s.baud = baud;
    s.dataBits = DataBits->currentIndex() + 5;
    s.parity = static_cast<PortParity>(Parity->currentIndex());
    s.stopBits = StopBits->currentIndex() == 1 ? 2 : 1;
    s.flow = static_cast<FlowControl>(Flow->currentIndex());
    return s;
}

}  // namespace kavro::devices
