/*
 * Builds the construction button column and the floating panel from tables, and keeps the panel's
 * widgets in step with a ConstructionPanel. build() makes the widgets for the table items and
 * names them after the items; that name is the key in both directions. An edit by the user writes
 * to the model under the name and then emits edited(), while Refresh() finds the widget by the
 * same name and loads the model's value. refreshing_ keeps button changes made by Refresh() from
 * being reported as edits. The column holds no model and reports its job buttons through
 * jobPressed().
 */
#include "map/window/constructionpanelwindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "map/control/constructionpanel.h"
#include "map/control/mapcontroller.h"

namespace kavro::mapwindow {

namespace {

QString valueText(double v) {
    // Written as a negated less-than so that NaN gives an empty text as well as the no-value range
    // from 1e19 up. 12.5 becomes "12.500", with a decimal point whatever the system locale.
    if (!(v < 1e19)) return {};
    return QString::number(v, 'f', 3);
}

}  // namespace

// ------------------------------------------------------------------ column

ConstructionColumn::ConstructionColumn(QWidget* parent) : QWidget(parent) {
    setObjectName("pnl1");
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    auto* caption = new QWidget(this);
    caption->setObjectName("pnlcap1");
    auto* cl = new QHBoxLayout(caption);
    cl->setContentsMargins(0, 0, 0, 0);
    auto* fold = new QToolButton(caption);
    fold->setObjectName("sb1");
    fold->setText("+");
    connect(fold, &QToolButton::clicked, this, [this] { SetFolded(!Folded()); });
    cl->addWidget(fold);
    layout->addWidget(caption);
    body_ = new QWidget(this);
    body_->setObjectName("pnl2");
    auto* bl = new QVBoxLayout(body_);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(1);
    note1_ = new QStackedWidget(body_);
    note1_->setObjectName("note1");
    const std::vector<ButtonGroup>& groups = ButtonGroups();
    auto* groupRow = new QHBoxLayout;
    groupRow->setSpacing(1);
    // The group's button and its page are made in the same pass, so button g opens stack index g,
    // while its face shows g + 1.
    for (std::size_t g = 0; g < groups.size(); ++g) {
        auto* b = new QToolButton(body_);
        b->setObjectName(groups[g].Name);
        b->setText(QString::number(g + 1));
        b->setToolTip(QString::fromUtf8(groups[g].Hint));
        const int index = static_cast<int>(g);
        connect(b, &QToolButton::clicked, this, [this, index] { ShowGroup(index); });
        groupRow->addWidget(b);
        auto* page = new QWidget(note1_);
        auto* pl = new QVBoxLayout(page);
        pl->setContentsMargins(0, 0, 0, 0);
        pl->setSpacing(1);
        for (const char* name : groups[g].Buttons) {
            auto* job = new QToolButton(page);
            job->setObjectName(name);
            const JobButton* spec = FindJobButton(name);
            // A name without a job entry is still shown and still emits jobPressed(); its hint is
            // chosen here, the fill for sbt33 and the line style for other such names.
            const QString hint = spec ? QString::fromUtf8(spec->Hint)
                                      : QString::fromUtf8(std::string(name) == "sbt33" ? "Wypełnienie" : "Styl linii");
            job->setToolTip(hint);
            // Skips the three letters in front of the number: "sbt11" shows "11".
            job->setText(QString::fromLatin1(name + 3));
            const QString n = QString::fromLatin1(name);
            connect(job, &QToolButton::clicked, this, [this, n] { emit jobPressed(n); });
            pl->addWidget(job);
        }
        pl->addStretch(1);
        note1_->addWidget(page);
    }
    bl->addLayout(groupRow);
    bl->addWidget(note1_, 1);
    layout->addWidget(body_, 1);
    // Folded to its caption at start, on the first group.
    ShowGroup(0);
    SetFolded(true);
}

void ConstructionColumn::SetFolded(bool folded) {
    body_->setVisible(!folded);
    adjustSize();
}

// isHidden() reads the widget's own hide flag. isVisible() would also be false while the column or
// its window isn't shown yet, and an unfolded column would count as folded.
bool ConstructionColumn::Folded() const { return body_->isHidden(); }

void ConstructionColumn::ShowGroup(int group) { note1_->setCurrentIndex(group); }
int ConstructionColumn::Group() const { return note1_->currentIndex(); }

// ------------------------------------------------------------------ panel

ConstructionPanelWindow::ConstructionPanelWindow(ConstructionPanel& panel, QWidget* parent)
    : QWidget(parent, Qt::Tool), panel_(panel) {
    setObjectName("panel_obl");
    build();
    // The hint is a separate top-level window owned by parent, not by the panel. It has to exist
    // before Refresh(), which can show or hide the panel and so reach hideEvent().
    hint_ = new QLabel(parent, Qt::ToolTip);
    hint_->setObjectName("HintWindow");
    hint_->hide();
    Refresh();
}

void ConstructionPanelWindow::build() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    strip_ = new QWidget(this);
    strip_->setObjectName("Panelcap");
    strip_->setFixedHeight(22);
    auto* sl = new QHBoxLayout(strip_);
    sl->setContentsMargins(2, 0, 2, 0);
    compute_ = new QPushButton("Oblicz", strip_);
    compute_->setObjectName("obl_btn");
    connect(compute_, &QPushButton::clicked, this, &ConstructionPanelWindow::computeRequested);
    sl->addWidget(compute_, 1);
    close_ = new QToolButton(strip_);
    close_->setObjectName("sb2");
    close_->setText("x");
    connect(close_, &QToolButton::clicked, this, [this] { hide(); });
    sl->addWidget(close_);
    layout->addWidget(strip_);

