/*
 * Shows a modal dialog of three pages over a SectionChoiceForm, which holds the state and does the
 * calculations. Widget signals are passed to the form, and the labels or the picture are then
 * filled again from it. Every successful choice closes the dialog, and ShowSectionChoice copies
 * the form's result to its caller. The stacked pages and the tabs share one index, which is also
 * the page number the form keeps for the next opening.
 */
#include "map/window/sectionchoicewindow.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

// The Polish letters in the literals are UTF-8, so they have to be decoded as such.
QString sectionText(const char* s) { return QString::fromUtf8(s); }

// Empty, unreadable or non-finite text gives 1e20, the value ChooseCorners takes as an empty
// field. A decimal comma is accepted: "12,5" gives 12.5.
double cornerValue(const QLineEdit* e) {
    QString t = e->text().trimmed();
    t.replace(',', '.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 1e20;
}

}  // namespace

SectionPicture::SectionPicture(int width, int height, QWidget* parent) : QWidget(parent) {
    setObjectName("Image1");
    // The size is fixed so that one widget pixel is one picture pixel; mouse positions then go to
    // the form's conversions without scaling.
    setFixedSize(width, height);
    picture_ = QImage(width, height, QImage::Format_RGB32);
    picture_.fill(Qt::white);
}

void SectionPicture::SetPicture(const QImage& image) {
    picture_ = image;
    update();
}

void SectionPicture::SetRectangle(const std::array<int, 4>& r, bool shown) {
    from_ = QPoint(r[0], r[1]);
    to_ = QPoint(r[2], r[3]);
    shown_ = shown;
    update();
}

// The drag may run in any direction, so the corners are sorted: from (200, 150) to (80, 40) gives
// 80, 40, 200, 150.
std::array<int, 4> SectionPicture::Rectangle() const {
    return {std::min(from_.x(), to_.x()), std::min(from_.y(), to_.y()), std::max(from_.x(), to_.x()),
            std::max(from_.y(), to_.y())};
}

void SectionPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, picture_);
    if (!shown_) return;
    const auto c = Rectangle();
    const QRect r(QPoint(c[0], c[1]), QPoint(c[2], c[3]));
    // A rectangle being dragged is a dashed outline; a finished or given one is filled
    // half-transparent so that the map shows through.
    if (dragging_) {
        p.setPen(QPen(Qt::blue, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
    } else {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(0, 0, 255, 70));
    }
    p.drawRect(r);
}

void SectionPicture::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // A press drops the previous rectangle and starts a new one with both corners on the same
    // pixel.
    from_ = to_ = e->position().toPoint();
    shown_ = dragging_ = true;
    update();
}

void SectionPicture::mouseMoveEvent(QMouseEvent* e) {
    // Qt keeps sending moves to the pressed widget when the pointer leaves it, so to_ may lie
    // outside the picture.
    if (!dragging_ || !(e->buttons() & Qt::LeftButton)) return;
    to_ = e->position().toPoint();
    update();
}

void SectionPicture::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !dragging_) return;
    to_ = e->position().toPoint();
    dragging_ = false;
    update();
}

