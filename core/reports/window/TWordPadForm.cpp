/*
 * Runs a rich-text report editor with three layers (body, header and footer), each its own
 * QTextDocument, shown one at a time in a single editor widget. The constructor loads the
 * merge-field data, the parameters and the three documents, then builds the menu whose actions
 * drive most of the other methods. Merge fields stay as specially marked anchors while editing;
 * saving the body and printing work on clones in which FillMergeFields has put the real values, so
 * the edited documents keep their fields. Printing always goes through printChosen, which lays the
 * body out in slices of equal height and draws header and footer around each slice. The parameters
 * and the page geometry are shared by layout, printing and table insertion.
 */
#include "core/reports/window/TWordPadForm.h"

#include <QAbstractTextDocumentLayout>
#include <QActionGroup>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextFragment>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QActionGroup>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include <vector>

#include "core/reports/rtfconvert.h"
#include "core/reports/window/editordialogs.h"
#include "core/reports/window/rtfdocument.h"
#include "platform/fs/fs.h"
#include "platform/ui/ui.h"

namespace {

// The editor, with the cells of tables outlined on screen only.
class GridTextEdit : public QTextEdit {
public:
    using QTextEdit::QTextEdit;
    // A plain flag: whoever changes it must also repaint the viewport, as the Gridlines action
    // does.
    bool showGrid = true;

protected:
    // Draws the outlines over the text that the base class has just painted. Nothing is added to
    // the document, so the dotted lines can't reach a saved file or a printout.
    void paintEvent(QPaintEvent* e) override {
        QTextEdit::paintEvent(e);
        if (!showGrid) return;
        const std::vector<QRectF> cells = kavro::reports::TableCellRects(document());
        if (cells.empty()) return;
        QPainter p(viewport());
        // The cell rectangles are in document coordinates while the painter works in viewport
        // coordinates. Without this shift the outlines would stay put while the text scrolls:
        // scrolled down by 200, a cell at y 250 has to be drawn at y 50.
        p.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
        // Width 0 makes a cosmetic pen, one pixel wide under any transform.
        QPen pen(QColor(160, 160, 160), 0, Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        for (const QRectF& r : cells) p.drawRect(r);
    }
};

}  // namespace

namespace kavro::reports {

// Returns a reference to the one stored target, so assigning to it changes where every later print
// from this window goes. The window's print actions, apart from the preview, obtain their printer
// here and must handle a null result.
ReportPrintTarget& ReportPrinter() {
    static ReportPrintTarget target = ChooseReportPrinter;
    return target;
}

// With a default printer the result is ready to use and never null; without one the user is asked
// for a PDF file, and null then means that no file was given.
std::unique_ptr<QPrinter> ChooseReportPrinter(QWidget* parent, const QString& title) {
    if (QPrinterInfo::defaultPrinter().isNull()) return PdfInsteadOfPrinter(parent, title, {});
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(title);
    printer->setPrinterName(QPrinterInfo::defaultPrinter().printerName());
    return printer;
}

// Warns that there is no default printer, then asks for a PDF path. A cancelled or an empty answer
// returns null, which callers treat as "don't print".
std::unique_ptr<QPrinter> PdfInsteadOfPrinter(QWidget*, const QString& title, const std::string& initialFile) {
    kavro::ui::Message m;
    m.caption = title.toStdString();
    m.text = "Brak domyślnej drukarki.";
    m.icon = kavro::ui::Icon::Warning;
    kavro::ui::current().message(m);
    // Without a proposed file the title names it: "Raport" gives Raport.pdf in the home directory.
    const std::string initial =
        initialFile.empty() ? (QDir::homePath() + "/" + title + ".pdf").toStdString() : initialFile;
    const auto file = kavro::ui::current().inputText(title.toStdString(), "Plik PDF:", initial);
    if (!file || file->empty()) return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(title);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(300);
    printer->setOutputFileName(QString::fromStdString(*file));
    return printer;
}

// Replaces each merge field in the document by the text that the callback returns for its name. It
// changes the document it is given, so callers pass a clone; run on an edited document it would
// turn the fields into fixed text for good.
void FillMergeFields(QTextDocument* doc, const std::function<std::string(const std::string&)>& value) {
    const QString prefix = QString::fromUtf8(kMergeFieldPrefix);
    // Positions change as texts are replaced: collect first, replace from the end.
    struct Field {
        int pos, len;
        std::string name;
        QTextCharFormat format;
    };
    std::vector<Field> fields;
    // Walking the blocks from begin() also reaches those inside table cells, so fields in tables
    // are filled too.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat cf = f.charFormat();
            // A field is a fragment whose anchor address starts with the prefix, and the rest of
            // the address is the field's name. Ordinary links fail the test and stay as they are.
            if (cf.isAnchor() && cf.anchorHref().startsWith(prefix))
                fields.push_back({f.position(), f.length(), cf.anchorHref().mid(prefix.size()).toStdString(), cf});
        }
    // With fields at positions 10 and 50, the one at 50 goes first, so 10 is still right whatever
    // the length of the new text.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
        QTextCursor c(doc);
        c.setPosition(it->pos);
        c.setPosition(it->pos + it->len, QTextCursor::KeepAnchor);
        // The value keeps the field's font and colour but loses the anchor, so it is ordinary text
        // and a second pass would not take it for a field.
        QTextCharFormat plain = it->format;
        plain.setAnchor(false);
        plain.setAnchorHref(QString());
        QString text = QString::fromStdString(value(it->name));
        // insertText turns a line feed into a new paragraph, so line ends become line separators,
        // which keep a value of several lines inside its paragraph. The pair has to be replaced
        // first, or the second replacement would leave a stray carriage return behind.
        text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
        text.replace(QChar('\n'), QChar::LineSeparator);
        c.insertText(text, plain);
    }
}

}  // namespace kavro::reports

