/*
 * Drives the shared progress gauge during an import and reports its result. The constructor starts
 * the gauge, each counted entity moves it through Tick, and ShowTotals takes it down before the
 * closing message. If ShowTotals is not reached, the destructor hides it.
 */
#include "exchange/dxfimport/Tfrmmetdxf.h"

#include "exchange/dxfimport/dxfimport.h"
#include "platform/ui/ui.h"

namespace kavro::dxf {

Tfrmmetdxf::Tfrmmetdxf() {
    kavro::ui::current().progressStart(100);
    kavro::ui::current().progressCaption("Proszę czekać ... trwa import");
    shown_ = true;
}

Tfrmmetdxf::~Tfrmmetdxf() {
    if (shown_) kavro::ui::current().progressHide();
}

void Tfrmmetdxf::showCounts() {
    kavro::ui::current().progressCaption("Ilość symboli : " + std::to_string(symbols_) +
                                         "   Ilość obiektów : " + std::to_string(objects_));
}

void Tfrmmetdxf::CountSymbol() {
    ++symbols_;
    // The caption changes on every tenth symbol only, so the last few may be missing from it until
    // the totals.
    if (symbols_ % 10 == 0) showCounts();
    Tick();
}

void Tfrmmetdxf::CountObject() {
    ++objects_;
    if (objects_ % 10 == 0) showCounts();
    Tick();
}

void Tfrmmetdxf::Tick() {
    ++ticks_;
    if (ticks_ % 10 != 0) return;
    // The total is not known beforehand, so the bar runs to 99 and starts again at 0.
    bar_ = bar_ >= 99 ? 0 : bar_ + 1;
    kavro::ui::current().progressSet(bar_);
}

void Tfrmmetdxf::ShowTotals(const DxfImportTotals& totals) {
    if (shown_) {
        kavro::ui::current().progressSet(100);
        kavro::ui::current().progressHide();
        // Cleared so that the destructor does not hide the gauge a second time.
        shown_ = false;
    }
    kavro::ui::Message m;
    const std::vector<std::string> lines = DxfTotalsLines(totals);
    for (const std::string& l : lines) m.text += (m.text.empty() ? "" : "\n") + l;
    if (totals.lostAnything()) {
        m.caption = "Import zakończono z pominięciami";
        m.icon = kavro::ui::Icon::Warning;
    } else {
        m.caption = "Import zakończono pomyślnie";
        m.icon = kavro::ui::Icon::Information;
    }
    m.buttons = {kavro::ui::Button::Ok};
    m.escapeAnswer = kavro::ui::Button::Ok;
    kavro::ui::current().message(m);
}

}  // namespace kavro::dxf
