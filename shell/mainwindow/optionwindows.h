#pragma once
// The open windows that keep options of their own take the program's
// options again once they have changed (the options dialog's OK).

namespace kavro::mainwindow {

// The parcel window reapplies the options (area unit, decimals, grid font)
// and the object editor its grid font, each when open.
void ApplyOptionsToOpenWindows();

}  // namespace kavro::mainwindow
