/*
 * Builds and runs the dialog in which a text for the map is typed and styled, and hooks it up to
 * the map window. Widgets and a TextDialogModel mirror each other: toModel copies the widgets into
 * the model, fromModel copies back, and the filling_ flag keeps that second copy from being taken
 * for user edits. Accepting goes through the model's own check, and after that the leader choice,
 * the recent text and finally the caller's record are written. The table of recent texts may be
 * null; the dialog then works with an empty list.
 */
#include "map/window/textdialogwindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <ctime>

#include "map/fonts/czcionka.h"
#include "map/graphics/graphics.h"
#include "map/window/Tmapa.h"
#include "map/window/texttoolwindow.h"
#include "platform/gdi/canvas.h"
#include "platform/ini/bigini.h"

namespace kavro::mapwindow {

namespace {

// These two helpers convert between QString and the model's UTF-8 std::string.
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& q) { return q.toStdString(); }

// The lowest byte is red and the third is blue, so 0x0000FF gives red and 0xFF0000 gives blue. A
// negative colour means none and has to be handled before calling this.
QColor colourOf(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

kavro::db::Date todayNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

// Ctrl+Enter accepts; Down on the last line of a text that does not end a
// line appends an empty one.
class TextBoxKeys : public QObject {
public:
    // The text box is the filter's parent, so Qt deletes the filter together with the box.
    TextBoxKeys(QPlainTextEdit* box, QDialog* dialog) : QObject(box), box_(box), dialog_(dialog) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::ControlModifier)) {
            // accept is virtual, so this runs TNapisy::accept with its checks. Returning true
            // swallows the key, so the box does not also insert a line break.
            dialog_->accept();
            return true;
        }
        if (k->key() == Qt::Key_Down) {
            const QString t = box_->toPlainText();
            const bool lastLine = box_->textCursor().blockNumber() == box_->document()->blockCount() - 1;
            // With "abc" and the cursor on its single line, the text becomes "abc" plus an empty
            // line. A second Down finds the text ending in a line break and adds nothing, so empty
            // lines do not pile up.
            if (lastLine && !t.isEmpty() && !t.endsWith('\n') && !t.endsWith('\r')) box_->appendPlainText("");
        }
        // The Down key is passed on even after a line was appended; the box then handles it and
        // moves the cursor into the new line.
        return false;
    }

private:
    QPlainTextEdit* box_;
    QDialog* dialog_;
};

}  // namespace

// ------------------------------------------------------------------ swatch

ColourSwatch::ColourSwatch(QWidget* parent) : QToolButton(parent) {
    setMinimumSize(48, 20);
    auto* menu = new QMenu(this);
    struct Named {
        const char* name;
        // Colours hold red in the low byte, and -1 stands for no colour.
        std::int32_t colour;
    } const colours[] = {{"brak", -1},          {"czarny", 0},          {"czerwony", 0x0000FF},
                         {"zielony", 0x008000}, {"niebieski", 0xFF0000}, {"żółty", 0x00FFFF},
                         {"brązowy", 0x004080}, {"szary", 0x808080},    {"biały", 0xFFFFFF}};
    for (const Named& n : colours) {
        QAction* a = menu->addAction(QString::fromUtf8(n.name));
        const std::int32_t c = n.colour;
        // The colour is captured by value because the table is local to the constructor and is
        // gone when an action fires. The signal is emitted here and not in setColour, so only a
        // menu choice reports a change; setting the colour from code stays silent.
        connect(a, &QAction::triggered, this, [this, c] {
            setColour(c);
            emit colourChanged(c);
        });
    }
    setMenu(menu);
    setPopupMode(QToolButton::InstantPopup);
}

void ColourSwatch::setColour(std::int32_t c) {
    colour_ = c;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent* e) {
    QToolButton::paintEvent(e);
    QPainter p(this);
    const QRect r = rect().adjusted(4, 4, -14, -4);
    p.setPen(Qt::black);
    // No colour is shown as an empty frame with a diagonal, which tells it apart from white, a
    // filled frame.
    if (colour_ < 0) {
        p.drawRect(r);
        p.drawLine(r.topLeft(), r.bottomRight());
    } else {
        p.fillRect(r, colourOf(colour_));
        p.drawRect(r);
    }
}

