#pragma once
// "Wybieranie punktów" by conditions on the point table's fields. The
// conditions run read only on the table's file (platform/db condition.h);
// a refused or invalid one is reported and marks nothing.
#include <QDialog>
#include <vector>

#include "core/pointtable/selection.h"

class QButtonGroup;
class QLabel;
class QTabWidget;
class QTableWidget;
class QTimer;
class Ttabele;

class Tfrmsqlbaza : public QDialog {
    Q_OBJECT
public:
    // The point-table window opens the dialog only when this is true;
    // otherwise it has shown "Brak dodatkowych pól w bazie".
    static bool HasExtraFields(Ttabele& table);

    Tfrmsqlbaza(QWidget* parent, Ttabele& table);
    ~Tfrmsqlbaza() override;

    // The grid's rows as conditions.
    std::vector<kavro::pointtable::ConditionRow> Rows() const;
    void SetRow(int row, kavro::pointtable::ConditionOperator op, const QString& value);
    kavro::pointtable::TextMatch Match() const;
    void SetMatch(kavro::pointtable::TextMatch m);

    QTableWidget* Conditions() const { return conditions_; }
    QTableWidget* Preview() const { return preview_; }
    QString PreviewError() const;

    // "Podgląd".
    void RunPreview();
    // "&Zaznacz".
    void MarkClick();

protected:
    void done(int result) override;

private:
    void schedulePreview();

    Ttabele& table_;
    std::vector<kavro::db::FieldDef> fields_;
    QTabWidget* pages_;
    QTableWidget* conditions_;
    QTableWidget* preview_;
    QLabel* previewError_;
    QButtonGroup* match_;
    QTimer* previewTimer_;
};
