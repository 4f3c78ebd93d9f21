#pragma once
// Zip archives: the one unit that talks to libzip. Folder backups, their restore and the
// setup program's archives all go through it.
//
// Writing packs every file under a folder into a new archive written beside its target
// and renamed over it only when complete, so a failure or a stop keeps the old archive and
// leaves no partial one. Reading opens a file or bytes; Test reads every entry whole
// (checking its CRC) and refuses entries that could write outside the target folder:
// absolute names, drive letters, ".." parts ("\" read as "/") and links.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace twk {

// What a long archive operation reports while it works; the defaults do nothing.
class TZipProgress {
public:
    virtual ~TZipProgress() = default;
    // fraction 0.0 .. 1.0 of the whole operation.
    virtual void Progress(double fraction) { (void)fraction; }
    // True stops the operation; it then fails as a stop (nothing is replaced).
    virtual bool StopRequested() { return false; }
};

struct TZipCreateOptions {
    // 0 (stored) .. 9 (maximum).
    int CompressionLevel = 7;
    // Entry names relative to the base folder; false stores the full path (without its
    // leading separator).
    bool RelativeNames = true;
    // Files whose name (last part) matches one of these masks ("*.Tmp") are left out.
    std::vector<std::string> ExclusionMasks;
    // Every name flagged as UTF-8; otherwise only the names that are UTF-8 are, the others
    // stored as their bytes stand.
    bool Utf8Names = false;
};

// Every file under baseFolder (subfolders included, links left out) into archiveName. An
// empty folder gives a valid empty archive. Failures raise TwkError (kind InOut) naming
// the archive; the archive is then as it was before.
void CreateZipFromFolder(const std::string &archiveName, const std::string &baseFolder,
                         const TZipCreateOptions &options, TZipProgress *progress = nullptr);

// The bytes of an archive with no entries.
std::string EmptyZipArchiveBytes();

struct TZipEntry {
    std::string Name; // as stored, "/" between parts
    std::uint64_t Size = 0;
    std::uint64_t PackedSize = 0; // as stored in the archive
    bool IsFolder = false;
    bool IsLink = false;
    bool IsExecutable = false; // stored with the owner's execute bit
};

// What an archive may expand to: far above any real job folder or release, far below what
// would fill a disk or take minutes.
struct TZipExpansionLimits {
    std::uint64_t MaxEntries = 100000;
    std::uint64_t MaxTotalSize = std::uint64_t{8} << 30; // bytes of all entries together
    // Bytes of all entries together per packed byte; totals up to RatioFreeSize pass whatever
    // their ratio, since small files of blanks pack very tightly.
    std::uint64_t MaxRatio = 200;
    std::uint64_t RatioFreeSize = std::uint64_t{64} << 20;
};

// Answered for each file that extraction would overwrite: true overwrites it, false
// keeps the file and skips the entry.
using TZipOverwriteQuestion = std::function<bool(const std::string &targetPath)>;

class TZipReader {
public:
    // Failures to open raise TwkError (kind InOut) naming the archive.
    static TZipReader OpenFile(const std::string &archiveName);
    // The archive's bytes (name only names it in errors).
    static TZipReader OpenBytes(std::string bytes, const std::string &name);
    TZipReader(TZipReader &&) noexcept;
    TZipReader &operator=(TZipReader &&) noexcept;
    ~TZipReader();

    const std::string &Name() const { return name_; }
    const std::vector<TZipEntry> &Entries() const { return entries_; }
    // Empty when the entries stay within the limits; otherwise the refusal, naming the
    // archive. Test and the extractions raise it (kind InOut) before they read an entry.
    std::string ExpansionLimitFault(const TZipExpansionLimits &limits = {}) const;

    // Reads every entry whole and checks its CRC and its name; the first fault raises
    // (kind InOut) naming the archive and the entry.
    void Test(TZipProgress *progress = nullptr);
    // Every entry under folder (created when missing), relative folders recreated.
    // Without a question every existing file is overwritten. Names are checked as Test
    // checks them, before anything is written, and each file's CRC and size as it is
    // written; a link in the way is replaced, never
    // followed. Files stream to disk; an existing file is replaced only by a whole new one
    // (written under a temporary name beside it).
    void ExtractAll(const std::string &folder, const TZipOverwriteQuestion &ask = nullptr,
                    TZipProgress *progress = nullptr);
    void ExtractEntry(std::size_t index, const std::string &folder, const TZipOverwriteQuestion &ask = nullptr);
    // True once Test or an extraction has raised because of the archive itself (an unsafe
    // name, an entry whose CRC or size does not match), not because of the target: an
    // extraction then tests as it goes.
    bool DamageFound() const { return damageFound_; }
    // One entry's bytes.
    std::string ReadEntry(std::size_t index);

private:
    struct TImpl;
    class TProgressSteps;
    explicit TZipReader(std::unique_ptr<TImpl> impl, std::string name);
    void Load();
    void CheckNames();
    [[noreturn]] void RaiseDamage(const std::string &detail);
    void CheckLimits() const;
    // The entry's bytes in chunks (its CRC checked at the end); failures raise.
    void StreamEntry(std::size_t index, const std::function<void(const char *, std::size_t)> &sink);
    void SetEntryTime(std::size_t index, int fd);
    void Extract(std::size_t index, const std::string &folder, const TZipOverwriteQuestion &ask,
                 std::uint64_t &done, std::uint64_t total, TProgressSteps &steps);

    std::unique_ptr<TImpl> impl_;
    std::string name_;
    std::vector<TZipEntry> entries_;
    // The count the end record declares when it is past the entry limit: the central
    // directory is then left unread and nothing of the archive can be read.
    std::uint64_t unreadEntries_ = 0;
    bool damageFound_ = false;
};

// The parts of an entry name ("\" read as "/", empty and "." parts dropped) when it is safe
// to extract under a folder: not absolute, no drive letter, no ".." part, not empty.
// Otherwise an empty list.
std::vector<std::string> SafeZipEntryParts(const std::string &entryName);
// True when path lies inside folder, compared by path components after normalising both
// (folder "Data_0001" does not hold "Data_0001-x").
bool PathIsInsideFolder(const std::string &path, const std::string &folder);

} // namespace twk