// ------------------------------------------------------------------ dialog

TNapisy::TNapisy(TextDialogModel& model, kavro::db::Table* recent, std::string iniPath, kavro::db::Date today,
                 QWidget* parent)
    : QDialog(parent), model_(model), recent_(recent), iniPath_(std::move(iniPath)), today_(today) {
    setObjectName("Napisy");
    setWindowTitle("Tekst");
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    top->addLayout(left, 3);

    left->addWidget(new QLabel("Tekst:"));
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("Edit3");
    text_->installEventFilter(new TextBoxKeys(text_, this));
    left->addWidget(text_);

    auto* grid = new QGridLayout;
    left->addLayout(grid);
    grid->addWidget(new QLabel("Czcionka:"), 0, 0);
    font_ = new QComboBox(this);
    font_->setObjectName("FontCombo");
    for (const std::string& f : model_.Fonts) font_->addItem(q(f));
    grid->addWidget(font_, 0, 1);
    grid->addWidget(new QLabel(QString::fromUtf8("Wysokość:")), 1, 0);
    height_ = new QComboBox(this);
    height_->setObjectName("Edit1");
    height_->setEditable(true);
    for (const char* h : {"1.5", "1.8", "2.5", "3.5", "5.0", "7.0", "10.0"}) height_->addItem(h);
    grid->addWidget(height_, 1, 1);
    widthSet_ = new QCheckBox(QString::fromUtf8("Szerokość"), this);
    grid->addWidget(widthSet_, 2, 0);
    width_ = new QLineEdit(this);
    width_->setObjectName("Edit4");
    grid->addWidget(width_, 2, 1);
    grid->addWidget(new QLabel("Kolor:"), 3, 0);
    colour_ = new ColourSwatch(this);
    colour_->setObjectName("cb_kolor");
    grid->addWidget(colour_, 3, 1);

    auto* attrs = new QGroupBox("Atrybuty:", this);
    auto* al = new QGridLayout(attrs);
    italic_ = new QCheckBox("Kursywa", attrs);
    bold_ = new QCheckBox("Pogrubienie", attrs);
    underline_ = new QCheckBox(QString::fromUtf8("Podkreślenie"), attrs);
    single_ = new QRadioButton("----------", attrs);
    double_ = new QRadioButton("=====", attrs);
    masking_ = new QCheckBox(QString::fromUtf8("Przesłanianie"), attrs);
    leader_ = new QCheckBox(QString::fromUtf8("Z odnośnikem"), attrs);
    al->addWidget(italic_, 0, 0);
    al->addWidget(bold_, 1, 0);
    al->addWidget(underline_, 2, 0);
    al->addWidget(single_, 2, 1);
    al->addWidget(double_, 2, 2);
    al->addWidget(masking_, 3, 0);
    al->addWidget(leader_, 4, 0);
    auto* leaders = new QButtonGroup(this);
    leaders->setExclusive(false);
    for (int i = 0; i < 4; ++i) {
        leaders_[i] = new QToolButton(attrs);
        leaders_[i]->setText(QString::number(i + 1));
        leaders_[i]->setCheckable(true);
        al->addWidget(leaders_[i], 5, i);
        // Works as an exclusive choice that can also be switched off: pressing the second button
        // stores 2 and releases the others, pressing it again stores 0. The clicked signal comes
        // from the user and not from setChecked, so releasing the others does not call this again.
        connect(leaders_[i], &QToolButton::clicked, this, [this, i](bool on) {
            for (int k = 0; k < 4; ++k)
                if (k != i) leaders_[k]->setChecked(false);
            model_.LeaderButton = on ? i + 1 : 0;
        });
    }
    left->addWidget(attrs);

    auto* angles = new QGroupBox(QString::fromUtf8("Kąt:"), this);
    auto* ag = new QGridLayout(angles);
    typed_ = new QRadioButton(QString::fromUtf8("Kąt rotacji"), angles);
    angle_ = new QLineEdit(angles);
    angle_->setObjectName("Edit2");
    alongLine_ = new QRadioButton(QString::fromUtf8("Wyrównanie do linii"), angles);
    // Radio buttons under one parent exclude each other. This inner box gives the grid/frame pair
    // its own parent; placed directly in the angle box, the two would also switch off the
    // angle-mode buttons.
    auto* ref = new QGroupBox(QString::fromUtf8("Kąt względem"), angles);
    auto* rl = new QHBoxLayout(ref);
    grid_ = new QRadioButton("siatki", ref);
    frame_ = new QRadioButton("ramki", ref);
    rl->addWidget(grid_);
    rl->addWidget(frame_);
    ag->addWidget(typed_, 0, 0);
    ag->addWidget(angle_, 0, 1);
    ag->addWidget(new QLabel(QString::fromUtf8("°")), 0, 2);
    ag->addWidget(alongLine_, 1, 0);
    ag->addWidget(ref, 2, 0, 1, 3);
    left->addWidget(angles);

    auto* right = new QVBoxLayout;
    top->addLayout(right, 2);
    preview_ = new QLabel(this);
    preview_->setObjectName("Image1");
    preview_->setFixedSize(240, 90);
    right->addWidget(preview_);
    right->addWidget(new QLabel("Ostatnie teksty:"));
    list_ = new QTableWidget(0, 2, this);
    list_->setObjectName("XDBGrid1");
    list_->setHorizontalHeaderLabels({"Zap.", "Tekst"});
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    right->addWidget(list_);
    auto* del = new QPushButton(QString::fromUtf8("Usuń tekst"), this);
    right->addWidget(del);
    quick_ = new QToolButton(this);
    quick_->setObjectName("sb_fast_text");
    quick_->setToolTip(QString::fromUtf8("Włącz / wyłącz okno szybkiego wstawiania tekstu"));
    quick_->setText("Szybki tekst");
    quick_->setCheckable(true);
    right->addWidget(quick_);
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton("&OK", this);
    ok_->setObjectName("OKBtn");
    ok_->setDefault(true);
    auto* cancel = new QPushButton("&Anuluj", this);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    right->addLayout(buttons);

    // Filling comes before the connections below, so the initial values do not run the change
    // handlers.
    fromModel();
    fillRecent();

    // Every change is drawn in the preview as it is typed.
    const auto changed = [this] {
        // While fromModel is running, some widgets still show old values; copying them back now
        // would overwrite the model with a mixture.
        if (filling_) return;
        toModel();
        drawPreview();
    };
    connect(text_, &QPlainTextEdit::textChanged, this, [this, changed] {
        changed();
        if (filling_ || !recent_) return;
        // Marks the row whose stored text equals what was just typed. selectRow does not emit
        // cellClicked, so the row is highlighted without being loaded over the user's other
        // settings.
        const std::int64_t id = FindRecentText(*recent_, model_.Text);
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (rows_[i] == id) list_->selectRow(static_cast<int>(i));
    });
    connect(font_, &QComboBox::currentTextChanged, this, changed);
    connect(height_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (filling_) return;
        // The height goes through the model's setter instead of a plain copy, and fromModel then
        // shows whatever the setter changed in other fields.
        model_.SetHeightText(s(t));
        fromModel();
    });
    connect(widthSet_, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_) return;
        // Typed values are saved first, since fromModel below rewrites the widgets from the model.
        // toModel does not copy this check box, so SetWidthSet has to pass it on.
        toModel();
        model_.SetWidthSet(on);
        fromModel();
    });
    for (QCheckBox* b : {italic_, bold_, masking_, leader_}) connect(b, &QCheckBox::toggled, this, changed);
    connect(underline_, &QCheckBox::toggled, this, [this, changed] {
        changed();
        // Underlining and the angle mode decide which other widgets are enabled, so the widgets
        // are refreshed after the model is updated.
        fromModel();
    });
    for (QRadioButton* r : {single_, double_, grid_, frame_}) connect(r, &QRadioButton::toggled, this, changed);
    for (QRadioButton* r : {typed_, alongLine_})
        connect(r, &QRadioButton::toggled, this, [this, changed] {
            changed();
            fromModel();
        });
    // textEdited fires for typing but not for setText, so fromModel can fill these fields without
    // setting it off.
    connect(width_, &QLineEdit::textEdited, this, changed);
    connect(angle_, &QLineEdit::textEdited, this, changed);
    connect(colour_, &ColourSwatch::colourChanged, this, changed);
    connect(quick_, &QToolButton::toggled, this, [this](bool on) { model_.QuickWindow = on; });
    connect(list_, &QTableWidget::cellClicked, this, &TNapisy::RecentClicked);
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { RecentDoubleClicked(row); });
    connect(del, &QPushButton::clicked, this, &TNapisy::DeleteRecent);
    connect(ok_, &QPushButton::clicked, this, &TNapisy::accept);
    connect(cancel, &QPushButton::clicked, this, &TNapisy::reject);
    text_->selectAll();
    text_->setFocus();
}