    note_ = new QStackedWidget(this);
    note_->setObjectName("note");
    // Pages count from 1 but the stack from 0, so page 5 lies at index 4; Refresh() relies on this
    // order.
    for (int page = 1; page <= 16; ++page) {
        auto* w = new QWidget(note_);
        w->setObjectName(QString::number(page));
        auto* pl = new QVBoxLayout(w);
        pl->setContentsMargins(2, 2, 2, 2);
        pl->setSpacing(1);
        // Holds one button group for each group key of this page. The map starts empty on each
        // page, so equal keys on two pages don't exclude each other.
        std::map<std::string, QButtonGroup*> sets;
        for (const PanelItem& item : PanelPage(page)) {
            const QString name = QString::fromLatin1(item.name);
            const QString caption = QString::fromUtf8(item.caption);
            const std::string key = item.name;
            switch (item.kind) {
            case PanelItem::Group: {
                auto* l = new QLabel(caption, w);
                QFont f = l->font();
                f.setBold(true);
                l->setFont(f);
                pl->addWidget(l);
                break;
            }
            case PanelItem::Number:
            case PanelItem::Value: {
                auto* row = new QHBoxLayout;
                if (!caption.isEmpty()) {
                    auto* l = new QLabel(caption, w);
                    // Refresh() finds the labels of the start numbers by this suffix, to grey them
                    // out together with their fields.
                    l->setObjectName(name + "_label");
                    row->addWidget(l);
                }
                auto* e = new QLineEdit(w);
                e->setObjectName(name);
                e->installEventFilter(this);
                if (item.kind == PanelItem::Value) {
                    auto* v = new QDoubleValidator(e);
                    // The C locale is used for checking, reading and showing, so the decimal point
                    // is the same in all three.
                    v->setLocale(QLocale::c());
                    e->setValidator(v);
                    // textEdited comes from typing and not from setText(), so it needs no
                    // refreshing_ test.
                    connect(e, &QLineEdit::textEdited, this, [this, e, key, name] {
                        bool ok = false;
                        const double d = QLocale::c().toDouble(e->text().trimmed(), &ok);
                        // Empty or unfinished text such as "-" stores kPanelNoValue rather than
                        // keeping the last number.
                        panel_.SetValue(key, ok ? d : kPanelNoValue);
                        emit edited(name);
                    });
                } else {
                    connect(e, &QLineEdit::textEdited, this, [this, e, key, name] {
                        panel_.SetText(key, e->text().trimmed().toStdString());
                        emit edited(name);
                    });
                }
                row->addWidget(e, 1);
                pl->addLayout(row);
                break;
            }
            case PanelItem::Radio: {
                auto* r = new QRadioButton(caption, w);
                r->setObjectName(name);
                QButtonGroup*& g = sets[item.group];
                if (!g) g = new QButtonGroup(w);
                g->addButton(r);
                connect(r, &QRadioButton::toggled, this, [this, key, name](bool on) {
                    // Picking another radio toggles two of them, the old one off and the new one
                    // on; dropping the off signal leaves one edit for one click.
                    if (refreshing_ || !on) return;
                    panel_.SetChecked(key, true);
                    emit edited(name);
                });
                pl->addWidget(r);
                break;
            }
            case PanelItem::Check:
            case PanelItem::Toggle: {
                QAbstractButton* b = nullptr;
                if (item.kind == PanelItem::Check) {
                    b = new QCheckBox(caption, w);
                } else {
                    auto* t = new QToolButton(w);
                    t->setText(QString::fromUtf8("Kąt obrotu"));
                    t->setToolTip(caption);
                    t->setCheckable(true);
                    b = t;
                }
                b->setObjectName(name);
                connect(b, &QAbstractButton::toggled, this, [this, key, name](bool on) {
                    if (refreshing_) return;
                    panel_.SetChecked(key, on);
                    emit edited(name);
                });
                pl->addWidget(b);
                break;
            }
            case PanelItem::Choice: {
                auto* g = new QButtonGroup(w);
                // The caption carries the texts of all choices: "A|B|C" gives three radios with
                // ids 0, 1 and 2, and the id is what SetChoice() receives.
                const QStringList items = caption.split('|');
                for (int i = 0; i < items.size(); ++i) {
                    auto* r = new QRadioButton(items[i], w);
                    r->setObjectName(name + "_" + QString::number(i));
                    g->addButton(r, i);
                    pl->addWidget(r);
                }
                connect(g, &QButtonGroup::idToggled, this, [this, key, name](int id, bool on) {
                    if (refreshing_ || !on) return;
                    panel_.SetChoice(key, id);
                    emit edited(name);
                });
                break;
            }
            case PanelItem::Button: {
                auto* b = new QPushButton(caption, w);
                b->setObjectName(name);
                connect(b, &QPushButton::clicked, this, [this, name] { emit pageButton(name); });
                pl->addWidget(b);
                break;
            }
            }
        }
        pl->addStretch(1);
        note_->addWidget(w);
    }
    layout->addWidget(note_, 1);
}

