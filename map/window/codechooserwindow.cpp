/*
 * Lets the user pick a point code in a modal dialog that works on a CodeChooser, and hooks that
 * dialog up to a map's symbol tool. An edit or click goes to the chooser first, and refresh() then
 * copies the chooser's state back into the widgets, with filling_ set so that their own signals
 * don't start another round. The number, colour and coordinate fields stand outside this loop: the
 * constructor fills them once and accept() reads them back. ShowChangePointCode() owns the chooser
 * and the dialog for one run and hands the result to its caller after OK.
 */
#include "map/window/codechooserwindow.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/codes/tkodk.h"
#include "core/services/lastcodes.h"
#include "core/services/textformat.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "map/control/mapcontroller.h"
#include "map/control/symboltool.h"
#include "map/symbols/drawinglibraries.h"
#include "shell/dialogs/TColorPickCombo.h"

namespace kavro::mapwindow {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// 1e20 and above stands for a missing coordinate and gives an empty field instead of a huge
// number.
QString coordinate(double v, int decimals) {
    return v >= 1e20 ? QString() : QString::fromStdString(FloatToText(decimals, v));
}

}  // namespace

// The chooser is held by reference and must outlive the dialog. The lists are filled before their
// signals are connected, and the closing refresh() sets the selections, texts and palette from the
// chooser.
Tz_kodu::Tz_kodu(kavro::codes::CodeChooser& chooser, int xyDecimals, int hDecimals, QWidget* parent)
    : QDialog(parent), chooser_(chooser) {
    setObjectName("z_kodu");
    setWindowTitle(qs(chooser_.Caption()));
    auto* all = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* description = new QGroupBox("Opis symbolu", this);
    auto* dl = new QGridLayout(description);
    name_ = new QLabel(description);
    name_->setObjectName("Label4");
    name_->setAlignment(Qt::AlignCenter);
    name_->setWordWrap(true);
    dl->addWidget(name_, 0, 0, 1, 4);
    code_ = new QLineEdit(description);
    code_->setObjectName("Edit1");
    dl->addWidget(code_, 1, 0, 1, 4);
    dl->addWidget(new QLabel(QString::fromUtf8("Kąt:"), description), 2, 0);
    angle_ = new QLineEdit(description);
    angle_->setObjectName("Edit2");
    dl->addWidget(angle_, 2, 1);
    dl->addWidget(new QLabel("o", description), 2, 2);
    dl->addWidget(new QLabel("Kolor:", description), 3, 0);
    colour_ = new TColorPickCombo(description);
    colour_->setObjectName("cb_kolor");
    // The point's -1 (no colour of its own) is the box's default colour.
    colour_->SetActiveColor(chooser_.Position.Colour == -1 ? kavro::colorpicker::NoColour
                                                           : static_cast<kavro::colorpicker::Colour>(chooser_.Position.Colour));
    dl->addWidget(colour_, 3, 1, 1, 3);
    left->addWidget(description);
    auto* lists = new QHBoxLayout;
    auto* layersBox = new QGroupBox("Warstwy", this);
    auto* ll = new QVBoxLayout(layersBox);
    layers_ = new QListWidget(layersBox);
    layers_->setObjectName("listwar");
    ll->addWidget(layers_);
    auto* codesBox = new QGroupBox("Kody", this);
    auto* cl = new QVBoxLayout(codesBox);
    layerCodes_ = new QListWidget(codesBox);
    layerCodes_->setObjectName("listkod");
    cl->addWidget(layerCodes_);
    lists->addWidget(layersBox);
    lists->addWidget(codesBox);
    left->addLayout(lists, 1);
    position_ = new QGroupBox(QString::fromUtf8("Położenie"), this);
    position_->setObjectName("poloz");
    auto* pl = new QGridLayout(position_);
    number_ = new QLineEdit(qs(chooser_.Position.Number), position_);
    number_->setObjectName("Nr");
    x_ = new QLineEdit(coordinate(chooser_.Position.X, xyDecimals), position_);
    y_ = new QLineEdit(coordinate(chooser_.Position.Y, xyDecimals), position_);
    h_ = new QLineEdit(coordinate(chooser_.Position.H, hDecimals), position_);
    x_->setObjectName("X");
    y_->setObjectName("Y");
    h_->setObjectName("H");
    const std::pair<const char*, QLineEdit*> rows[] = {{"Nr", number_}, {"X", x_}, {"Y", y_}, {"H", h_}};
    for (int i = 0; i < 4; ++i) {
        pl->addWidget(new QLabel(rows[i].first, position_), i, 0);
        pl->addWidget(rows[i].second, i, 1);
    }
    // A hidden box keeps its widgets; accept() still reads the number from it but skips the
    // coordinates.
    position_->setVisible(chooser_.PositionShown());
    if (!chooser_.PositionShown()) {
        layersBox->setMinimumHeight(297);
        codesBox->setMinimumHeight(297);
    }
    left->addWidget(position_);
    all->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* paletteRow = new QHBoxLayout;
    image_ = new QLabel(this);
    image_->setObjectName("Image1");
    image_->setFixedSize(kavro::codes::CodeChooser::kImageWidth, kavro::codes::CodeChooser::kImageHeight);
    // The top left alignment puts the picture's pixel (0, 0) at the label's corner, so
    // eventFilter() can pass mouse positions on as picture pixels without an offset.
    image_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image_->installEventFilter(this);
    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setObjectName("ScrollBar1");
    paletteRow->addWidget(image_);
    paletteRow->addWidget(scroll_);
    right->addLayout(paletteRow);
    groups_ = new QComboBox(this);
    groups_->setObjectName("ComboBox1");
    // The entry's place in the box is the number given to ChooseGroupEntry() and read from
    // GroupEntry(), so the order must stay that of GroupEntries().
    for (const std::string& g : chooser_.GroupEntries()) groups_->addItem(qs(g));
    right->addWidget(groups_);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("&OK", this);
    ok->setObjectName("OKBtn");
    ok->setDefault(true);
    auto* cancel = new QPushButton("&Anuluj", this);
    cancel->setObjectName("CancelBtn");
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    right->addLayout(buttons);
    all->addLayout(right);

    for (const std::string& n : chooser_.LayerNames()) layers_->addItem(qs(n));
    connect(code_, &QLineEdit::textChanged, this, [this](const QString& t) {
        // setText() in refresh() also emits textChanged; without this test it would write the text
        // back and call refresh() again from within itself.
        if (filling_) return;
        chooser_.SetCodeText(t.toStdString());
        refresh();
    });
    connect(angle_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (filling_) return;
        chooser_.SetAngleText(t.toStdString());
        refresh();
    });
    connect(layers_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        chooser_.ClickLayer(layers_->row(item));
        refresh();
    });
    connect(layerCodes_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The row is read before refresh(), which clears the list and deletes the item.
        const int row = layerCodes_->row(item);
        chooser_.ClickLayerCode(row);
        refresh();
    });
    connect(layerCodes_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(groups_, &QComboBox::activated, this, [this](int entry) {
        chooser_.ChooseGroupEntry(entry);
        refresh();
    });
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) {
        if (filling_) return;
        chooser_.Scroll(v);
        refresh();
    });
    connect(ok, &QPushButton::clicked, this, &Tz_kodu::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    refresh();
}

