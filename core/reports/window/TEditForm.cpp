/*
 * Runs the window in which a report's text is read, edited, saved and printed. The constructor
 * builds the toolbar and editor, restores the saved settings and loads the temporary report file
 * if there is one. Opening and saving both end in setFile and a cleared modified flag, and
 * CanClose relies on that flag. Printing turns the editor's lines into page lines through
 * PrintLines and then draws them one by one. The settings are written back when the window is
 * destroyed.
 */
#include "core/reports/window/TEditForm.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFormLayout>
#include <QPushButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QSpinBox>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/reports/markup.h"
#include "core/reports/window/TWordPadForm.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

namespace {

// Also the sign that the text has no file yet: Save1Click compares the current name with it and
// then asks for a path.
constexpr const char* kUnnamed = "BEZNAZWY";

// The parent owns the button and is also the context of the connection, so run is no longer called
// once the parent is gone.
QToolButton* tool(QWidget* parent, const QString& text, const std::function<void()>& run) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(text);
    b->setAutoRaise(true);
    QObject::connect(b, &QToolButton::clicked, parent, run);
    return b;
}

}  // namespace

// Returns a reference so that the caller can install a function. The static inside is built on
// first use, which makes it usable from other static initialisers too.
std::function<void()>& ResultsWindowHook() {
    static std::function<void()> hook;
    return hook;
}

// Does nothing while no hook is installed.
void ShowResultsWindow() {
    if (ResultsWindowHook()) ResultsWindowHook()();
}

// A page length that AcceptLinesPerPage refuses is replaced by 60, so the page arithmetic starts
// from an accepted value.
TEditForm::TEditForm(int linesPerPage, bool noPageFeed, QWidget* parent)
    : QWidget(parent), linesPerPage_(AcceptLinesPerPage(linesPerPage) ? linesPerPage : 60), noPageFeed_(noPageFeed) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(tool(bar, QStringLiteral("Nowy"), [this] { New1Click(); }));
    row->addWidget(tool(bar, QStringLiteral("Wczytaj"), [this] {
        const QString f = QFileDialog::getOpenFileName(
            this, QString(), QString::fromStdString(ProgramBinFile("wyniki.txt")),
            QStringLiteral("Text Files (*.txt);;Batch Files (*.bat);;Ini Files (*.ini);;All Files (*.*)"));
        if (!f.isEmpty()) OpenFile(f.toStdString());
    }));
    row->addWidget(tool(bar, QStringLiteral("Drukuj"), [this] { Print1Click(); }));
    printsetup1 = tool(bar, QStringLiteral("Ustawienia drukarki"), [this] { PrintSetup1Click(); });
    row->addWidget(printsetup1);
    // Editor1 does not exist yet at this point. The lambdas capture the window and read the
    // pointer on a click, by which time it is set.
    row->addWidget(tool(bar, QStringLiteral("Cofnij (undo)"), [this] { Editor1->undo(); }));
    row->addWidget(tool(bar, QStringLiteral("Ponów (redo)"), [this] { Editor1->redo(); }));
    row->addWidget(tool(bar, QStringLiteral("Wytnij"), [this] { Editor1->cut(); }));
    row->addWidget(tool(bar, QStringLiteral("Kopiuj"), [this] { Editor1->copy(); }));
    row->addWidget(tool(bar, QStringLiteral("Wklej"), [this] { Editor1->paste(); }));
    font1 = tool(bar, QStringLiteral("Czcionka"), [this] { Font1Click(); });
    row->addWidget(font1);
    row->addWidget(tool(bar, QStringLiteral("Zapisz"), [this] {
        const QString f = QFileDialog::getSaveFileName(this, QStringLiteral("Zapisz"),
                                                       QString::fromStdString(ProgramBinFile("wyniki.txt")),
                                                       QStringLiteral("Plik tekstowy (*.txt)"));
        // Adds the extension when it is missing: "raport" is saved as "raport.txt".
        if (!f.isEmpty()) SaveTo(f.endsWith(QStringLiteral(".txt")) ? f.toStdString() : f.toStdString() + ".txt");
    }));
    // The window does not close itself but leaves that to its owner through OnCloseRequest.
    row->addWidget(tool(bar, QStringLiteral("Koniec"), [this] {
        if (OnCloseRequest) OnCloseRequest();
    }));
    ComboBox1 = new QComboBox(bar);
    ComboBox1->setToolTip(QStringLiteral("Wielkość czcionki"));
    for (int s : ResultsFontSizes()) ComboBox1->addItem(QString::number(s));
    margines = new QComboBox(bar);
    margines->setToolTip(QStringLiteral("Lewy margines"));
    for (int m : ResultsLeftMargins()) margines->addItem(QString::number(m));
    up_marg = new QComboBox(bar);
    up_marg->setToolTip(QStringLiteral("Górny margines"));
    // Counts from 0, so here the text of an entry equals its index. The left margins come from a
    // list, where the two need not agree.
    for (int i = 0; i < ResultsTopMarginCount(); ++i) up_marg->addItem(QString::number(i));
    w_str = new QSpinBox(bar);
    w_str->setToolTip(QStringLiteral("Liczba wierszy na stronie"));
    w_str->setRange(1, 65000);
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, margines, up_marg, w_str}) row->addWidget(w);
    row->addStretch(1);
    box->addWidget(bar);
    Editor1 = new QPlainTextEdit(this);
    // Without wrapping a block is one line on the screen, so the line and page numbers in the
    // status match what the user sees.
    Editor1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    box->addWidget(Editor1, 1);
    status = new QLabel(this);
    box->addWidget(status);

    // FormCreate.
    const ResultsWindowSettings s = LoadResultsWindowSettings(ProgramBinFile("init.INI"));
    margines->setCurrentIndex(s.leftIndex);
    up_marg->setCurrentIndex(s.topIndex);
    fixed.setPointSize(s.fontSize);
    Editor1->setFont(fixed);
    // findText gives -1 for a size that is not in the list; the first entry is then shown.
    ComboBox1->setCurrentIndex(std::max(0, ComboBox1->findText(QString::number(s.fontSize))));
    // Set before the load, so that the window has a name even when there is no temporary file or
    // it cannot be read.
    setFile(kUnnamed);
    if (kavro::fs::exists(ReportTempFile())) OpenFile(ReportTempFile());
    w_str->setValue(linesPerPage_);

    // The signals are connected after the starting values are in place. Connected earlier, the
    // restored settings would already run the handlers, and OnLinesPerPage could be called from
    // the constructor.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        QFont f = Editor1->font();
        f.setPointSize(ComboBox1->currentText().toInt());
        Editor1->setFont(f);
        Editor1->setFocus();
    });
    connect(w_str, &QSpinBox::valueChanged, this, [this](int v) { SetLinesPerPage(v); });
    connect(Editor1, &QPlainTextEdit::cursorPositionChanged, this, &TEditForm::showStatus);
    connect(Editor1->document(), &QTextDocument::modificationChanged, this, &TEditForm::showStatus);
    // Nothing above has filled the status line, as its signals were connected after the text was
    // loaded.
    showStatus();
    resize(640, 480);
}

