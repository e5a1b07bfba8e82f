#pragma once
// The progress window "Trwa konwersja tabeli" of the conversion of old
// tables: the data store writes a line into its memo before each step.
#include <QWidget>
#include <memory>

class QPlainTextEdit;

namespace kavro::store {
class ConversionWindow;
}

class Tfrmkonwt : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmkonwt(QWidget* owner = nullptr);

    QPlainTextEdit* memo = nullptr;
};

// A conversion window for the data store: shows a Tfrmkonwt, adds each line
// to its memo and closes it when destroyed. Null without a widget application.
std::unique_ptr<kavro::store::ConversionWindow> MakeConversionWindow();
// Makes the data store show Tfrmkonwt while it converts a table.
void InstallConversionWindowHook();
