#include "shell/mainwindow/TFormKavroMDI.h"

TFormKavroMDI::TFormKavroMDI(QWidget* parent) : QWidget(parent) {}
TFormKavroMDI::~TFormKavroMDI() = default;
