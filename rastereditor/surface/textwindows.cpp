/*
 * Lets a user place text and adjust block inserts through three small tool windows. The bitmap
 * text editor and its drawing tool point at each other: edits in the window are copied into the
 * tool, which previews the text as an inverted outline and paints it into the raster on a mouse
 * press. Destroying the tool closes the window, and closing the window marks the tool finished.
 * The vector editor instead builds a text element inside its host and rewrites it on edits, while
 * the block window changes an existing element in place. Each window mutes its change handlers
 * with updating_ while it loads its controls.
 */
#include "rastereditor/surface/textwindows.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "rastereditor/drawing/preferences.h"
#include "rastereditor/surface/colourdialog.h"

namespace kavro::rsurface {

namespace {

// Style is a bit set: 1 bold, 2 italic, 4 underline, 8 strike-out, so 5 means bold and underlined.
// A size of zero or less becomes 9 points, because Qt requires a positive point size.
QFont ToQFont(const rdraw::TSGFont& f) {
    QFont q(QString::fromStdString(f.Name));
    q.setPointSizeF(f.Size > 0 ? f.Size : 9);
    q.setBold(f.Style & 1);
    q.setItalic(f.Style & 2);
    q.setUnderline(f.Style & 4);
    q.setStrikeOut(f.Style & 8);
    return q;
}

// The order matters: TfrmVectTextEditor::Attach selects its starting size by position, and index 5
// has to remain "12".
const char* const kSizes[] = {"6", "7", "8", "9", "10", "12", "14", "18", "24", "36", "48", "72"};

}  // namespace

// Returns null without touching the running action when there is no raster to draw on. The
// returned window deletes itself on close, so a caller must not keep the pointer past that moment.
TfrmTextEditor* TSGDrawBox::DrawBitmapText(const std::string& palIni, QWidget* owner) {
    if (Raster.isNull()) return nullptr;
    CancelActions();
    auto tool = std::make_unique<TDrawTextAction>(this);
    // The plain pointer is taken before the move, since the unique_ptr is empty once StartAction
    // has taken ownership.
    TDrawTextAction* t = tool.get();
    StartAction(std::move(tool), true);
    auto* editor = new TfrmTextEditor(palIni, owner);
    editor->Attach(t);
    return editor;
}

TDrawTextAction::TDrawTextAction(TSGDrawBox* box) : TSGBaseAction(box), box_(box) { Cursor = 13; }

// Detach has to come before close: closeEvent writes Editor and Finished through its tool pointer,
// and this tool is already being destroyed.
TDrawTextAction::~TDrawTextAction() {
    if (Editor) {
        Editor->Detach();
        Editor->close();
    }
}

// Paints Text with its top left corner at raster pixel p. It measures the text, copies the
// affected area, draws on the copy and stores that back, so the cost follows the size of the text
// and not of the raster.
void TDrawTextAction::Stamp(QPoint p) {
    // Only the part of the raster under the text, with a margin for overhangs.
    QFont font = ToQFont(Font);
    const bool smooth = rdraw::SGPreferences().TextAntialias;
    font.setStyleStrategy(smooth ? QFont::PreferAntialias : QFont::NoAntialias);
    // Measuring against an image makes the metrics use an image's resolution, as the painting
    // below does, instead of the screen's.
    QImage probe(1, 1, QImage::Format_RGB32);
    const QFontMetrics fm(font, &probe);
    const QString text = QString::fromStdString(Text);
    // The huge layout box means that wrapping practically never happens, so lines break where the
    // text has line breaks.
    const QRect r = fm.boundingRect(QRect(p, QSize(100000, 100000)), Qt::TextWordWrap, text);
    const int m = fm.height() + 2;
    // The margin is one line height plus 2 pixels on each side, for slanted or overhanging glyphs.
    // Clipping to the raster can leave nothing, for instance when p lies far outside it, and then
    // no work is done.
    const QRect area = QRect(p, r.size()).adjusted(-m, -m, m, m).intersected(box_->Raster.rect());
    if (area.isEmpty()) return;
    QImage work = box_->WorkCopy(area);
    QPainter painter(&work);
    // The copy starts at area.topLeft(), so this shift lets the drawing below keep using raster
    // coordinates. With area starting at (90, 40), raster pixel (100, 50) lands on (10, 10) of the
    // copy.
    painter.translate(-area.topLeft());
    painter.setRenderHint(QPainter::TextAntialiasing, smooth);
    painter.setFont(font);
    // Colours keep red in the lowest byte, then green, then blue: 0xFF8000 gives red 0, green 128,
    // blue 255. This is the reverse of QRgb, so the value cannot be passed to QColor directly.
    painter.setPen(QColor(static_cast<int>(Font.Color & 255), static_cast<int>((Font.Color >> 8) & 255),
                          static_cast<int>((Font.Color >> 16) & 255)));
    // TextDontClip lets overhanging glyph parts spill out of the measured rectangle into the
    // margin reserved above.
    painter.drawText(QRect(p, r.size()), Qt::TextWordWrap | Qt::TextDontClip, text);
    painter.end();
    box_->StoreWork(work, area.topLeft());
}

// The tool is not finished by a click, so the same text can be stamped repeatedly until Escape is
// pressed or the editor closes.
void TDrawTextAction::MouseDown(Button, std::uint8_t, int x, int y) {
    box_->BeginTileStep();
    Position = box_->PixelAt(x, y);
    Stamp(Position);
    box_->Repaint();
}

void TDrawTextAction::MouseMove(std::uint8_t, int x, int y) {
    Position = box_->PixelAt(x, y);
    PreviewShown = true;
    box_->Repaint();
}

// 27 is Escape. The preview is switched off before the repaint so that the outline disappears from
// the view, and only then is the tool marked finished.
void TDrawTextAction::KeyPress(char& key) {
    if (key != 27) return;
    PreviewShown = false;
    box_->Repaint();
    Finished = true;
}

// Draws the outline of the text at Position by inverting view pixels, which keeps it visible on
// light and dark backgrounds. Only the given view image changes, never the raster. The view must
// have 32 bits per pixel, because its rows are read as QRgb.
void TDrawTextAction::DrawFeedbackImage(QImage& view) const {
    if (!PreviewShown || box_->Destroying()) return;
    const QFont font = ToQFont(Font);
    QImage probe(1, 1, QImage::Format_RGB32);
    const QFontMetrics fm(font, &probe);
    QPainterPath path;
    // addText expects a baseline, so the first line starts one ascent below the top, matching the
    // top left anchor used by Stamp.
    int y = fm.ascent();
    for (const QString& line : QString::fromStdString(Text).split('\n')) {
        path.addText(0, y, font, line);
        y += fm.height();
    }
    // Raster pixels to screen pixels.
    const auto& t = box_->Transformer;
    const gdi::Point o = t.WorldToDevice(rdraw::TSGPoint{static_cast<double>(Position.x()), static_cast<double>(Position.y())});
    // Screen pixels per raster pixel. If one screen pixel covers 0.5 world units, k is 2 and the
    // outline is drawn at double size.
    const double k = 1.0 / t.PixelsToWorldX(1.0);
    QTransform m;
    m.translate(o.x, o.y);
    m.scale(k, k);
    // The outline goes into a separate mask first, so a pixel crossed by several strokes is
    // inverted once. Inverting while drawing would turn it back on the second crossing.
    QImage mask(view.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter mp(&mask);
        // A pen of width 0 is cosmetic: the line stays one pixel wide at any zoom.
        mp.setPen(QPen(Qt::black, 0));
        mp.setBrush(Qt::NoBrush);
        mp.drawPath(m.map(path));
    }
    // The mask has the size of the view, so both share the same indexes. Inversion also flips
    // alpha, which is then forced back to opaque: 0xFF102030 becomes 0xFFEFDFCF.
    for (int yy = 0; yy < view.height(); ++yy) {
        const auto* mr = reinterpret_cast<const QRgb*>(mask.constScanLine(yy));
        auto* vr = reinterpret_cast<QRgb*>(view.scanLine(yy));
        for (int x = 0; x < view.width(); ++x)
            if (qAlpha(mr[x])) vr[x] = ~vr[x] | 0xFF000000u;
    }
}

TfrmTextEditor::TfrmTextEditor(std::string palIni, QWidget* parent)
    : QWidget(parent, Qt::Tool), palIni_(std::move(palIni)) {
    setWindowTitle("Edytor tekstu");
    // Closing destroys the window, so closeEvent must clear the tool's Editor pointer or it would
    // dangle.
    setAttribute(Qt::WA_DeleteOnClose);
    font_ = new QComboBox;
    font_->setObjectName("cboFontName");
    QStringList families = QFontDatabase::families();
    families.sort();
    font_->addItems(families);
    size_ = new QComboBox;
    size_->setObjectName("CboSize");
    size_->setEditable(true);
    for (const char* s : kSizes) size_->addItem(s);
    auto toggle = [this](const char* name, const char* text) {
        auto* b = new QToolButton;
        b->setObjectName(name);
        b->setText(text);
        b->setCheckable(true);
        connect(b, &QToolButton::toggled, this, [this] { ApplyText(); });
        return b;
    };
    bold_ = toggle("BtnBold", "B");
    ital_ = toggle("BtnItal", "I");
    under_ = toggle("BtnUnder", "U");
    swatch_ = new QLabel;
    swatch_->setObjectName("Shape1");
    swatch_->setToolTip("Click to change color");
    swatch_->setFixedSize(24, 20);
    // QLabel has no click signal, so presses on the swatch are caught in eventFilter.
    swatch_->installEventFilter(this);
    memo_ = new QPlainTextEdit;
    memo_->setObjectName("Memo1");
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(font_, &QComboBox::currentTextChanged, this, [this] { ApplyText(); });
    connect(size_, &QComboBox::currentTextChanged, this, [this] { ApplyText(); });
    connect(memo_, &QPlainTextEdit::textChanged, this, [this] { ApplyText(); });
    auto* row = new QHBoxLayout;
    row->addWidget(font_);
    row->addWidget(size_);
    row->addWidget(bold_);
    row->addWidget(ital_);
    row->addWidget(under_);
    row->addWidget(swatch_);
    auto* all = new QVBoxLayout(this);
    all->addLayout(row);
    all->addWidget(memo_);
    resize(420, 200);
}

TfrmTextEditor::~TfrmTextEditor() = default;

// Links window and tool in both directions, loads the controls from the tool and shows the window.
// The tool must outlive the link, which ends in closeEvent or through Detach.
void TfrmTextEditor::Attach(TDrawTextAction* tool) {
    tool_ = tool;
    tool->Editor = this;
    // Each setter below can emit a change signal. Without the flag, ApplyText would run after the
    // first one and overwrite the tool's font and text with controls not loaded yet.
    updating_ = true;
    font_->setCurrentText(QString::fromStdString(tool->Font.Name));
    const double sz = tool->Font.Size;
    // The fraction is dropped before the lookup, so 12.7 selects "12". A size not listed, such as
    // 11, gives -1 and leaves the field blank.
    const int idx = size_->findText(QString::number(static_cast<int>(sz)));
    size_->setCurrentIndex(idx);
    if (idx < 0) size_->setEditText(QString());
    bold_->setChecked(tool->Font.Style & 1);
    ital_->setChecked(tool->Font.Style & 2);
    under_->setChecked(tool->Font.Style & 4);
    colour_ = tool->Font.Color;
    QPixmap px(swatch_->size());
    px.fill(QColor(static_cast<int>(colour_ & 255), static_cast<int>((colour_ >> 8) & 255), static_cast<int>((colour_ >> 16) & 255)));
    swatch_->setPixmap(px);
    memo_->setPlainText(QString::fromStdString(tool->Text));
    updating_ = false;
    show();
}

// Copies the whole state of the controls into the tool on every change. The tool reads Font and
// Text afresh whenever it previews or stamps, so nothing else has to be passed on.
void TfrmTextEditor::ApplyText() {
    if (updating_ || !tool_) return;
    auto& f = tool_->Font;
    f.Name = font_->currentText().toStdString();
    bool ok = false;
    const int size = size_->currentText().trimmed().toInt(&ok);
    // The size field is editable, so it may hold blank or non-numeric text while the user types; 9
    // is used until it parses as a whole number.
    f.Size = ok ? size : 9;
    f.Style = static_cast<std::uint8_t>((bold_->isChecked() ? 1 : 0) | (ital_->isChecked() ? 2 : 0) |
                                        (under_->isChecked() ? 4 : 0));
    f.Color = colour_;
    tool_->Text = memo_->toPlainText().toStdString();
}

// Opens the colour dialog on a swatch press. colour_ changes only when the dialog returns 1, and
// the swatch and tool are updated together with it. Returning true consumes the press.
bool TfrmTextEditor::eventFilter(QObject* o, QEvent* e) {
    if (o == swatch_ && e->type() == QEvent::MouseButtonPress) {
        TFormcolor dlg(palIni_, this);
        ColourValue c = colour_;
        if (dlg.Execute(colour_, c) == 1) {
            colour_ = c;
            QPixmap px(swatch_->size());
            px.fill(QColor(RedOf(c), GreenOf(c), BlueOf(c)));
            swatch_->setPixmap(px);
            ApplyText();
        }
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TfrmTextEditor::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Both ends of the link are cut here because the window is deleted after closing. If the tool was
// detached earlier, nothing is written to it.
void TfrmTextEditor::closeEvent(QCloseEvent* e) {
    if (tool_) {
        tool_->Editor = nullptr;
        tool_->Finished = true;
        tool_ = nullptr;
    }
    QWidget::closeEvent(e);
}

// ---------------------------------------------------------------- vector text window

namespace textwindows_detail {

void Fill(QLabel* swatch, std::uint32_t c) {
    QPixmap px(swatch->size());
    px.fill(QColor(static_cast<int>(c & 255), static_cast<int>((c >> 8) & 255), static_cast<int>((c >> 16) & 255)));
    swatch->setPixmap(px);
}

}  // namespace textwindows_detail

TfrmVectTextEditor::TfrmVectTextEditor(std::string palIni, QStringList families, QWidget* parent)
    : QWidget(parent, Qt::Tool), palIni_(std::move(palIni)) {
    setWindowTitle("Edytor tekstu");
    setAttribute(Qt::WA_DeleteOnClose);
    font_ = new QComboBox;
    font_->setObjectName("cboFontName");
    // A list given by the caller is used as it is. An empty one is filled with the installed
    // scalable families.
    if (families.isEmpty())
        for (const QString& f : QFontDatabase::families())
            if (QFontDatabase::isScalable(f) && !families.contains(f)) families << f;
    families.removeDuplicates();
    families.sort();
    font_->addItems(families);
    size_ = new QComboBox;
    size_->setObjectName("CboSize");
    size_->setEditable(true);
    for (const char* s : kSizes) size_->addItem(s);
    auto toggle = [this](const char* name, const char* text) {
        auto* b = new QToolButton;
        b->setObjectName(name);
        b->setText(text);
        b->setCheckable(true);
        connect(b, &QToolButton::toggled, this, [this] { UpdateText(); });
        return b;
    };
    bold_ = toggle("BtnBold", "B");
    ital_ = toggle("BtnItal", "I");
    under_ = toggle("BtnUnder", "U");
    swatch_ = new QLabel;
    swatch_->setObjectName("Shape1");
    swatch_->setToolTip("Click to change color");
    swatch_->setFixedSize(24, 20);
    swatch_->installEventFilter(this);
    textwindows_detail::Fill(swatch_, 0);
    menu_ = new QMenu(this);
    menu_->setObjectName("PopupMenu1");
    // Builds one submenu of three mutually exclusive choices and stores the actions through the
    // reference parameters, so the member pointers are set by this call.
    auto group = [this](const char* title, const char* a, const char* b, const char* c, QAction*& x, QAction*& y,
                        QAction*& z) {
        QMenu* sub = menu_->addMenu(title);
        auto* g = new QActionGroup(sub);
        g->setExclusive(true);
        for (auto [act, text] : {std::pair{&x, a}, {&y, b}, {&z, c}}) {
            *act = sub->addAction(text);
            (*act)->setCheckable(true);
            g->addAction(*act);
            connect(*act, &QAction::triggered, this, [this] { UpdateText(); });
        }
        // The first entry is the default, giving left and top. setChecked emits toggled but not
        // triggered, so UpdateText does not run here.
        x->setChecked(true);
    };
    group("&Horizontal Align", "&Left", "&Center", "&Right", left_, hcentre_, right_);
    group("&Vertical Align", "&Top", "&Center", "&Bottom", top_, vcentre_, bottom_);
    align_ = new QToolButton;
    align_->setObjectName("btnAlign");
    align_->setText("≡");
    connect(align_, &QToolButton::clicked, this, [this] { menu_->popup(align_->mapToGlobal(QPoint(0, align_->height()))); });
    memo_ = new QPlainTextEdit;
    memo_->setObjectName("Memo1");
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(font_, &QComboBox::currentTextChanged, this, [this] { UpdateText(); });
    connect(size_, &QComboBox::currentTextChanged, this, [this] { UpdateText(); });
    connect(memo_, &QPlainTextEdit::textChanged, this, [this] { UpdateText(); });
    auto* row = new QHBoxLayout;
    row->addWidget(font_);
    row->addWidget(size_);
    row->addWidget(bold_);
    row->addWidget(ital_);
    row->addWidget(under_);
    row->addWidget(swatch_);
    row->addWidget(align_);
    auto* all = new QVBoxLayout(this);
    all->addLayout(row);
    all->addWidget(memo_);
    resize(420, 200);
}

TfrmVectTextEditor::~TfrmVectTextEditor() = default;

// Loads the controls from the preferences, apart from the size, which starts at 12, and then
// creates the first waiting text at the origin. The host must stay valid until closeEvent lets go
// of it.
void TfrmVectTextEditor::Attach(TVectTextHost* host) {
    host_ = host;
    const rdraw::TSGFont& pf = rdraw::SGPreferences().DefaultFont;
    updating_ = true;
    // A preferred family missing from the list falls back to Arial; if that is missing too, the
    // current selection stays.
    int f = font_->findText(QString::fromStdString(pf.Name));
    if (f < 0) f = font_->findText("Arial");
    if (f >= 0) font_->setCurrentIndex(f);
    size_->setCurrentIndex(5);  // "12"
    if (size_->currentText() != "12") size_->setCurrentIndex(2);
    bold_->setChecked(pf.Style & 1);
    ital_->setChecked(pf.Style & 2);
    under_->setChecked(pf.Style & 4);
    colour_ = pf.Color;
    textwindows_detail::Fill(swatch_, colour_);
    updating_ = false;
    PrepareText(rdraw::TSGPoint{0, 0});
    show();
}

int TfrmVectTextEditor::ChosenSize() const {
    bool ok = false;
    const int v = size_->currentText().trimmed().toInt(&ok);
    return ok ? v : 8;
}

QFont TfrmVectTextEditor::ChosenFont() const {
    QFont f(font_->currentText());
    // Qt needs a positive point size, so an entry of 0 is measured as 1 point.
    f.setPointSize(std::max(1, ChosenSize()));
    f.setBold(bold_->isChecked());
    f.setItalic(ital_->isChecked());
    f.setUnderline(under_->isChecked());
    return f;
}

// Trailing line breaks are removed so they do not add empty lines to the measured height:
// "abc\n\n" becomes "abc". Breaks inside the text and at its start are kept.
std::string TfrmVectTextEditor::TextOfMemo() const {
    std::string t = memo_->toPlainText().toStdString();
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    return t;
}

std::pair<double, double> TfrmVectTextEditor::Measure(const std::string& text) const {
    QImage probe(1, 1, QImage::Format_RGB32);
    const QFontMetrics fm(ChosenFont(), &probe);
    int width = 0, height = 0;
    for (const QString& line : QString::fromStdString(text).split('\n')) {
        width = std::max(width, fm.horizontalAdvance(line));
        height += fm.height();
    }
    if (!host_) return {width, height};
    const auto& t = host_->TextTransformer();
    return {t.PixelsToWorldX(width), t.PixelsToWorldY(height)};
}

// Replaces the host's waiting text with a new element at p, built from the current controls.
// UpdateText only edits an existing waiting text, so this call is what starts each new one.
void TfrmVectTextEditor::PrepareText(const rdraw::TSGPoint& p) {
    if (!host_) return;
    host_->WaitingText.reset();
    const double fontHeight = host_->TextTransformer().PointsToWorld(ChosenSize());
    const std::string text = TextOfMemo();
    const auto [w, h] = Measure(text);
    // Height is passed before width here, the reverse of the order in which Measure returns them.
    auto t = std::make_unique<rdraw::TSGText>(p, fontHeight, h, w, text);
    // Starting from the default font keeps its values for whatever the window does not set.
    t->Font = rdraw::SGPreferences().DefaultFont;
    t->Font.Name = font_->currentText().toStdString();
    t->Font.Style = static_cast<std::uint8_t>((bold_->isChecked() ? 1 : 0) | (ital_->isChecked() ? 2 : 0) |
                                              (under_->isChecked() ? 4 : 0));
    t->Font.Color = colour_;
    // Font.Size holds world units here, not the points shown in the window.
    t->Font.Size = fontHeight;
    // The alignment the menu shows, at once.
    t->HorzAlign = left_->isChecked() ? 0 : right_->isChecked() ? 2 : 1;
    // Vertical alignment is stored as 0 for top, 1 for centre and 2 for bottom.
    t->VertAlign = top_->isChecked() ? 0 : vcentre_->isChecked() ? 1 : 2;
    host_->WaitingText = std::move(t);
    host_->TextChanged();
}

// Rewrites the waiting text in place, leaving its position alone. It does nothing while the
// controls are loading, after the host is released, or when no text is waiting.
void TfrmVectTextEditor::UpdateText() {
    if (updating_ || !host_ || !host_->WaitingText) return;
    rdraw::TSGText& t = *host_->WaitingText;
    const std::string text = TextOfMemo();
    const auto [w, h] = Measure(text);
    // The changes up to EndUpdate form one group, and the host is notified once after it. Adding
    // an early return between the two calls would leave the update open.
    t.BeginUpdate();
    t.Font.Name = font_->currentText().toStdString();
    t.Font.Size = host_->TextTransformer().PointsToWorld(ChosenSize());
    t.Font.Style = static_cast<std::uint8_t>((bold_->isChecked() ? 1 : 0) | (ital_->isChecked() ? 2 : 0) |
                                             (under_->isChecked() ? 4 : 0));
    t.Font.Color = colour_;
    t.Text = text;
    t.SetWidth(w);
    t.SetHeight(h);
    // Horizontal alignment is stored as 0 for left, 2 for right and 1 for centre.
    t.HorzAlign = left_->isChecked() ? 0 : right_->isChecked() ? 2 : 1;
    t.VertAlign = top_->isChecked() ? 0 : vcentre_->isChecked() ? 1 : 2;
    t.EndUpdate();
    host_->TextChanged();
}

bool TfrmVectTextEditor::eventFilter(QObject* o, QEvent* e) {
    if (o == swatch_ && e->type() == QEvent::MouseButtonPress) {
        TFormcolor dlg(palIni_, this);
        ColourValue c = colour_;
        if (dlg.Execute(colour_, c) == 1) {
            colour_ = c;
            textwindows_detail::Fill(swatch_, c);
            UpdateText();
        }
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TfrmVectTextEditor::closeEvent(QCloseEvent* e) {
    // host_ is cleared before the callback, so anything EditorClosed triggers in this window finds
    // no host, and a repeated close does not notify twice.
    if (TVectTextHost* h = host_) {
        host_ = nullptr;
        h->EditorClosed();
    }
    QWidget::closeEvent(e);
}

// Unlike the text editors, this window does not delete itself on close, so Execute can show it
// again for another element.
TfrmBlockInsert::TfrmBlockInsert(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setWindowTitle("Block Insert");
    blocks_ = new QComboBox;
    blocks_->setObjectName("cboBlocks");
    edit1_ = new QLineEdit;
    edit1_->setObjectName("Edit1");
    edit2_ = new QLineEdit;
    edit2_->setObjectName("Edit2");
    why_ = new QLabel;
    why_->setObjectName("lblWhy");
    auto* form = new QFormLayout(this);
    form->addRow("&Choose block :", blocks_);
    form->addRow("Scale &X :", edit1_);
    form->addRow("Scale &Y :", edit2_);
    form->addRow(why_);
    connect(blocks_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Clearing the list reports index -1, which must not become a block number.
        if (updating_ || !element_ || i < 0) return;
        element_->BlockNumber = i;
        if (refresh_) refresh_();
    });
    connect(edit1_, &QLineEdit::textChanged, this, [this] { ScaleEdited(edit1_, true); });
    connect(edit2_, &QLineEdit::textChanged, this, [this] { ScaleEdited(edit2_, false); });
}

// Binds the window to an element and loads its values. The element is held by plain pointer and
// must stay alive as long as the window can edit it.
void TfrmBlockInsert::Execute(rdraw::TSGBlockInsert* element, std::function<void()> refreshView,
                              std::function<void()> closed) {
    element_ = element;
    refresh_ = std::move(refreshView);
    closed_ = std::move(closed);
    updating_ = true;
    blocks_->clear();
    // Labels count from 1 while BlockNumber counts from 0, so block 0 is listed as "1".
    for (int i = 0; i < rdraw::SGBlocks().Count(); ++i) blocks_->addItem(QString::number(i + 1));
    blocks_->setCurrentIndex(element->BlockNumber);
    const QLocale c = QLocale::c();
    // The C locale always writes a decimal point, and ScaleEdited parses with the same locale.
    // With 15 digits a value may be rounded, but updating_ keeps that text from being written back
    // to the element.
    edit1_->setText(c.toString(element->ScaleX, 'g', 15));
    edit2_->setText(c.toString(element->ScaleY, 'g', 15));
    why_->clear();
    updating_ = false;
    show();
}

// Runs on every change of the text, so typing 25 applies 2 and then 25. Blank input leaves the
// scale unchanged; x chooses which of the two scales is edited.
void TfrmBlockInsert::ScaleEdited(QLineEdit* edit, bool x) {
    if (updating_ || !element_) return;
    const QString t = edit->text().trimmed();
    if (t.isEmpty()) return;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // Text such as "inf" or "nan" can parse successfully, so the finite test is needed besides ok.
    if (!ok || !std::isfinite(v)) {
        // Shows the rejected text and the scale still in force. Passing both values to one arg
        // call matters: a "%2" typed by the user is then not treated as a placeholder.
        why_->setText(QString("„%1” nie jest liczbą; skala pozostała %2.")
                          .arg(t, QLocale::c().toString(x ? element_->ScaleX : element_->ScaleY, 'g', 15)));
        return;
    }
    why_->clear();
    if (x) element_->SetScaleX(v);
    else element_->SetScaleY(v);
    if (refresh_) refresh_();
}

void TfrmBlockInsert::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    // Calling an empty std::function throws, so callers may leave out this callback, and likewise
    // refresh_, only because of such tests.
    if (closed_) closed_();
}

}  // namespace kavro::rsurface
