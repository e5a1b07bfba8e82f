#pragma once
// "Numer ?": the parcels of a layer in number order, found as the user
// types; "&Usuń" deletes the highlighted parcel from the map at once.
#include <QDialog>

#include <vector>

#include "cadastre/layerparcels.h"
#include "cadastre/parcellist.h"
#include "cadastre/window/cadastreenv.h"

class QLineEdit;
class QListWidget;
class Ttabele;

class Tfrmopendz : public QDialog {
    Q_OBJECT
public:
    Tfrmopendz(QWidget* owner, Ttabele& table, const kavro::cadastre::ParcelLayer& layer,
               const kavro::cadastre::CadastreEnv& env);
    // The chosen parcel's Id_o; -1 on Cancel or with nothing highlighted.
    static std::int32_t Choose(QWidget* owner, Ttabele& table, const kavro::cadastre::ParcelLayer& layer,
                               const kavro::cadastre::CadastreEnv& env);
    std::int32_t Highlighted() const;

    QLineEdit* Edit1 = nullptr;
    QListWidget* lista = nullptr;

private:
    void Edit1KeyUp();
    void BitBtn1Click();
    void fill();

    Ttabele& table_;
    kavro::cadastre::CadastreEnv env_;
    std::vector<kavro::cadastre::ParcelEntry> entries_;
};