// Redraws what the chooser decides, as one change may touch several widgets. filling_ is a plain
// flag and not a counter, so a nested call would clear it too early for the outer one.
void Tz_kodu::refresh() {
    filling_ = true;
    const kavro::codes::CodeChooser& c = chooser_;
    // Equal text is left alone because setText() moves the cursor to the end, which would disturb
    // typing in the middle of a code.
    if (code_->text().toStdString() != c.CodeText()) code_->setText(qs(c.CodeText()));
    if (angle_->text().toStdString() != c.AngleText()) angle_->setText(qs(c.AngleText()));
    name_->setText(qs(c.ObjectName()));
    groups_->setCurrentIndex(c.GroupEntry());
    layers_->setCurrentRow(c.LayerRow());
    if (c.LayerRow() < 0) layers_->clearSelection();
    layerCodes_->clear();
    for (const std::string& k : c.LayerCodes()) layerCodes_->addItem(qs(k));
    layerCodes_->setCurrentRow(c.LayerCodeRow());
    scroll_->setVisible(c.ScrollShown());
    // The range goes first because the bar cuts its value to the range: with an old maximum of 3
    // and a new one of 10, setting row 7 first would leave it at 3.
    scroll_->setRange(0, c.ScrollMaximum());
    scroll_->setValue(c.TopRow());
    image_->setFixedWidth(c.ImageWidth());
    c.Draw(picture_);
    image_->setPixmap(QPixmap::fromImage(picture_));
    filling_ = false;
}

