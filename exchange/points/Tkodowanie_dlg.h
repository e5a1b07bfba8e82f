#pragma once
// "Import zakodowanych punktów": coded GSI files into the point table, the
// code of each point from its code line and the attribute text into the
// column "attr" (added when missing). Stays open for any number of runs.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/pointstore/pointstore.h"

class QProgressBar;
class QPushButton;
class Ttabele;

class Tkodowanie_dlg : public QDialog {
    Q_OBJECT
public:
    // The open dialog for several files (no filter); empty when cancelled.
    using OpenFiles = std::function<QStringList(QWidget*)>;
    Tkodowanie_dlg(Ttabele& table, PointStoreHooks hooks, OpenFiles openFiles, QWidget* parent = nullptr);

    // "Otwórz plik(i)".
    void SpeedButton1Click();
    // Whether this dialog added the column "attr".
    bool ColumnAdded() const { return columnAdded_; }

    QProgressBar* bar = nullptr;
    QPushButton* SpeedButton1 = nullptr;  // "Otwórz plik(i)"
    QPushButton* SpeedButton2 = nullptr;  // "Zamknij"

private:
    Ttabele& table_;
    PointStoreHooks hooks_;
    OpenFiles openFiles_;
    bool columnAdded_ = false;
};
