#pragma once
// "Przenieś obiekt": the current template to another layer.
#include <QDialog>
#include <string>
#include <vector>

#include "map/templates/templatestore.h"

class QComboBox;
class QPlainTextEdit;

class Tmove_ob_dlg : public QDialog {
    Q_OBJECT
public:
    Tmove_ob_dlg(QWidget* parent, const std::vector<std::string>& layers, const kavro::templates::TemplateRecord& t);
    std::string To() const;

    QPlainTextEdit* Memo = nullptr;
    QComboBox* cb_to = nullptr;  // "Przenieś go na warstwę:", typing allowed
};
