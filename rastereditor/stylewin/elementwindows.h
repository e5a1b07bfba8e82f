#pragma once
// The style, image and text windows of one opener: each made on first use,
// shown on the element clicked by its kind, closed when the element goes.
#include <QPointer>
#include <QWidget>
#include <string>

namespace kavro::rdraw {
class TSGElement;
}
namespace kavro::rsurface {
class TSGBaseDrawBox;
}

namespace kavro::stylewin {

class TfrmConfigure;
class TfrmImage;
class TfrmTextEdit;

class TElementWindows {
public:
    // `opener` receives the windows' notices when it is an IEditorHost;
    // `programDir` holds pal.ini and is where the image window's file
    // dialog starts.
    TElementWindows(QWidget* opener, std::string programDir);
    // The windows go without notices.
    ~TElementWindows();
    TElementWindows(const TElementWindows&) = delete;
    TElementWindows& operator=(const TElementWindows&) = delete;

    // No element (recno below 0): all three close. A group: nothing; a
    // symbol insertion: all three close. An image or a text: its window,
    // the others closed. Anything else: the style window on its pen and,
    // for a closed element, its brush, repainting `box`.
    void ElementClicked(rsurface::TSGBaseDrawBox& box, rdraw::TSGElement* element, int recno);
    // The style window on the drawing preferences' pen and brush.
    void ShowStyleOnPreferences();
    // The preferences' pen or brush changed: a style window on them brings
    // that page to the front and shows the colour.
    void PreferencesChanged(bool brush);
    // Closed as the user closes them, with their notices.
    void Close(bool style, bool image, bool text);
    // The windows of elements no longer in the box's list close.
    void CloseRemoved(const rsurface::TSGBaseDrawBox& box);

    TfrmConfigure* Style() const;
    TfrmImage* Image() const;
    TfrmTextEdit* Text() const;
    // The style window shows the preferences.
    bool StyleOnPreferences() const;

private:
    QWidget* opener_;
    std::string programDir_;
    QPointer<TfrmConfigure> style_;
    QPointer<TfrmImage> image_;
    QPointer<TfrmTextEdit> text_;
    const rdraw::TSGElement* styleElement_ = nullptr;
    const rdraw::TSGElement* imageElement_ = nullptr;
    const rdraw::TSGElement* textElement_ = nullptr;
};

}  // namespace kavro::stylewin