// The child widgets are deleted after this body, so Settings() can still read them. A failed write
// is swallowed because an exception leaving a destructor would end the program.
TEditForm::~TEditForm() {
    // FormDestroy: the settings go back to init.INI.
    try {
        SaveResultsWindowSettings(ProgramBinFile("init.INI"), Settings());
    } catch (const std::exception&) {
    }
}

// Takes the font size from the list and not from the editor's font. The margins are kept as list
// indexes, unlike in PrintLines, which needs their values.
ResultsWindowSettings TEditForm::Settings() const {
    ResultsWindowSettings s;
    s.fontSize = ComboBox1->currentText().toInt();
    s.leftIndex = margines->currentIndex();
    s.topIndex = up_marg->currentIndex();
    return s;
}

void TEditForm::setFile(const std::string& name) {
    fileName_ = name;
    setWindowTitle(QStringLiteral("Wyniki - ") + QString::fromStdString(name));
}

// Returns true when the window may close. It closes nothing itself.
bool TEditForm::CanClose() {
    if (!Editor1->document()->isModified()) return true;
    switch (kavro::ui::askYesNoCancel("Tekst został zmieniony, czy chcesz go zachować ?")) {
        // Save1Click returns no result. A cancelled file dialog or a failed write leaves the
        // modified flag set, so the window stays open and the text is kept.
        case kavro::ui::Button::Yes: Save1Click(); return !Editor1->document()->isModified();
        case kavro::ui::Button::No: return true;
        default: return false;
    }
}

void TEditForm::New1Click() {
    Editor1->clear();
    // With the flag cleared, CanClose does not ask about the empty text.
    Editor1->document()->setModified(false);
    setFile(kUnnamed);
    Editor1->moveCursor(QTextCursor::Start);
}

