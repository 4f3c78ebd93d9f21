// The main program: everything it does lives in the libraries.
#include "app/ProgramBody.h"

int main(int argc, char **argv) { return twk::RunMainProgram(argc, argv); }
