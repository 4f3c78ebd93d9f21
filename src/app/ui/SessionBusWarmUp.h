#pragma once
// The session bus connected on a thread of its own while the main window is built: the
// window's first widget otherwise waits for it (the accessibility bridge asks the session bus
// where the accessibility bus is), and where no session bus runs, the bus library first tries
// to start one. Qt keeps one session bus connection for the whole program, made by whichever
// thread asks first.

namespace twk {

void ConnectSessionBus();

} // namespace twk
