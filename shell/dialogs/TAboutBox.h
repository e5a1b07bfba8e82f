#pragma once
// The About box: the program's name and version between navy edges.
#include <QDialog>
#include <QString>
#include <string>

class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    TAboutBox(QWidget* owner, const std::string& versionText);

    // "kavro  v. " and the version text, "nieznana" when there is none.
    static QString VersionLine(const std::string& versionText);

    QLabel* Panel1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
};