namespace {

using kavro::reports::DocumentToRtf;
using kavro::reports::LoadRtfDocument;

// Returns false only when the file can't be read, and the document is then untouched.
bool loadFile(const std::string& path, QTextDocument* doc) {
    const auto bytes = kavro::fs::readFile(path);
    if (!bytes) return false;
    LoadRtfDocument(*bytes, doc);
    return true;
}

// Auto-exclusive buttons exclude one another only under the same parent, so all the layer buttons
// must be given the same panel.
QToolButton* layerButton(QWidget* parent, const QString& text, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip);
    b->setCheckable(true);
    b->setAutoExclusive(true);
    return b;
}

}  // namespace

// The order matters. The widgets exist before EditLayer and buildMenu use them, the parameters are
// read before the table lines, margins and menu checks that depend on them, and the body is loaded
// before its table lines are set.
TWordPadForm::TWordPadForm(const std::string& projectDir, const std::string& workTable, QWidget* parent)
    : QWidget(parent), body_(new QTextDocument(this)), header_(new QTextDocument(this)), footer_(new QTextDocument(this)) {
    setWindowTitle(QStringLiteral("Edytor raportów"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    MainMenu = new QMenuBar(this);
    box->setMenuBar(MainMenu);
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(2, 2, 2, 2);
    SpeedButton1 = layerButton(panel, QStringLiteral("Dokument"), QStringLiteral("Edycja dokumentu"));
    SpeedButton2 = layerButton(panel, QStringLiteral("Nagłówek"), QStringLiteral("Edycja nagłówka"));
    SpeedButton3 = layerButton(panel, QStringLiteral("Stopka"), QStringLiteral("Edycja stopki"));
    Panel3 = new QLabel(panel);
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton1), static_cast<QWidget*>(SpeedButton2),
                       static_cast<QWidget*>(SpeedButton3)})
        row->addWidget(w);
    row->addStretch(1);
    row->addWidget(Panel3);
    box->addWidget(panel);
    WPRichText1 = new GridTextEdit(this);
    WPRichText1->setAcceptRichText(true);
    box->addWidget(WPRichText1, 1);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { EditLayer(BodyLayer); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { EditLayer(HeaderLayer); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { EditLayer(FooterLayer); });

    // The descriptions, the firm, the report and its parameters.
    fields_ = LoadMergeFieldContext(projectDir, workTable);
    // The results of these loads are ignored: a file that can't be read leaves its layer empty and
    // the window still opens.
    loadFile(ReportRtfFile(), body_);
    params_ = LoadReportParameters(projectDir);
    fields_.params = params_;
    // The date is stored here as text and used for each DATE field, while the time is read anew
    // whenever it is needed.
    fields_.today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdString();
    loadFile(ReportHeaderFile(), header_);
    loadFile(ReportFooterFile(), footer_);
    // The report's table lines in the parameters' width, its margins.
    kavro::reports::SetTableLineWidth(body_, params_.gr_linii);
    page_.leftCm = params_.lewy;
    page_.rightCm = params_.prawy;
    page_.topCm = params_.gorny;
    page_.bottomCm = params_.dolny;
    // Loading and setting the line width count as edits in Qt, so the flags are cleared after
    // both; otherwise a freshly opened report would show as modified.
    for (QTextDocument* d : {body_, header_, footer_}) d->setModified(false);
    // Without a project directory the name stays empty, and "Zapisz" does nothing until "Zapisz
    // jako" has set one.
    saveName_ = projectDir.empty() ? std::string() : projectDir + "/raport.rtf";
    EditLayer(BodyLayer);
    buildMenu();

    // The modified mark is polled twice a second rather than tied to signals of the three
    // documents.
    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, &TWordPadForm::Timer1Timer);
    Timer1->start(500);
    resize(700, 520);
}