// The chooser gets the click before accept() runs, so a double click confirms the place just
// pressed; accept() can still refuse and keep the dialog open.
void Tz_kodu::PressPalette(int x, int y, bool twice) {
    chooser_.Click(x, y);
    refresh();
    if (twice) accept();
}

bool Tz_kodu::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends a double click as a press followed by MouseButtonDblClick, so the first half
    // already selects and the second selects again and confirms.
    if (watched == image_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        PressPalette(p.x(), p.y(), event->type() == QEvent::MouseButtonDblClick);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Stores the free fields in the chooser's Position, then lets Accept() judge the code and angle
// and fill result_. On a refusal the dialog stays open, with Position already updated.
void Tz_kodu::accept() {
    chooser_.Position.Number = number_->text().toStdString();
    const kavro::colorpicker::Colour colour = colour_->ActiveColor();
    chooser_.Position.Colour = colour == kavro::colorpicker::NoColour ? -1 : static_cast<std::int32_t>(colour);
    // A decimal comma is read as a point, so "12,5" gives 12.5. Empty or unreadable text keeps the
    // old value.
    const auto readCoordinate = [](QLineEdit* e, double old) {
        bool ok = false;
        const double v = e->text().trimmed().replace(',', '.').toDouble(&ok);
        return ok ? v : old;
    };
    if (chooser_.PositionShown()) {
        chooser_.Position.X = readCoordinate(x_, chooser_.Position.X);
        chooser_.Position.Y = readCoordinate(y_, chooser_.Position.Y);
        // Unlike X and Y, an emptied height means no height and is stored as 1e20, which
        // coordinate() shows as an empty field.
        chooser_.Position.H = h_->text().trimmed().isEmpty() ? 1e20 : readCoordinate(h_, chooser_.Position.H);
    }
    switch (chooser_.Accept(result_)) {
    case kavro::codes::CodeChooser::Refusal::Code: code_->setFocus(); return;
    case kavro::codes::CodeChooser::Refusal::Angle: angle_->setFocus(); return;
    case kavro::codes::CodeChooser::Refusal::None: break;
    }
    QDialog::accept();
}

bool ShowChangePointCode(QWidget* owner, Ttabele& table, kavro::codes::CodeChoiceValues& values, int mode,
                         int scaleClass, bool characterCodes, int xyDecimals, int hDecimals) {
    // Without a code table there is nothing to choose from, and the caller gets the same false as
    // on cancel.
    if (!table.Options.Codes) return false;
    LoadDrawingLibraries();
    // Frees the libraries on either return below. Being declared before chooser and dialog, it is
    // destroyed after them, so the libraries stay loaded while those two exist.
    struct Release {
        ~Release() { FreeDrawingLibraries(); }
    } release;
    kavro::codes::CodeChooser chooser(*table.Options.Codes, table, SymbolLibraryOf(scaleClass), values, mode,
                                      characterCodes);
    Tz_kodu dialog(chooser, xyDecimals, hDecimals, owner);
    if (dialog.exec() != QDialog::Accepted) return false;
    values = dialog.Result();
    return true;
}

// Both lambdas keep a reference to map, and the first also keeps owner, so these must live as long
// as the symbol tool can call them. The options are read at each call, so a change counts the next
// time the chooser opens.
void InstallSymbolChooser(MapController& map, QWidget* owner) {
    map.Symbols().ChooseCode = [&map, owner](SymbolChoice& current) {
        kavro::codes::CodeChoiceValues v;
        v.Code = current.Code;
        v.Layer = current.Layer;
        v.Angle = current.Angle;
        v.Colour = current.Colour;
        const TrysujOptions& o = map.Options().Renderer;
        if (!ShowChangePointCode(owner, map.Table(), v, 2, map.Renderer().ScaleClass, o.CharacterCodes, o.XYDecimals,
                                 o.HDecimals))
            return false;
        current = {v.Code, v.Layer, v.Angle, v.Colour};
        return true;
    };
    map.Symbols().AddLastCode = [&map](std::int32_t code, bool templateFlag) {
        map.List().Recent.Add(code, -1, "", templateFlag, RecentCodeLookup(map.Table().Options.Codes));
    };
}

}  // namespace kavro::mapwindow
