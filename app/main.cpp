/*
 * Installs the module hooks first, then returns RunProgram's result as exit code.
 */
#include "app/modules.h"

int main(int argc, char** argv) {
    InstallModuleHooks();
    return RunProgram(argc, argv, MainProgramModules());
}
