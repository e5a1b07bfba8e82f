#pragma once
// "Obiekty Ole": the object kept in a BLOB field of the data window's
// current record. A file is read in ("Wczytaj obiekt OLE"), copied to and
// pasted from the clipboard, shown by the desktop's program from a private
// copy, and stored into the record ("&Zapisz do zbioru danych"). A BLOB in
// another form is refused with a message; closing without storing changes
// nothing.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/datasets/oleobject.h"

class QLabel;
class QMimeData;
class QPushButton;
class QTemporaryDir;
class Ttabele;

namespace kavro::database {

inline constexpr const char* OleMimeType = "application/x-kavro-ole";

class Tfrmole : public QDialog {
    Q_OBJECT
public:
    // The object of `field` in row `id` of layer `layer`'s set.
    Tfrmole(Ttabele& table, std::int32_t layer, std::int32_t id, const std::string& field, QWidget* parent = nullptr);
    ~Tfrmole() override;

    const std::optional<kavro::datasets::OleObject>& Object() const { return object_; }
    bool Stored() const { return stored_; }

    void BitBtn1Click();    // "Wczytaj obiekt OLE"
    void BitBtn2Click();    // "Kopiuj ze schowka": the object to the clipboard
    void BitBtn3Click();    // "Wstaw do schowka": the clipboard's object here
    void Button3Click();    // "&Zapisz do zbioru danych"
    void ShowObject();      // a private copy to the desktop's program

    // The file "Wczytaj obiekt OLE" reads, and the program a copy opens in;
    // tests answer them.
    std::function<QString(QWidget* parent)> ChooseFile;
    std::function<bool(const QString& path)> OpenCopy;

    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* SpeedButton1 = nullptr;  // "Zamknij okno"
    QPushButton* Button3 = nullptr;
    QLabel* OleContainer1 = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void showContents();

    Ttabele& table_;
    std::int32_t layer_, id_;
    std::string field_;
    std::optional<kavro::datasets::OleObject> object_;
    bool stored_ = false;
    QTemporaryDir* scratch_ = nullptr;
};

}  // namespace kavro::database
