#pragma once
// What the three windows share: the opener's host, swatches, file choosers.
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <cstdint>
#include <string>

#include "rastereditor/app/editorhost.h"

namespace kavro::stylewin {

// The opener's notices; null when it takes none.
inline gridell::IEditorHost* HostOf(QWidget* opener) { return dynamic_cast<gridell::IEditorHost*>(opener); }

QColor ToQColor(std::uint32_t colour);
// The swatch shows the colour; the no-colour value leaves it empty.
void FillSwatch(QLabel* swatch, std::uint32_t colour);
// The colour dialog on `colour`; true, with the choice, after its OK.
bool ChooseColourWith(const std::string& palIni, QWidget* parent, std::uint32_t& colour);
// An existing file picked in the program's file dialog; empty when cancelled.
std::string ChooseOpenFile(QWidget* parent, const char* title, const std::string& filter, const std::string& dir);
// The picture as a BMP file's bytes.
std::string BmpFileBytes(const QImage& image);
// Shows the refusal of a typed text that is not a number.
void RefuseNumber(const QString& typed);

}  // namespace kavro::stylewin
