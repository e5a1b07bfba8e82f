#pragma once
// "Obiekt": a template's codes, name and layer, new (mode 0) or edited (1).
#include <QDialog>
#include <string>
#include <vector>

#include "map/templates/templatestore.h"

class QComboBox;
class QLineEdit;

class Tdod_ob_dlg : public QDialog {
    Q_OBJECT
public:
    Tdod_ob_dlg(QWidget* parent, int mode, kavro::templates::TemplateRecord record,
                const std::vector<std::string>& layers);
    // The record with the fields as they stand (OK writes these).
    kavro::templates::TemplateRecord Record() const;

    QLineEdit* kod_z = nullptr;
    QLineEdit* kod_l = nullptr;
    QLineEdit* opis = nullptr;
    QComboBox* warstwa = nullptr;

private:
    kavro::templates::TemplateRecord record_;
};
