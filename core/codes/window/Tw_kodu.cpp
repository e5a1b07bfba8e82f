/*
 * Runs the symbol dialog by passing what the user does to a SymbolSheet and showing the sheet's
 * state again. A click, a new scale, a typed number or a scroll step first changes sheet_, then
 * refresh copies the sheet back into the widgets and redraws the picture, so the choice itself
 * lives only in the sheet. While refresh writes to the scroll bar and the number field, updating_
 * makes their handlers return at once; otherwise each write would call refresh again.
 */
#include "core/codes/window/Tw_kodu.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "map/symbols/drawinglibraries.h"

namespace kavro::codes {

// The comma expression loads the drawing libraries before the sheet is constructed, since the
// default library function reads from them. They are loaded even when the caller passes its own
// function, which keeps the call paired with FreeDrawingLibraries in the destructor.
Tw_kodu::Tw_kodu(std::int32_t symbol, QWidget* parent, SymbolSheet::LibraryOf library)
    : QDialog(parent),
      sheet_((LoadDrawingLibraries(), symbol),
             library ? std::move(library) : SymbolSheet::LibraryOf([](int i) -> const SymbolLibrary& {
                 return SymbolLibraryOf(i);
             })) {
    setObjectName("w_kodu");
    setWindowTitle(QString::fromUtf8("Wybór symbolu"));
    auto* top = new QHBoxLayout;
    picture_ = new QLabel(this);
    picture_->setObjectName("Image1");
    picture_->installEventFilter(this);
    // With the image held at the top left, a mouse position in the label is also a pixel of the
    // image, as SymbolSheet::Click needs.
    picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll_ = new QScrollBar(Qt::Vertical, this);
    scroll_->setObjectName("ScrollBar1");
    scroll_->setPageStep(4);
    top->addWidget(picture_);
    top->addWidget(scroll_);

    auto* bottom = new QHBoxLayout;
    auto* scaleBox = new QGroupBox(QString::fromUtf8("Skala"), this);
    auto* scaleLayout = new QHBoxLayout(scaleBox);
    auto* group = new QButtonGroup(this);
    const char* const captions[4] = {"     1 :   500", "     1 : 1000", "     1 : 2000", "     1 : 5000"};
    for (int i = 0; i < 4; ++i) {
        scales_[i] = new QRadioButton(QString::fromUtf8(captions[i]), scaleBox);
        group->addButton(scales_[i], i);
        scaleLayout->addWidget(scales_[i]);
    }
    scales_[0]->setChecked(true);
    auto* numberBox = new QGroupBox(QString::fromUtf8("Numer"), this);
    auto* numberLayout = new QHBoxLayout(numberBox);
    number_ = new QLineEdit(numberBox);
    number_->setObjectName("nr_sym");
    numberLayout->addWidget(number_);
    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Anuluj", this);
    auto* none = new QPushButton(QString::fromUtf8("&Brak"), this);
    none->setObjectName("Brak");
    bottom->addWidget(scaleBox);
    bottom->addWidget(numberBox);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    bottom->addWidget(none);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(bottom);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(none, &QPushButton::clicked, this, [this] {
        sheet_.ChooseNone();
        accept();
    });
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        sheet_.SetScale(id);
        refresh();
    });
    connect(number_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (updating_) return;
        sheet_.SetNumberText(text.toStdString());
        refresh();
    });
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) {
        if (updating_) return;
        sheet_.Scroll(v);
        refresh();
    });
    refresh();
}

Tw_kodu::~Tw_kodu() { FreeDrawingLibraries(); }

void Tw_kodu::refresh() {
    updating_ = true;
    scroll_->setVisible(sheet_.ScrollShown());
    // The range goes in before the value because QScrollBar clamps a value to its current range:
    // with an old maximum of 0, a top row of 5 would become 0.
    scroll_->setRange(0, sheet_.ScrollMaximum());
    scroll_->setValue(sheet_.TopRow());
    // setText moves the cursor to the end, so the field is left alone when it already holds the
    // sheet's number. This lets the user go on typing in the middle of it.
    if (number_->text().toStdString() != sheet_.NumberText()) number_->setText(QString::fromStdString(sheet_.NumberText()));
    updating_ = false;
    sheet_.Draw(image_);
    picture_->setFixedSize(image_.size());
    picture_->setPixmap(QPixmap::fromImage(image_));
}

void Tw_kodu::ClickPicture(int x, int y, bool twice) {
    sheet_.Click(x, y);
    refresh();
    if (twice) accept();
}

bool Tw_kodu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picture_) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* m = static_cast<QMouseEvent*>(event);
            ClickPicture(static_cast<int>(m->position().x()), static_cast<int>(m->position().y()));
            return true;
        }
        // Qt sends an ordinary press before the double-click event, so the symbol under the mouse
        // is already chosen here and only the accept is left.
        if (event->type() == QEvent::MouseButtonDblClick) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool ChooseSymbol(std::int32_t& symbol, QWidget* parent) {
    Tw_kodu dialog(symbol, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    symbol = dialog.Sheet().Current();
    return true;
}

}  // namespace kavro::codes
