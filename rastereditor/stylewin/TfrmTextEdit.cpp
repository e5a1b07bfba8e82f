/*
 * Edits one text element in place through a borrowed pointer. ShowOn reads the element into the
 * controls, and a change to them leads to Apply, which gathers the whole set and writes it back
 * together, then asks the opener's host to redraw. Because Apply reads everything, loading_ must
 * be set whenever code fills the controls, or half-loaded values would overwrite the element. The
 * transformer is needed for both reading and writing, so without it nothing is loaded or applied.
 */
#include "rastereditor/stylewin/TfrmTextEdit.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "rastereditor/drawing/transformer.h"
#include "rastereditor/stylewin/common.h"
#include "rastereditor/stylewin/stylelogic.h"

namespace kavro::stylewin {

namespace textedit_detail {

// These are suggestions only: the box is editable, so other sizes can be typed.
constexpr const char* kSizes[] = {"6", "7", "8", "9", "10", "12", "14", "18", "24", "36", "48", "72"};

QToolButton* Toggle(QWidget* parent, const char* name, const char* text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setCheckable(true);
    return b;
}

}  // namespace textedit_detail

using namespace textedit_detail;

TfrmTextEdit::TfrmTextEdit(QWidget* opener, std::string palIni)
    : QWidget(opener, Qt::Tool), opener_(opener), palIni_(std::move(palIni)) {
    setObjectName("frmTextEdit");
    setWindowTitle("Tekst");
    setAttribute(Qt::WA_DeleteOnClose);
    FontName = new QComboBox(this);
    FontName->setObjectName("FontName");
    FontName->addItems(OfferedFontFamilies());
    Size = new QComboBox(this);
    Size->setObjectName("Size");
    Size->setEditable(true);
    // A typed size is used but does not join the list of suggestions.
    Size->setInsertPolicy(QComboBox::NoInsert);
    for (const char* s : kSizes) Size->addItem(s);
    Bold = Toggle(this, "Bold", "B");
    Italic = Toggle(this, "Italic", "I");
    Underline = Toggle(this, "Underline", "U");
    Swatch = new QLabel(this);
    Swatch->setFixedSize(24, 20);
    Swatch->setFrameShape(QFrame::Box);
    Swatch->setToolTip("Click to change color");
    // A QLabel has no click signal, so eventFilter catches the mouse press.
    Swatch->installEventFilter(this);
    AlignMenu = new QMenu(this);
    QMenu* horz = AlignMenu->addMenu("&Wyr\u00f3wnanie w poziomie");
    Left = horz->addAction("&Lewo");
    HCentre = horz->addAction("&Centrowanie");
    Right = horz->addAction("&Prawo");
    QMenu* vert = AlignMenu->addMenu("Wyr\u00f3wnanie w &pionie");
    Top = vert->addAction("&G\u00f3ra");
    VCentre = vert->addAction("&Centrowanie");
    Bottom = vert->addAction("&D\u00f3\u0142");
    // An action group is exclusive by default, so checking one alignment unchecks the others in
    // its direction. Two groups keep horizontal and vertical independent, and Apply relies on this
    // when it tests only two actions of three.
    auto* hg = new QActionGroup(this);
    auto* vg = new QActionGroup(this);
    for (QAction* a : {Left, HCentre, Right}) {
        a->setCheckable(true);
        hg->addAction(a);
    }
    for (QAction* a : {Top, VCentre, Bottom}) {
        a->setCheckable(true);
        vg->addAction(a);
    }
    AlignButton = new QToolButton(this);
    AlignButton->setObjectName("AlignButton");
    AlignButton->setText("\u2261");
    AlignButton->setMenu(AlignMenu);
    AlignButton->setPopupMode(QToolButton::InstantPopup);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");

    auto* row = new QHBoxLayout;
    row->addWidget(FontName, 1);
    row->addWidget(Size);
    for (QWidget* w : {static_cast<QWidget*>(Bold), static_cast<QWidget*>(Italic), static_cast<QWidget*>(Underline),
                       static_cast<QWidget*>(Swatch), static_cast<QWidget*>(AlignButton)})
        row->addWidget(w);
    auto* all = new QVBoxLayout(this);
    all->addLayout(row);
    all->addWidget(Memo, 1);
    resize(440, 200);

    // The font box, the style buttons and the memo also signal when code changes them, so Apply
    // itself tests loading_. A typed size goes through SizeTyped, which can refuse it, while a
    // picked one goes straight to Apply.
    connect(FontName, &QComboBox::currentIndexChanged, this, [this] { Apply(); });
    connect(Size, &QComboBox::activated, this, [this] { Apply(); });
    connect(Size->lineEdit(), &QLineEdit::editingFinished, this, &TfrmTextEdit::SizeTyped);
    for (QToolButton* b : {Bold, Italic, Underline}) connect(b, &QToolButton::toggled, this, [this] { Apply(); });
    connect(hg, &QActionGroup::triggered, this, [this] { Apply(); });
    connect(vg, &QActionGroup::triggered, this, [this] { Apply(); });
    connect(Memo, &QPlainTextEdit::textChanged, this, [this] { Apply(); });
}

TfrmTextEdit::~TfrmTextEdit() = default;

// The text and the transformer are both kept for later handlers and must outlive that use or be
// replaced by another call. If either is null, the controls keep their former contents and edits
// have no effect.
void TfrmTextEdit::ShowOn(QWidget* opener, rdraw::TSGText* text, const rdraw::TSGGraphicsTransformer* t) {
    opener_ = opener;
    text_ = text;
    t_ = t;
    if (text_ && t_) {
        loading_ = true;
        const TextControls c = ReadTextControls(*text_, *t_);
        FontName->setCurrentIndex(FontEntryFor(OfferedFontFamilies(), c.Face));
        Size->setEditText(QString::fromStdString(c.Size));
        Bold->setChecked(c.Bold);
        Italic->setChecked(c.Italic);
        Underline->setChecked(c.Underline);
        // The swatch only displays the colour; colour_ holds the value that Apply writes, so the
        // two are set together.
        colour_ = c.Colour;
        FillSwatch(Swatch, colour_);
        Memo->setPlainText(QString::fromStdString(c.Text));
        (c.Horz == 0 ? Left : c.Horz == 2 ? Right : HCentre)->setChecked(true);
        (c.Vert == 0 ? Top : c.Vert == 1 ? VCentre : Bottom)->setChecked(true);
        loading_ = false;
    }
    show();
    raise();
}

// Runs when editing of the size ends, the moment to refuse a bad entry. Apply meets the same entry
// silently, so that changing another control meanwhile raises no message.
void TfrmTextEdit::SizeTyped() {
    if (loading_ || !text_ || !t_) return;
    if (SizeInPoints(Size->currentText().toStdString())) {
        Apply();
        return;
    }
    // Refused: the element's size stays and is shown again.
    const QString typed = Size->currentText();
    // The flag covers just the restoring of the box and is cleared before the message opens.
    loading_ = true;
    Size->setEditText(QString::fromStdString(ReadTextControls(*text_, *t_).Size));
    loading_ = false;
    RefuseNumber(typed);
}

// Starts from a fresh set of controls and fills in each value, so the element receives one
// consistent state whichever control changed.
void TfrmTextEdit::Apply() {
    if (loading_ || !text_ || !t_) return;
    TextControls c;
    c.Face = FontName->currentText().toStdString();
    c.Size = Size->currentText().toStdString();
    // A size being typed that is not a number yet keeps the element's.
    if (!SizeInPoints(c.Size)) c.Size = ReadTextControls(*text_, *t_).Size;
    c.Bold = Bold->isChecked();
    c.Italic = Italic->isChecked();
    c.Underline = Underline->isChecked();
    c.Colour = colour_;
    c.Text = Memo->toPlainText().toStdString();
    // The codes mirror those ShowOn reads: 0 left, 1 centre, 2 right. With Right checked the
    // result is 2; with neither Left nor Right it is 1.
    c.Horz = Left->isChecked() ? 0 : Right->isChecked() ? 2 : 1;
    // Here 0 is top, 1 centre and 2 bottom, bottom being the fallback, as in ShowOn.
    c.Vert = Top->isChecked() ? 0 : VCentre->isChecked() ? 1 : 2;
    // A false result ends here without a redraw.
    if (!ApplyTextControls(*text_, c, *t_)) return;
    if (auto* host = HostOf(opener_)) host->RefreshView();
}

// Opens the colour dialog on a copy, so cancelling changes nothing. The press is consumed either
// way; other events go on to the base class.
bool TfrmTextEdit::eventFilter(QObject* o, QEvent* e) {
    if (o == Swatch && e->type() == QEvent::MouseButtonPress) {
        std::uint32_t c = colour_;
        if (ChooseColourWith(palIni_, this, c)) {
            colour_ = c;
            FillSwatch(Swatch, c);
            Apply();
        }
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TfrmTextEdit::closeEvent(QCloseEvent* e) {
    e->accept();
    // The host hears of the closing before the window is deleted, provided the opener still exists
    // and has a host.
    if (auto* host = HostOf(opener_)) host->TextWindowClosed();
}

}  // namespace kavro::stylewin
