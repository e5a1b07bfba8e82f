#pragma once
// "Łączenie warstw": every template of one layer goes to another.
#include <QDialog>
#include <string>
#include <vector>

class QComboBox;

class Tmerge_war_dlg : public QDialog {
    Q_OBJECT
public:
    // `current`: the current template's layer, where the first list starts.
    Tmerge_war_dlg(QWidget* parent, const std::vector<std::string>& layers, const std::string& current);
    std::string From() const;
    std::string To() const;

    QComboBox* cb_from = nullptr;  // "Połącz warstwę", from the list only
    QComboBox* cb_to = nullptr;    // "Z warstwą:", typing allowed
};