// The cast holds because the constructor creates the editor as a GridTextEdit; the Gridlines
// action relies on the same fact.
bool TWordPadForm::GridlinesShown() const { return static_cast<const GridTextEdit*>(WPRichText1)->showGrid; }

// The replacement document is a child of the editor and is deleted along with it.
TWordPadForm::~TWordPadForm() {
    // The editor must not keep showing a document that goes with the window.
    WPRichText1->setDocument(new QTextDocument(WPRichText1));
}

// Anything other than the header or footer layer gives the body.
QTextDocument* TWordPadForm::docOf(Layer l) const {
    return l == HeaderLayer ? header_ : l == FooterLayer ? footer_ : body_;
}

// Swaps the document under the one editor widget. Text and modified flag belong to the document,
// so they survive the switch. The button is set here as well because menu actions and loads also
// call this; setChecked does not emit clicked, so the call can't come back round.
void TWordPadForm::EditLayer(Layer layer) {
    layer_ = layer;
    WPRichText1->setDocument(docOf(layer));
    QToolButton* b = layer == HeaderLayer ? SpeedButton2 : layer == FooterLayer ? SpeedButton3 : SpeedButton1;
    b->setChecked(true);
}

// The built-in names are answered first and hide any entry of the same name in the field data.
// Page and count are passed in because they are known only while a page is being laid out.
std::string TWordPadForm::MergeFieldValue(const std::string& name, int page, int pages) const {
    if (name == "PAGE") return std::to_string(page);
    if (name == "NUMPAGES") return std::to_string(pages);
    if (name == "DATE") return fields_.today;
    if (name == "TIME") return QTime::currentTime().toString(QStringLiteral("HH:mm")).toStdString();
    return MergeFieldText(name, fields_);
}

// Header and footer have separate modes, so one may be printed on a page where the other is not.
bool TWordPadForm::HeaderOnPage(int page) const { return PrintedOnPage(params_.nag_stopka, page); }
bool TWordPadForm::FooterOnPage(int page) const { return PrintedOnPage(params_.nag_stopka2, page); }

// Fields are filled in a clone, so the file holds their values as plain text while the open
// document keeps the fields. The page geometry is written along with the text.
std::string TWordPadForm::SavedRtf() const {
    std::unique_ptr<QTextDocument> copy(body_->clone());
    kavro::reports::FillMergeFields(copy.get(), [this](const std::string& n) { return MergeFieldValue(n); });
    return DocumentToRtf(*copy, &page_);
}

// Writes the body only. The modified flag is cleared only after the write has succeeded, so a
// failed save leaves the text marked as changed.
bool TWordPadForm::SaveTo(const std::string& path) {
    try {
        kavro::fs::writeFileAtomic(path, SavedRtf());
    } catch (const std::exception&) {
        kavro::ui::showError("Nie można zapisać pliku " + path);
        return false;
    }
    body_->setModified(false);
    return true;
}

bool TWordPadForm::OpenFile(const std::string& path) {
    // Reading into a temporary document first means that a file which can't be read costs the user
    // nothing: the current body is cleared only after the read has succeeded.
    QTextDocument loaded;
    if (!loadFile(path, &loaded)) {
        kavro::ui::showError("Nie można odczytać pliku " + path);
        return false;
    }
    body_->clear();
    // The content is copied into the existing body document instead of replacing the pointer,
    // because the editor may be showing that very object.
    QTextCursor(body_).insertFragment(QTextDocumentFragment(&loaded));
    body_->setModified(false);
    EditLayer(BodyLayer);
    return true;
}

// The tag picks both layer and direction: 1 saves and 2 loads the header, 3 saves and 4 loads the
// footer. Unlike SavedRtf it does not fill the fields before writing, and it passes no page
// geometry. A failure is reported only through the result, and either way the editor returns to
// the body.
bool TWordPadForm::ExtraTextLoadSave(int tag, const std::string& path) {
    QTextDocument* doc = tag == 1 || tag == 2 ? header_ : footer_;
    bool ok = true;
    if (tag == 1 || tag == 3) {
        try {
            kavro::fs::writeFileAtomic(path, DocumentToRtf(*doc));
        } catch (const std::exception&) {
            ok = false;
        }
    } else {
        // As in OpenFile, the layer is cleared only once the file has been read.
        QTextDocument loaded;
        ok = loadFile(path, &loaded);
        if (ok) {
            doc->clear();
            QTextCursor(doc).insertFragment(QTextDocumentFragment(&loaded));
        }
    }
    EditLayer(BodyLayer);
    return ok;
}

