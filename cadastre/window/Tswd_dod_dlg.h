#pragma once
// "Dodaj zadanie": a new centroid task from the territorial register: the
// voivodeship, county and commune choosers and the district's identifier,
// name and map sheet.
#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "cadastre/swdetasks.h"

class QComboBox;
class QLineEdit;

class Tswd_dod_dlg : public QDialog {
    Q_OBJECT
public:
    // Throws kavro::db::DbError when the register table cannot be read.
    Tswd_dod_dlg(QWidget* owner, std::string terytPath);

    // The task built by OK; nothing after Cancel.
    const std::optional<kavro::swde::SwdTask>& Task() const { return task_; }

    static std::optional<kavro::swde::SwdTask> Ask(QWidget* owner, const std::string& terytPath);

    QComboBox* cbWoj = nullptr;  // "Województwo:"
    QComboBox* cbPow = nullptr;  // "Powiat:"
    QComboBox* cbGmi = nullptr;  // "Gmina:", each commune with its kind
    QLineEdit* eId = nullptr;    // "Identyfikator:"
    QLineEdit* eNazwa = nullptr; // "Nazwa:"
    QLineEdit* eArk = nullptr;   // "Nr. ark. mapy:"

private:
    void fillCounties();
    void fillCommunes();
    void OKBtnClick();

    std::string terytPath_;
    std::vector<kavro::swde::TerytRow> woj_, pow_, gmi_;
    std::optional<kavro::swde::SwdTask> task_;
};