// Builds the form first, because the widgets below take their starting values from it. dark_ is
// copied in the initializer list, before inputs is moved from.
Twyb_sekc::Twyb_sekc(Ttabele& table, const AreaLimit& area, std::int32_t scale, SectionChoiceInputs inputs,
                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), dark_(inputs.DarkBackground) {
    setObjectName("Twyb_sekc");
    setWindowTitle(sectionText("Wybierz sekcję"));
    setModal(true);
    form_ = std::make_unique<SectionChoiceForm>(table, area, scale, std::move(inputs));
    auto* layout = new QVBoxLayout(this);
    pages_ = new QStackedWidget(this);
    pages_->setObjectName("Notebook1");
    layout->addWidget(pages_);

    // Sheets.
    auto* sheets = new QWidget(pages_);
    auto* sl = new QGridLayout(sheets);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(sectionText("Strefa:"), sheets));
    // A zone outside 1 to 5 shows as an empty label.
    auto* zone = new QLabel(form_->Zone() >= 1 && form_->Zone() <= 5 ? QString::number(form_->Zone()) : QString(),
                            sheets);
    zone->setObjectName("strefa");
    zone->setFrameShape(QFrame::Panel);
    zone->setAlignment(Qt::AlignCenter);
    zone->setMinimumWidth(zone->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 8);
    top->addWidget(zone, 0, Qt::AlignVCenter);
    scales_ = new QComboBox(sheets);
    scales_->setObjectName("ComboBox1");
    for (const char* s : kSectionScaleTexts) scales_->addItem(QString::fromLatin1(s));
    // Set before the signal is connected further down, so that filling the box does not reach the
    // form as a user's change.
    scales_->setCurrentIndex(form_->ScaleIndex());
    top->addWidget(scales_);
    top->addWidget(new QLabel(sectionText("Aktywny arkusz:"), sheets));
    active_ = new QLabel(QString::fromStdString(form_->Active()), sheets);
    active_->setObjectName("aktywny");
    top->addWidget(active_, 1);
    sl->addLayout(top, 0, 0, 1, 6);
    for (int i = 0; i < 15; ++i) {
        auto* p = new QLabel(sheets);
        p->setObjectName(QString("p%1").arg(i + 1));
        p->setAlignment(Qt::AlignCenter);
        // Without this the label would not paint the background colour that markPanels puts in its
        // palette.
        p->setAutoFillBackground(true);
        p->setMinimumSize(84, 48);
        // Makes Qt send MouseMove with no button held, which the event filter needs for the
        // highlight.
        p->setMouseTracking(true);
        p->installEventFilter(this);
        panels_[std::size_t(i)] = p;
        // The grid runs in the order of the form's Sheets(): panel 7 lands in the middle of the
        // three rows of five.
        sl->addWidget(p, 1 + i / 5, i % 5);
    }
    vertical_ = new QScrollBar(Qt::Vertical, sheets);
    vertical_->setObjectName("ScrollBar2");
    horizontal_ = new QScrollBar(Qt::Horizontal, sheets);
    horizontal_->setObjectName("ScrollBar1");
    // Range and middle position are set before connecting, so the setup does not scroll. The slot
    // reads both bars, whichever moved, so both must exist by now.
    for (QScrollBar* b : {vertical_, horizontal_}) {
        b->setRange(0, 100);
        b->setValue(50);
        b->setPageStep(1);
        connect(b, &QScrollBar::valueChanged, this, [this] {
            form_->Scroll(horizontal_->value(), vertical_->value());
            showSheets();
        });
    }
    sl->addWidget(vertical_, 1, 5, 3, 1);
    sl->addWidget(horizontal_, 4, 0, 1, 5);
    connect(scales_, &QComboBox::currentIndexChanged, this, [this](int i) {
        form_->SetScaleIndex(i);
        showSheets();
    });
    pages_->addWidget(sheets);

    // Map.
    auto* map = new QWidget(pages_);
    auto* ml = new QVBoxLayout(map);
    picture_ = new SectionPicture(kSectionPictureWidth, kSectionPictureHeight, map);
    ml->addWidget(picture_);
    auto* mb = new QHBoxLayout;
    auto* choose = new QPushButton(sectionText("Wybierz"), map);
    choose->setObjectName("wybierz_btn");
    connect(choose, &QPushButton::clicked, this, &Twyb_sekc::chooseRectangle);
    auto* redraw = new QPushButton(sectionText("Odrysuj całość"), map);
    redraw->setObjectName("odrysuj_btn");
    connect(redraw, &QPushButton::clicked, this, [this] {
        form_->RedrawPreview();
        loadPicture();
    });
    mb->addWidget(choose);
    mb->addWidget(redraw);
    mb->addStretch(1);
    ml->addLayout(mb);
    pages_->addWidget(map);

    // Area.
    auto* typed = new QWidget(pages_);
    auto* al = new QGridLayout(typed);
    const char* names[4] = {"x1", "y1", "x2", "y2"};
    const AreaLimit& g = form_->GivenArea();
    const std::int32_t values[4] = {g.X1, g.Y1, g.X2, g.Y2};
    for (int i = 0; i < 4; ++i) {
        auto* e = new QLineEdit(QString::number(values[i]), typed);
        e->setObjectName(names[i]);
        // Two corners to a row: x1 and y1 above, x2 and y2 below, each label one column before its
        // field.
        al->addWidget(new QLabel(QString::fromLatin1(names[i]).toUpper() + " :", typed), i / 2, (i % 2) * 2);
        al->addWidget(e, i / 2, (i % 2) * 2 + 1);
        corners_[std::size_t(i)] = e;
    }
    auto* ok = new QPushButton(sectionText("&OK"), typed);
    ok->setObjectName("ok_btn");
    connect(ok, &QPushButton::clicked, this, &Twyb_sekc::chooseCorners);
    al->addWidget(ok, 2, 3);
    pages_->addWidget(typed);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName("TabSet1");
    // The order must match the order in which the pages were added to the stack. The tabs are
    // added before connecting, so showPage is not called while they are being filled.
    for (const char* t : {"Sekcje", "Mapa", "Obszar"}) tabs_->addTab(sectionText(t));
    connect(tabs_, &QTabBar::currentChanged, this, &Twyb_sekc::showPage);
    layout->addWidget(tabs_);

    auto* bottom = new QHBoxLayout;
    auto* whole = new QPushButton(sectionText("Pokaż całą mapę"), this);
    whole->setObjectName("cala_btn");
    connect(whole, &QPushButton::clicked, this, [this] {
        form_->ShowWholeMap();
        accept();
    });
    auto* close = new QPushButton(sectionText("Zamknij"), this);
    close->setObjectName("zamknij_btn");
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(whole);
    bottom->addStretch(1);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    loadPicture();
    showSheets();
    tabs_->setCurrentIndex(form_->FirstPage());
    // Called directly because setCurrentIndex emits nothing when the first page is 0, which is
    // already the current tab.
    showPage(form_->FirstPage());
}

