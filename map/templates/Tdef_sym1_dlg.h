#pragma once
// "Element: symbol": a symbol element's name, its code (picked in "Wybierz
// symbol"), the free-placement option and colour.
#include <QDialog>
#include <QImage>
#include <cstdint>
#include <functional>
#include <optional>

#include "map/templates/dialogsupport.h"
#include "map/templates/templatestore.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class tkodk;

class Tdef_sym1_dlg : public QDialog {
    Q_OBJECT
public:
    // `dictionary`: the code dictionary the codes come from (may be null).
    Tdef_sym1_dlg(QWidget* parent, int mode, kavro::templates::ElementRecord record, tkodk* dictionary);
    ~Tdef_sym1_dlg() override;
    kavro::templates::ElementRecord Record() const;
    std::int32_t CodeId() const { return codeId_; }
    std::int32_t NumericCode() const { return numericCode_; }

    // The code picker: id_k and kod_l of the code chosen with OK. By default
    // "Wybierz symbol" over the dictionary; tests replace it.
    std::function<std::optional<std::pair<std::int32_t, std::int32_t>>()> ChooseCode;
    void PictureClick();

    QLineEdit* nazwa = nullptr;
    QLabel* Picture = nullptr;
    QCheckBox* b1 = nullptr;
    kavro::templates::ColourBox cb_kolor;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void drawPreview();

    kavro::templates::ElementRecord record_;
    tkodk* dictionary_;
    std::int32_t codeId_ = -1;
    std::int32_t numericCode_ = -1;
};

namespace kavro::templates {
// The symbol of code `id_k` in black at the picture's centre, 1:500, never
// reduced to a dot; an empty picture for -1.
QImage SymbolPreview(int width, int height, std::int32_t id_k, tkodk* dictionary);
// The code id a symbol element starts with: `i1`, or when that is -1 and
// `kod_l` is 0 or more, the id_k of the dictionary's code with that kod_l.
std::int32_t ResolveSymbolCode(tkodk* dictionary, std::int32_t i1, std::int32_t kod_l);
}  // namespace kavro::templates
