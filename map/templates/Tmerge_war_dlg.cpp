/*
 * Asks for two layers to merge and does no merging itself: From() and To() hand the chosen names
 * to the caller.
 */
#include "map/templates/Tmerge_war_dlg.h"

#include <QDialogButtonBox>
#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "map/templates/dialogsupport.h"

Tmerge_war_dlg::Tmerge_war_dlg(QWidget* parent, const std::vector<std::string>& layers, const std::string& current)
    : QDialog(parent) {
    setObjectName("merge_war_dlg");
    setWindowTitle(QStringLiteral("Łączenie warstw"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cb_from = kavro::templates::MakeLayerField(this, layers, false);
    cb_from->setObjectName("cb_from");
    // If the current layer isn't in the list, findText() gives -1, the box has no selection and
    // From() returns an empty string.
    cb_from->setCurrentIndex(cb_from->findText(QString::fromStdString(current)));
    cb_to = kavro::templates::MakeLayerField(this, layers, true);
    cb_to->setObjectName("cb_to");
    // Starts empty, so the target has to be chosen or typed. The dialog doesn't compare the two
    // names, so the caller may get an empty or equal To().
    cb_to->setCurrentText(QString());
    form->addRow(QStringLiteral("Połącz warstwę"), cb_from);
    form->addRow(QStringLiteral("Z warstwą:"), cb_to);
    layout->addLayout(form);
    layout->addWidget(kavro::templates::MakeOkCancel(this));
}

std::string Tmerge_war_dlg::From() const { return cb_from->currentText().toStdString(); }
std::string Tmerge_war_dlg::To() const { return cb_to->currentText().toStdString(); }
