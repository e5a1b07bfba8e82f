/*
 * Puts a four-page form of line edits in front of a MapSearch object, which does the actual
 * searching. The text lives twice, in the widgets and in search_.Fields, and toLogic and fromLogic
 * copy it across. The actions keep one order: toLogic, a call on search_, fromLogic, so that the
 * logic sees what was typed and its changes reach the screen. Search then sets the focus and emits
 * searched() according to the outcome it got back.
 */
#include "map/window/searchwindow.h"

#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "map/window/shielded.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {


// The pointer leads into f itself, so writing through it changes the caller's fields, and it is
// good only as long as f lives. None gives null, which lets the copying loops skip a number that
// has no string.
std::string* fieldOf(SearchFields& f, SearchField which) {
    switch (which) {
    case SearchField::Number: return &f.Number;
    case SearchField::Scale: return &f.Scale;
    case SearchField::X: return &f.X;
    case SearchField::Y: return &f.Y;
    case SearchField::R: return &f.R;
    case SearchField::MinX: return &f.MinX;
    case SearchField::MaxX: return &f.MaxX;
    case SearchField::MinY: return &f.MinY;
    case SearchField::MaxY: return &f.MaxY;
    case SearchField::Sheet: return &f.Sheet;
    case SearchField::Text: return &f.Text;
    case SearchField::TextScale: return &f.TextScale;
    case SearchField::None: break;
    }
    return nullptr;
}

}  // namespace

SearchWindow::SearchWindow(MapController& map, int xyDecimals, QWidget* parent)
    : QWidget(parent, Qt::Tool), search_(map, xyDecimals) {
    setObjectName("Wyszukiwanie");
    setWindowTitle("Wyszukiwanie");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    pages_ = new QTabWidget(this);
    pages_->setObjectName("wysz_PageControl1");
    // Every page's tab in view: the window is as wide as the tab row.
    pages_->tabBar()->setUsesScrollButtons(false);
    pages_->tabBar()->setElideMode(Qt::ElideNone);
    layout->addWidget(pages_, 1);

    struct Spec {
        SearchField field;
        const char* name;
        const char* label;
    };
    struct PageSpec {
        const char* name;
        const char* caption;
        std::vector<Spec> fields;
    };
    // The page order matters: Search casts the tab index straight to SearchPage, and ShowForPoint
    // opens index 0 as the point page.
    const PageSpec pages[] = {
        {"wysz_tab_pkt", "Punkt", {{SearchField::Number, "wysz_nr_p", "Numer:"}, {SearchField::Scale, "wysz_skala", "Skala:"}}},
        {"wysz_tab_okr", "Okrąg",
         {{SearchField::X, "wysz_x", "X :"}, {SearchField::Y, "wysz_y", "Y :"}, {SearchField::R, "wysz_r", "r :"}}},
        {"wysz_tab_pro", "Prostokąt",
         {{SearchField::MinX, "wysz_min_x", "X min"},
          {SearchField::MaxX, "wysz_max_x", "X max"},
          {SearchField::MinY, "wysz_min_y", "Y min"},
          {SearchField::MaxY, "wysz_max_y", "Y max"},
          {SearchField::Sheet, "wysz_Edit1", "Godło:"}}},
        {"wysz_tab_nap", "Napis", {{SearchField::Text, "wysz_napis", "Tekst:"}, {SearchField::TextScale, "wysz_skala_n", "Skala:"}}},
    };
    for (const PageSpec& p : pages) {
        auto* page = new QWidget(pages_);
        page->setObjectName(p.name);
        auto* form = new QFormLayout(page);
        for (const Spec& s : p.fields) {
            auto* edit = new QLineEdit(page);
            edit->setObjectName(s.name);
            // The enum value is the slot number, so the other methods reach the widget by a cast.
            // A field that fieldOf maps must get its line edit here, because toLogic and fromLogic
            // use the slot without a null test.
            fields_[static_cast<int>(s.field)] = edit;
            if (s.field == SearchField::Sheet) {
                auto* row = new QHBoxLayout;
                row->addWidget(edit, 1);
                auto* more = new QToolButton(page);
                more->setObjectName("wysz_SpeedButton1");
                more->setText("...");
                connect(more, &QToolButton::clicked, this, [this] { sheetToExtent(); });
                row->addWidget(more);
                form->addRow(QString::fromUtf8(s.label), row);
                // editingFinished comes on Return and can also come when the focus leaves the
                // field, so a typed sheet is converted without the "..." button.
                connect(edit, &QLineEdit::editingFinished, this, [this] { sheetToExtent(); });
            } else {
                form->addRow(QString::fromUtf8(s.label), edit);
            }
            // Return starts a search from these two fields only; in the sheet field it just
            // converts the sheet.
            if (s.field == SearchField::Number || s.field == SearchField::Text)
                connect(edit, &QLineEdit::returnPressed, this, [this] { Search(); });
        }
        pages_->addTab(page, QString::fromUtf8(p.caption));
    }
    auto* button = new QPushButton("Szukaj", this);
    button->setObjectName("sbSzukaj");
    connect(button, &QPushButton::clicked, this, [this] { Search(); });
    layout->addWidget(button);
}

QLineEdit* SearchWindow::Field(SearchField f) const { return fields_[static_cast<int>(f)]; }

void SearchWindow::toLogic() {
    for (int i = 1; i < 13; ++i)
        if (std::string* s = fieldOf(search_.Fields, static_cast<SearchField>(i)))
            *s = fields_[i]->text().toStdString();
}

// A widget is written only when its text differs, because setText moves the cursor to the end and
// drops the selection even when the text is the same.
void SearchWindow::fromLogic() {
    for (int i = 1; i < 13; ++i)
        if (std::string* s = fieldOf(search_.Fields, static_cast<SearchField>(i)))
            if (fields_[i]->text().toStdString() != *s) fields_[i]->setText(QString::fromStdString(*s));
}

void SearchWindow::sheetToExtent() {
    toLogic();
    shielded([&] { search_.SheetToExtent(); });
    fromLogic();
}

// Qt sends ActivationChange on losing activation as well as on gaining it; the isActiveWindow test
// limits the refill to the gain.
void SearchWindow::changeEvent(QEvent* e) {
    // WyszukiwanieEnter
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        toLogic();
        search_.FillFromView();
        fromLogic();
    }
    QWidget::changeEvent(e);
}

void SearchWindow::ShowForPoint() {
    toLogic();
    search_.FillFromView();
    fromLogic();
    // It first opens over the map's top left corner, not over the menus.
    if (!isVisible() && parentWidget()) move(parentWidget()->mapToGlobal(QPoint(0, 0)));
    // The position is set before this, and only while the window is hidden, so a window already
    // open stays where the user put it.
    show();
    raise();
    activateWindow();
    // The page is switched before the focus is set, since a field on a hidden page cannot take the
    // keyboard at once.
    pages_->setCurrentIndex(0);
    Field(SearchField::Number)->setFocus();
}

void SearchWindow::Search() {
    toLogic();
    // Declared outside the lambda so that the focus and the signal can be decided after the
    // shielded call.
    SearchOutcome outcome;
    shielded([&] { outcome = search_.Search(static_cast<SearchPage>(pages_->currentIndex())); });
    fromLogic();
    if (outcome.Focus != SearchField::None) Field(outcome.Focus)->setFocus();
    if (outcome.Shown) emit searched();
}

}  // namespace kavro::mapwindow