// The file is read completely before the editor is touched, so a failed read leaves the text, the
// name and the modified flag as they were.
bool TEditForm::OpenFile(const std::string& path) {
    const auto bytes = kavro::fs::readFile(path);
    if (!bytes) {
        kavro::ui::showError("Nie można odczytać pliku " + path);
        return false;
    }
    // Text files of the program are code page 1250; UTF-8 is read as such.
    Editor1->setPlainText(QString::fromStdString(kavro::text::decodeLegacyText(*bytes)));
    Editor1->document()->setModified(false);
    setFile(path);
    Editor1->moveCursor(QTextCursor::Start);
    return true;
}

// Writes the text as code page 1250 with \r\n line ends, also when the file was read as UTF-8. The
// name and the modified flag change only after the write has succeeded.
bool TEditForm::SaveTo(const std::string& path) {
    std::string text = Editor1->toPlainText().toStdString();
    std::string bytes;
    // The condition is <= so that an empty last line gets its turn. For "a\nb", the first pass
    // adds "a" and \r\n and moves i to 2; the second adds "b" without a line end and moves i to 4,
    // past the size of 3. Empty text takes one pass and gives no bytes.
    for (std::size_t i = 0, e = 0; i <= text.size(); i = e + 1) {
        e = std::min(text.find('\n', i), text.size());
        bytes += kavro::text::fromUtf8(std::string_view(text).substr(i, e - i), kavro::text::CodePage::Cp1250);
        if (e < text.size()) bytes += "\r\n";
    }
    try {
        kavro::fs::writeFileAtomic(path, bytes);
    } catch (const std::exception&) {
        kavro::ui::showError("Nie można zapisać pliku " + path);
        return false;
    }
    Editor1->document()->setModified(false);
    setFile(path);
    return true;
}

void TEditForm::Save1Click() {
    if (fileName_ == kUnnamed) {
        const QString f = QFileDialog::getSaveFileName(this, QStringLiteral("Zapisz"),
                                                       QString::fromStdString(ProgramBinFile("wyniki.txt")),
                                                       QStringLiteral("Plik tekstowy (*.txt)"));
        if (!f.isEmpty()) SaveTo(f.toStdString());
        return;
    }
    SaveTo(fileName_);
}

// An empty document still has one block, so the result holds at least one line.
std::vector<std::string> TEditForm::Lines() const {
    std::vector<std::string> lines;
    for (QTextBlock b = Editor1->document()->begin(); b.isValid(); b = b.next()) lines.push_back(b.text().toStdString());
    return lines;
}

int TEditForm::PageCount() const { return ResultsPageCount(Editor1->document()->blockCount(), linesPerPage_); }

// The margins are read from the visible text of the lists, as the layout needs the numbers and not
// their positions.
std::vector<std::string> TEditForm::PrintLines(const ResultsPrintRange& range) const {
    ResultsPrintLayout layout;
    layout.linesPerPage = linesPerPage_;
    layout.leftMargin = margines->currentText().toInt();
    layout.topMargin = up_marg->currentText().toInt();
    layout.noPageFeed = noPageFeed_;
    return ResultsPrintLines(Lines(), range, layout);
}

void TEditForm::Print1Click() {
    ResultsPrintRange range;
    const QTextCursor c = Editor1->textCursor();
    if (c.hasSelection()) {
        // Two helper cursors turn absolute positions into line and column without moving the
        // user's cursor. selectionStart is never after selectionEnd, whichever way the selection
        // was dragged. Both values count from 0.
        QTextCursor a(Editor1->document()), e(Editor1->document());
        a.setPosition(c.selectionStart());
        e.setPosition(c.selectionEnd());
        range.kind = ResultsPrintRange::Selection;
        range.fromLine = a.blockNumber();
        range.fromColumn = a.positionInBlock();
        range.toLine = e.blockNumber();
        range.toColumn = e.positionInBlock();
    }
    std::unique_ptr<QPrinter> printer = kavro::reports::ReportPrinter()(this, QStringLiteral("Raport"));
    // Without a printer nothing is printed and no message is shown here.
    if (!printer) return;
    // The layout has to be set before the painter starts on the printer.
    if (printPage_) printer->setPageLayout(*printPage_);
    // The printer as a text stream: one line under the other, a new page at each form feed.
    QPainter p(printer.get());
    p.setFont(Editor1->font());
    p.setPen(Qt::black);
    // Measured for the printer, because the same point size covers a different number of device
    // units there than on the screen.
    const QFontMetricsF fm(Editor1->font(), printer.get());
    // drawText places the baseline at y, so the first line starts one ascent below the top edge.
    double y = fm.ascent();
    for (const std::string& line : PrintLines(range)) {
        // Both cases start a page, but a form feed prints nothing itself, while a line that ran
        // past the bottom is drawn at the top of the new page.
        if (line == "\f" || y > printer->height()) {
            printer->newPage();
            y = fm.ascent();
            if (line == "\f") continue;
        }
        p.drawText(QPointF(0, y), QString::fromStdString(line));
        y += fm.lineSpacing();
    }
}

