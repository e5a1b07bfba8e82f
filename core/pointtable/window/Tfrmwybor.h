#pragma once
// "Wybieranie punktów obszarem": a polygon typed as point numbers or
// coordinates; OK marks every point inside it and keeps the polygon in
// <table>.wyb for next time.
#include <QDialog>
#include <QWidget>
#include <vector>

#include "core/pointtable/selection.h"

class QTableWidget;
class Ttabele;

// The polygon's picture: the usable vertices scaled to fit with a margin of
// 10 pixels, X upwards and Y to the right, joined in order (not closed).
class PolygonPicture : public QWidget {
public:
    explicit PolygonPicture(QWidget* parent) : QWidget(parent) {}
    void SetVertices(std::vector<kavro::pointtable::PolygonVertex> v);
    // The picture's line points for a picture of this size.
    static std::vector<QPointF> Layout(const std::vector<kavro::pointtable::PolygonVertex>& usable, QSize size);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::vector<kavro::pointtable::PolygonVertex> usable_;
};

class Tfrmwybor : public QDialog {
    Q_OBJECT
public:
    Tfrmwybor(QWidget* parent, Ttabele& table);

    QTableWidget* Grid() const { return grid_; }
    const std::vector<kavro::pointtable::PolygonVertex>& Vertices() const { return vertices_; }
    // A number typed in row `row`: looked up, X and Y filled, a new vertex.
    void NumberTyped(int row, const QString& number);
    void SetCoordinates(int row, double x, double y);
    // "Kasuj linie" and "Nowe dane".
    void DeleteLine(int row);
    void NewData();
    void OKBtnClick();

private:
    void refill();
    void cellEdited(int row, int column);
    std::string filePath() const;

    Ttabele& table_;
    std::vector<kavro::pointtable::PolygonVertex> vertices_;
    QTableWidget* grid_;
    PolygonPicture* picture_;
};
