#pragma once
// The misclosure window "Odchyłki" of the tachymetry: the linear, angular and
// height misclosures of a station, read-only; Cancel stops the storing of the
// station's points.
#include <QDialog>

#include "core/services/side/misclosures.h"

class QLabel;
struct PointStoreSession;
class QPushButton;
class QTableWidget;

class Todchfrm : public QDialog {
    Q_OBJECT
public:
    // Cancel sets the store's StoreAborted.
    Todchfrm(const kavro::side::Misclosures& m, int xyDecimals, int hDecimals, PointStoreSession& store,
             QWidget* parent = nullptr);

    QTableWidget* OvcTable1 = nullptr;  // "Odchyłki liniowe"
    QTableWidget* OvcTable2 = nullptr;  // "Odchyłki kątowe i odchyłki wysokości"
    QLabel* Orientation = nullptr;
    QPushButton* BitBtn1 = nullptr;  // OK
    QPushButton* BitBtn2 = nullptr;  // Cancel
};

// Shows the window on the scratch files; afterwards the store's StoreAborted
// is set when the user cancelled. Unreadable files throw
// kavro::side::MisclosureFileError to the caller.
void ShowMisclosureDialog(PointStoreSession& store, int xyDecimals, int hDecimals, QWidget* parent = nullptr);
