/*
 * Keeps the process-wide pointer to the dialogs in use and implements the scripted set, which
 * takes its answers from queues instead of opening windows. While the pointer is null, the static
 * scripted fallback answers.
 */
#include "core/pointstore/storedialogs.h"

namespace {

ScriptedStoreDialogs& fallback() {
    static ScriptedStoreDialogs d;
    return d;
}

PointStoreDialogs*& installed() {
    static PointStoreDialogs* d = nullptr;
    return d;
}

}  // namespace

PointStoreDialogs& CurrentStoreDialogs() { return installed() ? *installed() : fallback(); }

PointStoreDialogs* InstallStoreDialogs(PointStoreDialogs* dialogs) {
    PointStoreDialogs* previous = installed();
    installed() = dialogs;
    return previous;
}

StoreDialogAnswer ScriptedStoreDialogs::ShowStoreDialog(const StoreDialogView& view) {
    StoreDialogView copy = view;
    // The recorded copy outlives this call, and the callback may refer to the caller's locals.
    copy.askNewNumber = nullptr;
    storeViews.push_back(std::move(copy));
    bool xyOnly = view.xyOnly;
    while (!store_.empty()) {
        StoreDialogAnswer a = store_.front();
        store_.pop_front();
        // Remembered so that Closed still reports the last toggle state when the queue runs out
        // after a cancelled number.
        xyOnly = a.xyOnly;
        if (a.button != StoreButton::ChangeNumber) return a;
        // Without a callback no number can be had, so this answer is dropped and the next one
        // tried.
        if (!view.askNewNumber) continue;
        if (auto number = view.askNewNumber()) {
            a.newNumber = *number;
            return a;
        }
        // Cancelled: the dialog stays open for the next answer.
    }
    return {StoreButton::Closed, xyOnly, {}};
}

std::optional<std::string> ScriptedStoreDialogs::ShowChangeNumber(
    const std::function<bool(const std::string&)>& isFree) {
    ++changeNumberShown;
    if (numbers_.empty()) return std::nullopt;
    std::string typed = numbers_.front();
    numbers_.pop_front();
    if (!isFree(typed)) return std::nullopt;  // OK stays disabled
    return typed;
}

std::optional<std::size_t> ScriptedStoreDialogs::ChooseTwinPoint(const std::vector<TwinPointRow>& rows, int, int) {
    twinRows.push_back(rows);
    if (twins_.empty()) return std::nullopt;
    auto c = twins_.front();
    twins_.pop_front();
    return c;
}
