#pragma once

namespace twk {

// The main program's body: application set-up, the main window, the message loop.
int RunMainProgram(int argc, char **argv);
// The setup program's body.
int RunSetupProgram(int argc, char **argv);

} // namespace twk
