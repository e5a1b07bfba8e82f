/*
 * Builds the form sheet's dialogs in code and turns their controls into plain values. The editing
 * functions fill the controls from the caller's struct, run the dialog through FormDialogRun and
 * write back after acceptance, so cancelling leaves the struct as it was. In the text, shift and
 * point number dialogs the OK handler checks the input before it accepts; a refused field gets the
 * focus and the dialog stays open. The export dialog instead starts from the settings file, stores
 * its controls there on both of its buttons and reports through a flag. Widgets belong to their Qt
 * parents, so the raw pointers kept beside them are good for as long as the dialog lives.
 */
#include "map/forms/window/formdialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/pointstore/pointstore.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "map/control/texteditors.h"
#include "map/forms/formgeometry.h"
#include "map/window/rasterexport.h"
#include "core/store/pointsources.h"
#include "platform/db/table.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::forms {

namespace {

using kavro::text::CodePage;

std::optional<double> numberOf(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Fifteen significant digits show a stored 0.1 as "0.1" rather than its binary tail. The decimal
// sign is a dot in any locale, which is what numberOf reads back.
QString dotNumber(double v) { return QString::number(v, 'g', 15); }

QPushButton* okButton(QWidget* parent) {
    auto* b = new QPushButton("&OK", parent);
    b->setObjectName("OKBtn");
    b->setDefault(true);
    return b;
}
QPushButton* cancelButton(QWidget* parent) {
    auto* b = new QPushButton("&Anuluj", parent);
    b->setObjectName("CancelBtn");
    return b;
}

// The stored colour has red in its lowest byte, then green, then blue: 0x0000FF is pure red, and
// 0xFF0000 is blue. That is the reverse of Qt's own RGB number, so the bytes are taken apart here
// and put together in colourRef.
QColor colourOf(std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
std::uint32_t colourRef(const QColor& q) {
    return static_cast<std::uint32_t>(q.red()) | (static_cast<std::uint32_t>(q.green()) << 8) |
           (static_cast<std::uint32_t>(q.blue()) << 16);
}

// A coordinate as the dialog fills it; a single space when absent.
std::string coordinate(double v, int decimals) { return std::fabs(v) > 1e19 ? " " : FixedNumber(v, decimals); }

}  // namespace

// The dialogs below run through this one function, returned by reference so that it can be
// replaced. A replacement has to press the dialog's own buttons rather than just return Accepted:
// heights, shifts and found points are taken over in the OK handlers, and without them the callers
// would write back starting values such as 0.
std::function<int(QDialog&)>& FormDialogRun() {
    static std::function<int(QDialog&)> run = [](QDialog& d) { return d.exec(); };
    return run;
}

// ------------------------------------------------------------ text item

namespace {

// Edits one text item. The constructor loads the controls from the item, OKBtnClick checks the
// height and accepts, and Store, called after acceptance, writes the controls back. "Wstaw >" is a
// second way to that acceptance: it fills the text from a point and presses OK itself.
class TFormularz_napis : public QDialog {
public:
    TFormularz_napis(const TextItem& t, const TextDialogEnv& env, QWidget* parent) : QDialog(parent), env_(env) {
        setObjectName("TFormularz_napis");
        setWindowTitle("Napis");
        auto* l = new QVBoxLayout(this);
        auto* textGroup = new QGroupBox("Tekst:", this);
        auto* tl = new QVBoxLayout(textGroup);
        // Sheet text is kept in Cp1250 and widgets work in Unicode, so it is converted on the way
        // in here and back again in Store.
        napis_ = new QLineEdit(QString::fromStdString(kavro::text::toUtf8(t.Text, CodePage::Cp1250)), textGroup);
        napis_->setObjectName("napis");
        napis_->setMaxLength(255);
        tl->addWidget(napis_);
        l->addWidget(textGroup);

        auto* form = new QFormLayout;
        w_ = new QComboBox(this);
        w_->setObjectName("w");
        // Editable, so the listed heights are suggestions; any other number is checked in
        // OKBtnClick.
        w_->setEditable(true);
        w_->addItems({"1.5", "1.8", "2.5", "3.5", "5.0", "7.0", "10.0"});
        w_->setEditText(dotNumber(t.Height));
        form->addRow("Wysokość :", w_);
        l->addLayout(form);

        auto* styles = new QHBoxLayout;
        k_ = new QCheckBox("Kursywa", this);
        k_->setObjectName("k");
        p_ = new QCheckBox("Pogrubiony", this);
        p_->setObjectName("p");
        pk_ = new QCheckBox("Podkreślony", this);
        pk_->setObjectName("Pk");
        k_->setChecked(t.Flags & TextItalic);
        p_->setChecked(t.Flags & TextBold);
        pk_->setChecked(t.Flags & TextUnderline);
        styles->addWidget(k_);
        styles->addWidget(p_);
        styles->addWidget(pk_);
        l->addLayout(styles);

        auto* dirs = new QHBoxLayout;
        const char* names[] = {"rb_p1", "rb_p2", "rb_p3"};
        const char* captions[] = {"Poziomo", "Pionowo", "Pionowo"};
        // These three share the dialog as their parent without a button group, so Qt makes them
        // exclude one another as siblings. The alignment buttons have another parent and keep a
        // choice of their own.
        for (int i = 0; i < 3; ++i) {
            rb_[i] = new QRadioButton(captions[i], this);
            rb_[i]->setObjectName(names[i]);
            dirs->addWidget(rb_[i]);
        }
        // The direction takes two bits of the flags: 24, both set, checks the third button, 8 the
        // second. Any other value, 16 alone included, falls back to the horizontal one, so some
        // button is checked in each case.
        const int dir = t.Flags & (TextVertical | TextDownward);
        (dir == 24 ? rb_[2] : dir == 8 ? rb_[1] : rb_[0])->setChecked(true);
        l->addLayout(dirs);

        auto* align = new QGroupBox("Wyrównanie", this);
        auto* grid = new QGridLayout(align);
        // The nine buttons form a 3 by 3 grid whose index is row * 3 + column, rows for the
        // vertical and columns for the horizontal alignment.
        auto* alignGroup = new QButtonGroup(this);
        for (int i = 0; i < 9; ++i) {
            wy_[i] = new QRadioButton(align);
            wy_[i]->setObjectName(QString("wy%1").arg(i));
            alignGroup->addButton(wy_[i], i);
            grid->addWidget(wy_[i], i / 3, i % 3);
        }
        // Values above 2 are cut to 2, so an odd value from a file cannot index past the nine
        // buttons. VAlign 1 with HAlign 2 gives button 5, which Store takes apart again as 5 / 3 =
        // 1 and 5 % 3 = 2.
        const int a = std::min(t.VAlign, std::uint8_t{2}) * 3 + std::min(t.HAlign, std::uint8_t{2});
        wy_[a]->setChecked(true);
        l->addWidget(align);

        auto* colours = new QHBoxLayout;
        swatch_ = new QLabel(this);
        swatch_->setObjectName("Sh_kolor");
        swatch_->setFixedSize(40, 20);
        // The high byte is dropped, so a colour is stored back with its three colour bytes alone
        // even when the user did not touch it.
        colour_ = t.Colour & 0xFFFFFF;
        showColour();
        auto* kolor = new QPushButton("Kolor", this);
        kolor->setObjectName("Button1");
        connect(kolor, &QPushButton::clicked, this, [this] {
            const QColor c = QColorDialog::getColor(colourOf(colour_), this);
            // A cancelled colour dialog returns an invalid colour; the present one is then kept.
            if (c.isValid()) {
                colour_ = colourRef(c);
                showColour();
            }
        });
        auto* insert = new QPushButton("Wstaw >", this);
        insert->setObjectName("Button2");
        menu_ = new QMenu(this);
        menu_->setObjectName("PM_wstaw");
        for (int i = 0; i < 5; ++i) {
            static const char* items[] = {"X", "Y", "H", "X Y", "X Y H"};
            menu_->addAction(items[i], this, [this, i] { insertPoint(i); });
        }
        connect(insert, &QPushButton::clicked, this, [this] { menu_->popup(QCursor::pos()); });
        colours->addWidget(swatch_);
        colours->addWidget(kolor);
        colours->addWidget(insert);
        l->addLayout(colours);

        auto* buttons = new QHBoxLayout;
        auto* ok = okButton(this);
        auto* cancel = cancelButton(this);
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        l->addLayout(buttons);
        connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }

    // Accepts with a height above 0 and up to 100: "100" passes, "0", "-1" and "2,5" do not. On
    // refusal the height field gets the focus and the dialog stays open. insertPoint ends here
    // too, so an inserted point passes the same test.
    void OKBtnClick() {
        const std::optional<double> h = numberOf(w_->currentText());
        if (!h || *h <= 0 || *h > 100) {
            w_->setFocus();
            return;
        }
        height_ = *h;
        accept();
    }

    // Call this after acceptance: height_ stays 0 until OKBtnClick has checked the field. It
    // writes to the item and to the follow-on but leaves the dialog as it is.
    void Store(TextItem& t, TextFollowOn& follow) const {
        // Flags is rebuilt from the controls alone. Bold and underlined text with the second
        // direction button gives 2 + 4 + 8 = 14. The numbers have to agree with the Text... flags
        // that the constructor tests.
        t.Flags = static_cast<std::uint8_t>((k_->isChecked() ? 1 : 0) + (p_->isChecked() ? 2 : 0) +
                                            (pk_->isChecked() ? 4 : 0) + (rb_[1]->isChecked() ? 8 : 0) +
                                            (rb_[2]->isChecked() ? 24 : 0));
        for (int i = 0; i < 9; ++i)
            if (wy_[i]->isChecked()) {
                t.VAlign = static_cast<std::uint8_t>(i / 3);
                t.HAlign = static_cast<std::uint8_t>(i % 3);
            }
        t.Height = height_;
        // Cp1250 has one byte for a character, so cutting at 255 bytes cannot split one.
        t.Text = kavro::text::fromUtf8(napis_->text().toStdString(), CodePage::Cp1250).substr(0, 255);
        t.Colour = colour_;
        follow = follow_;
    }

private:
    void showColour() {
        swatch_->setStyleSheet(QString("background-color: %1; border: 1px solid black").arg(colourOf(colour_).name()));
    }
    // Puts a point's coordinates into the text and closes the dialog as OK would. One text item
    // holds one value, so for "X Y" and "X Y H" the text becomes X and the others go to the caller
    // in follow_. A cancelled number changes nothing.
    void insertPoint(int item) {
        const std::optional<std::string> number = kavro::ui::current().inputText("Podaj numer", "nr : ", "");
        if (!number) return;
        std::optional<std::array<double, 3>> p;
        // The number is cut to 15 characters, the length AskPointNumber allows as well. Without a
        // FindPoint function p stays empty, and the user gets the same message as for an unknown
        // number.
        if (env_.FindPoint) p = env_.FindPoint(number->substr(0, 15));
        if (!p) {
            kavro::ui::showInformation("Brak Punktu o podanym numerze.");
            return;
        }
        // The coordinates become text here, before it is known which are wanted. An absent one,
        // marked by a huge value such as 1e20, turns into a single space instead of a long row of
        // digits.
        const std::string x = coordinate((*p)[0], env_.XYDecimals), y = coordinate((*p)[1], env_.XYDecimals);
        const std::string h = coordinate((*p)[2], env_.HDecimals);
        // An earlier insertion may have set this and then been refused for its height, leaving the
        // dialog open. Without clearing it, a later plain "X" would still carry the other point's
        // Y to the caller.
        follow_ = {};
        switch (item) {
        case 0: napis_->setText(QString::fromStdString(x)); break;
        case 1: napis_->setText(QString::fromStdString(y)); break;
        case 2: napis_->setText(QString::fromStdString(h)); break;
        case 3:
            napis_->setText(QString::fromStdString(x));
            // An absent Y is handed on as empty text here, while the "X Y H" case below hands on
            // the space as it is.
            follow_ = {1, y == " " ? std::string() : y, {}};
            break;
        default:
            napis_->setText(QString::fromStdString(x));
            follow_ = {2, y, h};
            break;
        }
        // Pressing OK at once spares the user a click, but the height field may still be refused;
        // the text then stays filled in and the dialog open.
        OKBtnClick();
    }

    TextDialogEnv env_;
    QLineEdit* napis_ = nullptr;
    QComboBox* w_ = nullptr;
    QCheckBox *k_ = nullptr, *p_ = nullptr, *pk_ = nullptr;
    QRadioButton* rb_[3] = {};
    QRadioButton* wy_[9] = {};
    QLabel* swatch_ = nullptr;
    QMenu* menu_ = nullptr;
    // Red in the lowest byte, as colourOf reads it; the high byte is 0.
    std::uint32_t colour_ = 0;
    // Set by OKBtnClick once the typed height has passed its test.
    double height_ = 0;
    // What the caller needs for the further texts of an inserted point; empty unless "X Y" or "X Y
    // H" was used.
    TextFollowOn follow_;
};

// Two millimetre fields "dx=" and "dy=" in a group "Przesunięcie".
struct ShiftFields {
    // Null until make has run, so values must not be called before it. The fields belong to the
    // group that make returns and go with its dialog.
    QLineEdit* dx = nullptr;
    QLineEdit* dy = nullptr;
    // The returned group is a child of parent, but the caller still has to add it to a layout. The
    // starting numbers are written with a dot, so values can read them back unchanged.
    QGroupBox* make(QWidget* parent, double x, double y) {
        auto* g = new QGroupBox("Przesunięcie", parent);
        auto* f = new QFormLayout(g);
        dx = new QLineEdit(dotNumber(x), g);
        dx->setObjectName("dx");
        dy = new QLineEdit(dotNumber(y), g);
        dy->setObjectName("dy");
        auto* rx = new QHBoxLayout;
        rx->addWidget(dx);
        rx->addWidget(new QLabel("mm", g));
        auto* ry = new QHBoxLayout;
        ry->addWidget(dy);
        ry->addWidget(new QLabel("mm", g));
        f->addRow("dx=", rx);
        f->addRow("dy=", ry);
        return g;
    }
    // Both numbers, or nullopt (the field without one gets the focus).
    std::optional<std::pair<double, double>> values() const {
        // dx is tested first, so with both fields wrong the focus goes to dx and dy gets its turn
        // at the next OK.
        const std::optional<double> x = numberOf(dx->text());
        if (!x) {
            dx->setFocus();
            return std::nullopt;
        }
        const std::optional<double> y = numberOf(dy->text());
        if (!y) {
            dy->setFocus();
            return std::nullopt;
        }
        return std::make_pair(*x, *y);
    }
};

// The OK button runs the given function and does not close the dialog by itself: the function has
// to call accept once the input is good. The connection keeps a copy of the function, but what it
// captured by reference must outlive the dialog's run; the callers below hold those values in the
// same scope as the dialog.
void okCancelRow(QDialog* d, QVBoxLayout* l, const std::function<void()>& ok) {
    auto* buttons = new QHBoxLayout;
    auto* okb = okButton(d);
    auto* cancel = cancelButton(d);
    buttons->addWidget(okb);
    buttons->addWidget(cancel);
    l->addLayout(buttons);
    QObject::connect(okb, &QPushButton::clicked, d, ok);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
}

// Draws a square with a red dot on one of nine places. Index 0 is the bottom left corner and rows
// count upwards, so y falls as the row grows: index 4 is row 1, column 1 and puts the dot at (3 +
// 8, 20 - 8) = (11, 12), and index 8 at (20, 3), the top right.
QIcon insertionIcon(int index) {
    QPixmap pm(24, 24);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawRect(3, 3, 17, 17);
    const int row = index / 3, col = index % 3;
    p.setBrush(Qt::red);
    p.drawEllipse(QPoint(3 + col * 17 / 2, 20 - row * 17 / 2), 3, 3);
    return QIcon(pm);
}

}  // namespace

// The follow-on is cleared before the dialog opens, so after a cancel the caller does not find the
// texts of an earlier call in it. The item itself is written by Store after acceptance.
bool EditTextItem(QWidget* owner, TextItem& text, TextFollowOn& follow, const TextDialogEnv& env) {
    follow = {};
    TFormularz_napis d(text, env, owner);
    if (FormDialogRun()(d) != QDialog::Accepted) return false;
    d.Store(text, follow);
    return true;
}

bool EditGroup(QWidget* owner, GroupItem& group) {
    QDialog d(owner);
    d.setObjectName("TFormularz_grupa");
    d.setWindowTitle("Napis");
    auto* l = new QVBoxLayout(&d);
    ShiftFields shift;
    l->addWidget(shift.make(&d, group.OriginX, group.OriginY));
    // Filled in the OK handler and read after the run. The handler accepts the dialog only with
    // two good numbers, so a half-valid shift never reaches the group.
    std::pair<double, double> values;
    okCancelRow(&d, l, [&] {
        if (auto v = shift.values()) {
            values = *v;
            d.accept();
        }
    });
    if (FormDialogRun()(d) != QDialog::Accepted) return false;
    group.OriginX = values.first;
    group.OriginY = values.second;
    return true;
}

// The two check boxes are read after acceptance because any state of them is valid; the shift has
// to pass the OK handler first. Nothing in the options changes before the dialog is accepted.
bool EditSheetOptions(QWidget* owner, SheetOptions& o) {
    QDialog d(owner);
    d.setObjectName("TFRMPAR");
    d.setWindowTitle("Opcje");
    auto* l = new QVBoxLayout(&d);
    auto* podziel = new QCheckBox("podziel formularz na strony", &d);
    podziel->setObjectName("podziel");
    podziel->setChecked(o.PageDivision);
    auto* odbicie = new QCheckBox("druk lewostronny", &d);
    odbicie->setObjectName("odbicie");
    odbicie->setChecked(o.MirrorPrint);
    l->addWidget(podziel);
    l->addWidget(odbicie);
    ShiftFields shift;
    l->addWidget(shift.make(&d, o.Base.X, o.Base.Y));
    std::pair<double, double> values;
    okCancelRow(&d, l, [&] {
        if (auto v = shift.values()) {
            values = *v;
            d.accept();
        }
    });
    if (FormDialogRun()(d) != QDialog::Accepted) return false;
    o.PageDivision = podziel->isChecked();
    o.MirrorPrint = odbicie->isChecked();
    o.Base = {values.first, values.second};
    return true;
}

// One click both chooses and accepts, so there is no OK button. The index runs from 0 at the
// bottom left to 8 at the top right, and the caller's value changes after a choice, not on a
// cancel.
bool ChooseInsertionPoint(QWidget* owner, int& index) {
    QDialog d(owner);
    d.setObjectName("Tpunkt_wstawienia_wybor");
    d.setWindowTitle("Pozycja");
    auto* l = new QVBoxLayout(&d);
    auto* grid = new QGridLayout;
    // Held apart from the caller's index so that it is written in one place, after acceptance.
    int chosen = index;
    for (int n = 0; n < 9; ++n) {
        auto* b = new QToolButton(&d);
        b->setObjectName(QString("SpeedButton%1").arg(n + 1));
        b->setIcon(insertionIcon(n));
        b->setCheckable(true);
        // The buttons share the dialog as parent, which makes them exclude one another without a
        // button group. With an index outside 0 to 8 none of them starts checked.
        b->setAutoExclusive(true);
        b->setChecked(n == index);
        // Row 0 is the bottom.
        grid->addWidget(b, 2 - n / 3, n % 3);
        QObject::connect(b, &QToolButton::clicked, &d, [&d, &chosen, n] {
            chosen = n;
            d.accept();
        });
    }
    l->addLayout(grid);
    auto* cancel = cancelButton(&d);
    l->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
    if (FormDialogRun()(d) != QDialog::Accepted) return false;
    index = chosen;
    return true;
}

// Asks until a number is found in the given table or the user cancels. An empty number just
// returns the focus to the field, an unknown one gives a warning first, and in both cases the
// dialog stays open. nullopt therefore means a cancel, never a point that was not found.
std::optional<std::array<double, 2>> AskPointNumber(QWidget* owner, Ttabele& table) {
    QDialog d(owner);
    d.setObjectName("TPytaj_o_numer_punktu");
    d.setWindowTitle("Numer punktu");
    auto* l = new QVBoxLayout(&d);
    l->addWidget(new QLabel("Podaj numer punktu :", &d));
    auto* nr = new QLineEdit(&d);
    nr->setObjectName("nr");
    nr->setMaxLength(15);
    l->addWidget(nr);
    // 1e20 marks a coordinate as absent; the pair is overwritten before the handler accepts.
    std::array<double, 2> xy{1e20, 1e20};
    okCancelRow(&d, l, [&] {
        const std::string number = nr->text().trimmed().toStdString();
        if (number.empty()) {
            nr->setFocus();
            return;
        }
        PointRecord r;
        r.number = number;
        // The record carries the number in and the coordinates out. The null in place of a base
        // means that the table given by the caller is the one searched.
        if (!FindPoint(r, nullptr, &table)) {
            kavro::ui::showWarning("Punktu o danym numerze nie ma w bazie.");
            nr->setFocus();
            return;
        }
        xy = {r.X, r.Y};
        d.accept();
    });
    if (FormDialogRun()(d) != QDialog::Accepted) return std::nullopt;
    return xy;
}

// Returns a finder fit for TextDialogEnv. It opens the point sources anew at each call rather than
// holding the tables as long as the finder exists.
PointFinder PointFinderOf(Tlisttabele* project, const std::string& work, const std::string& baseFolder,
                          const std::string& baseName) {
    // The strings are copied, so the finder can outlive this call's arguments. The project is
    // copied as a pointer and has to stay alive for as long as the finder is used.
    return [project, work, baseFolder, baseName](const std::string& number) -> std::optional<std::array<double, 3>> {
        // Held for this lookup only, released on every way out.
        PointSources sources = OpenPointSources(project, work, baseFolder, baseName);
        if (!sources.Work) return std::nullopt;
        PointRecord r;
        r.number = number;
        bool found = false;
        // An error during the search counts as "not found", so the text dialog shows its ordinary
        // message instead of letting an exception pass through a Qt handler.
        try {
            found = FindPoint(r, sources.Base.get(), sources.Work->get().get());
        } catch (const std::exception&) {
            found = false;
        }
        if (!found) return std::nullopt;
        return std::array<double, 3>{r.X, r.Y, r.H};
    };
}

// ------------------------------------------------------------ export

namespace {

constexpr const char* kExportSection = "Texp_raster_dlg";
// The limit of the margin's arrows. Options reads the typed text, so a larger margin can still be
// entered by hand.
constexpr int kMarginArrowMax = 1000;

// The up and down arrows beside a number field: a position within the
// limits that the arrows step and that a number typed within them sets.
class NumberArrows : public QWidget {
public:
    // Works on a field it does not own, which must exist before the arrows do. The position starts
    // at the minimum whatever the field shows, so the caller sets it to match.
    NumberArrows(QLineEdit* field, int minimum, int maximum, QWidget* parent)
        : QWidget(parent), field_(field), minimum_(minimum), maximum_(maximum), position_(minimum) {
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        // The order matters: the first button goes to the top of the box, so up comes before down.
        for (int by : {1, -1}) {
            auto* b = new QToolButton(this);
            b->setObjectName(by > 0 ? "up" : "down");
            b->setArrowType(by > 0 ? Qt::UpArrow : Qt::DownArrow);
            b->setAutoRepeat(true);
            b->setFixedSize(16, 11);
            box->addWidget(b);
            QObject::connect(b, &QToolButton::clicked, this, [this, by] {
                // The position moves first and the text follows. The text change comes back
                // through the handler below, which sets the same number again and so ends there.
                SetPosition(position_ + by);
                field_->setText(QString::number(position_));
            });
        }
        // Text that is no number or lies outside the limits stays in the field but does not move
        // the position. With limits of 1 to 1000, typing 5000 into an empty field sets 5, 50 and
        // 500 and then stops, so the up arrow goes on to 501.
        QObject::connect(field_, &QLineEdit::textChanged, this, [this](const QString& t) {
            bool ok = false;
            const int v = t.trimmed().toInt(&ok);
            if (ok && v >= minimum_ && v <= maximum_) position_ = v;
        });
    }
    int Position() const { return position_; }
    // Moves the position without touching the text; a number outside the limits is cut to the
    // nearer one.
    void SetPosition(int p) { position_ = std::clamp(p, minimum_, maximum_); }

private:
    QLineEdit* field_;
    int minimum_, maximum_, position_;
};
// In the order of the format buttons, as the index of a button picks its extension.
const char* const kExtensions[] = {".tif", ".png", ".bmp", ".jpg", ".pdf"};
// The dialog's buttons in order tiff, png, bmp, jpg, pdf; the file types 1 TIFF, 2 PNG, 3 JPEG, 4 BMP, 5 PDF.
constexpr int kTypeOfButton[] = {1, 2, 4, 3, 5};

// toupper needs a value in the unsigned char range; without the cast a byte above 127, such as
// part of a UTF-8 letter, could be passed as a negative number.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Collects the settings of a raster export. The controls are the state: Options reads them on
// demand, restore fills them from the settings file as the constructor ends, and keep writes them
// back when a button closes the dialog. File name and format follow each other: a clicked format
// changes the extension, a typed extension checks the format.
class Texp_formul_dlg : public QDialog {
public:
    Texp_formul_dlg(const std::vector<std::string>& fields, const std::string& settingsFile,
                    const std::string& animationFile, QWidget* parent)
        : QDialog(parent), settingsFile_(settingsFile) {
        setObjectName("Texp_formul_dlg");
        setWindowTitle("Eksport formularza do pliku rastrowego");
        auto* l = new QVBoxLayout(this);
        auto* nameGroup = new QGroupBox("Nazwa pliku:", this);
        auto* nl = new QHBoxLayout(nameGroup);
        name_ = new QLineEdit(nameGroup);
        name_->setObjectName("naz_plik");
        nl->addWidget(name_);
        l->addWidget(nameGroup);

        auto* formatGroup = new QGroupBox("Format pliku:", this);
        auto* fl = new QHBoxLayout(formatGroup);
        const char* names[] = {"rb_tif", "rb_png", "rb_bmp", "rb_jpg", "rb_pdf"};
        const char* captions[] = {"tiff", "png", "bmp", "jpg", "pdf"};
        for (int i = 0; i < 5; ++i) {
            format_[i] = new QRadioButton(captions[i], formatGroup);
            format_[i]->setObjectName(names[i]);
            fl->addWidget(format_[i]);
            // clicked is sent for the user's click but not for setChecked, so restore and
            // nameEdited can check a button without the name being rewritten.
            connect(format_[i], &QRadioButton::clicked, this, [this, i] {
                std::string n = name_->text().toStdString();
                const std::size_t dot = n.rfind('.');
                const std::size_t slash = n.find_last_of("/\\");
                // A dot counts as the start of an extension only after the last slash. "mapa.tif"
                // becomes "mapa.png", while "plany.v2/mapa" keeps its folder and becomes
                // "plany.v2/mapa.png".
                if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) n.erase(dot);
                updating_ = true;
                name_->setText(QString::fromStdString(n + kExtensions[i]));
                updating_ = false;
            });
        }
        format_[0]->setChecked(true);
        l->addWidget(formatGroup);

        auto* grid = new QFormLayout;
        // Typed numbers are taken as typed; the arrows step within their limits.
        const auto numberRow = [&](const char* caption, const char* name, const char* arrowsName, int minimum,
                                   int maximum, const char* initial, QLineEdit*& field,
                                   NumberArrows*& arrows) {
            field = new QLineEdit(QString::fromLatin1(initial), this);
            field->setObjectName(name);
            arrows = new NumberArrows(field, minimum, maximum, this);
            arrows->setObjectName(arrowsName);
            // The arrows were made after the field got its text, so they have seen no change yet
            // and have to be told the starting number.
            arrows->SetPosition(QString::fromLatin1(initial).toInt());
            auto* row = new QHBoxLayout;
            row->addWidget(field);
            row->addWidget(arrows);
            grid->addRow(QString::fromUtf8(caption), row);
        };
        numberRow("Rozdzielczość [DPI]:", "e_dpi", "u_dpi", kavro::mapwindow::kDpiArrowMin,
                  kavro::mapwindow::kDpiArrowMax, "200", dpi_, dpiArrows_);
        tiff_ = new QComboBox(this);
        tiff_->setObjectName("cb_tif_compr");
        // The index in this list is the number that is stored and handed to the export, 5 being
        // LZW. Reordering the entries would change the meaning of settings already saved; restore
        // cuts the index to 0 to 7 to match the list.
        tiff_->addItems({"Bez kompresji", "CCITT1D", "G3Fax1D", "G3Fax2D", "G4Fax", "LZW", "Jpeg", "PackBits"});
        tiff_->setCurrentIndex(5);
        grid->addRow("Kompresja tiff:", tiff_);
        numberRow("Jakość jpg:", "e_jpg", "u_jpg", kavro::mapwindow::kQualityArrowMin,
                  kavro::mapwindow::kQualityArrowMax, "75", jpg_, jpgArrows_);
        pdf_ = new QComboBox(this);
        pdf_->setObjectName("cb_pdf_compr");
        // Here too the index is the stored value, with 5 for LZW and a cut to 0 to 5 in restore.
        pdf_->addItems({"Bez kompresji", "RLE", "G4FAX (tylko cz-b)", "G3FAX2D (tylko cz-b)", "JPEG (tylko kolor)",
                        "LZW"});
        pdf_->setCurrentIndex(5);
        grid->addRow("Kompresja pdf:", pdf_);
        numberRow("Margines:", "marg", "UpDown1", 1, kMarginArrowMax, "10", marg_, margArrows_);
        l->addLayout(grid);

        auto* colourGroup = new QGroupBox("Kolory:", this);
        auto* cl = new QHBoxLayout(colourGroup);
        const char* cn[] = {"rbk1", "rbk2", "rbk3"};
        const char* cc[] = {"kolor", "odcienie szarości", "czarno-biały"};
        for (int i = 0; i < 3; ++i) {
            colour_[i] = new QRadioButton(cc[i], colourGroup);
            colour_[i]->setObjectName(cn[i]);
            cl->addWidget(colour_[i]);
        }
        colour_[0]->setChecked(true);
        l->addWidget(colourGroup);

        tfwGroup_ = new QGroupBox("Plik tfw:", this);
        auto* tl = new QVBoxLayout(tfwGroup_);
        tfw_ = new QCheckBox("twórz plik tfw dla mapy", tfwGroup_);
        tfw_->setObjectName("cb_tfw");
        tfw_->setChecked(true);
        map_ = new QComboBox(tfwGroup_);
        map_->setObjectName("cb_map");
        for (const std::string& f : fields) map_->addItem(QString::fromStdString(f));
        if (!fields.empty()) map_->setCurrentIndex(0);
        tl->addWidget(tfw_);
        tl->addWidget(map_);
        l->addWidget(tfwGroup_);
        // A world file needs a map to refer to, so without map fields the group is disabled and
        // Options reports WorldFile as false.
        if (fields.empty()) {
            tfwGroup_->setEnabled(false);
            tfw_->setChecked(false);
        }

        // The picture of a working export, kept hidden as the raster is written after the dialog closes.
        working_ = new QGroupBox("Pracuję:", this);
        working_->setObjectName("rxgif");
        auto* wl = new QVBoxLayout(working_);
        animationView_ = new QLabel(working_);
        wl->addWidget(animationView_);
        working_->hide();
        l->addWidget(working_);
        std::error_code ec;
        if (!animationFile.empty() && std::filesystem::is_regular_file(animationFile, ec)) {
            movie_ = new QMovie(QString::fromStdString(animationFile), QByteArray(), this);
            if (movie_->isValid()) {
                animationView_->setMovie(movie_);
            } else {
                // A file Qt cannot play is dropped at once and the pointer cleared, leaving the
                // label empty.
                delete movie_;
                movie_ = nullptr;
            }
        }

        auto* buttons = new QHBoxLayout;
        auto* go = new QPushButton("Eksportuj", this);
        go->setObjectName("BitBtn1");
        auto* close = new QPushButton("Zamknij", this);
        close->setObjectName("BitBtn2");
        buttons->addWidget(go);
        buttons->addWidget(close);
        l->addLayout(buttons);
        // The flag tells RunSheetExportDialog that an export was asked for. It does not go by the
        // dialog's result code.
        connect(go, &QPushButton::clicked, this, [this] {
            confirmed_ = true;
            keep();
            accept();
        });
        // Closing with this button still stores the settings. Escape and the window's own close
        // button go to reject without passing here, so they store nothing.
        connect(close, &QPushButton::clicked, this, [this] {
            keep();
            reject();
        });
        connect(name_, &QLineEdit::textEdited, this, [this] { nameEdited(); });
        // Comes last because it writes to controls created above, and its text changes have to
        // reach the arrows already connected to them.
        restore();
    }

    // Reads the controls as they stand and changes nothing, so it works before and after the
    // dialog has closed; keep and RunSheetExportDialog both use it.
    SheetExportOptions Options() const {
        SheetExportOptions o;
        o.FileName = name_->text().toStdString();
        // A name without extension gets the checked format's.
        if (!o.FileName.empty() && std::filesystem::path(o.FileName).extension().empty())
            for (int i = 0; i < 5; ++i)
                if (format_[i]->isChecked()) o.FileName += kExtensions[i];
        o.Dpi = kavro::mapwindow::DpiOf(dpi_->text().toStdString());
        o.JpegQuality = kavro::mapwindow::JpegQualityOf(jpg_->text().toStdString());
        bool marginOk = false;
        // toInt gives 0 for text that is no number, which would look like a real margin of 0;
        // MarginIsNumber tells the two apart.
        o.MarginMm = marg_->text().trimmed().toInt(&marginOk);
        o.MarginIsNumber = marginOk;
        // A combo box without a selection has index -1, which is passed on as 0, no compression.
        o.TiffCompression = std::max(0, tiff_->currentIndex());
        o.PdfCompression = std::max(0, pdf_->currentIndex());
        // 1 is colour, 2 shades of grey, 3 black and white, numbered as restore expects them.
        o.ColourMode = colour_[1]->isChecked() ? 2 : colour_[2]->isChecked() ? 3 : 1;
        o.WorldFile = tfw_->isChecked() && tfwGroup_->isEnabled();
        o.MapName = map_->currentText().toStdString();
        for (int i = 0; i < 5; ++i)
            if (format_[i]->isChecked()) o.FileType = kTypeOfButton[i];
        return o;
    }
    bool Confirmed() const { return confirmed_; }

private:
    // Checks the format that belongs to a typed extension in any letter case: "mapa.jpeg" gives
    // ".JPEG" and button 3. The name stays as typed, since setChecked does not run the click
    // handler that would make it ".jpg". With an unknown or missing extension the format stays as
    // it was.
    void nameEdited() {
        if (updating_) return;
        std::string n = name_->text().toStdString();
        const std::filesystem::path p(n);
        const std::string ext = upper(p.extension().string());
        const std::pair<const char*, int> known[] = {{".TIFF", 0}, {".TIF", 0}, {".JPG", 3}, {".JPEG", 3},
                                                    {".PNG", 1},  {".BMP", 2}, {".PDF", 4}};
        if (ext.empty()) return;
        for (const auto& [e, button] : known)
            if (ext == e) format_[button]->setChecked(true);
    }
    void restore() {
        // Without a settings file the values set by the constructor stand.
        if (settingsFile_.empty()) return;
        kavro::mapwindow::RasterExportForm f;
        // Both compressions start at 5, the LZW entry of their lists, before the file is read.
        f.TiffCompression = 5;
        f.PdfCompression = 5;
        kavro::mapwindow::ReadRasterExportSettings(settingsFile_, f);
        // The arrows first: a number in the text then moves them to itself.
        dpiArrows_->SetPosition(f.DpiPosition);
        jpgArrows_->SetPosition(f.JpegQualityPosition);
        dpi_->setText(QString::fromStdString(f.DpiText));
        jpg_->setText(QString::fromStdString(f.JpegQualityText));
        tiff_->setCurrentIndex(std::clamp(f.TiffCompression, 0, 7));
        pdf_->setCurrentIndex(std::clamp(f.PdfCompression, 0, 5));
        // The inverse of kTypeOfButton: type 3, JPEG, is button 3, and type 4, BMP, is button 2.
        // Entry 0 just fills the place below the first type, as the index is cut to 1 to 5.
        const int buttonOf[] = {0, 0, 1, 3, 2, 4};  // by file type
        format_[buttonOf[std::clamp(f.Format, 1, 5)]]->setChecked(true);
        colour_[std::clamp(f.Colours, 1, 3) - 1]->setChecked(true);
        TBigIniFileMargin();
    }
    // The margin, which the map's export dialog does not keep.
    void TBigIniFileMargin();
    void keep();

    // When empty, settings are neither read nor written.
    std::string settingsFile_;
    QLineEdit* name_ = nullptr;
    QRadioButton* format_[5] = {};
    QLineEdit* dpi_ = nullptr;
    NumberArrows* dpiArrows_ = nullptr;
    QComboBox* tiff_ = nullptr;
    QLineEdit* jpg_ = nullptr;
    NumberArrows* jpgArrows_ = nullptr;
    QComboBox* pdf_ = nullptr;
    QLineEdit* marg_ = nullptr;
    NumberArrows* margArrows_ = nullptr;
    QGroupBox* working_ = nullptr;
    QLabel* animationView_ = nullptr;
    QRadioButton* colour_[3] = {};
    QGroupBox* tfwGroup_ = nullptr;
    QCheckBox* tfw_ = nullptr;
    QComboBox* map_ = nullptr;
    QMovie* movie_ = nullptr;
    bool confirmed_ = false, updating_ = false;
};

}  // namespace

// The position is set before the text, as in restore. A stored "5000" puts the arrows at their
// limit of 1000 while the field still shows 5000, since the text handler ignores numbers outside
// the limits. If the file cannot be read, the constructor's 10 stays.
void Texp_formul_dlg::TBigIniFileMargin() {
    try {
        TBigIniFile ini(settingsFile_);
        const std::string m = ini.ReadString(kExportSection, "marg.Text", "10");
        bool ok = false;
        const int v = QString::fromStdString(m).trimmed().toInt(&ok);
        if (ok) margArrows_->SetPosition(v);
        marg_->setText(QString::fromStdString(m));
    } catch (const std::exception&) {
    }
}

void Texp_formul_dlg::keep() {
    if (settingsFile_.empty()) return;
    kavro::mapwindow::RasterExportForm f;
    // The stored form is read first and then partly overwritten, so that values this dialog has no
    // control for are written back as they were.
    kavro::mapwindow::ReadRasterExportSettings(settingsFile_, f);
    const SheetExportOptions o = Options();
    // The text is stored as typed and the arrows' position beside it, because the two can differ
    // when the text is no number or lies outside the limits.
    f.DpiText = dpi_->text().toStdString();
    f.DpiPosition = dpiArrows_->Position();
    f.TiffCompression = o.TiffCompression;
    f.PdfCompression = o.PdfCompression;
    f.JpegQualityText = jpg_->text().toStdString();
    f.JpegQualityPosition = jpgArrows_->Position();
    f.Format = o.FileType;
    f.Colours = o.ColourMode;
    kavro::mapwindow::WriteRasterExportSettings(settingsFile_, f);
    try {
        // Opened after the shared settings have been written, so the margin is added to the file
        // that already holds them.
        TBigIniFile ini(settingsFile_);
        ini.WriteString(kExportSection, "marg.Text", marg_->text().toStdString());
        ini.UpdateFile();
    } catch (const std::exception&) {
        // The settings are a convenience.
    }
}

std::optional<SheetExportOptions> RunSheetExportDialog(QWidget* owner, const std::vector<std::string>& fields,
                                                       const std::string& settingsFile,
                                                       const std::string& animationFile) {
    Texp_formul_dlg d(fields, settingsFile, animationFile, owner);
    // The result is not used: Confirmed is true just when "Eksportuj" was pressed, and that alone
    // decides whether options are returned.
    FormDialogRun()(d);
    if (!d.Confirmed()) return std::nullopt;
    return d.Options();
}

// ------------------------------------------------------------ map and layer

std::optional<std::pair<std::string, std::int32_t>> ChooseMapAndLayer(QWidget* owner,
                                                                      const std::vector<std::string>& maps,
                                                                      Tlisttabele* project) {
    // Returns the chosen map's name and the number of the chosen layer. nullopt covers a cancel as
    // well as OK with no layer to choose, as with a table that could not be opened or has no map.
    QDialog d(owner);
    d.setObjectName("Twyb_map_war_dlg");
    d.setWindowTitle("Wybierz mapę i warstwę");
    auto* l = new QVBoxLayout(&d);
    auto* mapGroup = new QGroupBox("Mapa:", &d);
    auto* ml = new QVBoxLayout(mapGroup);
    auto* cb = new QComboBox(mapGroup);
    cb->setObjectName("cb_map");
    for (const std::string& m : maps) cb->addItem(QString::fromStdString(m));
    ml->addWidget(cb);
    l->addWidget(mapGroup);
    auto* layerGroup = new QGroupBox("Warstwa:", &d);
    auto* ll = new QVBoxLayout(layerGroup);
    auto* layers = new QListWidget(layerGroup);
    layers->setObjectName("rx_war");
    ll->addWidget(layers);
    l->addWidget(layerGroup);
    // The layers of the map shown, the first chosen.
    const auto ustaw_war = [&] {
        // Cleared before anything can fail, so the list never shows the layers of the map chosen
        // before.
        layers->clear();
        const std::string name = cb->currentText().toStdString();
        if (name.empty() || !project) return;
        std::shared_ptr<Ttabele> t;
        try {
            // From here to ReleaseTable the table is held. The listing has its own try block so
            // that an error in it cannot skip the release.
            t = project->AcquireTable(name);
        } catch (const std::exception&) {
        }
        if (!t) return;
        try {
            if (t->HasMap())
                for (const kavro::mapwindow::LayerEntry& e : kavro::mapwindow::ListLayers(*t)) {
                    auto* item = new QListWidgetItem(QString::fromStdString(e.Name), layers);
                    // The layer's number travels with its entry, so the result does not depend on
                    // its name or its place in the list.
                    item->setData(Qt::UserRole, e.Nr);
                }
        } catch (const std::exception&) {
        }
        // The entries hold copies of the names and numbers, so the table can go back before the
        // user has chosen.
        project->ReleaseTable(t.get());
        if (layers->count() > 0) layers->setCurrentRow(0);
    };
    QObject::connect(cb, &QComboBox::currentIndexChanged, &d, [&] { ustaw_war(); });
    // The combo box was filled before the signal was connected, so its first selection ran no
    // handler and the first map's layers have to be loaded here.
    ustaw_war();
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("&OK", &d);
    ok->setObjectName("BitBtn1");
    ok->setToolTip("Otwórz plik");
    auto* cancel = new QPushButton("&Anuluj", &d);
    cancel->setObjectName("BitBtn2");
    cancel->setToolTip("Anuluj operację otwarcia pliku");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    l->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
    if (FormDialogRun()(d) != QDialog::Accepted || !layers->currentItem()) return std::nullopt;
    return std::make_pair(cb->currentText().toStdString(), layers->currentItem()->data(Qt::UserRole).toInt());
}

}  // namespace kavro::forms