void ConstructionPanelWindow::Refresh() {
    refreshing_ = true;
    const PanelLayout& g = panel_.Geometry();
    note_->setCurrentIndex(g.Page - 1);
    strip_->setVisible(g.StripShown);
    if (g.Width > 0) setFixedSize(g.Width, g.Height);
    // Leaves room for the close button but keeps at least 10 pixels: with a close button of 20, a
    // width of 100 gives 80 and one of 25 gives 10.
    compute_->setFixedWidth(std::max(10, g.ComputeButtonWidth - close_->sizeHint().width()));
    compute_->setEnabled(panel_.ComputeEnabled);
    compute_->setVisible(panel_.ComputeVisible);
    close_->setVisible(panel_.ComputeVisible || !g.StripShown);
    setWindowTitle(QString::fromStdString(g.Title));
    for (int page = 1; page <= 16; ++page)
        for (const PanelItem& item : PanelPage(page)) {
            const QString name = QString::fromLatin1(item.name);
            switch (item.kind) {
            case PanelItem::Number:
                if (auto* e = findChild<QLineEdit*>(name)) {
                    const QString t = QString::fromStdString(panel_.Text(item.name));
                    // Typed text reaches the model trimmed, so "12 " in the field counts as equal
                    // to "12" and the cursor isn't moved while the user types.
                    if (e->text().trimmed() != t) e->setText(t);
                }
                break;
            case PanelItem::Value:
                if (auto* e = findChild<QLineEdit*>(name)) {
                    bool ok = false;
                    const double shown = QLocale::c().toDouble(e->text().trimmed(), &ok);
                    const double v = panel_.Value(item.name);
                    // Rewrites the field when just one side has a number, or when both have one,
                    // they differ and the user isn't in the field. A half-typed "-" stays, as it
                    // doesn't parse and the model has no value either; "12.5" against 12.5 isn't
                    // changed to "12.500".
                    if ((v < 1e19) != ok || (ok && shown != v && !e->hasFocus())) e->setText(valueText(v));
                }
                break;
            case PanelItem::Radio:
            case PanelItem::Check:
            case PanelItem::Toggle:
                // An exclusive group ignores switching off its checked radio, so the choice moves
                // when the new radio is switched on.
                if (auto* b = findChild<QAbstractButton*>(name)) b->setChecked(panel_.Checked(item.name));
                break;
            case PanelItem::Choice:
                if (auto* b = findChild<QAbstractButton*>(name + "_" + QString::number(panel_.Choice(item.name))))
                    b->setChecked(true);
                break;
            default: break;
            }
        }
    // "Nr P:" of pages 2 to 5 only when the start point is not an existing one.
    static const char* const startNumbers[4] = {"nrop1", "nrop2", "nrop3", "nrop4"};
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::fromLatin1(startNumbers[i]);
        if (auto* e = findChild<QLineEdit*>(n)) e->setEnabled(panel_.StartNumberEnabled[i]);
        if (auto* l = findChild<QLabel*>(n + "_label")) l->setEnabled(panel_.StartNumberEnabled[i]);
    }
    // This still runs under refreshing_. Hiding here goes through hideEvent(), so closed() is
    // emitted for a panel shut by the model too.
    if (panel_.Shown != isVisible()) setVisible(panel_.Shown);
    refreshing_ = false;
}