Twyb_sekc::~Twyb_sekc() = default;

// QDialog leads accept, reject and closing by Escape through done, so the page is kept however the
// window ends.
void Twyb_sekc::done(int r) {
    form_->KeepPage(pages_->currentIndex());
    QDialog::done(r);
}

void Twyb_sekc::showPage(int page) {
    // A tab bar reports -1 when it has no current tab.
    if (page < 0 || page > 2) return;
    pages_->setCurrentIndex(page);
    picture_->update();
}

void Twyb_sekc::showSheets() {
    for (int i = 0; i < 15; ++i) panels_[std::size_t(i)]->setText(QString::fromStdString(form_->Sheets()[std::size_t(i)]));
    // Comes after the texts are set, since the frame is chosen by comparing them with the active
    // sheet. The highlight under the pointer goes out until the next mouse event.
    markPanels(-1);
}

// A negative number highlights no panel. Colours are set on all the panels each time, so the one
// the pointer has left returns to the button colours.
void Twyb_sekc::markPanels(int underPointer) {
    const QString active = QString::fromStdString(form_->Active());
    for (int i = 0; i < 15; ++i) {
        QLabel* p = panels_[std::size_t(i)];
        QPalette pal = p->palette();
        pal.setColor(QPalette::Window, i == underPointer ? QColor(Qt::blue) : palette().color(QPalette::Button));
        pal.setColor(QPalette::WindowText, i == underPointer ? QColor(Qt::white) : palette().color(QPalette::ButtonText));
        p->setPalette(pal);
        // The active sheet's frame follows its name through the block and disappears when it is
        // scrolled out of view. The empty test keeps blank panels from matching an empty active
        // name.
        p->setFrameShape(!active.isEmpty() && p->text() == active ? QFrame::Box : QFrame::NoFrame);
    }
}

