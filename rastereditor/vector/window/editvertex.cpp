/*
 * A modal dialog for a vertex's coordinates and segment type. Execute fills the fields from
 * PrepareVertexEdit, remembers the box, element and index, and runs the dialog; the OK button
 * checks both texts and passes them to ApplyVertexEdit. The box is kept as a plain pointer, so it
 * must live until the dialog has closed.
 */
#include "rastereditor/vector/window/editvertex.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/ui.h"
#include "rastereditor/vector/vertexedit.h"

namespace kavro::rvector {

TfrmEditVertex::TfrmEditVertex(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Edit Vertex");
    NumEd1 = new QLineEdit;
    NumEd1->setObjectName("NumEd1");
    NumEd2 = new QLineEdit;
    NumEd2->setObjectName("NumEd2");
    auto* form = new QFormLayout;
    form->addRow("X :", NumEd1);
    form->addRow("Y :", NumEd2);
    rg1 = new QGroupBox("&Segment Type");
    rg1->setObjectName("rg1");
    auto* kinds = new QVBoxLayout(rg1);
    const char* captions[3] = {"Linear", "Arc curve", "Bezier curve"};
    // A button's position is its segment type number, 0 to 2; Execute and OKBtnClick both index
    // Kinds by it, so the captions must keep this order.
    for (int i = 0; i < 3; ++i) {
        Kinds[i] = new QRadioButton(captions[i]);
        kinds->addWidget(Kinds[i]);
    }
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    ok->setObjectName("OKBtn");
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    cancel->setObjectName("CancelBtn");
    connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The widgets were made without a parent; this layout, set on the dialog, gives them one and
    // so settles who deletes them.
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(rg1);
    lay->addWidget(buttons);
    setTabOrder(NumEd1, NumEd2);
}

int TfrmEditVertex::Execute(rsurface::TSGBaseDrawBox& box, int element, int index) {
    // An element outside the list ends as a cancel, without the window appearing.
    if (element < 0 || element >= box.Elements.Count()) return Rejected;
    box_ = &box;
    element_ = element;
    index_ = index;
    const VertexEditState s = PrepareVertexEdit(*box.Elements.Get(element), index);
    NumEd1->setText(QString::fromStdString(s.X));
    NumEd2->setText(QString::fromStdString(s.Y));
    rg1->setEnabled(s.SegmentEnabled);
    // SegmentType is used as an index here and must lie in 0 to 2.
    if (s.SegmentEnabled) Kinds[s.SegmentType]->setChecked(true);
    setWindowTitle(QString::fromStdString(s.Caption));
    NumEd1->setFocus();
    NumEd1->selectAll();
    return exec();
}

void TfrmEditVertex::OKBtnClick() {
    int kind = 0;
    for (int i = 0; i < 3; ++i)
        if (Kinds[i]->isChecked()) kind = i;
    // A disabled group means the element has no segment type to set, which is passed on as -1
    // whatever button is checked.
    if (!rg1->isEnabled()) kind = -1;
    const std::string x = NumEd1->text().toStdString(), y = NumEd2->text().toStdString();
    double v = 0;
    // A text that is not a number leaves the vertex where it was.
    for (const std::string& t : {x, y})
        if (!ParseVertexNumber(t, v)) {
            // X is tested before Y and the first bad text ends the dialog, so one message appears
            // even when both are wrong.
            ui::showError("'" + t + "' is not a valid floating point value");
            reject();
            return;
        }
    if (box_) ApplyVertexEdit(*box_, element_, index_, x, y, kind);
    accept();
}

}  // namespace kavro::rvector
