#pragma once
// The intersections and resections window "Wcięcia": six pages on the
// computation frame over an IsectFrame controller: linear, angular,
// resection, adjusted, combined and spatial. The observation fields, the
// angle and distance tables of the adjusted page, its modes and errors edit
// the controller's records and mark the task modified.
#include <QWidget>
#include <array>
#include <memory>

#include "compute/basic/isectframe.h"

class QLabel;
class QLineEdit;
class QTableView;
class QTableWidget;
class QToolButton;
class Tobliczfrm;

class Twciecia_frm : public QWidget {
    Q_OBJECT
public:
    explicit Twciecia_frm(QWidget* parent = nullptr);
    // Writes the a-priori errors to init.INI (the window's close).
    ~Twciecia_frm() override;

    kavro::calc::IsectFrame& Frame() { return *frame_; }
    Tobliczfrm& Form() { return *form_; }

    // Fields outside the grids (names of the form).
    QLineEdit *lewy = nullptr, *prawy = nullptr, *lewy_kat = nullptr, *prawy_kat = nullptr, *kat_a = nullptr,
              *kat_b = nullptr, *hi_sf = nullptr, *mdi = nullptr, *mki = nullptr, *mkzi = nullptr;
    QTableWidget *tabela31 = nullptr, *tabela32 = nullptr;
    QToolButton *zredbtn = nullptr, *przestrzbtn = nullptr, *katbtn = nullptr, *dhbtn = nullptr;
    std::array<QLabel*, 5> panels{};  // pmx, pmy, pmh, pmp, pm0
    std::array<QLabel*, 5> labels{};  // u_, v_, mx_, my_, mt_
    QLabel* pnl_odch = nullptr;
    std::array<QTableView*, 6> grids{};  // tabela0 ... tabela5

    // Puts the records into the fields and tables (after a command).
    void ShowData();
    // The modes of the adjusted page, as their buttons set them.
    void SetPoziom(int value, bool edit);
    void SetZenit(int value, bool edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* field(QWidget* page, const QString& caption, double* value, int maxLength, int kind);
    int decimalsOf(int kind) const;
    void readTables();

    std::unique_ptr<kavro::calc::IsectFrame> frame_;
    Tobliczfrm* form_ = nullptr;
    struct Field {
        QLineEdit* edit;
        double* value;
        int kind;  // 0 XY, 1 angle, 2 H, 3 XY + 1, 4 four decimals
    };
    std::vector<Field> fields_;
    bool showing_ = false;
};
