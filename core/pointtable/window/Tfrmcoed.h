#pragma once
// "Co edytować": which fields the grid lets the user edit.
#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QListWidget;

struct EditableColumn {
    std::string Name;
    bool Editable = false;
};

struct EditFlags {
    bool Code = false, X = false, Y = false, H = false, OldNumber = false;
};

class Tfrmcoed : public QDialog {
    Q_OBJECT
public:
    // The grid's extra columns in their order; WYB and KOLOR are not offered.
    Tfrmcoed(QWidget* parent, const std::vector<EditableColumn>& columns, EditFlags flags);

    EditFlags Flags() const;
    // The offered columns with their boxes as they are now.
    std::vector<EditableColumn> Columns() const;

    QCheckBox *Kod, *WspX, *WspY, *WysH, *Snum;
    QListWidget* Extra;
};
