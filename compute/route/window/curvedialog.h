#pragma once
// "Parametry krzywej": the curve values of one vertex by its curve type, an
// arc's radius, or the shares of clothoid, arc and clothoid with the radius.
#include <QDialog>

#include "compute/route/routemodel.h"

class QLineEdit;
class QPushButton;
class QStackedWidget;

class Tluki2_dlg : public QDialog {
    Q_OBJECT
public:
    // Shows the vertex's values on the page of its curve type.
    explicit Tluki2_dlg(const kavro::route::RouteVertex& v, QWidget* parent = nullptr);

    // The vertex as the dialog leaves it: the typed values taken on "OK".
    const kavro::route::RouteVertex& Vertex() const { return v_; }
    bool OkPressed = false;

    QStackedWidget* Pages = nullptr;
    QLineEdit* luk = nullptr;  // page 1: "Promień łuku:"
    QLineEdit* d1 = nullptr;   // page 2: "Klotoida:"
    QLineEdit* d = nullptr;    // page 2: "Łuk:"
    QLineEdit* d2 = nullptr;   // page 2: "Klotoida:"
    QLineEdit* r = nullptr;    // page 2: "R="
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* newbtn = nullptr;  // "Skasuj dane"

private:
    void take();
    void clearValues();

    kavro::route::RouteVertex v_;
};

namespace kavro::route {
// The dialog on the vertex, modal; true when closed by "OK" (the vertex then
// holds the values taken).
bool ShowCurveDialog(RouteVertex& v, QWidget* parent);
}  // namespace kavro::route