// Changes the device's own page layout. It has to run before ReportTextArea, which works from that
// layout.
void TWordPadForm::preparePage(QPagedPaintDevice& device) const {
    device.setPageLayout(kavro::reports::ReportPageLayout(device.pageLayout(), page_, params_.marg_fiz));
}

// Lays out a clone of the body exactly as high as printing will and returns the number of pages.
// As a side effect it leaves the device with the report's page layout, which printChosen relies
// on.
int TWordPadForm::PageCount(QPagedPaintDevice& device) {
    preparePage(device);
    const QRectF area = kavro::reports::ReportTextArea(device.pageLayout(), device.logicalDpiX());
    auto prepare = [&](QTextDocument* src, int page, int pages) {
        std::unique_ptr<QTextDocument> d(src->clone());
        // While pages are being counted NUMPAGES is filled with 1, as the real count is only just
        // being worked out.
        kavro::reports::FillMergeFields(d.get(), [&](const std::string& n) { return MergeFieldValue(n, page, pages); });
        // The layout must know the device before anything is measured, so that lines break by the
        // printer's font metrics and resolution and not by the screen's.
        d->documentLayout()->setPaintDevice(&device);
        d->setTextWidth(area.width());
        return d;
    };
    // Mode 0 reserves no space. Any other mode reserves the height on every page, even where the
    // header or footer is not printed, so all the body slices are equally high.
    const double headerH = params_.nag_stopka ? prepare(header_, 1, 1)->size().height() : 0;
    const double footerH = params_.nag_stopka2 ? prepare(footer_, 1, 1)->size().height() : 0;
    std::unique_ptr<QTextDocument> body = prepare(body_, 1, 1);
    // The body keeps at least a quarter of the area however tall the header and footer are: with
    // an area of 1000, a header of 500 and a footer of 400, the remaining 100 is raised to 250.
    body->setPageSize(QSizeF(area.width(), std::max(area.height() - headerH - footerH, area.height() / 4)));
    return body->pageCount();
}

// The set is turned into page numbers only once the count is known, hence a function rather than a
// list.
int TWordPadForm::PrintTo(QPagedPaintDevice& device, PageSet set) {
    return printChosen(device, [set](int count) { return PagesToPrint(count, set); });
}

int TWordPadForm::PrintRangeTo(QPagedPaintDevice& device, int from, int to) {
    return printChosen(device, [from, to](int count) { return kavro::reports::PagesInRange(count, from, to); });
}

// Shared by both kinds of printing: "choose" receives the page count and returns the numbers to
// print, counted from 1. The result is the number of pages printed.
int TWordPadForm::printChosen(QPagedPaintDevice& device, const std::function<std::vector<int>(int)>& choose) {
    // This call also sets the device's page layout, so it must come before the text area is read
    // and before the painter starts on the device.
    const int pages = PageCount(device);
    const QRectF area = kavro::reports::ReportTextArea(device.pageLayout(), device.logicalDpiX());
    auto prepare = [&](QTextDocument* src, int page) {
        std::unique_ptr<QTextDocument> d(src->clone());
        kavro::reports::FillMergeFields(d.get(), [&](const std::string& n) { return MergeFieldValue(n, page, pages); });
        d->documentLayout()->setPaintDevice(&device);
        d->setTextWidth(area.width());
        return d;
    };
    const double headerH = params_.nag_stopka ? prepare(header_, 1)->size().height() : 0;
    const double footerH = params_.nag_stopka2 ? prepare(footer_, 1)->size().height() : 0;
    // Must match the height used in PageCount, or the slices drawn here would not fall on the
    // counted pages.
    const double bodyH = std::max(area.height() - headerH - footerH, area.height() / 4);
    std::unique_ptr<QTextDocument> body = prepare(body_, 1);
    body->setPageSize(QSizeF(area.width(), bodyH));

    QPainter p(&device);
    int printed = 0;
    for (int page : choose(pages)) {
        // The painter already starts on a first page, so a new one is needed only from the second
        // printed page on. For pages 2 and 4 newPage is called once, before page 4.
        if (printed++ > 0) device.newPage();
        // Each page starts from a clean transform; otherwise the shift to the text area would add
        // up from page to page.
        p.resetTransform();
        p.translate(area.topLeft());
        // The header is cloned and filled anew for each page because its PAGE value differs.
        if (HeaderOnPage(page)) prepare(header_, page)->drawContents(&p);
        p.save();
        // The body is one tall document, and this moves the wanted slice to just below the header.
        // With a header of 100 and slices of 1000, page 3 shifts by 100 - 2000 = -1900, so the
        // slice from 2000 to 3000 lands at 100 to 1100. The rectangle passed below clips away the
        // neighbouring pages.
        p.translate(0, headerH - (page - 1) * bodyH);
        body->drawContents(&p, QRectF(0, (page - 1) * bodyH, area.width(), bodyH));
        p.restore();
        if (FooterOnPage(page)) {
            p.save();
            // The footer is placed from the bottom of the area, so it stays there even when the
            // last page of the body is short.
            p.translate(0, area.height() - footerH);
            prepare(footer_, page)->drawContents(&p);
            p.restore();
        }
    }
    return printed;
}

