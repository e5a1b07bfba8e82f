#pragma once
// What the raster editor's floating windows report to the window that
// opened them. No reference counting: the main window's lifetime is its own.

namespace kavro::gridell {

class IEditorHost {
public:
    virtual void StyleWindowClosed() = 0;
    virtual void ImageWindowClosed() = 0;
    virtual void TextWindowClosed() = 0;
    virtual void BlockWindowClosed() = 0;
    virtual void RefreshView() = 0;
    virtual void AerialWindowClosed() = 0;

protected:
    ~IEditorHost() = default;
};

}  // namespace kavro::gridell
