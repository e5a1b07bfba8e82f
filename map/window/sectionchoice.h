#pragma once
// The sheet choice of the map window's display range, without its widgets:
// the 15 sheets of the 1965 system round a point, the overview picture of
// the whole map kept in the map folder as sekcje.bmp with its geometry in
// sekcje.ini, and the area each way of choosing gives.
#include <array>
#include <cstdint>
#include <string>

class Ttabele;

namespace kavro::mapwindow {

// The display range handed to the window and back: whole metres, X1 the
// southern edge, Y1 the western, X2 the northern, Y2 the eastern.
struct AreaLimit {
    bool Limited = false;
    std::int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    bool operator==(const AreaLimit&) const = default;
};

// Geometry of the overview picture: its centre on the map, pixels per metre
// and its size. Conversions of an invalid preview give 0.
struct SectionPreview {
    bool Valid = false;
    double X = 0, Y = 0, S = 0;
    int Width = 0, Height = 0;
    int Column(double y) const;
    int Row(double x) const;
    double MapX(int row) const;
    double MapY(int column) const;
};

// The preview files' base path in a map folder ("<folder>/sekcje"), and the
// file of a base path with an extension, found without regard to case.
std::string SectionPreviewBase(const std::string& mapFolder);
std::string SectionPreviewFile(const std::string& baseName, const char* extension);

// Draws the map's points, vertex chains, text anchors and segments white on
// black into a one-bit bitmap of width x height pixels and writes
// <baseName>.bmp and <baseName>.ini. False, and nothing written, when a size
// is not positive or the map has no extent on X or on Y.
bool WriteSectionPreview(Ttabele& table, int width, int height, const std::string& baseName);
// The kept geometry, valid when the bitmap exists and sekcje.ini holds a
// positive scale and a centre.
SectionPreview ReadSectionPreview(const std::string& baseName, int width, int height);

// What the window is given besides the table: the options' 1965 zone (1..5,
// 0 none), their dark background flag and the program's init.INI, where the
// first page is kept.
struct SectionChoiceInputs {
    int Zone = 0;
    bool DarkBackground = false;
    std::string InitFile;
};

inline constexpr int kSectionScaleCount = 7;
extern const std::array<const char*, kSectionScaleCount> kSectionScaleTexts;  // "1:500" .. "1:50000"
inline constexpr int kSectionPictureWidth = 453, kSectionPictureHeight = 261;

class SectionChoiceForm {
public:
    SectionChoiceForm(Ttabele& table, const AreaLimit& area, std::int32_t scale, SectionChoiceInputs inputs,
                      int pictureWidth = kSectionPictureWidth, int pictureHeight = kSectionPictureHeight);

    // The page shown first (0 sheets, 1 map, 2 area) and, on closing, the
    // page to keep for the next opening.
    int FirstPage() const { return firstPage_; }
    void KeepPage(int page);

    // Sheets page.
    int Zone() const { return inputs_.Zone; }
    int ScaleIndex() const { return scaleIndex_; }
    void SetScaleIndex(int index);
    // Scroll bar positions 0..100, 50 at the area's centre.
    void Scroll(int horizontal, int vertical);
    const std::array<std::string, 15>& Sheets() const { return sheets_; }
    const std::string& Active() const { return active_; }
    double SheetSizeX() const { return sizeX_; }
    double SheetSizeY() const { return sizeY_; }
    // The panel (0..14) chosen: the area of its sheet. False for a panel
    // without a sheet.
    bool ChooseSheet(int panel);

    // Map page. The preview is written when missing (at the picture's size).
    const SectionPreview& Preview() const { return preview_; }
    std::string PreviewBitmap() const;
    // "Odrysuj całość": the preview written again from the map.
    void RedrawPreview();
    // The given area's rectangle on the picture (left, top, right, bottom);
    // all 0 when the preview is not valid.
    std::array<int, 4> AreaRectangle() const;
    // "Wybierz" on the rectangle (pixels): refused (false) while there is no
    // preview to convert it with.
    bool ChooseRectangle(int left, int top, int right, int bottom);

    // Area page: the typed corners; a value of 1e20 or more is an empty
    // field, which closes the window without a choice.
    void ChooseCorners(double x1, double y1, double x2, double y2);
    const AreaLimit& GivenArea() const { return given_; }

    // "Pokaż całą mapę".
    void ShowWholeMap();

    bool Chosen() const { return chosen_; }
    const AreaLimit& Result() const { return result_; }

private:
    void nameSheets();
    void loadPreview();

    Ttabele& table_;
    AreaLimit given_, result_;
    SectionChoiceInputs inputs_;
    int width_, height_;
    std::string base_;
    int firstPage_ = 0;
    int scaleIndex_ = 0;
    double centreX_ = 0, centreY_ = 0, pointX_ = 0, pointY_ = 0;
    double sizeX_ = 0, sizeY_ = 0, stepX_ = 0, stepY_ = 0;
    std::string active_;
    std::array<std::string, 15> sheets_;
    SectionPreview preview_;
    bool chosen_ = false;
};

}  // namespace kavro::mapwindow
