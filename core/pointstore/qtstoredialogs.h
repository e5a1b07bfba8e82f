#pragma once
// The Qt dialogs of the point store: the store dialog (Tin_base), the
// change-number dialog (Tbaza3frm) and the twin-point chooser
// (Twybierz_pkt_dlg), each modal over the active window. The program
// installs one QtStoreDialogs at start-up (InstallStoreDialogs).
//
// Widget object names, for tests that drive the dialogs: Tin_base has
// "OvcTable1", "BitBtn1" .. "BitBtn7" and the toggle "sb_xy"; Tbaza3frm has
// "numer", "OKBtn" and "CancelBtn"; Twybierz_pkt_dlg has "grid" and "Button2".
#include "core/pointstore/storedialogs.h"

class QtStoreDialogs : public PointStoreDialogs {
public:
    StoreDialogAnswer ShowStoreDialog(const StoreDialogView& view) override;
    std::optional<std::string> ShowChangeNumber(const std::function<bool(const std::string&)>& isFree) override;
    std::optional<std::size_t> ChooseTwinPoint(const std::vector<TwinPointRow>& rows, int xyDecimals,
                                               int hDecimals) override;
};
