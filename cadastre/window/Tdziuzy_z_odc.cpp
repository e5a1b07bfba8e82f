/*
 * Runs the rebuild of parcels or land uses from boundary segments inside a modal window and shows
 * its progress. The first show event queues the run, which then works synchronously on the GUI
 * thread and talks to the window through hooks: they poll the stop and skip flags, put questions
 * to the user and report progress. Each progress report also processes pending events, which is
 * how button clicks reach the flags in mid-run. A finished run leaves its counts on display until
 * the window is closed; one that is not done closes the window at once.
 */
#include "cadastre/window/Tdziuzy_z_odc.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/db/table.h"
#include "platform/ui/ui.h"

using kavro::cadastre::SegmentAnswer;

// Cancel and "Pomiń" do not close the window or break off the run themselves; they set flags that
// the run asks for through its hooks. OK stays disabled until the run has finished.
Tdziuzy_z_odc::Tdziuzy_z_odc(QWidget* parent, Ttabele& table, char kind, ZoomHook zoom)
    : QDialog(parent), table_(table), kind_(kind), zoom_(std::move(zoom)) {
    setObjectName("Tdziuzy_z_odc");
    setWindowTitle(QString::fromStdString(kavro::cadastre::SegmentRunCaption(kind)));
    auto* layout = new QVBoxLayout(this);
    Panel1 = new QLabel(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::Panel);
    im = new QLabel(this);
    im->setObjectName("im");
    im->setFixedSize(48, 48);
    gaug = new QProgressBar(this);
    gaug->setObjectName("gaug");
    // Progress moves the gauge only up to 250; the last step to 350 is kept for the finished run.
    gaug->setRange(0, 350);
    gaug->setValue(0);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    CancelBtn = new QPushButton("Anuluj", this);
    CancelBtn->setObjectName("CancelBtn");
    BitBtn1 = new QPushButton(QString::fromUtf8("Pomiń"), this);
    BitBtn1->setObjectName("BitBtn1");
    layout->addWidget(Panel1);
    layout->addWidget(im);
    layout->addWidget(gaug);
    layout->addWidget(Memo1);
    layout->addWidget(Label1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);
    OKBtn->setEnabled(false);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, [this] { stop_ = true; });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { skip_ = true; });
}

void Tdziuzy_z_odc::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window can receive several show events, for instance after being hidden; the run must
    // start just once.
    if (started_) return;
    started_ = true;
    // Queued, so that the run begins in the event loop of exec(), with the window already shown
    // and reject() able to end that loop.
    QTimer::singleShot(0, this, [this] {
        BuildObjectsFromSegments();
        if (!result_.Done) reject();
    });
}

// Puts a question at the top left of the screen. Escape counts as No, and so does an answer other
// than Yes or All.
SegmentAnswer Tdziuzy_z_odc::ask(const std::string& text) {
    kavro::ui::Message m;
    m.caption = "Uwaga";
    m.text = text;
    m.icon = kavro::ui::Icon::Warning;
    m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No, kavro::ui::Button::All};
    m.escapeAnswer = kavro::ui::Button::No;
    m.left = 10;
    m.top = 10;
    // The window stays shown: hiding a modal dialog would end its run.
    const kavro::ui::Button b = kavro::ui::current().message(m);
    return b == kavro::ui::Button::Yes ? SegmentAnswer::Yes : b == kavro::ui::Button::All ? SegmentAnswer::All
                                                                                            : SegmentAnswer::No;
}

// The share read is squared, so the gauge starts slowly and speeds up: 50 of 100 rows give 250 *
// 0.25 = 62.5, shown as 63. With no rows the phase counts as complete, which also avoids a
// division by zero.
void Tdziuzy_z_odc::UpdateGauge(int read, int rows) {
    const double f = rows > 0 ? static_cast<double>(read) / rows : 1.0;
    gaug->setValue(static_cast<int>(std::lround(250 * f * f)));
}

QImage SegmentRunFrame(int phase, int frame, int size) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // The figures are laid out as fractions of the size, so they scale with it: at 48 pixels the
    // corners lie at 9.6 and 38.4.
    const double s = size;
    const QPen black(Qt::black, 1), red(Qt::red, 2);
    const QPointF a(0.2 * s, 0.2 * s), b(0.8 * s, 0.2 * s), c(0.8 * s, 0.8 * s), d(0.2 * s, 0.8 * s);
    const QPointF quad[] = {a, b, c, d};
    switch (phase) {
    case 0: {
        // Two lines growing until they cross, then the crossing circled.
        const int step = frame % 4;
        // Steps 0 to 3 draw 25, 50, 75 and 100 % of both diagonals; the circle comes with the
        // last.
        const double f = (step + 1) / 4.0;
        p.setPen(black);
        p.drawLine(a, a + (c - a) * f);
        p.drawLine(b, b + (d - b) * f);
        if (step == 3) {
            p.setPen(red);
            p.drawEllipse(QPointF(0.5 * s, 0.5 * s), 0.12 * s, 0.12 * s);
        }
        break;
    }
    case 1: {
        // A closed figure with one extra segment, its free end circled in
        // every other frame.
        p.setPen(black);
        p.drawPolygon(quad, 4);
        const QPointF end(0.95 * s, 0.95 * s);
        p.drawLine(c, end);
        if (frame % 2 == 0) {
            p.setPen(red);
            p.drawEllipse(end, 0.1 * s, 0.1 * s);
        }
        break;
    }
    case 2: {
        // The quadrilateral drawn side by side, then hatched.
        const int step = frame % 5;
        p.setPen(black);
        // Step 0 draws one side and step 3 all four; step 4 keeps the four, hence the limit, and
        // adds the hatching.
        for (int k = 0; k < std::min(step + 1, 4); ++k) p.drawLine(quad[k], quad[(k + 1) % 4]);
        if (step == 4) {
            p.setPen(Qt::NoPen);
            p.setBrush(QBrush(Qt::green, Qt::DiagCrossPattern));
            p.drawPolygon(quad, 4);
        }
        break;
    }
    default: {
        // The hatched quadrilateral losing its sides.
        const int step = frame % 5;
        p.setPen(Qt::NoPen);
        p.setBrush(QBrush(Qt::green, Qt::DiagCrossPattern));
        p.drawPolygon(quad, 4);
        p.setPen(black);
        // Step 0 still has four sides, step 4 none, leaving just the hatching.
        for (int k = step; k < 4; ++k) p.drawLine(quad[k], quad[(k + 1) % 4]);
        break;
    }
    }
    return image;
}

