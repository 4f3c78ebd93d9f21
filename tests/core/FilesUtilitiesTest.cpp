// File and folder utilities.
#include "core/Files.h"

#include "common/TempDir.h"
#include "core/FilesInternal.h"
#include "FileSizeLimit.h"
#include "core/RetryTestSupport.h"
#include "platform/Prompt.h"
#include "platform/ScopedEnv.h" // tests/platform
#include "tools/h3_HolderProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace twk {
namespace {

using test::MessageOf;
using test::PauseCounter;
using test::ReadAllBytes;
using test::ScopedEnv;
using test::TempDir;
using test::WriteAllBytes;
namespace fs = std::filesystem;

// In long mode just the forbidden characters, a leading dot and outer blanks are changed, and the
// name is cut to 230 characters. In short mode the last dot splits off an extension cut to 3
// characters, while the base is cut to 8 with its other dots, spaces and signs such as ; = + [ ]
// turned into underscores. So "my job:1.2.backup" has the base "my job:1.2", which becomes
// "my_job_1", and the extension "bac".
TEST(FilesUtilitiesTest, MakeValidFileName) {
    struct Case {
        std::string text;
        bool longNames;
        std::string expected;
    };
    // Names made of nothing but white space give "_", so the result can still name a file. The
    // lengths 230, 231 and 240 lie on and just past the long limit.
    const std::vector<Case> cases = {
        {"   ", true, "_"},
        {"\t\r\n", false, "_"},
        {"my job:1.2.backup", false, "my_job_1.bac"},
        {"my job:1.2.backup", true, "my job_1.2.backup"},
        {".profile", true, "_profile"},
        {"  a,b<c>d|e\"f\\g/h:i*j?k  ", true, "a_b_c_d_e_f_g_h_i_j_k"},
        {"a;b=c+d[e]f'g h", false, "a_b_c_d_"},
        {"LongBaseName.Txt", false, "LongBase.Txt"},
        {"report.text", false, "report.tex"},
        {"noext", false, "noext"},
        {"a;b=c+d[e]f'g h", true, "a;b=c+d[e]f'g h"},
        {std::string(240, 'n'), true, std::string(230, 'n')},
        {std::string(231, 'n'), true, std::string(230, 'n')},
        {std::string(230, 'n'), true, std::string(230, 'n')},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MakeValidFileName(c.text, c.longNames), c.expected)
            << c.text << (c.longNames ? " long" : " short");
}

TEST(FilesUtilitiesTest, SizesAndCopies) {
    TempDir dir;
    const std::string a = dir / "a.dat";
    const std::string b = dir / "b.dat";
    // A missing file gives -1, which keeps it apart from an existing empty file with 0.
    EXPECT_EQ(FileSizeByName(a), -1);
    WriteAllBytes(a, "");
    EXPECT_EQ(FileSizeByName(a), 0);
    const std::string data = std::string(100000, 'q') + "end";
    WriteAllBytes(a, data);
    EXPECT_EQ(FileSizeByName(a), std::int64_t(data.size()));
    // A folder counts as size 0, whatever size the file system reports for the folder itself.
    EXPECT_EQ(FileSizeByName(dir.str()), 0);
    // The link's target does not exist, so a size that followed the link would come out as
    // missing. The 7 is the length of "nowhere".
    ASSERT_EQ(symlink("nowhere", (dir / "dangling").c_str()), 0);
    EXPECT_EQ(FileSizeByName(dir / "dangling"), 7); // the link itself, its target's name

    WriteAllBytes(b, "longer old content that must go entirely, really, all of it.................");
    CopyFileByStreams(a, b);
    EXPECT_EQ(ReadAllBytes(b), data);
    CopyFileWithMessage(a, dir / "c.dat");
    EXPECT_EQ(ReadAllBytes(dir / "c.dat"), data);

    WriteAllBytes(b, "head:");
    // The file holds 100000 times q and then "end", 100003 bytes in all. From offset 99998 two q
    // and "end" remain, and they go behind the "head:" already in the target.
    AppendFileTail(a, 99998, b);
    EXPECT_EQ(ReadAllBytes(b), "head:qqend");
    AppendFileTail(a, 200000, b); // past the end: nothing
    EXPECT_EQ(ReadAllBytes(b), "head:qqend");
    // The target must exist already: appending to a missing file raises an error instead of
    // creating it.
    EXPECT_THROW(AppendFileTail(a, 0, dir / "missing.dat"), TwkError);
    // A copy the disk refuses part way (here past a size limit) fails, not retried for ever.
    {
        // The source has 100003 bytes, so the copy runs into the 4096 byte limit after it has
        // begun. The message must carry the system's own text for EFBIG, which shows that the
        // cause of the failed write reaches the caller. The inner scope keeps the limit away from
        // other writes.
        const test::FileSizeLimit limit(4096);
        EXPECT_NE(MessageOf([&] { CopyFileByStreams(a, (dir / "limited.dat").string()); })
                      .find(std::strerror(EFBIG)),
                  std::string::npos);
    }
}

TEST(FilesUtilitiesTest, RecordBlockCopies) {
    TempDir dir;
    const std::string source = dir / "source.dat";
    std::string data;
    // 12001 bytes is one more than a multiple of 2 and of 4, so the word and long word copies
    // below each have one byte left over. The running alphabet makes a shifted or repeated block
    // show up in the comparison.
    for (int i = 0; i < 12001; ++i)
        data += char('a' + i % 26);
    WriteAllBytes(source, data);

    TRecordFile in(source), out(dir / "bytes.dat");
    // With a record size of 1, positions and counts are in bytes.
    SafeResetTypedFile(in, 1);
    SafeRewriteTypedFile(out, 1);
    // Starting at 1 checks that the copy goes on from the current position and not from the start
    // of the file.
    SafeSeek(in, 1);
    CopyFileBytes(in, out, 11000); // three blocks
    // The position moves on by exactly the bytes copied, 1 + 11000. The next call relies on this
    // to find the last 1000 bytes, and together they give the 12000 bytes from offset 1 on.
    EXPECT_EQ(in.FilePos(), 11001);
    CopyRemainingBytes(in, out);
    SafeCloseUntypedFile(out);
    SafeCloseUntypedFile(in);
    EXPECT_EQ(ReadAllBytes(dir / "bytes.dat"), data.substr(1));

    TRecordFile words(source), wordsOut(dir / "words.dat");
    // Records of 2 bytes: 6000 whole ones fit into 12001 bytes, and the odd last byte is not
    // copied.
    SafeResetTypedFile(words, 2);
    SafeRewriteTypedFile(wordsOut, 2);
    CopyRemainingWords(words, wordsOut);
    SafeCloseUntypedFile(wordsOut);
    SafeCloseUntypedFile(words);
    EXPECT_EQ(ReadAllBytes(dir / "words.dat"), data.substr(0, 12000)); // whole words only

    TRecordFile longs(source), longsOut(dir / "longs.dat");
    // Records of 4 bytes: 3000 whole ones make the same 12000 bytes, again without the last byte.
    SafeResetTypedFile(longs, 4);
    SafeRewriteTypedFile(longsOut, 4);
    CopyRemainingLongWords(longs, longsOut);
    SafeCloseUntypedFile(longsOut);
    SafeCloseUntypedFile(longs);
    EXPECT_EQ(ReadAllBytes(dir / "longs.dat"), data.substr(0, 12000));
}

TEST(FilesUtilitiesTest, Masks) {
    struct Case {
        const char *name, *mask;
        bool matches;
    };
    // Case is ignored, "?" stands for exactly one character, and a mask ending in ".*" also takes
    // the name without an extension, so "Ver.*" matches "Ver" but not "Verx". "abcbc" against
    // "a*bc" needs a second try: with an empty star, "bc" matches too early and leaves "bc" over,
    // so the star has to grow to "bc". "x.Tmp.Bak" fails because a mask must reach the end of the
    // name.
    const Case cases[] = {
        {"Unsort_0001", "*.*", true},
        {"a.b.c", "*.*", true},
        {"Job_0001.Lck", "job_????.lck", true},
        {"Job_01.Lck", "Job_????.Lck", false},
        {"work.TMP", "*.Tmp", true},
        {"work.Tmpx", "*.Tmp", false},
        {"Ver", "Ver.*", true},
        {"Ver.Txt", "Ver.*", true},
        {"Verx", "Ver.*", false},
        {"abc", "a*c", true},
        {"abd", "a*c", false},
        {"", "*", true},
        {"", ".*", true}, // the empty name with any extension
        {".", ".*", true},
        {"a", ".*", false},
        {"abcbc", "a*bc", true},
        {"x.Tmp.Bak", "*.Tmp", false},
        {"aXb", "a?b", true},
        {"ab", "a?b", false},
        {"a", "a**", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileNameMatchesMask(c.name, c.mask), c.matches) << c.name << " ~ " << c.mask;
}

TEST(FilesUtilitiesTest, FindFileNameIgnoringCase) {
    TempDir dir;
    const fs::path folder = dir / "data";
    fs::create_directory(folder);
    WriteAllBytes(folder / "VER.TXT", "");
    fs::create_directory(folder / "Data01");
    // The next two names differ in case alone, so the temporary folder has to be on a file system
    // that tells case apart.
    WriteAllBytes(folder / "Exact", "");
    WriteAllBytes(folder / "exact", "");
    // This file lies beside the searched folder, so "../secret" below would find something if the
    // name were simply joined to the path.
    WriteAllBytes(dir / "secret", "");
    const std::string f = folder.string();

    // The result carries the spelling found on the disk, not the one asked for, so it can be
    // opened as it stands.
    EXPECT_EQ(FindFileNameIgnoringCase(f, "Ver.Txt"), f + "/VER.TXT");
    // A slash at the end of the folder is not doubled in the result, and folders are found as well
    // as files.
    EXPECT_EQ(FindFileNameIgnoringCase(f + "/", "data01"), f + "/Data01");
    // The exact spelling wins over another spelling of the same name.
    EXPECT_EQ(FindFileNameIgnoringCase(f, "exact"), f + "/exact");
    // Both spellings are asked for because the listing's order is not fixed: taking the first
    // match regardless of case would fail one of the two checks.
    EXPECT_EQ(FindFileNameIgnoringCase(f, "Exact"), f + "/Exact");
    // Whole names only: no masks, no prefixes, nothing outside the folder.
    for (const char *name : {"Ver", "VER.TX", "VER.*", "*", "V?R.TXT", "", ".", "..", "../secret"})
        EXPECT_EQ(FindFileNameIgnoringCase(f, name), "") << name;
    // A folder that cannot be listed gives the empty string, the same answer as a name that is not
    // there.
    EXPECT_EQ(FindFileNameIgnoringCase((dir / "missing").string(), "Ver.Txt"), "");
    // An existing file is a file: a folder of its name is none.
    EXPECT_EQ(FindExistingFileIgnoringCase(f + "/ver.txt"), f + "/VER.TXT");
    // The same Data01 was found above by the search for names, so the empty answer here comes from
    // its being a folder.
    EXPECT_EQ(FindExistingFileIgnoringCase(f + "/DATA01"), "");
}

// The listing's type is taken as it stands; only an unknown type is looked up, and a link
// to a folder is no folder.
TEST(FilesUtilitiesTest, ListedEntryIsFolder) {
    TempDir dir;
    fs::create_directory(dir / "sub");
    WriteAllBytes(dir / "file", "");
    fs::create_directory_symlink(dir / "sub", dir / "link");
    // The names in the table are looked up relative to this open folder, not to the working
    // directory.
    const int dirFd = open(dir.str().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dirFd, 0);
    // The last two rows give a type that contradicts the disk, so a needless lookup would turn
    // their answers round. "gone" has an unknown type and fails the lookup, which counts as no
    // folder.
    const struct {
        const char *name;
        unsigned char type;
        bool folder;
    } cases[] = {
        {"sub", DT_UNKNOWN, true},   {"file", DT_UNKNOWN, false}, {"link", DT_UNKNOWN, false},
        {"gone", DT_UNKNOWN, false}, {"sub", DT_DIR, true},       {"link", DT_LNK, false},
        {"file", DT_DIR, true}, // as listed
        {"sub", DT_REG, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ListedEntryIsFolder(dirFd, c.name, c.type), c.folder) << c.name << " " << int(c.type);
    close(dirFd);
}

TEST(FilesUtilitiesTest, DeleteFilesByMaskLeavesFoldersAndLinkTargets) {
    TempDir dir, outside;
    const fs::path folder = dir / "data";
    fs::create_directory(folder);
    WriteAllBytes(folder / "one.tmp", "");
    // Upper case and, in the next file, a leading dot do not protect a name from the mask.
    WriteAllBytes(folder / "TWO.TMP", "");
    WriteAllBytes(folder / ".three.tmp", "");
    WriteAllBytes(folder / "keep.dat", "");
    // This folder's name fits the mask, but deleting by mask is for files, so it has to stay.
    fs::create_directory(folder / "sub.tmp");
    WriteAllBytes(outside / "target.tmp", "kept");
    // The link fits the mask and is itself removed. The file it points to lies outside and must
    // keep its content.
    fs::create_symlink(outside / "target.tmp", folder / "link.tmp");

    DeleteFilesByMask(folder.string(), "*.tmp", NoEventPump());
    std::vector<std::string> left;
    for (const auto &e : fs::directory_iterator(folder))
        left.push_back(e.path().filename().string());
    // A directory iterator gives no fixed order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"keep.dat", "sub.tmp"}));
    EXPECT_EQ(ReadAllBytes(outside / "target.tmp"), "kept");
}

TEST(FilesUtilitiesTest, DeleteFolderTreeNeverFollowsLinks) {
    TempDir dir, outside;
    WriteAllBytes(outside / "precious", "kept");
    const fs::path tree = dir / "tree";
    fs::create_directories(tree / "a" / "b" / ".hidden");
    WriteAllBytes(tree / "top.dat", "");
    WriteAllBytes(tree / "a" / "b" / "deep.dat", "");
    WriteAllBytes(tree / "a" / "b" / ".hidden" / "x", "");
    // One link to a folder and one to a file lie inside the tree. Following either while deleting
    // would reach the file called precious.
    fs::create_directory_symlink(outside.path(), tree / "a" / "linkToOutside");
    fs::create_symlink(outside / "precious", tree / "fileLink");

    // The folder may be given with a slash at its end.
    DeleteFolderTree(tree.string() + "/", NoEventPump());
    // symlink_status looks at the name itself, so even a dangling link left in the tree's place
    // would count as a failure.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    EXPECT_EQ(ReadAllBytes(outside / "precious"), "kept");

    // A link given as the folder itself is refused.
    fs::create_directory_symlink(outside.path(), dir / "link");
    EXPECT_THROW(DeleteFolderTree((dir / "link").string(), NoEventPump()), TwkError);
    // Refusing must happen before anything behind the link is touched.
    EXPECT_TRUE(fs::exists(outside / "precious"));
}

// Folders of many files are deleted by several threads at once: every file goes, links
// among them are removed and never followed, whatever the count.
TEST(FilesUtilitiesTest, DeleteFolderTreeOfManyFilesLeavesNothing) {
    // The top folder holds count files, a link and the subfolder, and the subfolder holds count
    // files and a link. With 300 that makes 302 and 301 entries, so both levels go through the
    // same range of sizes.
    for (const int count : {1, 64, 65, 300}) {
        TempDir dir, outside;
        WriteAllBytes(outside / "precious", "kept");
        const fs::path tree = dir / "tree";
        fs::create_directories(tree / "sub");
        for (int f = 0; f < count; ++f) {
            WriteAllBytes(tree / ("F" + std::to_string(f)), "x");
            WriteAllBytes(tree / "sub" / ("G" + std::to_string(f)), "y");
        }
        fs::create_symlink(outside / "precious", tree / "link");
        fs::create_directory_symlink(outside.path(), tree / "sub" / "linkToOutside");
        DeleteFolderTree(tree.string(), NoEventPump());
        EXPECT_FALSE(fs::exists(fs::symlink_status(tree))) << count;
        EXPECT_EQ(ReadAllBytes(outside / "precious"), "kept") << count;
    }
}

// Counts the events let through and notes any that came from another thread.
class CountingPump : public TEventPump {
public:
    int calls = 0;
    bool fromOtherThread = false;
    void LetEventsThrough() override {
        ++calls;
        // Once set, the flag stays set, so a single call from a wrong thread is still seen when
        // the routine has returned.
        fromOtherThread = fromOtherThread || std::this_thread::get_id() != caller_;
    }

private:
    // Taken when the pump is constructed, so a pump has to be created on the same thread that then
    // calls the routine under test.
    std::thread::id caller_ = std::this_thread::get_id();
};

// The long folder routines let events through as they go, and only on the calling thread
// (the deletion's helper threads never do).
TEST(FilesUtilitiesTest, FolderRoutinesLetEventsThroughOnTheCallingThread) {
    TempDir dir;
    const fs::path masked = dir / "masked";
    fs::create_directory(masked);
    for (const char *name : {"one.tmp", "TWO.TMP", "keep.dat"})
        WriteAllBytes(masked / name, "");
    CountingPump maskPump;
    DeleteFilesByMask(masked.string(), "*.tmp", maskPump);
    // The count is exact: keep.dat does not fit the mask and adds no call.
    EXPECT_EQ(maskPump.calls, 2); // before each matching file

    const fs::path source = dir / "source";
    fs::create_directories(source / "sub");
    for (const char *name : {"a.txt", "b.txt", "sub/c.txt"})
        WriteAllBytes(source / name, "x");
    fs::create_directory(dir / "target");
    CountingPump copyPump;
    // The count of 4 also shows that the subfolder gets a call of its own besides the one for the
    // file in it. The target folder is created beforehand.
    EXPECT_TRUE(
        CopyFolderTree(source.string(), (dir / "target").string(), "*.*", true, copyPump, CurrentPrompt()));
    EXPECT_EQ(copyPump.calls, 4); // a.txt, b.txt, sub, sub/c.txt

    const fs::path tree = dir / "tree";
    fs::create_directories(tree / "sub");
    for (int f = 0; f < 300; ++f)
        WriteAllBytes(tree / ("F" + std::to_string(f)), "x");
    CountingPump treePump;
    DeleteFolderTree(tree.string(), treePump);
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_GE(treePump.calls, 1); // before the subfolder; among the files as the caller's share allows
    // The number of calls depends on how the threads share the files, so it has just a lower
    // bound, but the thread the calls come from is fixed.
    EXPECT_FALSE(treePump.fromOtherThread);
}

// Standard input closed while it lives, as in a program started without one: the next
// descriptor opened is 0.
class ClosedStandardInput {
public:
    // The duplicate must be made before the close, or nothing would be left to restore. Afterwards
    // 0 is the lowest free descriptor, and POSIX hands out the lowest free one on open.
    ClosedStandardInput() : saved_(dup(0)) { close(0); }
    ~ClosedStandardInput() {
        // dup2 puts the saved input back on 0, first closing whatever may still be open there.
        // After that the duplicate is no longer needed.
        dup2(saved_, 0);
        close(saved_);
    }
    // A copy would restore and close the same saved descriptor a second time, so copying is ruled
    // out.
    ClosedStandardInput(const ClosedStandardInput &) = delete;
    ClosedStandardInput &operator=(const ClosedStandardInput &) = delete;

private:
    int saved_;
};

// A folder opened as descriptor 0 is an open folder like any other.
TEST(FilesUtilitiesTest, FoldersOpenedAsDescriptorZero) {
    TempDir dir;
    const fs::path source = dir / "source";
    fs::create_directories(source);
    WriteAllBytes(source / "a.tmp", "a");
    fs::create_directory(dir / "target");
    PauseCounter pauses;
    {
        // Each routine in this scope opens its folder while 0 is free. Code that took a descriptor
        // of 0 for a failure would retry, report an error or leave files behind.
        ClosedStandardInput closed;
        ChangeDirectoryVerified(source.string(), pauses);
        EXPECT_TRUE(CopyFolderTree(source.string(), (dir / "target").string(), "*.*", true, NoEventPump(),
                                   CurrentPrompt()));
        EXPECT_EQ(ReadAllBytes(dir / "target" / "a.tmp"), "a");
        DeleteFilesByMask(source.string(), "*.tmp", NoEventPump());
        DeleteFolderTree((dir / "target").string(), NoEventPump());
    }
    // No pause means that changing the directory succeeded at the first try and was not repeated.
    EXPECT_EQ(pauses.shortPauses, 0);
    EXPECT_FALSE(fs::exists(source / "a.tmp"));
    EXPECT_FALSE(fs::exists(dir / "target"));
}

TEST(FilesUtilitiesTest, DeleteFolderTreeRefusesRootsAndTheHomeFolder) {
    TempDir dir;
    // The home folder lies two levels down, so that its parent folders can be tried too: deleting
    // any of them would take the home folder along.
    const fs::path home = dir / "users" / "me";
    fs::create_directories(home);
    WriteAllBytes(home / "notes", "mine");
    ScopedEnv env("HOME", home.string());
    // The home folder itself, its parent and the folder above that are each refused, with the same
    // message.
    for (const fs::path &folder : {home, dir / "users", dir.path()}) {
        EXPECT_NE(MessageOf([&] {
                      DeleteFolderTree(folder.string(), NoEventPump());
                  }).find("file-system root or the home folder"),
                  std::string::npos)
            << folder;
    }
    EXPECT_EQ(ReadAllBytes(home / "notes"), "mine");
    // A mount point, where deleting is harmless if the refusal failed.
    if (fs::exists("/proc/self")) {
        EXPECT_NE(MessageOf([] { DeleteFolderTree("/proc", NoEventPump()); }).find("file-system root"),
                  std::string::npos);
    }
    // An empty name is an error and is not taken to mean the working directory or the root.
    EXPECT_THROW(DeleteFolderTree("", NoEventPump()), TwkError);
    // Without HOME (a service's environment) an ordinary tree is deleted.
    ScopedEnv noHome("HOME");
    // This is the folder that was refused above. That it goes now shows that the refusal came from
    // HOME and not from something in the path.
    DeleteFolderTree((dir / "users").string(), NoEventPump());
    EXPECT_FALSE(fs::exists(dir / "users"));
}

// The home folder bound into the tree being deleted (same file system, another path, so no
// look at the paths finds it) is met on the way down and refused there, its files kept.
// Runs in a child of its own mount namespace; skipped where none may be made.
TEST(FilesUtilitiesTest, DeleteFolderTreeRefusesTheHomeFolderMetInsideTheTree) {
    TempDir dir;
    const fs::path home = dir / "home";
    const fs::path tree = dir / "tree";
    fs::create_directories(home);
    // A bind mount needs an existing folder to be mounted on, and "bound" serves for that.
    fs::create_directories(tree / "a" / "bound");
    WriteAllBytes(home / "notes", "mine");
    WriteAllBytes(tree / "a" / "junk", "x");
    // The mounts and the changed HOME stay in the child, so the tests that follow in this process
    // are not affected.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A mount namespace alone needs privileges. If that is denied, a new user namespace is
        // asked for along with it, which gives the child the rights it needs inside.
        if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            _exit(77);
        // The mounts are made private first, so that the bind mount does not spread back to the
        // parent's namespace. Either call failing means that the case cannot be set up here, hence
        // the exit code for skipping.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(home.c_str(), (tree / "a" / "bound").c_str(), nullptr, MS_BIND, nullptr) != 0)
            _exit(77);
        setenv("HOME", home.c_str(), 1);
        const std::string message = MessageOf([&] { DeleteFolderTree(tree.string(), NoEventPump()); });
        // The message has to name the path inside the tree, not the home folder's usual path. This
        // shows that the folder was recognized on the way down.
        const bool refused = message.find("The folder " + (tree / "a" / "bound").string() +
                                          " is a file-system root or the home folder") != std::string::npos;
        const bool kept = fs::exists(home / "notes");
        // Results of checks in the child would not reach the parent's test run, so the exit status
        // carries them: 0 for passed, 1 for failed, 77 for skipped. _exit runs no destructors or
        // exit handlers, so the child does not remove the temporary folder the parent still uses.
        _exit(refused && kept ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit status to read, so that case stops the test here.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Checked once more from the parent, through the home folder's own path.
    EXPECT_EQ(ReadAllBytes(home / "notes"), "mine");
}

TEST(FilesUtilitiesTest, FolderIsEmpty) {
    TempDir dir;
    // No name and a missing folder both count as empty, so a caller cannot conclude from true that
    // the folder exists.
    EXPECT_TRUE(FolderIsEmpty(""));
    EXPECT_TRUE(FolderIsEmpty((dir / "missing").string()));
    EXPECT_TRUE(FolderIsEmpty(dir.str()));
    // A subfolder alone is enough to make the folder count as not empty, even when that subfolder
    // holds nothing.
    fs::create_directory(dir / "sub");
    EXPECT_FALSE(FolderIsEmpty(dir.str()));
    EXPECT_FALSE(FolderIsEmpty(dir.str() + "/"));
    EXPECT_TRUE(FolderIsEmpty((dir / "sub").string()));
}

TEST(FilesUtilitiesTest, DeleteFileIfPresentRaisesOnlyOnARealFailure) {
    TempDir dir;
    const std::string name = dir / "a.dat";
    PauseCounter pauses;
    for (const bool clearReadOnly : {true, false}) {
        WriteAllBytes(name, "x");
        // On Linux, unlinking needs write permission on the folder and not on the file, so the
        // read-only file goes with either value of clearReadOnly.
        chmod(name.c_str(), 0444);
        DeleteFileIfPresent(name, clearReadOnly, pauses);
        EXPECT_FALSE(fs::exists(name));
        DeleteFileIfPresent(name, clearReadOnly, pauses); // absent: nothing to do
    }
    // Neither the deletion of a present file nor the call for an absent one may wait or retry.
    EXPECT_EQ(pauses.shortPauses + pauses.longPauses, 0);

    // A folder is not a file: left alone, no error.
    DeleteFileIfPresent(dir.str(), true);
    EXPECT_TRUE(fs::is_directory(dir.str()));

    // The descriptor's alias names an existing file that nobody, root included, can unlink.
    WriteAllBytes(name, "x");
    // The file is held open so that its entry under /proc/self/fd exists. For descriptor 5, say,
    // the alias is "/proc/self/fd/5".
    const int fd = open(name.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const std::string alias = "/proc/self/fd/" + std::to_string(fd);
    EXPECT_EQ(MessageOf([&] { DeleteFileIfPresent(alias, false); }),
              "Could not delete the file " + alias + ", and it has been verified that it does still exist.");
    close(fd);
    // The failed deletion must not have touched the file behind the alias.
    EXPECT_EQ(ReadAllBytes(name), "x");
}

TEST(FilesUtilitiesTest, DocumentsWithoutAViewer) {
    TempDir dir;
    // The home, configuration and data folders all point to one empty folder, so viewers
    // registered on the machine running the test cannot be found and no program is started.
    ScopedEnv home("HOME", dir.str());
    ScopedEnv config("XDG_CONFIG_HOME", dir.str());
    ScopedEnv configDirs("XDG_CONFIG_DIRS", dir.str());
    ScopedEnv data("XDG_DATA_HOME", dir.str());
    ScopedEnv dataDirs("XDG_DATA_DIRS", dir.str());
    ScopedScriptedPrompt prompt;
    ShowPdfDocument("/g/Guide.pdf", nullptr, false, *prompt);
    ShowHtmlDocument("/g/Guide.html", nullptr, false, *prompt);
    const auto texts = prompt->Texts(PromptKind::Error);
    // Each call gives exactly one error. The count is asserted because the lines below index into
    // the list.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0],
              "Sorry...this PC has no program registered as the default viewer for PDF files.  Thus, "
              "/g/Guide.pdf cannot be displayed.\r\n\r\nAdobe Acrobat Reader displays these files and is "
              "available both on the Tarnwick CD and Web site.");
    // Searching backwards from position 0 can match just at the start, so a result of 0 means that
    // the text begins with this. What follows the prefix is left open.
    EXPECT_EQ(
        texts[1].rfind("Sorry...this PC has no program registered as the default browser for HTML files.  "
                       "Thus, /g/Guide.html cannot be displayed.\r\n\r\n",
                       0),
        0u);
}

// Each kind of document asks for the viewer of its own kind.
TEST(FilesUtilitiesTest, DocumentsShownByTheViewerOfTheirKind) {
    if (!fs::is_directory("/usr/share/mime"))
        GTEST_SKIP() << "no file type database to tell a PDF from other documents";
    TempDir dir;
    ScopedEnv home("HOME", dir.str());
    ScopedEnv config("XDG_CONFIG_HOME", dir.str());
    ScopedEnv configDirs("XDG_CONFIG_DIRS", dir.str());
    ScopedEnv data("XDG_DATA_HOME", dir.str());
    ScopedEnv dataDirs("XDG_DATA_DIRS", dir.str());
    fs::create_directory(dir / "applications");
    // The data folders are replaced as above, which would also hide the type database. Linking it
    // back in lets a PDF be recognized, while the system's own applications stay hidden.
    fs::create_directory_symlink("/usr/share/mime", dir / "mime"); // the system's file types only
    // The viewer is a program that ends at once with success, so nothing appears on the screen.
    WriteAllBytes(dir / "applications" / "viewer.desktop",
                  "[Desktop Entry]\nType=Application\nName=Viewer\nExec=/bin/true %f\n");
    // A default is set for PDF alone. The HTML and text calls below must therefore fail, each with
    // the message of its own kind, rather than fall back on this viewer.
    WriteAllBytes(dir / "mimeapps.list", "[Default Applications]\napplication/pdf=viewer.desktop\n");
    ScopedScriptedPrompt prompt;
    ShowPdfDocument("/g/Guide.pdf", nullptr, false, *prompt);
    // A viewer that was found and started leaves no message of any kind.
    EXPECT_EQ(prompt->AllTexts(), std::vector<std::string>{});
    ShowHtmlDocument("/g/Guide.html", nullptr, false, *prompt);
    ShowTextDocument("/g/Guide.txt", nullptr, false, *prompt);
    const auto texts = prompt->Texts(PromptKind::Error);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(
        texts[0].rfind("Sorry...this PC has no program registered as the default browser for HTML files.", 0),
        0u);
    EXPECT_EQ(
        texts[1].rfind("Sorry...this PC has no program registered as the default editor for text files.", 0),
        0u);
}

TEST(FilesUtilitiesTest, BrowseForFolderShapesTheChoice) {
    // Static variables can be used in the lambda without a capture, and each step below changes
    // them to script the next choice.
    static std::string answer;
    static bool accepted = true;
    const FolderPickerFunction picker = [](const std::string &, const std::string &, const std::string &,
                                           QObject *, std::string &chosen) {
        // The choice is written even when the picker then reports a cancel, so the test can see
        // that it is ignored.
        chosen = answer;
        return accepted;
    };
    std::string folder = "/start";
    answer = "/data";
    accepted = true;
    // The fifth argument decides about the slash at the end: true turns "/data" into "/data/", and
    // false turns "/data/" into "/data".
    EXPECT_TRUE(BrowseForFolder("Pick", "", folder, true, true, nullptr, picker));
    EXPECT_EQ(folder, "/data/");
    answer = "/data/";
    EXPECT_TRUE(BrowseForFolder("Pick", "", folder, true, false, nullptr, picker));
    EXPECT_EQ(folder, "/data");
    // The root is its own slash at the end, so it must not become "//".
    answer = "/";
    EXPECT_TRUE(BrowseForFolder("Pick", "", folder, true, true, nullptr, picker));
    EXPECT_EQ(folder, "/");
    // An accepted empty choice, and a canceled picker whatever it left, keep the folder.
    answer.clear();
    EXPECT_FALSE(BrowseForFolder("Pick", "", folder, true, true, nullptr, picker));
    EXPECT_EQ(folder, "/");
    answer = "/data";
    accepted = false;
    EXPECT_FALSE(BrowseForFolder("Pick", "", folder, true, true, nullptr, picker));
    EXPECT_EQ(folder, "/");
    // Without a picker function the call acts like a canceled choice.
    EXPECT_FALSE(BrowseForFolder("Pick", "", folder, true, true, nullptr, nullptr));
}

TEST(FilesUtilitiesTest, SetupCopiesAndRenames) {
    TempDir source, target;
    WriteAllBytes(source / "twk", "program");
    fs::create_directories(source / "Help" / "img");
    WriteAllBytes(source / "Help" / "Guide.pdf", "guide");
    WriteAllBytes(source / "Help" / "notes.txt", "notes");
    WriteAllBytes(source / "Help" / "img" / "a.png", "png");

    EXPECT_TRUE(CopyFileVerified(source.str(), target.str(), "twk", true, CurrentPrompt()));
    EXPECT_EQ(ReadAllBytes(target / "twk"), "program");
    {
        ScopedScriptedPrompt prompt;
        PauseCounter pauses;
        EXPECT_FALSE(CopyFileWithRetries(source.str(), target.str(), "missing", true, *prompt, pauses));
        // The copy is tried again with a long pause each time, 17 in all, before the single
        // message appears. The counter stands in for the real waiting.
        EXPECT_EQ(pauses.longPauses, 17);
        EXPECT_EQ(prompt->AllTexts(), std::vector<std::string>{"The file missing could not be copied from " +
                                                               source.str() + " to " + target.str() + "."});
    }
    // Only matching files, and without recursion no folders.
    TempDir masked;
    EXPECT_TRUE(CopyFolderTree((source / "Help").string(), masked.str(), "*.pdf", false, NoEventPump(),
                               CurrentPrompt()));
    EXPECT_EQ(ReadAllBytes(masked / "Guide.pdf"), "guide");
    EXPECT_FALSE(fs::exists(masked / "notes.txt"));
    // Help fits the mask "*", so it is the missing recursion, not the mask, that keeps it out of
    // the target.
    EXPECT_TRUE(CopyFolderTree(source.str(), masked.str(), "*", false, NoEventPump(), CurrentPrompt()));
    EXPECT_EQ(ReadAllBytes(masked / "twk"), "program");
    EXPECT_FALSE(fs::exists(masked / "Help"));
    // A target that cannot hold them: each file and folder is reported, and the copy fails.
    {
        // The target is a plain file, so no file or folder can be created below it.
        WriteAllBytes(masked / "plain", "");
        const std::string plain = (masked / "plain").string();
        ScopedScriptedPrompt prompt;
        EXPECT_FALSE(CopyFolderTree(source.str(), plain, "*", true, NoEventPump(), *prompt));
        auto texts = prompt->Texts(PromptKind::Error);
        std::sort(texts.begin(), texts.end());
        // The failure with Help does not stop the copy of twk, or the other way round. Nothing is
        // reported for the files inside Help, as a folder that could not be created is not
        // entered.
        EXPECT_EQ(texts, (std::vector<std::string>{"Could not create directory Help.",
                                                   "The file twk could not be copied from " + source.str() +
                                                       " to " + plain + "."}));
    }
    // The target already holds twk from the first copy, and this does not make the copy of the
    // tree fail.
    EXPECT_TRUE(CopyFolderTree(source.str(), target.str(), "*.*", true, NoEventPump(), CurrentPrompt()));
    EXPECT_EQ(ReadAllBytes(target / "Help" / "img" / "a.png"), "png");
    EXPECT_EQ(ReadAllBytes(target / "Help" / "Guide.pdf"), "guide");

    RenameDirectoryVerified((target / "Help").string(), (target / "Docs").string());
    EXPECT_TRUE(fs::is_directory(target / "Docs"));
    fs::create_directory(target / "Taken");
    // rename replaces an empty folder without complaint, so a file has to be in it for the
    // renaming to fail.
    WriteAllBytes(target / "Taken" / "x", "");
    PauseCounter pauses;
    EXPECT_EQ(MessageOf([&] {
                  RenameDirectoryVerified((target / "Docs").string(), (target / "Taken").string(), pauses);
              }),
              "Could not rename the directory " + (target / "Docs").string() + " to " +
                  (target / "Taken").string());
    // Renaming is retried with short pauses, unlike the copy above, and gives up with an error
    // after 17 of them.
    EXPECT_EQ(pauses.shortPauses, 17);
}

TEST(FilesUtilitiesTest, FileCanBeOpened) {
    TempDir dir;
    const std::string name = dir / "twk";
    // A missing file counts as one that can be opened: the answer is false when something stands
    // in the way, not when nothing is there.
    EXPECT_TRUE(FileCanBeOpened(name));
    WriteAllBytes(name, "program");
    EXPECT_TRUE(FileCanBeOpened(name));
    {
        // The file is held by a separate process, so the check has to notice a holder outside its
        // own process.
        test::HolderProcess holder(name, "r", "rw"); // even with every sharing granted
        // Waiting for this status makes sure that the other process has the file before the check
        // runs, otherwise the result would depend on timing.
        ASSERT_EQ(holder.Status(), "held");
        EXPECT_FALSE(FileCanBeOpened(name));
    }
    // The holder has gone at the end of its scope, and with it the obstacle.
    EXPECT_TRUE(FileCanBeOpened(name));
}

} // namespace
} // namespace twk
