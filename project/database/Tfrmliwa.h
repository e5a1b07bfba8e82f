#pragma once
// "Zbiory": one layer of a table's map picked, in data-set mode to create
// its data set (for points or for objects), in import mode to take the
// objects an import cannot place otherwise.
#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class Tlisttabele;
class Ttabele;

namespace kavro::database {

struct ChooserLayer {
    std::int32_t Nr = 0;
    std::string Name;
};

// The layers offered, in Nr order: in import mode those whose typ_w is none
// of "d", "u" and "b"; in data-set mode those without a data set.
std::vector<ChooserLayer> ChooserLayers(Ttabele& table, bool importMode);

class Tfrmliwa : public QDialog {
    Q_OBJECT
public:
    // Holds the table `tableName` of `list` from here to destruction.
    Tfrmliwa(Tlisttabele& list, const std::string& tableName, bool importMode, QWidget* parent = nullptr);
    ~Tfrmliwa() override;

    // Shows the chooser modally. Import mode: the chosen layer's Nr, -1 when
    // none (also for a read-only table, which gets no dialog). Data-set
    // mode: -1; the data set is made by the buttons.
    static std::int32_t Create(QWidget* owner, Tlisttabele& list, bool importMode, const std::string& tableName);

    bool Usable() const { return table_ != nullptr; }
    std::int32_t Result() const { return result_; }
    bool ImportMode() const { return importMode_; }

    void PointsClick();   // "&Punkty"
    void ObjectsClick();  // "&Obiekty"
    void OkClick();       // "&OK"
    void CancelClick();   // "&Anuluj"

    QListWidget* Layers() const { return list_; }
    QPushButton* PointsButton() const { return points_; }
    QPushButton* ObjectsButton() const { return objects_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    std::int32_t selectedNr() const;
    void createSet(int kind);

    Tlisttabele& tables_;
    std::shared_ptr<Ttabele> table_;
    bool importMode_;
    std::int32_t result_ = -1;
    QListWidget* list_ = nullptr;
    QPushButton* points_ = nullptr;
    QPushButton* objects_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace kavro::database
