/*
 * Shows a news page and runs the program's update, both on worker threads so that the window keeps
 * responding. Workers never touch widgets: they post their results to the window's thread as
 * queued calls. A generation number sorts out pages that arrive late, and a file lock is held
 * while an update runs. Closing or destroying the window cancels the transfers and joins the
 * threads, because they use its members.
 */
#include "tools/update/TForm1.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <optional>

#include "platform/fs/filelock.h"
#include "platform/fs/streamwrite.h"
#include "platform/ui/ui.h"
#include "shell/startup/guard.h"

namespace {

// 4 × 1,048,576 = 4,194,304 bytes, the limit given to the page transfer.
constexpr std::uint64_t MaxPageBytes = 4u << 20;
const char* const Caption = "Aktualizacja Kavro";

// Address and error go into HTML, hence the escaping. One arg call with both texts fills the two
// places in a single pass; chained calls would take the "%2" of a "%2F" in the address for a place
// marker.
QString pageError(const QUrl& url, const QString& error) {
    return QString("<html><body><h3>Nie można wyświetlić strony</h3><p>%1</p><p>%2</p></body></html>")
        .arg(url.toString().toHtmlEscaped(), error.toHtmlEscaped());
}

}  // namespace

// An empty value, not a null one: on a null one the document would read a
// local file the page names by itself.
QVariant NewsBrowser::loadResource(int type, const QUrl&) {
    if (type == QTextDocument::ImageResource) return QImage();
    return QByteArray();
}

TForm1::TForm1(Inputs inputs, QWidget* parent) : QMainWindow(parent), in_(std::move(inputs)) {
    setWindowTitle(QString::fromUtf8(Caption));
    resize(800, 450);
    auto* bar = new QToolBar(this);
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addToolBar(bar);
    TBXItem3 = bar->addAction(style()->standardIcon(QStyle::SP_BrowserReload), QString::fromUtf8("Odśwież"));
    btn_akt = bar->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QString::fromUtf8("Aktualizuj"));
    bar->addSeparator();
    ed_url = new QLineEdit(bar);
    ed_url->setFixedWidth(550);
    ed_url->setText(QString::fromStdString(kavro::update::NewsAddress(in_.Src)));
    bar->addWidget(ed_url);
    TBXItem1 = bar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QString::fromUtf8("Zamknij"));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    WebBrowser1 = new NewsBrowser(central);
    // With both settings off a click only emits anchorClicked, and linkClicked decides what
    // happens.
    WebBrowser1->setOpenLinks(false);
    WebBrowser1->setOpenExternalLinks(false);
    layout->addWidget(WebBrowser1, 1);
    pb1 = new QProgressBar(central);
    pb1->setFixedHeight(12);
    pb1->setTextVisible(false);
    pb1->setRange(0, 100);
    pb1->setValue(0);
    layout->addWidget(pb1);
    setCentralWidget(central);

    connect(TBXItem3, &QAction::triggered, this, [this] { RunGuarded([this] { TBXItem3Click(); }); });
    connect(btn_akt, &QAction::triggered, this, [this] { RunGuarded([this] { btn_aktClick(); }); });
    connect(TBXItem1, &QAction::triggered, this, [this] { TBXItem1Click(); });
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this, [this](const QUrl& u) { linkClicked(u); });

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres the window: at 800 × 450 its corner lies 400 left of and 225 above the middle of
        // the usable screen area.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

TForm1::~TForm1() { stopAll(); }

// Both flags are set before the first join, so that no worker is waited for without having been
// told to stop. The call blocks until all have ended. It may run twice, on closing and again in
// the destructor; the second time the list is empty.
void TForm1::stopAll() {
    cancel_ = true;
    if (pageCancel_) *pageCancel_ = true;
    // A finished thread stays joinable until joined, and destroying a joinable std::thread ends
    // the program.
    for (std::thread& t : workers_)
        if (t.joinable()) t.join();
    workers_.clear();
}

void TForm1::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // A window can be shown more than once; only the first time loads the page.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TForm1::closeEvent(QCloseEvent* e) {
    // A running transfer is stopped; its temporary file goes with it.
    stopAll();
    e->accept();
}

void TForm1::FormShow() { navigate(ed_url->text()); }

void TForm1::TBXItem3Click() { navigate(ed_url->text()); }

void TForm1::TBXItem1Click() { close(); }

