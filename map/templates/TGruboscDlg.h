#pragma once
// "Szerokość": one of the seven line width classes; and TGruboscDialog, the
// component that runs it.
#include <QDialog>
#include <QObject>
#include <cstdint>

#include "map/templates/linestyle.h"

class QLabel;

class TGruboscDlg : public QDialog {
    Q_OBJECT
public:
    TGruboscDlg(QWidget* owner, int widthClass);

    int Chosen() const { return chosen_; }
    QLabel* Picture = nullptr;

    void PictureMouseDown(int y);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void draw();
    int chosen_;
};

class TGruboscDialog : public QObject {
    Q_OBJECT
public:
    explicit TGruboscDialog(QObject* owner = nullptr) : QObject(owner) {}

    std::uint16_t GetGrubosc() const { return choice_.Grubosc; }
    void SetGrubosc(int c) { choice_.SetGrubosc(c); }
    // True when the class chosen with OK differs from the one before.
    bool Execute(QWidget* parent = nullptr);

private:
    kavro::linepicker::WidthChoice choice_;
};