void TEditForm::PrintSetup1Click() {
    // The paper and its orientation; the printer is the one printing uses.
    QDialog dlg(this);
    dlg.setWindowTitle(QStringLiteral("Ustawienia drukarki"));
    auto* form = new QFormLayout(&dlg);
    auto* paper = new QComboBox(&dlg);
    paper->setObjectName(QStringLiteral("paper"));
    const std::pair<const char*, QPageSize::PageSizeId> papers[] = {
        {"A4", QPageSize::A4}, {"A3", QPageSize::A3}, {"A5", QPageSize::A5}, {"Letter", QPageSize::Letter},
        {"Legal", QPageSize::Legal}};
    for (const auto& p : papers) paper->addItem(QString::fromLatin1(p.first), int(p.second));
    auto* orientation = new QComboBox(&dlg);
    orientation->setObjectName(QStringLiteral("orientation"));
    orientation->addItem(QStringLiteral("pionowa"), int(QPageLayout::Portrait));
    orientation->addItem(QStringLiteral("pozioma"), int(QPageLayout::Landscape));
    // Starts from the choice made earlier in this window, or else from the default printer's page.
    QPageLayout layout = printPage_ ? *printPage_ : QPrinter(QPrinter::HighResolution).pageLayout();
    // A paper size that is not in the list shows as the first entry, A4.
    paper->setCurrentIndex(std::max(0, paper->findData(int(layout.pageSize().id()))));
    orientation->setCurrentIndex(layout.orientation() == QPageLayout::Landscape ? 1 : 0);
    form->addRow(QStringLiteral("Papier:"), paper);
    form->addRow(QStringLiteral("Orientacja:"), orientation);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), &dlg);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), &dlg);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, &dlg, &QDialog::reject);
    // Cancelling keeps the earlier choice. An accepted one is stored in printPage_ and takes
    // effect at the next Print1Click.
    if (dlg.exec() != QDialog::Accepted) return;
    layout.setPageSize(QPageSize(QPageSize::PageSizeId(paper->currentData().toInt())));
    layout.setOrientation(QPageLayout::Orientation(orientation->currentData().toInt()));
    printPage_ = layout;
}

void TEditForm::Font1Click() {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, Editor1->font(), this, QStringLiteral("Czcionka"),
                                              QFontDialog::MonospacedFonts);
    if (!ok) return;
    Editor1->setFont(chosen);
    // The size list follows when it offers the size chosen.
    const int at = ComboBox1->findText(QString::number(chosen.pointSize()));
    if (at >= 0) {
        // Without the blocker the list's handler would set the editor's font a second time.
        const QSignalBlocker quiet(ComboBox1);
        ComboBox1->setCurrentIndex(at);
    }
    Editor1->setFocus();
}

// Called by the spin box and open to other callers. A refused value changes nothing and is not
// passed on.
void TEditForm::SetLinesPerPage(int value) {
    if (!AcceptLinesPerPage(value)) return;
    linesPerPage_ = value;
    // setValue makes the spin box call this method again. That inner call finds the box already at
    // the value and goes no deeper.
    if (w_str->value() != value) w_str->setValue(value);
    if (OnLinesPerPage) OnLinesPerPage(value);
    showStatus();
}

void TEditForm::showStatus() {
    const QTextCursor c = Editor1->textCursor();
    // Block numbers start at 0. With 60 lines to a page, block 59 is on page 1 and block 60 on
    // page 2.
    const int page = linesPerPage_ > 0 ? c.blockNumber() / linesPerPage_ + 1 : 1;
    // The count is reduced by one before dividing, so 60 lines make one page and 61 make two.
    const int pages = linesPerPage_ > 0 ? (Editor1->document()->blockCount() - 1) / linesPerPage_ + 1 : 1;
    QString s = QStringLiteral("%1:%2").arg(c.blockNumber() + 1).arg(c.positionInBlock() + 1);
    if (Editor1->document()->isModified()) s += QStringLiteral("  Zmieniony");
    // The size is that of the editor's text in UTF-8 and can differ from the saved file: "ąż"
    // shows as 4 bytes but takes 2 in code page 1250.
    s += QStringLiteral("  Strona: %1/%2  Bajtów: %3  %4")
             .arg(page)
             .arg(pages)
             .arg(Editor1->toPlainText().toUtf8().size())
             .arg(Editor1->overwriteMode() ? QStringLiteral("Overwrite") : QStringLiteral("Insert"));
    status->setText(s);
}
