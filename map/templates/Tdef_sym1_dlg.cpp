/*
 * Edits a copy of one symbol element and draws its symbol in a small clickable picture. The
 * constructor settles the starting code through ResolveSymbolCode, a click replaces it through
 * ChooseCode, and drawPreview renders whatever codeId_ holds. Record merges the controls and the
 * chosen code into the copy, so the caller's element changes only if the caller posts that result.
 * SymbolPreview is shared with the picker window, and the drawing libraries stay loaded from
 * constructor to destructor.
 */
#include "map/templates/Tdef_sym1_dlg.h"

#include <QDialogButtonBox>
#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/codes/tkodk.h"
#include "map/render/trysuj.h"
#include "map/symbols/drawinglibraries.h"
#include "map/templates/Tdef_sym_dlg.h"
#include "map/templates/linepreview.h"
#include "map/templates/templateeditor.h"

namespace tp = kavro::templates;

namespace kavro::templates {

QImage SymbolPreview(int width, int height, std::int32_t id_k, tkodk* dictionary) {
    return kavro::linepicker::RenderPreview(width, height, [&](Trysuj& r) {
        r.Options.Codes = dictionary;
        r.DotForMissingSymbol = false;
        // The origin is the picture's top left corner, with X running up and Y to the right. For
        // 70 by 70 pixels it lies 35 pixels up and 35 to the left of point (0, 0), which puts the
        // symbol drawn there in the centre.
        r.OriginX = height / 2.0 * r.MetresPerPixelY;
        r.OriginY = -width / 2.0 * r.MetresPerPixelX;
        r.DrawBackground({0, 0, width, height});
        if (id_k >= 0) r.DrawSymbol(0, id_k, 0, 0, 0, {0, 0, width, height}, true);
    });
}

// With i1 = -1 and kod_l = 120, a dictionary code 120 whose id_k is 7 gives 7; without such a code
// the result stays -1. With i1 = 5 the answer is 5 and the dictionary is not touched.
std::int32_t ResolveSymbolCode(tkodk* dictionary, std::int32_t i1, std::int32_t kod_l) {
    if (kod_l < 0 || i1 != -1 || !dictionary) return i1;
    // The search needs the kod_l index, but the dictionary is shared, so its order is saved here
    // and put back afterwards. Current serves as the search key and is not restored.
    const std::string order = dictionary->GetIndexfieldnames();
    dictionary->SetIndexfieldnames("kod_l");
    dictionary->Current.kod_l = kod_l;
    std::int32_t id = i1;
    if (dictionary->FindKey()) id = dictionary->Current.id_k;
    dictionary->SetIndexfieldnames(order);
    return id;
}

}  // namespace kavro::templates

Tdef_sym1_dlg::Tdef_sym1_dlg(QWidget* parent, int /*mode*/, tp::ElementRecord record, tkodk* dictionary)
    : QDialog(parent), record_(std::move(record)), dictionary_(dictionary) {
    setObjectName("def_sym1_dlg");
    setWindowTitle(QStringLiteral("Element: symbol"));
    // Must come before drawPreview; the destructor makes the matching FreeDrawingLibraries call.
    LoadDrawingLibraries();
    numericCode_ = record_.Kod_l;
    codeId_ = tp::ResolveSymbolCode(dictionary_, record_.I1, record_.Kod_l);
    ChooseCode = [this]() -> std::optional<std::pair<std::int32_t, std::int32_t>> {
        if (!dictionary_) return std::nullopt;
        Tdef_sym_dlg picker(this, *dictionary_);
        if (tp::RunModal(picker) != QDialog::Accepted) return std::nullopt;
        const auto r = picker.Result();
        // OK with no code on the active row counts as a cancel.
        if (!r) return std::nullopt;
        return std::make_pair(r->Id_k, r->Kod_l);
    };
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    nazwa = new QLineEdit(QString::fromStdString(record_.Nazwa), this);
    nazwa->setObjectName("nazwa");
    // Qt cuts a longer text to this length at once, so such a name is already shortened when the
    // window opens.
    nazwa->setMaxLength(150);
    form->addRow(QStringLiteral("Nazwa"), nazwa);
    Picture = new QLabel(this);
    Picture->setObjectName("Image1");
    Picture->setToolTip(QStringLiteral("Kliknij aby zmienić"));
    Picture->setFixedSize(70, 70);
    // A QLabel has no clicked signal, so eventFilter watches its mouse presses.
    Picture->installEventFilter(this);
    form->addRow(QStringLiteral("Symbol:"), Picture);
    layout->addLayout(form);
    auto* options = new QGroupBox(QStringLiteral("Opcje:"), this);
    auto* ol = new QVBoxLayout(options);
    b1 = new QCheckBox(QStringLiteral("zezwalaj na wstawianie \"w powietrzu\""), options);
    b1->setObjectName("b1");
    b1->setChecked(record_.B1);
    ol->addWidget(b1);
    layout->addWidget(options);
    auto* rest = new QFormLayout;
    cb_kolor = tp::MakeColourBox(this);
    cb_kolor.Widget->setObjectName("cb_kolor");
    cb_kolor.Set(tp::ComboColour(record_.Kolor));
    rest->addRow(QStringLiteral("Kolor:"), cb_kolor.Widget);
    layout->addLayout(rest);
    layout->addWidget(tp::MakeOkCancel(this));
    drawPreview();
}

Tdef_sym1_dlg::~Tdef_sym1_dlg() { FreeDrawingLibraries(); }

void Tdef_sym1_dlg::drawPreview() {
    Picture->setPixmap(QPixmap::fromImage(tp::SymbolPreview(Picture->width(), Picture->height(), codeId_, dictionary_)));
}

// Both code values change together, so Record never pairs an old id with a new number. A cancelled
// choice, or an empty ChooseCode, keeps the old pair.
void Tdef_sym1_dlg::PictureClick() {
    if (ChooseCode)
        if (const auto picked = ChooseCode()) {
            codeId_ = picked->first;
            numericCode_ = picked->second;
        }
    drawPreview();
}

bool Tdef_sym1_dlg::eventFilter(QObject* o, QEvent* e) {
    if (o == Picture && e->type() == QEvent::MouseButtonPress) {
        PictureClick();
        // Consumes the press, whichever button it was; other events go on to QDialog.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

tp::ElementRecord Tdef_sym1_dlg::Record() const {
    // Starts from the received record, so fields without a control here keep their values.
    tp::ElementRecord r = record_;
    r.Nazwa = nazwa->text().toStdString();
    r.B1 = b1->isChecked();
    r.I1 = codeId_;
    r.Kod_l = numericCode_;
    r.Kolor = tp::RecordColour(cb_kolor.Get());
    return r;
}
