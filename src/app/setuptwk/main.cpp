// The setup program: everything it does lives in the libraries.
#include "app/ProgramBody.h"

int main(int argc, char **argv) { return twk::RunSetupProgram(argc, argv); }
