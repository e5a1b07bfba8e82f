#include "core/pointtable/window/Tfrmstat.h"

#include <QFont>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "core/reports/window/TWordPadForm.h"
#include "platform/gdi/fontmap.h"

namespace kavro::pointtable {

namespace {
// The memo's face and height in pixels, and that height in points as the
// printer takes it (at 96 pixels per inch).
constexpr const char* kMemoFace = "Courier New CE";
constexpr int kMemoPixels = 13;
constexpr int kMemoPoints = (kMemoPixels * 72 + 48) / 96;
constexpr int kStatisticsLeft = 500;
}  // namespace

StatisticsPrintLayout LayOutStatisticsPrint(std::size_t lineCount, int fontPoints, int dpiY, int pageHeight) {
    StatisticsPrintLayout out;
    int a = std::abs(fontPoints * dpiY / 70);
    a += a * 3 / 10;
    out.RowHeight = std::max(a, 1);
    // A page too short for its margin rows still takes one line a page.
    const int rows = std::max(pageHeight / out.RowHeight - 5, 7);
    int page = 0, r = 5;
    for (std::size_t i = 0; i < lineCount; ++i) {
        ++r;
        if (r == rows) {
            ++page;
            r = 5;
        }
        out.Lines.push_back({page, r * out.RowHeight});
    }
    return out;
}

void PrintStatistics(QPainter& painter, const std::vector<std::string>& lines, const QFont& font, int fontPoints,
                     int dpiY, int pageWidth, int pageHeight, const std::function<void()>& newPage) {
    const StatisticsPrintLayout layout = LayOutStatisticsPrint(lines.size(), fontPoints, dpiY, pageHeight);
    const int a = layout.RowHeight;
    QFont f = font;
    f.setPointSize(fontPoints);
    painter.setFont(f);
    painter.setPen(Qt::black);
    painter.drawText(QRect(20, a, pageWidth - 20, a), Qt::AlignCenter, QStringLiteral("STATYSTYKA"));
    painter.drawLine(0, 3 * a, pageWidth, 3 * a);
    int page = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const StatisticsPrintLine& l = layout.Lines[i];
        if (l.Page != page) {
            newPage();
            page = l.Page;
        }
        painter.drawText(QRect(kStatisticsLeft, l.Top, std::max(pageWidth - kStatisticsLeft, 1), a), Qt::AlignLeft | Qt::AlignTop,
                         QString::fromStdString(lines[i]));
    }
}

}  // namespace kavro::pointtable

Tfrmstat::Tfrmstat(QWidget* owner, std::vector<std::string> lines) : QDialog(owner), lines_(std::move(lines)) {
    setObjectName("frmstat");
    setWindowTitle("Statystyka");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* l = new QVBoxLayout(this);
    Mem = new QPlainTextEdit(this);
    Mem->setObjectName("Mem");
    Mem->setReadOnly(true);
    Mem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QString::fromStdString(kavro::gdi::drawingFamily(kavro::pointtable::kMemoFace)));
    font.setPixelSize(kavro::pointtable::kMemoPixels);
    font.setStyleHint(QFont::TypeWriter);
    Mem->setFont(font);
    QString text;
    for (const auto& s : lines_) text += QString::fromStdString(s) + "\n";
    Mem->setPlainText(text);
    l->addWidget(Mem);
    auto* buttons = new QHBoxLayout;
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText("Drukuj");
    SpeedButton1->setToolTip("Drukuj statystyke");
    buttons->addWidget(SpeedButton1);
    buttons->addStretch(1);
    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    buttons->addWidget(OKBtn);
    l->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    resize(420, 520);
}

bool Tfrmstat::SpeedButton1Click() {
    std::unique_ptr<QPrinter> printer = kavro::reports::ReportPrinter()(this, QStringLiteral("Statystyka"));
    if (!printer) return false;
    QPainter painter;
    if (!painter.begin(printer.get())) return false;
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    kavro::pointtable::PrintStatistics(painter, lines_, Mem->font(), kavro::pointtable::kMemoPoints,
                                       printer->resolution(), page.width(), page.height(),
                                       [&] { printer->newPage(); });
    painter.end();
    return true;
}
