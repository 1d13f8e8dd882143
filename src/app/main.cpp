/*
 * Creates the Application, then runs the program and returns its exit code.
 */
#include "shell/ui/application.h"
#include "shell/ui/program.h"

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    return RunProgram();
}