// A new phase shows its frame 0 at once, whatever the time since the last picture. Within a phase
// an early call changes nothing, and a late one advances by a single frame however long the gap
// was.
void Tdziuzy_z_odc::AnimatePhase(int phase) {
    if (phase != animatedPhase_) {
        animatedPhase_ = phase;
        frame_ = 0;
    } else if (sinceFrame_.isValid() && sinceFrame_.elapsed() < 864) {
        return;
    } else {
        ++frame_;
    }
    sinceFrame_.start();
    im->setPixmap(QPixmap::fromImage(SegmentRunFrame(phase, frame_, im->width())));
}

// The hooks refer to this window and to a local variable, so they may be used only while the call
// below is running.
void Tdziuzy_z_odc::BuildObjectsFromSegments() {
    kavro::cadastre::SegmentRunHooks hooks;
    hooks.Stopped = [this] { return stop_; };
    hooks.Skipped = [this] { return skip_; };
    hooks.AskAboutCrossing = [this](const kavro::cadastre::HalfEdge& a, const kavro::cadastre::HalfEdge& b) {
        // The map is moved before the question opens, so the user sees the segments being asked
        // about.
        if (zoom_) zoom_(kavro::cadastre::CrossingZoom(a, b));
        return ask("Przecięcie czołówek kontynuować?");
    };
    hooks.AskAboutSingleSegment = [this](const kavro::cadastre::HalfEdge& h) {
        if (zoom_) zoom_(kavro::cadastre::SingleSegmentZoom(h));
        return ask("Pojedyńcza czołówka kontynuować?");
    };
    int lastPhase = -1;
    hooks.Progress = [this, &lastPhase](int phase, int read, int rows) {
        if (phase != lastPhase) {
            static const char* const names[] = {"Kontrola przecięć czołówek", "Kontrola pojedyńczych czołówek",
                                                "Tworzenie obiektów z czołówek", "Kasowanie starych obiektów"};
            // The phase is the index into the four names, so it must lie between 0 and 3.
            Panel1->setText(QString::fromUtf8(names[phase]));
            lastPhase = phase;
            if (phase >= 2) CancelBtn->hide();  // creation always runs to its end
        }
        AnimatePhase(phase);
        UpdateGauge(read, rows);
        // Without this the window would neither repaint nor notice Cancel and "Pomiń" before the
        // run ended.
        QApplication::processEvents();
    };
    Panel1->setText(QString::fromUtf8("Kontrola przecięć czołówek"));
    try {
        result_ = kavro::cadastre::BuildObjectsFromSegments(table_, kind_, hooks);
    } catch (const kavro::db::DbError& e) {
        // An empty result makes the show handler close the window after the error message.
        result_ = {};
        kavro::ui::showError(e.what());
        return;
    }
    if (!result_.Refusal.empty()) {
        kavro::ui::showInformation(result_.Refusal);
        return;
    }
    if (!result_.Done) return;
    Memo1->appendPlainText(QString::fromUtf8("Obiektów = ") + QString::number(result_.Objects));
    Memo1->appendPlainText(QString::fromUtf8("Grup obiektów = ") + QString::number(result_.Groups));
    if (result_.OpenFaces > 0)
        Memo1->appendPlainText(QString::fromUtf8("Obwodów niezamkniętych = ") + QString::number(result_.OpenFaces));
    Label1->setText(QString::fromUtf8("Skasowano ") + QString::number(result_.Deleted));
    Panel1->setText(windowTitle() + QString::fromUtf8(" zakończono."));
    gaug->setValue(350);
    CancelBtn->hide();
    BitBtn1->setEnabled(false);
    OKBtn->setEnabled(true);
    OKBtn->setFocus();
}

// Returns a copy of the result, because the window is destroyed on return.
kavro::cadastre::SegmentRunResult Tdziuzy_z_odc::Run(QWidget* parent, Ttabele& table, char kind, ZoomHook zoom) {
    Tdziuzy_z_odc w(parent, table, kind, std::move(zoom));
    w.exec();
    return w.Result();
}

kavro::cadastre::SegmentRunResult ShowParcelsFromSegments(QWidget* parent, Ttabele& table, char kind,
                                                          Tdziuzy_z_odc::ZoomHook zoom) {
    // Takes the kind in either case, 'D' as 'd'. Another letter returns an empty result without
    // opening a window. The cast is needed because tolower is undefined for negative char values.
    const char k = static_cast<char>(std::tolower(static_cast<unsigned char>(kind)));
    if (k != 'd' && k != 'u') return {};
    return Tdziuzy_z_odc::Run(parent, table, k, std::move(zoom));
}
