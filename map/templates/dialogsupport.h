#pragma once
// What the template editor's dialogs share: how a modal dialog runs (tests
// replace it to drive the dialog), the colour box (the shell hands in its
// own), and the layer list field.
#include <QComboBox>
#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QDialogButtonBox;

namespace kavro::templates {

// Runs `dialog` modally and returns its result; by default QDialog::exec.
using ModalRunner = std::function<int(QDialog& dialog)>;
ModalRunner& ModalRun();
int RunModal(QDialog& dialog);

// A colour box with the combo's values (NoColour: no colour of its own).
struct ColourBox {
    QWidget* Widget = nullptr;
    std::function<std::int32_t()> Get;
    std::function<void(std::int32_t)> Set;
};
using ColourBoxFactory = std::function<ColourBox(QWidget* parent)>;
// Set by the shell to its colour box; without it a plain list of the no
// colour and the record's colour stands in.
ColourBoxFactory& ColourBoxMaker();
ColourBox MakeColourBox(QWidget* parent);

// A layer field over the template layers: upper-case input, 20 rows in the
// drop-down; `typing` allows a name that is not in the list.
QComboBox* MakeLayerField(QWidget* parent, const std::vector<std::string>& layers, bool typing);

// "OK" and "Anuluj" wired to accept and reject.
QDialogButtonBox* MakeOkCancel(QDialog* dialog);

}  // namespace kavro::templates
