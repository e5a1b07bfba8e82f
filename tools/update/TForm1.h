#pragma once
// The updater's window "Aktualizacja Kavro": the maker's news page and the
// button that replaces kavro7 by the published version.
#include <QMainWindow>
#include <QTextBrowser>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/update/updater.h"

class QAction;
class QLineEdit;
class QProgressBar;

// The news page: HTML only, nothing it names is loaded.
class NewsBrowser : public QTextBrowser {
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override;
};

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    struct Inputs {
        kavro::update::Source Src;
        std::string ProgramDir;
        // Opens an https link of the news page; empty: the desktop's browser.
        std::function<void(const QUrl&)> OpenLink;
    };
    explicit TForm1(Inputs inputs, QWidget* parent = nullptr);
    ~TForm1() override;

    QAction* TBXItem3 = nullptr;  // "Odśwież"
    QAction* btn_akt = nullptr;   // "Aktualizuj"
    QAction* TBXItem1 = nullptr;  // "Zamknij"
    QLineEdit* ed_url = nullptr;
    NewsBrowser* WebBrowser1 = nullptr;
    QProgressBar* pb1 = nullptr;

    // The address the news page shows now.
    const QUrl& PageUrl() const { return pageUrl_; }
    bool Updating() const { return updating_; }

signals:
    void PageShown(bool loaded);
    void UpdateFinished(kavro::update::Outcome outcome);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void FormShow();
    void TBXItem3Click();
    void btn_aktClick();
    void TBXItem1Click();
    void navigate(const QString& address);
    void linkClicked(const QUrl& url);
    void pageArrived(unsigned generation, const QUrl& url, bool ok, const QByteArray& body, const QString& error);
    void updateEnded(kavro::update::Outcome outcome);
    void stopAll();

    Inputs in_;
    QUrl pageUrl_;
    bool shown_ = false;
    bool updating_ = false;
    unsigned generation_ = 0;
    std::atomic<bool> cancel_{false};
    std::shared_ptr<std::atomic<bool>> pageCancel_;
    std::vector<std::thread> workers_;
};