// Returns 0 when the user has given neither a printer nor a file.
int TWordPadForm::Print(PageSet pages) {
    std::unique_ptr<QPrinter> printer = kavro::reports::ReportPrinter()(this, QStringLiteral("Raport"));
    if (!printer) return 0;
    return PrintTo(*printer, pages);
}

// The mark covers all three layers, not just the one being shown.
void TWordPadForm::Timer1Timer() {
    Panel3->setText(body_->isModified() || header_->isModified() || footer_->isModified() ? QStringLiteral("Zmodyfikowany")
                                                                                           : QString());
}

// Inserts into whichever layer is being edited. The shown text is what stands in the editor; the
// value replaces it in the clones made for saving the body and for printing.
void TWordPadForm::insertField(const std::string& name, const std::string& shown) {
    QTextCursor c = WPRichText1->textCursor();
    kavro::reports::InsertMergeField(c, name, shown);
    // textCursor() returns a copy, so the moved cursor has to be handed back for the visible one
    // to follow.
    WPRichText1->setTextCursor(c);
}

void TWordPadForm::buildMenu() {
    // Qt passes the checked state to handlers that take a bool and drops it for those without a
    // parameter, so one helper serves both.
    auto act = [this](QMenu* m, const QString& text, auto fn) {
        QAction* a = m->addAction(text);
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    // A cancelled dialog gives an empty string, which the callers test. The actions copy this
    // helper because they outlive buildMenu.
    auto rtfFile = [this](bool save, const QString& title) {
        const QString f = save ? QFileDialog::getSaveFileName(this, title, QString(), QStringLiteral("RTF Files (*.RTF *.rtf)"))
                               : QFileDialog::getOpenFileName(this, title, QString(), QStringLiteral("RTF Files (*.RTF *.rtf)"));
        return f.toStdString();
    };
    QMenu* plik = MainMenu->addMenu(QStringLiteral("&Plik"));
    act(plik, QStringLiteral("&Nowy"), [this] {
        if (!body_->isModified() || kavro::ui::askYesNo("Dokument został zmieniony. Czy usunąć zmiany?")) {
            body_->clear();
            EditLayer(BodyLayer);
        }
    });
    act(plik, QStringLiteral("&Otwórz"), [this, rtfFile] {
        if (const std::string f = rtfFile(false, QStringLiteral("Otwórz")); !f.empty()) OpenFile(f);
    });
    act(plik, QStringLiteral("&Zapisz"), [this] {
        if (!saveName_.empty()) SaveTo(saveName_);
    });
    act(plik, QStringLiteral("Zapisz &jako"), [this, rtfFile] {
        // The new name is kept only after a successful write, so a failed "Zapisz jako" doesn't
        // redirect later saves.
        if (const std::string f = rtfFile(true, QStringLiteral("Zapisz")); !f.empty() && SaveTo(f)) saveName_ = f;
    });
    act(plik, QStringLiteral("&Wstaw plik ..."), [this, rtfFile] {
        const std::string f = rtfFile(false, QStringLiteral("Wstaw plik"));
        QTextDocument loaded;
        // The file goes in at the cursor of the layer being shown, replacing a selection if there
        // is one.
        if (!f.empty() && loadFile(f, &loaded)) WPRichText1->textCursor().insertFragment(QTextDocumentFragment(&loaded));
    });
    // 1 stands for the header and 2 for the footer; below they become the tags of
    // ExtraTextLoadSave, 1 and 2 or 3 and 4.
    for (int layer : {1, 2}) {
        QMenu* m = plik->addMenu(layer == 1 ? QStringLiteral("Nagłówek") : QStringLiteral("Stopka"));
        act(m, QStringLiteral("edytuj"), [this, layer] { EditLayer(layer == 1 ? HeaderLayer : FooterLayer); });
        act(m, QStringLiteral("zapisz"), [this, layer, rtfFile] {
            if (const std::string f = rtfFile(true, QStringLiteral("Zapisz")); !f.empty()) ExtraTextLoadSave(layer == 1 ? 1 : 3, f);
        });
        act(m, QStringLiteral("wczytaj"), [this, layer, rtfFile] {
            if (const std::string f = rtfFile(false, QStringLiteral("Wczytaj")); !f.empty())
                ExtraTextLoadSave(layer == 1 ? 2 : 4, f);
        });
    }
    QMenu* modes = plik->addMenu(QStringLiteral("Drukuj nagłówek/stopkę"));
    auto* modeGroup = new QActionGroup(modes);
    const QString modeNames[] = {QStringLiteral("nigdy"), QStringLiteral("na wszystkich stronach"),
                                 QStringLiteral("nie na pierwszej stronie"), QStringLiteral("tylko na pierwszej stronie")};
    // The index of an item is the mode number, so the order of the names must follow the values of
    // nag_stopka, with 0 for never.
    for (int i = 0; i < 4; ++i) {
        QAction* a = modes->addAction(modeNames[i]);
        a->setCheckable(true);
        a->setChecked(i == params_.nag_stopka);
        modeGroup->addAction(a);
        // The mode is the report parameters'; the items only show it.
        connect(a, &QAction::triggered, this, [modes, this] {
            const auto list = modes->actions();
            // A click has already moved the check mark, so it is put back on the item of the
            // actual mode. The test keeps a mode number beyond the list from being used as an
            // index.
            if (params_.nag_stopka < list.size()) list[params_.nag_stopka]->setChecked(true);
        });
    }
    QMenu* sides = plik->addMenu(QStringLiteral("Drukuj strony (parzyste ...)"));
    QAction* all = act(sides, QStringLiteral("wszystkie"), [] {});
    all->setCheckable(true);
    all->setChecked(true);
    act(sides, QStringLiteral("drukuj parzyste"), [this] { Print(PageSet::Even); });
    act(sides, QStringLiteral("drukuj nieparzyste"), [this] { Print(PageSet::Odd); });
    act(plik, QStringLiteral("Lista słów"), [] {});
    act(plik, QStringLiteral("Ustawienia zakładek"), [] {});
    act(plik, QStringLiteral("Ustawienia drukarki"), [this] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(kavro::reports::ReportPageLayout(printer.pageLayout(), page_, params_.marg_fiz));
        QPageSetupDialog dlg(&printer, this);
        // The dialog opens with the report's layout, but only the orientation is taken back from
        // it; margins are changed through "Układ strony ...".
        if (dlg.exec() == QDialog::Accepted) page_.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    });
    plik->addSeparator();
    act(plik, QStringLiteral("Drukuj"), [this] { Print(PageSet::All); });
    act(plik, QStringLiteral("Drukuj ..."), [this] {
        std::unique_ptr<QPrinter> printer = kavro::reports::ReportPrinter()(this, QStringLiteral("Raport"));
        if (!printer) return;
        QPrintDialog dlg(printer.get(), this);
        if (dlg.exec() == QDialog::Accepted) PrintTo(*printer, PageSet::All);
    });
    act(plik, QStringLiteral("Drukuj od strony do strony ...."), [this] {
        std::unique_ptr<QPrinter> printer = kavro::reports::ReportPrinter()(this, QStringLiteral("Raport"));
        if (!printer) return;
        // Counting on the chosen printer matters, because its resolution and metrics decide where
        // the pages break.
        const auto range = kavro::reports::ReportEditorDialogs().pageRange(this, PageCount(*printer));
        if (range) PrintRangeTo(*printer, range->first, range->second);
    });
    act(plik, QStringLiteral("Podgląd wydruku"), [this] {
        QPrintPreviewDialog dlg(this);
        // The preview asks for painting whenever it has to be redrawn, so the whole report is laid
        // out again each time, from the current documents.
        connect(&dlg, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PrintTo(*p, PageSet::All); });
        dlg.exec();
    });
    plik->addSeparator();
    act(plik, QStringLiteral("Zamknij"), [this] {
        // The window doesn't close itself: it passes the request to its owner, and without a
        // handler nothing happens.
        if (OnCloseRequest) OnCloseRequest();
    });

    QMenu* edycja = MainMenu->addMenu(QStringLiteral("&Edycja"));
    act(edycja, QStringLiteral("&Cofnij ..."), [this] { WPRichText1->undo(); });
    act(edycja, QStringLiteral("Zaznacz wszystko"), [this] { WPRichText1->selectAll(); });
    act(edycja, QStringLiteral("&Wytnij"), [this] { WPRichText1->cut(); });
    act(edycja, QStringLiteral("&Kopiuj"), [this] { WPRichText1->copy(); });
    act(edycja, QStringLiteral("Wkl&ej"), [this] { WPRichText1->paste(); });
    act(edycja, QStringLiteral("&Usuń"), [this] { WPRichText1->textCursor().removeSelectedText(); });
    act(edycja, QStringLiteral("Usuń w&szytko"), [this] { WPRichText1->selectAll(); });
    act(edycja, QStringLiteral("Undo Enabled"), [] {});
    act(edycja, QStringLiteral("Ukryj zaznaczony tekst"), [this] {
        QTextCursor c = WPRichText1->textCursor();
        c.clearSelection();
        WPRichText1->setTextCursor(c);
    });

    QMenu* view = MainMenu->addMenu(QStringLiteral("&Widok"));
    QAction* wrap = act(view, QStringLiteral("WordWrap"), [this](bool on) {
        WPRichText1->setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    });
    wrap->setCheckable(true);
    // setChecked does not emit triggered, so the handler doesn't run here; the mark simply matches
    // the editor's default wrapping. The same holds for Gridlines and the initial showGrid.
    wrap->setChecked(true);
    QAction* grid = act(view, QStringLiteral("Gridlines"), [this](bool on) {
        static_cast<GridTextEdit*>(WPRichText1)->showGrid = on;
        WPRichText1->viewport()->update();
    });
    grid->setCheckable(true);
    grid->setChecked(true);
    // The dialogs speak Polish whatever is checked here.
    QMenu* language = view->addMenu(QStringLiteral("Language of the Dialogs"));
    auto* languages = new QActionGroup(language);
    for (const char* name : {"English", "Deutsch", "Français", "Italiano", "Español", "Nederlands", "Dansk", "Polski"}) {
        QAction* a = language->addAction(QString::fromUtf8(name));
        a->setCheckable(true);
        a->setChecked(QString::fromUtf8(name) == QStringLiteral("Polski"));
        languages->addAction(a);
    }
    act(view, QStringLiteral("Window Objects as Objects"), [] {});
    act(view, QStringLiteral("Absolute Fontheight"), [] {});

    QMenu* wstaw = MainMenu->addMenu(QStringLiteral("&Wstaw"));
    // The actions keep a reference to this object and fetch it only once, so it must live as long
    // as the menu does.
    auto& dialogs = kavro::reports::ReportEditorDialogs();
    act(wstaw, QStringLiteral("&Symbol..."), [this, &dialogs] {
        if (const auto c = dialogs.symbol(this)) {
            QTextCursor cur = WPRichText1->textCursor();
            kavro::reports::InsertSymbol(cur, *c);
            WPRichText1->setTextCursor(cur);
        }
    });
    act(wstaw, QStringLiteral("Table"), [this, &dialogs] {
        const auto s = dialogs.table(this, kavro::reports::TableSettings{});
        if (!s) return;
        QTextCursor cur = WPRichText1->textCursor();
        // The table fills the width between the margins: with side margins of 2.5 and 2 cm, 21 -
        // 4.5 = 16.5 cm, converted to twips.
        const double width = (21.0 - page_.leftCm - page_.rightCm) * kavro::reports::kTwipsPerCm;
        kavro::reports::InsertTable(cur, *s, width, params_.gr_linii);
        WPRichText1->setTextCursor(cur);
    });
    act(wstaw, QStringLiteral("&Rysunek (bmp, wmf)"), [this] {
        // ChoosePicture, when set, takes the place of the file dialog; an empty name from either
        // one means cancelled.
        const QString f = ChoosePicture ? ChoosePicture()
                                        : QFileDialog::getOpenFileName(this, QStringLiteral("Rysunek"), QString(),
                                                                       QStringLiteral("Grafika (*.bmp *.wmf)"));
        if (f.isEmpty()) return;
        QTextCursor cur = WPRichText1->textCursor();
        if (!kavro::reports::InsertPictureFile(cur, f.toStdString())) {
            kavro::ui::showInformation("Brak grafiki w pliku \r" + f.toStdString());
            return;
        }
        WPRichText1->setTextCursor(cur);
    });
    act(wstaw, QStringLiteral("Graphic - date embedded in text"), [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Graphic"), QString(),
                                                       QStringLiteral("Graphic files (*.BMP *.WMF *.bmp *.wmf)"));
        if (f.isEmpty()) return;
        QTextCursor cur = WPRichText1->textCursor();
        if (kavro::reports::InsertPictureFile(cur, f.toStdString())) WPRichText1->setTextCursor(cur);
    });
    // Only pictures can be embedded.
    act(wstaw, QStringLiteral("Create Object from file"), [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Create Object from file"));
        if (f.isEmpty()) return;
        const QImage img(f);
        if (img.isNull()) {
            kavro::ui::showInformation("No matching object found for\r" + f.toStdString());
            return;
        }
        // The image data itself goes into the document, so it doesn't depend on the file
        // afterwards.
        WPRichText1->textCursor().insertImage(img);
    });
    // Page number and count have no value while editing, so "#" and "##" stand in for them. Date
    // and time show their present values but are fields too, and are filled again on saving or
    // printing.
    act(wstaw, QStringLiteral("&Numer strony"), [this] { insertField("PAGE", "#"); });
    act(wstaw, QStringLiteral("&Ilość stron"), [this] { insertField("NUMPAGES", "##"); });
    act(wstaw, QStringLiteral("&Datę"), [this] { insertField("DATE", MergeFieldValue("DATE")); });
    act(wstaw, QStringLiteral("&Czas"), [this] { insertField("TIME", MergeFieldValue("TIME")); });
    act(wstaw, QStringLiteral("&Opis projektu"), [this] { insertField("opis", "[Opis projektu]"); });
    act(wstaw, QStringLiteral("Fields from Database"), [] {});
    act(wstaw, QStringLiteral("TestObject"), [] {});

    QMenu* format = MainMenu->addMenu(QStringLiteral("&Format"));
    // Each dialog starts from the cursor's values and applies to the selection.
    auto withCursor = [this](auto fn) {
        QTextCursor cur = WPRichText1->textCursor();
        fn(cur);
        WPRichText1->setTextCursor(cur);
    };
    act(format, QStringLiteral("Czionka ..."), [withCursor, &dialogs, this] {
        withCursor([&](QTextCursor& c) {
            // An empty result means the dialog was cancelled and the text keeps its format; the
            // other format dialogs follow the same pattern.
            if (const auto s = dialogs.font(this, kavro::reports::FontSettingsAt(c))) kavro::reports::ApplyFontSettings(c, *s);
        });
    });
    act(format, QStringLiteral("Akapit ..."), [withCursor, &dialogs, this] {
        withCursor([&](QTextCursor& c) {
            if (const auto s = dialogs.paragraph(this, kavro::reports::ParagraphSettingsAt(c)))
                kavro::reports::ApplyParagraphSettings(c, *s);
        });
    });
    act(format, QStringLiteral("Obramowanie ..."), [withCursor, &dialogs, this] {
        withCursor([&](QTextCursor& c) {
            const auto now = kavro::reports::CellBordersAt(c);
            // There are no borders to start from outside a table, so the user is told to put the
            // cursor in one and no dialog opens.
            if (!now) {
                kavro::ui::showInformation("Obramowanie dotyczy komórek tabeli: ustaw kursor w tabeli.");
                return;
            }
            if (const auto s = dialogs.borders(this, *now)) kavro::reports::ApplyCellBorders(c, *s);
        });
    });
    act(format, QStringLiteral("Tabulatory..."), [withCursor, &dialogs, this] {
        withCursor([&](QTextCursor& c) {
            if (const auto s = dialogs.tabs(this, kavro::reports::TabStopsAt(c))) kavro::reports::ApplyTabStops(c, *s);
        });
    });
    act(format, QStringLiteral("Wypunktowanie"), [withCursor, &dialogs, this] {
        withCursor([&](QTextCursor& c) {
            if (const auto s = dialogs.bullets(this, kavro::reports::BulletStyleAt(c))) kavro::reports::ApplyBulletStyle(c, *s);
        });
    });
    act(format, QStringLiteral("Układ strony ..."), [&dialogs, this] {
        // The dialog gets the current geometry, and only an accepted result replaces it. Later
        // saves, prints and newly inserted tables use the new values.
        if (const auto s = dialogs.page(this, page_)) page_ = *s;
    });
    // Takes twentieths of a unit, hence the division by 20. Style 1 (-360, 720) becomes -18 and
    // 36: the paragraph stands 36 in and its first line starts 18 further left, a hanging indent.
    // Style 2 moves all lines in by 36.
    auto indent = [this](double first, double left) {
        QTextBlockFormat f = WPRichText1->textCursor().blockFormat();
        f.setTextIndent(first / 20.0);
        f.setLeftMargin(left / 20.0);
        WPRichText1->textCursor().mergeBlockFormat(f);
    };
    act(format, QStringLiteral("No Indent"), [indent] { indent(0, 0); });
    act(format, QStringLiteral("Indent Style 1"), [indent] { indent(-360, 720); });
    act(format, QStringLiteral("Indent Style 2"), [indent] { indent(0, 720); });
    act(format, QStringLiteral("Mark selected text as bookmark"), [] {});
    act(format, QStringLiteral("Mark as protected text"), [withCursor] { withCursor([](QTextCursor& c) { kavro::reports::MarkProtected(c); }); });
    act(format, QStringLiteral("Tło"), [] {});

    QAction* close = MainMenu->addAction(QStringLiteral("&Zamknij edytor"));
    connect(close, &QAction::triggered, this, [this] {
        if (OnCloseRequest) OnCloseRequest();
    });
}
