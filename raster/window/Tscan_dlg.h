#pragma once
// Tscan_dlg "Skanowanie dokumentu": acquires one picture from a scanner. The
// caller shows it modally and, when Scanned(), takes Image(). The documents
// variant keeps the resolutions, the colour mode and the scanner in the
// section "Scan" of init.INI; the raster editor's starts from the scanner's
// own values and keeps nothing.
#include <QDialog>
#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "platform/scan/scan.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class TImageView;

class Tscan_dlg : public QDialog {
    Q_OBJECT
public:
    enum class Variant { Documents, RasterEditor };

    // iniFile: init.INI (unused by the raster editor's variant).
    explicit Tscan_dlg(std::string iniFile, Variant variant = Variant::Documents, QWidget* parent = nullptr);
    ~Tscan_dlg() override;

    // True when "Skanuj" brought a picture.
    bool Scanned() const { return scanned_; }
    QImage Image() const;
    // The colour mode chosen ("Kolory:").
    QString ColourMode() const;
    bool Scanning() const { return job_ && job_->Running(); }

    void button1Click();    // "Skanuj"
    void ComboBox1Change(int index);

    QComboBox* ComboBox1 = nullptr;  // the scanner
    QCheckBox* CheckBox3 = nullptr;  // "pokazuj skanowany fragment"
    QLineEdit* Edit1 = nullptr;      // beside "DPI-Y:"
    QLineEdit* Edit2 = nullptr;      // beside "DPI-X:"
    QComboBox* ComboBox2 = nullptr;  // "Kolory:"
    TImageView* ImageEnView1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* button1 = nullptr;  // "Skanuj"
    QPushButton* BitBtn1 = nullptr;  // "Anuluj"

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void activate();
    void loadSettings();
    void loadModes(int source, int stored);
    void poll();
    void finish();
    void writeSettings();
    void setBusy(bool busy);

    std::string iniFile_;
    Variant variant_;
    bool activated_ = false;
    bool scanned_ = false;
    bool closing_ = false;
    std::unique_ptr<kavro::scan::ScanSession> session_;
    std::vector<kavro::scan::ScanSource> sources_;
    std::vector<kavro::scan::ScanMode> modes_;
    std::unique_ptr<kavro::scan::ScanJob> job_;
    QTimer* poll_ = nullptr;
};

// A resolution typed into a field: a whole positive number of dots per
// inch, at most 100000; 0 for anything else.
int ParseScanResolution(const QString& text);
