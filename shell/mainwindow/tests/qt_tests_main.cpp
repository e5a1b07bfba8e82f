// The main() of the main window's tests: each case runs in a QApplication.
#include "mainform_fixture.h"

int main(int argc, char** argv) { return runQtTests(argc, argv); }
