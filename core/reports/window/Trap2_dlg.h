#pragma once
// "Parametry  raportu": the report parameters with the header and footer
// documents a.rtf and b.rtf, into which merge fields are inserted.
#include <QDialog>

#include <string>

#include "core/reports/reportparams.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QMenu;
class QSpinBox;
class QTabWidget;
class QTextEdit;

class Trap2_dlg : public QDialog {
    Q_OBJECT
public:
    // Loads the project's parameters and the two documents.
    explicit Trap2_dlg(const std::string& projectDir, QWidget* parent = nullptr);

    const par_wptools_t& Record() const { return record_; }
    // The editor that "Wstaw " inserts into: the header's on its page, else the footer's.
    QTextEdit* InsertTarget() const;

    QTabWidget* PageControl1 = nullptr;
    QComboBox* font_nagl = nullptr;
    QComboBox* font_nagl_h = nullptr;
    QComboBox* font_rap = nullptr;
    QComboBox* font_rap_h = nullptr;
    QDoubleSpinBox* gorny = nullptr;
    QDoubleSpinBox* dolny = nullptr;
    QDoubleSpinBox* lewy = nullptr;
    QDoubleSpinBox* prawy = nullptr;
    QCheckBox* cb_marg_fiz = nullptr;
    QSpinBox* gr_linii = nullptr;
    QCheckBox* cb_ods = nullptr;
    QCheckBox* cb_dr_uk = nullptr;
    QCheckBox* cb_tab_rob = nullptr;
    QTextEdit* wp1 = nullptr;
    QTextEdit* wp2 = nullptr;
    QComboBox* combo1 = nullptr;
    QComboBox* combo2 = nullptr;
    QMenu* PopupMenu1 = nullptr;

public slots:
    // OK: stores the parameters and both documents, then closes. A file that
    // cannot be written is reported and the dialog stays open.
    void OKBtnClick();

private:
    void buildMenu();
    std::string projectDir_;
    par_wptools_t record_;
};

// Shows the dialog modally; the record comes back as stored. True after OK.
bool ShowReportParametersDialog(QWidget* owner, const std::string& projectDir, par_wptools_t& record);
