// Starts the tests' second processes on another machine (a second workstation), and gives
// the two-workstation stress a witness both can reach.
//   twk_remote serve <port> <stopFile>       run the programs the starters ask for, until
//                                             stopFile exists (TWK_REMOTE_ONLY=<program>:
//                                             that one alone)
//   twk_remote run <host:port> <program> <args...>
//                                             run program there with this environment and
//                                             folder, its input and output through here;
//                                             ends as it ends. SIGTERM kills it there and
//                                             answers once it is gone (then dies by SIGKILL)
//   twk_remote witness <port> <stopFile>     one holder at a time: a connection that sends
//                                             'H' is answered 'Y' (alone) or 'N'; 'R' lets go,
//                                             and so does a closed connection
// Frames: one byte of kind, four of length (big-endian), the bytes. To the server: 'A' the
// start (argument count, arguments, environment count, environment, folder, each ending in
// NUL), 'I' input, 'C' end of input, 'K' kill. Back: 'O' output, 'X' the wait status.
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Three modes share one set of socket and frame helpers. In serve mode a listening loop forks one
// handler for each connection, and that handler reads a start frame, runs the program on two pipes
// and relays between pipes and connection. In run mode the local process sends that start frame,
// then passes its own input out and the returned output back until the wait status arrives, which
// it turns into its own end. Witness mode uses single unframed bytes and keeps its one holder in a
// single process, so requests are answered strictly one after another.
extern char **environ;

namespace {

// Loops because a write to a pipe or socket may take only part of the bytes. A size of zero
// succeeds without touching fd, which lets SendFrame send kinds that carry no bytes.
bool WriteAll(int fd, const void *data, std::size_t size) {
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// End of file before size bytes have come counts as failure, so a frame cut off halfway is never
// handed on as a whole one.
bool ReadAll(int fd, void *data, std::size_t size) {
    char *p = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// An 'I' frame of 300 bytes goes out as 49 00 00 01 2C in hex, followed by the 300 bytes. The size
// is copied with memcpy because head + 1 is not aligned for a 32-bit access.
bool SendFrame(int fd, char kind, const std::string &bytes) {
    unsigned char head[5] = {static_cast<unsigned char>(kind)};
    const std::uint32_t size = htonl(static_cast<std::uint32_t>(bytes.size()));
    std::memcpy(head + 1, &size, 4);
    return WriteAll(fd, head, 5) && WriteAll(fd, bytes.data(), bytes.size());
}

// False means the connection ended or failed, whether between frames or inside one; callers treat
// both as the other side being gone. A size of zero returns at once with bytes empty.
bool ReadFrame(int fd, char &kind, std::string &bytes) {
    unsigned char head[5];
    if (!ReadAll(fd, head, 5))
        return false;
    kind = static_cast<char>(head[0]);
    std::uint32_t size;
    std::memcpy(&size, head + 1, 4);
    bytes.assign(ntohl(size), '\0');
    return bytes.empty() || ReadAll(fd, bytes.data(), bytes.size());
}

// Ends the whole process with status 2 when the port cannot be had, so callers need no check. A
// failed socket call ends here too, since bind then fails on -1. SO_REUSEADDR lets a restarted
// server bind while old connections on the port are still in TIME_WAIT.
int Listen(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0) {
        std::perror("twk_remote: listen");
        std::exit(2);
    }
    return fd;
}

int Connect(const std::string &hostPort) {
    const std::size_t colon = hostPort.rfind(':');
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Without a colon, npos + 1 wraps to 0 and atoi merely reads from the start of the text; the
    // check below then refuses it. The host must be a dotted IPv4 address, because inet_pton looks
    // up no names.
    address.sin_port = htons(static_cast<std::uint16_t>(std::atoi(hostPort.c_str() + colon + 1)));
    if (colon == std::string::npos ||
        ::inet_pton(AF_INET, hostPort.substr(0, colon).c_str(), &address.sin_addr) != 1)
        return -1;
    // The other workstation may still be starting its server: a few seconds of tries.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Each try needs a new socket, since the state of one whose connect failed is unspecified.
        // With 100 tries and a pause of 100 ms after each, refused connections add up to about ten
        // seconds before -1.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
            // Frames are often tiny, such as one typed line; without TCP_NODELAY they could be
            // held back until earlier data is acknowledged.
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            return fd;
        }
        ::close(fd);
        ::usleep(100000);
    }
    return -1;
}