void ConstructionPanelWindow::ShowPrompt(const std::string& text) {
    if (text.empty()) {
        hint_->hide();
        return;
    }
    hint_->setText(QString::fromStdString(text));
    hint_->adjustSize();
    // The hint is its own window and needs screen coordinates; for a panel 200 wide it starts at
    // local x 202.
    hint_->move(mapToGlobal(QPoint(width() + 2, 0)));
    hint_->show();
}

// The close button and Refresh() both end here, so the model and the hint follow whichever way the
// panel was hidden.
void ConstructionPanelWindow::hideEvent(QHideEvent* e) {
    panel_.Hide();
    hint_->hide();
    emit closed();
    QWidget::hideEvent(e);
}

// build() installs this on the entry fields, so Enter and the arrows can move the focus between
// them. FocusMove() decides by key and modifiers: above 0 goes forward, below 0 goes back, and 0
// leaves the release to normal handling.
bool ConstructionPanelWindow::eventFilter(QObject* watched, QEvent* e) {
    // Tmapa.KeyUp of the entry fields.
    if (e->type() == QEvent::KeyRelease && qobject_cast<QLineEdit*>(watched)) {
        auto* k = static_cast<QKeyEvent*>(e);
        MapKey key = MapKey::Other;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) key = MapKey::Enter;
        else if (k->key() == Qt::Key_Down) key = MapKey::Down;
        else if (k->key() == Qt::Key_Up) key = MapKey::Up;
        const Qt::KeyboardModifiers m = k->modifiers();
        const int shift = (m & Qt::ShiftModifier ? kShift : 0) | (m & Qt::ControlModifier ? kCtrl : 0) |
                          (m & Qt::AltModifier ? kAlt : 0);
        const int move = FocusMove(key, shift);
        if (move != 0) {
            focusNextPrevChild(move > 0);
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

}  // namespace kavro::mapwindow
