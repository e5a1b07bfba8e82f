/*
 * Keeps at most one window of each kind, style, image and text, and decides on each click which of
 * them stays open. A click closes the windows of the other kinds, makes its own if there is none
 * and points it at the element. The windows are held through QPointer, so one that is deleted
 * elsewhere reads as null and is made anew. The remembered element addresses are only compared,
 * not followed, since an element may be gone by the time CloseRemoved looks for it.
 */
#include "rastereditor/stylewin/elementwindows.h"

#include "rastereditor/drawing/preferences.h"
#include "rastereditor/drawing/shapes.h"
#include "rastereditor/stylewin/TfrmConfigure.h"
#include "rastereditor/stylewin/TfrmImage.h"
#include "rastereditor/stylewin/TfrmTextEdit.h"
#include "rastereditor/surface/drawbox.h"

namespace kavro::stylewin {

namespace elementwindows_detail {

// Closing with the notice: the window goes once its closing is complete.
template <class W>
void CloseNotified(QPointer<W>& w) {
    if (!w) return;
    W* closing = w.data();
    // The member is cleared before close(), so anything the closing sets off already finds no
    // window here and cannot close it twice.
    w = nullptr;
    closing->close();
}

// Compares addresses only, so `e` may point to an element that no longer exists.
bool InList(const rsurface::TSGBaseDrawBox& box, const rdraw::TSGElement* e) {
    for (int i = 0; i < box.Elements.Count(); ++i)
        if (box.Elements.Get(i) == e) return true;
    return false;
}

}  // namespace elementwindows_detail

using namespace elementwindows_detail;

TElementWindows::TElementWindows(QWidget* opener, std::string programDir)
    : opener_(opener), programDir_(std::move(programDir)) {}

TElementWindows::~TElementWindows() {
    // A window that Qt has already destroyed has left its QPointer null, and deleting null does
    // nothing.
    delete style_.data();
    delete image_.data();
    delete text_.data();
}

TfrmConfigure* TElementWindows::Style() const { return style_.data(); }
TfrmImage* TElementWindows::Image() const { return image_.data(); }
TfrmTextEdit* TElementWindows::Text() const { return text_.data(); }

bool TElementWindows::StyleOnPreferences() const {
    // The address of the pen tells the two uses apart: an element's pen is never the preferences'
    // own object.
    return style_ && style_->Pen() == &rdraw::SGPreferences().DefaultPen;
}

void TElementWindows::PreferencesChanged(bool brush) {
    if (StyleOnPreferences()) style_->StyleChanged(brush);
}

void TElementWindows::Close(bool style, bool image, bool text) {
    if (style) CloseNotified(style_);
    if (image) CloseNotified(image_);
    if (text) CloseNotified(text_);
    // Also forgets the element of a window that went by itself, whatever the flags say.
    if (!style_) styleElement_ = nullptr;
    if (!image_) imageElement_ = nullptr;
    if (!text_) textElement_ = nullptr;
}

void TElementWindows::CloseRemoved(const rsurface::TSGBaseDrawBox& box) {
    // A null element does not count as gone, so a style window on the preferences survives the
    // removal of elements.
    const auto gone = [&box](const rdraw::TSGElement* e) { return e && !InList(box, e); };
    if (gone(styleElement_) || gone(imageElement_) || gone(textElement_))
        Close(gone(styleElement_), gone(imageElement_), gone(textElement_));
}

void TElementWindows::ShowStyleOnPreferences() {
    auto& prefs = rdraw::SGPreferences();
    if (!style_) style_ = new TfrmConfigure(opener_, programDir_ + "/pal.ini");
    styleElement_ = nullptr;
    style_->ShowOn(opener_, &prefs.DefaultPen, nullptr, &prefs.DefaultBrush);
}

void TElementWindows::ElementClicked(rsurface::TSGBaseDrawBox& box, rdraw::TSGElement* element, int recno) {
    if (recno < 0 || !element) {
        Close(true, true, true);
        return;
    }
    const std::uint8_t type = element->ElementType();
    // Returns before any Close, so the windows stay on the element they showed before.
    if (type == rdraw::kTypeGroup) return;
    if (type == rdraw::kTypeBlockInsert) {
        // The symbol-insert window is the block tools' own.
        Close(true, true, true);
        return;
    }
    if (auto* image = dynamic_cast<rdraw::TSGImage*>(element)) {
        Close(true, false, true);
        if (!image_) image_ = new TfrmImage(opener_, programDir_);
        // Set after Close, which forgets the element while there is no image window.
        imageElement_ = element;
        image_->ShowOn(opener_, image);
        return;
    }
    if (auto* text = dynamic_cast<rdraw::TSGText*>(element)) {
        Close(true, true, false);
        if (!text_) text_ = new TfrmTextEdit(opener_, programDir_ + "/pal.ini");
        textElement_ = element;
        text_->ShowOn(opener_, text, &box.Transformer);
        return;
    }
    Close(false, true, true);
    if (!style_) style_ = new TfrmConfigure(opener_, programDir_ + "/pal.ini");
    styleElement_ = element;
    // An open element hands over no brush, only its pen.
    style_->ShowOn(opener_, element->GetPen(), &box, element->IsClosed() ? element->GetBrush() : nullptr);
}

}  // namespace kavro::stylewin