// Starts loading a page and gives up the one before it. The result comes back through pageArrived.
void TForm1::navigate(const QString& address) {
    const QUrl url(address.trimmed());
    pageUrl_ = url;
    if (pageCancel_) *pageCancel_ = true;
    // A new flag for each transfer: setting the old one back to false could revive the transfer
    // just cancelled.
    pageCancel_ = std::make_shared<std::atomic<bool>>(false);
    const unsigned generation = ++generation_;
    kavro::update::Transfer t;
    t.CaFile = in_.Src.CaFile;
    t.StallSeconds = in_.Src.StallSeconds;
    t.MaxBytes = MaxPageBytes;
    // Only a raw pointer; the worker's copy in keep holds the flag alive after a later call
    // replaces pageCancel_.
    t.Cancel = pageCancel_.get();
    const std::string target = url.toString().toStdString();
    workers_.emplace_back([this, t, target, url, generation, keep = pageCancel_] {
        std::string body, error;
        const auto r = kavro::update::Fetch(target, t, [&](std::string_view b) { return body.append(b), true; }, &error);
        if (r == kavro::update::FetchResult::Cancelled) return;
        const QByteArray bytes = QByteArray::fromStdString(body);
        const QString why = QString::fromStdString(error);
        const bool ok = r == kavro::update::FetchResult::Ok;
        // Queued to the window's thread, where widgets may be used. With the window as context, Qt
        // drops the call if the window is destroyed first.
        QMetaObject::invokeMethod(
            this, [this, generation, url, ok, bytes, why] { pageArrived(generation, url, ok, bytes, why); },
            Qt::QueuedConnection);
    });
}

void TForm1::pageArrived(unsigned generation, const QUrl& url, bool ok, const QByteArray& body, const QString& error) {
    // A transfer may finish just before it is cancelled, its call already queued. After a quick
    // second reload, generation 1 arrives while generation_ is 2 and is dropped.
    if (generation != generation_) return;
    if (ok)
        WebBrowser1->setHtml(QString::fromUtf8(body));
    else
        WebBrowser1->setHtml(pageError(url, error));
    emit PageShown(ok);
}

void TForm1::linkClicked(const QUrl& link) {
    // Relative links are resolved against the page's address: on /news/index.html, a.html becomes
    // /news/a.html.
    const QUrl url = pageUrl_.resolved(link);
    // Only a bare "#top" scrolls; "a.html#top" has a path and is handled as a link to open.
    if (link.isRelative() && link.path().isEmpty() && link.hasFragment()) {
        WebBrowser1->scrollToAnchor(link.fragment());
        return;
    }
    if (url.scheme() != "https") return;
    if (in_.OpenLink)
        in_.OpenLink(url);
    else
        QDesktopServices::openUrl(url);
}

void TForm1::btn_aktClick() {
    if (updating_) return;
    using kavro::fs::FileLock;
    // Three outcomes: an exception is reported as an error, an empty value as a request to close
    // Kavro, and a lock lets the update start.
    std::optional<FileLock> lock;
    try {
        lock = FileLock::take(kavro::update::LockFilePath(in_.ProgramDir), FileLock::Kind::Exclusive, false);
    } catch (const kavro::fs::FsError&) {
        kavro::ui::showError("Błąd podczas ściągania pliku", Caption);
        return;
    }
    if (!lock) {
        kavro::ui::showWarning("Przed pobieraniem aktualnej wersji proszę zamknąć program Kavro", Caption);
        return;
    }
    kavro::fs::removeLeftoverTemporaries(kavro::update::ProgramFilePath(in_.ProgramDir));
    pb1->setRange(0, 100);
    pb1->setValue(0);
    btn_akt->setEnabled(false);
    updating_ = true;
    // An earlier stopAll may have left the flag set, which would cancel this update at once.
    cancel_ = false;
    // Shared with the worker, so that the lock outlives this function.
    auto held = std::make_shared<FileLock>(std::move(*lock));
    workers_.emplace_back([this, held]() mutable {
        kavro::update::Hooks hooks;
        hooks.Cancel = &cancel_;
        // A start value that no real count equals, so that a first report of 0 is passed on too.
        std::uint64_t shown = ~0ull;
        hooks.Progress = [this, &shown](std::uint64_t done, std::uint64_t total) {
            if (done == shown) return;
            shown = done;
            QMetaObject::invokeMethod(
                this,
                [this, done, total] {
                    if (!updating_) return;
                    // IdHTTP1WorkBegin and IdHTTP1Work: the bytes expected and received.
                    if (total > 0 && pb1->maximum() != static_cast<int>(total)) pb1->setRange(0, static_cast<int>(total));
                    // QProgressBar ignores values beyond its range, so with a known total the
                    // count is capped: 1200 of 1000 shows 1000.
                    pb1->setValue(static_cast<int>(std::min(done, total > 0 ? total : done)));
                },
                Qt::QueuedConnection);
        };
        const kavro::update::Result r = kavro::update::RunUpdate(in_.Src, in_.ProgramDir, hooks);
        held.reset();  // kept through the replacement
        QMetaObject::invokeMethod(this, [this, what = r.What] { updateEnded(what); }, Qt::QueuedConnection);
    });
}

// Runs on the window's thread after the worker has dropped its hold on the lock. Outcomes other
// than Updated and Failed show no message, but the button is enabled again and the signal sent for
// them too.
void TForm1::updateEnded(kavro::update::Outcome outcome) {
    updating_ = false;
    pb1->setRange(0, 100);
    pb1->setValue(0);
    if (outcome == kavro::update::Outcome::Updated)
        kavro::ui::showInformation("Aktualizacja zakończona!", Caption);
    else if (outcome == kavro::update::Outcome::Failed)
        kavro::ui::showError("Błąd podczas ściągania pliku", Caption);
    btn_akt->setEnabled(true);
    emit UpdateFinished(outcome);
}