// Waits for a connection, or answers -1 once stopFile exists.
int Accept(int listener, const std::string &stopFile) {
    for (;;) {
        struct stat st {};
        if (::stat(stopFile.c_str(), &st) == 0)
            return -1;
        // The 200 ms limit brings the loop back to the stop file even when nobody connects.
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, 200) > 0) {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                const int on = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                return fd;
            }
        }
    }
}

// Reads up to count NUL-ended items and moves at past them, so successive calls walk through the
// start frame. With "2\0ls\0-l\0" and at 0, a call for one item gives "2" and leaves at 2; a call
// for two then gives "ls" and "-l" and leaves at 8. If the bytes run out, fewer items come back,
// so callers check for empty results.
std::vector<std::string> SplitNul(const std::string &bytes, std::size_t &at, std::size_t count) {
    std::vector<std::string> items;
    for (std::size_t i = 0; i < count && at < bytes.size(); ++i) {
        const std::size_t end = bytes.find('\0', at);
        items.push_back(bytes.substr(at, end - at));
        at = end == std::string::npos ? bytes.size() : end + 1;
    }
    return items;
}

// One starter's program: started, fed, watched; killed when the starter asks or goes.
[[noreturn]] void Serve(int connection) {
    ::signal(SIGCHLD, SIG_DFL);
    char kind = 0;
    std::string start;
    if (!ReadFrame(connection, kind, start) || kind != 'A')
        ::_exit(1);
    std::size_t at = 0;
    // These five calls must keep the order in which Run builds the frame, because each starts
    // where the one before left at.
    const auto argc = SplitNul(start, at, 1);
    const auto args = SplitNul(start, at, argc.empty() ? 0 : std::stoul(argc[0]));
    const auto envc = SplitNul(start, at, 1);
    const auto env = SplitNul(start, at, envc.empty() ? 0 : std::stoul(envc[0]));
    const auto folder = SplitNul(start, at, 1);
    // TWK_REMOTE_ONLY=<program>: a server that runs that program alone.
    const char *only = std::getenv("TWK_REMOTE_ONLY");
    if (args.empty() || (only && args[0] != only)) {
        // A refusal is sent as a made-up wait status: 126 << 8 is how Linux encodes a normal exit
        // with code 126, so Run needs no separate case and returns 126.
        const std::uint32_t wire = htonl(126u << 8);
        SendFrame(connection, 'X', std::string(reinterpret_cast<const char *>(&wire), 4));
        ::_exit(1);
    }
    // Close-on-exec matters here: dup2 clears the flag on the copies at 0 and 1, while execve
    // closes the originals. Were the program to keep its own copy of in[1], it would never see the
    // end of its input.
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
        ::_exit(1);
    // SIGPIPE is set to ignored only after this fork, in the handler alone, because an ignored
    // signal stays ignored across execve and would change how the program behaves. Its standard
    // error is not redirected, so that text stays on the server's side.
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        if (!folder.empty() && ::chdir(folder[0].c_str()) != 0)
            ::_exit(127);
        // The environment is replaced by the starter's, not merged with the server's. execve
        // searches no PATH, so args[0] must be a path, and a relative one is resolved in the
        // folder just entered. Failure to enter the folder or to start the program shows up as
        // exit code 127.
        std::vector<char *> argv, envp;
        for (const auto &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        for (const auto &e : env)
            envp.push_back(const_cast<char *>(e.c_str()));
        envp.push_back(nullptr);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    int toChild = in[1];
    int fromChild = out[0];
    ::signal(SIGPIPE, SIG_IGN);
    // Waits for the program's death before sending 'X', so the starter hears of the end only once
    // the process is gone. Output written before the kill is still in the pipe and goes out first.
    // If the starter has gone, the sends fail harmlessly, as SIGPIPE is ignored.
    auto finish = [&](bool killed) {
        if (killed)
            ::kill(child, SIGKILL);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        char buffer[4096];
        ssize_t n;
        while (fromChild >= 0 && (n = ::read(fromChild, buffer, sizeof buffer)) > 0)
            SendFrame(connection, 'O', std::string(buffer, static_cast<std::size_t>(n)));
        const std::uint32_t wire = htonl(static_cast<std::uint32_t>(status));
        SendFrame(connection, 'X', std::string(reinterpret_cast<const char *>(&wire), 4));
        ::_exit(0);
    };
    for (;;) {
        // The array is rebuilt each round, so p[1].revents stays 0 when only the connection is
        // polled. The 20 ms limit matters after the output has closed: the program's exit wakes no
        // descriptor and is found by the waitpid below.
        pollfd p[2] = {{connection, POLLIN, 0}, {fromChild, POLLIN, 0}};
        ::poll(p, fromChild >= 0 ? 2 : 1, 20);
        if (p[0].revents) {
            std::string bytes;
            if (!ReadFrame(connection, kind, bytes))
                finish(true); // the starter is gone
            if (kind == 'I' && toChild >= 0)
                WriteAll(toChild, bytes.data(), bytes.size());
            else if (kind == 'C' && toChild >= 0) {
                ::close(toChild);
                toChild = -1;
            } else if (kind == 'K')
                finish(true);
        }
        // A closed pipe is reported as POLLHUP without POLLIN, so any event leads to a read; a
        // result of 0 or an error ends the relaying.
        if (fromChild >= 0 && p[1].revents) {
            char buffer[4096];
            const ssize_t n = ::read(fromChild, buffer, sizeof buffer);
            if (n > 0)
                SendFrame(connection, 'O', std::string(buffer, static_cast<std::size_t>(n)));
            else {
                ::close(fromChild);
                fromChild = -1;
            }
        }
        int status = 0;
        // The status is asked for only after the output has reached its end, so 'X' follows the
        // last 'O' frame. A program that closes its output early is still served until it exits.
        if (fromChild < 0 && ::waitpid(child, &status, WNOHANG) == child) {
            const std::uint32_t wire = htonl(static_cast<std::uint32_t>(status));
            SendFrame(connection, 'X', std::string(reinterpret_cast<const char *>(&wire), 4));
            ::_exit(0);
        }
    }
}

int ServeAll(int port, const std::string &stopFile) {
    const int listener = Listen(port);
    ::signal(SIGCHLD, SIG_IGN); // the handlers reap their own programs
    for (;;) {
        const int connection = Accept(listener, stopFile);
        if (connection < 0)
            return 0;
        // SIGCHLD is ignored in this process, so finished handlers leave no zombies; Serve
        // restores the default first, or its waitpid could not obtain the program's status. The
        // handler drops the listener so that it does not keep the port after the server ends.
        // Handlers still running when the stop file appears are left to finish.
        if (::fork() == 0) {
            ::close(listener);
            Serve(connection);
        }
        ::close(connection);
    }
}

// Written by the SIGTERM handler and read by the loop in Run; setting a flag of this type is all
// the handler does, since sending a frame is not work for a signal handler.
volatile sig_atomic_t terminate = 0;

int Run(const std::string &hostPort, int argc, char **argv) {
    const int connection = Connect(hostPort);
    if (connection < 0) {
        std::fprintf(stderr, "twk_remote: cannot reach %s\n", hostPort.c_str());
        return 126;
    }
    // Adding the character '\0' really appends a NUL, where adding the literal "\0" would append
    // nothing. argc and argv here begin at the program, so "run host:port /bin/ls -l" gives the
    // count 2.
    std::string start = std::to_string(argc) + '\0';
    for (int i = 0; i < argc; ++i)
        start += std::string(argv[i]) + '\0';
    std::size_t envCount = 0;
    std::string env;
    for (char **e = environ; *e; ++e, ++envCount)
        env += std::string(*e) + '\0';
    start += std::to_string(envCount) + '\0' + env;
    char folder[4096];
    start += std::string(::getcwd(folder, sizeof folder) ? folder : "/") + '\0';
    if (!SendFrame(connection, 'A', start))
        return 126;
    // The handler is installed after the start frame has gone out. A SIGTERM before that simply
    // ends this process, and the closed connection makes the server's handler give up or kill the
    // program.
    struct sigaction action {};
    action.sa_handler = [](int) { terminate = 1; };
    ::sigaction(SIGTERM, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    bool inputOpen = true;
    bool killSent = false;
    for (;;) {
        if (terminate && !killSent) {
            SendFrame(connection, 'K', "");
            killSent = true;
        }
        pollfd p[2] = {{connection, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        // A SIGTERM that lands between the check of terminate and this call does not interrupt the
        // poll; the 50 ms limit bounds how long it goes unnoticed.
        const int ready = ::poll(p, inputOpen ? 2 : 1, 50);
        if (ready < 0 && errno != EINTR)
            return 126;
        if (ready <= 0)
            continue;
        if (p[0].revents) {
            char kind = 0;
            std::string bytes;
            if (!ReadFrame(connection, kind, bytes))
                return 126;
            if (kind == 'O')
                WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
            else if (kind == 'X' && bytes.size() == 4) {
                std::uint32_t wire;
                std::memcpy(&wire, bytes.data(), 4);
                const int status = static_cast<int>(ntohl(wire));
                // Dying by the same signal lets whoever waits for this process see what a local
                // program would have shown. After a kill request it is SIGKILL whatever the status
                // says, even if the program had just exited by itself. Otherwise a status of 768
                // (3 << 8) becomes exit code 3.
                if (killSent || WIFSIGNALED(status)) {
                    const int sig = killSent ? SIGKILL : WTERMSIG(status);
                    ::signal(sig, SIG_DFL);
                    ::kill(::getpid(), sig);
                }
                return WIFEXITED(status) ? WEXITSTATUS(status) : 126;
            }
        }
        if (inputOpen && p[1].revents) {
            char buffer[4096];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n > 0)
                SendFrame(connection, 'I', std::string(buffer, static_cast<std::size_t>(n)));
            else if (n == 0 || errno != EINTR) {
                // The end of input is sent once, and STDIN is then left out of the poll; a
                // descriptor at its end stays ready and would keep the loop spinning.
                SendFrame(connection, 'C', "");
                inputOpen = false;
            }
        }
    }
}

int Witness(int port, const std::string &stopFile) {
    const int listener = Listen(port);
    std::vector<int> clients;
    // Descriptor of the client that holds, or -1 when nobody does.
    int holder = -1;
    ::signal(SIGPIPE, SIG_IGN);
    for (;;) {
        struct stat st {};
        if (::stat(stopFile.c_str(), &st) == 0)
            return 0;
        std::vector<pollfd> p{{listener, POLLIN, 0}};
        for (int c : clients)
            p.push_back({c, POLLIN, 0});
        if (::poll(p.data(), p.size(), 200) <= 0)
            continue;
        if (p[0].revents) {
            const int c = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (c >= 0) {
                const int on = 1;
                ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                clients.push_back(c);
            }
        }
        // Walks the polled snapshot rather than clients, which shrinks inside the loop. A client
        // accepted just above is not in p and has its turn in the next round.
        for (std::size_t i = 1; i < p.size(); ++i) {
            if (!p[i].revents)
                continue;
            const int c = p[i].fd;
            char request = 0;
            if (::read(c, &request, 1) != 1) {
                // The holder must be cleared before the close: the system may give the same
                // descriptor number to the next client, which would then count as the holder.
                if (holder == c)
                    holder = -1;
                ::close(c);
                std::erase(clients, c);
                continue;
            }
            if (request == 'H') {
                // Asking again while holding is answered 'Y' as well. An 'N' is not queued, so a
                // refused client has to ask again, and an 'R' from a client that does not hold
                // changes nothing and gets no answer.
                const bool alone = holder < 0 || holder == c;
                if (alone)
                    holder = c;
                WriteAll(c, alone ? "Y" : "N", 1);
            } else if (request == 'R' && holder == c) {
                holder = -1;
            }
        }
    }
}

} // namespace

int main(int argc, char **argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "serve" && argc == 4)
        return ServeAll(std::atoi(argv[2]), argv[3]);
    if (mode == "run" && argc >= 4)
        return Run(argv[2], argc - 3, argv + 3);
    if (mode == "witness" && argc == 4)
        return Witness(std::atoi(argv[2]), argv[3]);
    std::fprintf(stderr, "usage: twk_remote serve <port> <stopFile> | run <host:port> <program> <args...> | "
                         "witness <port> <stopFile>\n");
    return 2;
}
