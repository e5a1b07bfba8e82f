/*
 * Builds the form editor's window: the form as text in a memo beside the sheet drawn from it, both
 * served by one editor object. Typing passes the whole text to the editor and starts a short timer
 * that redraws the sheet. Mouse presses and releases on the sheet go to the editor, and the
 * outcome it returns tells Follow what to bring up to date: the memo's line, the picture, the
 * scroll bars, the highlight. Two flags steer this: one lets the sheet be refitted on resize until
 * the user changes the view, the other marks scroll bar changes made by the program.
 */
#include "tools/druczek/TForm1.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "map/forms/frmformat.h"
#include "platform/fs/fs.h"
#include "platform/gdi/fontmap.h"
#include "platform/ui/ui.h"
#include "shell/startup/guard.h"

using namespace kavro::druczek;

namespace TForm1_detail {

QString utf(const char* s) { return QString::fromUtf8(s); }

constexpr int kRulerSize = 32;

// The program folder's "formular", found in any case of its name.
std::string formFolder(const std::string& programDir) {
    // The error code keeps directory_iterator's constructor from throwing; a folder that cannot be
    // opened gives an empty loop.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(programDir, ec)) {
        std::string name = e.path().filename().string();
        // tolower needs a value in unsigned char's range; bytes of a UTF-8 name can be negative as
        // char.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == "formular" && e.is_directory(ec)) return e.path().string();
    }
    const std::string made = programDir + "/formular";
    std::filesystem::create_directories(made, ec);
    return made;
}

// A file dialog of our own (not the desktop's), so it looks the same everywhere.
QString chooseFile(QWidget* parent, bool save, const QString& folder) {
    QFileDialog d(parent);
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setDirectory(folder);
    d.setDefaultSuffix("frm");
    if (save) {
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setFileMode(QFileDialog::AnyFile);
        d.setNameFilter(utf("pliki formularzy (*.frm)"));
        d.setWindowTitle(utf("Zapisz formularz"));
    } else {
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setFileMode(QFileDialog::ExistingFile);
        d.setNameFilters({utf("pliki formularzy (*.frm)"), utf("pliki tekstowe (*.txt)"), utf("wszystkie pliki (*)")});
        d.setWindowTitle(utf("Otwórz formularz"));
    }
    // Cancelling gives an empty string, which the callers take as the sign to do nothing.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().front();
}

}  // namespace TForm1_detail

using namespace TForm1_detail;

void SpeedButton::mouseDoubleClickEvent(QMouseEvent* e) {
    // The base class treats the double click as a press, so the tool button keeps working as a
    // button while the signal opens its settings.
    QToolButton::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton) emit doubleClicked();
}

// ---------------------------------------------------------------- view

SheetView::SheetView(TForm1* form) : QWidget(form), form_(form) {
    // Moves must arrive with no button held as well, for the coordinate labels and rulers to
    // follow the pointer.
    setMouseTracking(true);
    setMinimumSize(16, 16);
    // paintEvent covers the whole widget with picture_, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Draws the sheet into picture_, from which paintEvent copies it. Pointer moves then repaint just
// the overlay over the stored picture instead of drawing the sheet again.
void SheetView::Redraw() {
    FormSheetEditor& e = form_->Editor();
    // A QImage with a zero side is null and cannot be painted on.
    picture_ = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    QPainter p(&picture_);
    e.DrawSheet(p);
    p.end();
    update();
}

void SheetView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, picture_);
    form_->Editor().DrawOverlay(p);
}

void SheetView::resizeEvent(QResizeEvent*) { form_->ViewResized(); }

void SheetView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    RunGuarded([&] { form_->FollowView(form_->Editor().Press({p.x(), p.y()})); });
    update();
}

void SheetView::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    form_->Editor().MoveTo({p.x(), p.y()});
    form_->UpdateLabels();
    form_->VerticalRuler->update();
    form_->HorizontalRuler->update();
    update();
}

void SheetView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    RunGuarded([&] { form_->FollowView(form_->Editor().Release({p.x(), p.y()})); });
    update();
}

Ruler::Ruler(TForm1* form, bool vertical) : QWidget(form), form_(form), vertical_(vertical) {
    if (vertical)
        setFixedWidth(kRulerSize);
    else
        setFixedHeight(kRulerSize);
}

void Ruler::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (vertical_)
        form_->Editor().DrawVerticalRuler(p, width());
    else
        form_->Editor().DrawHorizontalRuler(p, height());
}

// ---------------------------------------------------------------- window

