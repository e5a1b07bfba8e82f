/*
 * Shows a modal colour picker with a hue and lightness picture, two gradient strips, typed values
 * and twelve stored colours. One chooser object holds the current colour and the texts of the
 * edits; mouse, keyboard and buttons change it and then call Refresh, which copies its state to
 * the widgets. Labels send no click signals, so their mouse events, and the keys of the edits,
 * arrive through one event filter. The marks on the pictures are shared by all dialogs of the
 * process. Execute sets the starting colour, runs the dialog, hands the result back and saves the
 * stored colours.
 */
#include "rastereditor/surface/colourdialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/ui/ui.h"
#include "rastereditor/surface/drawboxwidget.h"

namespace kavro::rsurface {

namespace {

// Q and V convert between the chooser's colour value and Qt's. The two pack red, green and blue
// differently, so a pixel read from a picture has to pass through V.
QColor Q(ColourValue c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
ColourValue V(QRgb c) { return MakeColour(qRed(c), qGreen(c), qBlue(c)); }

// The message offers two buttons, but the answer is not used; it only informs.
void Tell(const std::string& text) {
    ui::Message m;
    m.caption = "Rainbow";
    m.text = text;
    m.icon = ui::Icon::Warning;
    m.buttons = {ui::Button::Ok, ui::Button::Cancel};
    ui::current().message(m);
}

QImage Swatch(ColourValue c, QSize s) {
    QImage img(s, QImage::Format_RGB32);
    img.fill(Q(c));
    return img;
}

// Top to middle over the upper half, middle to bottom over the lower.
QImage TwoGradient(ColourValue top, ColourValue mid, ColourValue bottom, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    const int half = h / 2;
    // Splits a half into 256 colour steps, more than it has rows. With half = 95, steps 0 and 1
    // have no height and step 2 fills row 0, so neighbouring steps leave neither gaps nor
    // overlaps.
    auto band = [&](ColourValue a, ColourValue b, int off) {
        for (int i = 0; i < 256; ++i) {
            const int y1 = i * half / 256, y2 = (i + 1) * half / 256;
            // Linear blend in whole numbers: from 0 to 255, step 51 gives 51, and step 255 gives
            // the end colour exactly.
            auto ch = [i](int x, int y) { return (x + (y - x) * i / 255) & 255; };
            const QColor c(ch(RedOf(a), RedOf(b)), ch(GreenOf(a), GreenOf(b)), ch(BlueOf(a), BlueOf(b)));
            p.fillRect(0, off + y1, w, y2 - y1, c);
        }
    };
    band(top, mid, 0);
    band(mid, bottom, half);
    return img;
}

}  // namespace

// Each row has one hue. The left half runs from black to the pure colour, the right half from
// there to white.
QImage TFormcolor::BuildSpectrum(int n) {
    QImage img(n, n, QImage::Format_RGB32);
    const int half = n / 2;
    for (int y = 0; y < n; ++y) {
        const ColourValue c = HueColor(static_cast<double>(y) / n);
        const int ch[3] = {RedOf(c), GreenOf(c), BlueOf(c)};
        for (int i = 0; i < n; ++i) {
            int o[3];
            for (int k = 0; k < 3; ++k) {
                if (i < half) {
                    o[k] = static_cast<int>(std::trunc(ch[k] * i / static_cast<double>(half - 1))) & 255;
                } else {
                    const double f = 1 - static_cast<double>(i - half) / half;
                    // The -1 with the mask makes both ends come out right. For a channel of 0, f =
                    // 1 gives -255 - 1 = -256, masked to 0; f = 0 gives -1, masked to 255, which
                    // is white.
                    o[k] = static_cast<int>(static_cast<long long>(std::trunc((ch[k] - 255) * f)) - 1) & 255;
                }
            }
            img.setPixel(i, y, qRgb(o[0], o[1], o[2]));
        }
    }
    // Turned so that hue runs along the width.
    QTransform t;
    // A quarter turn counter-clockwise: the black edge ends at the bottom and the white one at the
    // top.
    t.rotate(-90);
    return img.transformed(t);
}

// One set of marks for the whole process, so a dialog opened later starts with the marks where the
// last one left them.
ColourMarks& TFormcolor::Marks() {
    static ColourMarks marks;
    return marks;
}

// Draws the outline by inverting pixels, so it shows on any colour. Each pixel must be inverted
// only once, as a second time would restore it; hence the side loop leaves out the corners and a
// one-row or one-column rectangle is not drawn twice. The source picture stays unmarked.
QImage TFormcolor::WithMark(const QImage& picture, const QRect& r) {
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    auto flip = [&out](int x, int y) {
        // Parts outside the picture are skipped, so a mark may hang over the edge: a band at y = 0
        // starts at row -3.
        if (out.valid(x, y)) out.setPixel(x, y, ~out.pixel(x, y) | 0xFF000000u);
    };
    for (int x = r.left(); x <= r.right(); ++x) {
        flip(x, r.top());
        if (r.bottom() != r.top()) flip(x, r.bottom());
    }
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        flip(r.left(), y);
        if (r.right() != r.left()) flip(r.right(), y);
    }
    return out;
}

void TFormcolor::ShowPictures() {
    const ColourMarks& m = Marks();
    const bool square = m.Picked || m.CornerShown;
    spectrum_->setPixmap(QPixmap::fromImage(
        square ? WithMark(spectrumImage_, QRect(m.Spectrum - QPoint(3, 3), QSize(6, 6))) : spectrumImage_));
    // The bands are put on copies at every call; satImage_ and lumImage_ stay free of marks
    // because colours are picked from them.
    sat_->setPixmap(QPixmap::fromImage(WithMark(satImage_, QRect(0, m.SatY - 3, satImage_.width(), 6))));
    lum_->setPixmap(QPixmap::fromImage(WithMark(lumImage_, QRect(0, m.LumY - 3, lumImage_.width(), 6))));
}

TFormcolor::TFormcolor(std::string palIni, QWidget* parent) : QDialog(parent), palIni_(std::move(palIni)) {
    setWindowTitle("Wybierz kolor");
    resize(472, 346);
    // Computed as a square, because the hue and lightness axes change places in the turn, then
    // squeezed to the label's height.
    spectrumImage_ = BuildSpectrum(295).scaled(295, 191);
    spectrum_ = new QLabel;
    spectrum_->setObjectName("ImSpectro24bit");
    spectrum_->setFixedSize(295, 191);
    sat_ = new QLabel;
    sat_->setObjectName("ImSat24bit");
    sat_->setFixedSize(27, 191);
    lum_ = new QLabel;
    lum_->setObjectName("ImLum24bit");
    lum_->setFixedSize(27, 191);
    for (QLabel* l : {spectrum_, sat_, lum_}) {
        l->installEventFilter(this);
        l->setCursor(ToolCursor(8));
    }
    auto* current = new QGroupBox(" < Aktualny kolor > ");
    auto* grid = new QGridLayout(current);
    auto edit = [&](const char* name, const char* label, int row, int col) {
        auto* e = new QLineEdit;
        e->setObjectName(name);
        e->setFixedWidth(48);
        grid->addWidget(new QLabel(label), row, col);
        grid->addWidget(e, row, col + 1);
        e->installEventFilter(this);
        return e;
    };
    edR_ = edit("EdR", "Czerwony:", 0, 0);
    edG_ = edit("EdG", "Zielony:", 1, 0);
    edB_ = edit("EdB", "Niebieski:", 2, 0);
    edH_ = edit("EdH", "H:", 0, 2);
    edS_ = edit("EdS", "S:", 1, 2);
    edL_ = edit("EdL", "L:", 2, 2);
    // Lightness is shown only: this edit is read-only and is missing from the list of edits that
    // commit.
    edL_->setReadOnly(true);
    grid->addWidget(new QLabel("%"), 1, 4);
    grid->addWidget(new QLabel("%"), 2, 4);
    edHex_ = edit("EdHex", "Kod HTML:", 3, 0);
    edHex_->setFixedWidth(72);
    oldColour_ = new QLabel;
    oldColour_->setObjectName("ImOldColor");
    oldColour_->setFixedSize(40, 24);
    oldColour_->installEventFilter(this);
    newColour_ = new QLabel;
    newColour_->setObjectName("ImClipper");
    newColour_->setFixedSize(40, 24);
    grid->addWidget(new QLabel("Poprzedni"), 4, 0);
    grid->addWidget(oldColour_, 4, 1);
    grid->addWidget(new QLabel("Nowy"), 4, 2);
    grid->addWidget(newColour_, 4, 3);
    for (auto [e, w] : {std::pair{edR_, ColourEdit::R}, {edG_, ColourEdit::G}, {edB_, ColourEdit::B},
                        {edH_, ColourEdit::H}, {edS_, ColourEdit::S}, {edHex_, ColourEdit::Hex}}) {
        // Plain copies for the lambda below, since structured bindings cannot be captured portably
        // before C++20.
        QLineEdit* ed = e;
        const ColourEdit which = w;
        connect(ed, &QLineEdit::editingFinished, this, [this, ed, which] { Commit(which, ed); });
    }
    auto* store = new QGroupBox(" < Schowek > ");
    auto* sgrid = new QGridLayout(store);
    for (int i = 0; i < 12; ++i) {
        auto* b = new QPushButton(QString::number(i + 1));
        b->setObjectName(QString("StackButton%1").arg(i + 1));
        b->setFixedSize(22, 18);
        auto* p = new QLabel;
        p->setObjectName(QString("StackPanel%1").arg(i + 1));
        p->setFixedSize(22, 18);
        p->installEventFilter(this);
        stackButtons_[static_cast<std::size_t>(i)] = b;
        stackPanels_[static_cast<std::size_t>(i)] = p;
        sgrid->addWidget(b, 0, i);
        sgrid->addWidget(p, 1, i);
        connect(b, &QPushButton::clicked, this, [this, i] {
            chooser_.Stack[static_cast<std::size_t>(i)] = chooser_.CurrentColor;
            Refresh();
        });
    }
    auto* reset = new QPushButton("Wyczyść");
    reset->setObjectName("sbStackReset");
    sgrid->addWidget(reset, 2, 0, 1, 4);
    connect(reset, &QPushButton::clicked, this, [this] {
        chooser_.Stack.fill(0);
        Refresh();
    });
    auto* ok = new QPushButton("Zastosuj");
    ok->setObjectName("sbOK");
    // Without this a push button in a dialog can become the default one, and Enter could press it.
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton("Anuluj");
    cancel->setObjectName("sbCancel");
    cancel->setAutoDefault(false);
    reset->setAutoDefault(false);
    // Execute looks for 1; every other result, such as the 0 from Escape, counts as cancelled.
    connect(ok, &QPushButton::clicked, this, [this] { done(1); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
    auto* top = new QHBoxLayout;
    top->addWidget(spectrum_);
    top->addWidget(sat_);
    top->addWidget(lum_);
    top->addWidget(current);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(store);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(bottom);
    try {
        // Loaded before the first Refresh, so the panels show the stored colours from the start.
        chooser_.LoadStacks(palIni_);
    } catch (const std::exception&) {
        chooser_.Stack.fill(0);  // an unreadable store starts black
    }
    chooser_.SetColour(0);
    Refresh();
}

TFormcolor::~TFormcolor() = default;

void TFormcolor::closeEvent(QCloseEvent* e) {
    QDialog::closeEvent(e);
}

// Pushes the chooser's state to the widgets. Passing strips = false keeps the gradients as they
// are, which dragging in a strip needs: rebuilding them round each new colour would change the
// strip under the pointer. setText does not emit editingFinished, so no commit starts from here.
void TFormcolor::Refresh(bool strips) {
    edR_->setText(QString::fromStdString(chooser_.EdR));
    edG_->setText(QString::fromStdString(chooser_.EdG));
    edB_->setText(QString::fromStdString(chooser_.EdB));
    edH_->setText(QString::fromStdString(chooser_.EdH));
    edS_->setText(QString::fromStdString(chooser_.EdS));
    edL_->setText(QString::fromStdString(chooser_.EdL));
    edHex_->setText(QString::fromStdString(chooser_.EdHex));
    const HSL h = chooser_.Hsl;
    if (strips || satImage_.isNull()) {
        // The current colour sits in the middle of both strips, with full saturation above and
        // none below; the other strip runs from white to black.
        satImage_ = TwoGradient(HSLToColor(h.h, 1, h.l), chooser_.CurrentColor, HSLToColor(h.h, 0, h.l), 27, 191);
        lumImage_ = TwoGradient(MakeColour(255, 255, 255), chooser_.CurrentColor, 0, 27, 191);
    }
    ShowPictures();
    newColour_->setPixmap(QPixmap::fromImage(Swatch(chooser_.CurrentColor, newColour_->size())));
    for (std::size_t i = 0; i < 12; ++i) {
        stackPanels_[i]->setPixmap(QPixmap::fromImage(Swatch(chooser_.Stack[i], stackPanels_[i]->size())));
        stackPanels_[i]->setToolTip(QString::fromStdString(ColourChooser::StackHint(chooser_.Stack[i])));
    }
}

void TFormcolor::Commit(ColourEdit which, QLineEdit* edit) {
    if (committing_) return;  // a message box takes the focus and ends the edit again
    committing_ = true;
    // Refresh comes before the message, so the edits already show the chooser's texts while the
    // box is open.
    const auto message = chooser_.Commit(which, edit->text().toStdString());
    Refresh();
    if (message) Tell(*message);
    committing_ = false;
}

// Points outside the picture are ignored and leave the colour as it was. This also covers a null
// picture.
void TFormcolor::PickAt(const QImage& picture, QPoint p) {
    if (!picture.valid(p)) return;
    chooser_.SetColour(V(picture.pixel(p)));
    Refresh();
}

bool TFormcolor::eventFilter(QObject* o, QEvent* e) {
    const auto t = e->type();
    if (t == QEvent::MouseButtonDblClick && o == spectrum_ && !Marks().Picked) {
        Marks().CornerShown = !Marks().CornerShown;
        ShowPictures();
        return true;
    }
    // dragging_ names the picture where the press began: 1 the spectrum, 2 saturation, 3
    // luminance, 0 none. The tests below compare it, so a drag acts only on its own picture.
    if (t == QEvent::MouseButtonRelease) dragging_ = 0;
    const bool press = t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick;
    if (press || (t == QEvent::MouseMove && dragging_)) {
        const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
        ColourMarks& m = Marks();
        // A drag that leaves the spectrum is ignored until it returns, so the square stays at its
        // last valid point.
        if (o == spectrum_ && (press || dragging_ == 1) && spectrumImage_.valid(p)) {
            // The square follows; the colour, the edits and both strips with it.
            m.Spectrum = p;
            m.Picked = true;
            dragging_ = 1;
            PickAt(spectrumImage_, p);
        } else if ((o == sat_ && (press || dragging_ == 2)) || (o == lum_ && (press || dragging_ == 3))) {
            // A press moves the band only; dragging takes the colour, the strips stay.
            const bool sat = o == sat_;
            (sat ? m.SatY : m.LumY) = std::clamp(p.y(), 0, 190);
            dragging_ = sat ? 2 : 3;
            const QImage& strip = sat ? satImage_ : lumImage_;
            // Here the position is clamped instead, so a drag past the end of a strip holds its
            // end row, 0 or 190.
            const QPoint at(std::clamp(p.x(), 0, strip.width() - 1), sat ? m.SatY : m.LumY);
            if (!press && strip.valid(at)) {
                chooser_.SetColour(V(strip.pixel(at)));
                Refresh(false);
            } else {
                ShowPictures();
            }
        } else if (o == oldColour_ && press) {
            PickAt(oldColour_->pixmap().toImage(), p);
        }
        // A press on a panel takes its colour, while the button above it stores the current one
        // there.
        for (std::size_t i = 0; i < 12; ++i)
            if (o == stackPanels_[i] && press) {
                chooser_.SetColour(chooser_.Stack[i]);
                Refresh();
            }
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (auto* ed = qobject_cast<QLineEdit*>(o)) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // Emitted by hand to run Commit, because returning true keeps the key from the
                // line edit and from the dialog.
                emit ed->editingFinished();
                return true;  // Enter stays in the edit
            }
            // Tab commits too but is passed on, so the focus still moves to the next field.
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) emit ed->editingFinished();
        }
    }
    return QDialog::eventFilter(o, e);
}

// Runs the dialog and returns 1 for apply and 2 for anything else. The colour is written back in
// both cases, so a caller must look at the result before using it.
int TFormcolor::Execute(ColourValue oldColour, ColourValue& colour) {
    oldColour_->setPixmap(QPixmap::fromImage(Swatch(oldColour, oldColour_->size())));
    chooser_.SetColour(colour);
    Refresh();
    const int r = exec();
    colour = chooser_.CurrentColor;
    try {
        // The stored colours are saved after a cancel as well. A failure is reported but changes
        // neither the colour nor the result.
        chooser_.SaveStacks(palIni_);
    } catch (const std::exception& ex) {
        ui::showError(std::string("Nie można zapisać pliku pal.ini: ") + ex.what());
    }
    return r == 1 ? 1 : 2;
}

}  // namespace kavro::rsurface
