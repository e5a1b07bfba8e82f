#pragma once
// "Element: obiekt otwarty": an open line's or a closed outline's element:
// name, widths per scale, line type (picked in "Styl linii") and colour.
#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "map/templates/dialogsupport.h"
#include "map/templates/templatestore.h"

class QLabel;
class QLineEdit;

class Tdod_el_otw_dlg : public QDialog {
    Q_OBJECT
public:
    // `kind`: open (1) or closed (0); `programDir`: where the line-style
    // picker reads its descriptions.
    Tdod_el_otw_dlg(QWidget* parent, int mode, int kind, kavro::templates::ElementRecord record,
                    std::string programDir);
    ~Tdod_el_otw_dlg() override;
    kavro::templates::ElementRecord Record() const;
    std::uint16_t LineType() const { return lineType_; }

    // The line-style picker: the packed style chosen, nullopt when cancelled.
    // By default "Styl linii" with no preselected style; tests replace it.
    std::function<std::optional<std::uint32_t>()> ChooseStyle;
    // A click on the picture.
    void PictureClick();

    QLineEdit* nazwa = nullptr;
    std::array<QLineEdit*, 4> f{};
    QLabel* Picture = nullptr;
    kavro::templates::ColourBox cb_kolor;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void drawPreview();

    kavro::templates::ElementRecord record_;
    std::string programDir_;
    std::uint16_t lineType_ = 1;
};

namespace kavro::templates {
// The preview of a line-type code (scale class 0) on a white picture with a
// black outline: "Domyślny" for style 0, a plain line for style 1, the
// style's pattern otherwise.
QImage LineTypePreview(int width, int height, std::uint16_t code);
}  // namespace kavro::templates
