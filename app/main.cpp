#include "app/modules.h"
#include "shell/startup/program.h"

int main(int argc, char** argv) {
    InstallModuleHooks();
    return RunProgram(argc, argv);
}
