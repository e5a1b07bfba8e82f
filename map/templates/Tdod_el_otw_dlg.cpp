/*
 * Lets the user edit the name, four widths, line type and colour of a line or outline element. The
 * constructor keeps its own copy of the record in record_ and fills the fields from it; Record()
 * copies record_ again and lays the field contents over it, so members without a field come back
 * unchanged. The line type has no input field: it lives in lineType_, which a click on the picture
 * replaces through ChooseStyle before the preview is drawn again.
 */
#include "map/templates/Tdod_el_otw_dlg.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "map/render/trysuj.h"
#include "map/symbols/drawinglibraries.h"
#include "map/symbols/linestyles.h"
#include "map/templates/TLineDlg.h"
#include "map/templates/Tdod_el_txt_dlg.h"
#include "map/templates/linepreview.h"
#include "map/templates/templateeditor.h"
#include "platform/gdi/canvas.h"

namespace tp = kavro::templates;

namespace kavro::templates {

QImage LineTypePreview(int width, int height, std::uint16_t code) {
    const LineStyle32 s = ResolveLineType(code, 0);
    return kavro::linepicker::RenderPreview(width, height, [&](Trysuj& r) {
        kavro::gdi::Canvas& cv = *r.Canvas;
        cv.setPenColour(kavro::gdi::kBlack);
        cv.setPenWidth(1);
        cv.setPenStyle(kavro::gdi::PenStyle::Solid);
        cv.moveTo(0, 0);
        cv.lineTo(width - 1, 0);
        cv.lineTo(width - 1, height - 1);
        cv.lineTo(0, height - 1);
        cv.lineTo(0, 0);
        if (s.Style == 0) {
            kavro::gdi::Font font;
            font.family = "MS Sans Serif";
            font.pointSize = 10;
            cv.setFont(font);
            cv.textOut(3, 3, "Domyślny");
            return;
        }
        // Leaves 5 pixels free at both ends and runs at half height: in the dialog's 160 by 24
        // picture the stroke goes from x 5 to x 155 at y 12.
        kavro::linepicker::DrawStyleStroke(r, s.Style, s.Set, 5, width - 5, height / 2);
    });
}

}  // namespace kavro::templates

Tdod_el_otw_dlg::Tdod_el_otw_dlg(QWidget* parent, int /*mode*/, int /*kind*/, tp::ElementRecord record,
                                 std::string programDir)
    : QDialog(parent), record_(std::move(record)), programDir_(std::move(programDir)) {
    setObjectName("dod_el_otw_dlg");
    setWindowTitle(QStringLiteral("Element: obiekt otwarty"));
    // Comes before the drawPreview() call that ends the constructor, and is paired with
    // FreeDrawingLibraries() in the destructor.
    LoadDrawingLibraries();
    // Keeps the low 16 bits of I1. Record() writes this value back even when no new style was
    // picked.
    lineType_ = static_cast<std::uint16_t>(record_.I1);
    ChooseStyle = [this]() -> std::optional<std::uint32_t> {
        TLineDialog picker;
        picker.SetSciezka(programDir_);
        if (!picker.Execute(this)) return std::nullopt;
        return picker.GetStyle();
    };
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    nazwa = new QLineEdit(QString::fromStdString(record_.Nazwa), this);
    nazwa->setObjectName("nazwa");
    nazwa->setMaxLength(150);
    form->addRow(QStringLiteral("Nazwa"), nazwa);
    layout->addLayout(form);
    layout->addWidget(tp::MakeScaleSizeFields(this, QStringLiteral("Grubość linii w mm*10:"), record_.F, f));
    auto* rest = new QFormLayout;
    Picture = new QLabel(this);
    Picture->setObjectName("Image1");
    Picture->setToolTip(QStringLiteral("Kliknij aby zmienić"));
    Picture->setFixedSize(160, 24);
    Picture->installEventFilter(this);
    rest->addRow(QStringLiteral("Styl linii:"), Picture);
    cb_kolor = tp::MakeColourBox(this);
    cb_kolor.Widget->setObjectName("cb_kolor");
    cb_kolor.Set(tp::ComboColour(record_.Kolor));
    rest->addRow(QStringLiteral("Kolor:"), cb_kolor.Widget);
    layout->addLayout(rest);
    layout->addWidget(tp::MakeOkCancel(this));
    // Has to come last: it reads the size of Picture as well as lineType_.
    drawPreview();
}

Tdod_el_otw_dlg::~Tdod_el_otw_dlg() { FreeDrawingLibraries(); }

void Tdod_el_otw_dlg::drawPreview() {
    Picture->setPixmap(QPixmap::fromImage(tp::LineTypePreview(Picture->width(), Picture->height(), lineType_)));
}

void Tdod_el_otw_dlg::PictureClick() {
    // Calling an empty std::function would throw. A cancelled picker leaves lineType_ and the
    // picture as they were.
    if (!ChooseStyle) return;
    const std::optional<std::uint32_t> picked = ChooseStyle();
    if (!picked) return;
    LineStyle32 s = LineStyle32::FromPacked(*picked);
    s.Width = 0;  // the widths come from the size fields
    lineType_ = PackLineType(s);
    drawPreview();
}

// QLabel has no clicked signal, so the press is caught here, whichever mouse button it came from.
// Returning true stops its further handling; other events go on to QDialog.
bool Tdod_el_otw_dlg::eventFilter(QObject* o, QEvent* e) {
    if (o == Picture && e->type() == QEvent::MouseButtonPress) {
        PictureClick();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

tp::ElementRecord Tdod_el_otw_dlg::Record() const {
    tp::ElementRecord r = record_;
    r.Nazwa = nazwa->text().toStdString();
    for (std::size_t k = 0; k < 4; ++k) r.F[k] = tp::SizeFieldValue(f[k]->text());
    r.I1 = lineType_;
    r.Kolor = tp::RecordColour(cb_kolor.Get());
    return r;
}
