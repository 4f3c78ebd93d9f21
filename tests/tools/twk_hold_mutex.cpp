// Holds a named mutex for a test in another process.
// Usage: twk_hold_mutex FOLDER NAME [try]
// Prints "held" (then keeps it until its standard input ends) or "busy" (and exits 1).
// With "try" it exits at once after printing.
#include "platform/NamedMutex.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
    if (argc < 3)
        return 2;
    twk::NamedMutex mutex;
    bool held = mutex.Create(argv[2], argv[1]);
    std::printf("%s\n", held ? "held" : "busy");
    std::fflush(stdout);
    if (!held)
        return 1;
    if (argc > 3 && std::strcmp(argv[3], "try") == 0)
        return 0;
    char buf[256];
    while (std::fgets(buf, sizeof buf, stdin)) {
    }
    return 0;
}
