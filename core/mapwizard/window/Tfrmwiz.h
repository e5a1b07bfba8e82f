#pragma once
// Tfrmwiz: the window of the map-from-codes wizard "Tabela: <name>". One
// page at a time (creation, parameters, codes and layers) with "Zamknij",
// "Otwórz mapę" and "Dalej" below; the steps are MapWizard's.
#include <QDialog>
#include <functional>
#include <memory>

#include "core/mapwizard/mapwizard.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;

class Tfrmwiz : public QDialog {
    Q_OBJECT
public:
    // `openMap` opens the map window of the table ("Otwórz mapę"); the
    // wizard closes after it.
    Tfrmwiz(Ttabele& table, int mode, kavro::mapwizard::MapWizardInputs inputs, std::function<void()> openMap,
            QWidget* parent = nullptr);
    ~Tfrmwiz() override;

    // The template chooser of "Wczytaj szablon"; tests replace it.
    static kavro::mapwizard::TemplateChooser& TemplateDialog();

    kavro::mapwizard::MapWizard& Wizard() { return *wizard_; }
    QComboBox* ScaleBox() const { return scale_; }
    QRadioButton* AutomaticButton() const { return automatic_; }
    QRadioButton* ManualButton() const { return manual_; }
    QListWidget* FreeCodesList() const { return freeCodes_; }
    QListWidget* LayersList() const { return layers_; }
    QListWidget* LayerCodesList() const { return layerCodes_; }
    QPushButton* NextButton() const { return next_; }
    QPushButton* OpenMapButton() const { return openMap_; }
    QPushButton* CloseButton() const { return close_; }
    QStackedWidget* Pages() const { return pages_; }

    // The handlers of the buttons.
    void bpClick();       // "Dalej"
    void Button6Click();  // "Wczytaj szablon"
    void Button1Click();  // ">>"
    void Button4Click();  // "<<"
    void Button2Click();  // "Dodaj warstwę"
    void Button5Click();  // "Usuń warstwę"
    void Button7Click();  // "Dodaj kod na warstwę"
    void bmClick();       // "Otwórz mapę"
    void Button3Click();  // "Zamknij"

private:
    void tim1Timer();
    void show_();
    void fillList(QListWidget* list, const kavro::mapwizard::WizardList& items);
    void takeScale();

    std::unique_ptr<kavro::mapwizard::MapWizard> wizard_;
    std::function<void()> openMapWindow_;
    QStackedWidget* pages_ = nullptr;
    QWidget* creationPage_ = nullptr;
    QWidget* parametersPage_ = nullptr;
    QWidget* codesPage_ = nullptr;
    QWidget* emptyPage_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QComboBox* scale_ = nullptr;
    QRadioButton* automatic_ = nullptr;
    QRadioButton* manual_ = nullptr;
    QListWidget* freeCodes_ = nullptr;
    QListWidget* layers_ = nullptr;
    QListWidget* layerCodes_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* openMap_ = nullptr;
    QPushButton* close_ = nullptr;
    QTimer* tim1_ = nullptr;
    bool filling_ = false;
};

// Runs the wizard modally over the table of a window; `openMap` as above.
void RunMapWizard(QWidget* parent, Ttabele& table, int mode, std::function<void()> openMap);