bool Twyb_sekc::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < 15; ++i) {
        if (watched != panels_[std::size_t(i)]) continue;
        if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) markPanels(i);
        else if (event->type() == QEvent::Leave) markPanels(-1);
        else if (event->type() == QEvent::MouseButtonRelease &&
                 static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // A panel without a sheet is refused by the form and the dialog stays open; the
            // release is consumed either way.
            if (form_->ChooseSheet(i)) accept();
            return true;
        }
        // Enter, move and leave events go on to the base class, so the label still receives them
        // after the highlight is updated.
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Recolours the stored bitmap for display and puts the rectangle back to the form's area, dropping
// one the user has dragged but not confirmed.
void Twyb_sekc::loadPicture() {
    const int w = kSectionPictureWidth, h = kSectionPictureHeight;
    QImage shown(w, h, QImage::Format_RGB32);
    // Remains the whole picture, apart from the frame, when there is no valid preview.
    shown.fill(Qt::white);
    const SectionPreview& p = form_->Preview();
    if (p.Valid) {
        // The file is white on black; shown greyed, the drawing dark on light
        // (on a dark background light on dark).
        const QImage bits(QString::fromStdString(form_->PreviewBitmap()));
        const QRgb paper = dark_ ? qRgb(0x3F, 0x3F, 0x3F) : qRgb(0xC0, 0xC0, 0xC0);
        const QRgb ink = dark_ ? qRgb(0xC0, 0xC0, 0xC0) : qRgb(0x3F, 0x3F, 0x3F);
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x) {
                // The size test comes before pixel(), so a bitmap that is smaller or did not load
                // gives paper colour instead of a read outside the image.
                const bool drawn = x < bits.width() && y < bits.height() && qGray(bits.pixel(x, y)) > 127;
                shown.setPixel(x, y, drawn ? ink : paper);
            }
    }
    QPainter painter(&shown);
    painter.setPen(Qt::black);
    painter.drawRect(1, 1, w - 3, h - 3);
    // The painter has to let go of the image before it is handed on.
    painter.end();
    picture_->SetPicture(shown);
    picture_->SetRectangle(form_->AreaRectangle(), p.Valid);
}

void Twyb_sekc::chooseRectangle() {
    const auto r = picture_->Rectangle();
    // The form is asked only when there is a rectangle. Its refusal covers one dragged while no
    // preview exists, and both cases leave the dialog open with the warning.
    if (!picture_->HasRectangle() || !form_->ChooseRectangle(r[0], r[1], r[2], r[3])) {
        kavro::ui::showWarning("Mapa nie ma podglądu: nie ma z czego wybrać obszaru.");
        return;
    }
    accept();
}

void Twyb_sekc::chooseCorners() {
    form_->ChooseCorners(cornerValue(corners_[0]), cornerValue(corners_[1]), cornerValue(corners_[2]),
                         cornerValue(corners_[3]));
    // One empty or unreadable corner means no choice was made, and the dialog then closes as if
    // cancelled.
    if (form_->Chosen()) accept();
    else reject();
}

bool ShowSectionChoice(QWidget* owner, AreaLimit& area, std::int32_t scale, Ttabele& table,
                       const SectionChoiceInputs& inputs) {
    Twyb_sekc window(table, area, scale, inputs, owner);
    window.exec();
    // What exec returns is not used: the form knows whether something was chosen. On false the
    // caller's area is unchanged.
    if (!window.Form().Chosen()) return false;
    area = window.Form().Result();
    return true;
}

}  // namespace kavro::mapwindow