TForm1::TForm1(std::string programDir, QWidget* parent) : QMainWindow(parent), programDir_(std::move(programDir)) {
    setWindowTitle(utf("Edytor formularzy"));
    resize(1200, 700);

    auto* bar = new QToolBar(this);
    bar->setMovable(false);
    addToolBar(bar);
    const auto button = [&](const char* text, const char* tip, bool checkable) {
        auto* b = new SpeedButton(bar);
        b->setText(utf(text));
        b->setToolTip(utf(tip));
        b->setCheckable(checkable);
        b->setAutoRaise(true);
        bar->addWidget(b);
        return b;
    };
    SpeedButton1 = button("Otwórz", "Otwórz formularz", false);
    SpeedButton2 = button("Zapisz", "Zapisz formularz", false);
    SpeedButton7 = button("Rozmiar", "Rozmiar arkusza", false);
    bar->addSeparator();
    SpeedButton10 = button("Centruj", "Centrowanie widoku", true);
    SpeedButton11 = button("Okno", "Powiększenie oknem", true);
    SpeedButton12 = button("Pomniejsz", "Pomniejszenie", true);
    SpeedButton13 = button("Cały arkusz", "Cały arkusz", false);
    bar->addSeparator();
    SpeedButton5 = button("Wybieranie", "Wybieranie", true);
    SpeedButton6 = button("Linia", "Linia (dwukrotne kliknięcie: parametry)", true);
    SpeedButton8 = button("Tekst", "Tekst (dwukrotne kliknięcie: parametry)", true);
    SpeedButton9 = button("Pole robocze", "Pole robocze", true);
    bar->addSeparator();
    Label1 = new QLabel(utf("X :"), bar);
    Label2 = new QLabel(utf("Y :"), bar);
    const QFont mono(QString::fromStdString(kavro::gdi::drawingFamily("Courier New")));
    for (QLabel* l : {Label1, Label2}) {
        l->setFont(mono);
        // Wide enough for a long reading, so the bar does not shift as the numbers grow.
        l->setMinimumWidth(QFontMetrics(mono).horizontalAdvance("dX : -00000 mm.") + 12);
        bar->addWidget(l);
    }
    auto* tools = new QButtonGroup(this);
    // Within the group one tool stays checked at a time, also across the separator between view
    // and drawing tools.
    tools->setExclusive(true);
    const std::pair<SpeedButton*, Tool> toolButtons[] = {
        {SpeedButton10, Tool::CentreView}, {SpeedButton11, Tool::ZoomWindow}, {SpeedButton12, Tool::ZoomOut},
        {SpeedButton5, Tool::Select},      {SpeedButton6, Tool::Line},        {SpeedButton8, Tool::Text},
        {SpeedButton9, Tool::WorkField}};
    for (const auto& [b, t] : toolButtons) {
        tools->addButton(b);
        connect(b, &QToolButton::clicked, this, [this, t = t] { chooseTool(t); });
    }
    // setChecked emits no clicked, so chooseTool does not run and editor_.CurrentTool keeps its
    // starting value.
    SpeedButton5->setChecked(true);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);
    auto* left = new QWidget(Splitter1);
    left->setMinimumWidth(16);
    auto* ll = new QVBoxLayout(left);
    ll->setContentsMargins(8, 8, 8, 8);
    Memo1 = new QPlainTextEdit(left);
    Memo1->setFont(mono);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ll->addWidget(Memo1);

    auto* right = new QWidget(Splitter1);
    auto* grid = new QGridLayout(right);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    VerticalRuler = new Ruler(this, true);
    HorizontalRuler = new Ruler(this, false);
    View = new SheetView(this);
    ScrollBarV = new QScrollBar(Qt::Vertical, right);
    ScrollBarH = new QScrollBar(Qt::Horizontal, right);
    for (QScrollBar* s : {ScrollBarV, ScrollBarH}) {
        s->setPageStep(4);
        s->setFocusPolicy(Qt::NoFocus);
    }
    grid->addWidget(VerticalRuler, 0, 0);
    grid->addWidget(View, 0, 1);
    grid->addWidget(ScrollBarV, 0, 2);
    grid->addWidget(HorizontalRuler, 1, 1);
    grid->addWidget(ScrollBarH, 2, 1);
    Splitter1->addWidget(left);
    Splitter1->addWidget(right);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({360, 840});
    setCentralWidget(Splitter1);

    redrawTimer_ = new QTimer(this);
    redrawTimer_->setSingleShot(true);
    // Each change starts the 70 ms anew: keys 50 ms apart give one redraw, 70 ms after the last.
    redrawTimer_->setInterval(70);
    connect(redrawTimer_, &QTimer::timeout, this, [this] {
        View->Redraw();
        VerticalRuler->update();
        HorizontalRuler->update();
    });

    editor_.AskText = []() -> std::optional<std::string> {
        return kavro::ui::current().inputText("Napis", "Podaj tekst :", "");
    };
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { memoChanged(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { RunGuarded([this] { openClick(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { RunGuarded([this] { saveClick(); }); });
    connect(SpeedButton7, &QToolButton::clicked, this, [this] { RunGuarded([this] { sizeClick(); }); });
    connect(SpeedButton13, &QToolButton::clicked, this, [this] {
        editor_.FitSheet();
        // Follow, not FollowView: a view change from this button leaves autoFit_ as it was.
        Follow({.ViewChanged = true});
    });
    connect(SpeedButton6, &SpeedButton::doubleClicked, this, [this] { lineParamsClick(); });
    connect(SpeedButton8, &SpeedButton::doubleClicked, this, [this] { textParamsClick(); });
    connect(ScrollBarV, &QScrollBar::valueChanged, this, [this](int v) {
        // setScrollBars moves the bar too; without this test its values would come back as
        // scrolling and end the automatic fit.
        if (settingBars_) return;
        autoFit_ = false;
        editor_.ScrollVertical(v);
        View->Redraw();
        VerticalRuler->update();
    });
    connect(ScrollBarH, &QScrollBar::valueChanged, this, [this](int v) {
        if (settingBars_) return;
        autoFit_ = false;
        editor_.ScrollHorizontal(v);
        View->Redraw();
        HorizontalRuler->update();
    });
    // The size goes in first, because the fit works from it. ViewResized repeats this when the
    // layout gives the view another size.
    editor_.SetViewSize(View->width(), View->height());
    editor_.FitSheet();
    setScrollBars();
}

TForm1::~TForm1() = default;

QString TForm1::FormFolder() const { return QString::fromStdString(formFolder(programDir_)); }

void TForm1::chooseTool(Tool t) {
    editor_.CurrentTool = t;
}

void TForm1::FollowView(const EditOutcome& out) {
    // Once a mouse action has changed the view, ViewResized stops refitting the sheet.
    if (out.ViewChanged) autoFit_ = false;
    Follow(out);
}

void TForm1::ViewResized() {
    editor_.SetViewSize(View->width(), View->height());
    if (autoFit_) editor_.FitSheet();
    View->Redraw();
    Follow({.ViewChanged = true});
}

// Brings the window in line with what the editor reports. The memo comes first, since the line
// selected further down is looked up in its text.
void TForm1::Follow(const EditOutcome& out) {
    if (out.TextChanged && out.ChangedLine >= 0) {
        // The memo gets the editor's line in place (an appended line at the end).
        const QSignalBlocker block(Memo1);
        // With Memo1's signals blocked, memoChanged does not send the text back to the editor that
        // just changed it.
        QTextDocument* doc = Memo1->document();
        const QString line = QString::fromStdString(editor_.Line(out.ChangedLine));
        QTextCursor c(doc);
        if (out.ChangedLine >= doc->blockCount()) {
            c.movePosition(QTextCursor::End);
            c.insertText("\n" + line);
        } else {
            const QTextBlock b = doc->findBlockByNumber(out.ChangedLine);
            c.setPosition(b.position());
            // A block's length counts its line break: "abc" followed by a break has length 4, and
            // 3 characters are selected, so the break stays.
            c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
            c.insertText(line);
        }
        // The in-place edit keeps the memo's undo history, which setPlainText clears; the whole
        // text is set when the two still differ, so that line numbers agree.
        if (Memo1->toPlainText().toStdString() != editor_.Text()) Memo1->setPlainText(QString::fromStdString(editor_.Text()));
        // The sheet is redrawn just below, so a redraw still waiting from typing is dropped.
        redrawTimer_->stop();
    }
    if (out.TextChanged || out.ViewChanged) {
        View->Redraw();
        VerticalRuler->update();
        HorizontalRuler->update();
    }
    if (out.ViewChanged) setScrollBars();
    if (out.HighlightChanged || out.TextChanged) {
        if (editor_.HighlightShown()) selectMemoLine(editor_.Selected());
        View->update();
    }
    UpdateLabels();
}

void TForm1::selectMemoLine(int line) {
    const QTextBlock b = Memo1->document()->findBlockByNumber(line);
    if (!b.isValid()) return;
    // The anchor stays at the line's start. characterCount includes the final separator, so with
    // the lines "ab" and "cd" the last line's end, 3 + 3 = 6, is brought back to 5, the last valid
    // position.
    QTextCursor c(b);
    // The line with its line break; the last line has none.
    c.setPosition(std::min(b.position() + b.length(), Memo1->document()->characterCount() - 1), QTextCursor::KeepAnchor);
    Memo1->setTextCursor(c);
}

void TForm1::UpdateLabels() {
    Label1->setText(QString::fromStdString(editor_.XLabel()));
    Label2->setText(QString::fromStdString(editor_.YLabel()));
}

void TForm1::setScrollBars() {
    // setRange can clamp the value and emit valueChanged by itself, so the flag goes up before it,
    // not just before setValue.
    settingBars_ = true;
    const ScrollBars b = editor_.Scroll();
    ScrollBarV->setRange(b.VMin, b.VMax);
    ScrollBarV->setValue(b.VPos);
    ScrollBarH->setRange(b.HMin, b.HMax);
    ScrollBarH->setValue(b.HPos);
    settingBars_ = false;
}

void TForm1::memoChanged() {
    // Asked before SetText, which may take the highlight away; a highlight on the screen is then
    // repainted at once, ahead of the delayed redraw.
    const bool shown = editor_.HighlightShown();
    editor_.SetText(Memo1->toPlainText().toStdString());
    if (shown) View->update();
    redrawTimer_->start();
}

void TForm1::OpenFrom(const QString& file) {
    // Binary mode hands the bytes to FormFileToText unaltered.
    std::ifstream f(file.toStdString(), std::ios::binary);
    if (!f) throw std::runtime_error("Nie można otworzyć pliku \"" + file.toStdString() + "\".");
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (f.bad()) throw std::runtime_error("Nie można odczytać pliku \"" + file.toStdString() + "\".");
    // By now the reading has succeeded, so a failed one leaves the memo alone. Setting the text
    // runs memoChanged, which fills the editor and starts the timer; the timer is then stopped and
    // the sheet drawn at once.
    Memo1->setPlainText(QString::fromStdString(kavro::forms::FormFileToText(bytes)));
    redrawTimer_->stop();
    View->Redraw();
}

void TForm1::SaveTo(const QString& file) {
    kavro::fs::writeFileAtomic(file.toStdString(), kavro::forms::FormTextToFile(Memo1->toPlainText().toStdString()));
}

void TForm1::openClick() {
    const QString file = chooseFile(this, false, FormFolder());
    if (!file.isEmpty()) OpenFrom(file);
}

bool TForm1::saveClick() {
    const QString file = chooseFile(this, true, FormFolder());
    // False tells closeEvent that the user backed out, so the window stays open.
    if (file.isEmpty()) return false;
    SaveTo(file);
    return true;
}

void TForm1::sizeClick() {
    TSizeDialog d(editor_.Extent(), this);
    if (d.exec() != QDialog::Accepted) return;
    editor_.SetExtent(d.Extent());
    // A new sheet size needs the same work as a changed view: redraw, rulers and scroll bars.
    Follow({.ViewChanged = true});
}

void TForm1::lineParamsClick() {
    TLineParamsDialog d(editor_.LineSettings, this);
    if (d.exec() == QDialog::Accepted) editor_.LineSettings = d.Settings();
}

void TForm1::textParamsClick() {
    TTextParamsDialog d(editor_.TextSettings, this);
    if (d.exec() == QDialog::Accepted) editor_.TextSettings = d.Settings();
}

void TForm1::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // The memo's panel stays between 16 pixels and the window's width less 20.
    Splitter1->widget(0)->setMaximumWidth(std::max(16, width() - 20));
}

void TForm1::closeEvent(QCloseEvent* e) {
    // An empty memo has nothing to lose. Any other text brings the question, changed since the
    // last save or not.
    if (Memo1->toPlainText().isEmpty()) {
        e->accept();
        return;
    }
    switch (kavro::ui::askYesNoCancel("Zapisać formularz")) {
    case kavro::ui::Button::Yes: {
        // Stays false unless saveClick runs to its end, so a cancelled or interrupted save keeps
        // the window open and the text with it.
        bool saved = false;
        RunGuarded([&] { saved = saveClick(); });
        if (saved)
            e->accept();
        else
            e->ignore();
        break;
    }
    case kavro::ui::Button::No: e->accept(); break;
    default: e->ignore(); break;
    }
}
