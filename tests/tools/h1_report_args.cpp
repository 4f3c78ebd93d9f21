// Records how it was started, for the launch tests.
// Usage: h1_report_args OUTPUT EXITCODE [ARG...]
// Writes its working folder, then "arg:" + each further argument, then "fd:" + each
// open descriptor other than the standard three, one per line; exits with EXITCODE.
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>

int main(int argc, char **argv) {
    if (argc < 3)
        return 2;
    std::string text;
    char cwd[4096];
    text += std::string(getcwd(cwd, sizeof cwd) ? cwd : "?") + "\n";
    for (int i = 3; i < argc; ++i)
        text += std::string("arg:") + argv[i] + "\n";
    if (DIR *dir = opendir("/proc/self/fd")) {
        int own = dirfd(dir);
        while (dirent *e = readdir(dir)) {
            if (e->d_name[0] == '.')
                continue;
            int fd = std::atoi(e->d_name);
            if (fd > 2 && fd != own)
                text += "fd:" + std::to_string(fd) + "\n";
        }
        closedir(dir);
    }
    if (FILE *out = std::fopen(argv[1], "wb")) {
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    return std::atoi(argv[2]);
}
