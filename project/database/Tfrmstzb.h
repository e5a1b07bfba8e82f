#pragma once
// The structure editor of a layer's data set ("Tabela: <table>") and the
// field chooser of the areas and lengths ("Dla warstwy: <layer>"). The
// editor changes nothing before OK; OK applies the whole change or none.
#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>

#include "core/datasets/datasetstructure.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTreeWidget;
class Ttabele;

namespace kavro::database {

class Tfrmstzb : public QDialog {
    Q_OBJECT
public:
    Tfrmstzb(Ttabele& table, std::int32_t layer, QWidget* parent = nullptr);
    // False when the set could not be read: not to be shown.
    bool Valid() const { return valid_; }

    void Select(int entry);
    int Selected() const { return selected_; }
    void AddField();     // "Dodaj pole"
    void RemoveField();  // "Usuń pole"
    void BitBtn1Click(); // OK

    const kavro::datasets::StructureEditor& Editor() const { return editor_; }
    QTreeWidget* List() const { return list_; }
    QLineEdit* NameBox() const { return name_; }
    QComboBox* TypeBox() const { return type_; }
    QLineEdit* WidthBox() const { return width_; }

private:
    void refill();
    void showSelected();

    Ttabele& table_;
    kavro::datasets::StructureEditor editor_;
    bool valid_ = false;
    int selected_ = -1;
    bool showing_ = false;
    QTreeWidget* list_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* type_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLabel* widthLabel_ = nullptr;
    QRadioButton* number_ = nullptr;
    QRadioButton* area_ = nullptr;
    QRadioButton* other_ = nullptr;
};

class Tfrmlipol : public QDialog {
    Q_OBJECT
public:
    Tfrmlipol(Ttabele& table, std::int32_t layer, bool lengths, QWidget* parent = nullptr);
    // "Dodaj" with the typed name.
    bool AddField(const std::string& name);
    // The chosen field after "OK"; none when the list is empty or cancelled.
    std::optional<std::string> Chosen() const;
    QListWidget* List() const { return list_; }

private:
    void refill();
    Ttabele& table_;
    std::int32_t layer_;
    QListWidget* list_ = nullptr;
};

}  // namespace kavro::database
