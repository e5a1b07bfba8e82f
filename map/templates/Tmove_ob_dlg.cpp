/*
 * Shows a template's description and asks for the layer it should go to. The template is only read
 * here; To() returns the layer name, and the move is left to the caller.
 */
#include "map/templates/Tmove_ob_dlg.h"

#include <QDialogButtonBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "map/templates/dialogsupport.h"
#include "map/templates/templateeditor.h"

Tmove_ob_dlg::Tmove_ob_dlg(QWidget* parent, const std::vector<std::string>& layers,
                           const kavro::templates::TemplateRecord& t)
    : QDialog(parent) {
    setObjectName("move_ob_dlg");
    setWindowTitle(QStringLiteral("Przenieś obiekt"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Obiekt:"), this);
    auto* gl = new QVBoxLayout(group);
    Memo = new QPlainTextEdit(group);
    Memo->setObjectName("Memo1");
    Memo->setReadOnly(true);
    Memo->setPlainText(QString::fromStdString(kavro::templates::MoveMemoText(t)));
    // The alignment belongs to the text blocks, so the whole document is selected and centred once
    // the text is in. A later setPlainText() would need this repeated.
    QTextCursor c(Memo->document());
    c.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.mergeBlockFormat(centred);
    Memo->setFixedHeight(60);
    gl->addWidget(Memo);
    layout->addWidget(group);
    auto* form = new QFormLayout;
    cb_to = kavro::templates::MakeLayerField(this, layers, true);
    cb_to->setObjectName("cb_to");
    // No layer is preselected; if the field is left alone, To() returns an empty string.
    cb_to->setCurrentText(QString());
    form->addRow(QStringLiteral("Przenieś go na warstwę:"), cb_to);
    layout->addLayout(form);
    layout->addWidget(kavro::templates::MakeOkCancel(this));
}

std::string Tmove_ob_dlg::To() const { return cb_to->currentText().toStdString(); }