// Shows the model in the widgets and redraws the preview. Handlers that change one field and
// affect others end with this call.
void TNapisy::fromModel() {
    filling_ = true;
    const TextDialogModel& m = model_;
    // Text is replaced only if it differs, because setPlainText moves the cursor to the start and
    // clears the undo history, which would disturb someone still typing.
    if (text_->toPlainText() != q(m.Text)) text_->setPlainText(q(m.Text));
    // findText gives -1 for a font that is not in the list, and the combo box is then left with no
    // selection.
    font_->setCurrentIndex(font_->findText(q(m.FontName)));
    if (height_->currentText() != q(m.HeightText)) height_->setCurrentText(q(m.HeightText));
    widthSet_->setChecked(m.WidthSet);
    width_->setText(q(m.WidthText));
    width_->setEnabled(m.WidthEnabled());
    colour_->setColour(m.Colour);
    italic_->setChecked(m.Italic);
    bold_->setChecked(m.Bold);
    underline_->setChecked(m.Underline);
    // Both buttons of a pair are set because Qt ignores unchecking the checked button of an
    // exclusive group. Going from single to double, the first call does nothing and the second
    // switches both.
    single_->setChecked(!m.DoubleLine);
    double_->setChecked(m.DoubleLine);
    single_->setEnabled(m.LinesEnabled());
    double_->setEnabled(m.LinesEnabled());
    masking_->setChecked(m.Masking);
    leader_->setChecked(m.WithLeader);
    leader_->setEnabled(m.LeaderAllowed);
    for (int i = 0; i < 4; ++i) {
        leaders_[i]->setChecked(m.LeaderButton == i + 1);
        leaders_[i]->setEnabled(m.LeaderAllowed);
    }
    typed_->setChecked(m.AngleTyped);
    alongLine_->setChecked(!m.AngleTyped);
    angle_->setText(q(m.AngleText));
    angle_->setEnabled(m.AngleEnabled());
    grid_->setChecked(m.AgainstGrid);
    frame_->setChecked(!m.AgainstGrid);
    quick_->setChecked(m.QuickWindow);
    filling_ = false;
    drawPreview();
}

