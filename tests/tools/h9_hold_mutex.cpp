// Holds the program's named mutex (in the user's runtime folder) for a test in another
// process. Usage: h9_hold_mutex NAME READY-FILE RELEASE-FILE
// Writes READY-FILE once the mutex is held, then keeps it until RELEASE-FILE exists (at
// most a minute). Exits 1 when the mutex is already held.
#include "platform/NamedMutex.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

int main(int argc, char **argv) {
    if (argc != 4)
        return 2;
    twk::NamedMutex mutex;
    if (!mutex.Create(argv[1]))
        return 1;
    std::ofstream(argv[2]) << "held\n";
    for (int i = 0; i < 6000 && !std::filesystem::exists(argv[3]); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return 0;
}
