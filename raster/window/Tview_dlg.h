#pragma once
// Tview_dlg "Podgląd": one document of a point table's documents table at
// full size, fitted at start, zoomed and scrolled with the mouse, printed,
// with its description in the floating window "Opis", written back when the
// viewer closes.
#include <QDialog>
#include <QImage>
#include <cstdint>
#include <memory>
#include <string>

class QPlainTextEdit;
class QPrinter;
class QToolButton;
class QWidget;
class TFloatingWindow;
class TImageView;

class Tview_dlg : public QDialog {
    Q_OBJECT
public:
    // The document `documentId` of <tableFolder>/pkt/<tableName>.db.
    Tview_dlg(std::string tableFolder, std::string tableName, std::int32_t documentId, QWidget* parent = nullptr);
    ~Tview_dlg() override;

    std::int32_t DocumentId() const { return id_; }
    // Whether the record was read (its description is then written back).
    bool RecordRead() const { return read_; }

    void sb_zoomClick();
    void sb_printClick();
    void sb3Click();

    // The print settings, kept between prints: A4, margins in millimetres.
    QPrinter& Printer();

    TImageView* ImageEnView1 = nullptr;
    QWidget* Panel1 = nullptr;  // the buttons, at the top left
    QToolButton* sb_zoom = nullptr;   // "Powiększanie"
    QToolButton* sb_print = nullptr;  // "Drukuj"
    QToolButton* sb3 = nullptr;       // "Maksymalizuj okno"
    QToolButton* sb4 = nullptr;       // "Zamknij okno"
    TFloatingWindow* fw_snape = nullptr;  // "Opis"
    QPlainTextEdit* DBMemo1 = nullptr;

    void done(int r) override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void load();
    void writeDescription();

    std::string folder_, table_;
    std::int32_t id_;
    bool read_ = false;
    bool written_ = false;
    bool shown_ = false;
    std::unique_ptr<QPrinter> printer_;
};

// Prints the picture on one page, as large as the printable area allows with
// its proportions kept, centred; false when the printer fails.
bool PrintDocumentImage(QPrinter& printer, const QImage& image);