void TNapisy::drawPreview() {
    const TextDialogModel& m = model_;
    // The preview at the text's true size; unreadable sizes keep the last picture.
    if (!m.PreviewDrawable()) return;
    QImage image(preview_->size(), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    auto canvas = kavro::gdi::Canvas::forImage(&image);
    if (!canvas) return;
    Tczcionka font;
    font.SetFontName(m.PreviewFont());
    double h = 0, w = 0;
    ReadDotNumber(m.HeightText, h);
    ReadDotNumber(m.WidthText, w);
    // Pixels per millimetre, so the height is taken in millimetres.
    const double ppmm = ScreenPixelsPerMetre / 1000;
    font.SetTextMatrix(0, -ppmm, ppmm, 0);
    font.SetHeight(h);
    font.Width = w;
    // With no colour chosen, the preview is drawn in black.
    const std::int32_t c = m.Colour < 0 ? 0 : m.Colour;
    kavro::gdi::Pen pen;
    pen.colour = static_cast<kavro::gdi::Colour>(c);
    pen.width = font.StrokeFont ? font.PenWidth() : 1;
    canvas->setPen(pen);
    canvas->setBrush(kavro::gdi::Brush::solid(static_cast<kavro::gdi::Colour>(c)));
    // The vertical position is a 10 pixel margin plus the text height: at 4 pixels per millimetre,
    // a height of 2.5 gives 20.
    DrawFontText(*canvas, font, 10, 10 + h * ppmm, m.Text);
    // The canvas is released before QPainter starts on the same image, so the two do not paint on
    // it at once.
    canvas.reset();
    QPainter p(&image);
    p.setPen(palette().color(QPalette::WindowText));
    // drawRect covers one pixel more than the given width and height; without the -1 the right and
    // bottom edges would fall outside the image.
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    p.end();
    preview_->setPixmap(QPixmap::fromImage(image));
}

// Leaves out WidthSet, LeaderButton and QuickWindow, which their own handlers write. A new widget
// needs a line here and in fromModel, or a handler of its own.
void TNapisy::toModel() {
    TextDialogModel& m = model_;
    m.Text = s(text_->toPlainText());
    m.FontName = s(font_->currentText());
    m.HeightText = s(height_->currentText());
    m.WidthText = s(width_->text());
    m.Italic = italic_->isChecked();
    m.Bold = bold_->isChecked();
    m.Underline = underline_->isChecked();
    m.DoubleLine = double_->isChecked();
    m.Masking = masking_->isChecked();
    m.WithLeader = leader_->isChecked();
    m.AngleTyped = typed_->isChecked();
    m.AngleText = s(angle_->text());
    m.AgainstGrid = grid_->isChecked();
    m.Colour = colour_->colour();
}

// Rebuilds the list from the table. rows_[i] holds the row id shown in list row i, so both are
// cleared and extended together; the click and delete handlers rely on that.
void TNapisy::fillRecent() {
    list_->setRowCount(0);
    rows_.clear();
    if (!recent_) return;
    // The walk uses a second, read-only Table, so the index and the position are set on that one
    // and not on recent_.
    kavro::db::Table t = recent_->openAnother(kavro::db::OpenMode::ReadOnly);
    t.setIndex("id1");
    for (t.first(); t.hasCurrent() && !t.eof(); t.next()) {
        const int row = list_->rowCount();
        list_->insertRow(row);
        auto* keep = new QTableWidgetItem;
        keep->setCheckState(t.field("glue").asBool() ? Qt::Checked : Qt::Unchecked);
        list_->setItem(row, 0, keep);
        list_->setItem(row, 1, new QTableWidgetItem(q(t.field("tekst_s").asString())));
        rows_.push_back(t.rowId());
    }
}

void TNapisy::RecentClicked(int row, int column) {
    if (!recent_ || row < 0 || row >= static_cast<int>(rows_.size())) return;
    const std::int64_t id = rows_[static_cast<std::size_t>(row)];
    // A click in the first column flips the stored keep mark and reloads the list, so the tick
    // shows what the table holds. The text being edited is not touched.
    if (column == 0) {
        ToggleRecentKeep(*recent_, id);
        fillRecent();
        return;
    }
    // Moves recent_ to the clicked row, which ReadRecentText then reads. If the row is no longer
    // there, nothing is loaded.
    if (!recent_->findRowId(id)) return;
    // Current edits are saved first, so that settings LoadRecent does not replace survive the
    // fromModel that follows.
    toModel();
    model_.LoadRecent(ReadRecentText(*recent_));
    fromModel();
}

void TNapisy::RecentDoubleClicked(int row) {
    // Column 1 is passed whichever column was hit, so the row is loaded and its keep mark is not
    // flipped here.
    RecentClicked(row, 1);
    accept();
}

void TNapisy::DeleteRecent() {
    if (!recent_ || rows_.empty()) return;
    // currentRow is -1 when no cell is current, and max turns that into 0, the first row.
    const int row = std::max(0, list_->currentRow());
    if (row >= static_cast<int>(rows_.size())) return;
    kavro::db::Table t = recent_->openAnother();
    if (t.findRowId(rows_[static_cast<std::size_t>(row)])) t.deleteRow();
    // The deletion is flushed before fillRecent reads the table through another Table object.
    t.flushBuffers();
    fillRecent();
}

void TNapisy::accept() {
    toModel();
    // Accept needs a record to fill; this one is thrown away, as the call only serves to find a
    // field that is refused. ShowTextDialog fills the caller's record later.
    TextSettingsRecord probe;
    refused_ = nullptr;
    switch (model_.Accept(probe)) {
    case TextDialogFocus::Text: refused_ = text_; break;
    case TextDialogFocus::Height: refused_ = height_; break;
    case TextDialogFocus::Width: refused_ = width_; break;
    case TextDialogFocus::Angle: refused_ = angle_; break;
    case TextDialogFocus::None: break;
    }
    // A refused field gets the focus and the dialog stays open, with neither the ini file nor the
    // recent texts written.
    if (refused_) {
        refused_->setFocus();
        return;
    }
    if (!iniPath_.empty()) {
        TBigIniFile ini(iniPath_);
        ini.WriteInteger("Mapa", "Odnosnik", model_.LeaderButtonForIni());
    }
    if (recent_) StoreRecentText(*recent_, model_, today_);
    QDialog::accept();
}

// Returns true if the user accepted, and only then is the record changed. The quick-window switch
// is handed back after a cancel too.
bool ShowTextDialog(QWidget* owner, TextSettingsRecord& record, bool& quickWindow, kavro::db::Table* recent,
                    const std::string& iniPath, double widthRatio, const kavro::db::Date& today) {
    TextDialogModel model(widthRatio);
    int leader = 0;
    if (!iniPath.empty()) {
        TBigIniFile ini(iniPath);
        ini.Modified = false;
        leader = ini.ReadInteger("Mapa", "Odnosnik", 0);
    }
    // Old texts are purged before the dialog is built, because its constructor reads the list. The
    // model is loaded before that point for the same reason.
    if (recent) PurgeRecentTexts(*recent, today);
    model.Load(record, quickWindow, leader);
    TNapisy dialog(model, recent, iniPath, today, owner);
    const bool ok = dialog.exec() == QDialog::Accepted;
    quickWindow = model.QuickWindow;
    // The result is not checked, since the same model passed this check before the dialog closed.
    if (ok) model.Accept(record);
    return ok;
}

void InstallTextDialogs(Tmapa& window, kavro::db::Table* recent, const std::string& iniPath, double widthRatio) {
    TextInput& input = window.Controller().Texting();
    // The window and the table are held by reference and pointer, so they must outlive this
    // callback; the path is copied. The date is read at each opening, so it stays right when the
    // program runs past midnight.
    input.ShowDialog = [&window, recent, iniPath, widthRatio](TextSettingsRecord& r, bool& quick) {
        return ShowTextDialog(&window, r, quick, recent, iniPath, widthRatio, todayNow());
    };
    // The quick-text window follows the dialog's toggle.
    auto* quick = window.findChild<fw_mini_text*>("fw_mini_text");
    // A quick-text window found by name under the map window is reused. A new one gets the map
    // window as parent, which deletes it.
    if (!quick) quick = new fw_mini_text(input, recent, &window);
    input.OnQuickWindow = [quick](bool shown) {
        // The contents are reloaded before the window is shown, so it does not appear with an
        // outdated list.
        quick->Reload();
        quick->setVisible(shown);
    };
}

}  // namespace kavro::mapwindow
