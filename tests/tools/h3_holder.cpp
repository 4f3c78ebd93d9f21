// Holds a file with a share-mode open for the tests of the share-mode opens and of the
// retrying file layer.
//   h3_holder <file> <access r|w|rw> <sharing rw|none|r|w>
// Prints "held" once the open is granted, "busy" when another open conflicts, or
// "failed <errno>", then keeps the file open until its standard input ends.
#include "platform/ShareMode.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

bool ParseAccess(const char *text, twk::FileAccess &access) {
    if (!std::strcmp(text, "r"))
        access = twk::FileAccess::Read;
    else if (!std::strcmp(text, "w"))
        access = twk::FileAccess::Write;
    else if (!std::strcmp(text, "rw"))
        access = twk::FileAccess::ReadWrite;
    else
        return false;
    return true;
}

bool ParseSharing(const char *text, twk::FileSharing &sharing) {
    if (!std::strcmp(text, "rw"))
        sharing = twk::FileSharing::ReadWrite;
    else if (!std::strcmp(text, "none"))
        sharing = twk::FileSharing::None;
    else if (!std::strcmp(text, "r"))
        sharing = twk::FileSharing::Read;
    else if (!std::strcmp(text, "w"))
        sharing = twk::FileSharing::Write;
    else
        return false;
    return true;
}

} // namespace

int main(int argc, char **argv) {
    twk::FileAccess access;
    twk::FileSharing sharing;
    if (argc != 4 || !ParseAccess(argv[2], access) || !ParseSharing(argv[3], sharing)) {
        std::fprintf(stderr, "usage: h3_holder <file> <r|w|rw> <rw|none|r|w>\n");
        return 2;
    }
    twk::ShareModeFile file;
    try {
        file.open(argv[1], access, sharing, twk::ShareOpenDisposition::OpenExisting);
    } catch (const twk::TwkError &e) {
        if (twk::IsHeldByAnotherUser(e))
            std::printf("busy\n");
        else
            std::printf("failed %d\n", e.systemErrorCode());
        std::fflush(stdout);
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    return 0;
}
