/*
 * Each fuzz body lays its input bytes as stored files of folder 1, job 1 in one scratch data tree,
 * runs the readers over them and removes the files, so that the next input does not meet
 * leftovers. An InputScope opens every body and swaps the prompt and pause settings for its
 * lifetime; Expect wraps each reader call, swallows the file error and aborts when the shared
 * pause count passes the budget. RunTarget picks a body by name. SeedInputs builds inputs in the
 * layouts the bodies take apart, so a change of layout in a body needs the same change there.
 */
#include "FuzzBodies.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/Jobs.h"
#include "core/SystemOptions.h"
#include "core/UserSettings.h"
#include "core/Version.h"
#include "estimating/Shipping.h"
#include "mainwindow/PieceMarkScheme.h"
#include "materials/JobInMemory.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "platform/RetrySettings.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace twk::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr int kFolder = 1;
constexpr int kJob = 1;
// What one input may cost in pauses of the retry layer, in the program's own pause lengths.
constexpr int kPauseBudgetMs = 1000;

// Questions get the answers that agree to nothing, No and Cancel, so a reader that asks carries on
// at once without anybody at the keyboard.
class SilentPrompt : public Prompt {
public:
    void ShowError(const std::string &) override {}
    void ShowInformation(const std::string &) override {}
    void ShowWarning(const std::string &) override {}
    PromptAnswer ConfirmYesNo(const std::string &) override { return PromptAnswer::No; }
    PromptAnswer ConfirmYesNoCancel(const std::string &) override { return PromptAnswer::Cancel; }
    void Beep() override {}
};

// Every reader is handed this policy: its pauses take no time and are added up in the
// program's own pause lengths.
class PauseBudget : public TFileRetryPolicy {
public:
    // Running total that Expect sets to zero before a reader and checks after it.
    int pausedMs = 0;
    void Wait(RetryPauseKind kind) override { pausedMs += kind == RetryPauseKind::Short ? 1000 : 2500; }
};

PauseBudget pauses;

// Empty means that Root makes a private folder of its own.
std::string scratchFolder;

// One scratch data tree per process (folder 1 with its data directory), made once.
const std::string &Root() {
    // The initializer runs on the first call and its result is kept, so a scratch folder set after
    // that call has no effect.
    static const std::string root = [] {
        std::string folder = scratchFolder;
        if (folder.empty()) {
            folder = (fs::temp_directory_path() / "twk-fuzz-XXXXXX").string();
            // mkdtemp replaces the six X characters in place, so the string holds the real folder
            // name afterwards.
            if (!mkdtemp(folder.data()))
                std::abort();
        }
        // Put opens files but makes no directories, so the job's data directory has to exist
        // before the first input.
        fs::create_directories(DataFolderPath(folder, kFolder));
        return folder;
    }();
    return root;
}

// While one input runs: no pause takes time and no box waits. What was installed before
// comes back, so the replay test leaves its program as it found it.
class InputScope {
public:
    // The old pause lengths are saved in the initializer list, before the constructor body sets
    // them to zero; the other order would save the zeros.
    InputScope() : pauses_(GetRetryPauses()), prompt_(InstallPrompt(std::make_unique<SilentPrompt>())) {
        SetRetryPauses(0, 0);
    }
    // Runs on early returns too, such as the one for an input that is too short.
    ~InputScope() {
        SetRetryPauses(pauses_.shortPauseMs, pauses_.longPauseMs);
        InstallPrompt(std::move(prompt_));
    }
    // A copy would put the same earlier state back twice.
    InputScope(const InputScope &) = delete;
    InputScope &operator=(const InputScope &) = delete;

private:
    RetryPauses pauses_;
    std::unique_ptr<Prompt> prompt_;
};

// Replaces whatever the file held. An open that fails aborts, because the readers would otherwise
// run against a missing file and the input would test nothing.
void Put(const std::string &name, const std::string &bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        std::abort();
}

// The error_code form does not throw on a file system error, and a file that is already gone is no
// error.
void Remove(const std::string &name) {
    std::error_code ignored;
    fs::remove(name, ignored);
}

// Runs a reader; the file error is an answer, a wait is a fault.
template <typename Read>
void Expect(Read read) {
    // The budget is counted per reader call: a body with three Expect calls allows each of them
    // its own second.
    pauses.pausedMs = 0;
    try {
        // Only TwkError is caught below. Another exception type leaves the body and ends the fuzz
        // program as a crash.
        read();
    } catch (const TwkError &) {
    }
    // The comparison is strict: one short pause gives 1000 and passes, while two short ones (2000)
    // or a single long one (2500) abort.
    if (pauses.pausedMs > kPauseBudgetMs) {
        std::fprintf(stderr, "a reader waited %d ms of retry pauses on damaged content\n", pauses.pausedMs);
        std::abort();
    }
}

std::string Bytes(const std::uint8_t *data, std::size_t size) {
    return std::string(reinterpret_cast<const char *>(data), size);
}

// Appends the low 16 bits, high byte first, as WholeJob reads its lengths: 300 becomes 01 2C. A
// size above 65535 would lose its upper bits.
void PutWord(std::string &bytes, std::size_t value) {
    bytes += static_cast<char>((value >> 8) & 0xFF);
    bytes += static_cast<char>(value & 0xFF);
}

} // namespace

void ItemFile(const std::uint8_t *data, std::size_t size) {
    const InputScope scope;
    const std::string root = Root();
    if (size == 0)
        return;
    // Every byte value gives a valid type: 0 gives 1, 9 gives 10, and values past the last type
    // wrap round to 1.
    const int type = 1 + data[0] % MaterialTypeCount;
    const std::string name = MaterialTypeFileName(type, root, kFolder, kJob);
    // An input of one byte leaves an empty item file, which the readers must cope with as well.
    Put(name, Bytes(data + 1, size - 1));
    Expect([&] { (void)ReadItemFile(name, type, &CurrentPrompt(), pauses); });
    Expect([&] { (void)ReadItemFile(name, type, nullptr, pauses); });
    Expect([&] { (void)ItemFileRecordCount(type, root, kFolder, kJob, pauses); });
    Remove(name);
}

void WholeJob(const std::uint8_t *data, std::size_t size) {
    const InputScope scope;
    const std::string root = Root();
    const std::string input = Bytes(data, size);
    if (input.size() < 2 + TypesFileSize)
        return;
    std::size_t at = 0;
    // May promise more bytes than the input holds. substr cuts to what is left, and each step
    // advances by the size really taken, so the position never passes the end and substr cannot
    // throw.
    const std::size_t sequenceLength =
        (static_cast<unsigned char>(input[0]) << 8 | static_cast<unsigned char>(input[1]));
    at = 2;
    Put(TypesFileName(root, kFolder, kJob), input.substr(at, TypesFileSize));
    at += TypesFileSize;
    const std::string sequence = input.substr(at, sequenceLength);
    at += sequence.size();
    Put(UnsortFileName(root, kFolder, kJob), sequence);
    // Indexed by the raw byte, hence 256 entries: a sequence byte may be any value, valid type or
    // not.
    std::array<bool, 256> laid{};
    for (const char c : sequence) {
        const auto t = static_cast<unsigned char>(c);
        if (laid[t] || !IsValidMaterialType(t))
            continue;
        // Set before the chunk is looked for, so a repeat of a type without a chunk does not take
        // the chunk of a later type.
        laid[t] = true;
        if (at + 2 > input.size())
            continue; // no item file for this type
        const std::size_t length =
            (static_cast<unsigned char>(input[at]) << 8 | static_cast<unsigned char>(input[at + 1]));
        at += 2;
        const std::string file = input.substr(at, length);
        at += file.size();
        Put(MaterialTypeFileName(t, root, kFolder, kJob), file);
    }

    Expect([&] {
        char dimension = 0;
        TTypesPresent present;
        ReadTypesFile(root, kFolder, kJob, dimension, present, pauses);
    });
    Expect([&] {
        TFolderAndJobCombo job;
        job.Folder.Index = kFolder;
        job.Job.Index = kJob;
        TNoJobFileProgress progress;
        // A new job for each input, so nothing read from one input reaches the next.
        auto openJob = std::make_unique<TOpenJob>();
        ReadEntireJob(root, job, *openJob, progress, NoEventPump(), CurrentPrompt(), pauses);
    });

    Remove(TypesFileName(root, kFolder, kJob));
    Remove(UnsortFileName(root, kFolder, kJob));
    for (int t = 1; t <= MaterialTypeCount; ++t)
        if (laid[static_cast<std::size_t>(t)])
            Remove(MaterialTypeFileName(t, root, kFolder, kJob));
}

void ListFile(const std::uint8_t *data, std::size_t size) {
    const InputScope scope;
    const std::string root = Root();
    const std::string bytes = Bytes(data, size);
    // The parser sees the bytes directly first, then the same bytes through the file reader.
    Expect([&] { (void)ParseListFileBytes(bytes); });
    const std::string name = FolderListFileName(root);
    Put(name, bytes);
    Expect([&] {
        TRecordFile file(pauses);
        TFolderList folders;
        int used = 0, free = 0;
        (void)ReadFolderListFile(file, root, folders, used, free, false);
    });
    Remove(name);
}

void SettingsFiles(const std::uint8_t *data, std::size_t size) {
    const InputScope scope;
    const std::string root = Root();
    const std::string bytes = Bytes(data, size);
    Expect([&] { (void)ParseSettingsFileBytes(bytes); });
    Expect([&] { (void)ParseSystemOptionTexts(bytes); });
    const std::string state = root + "/" + kSettingsFileLeafName;
    Put(state, bytes);
    // Looking up the window placement makes the damaged lines go through the value reading as well
    // as the line splitting.
    Expect([&] {
        TSettingsList list;
        LoadAppStateFile(list, state);
        (void)ReadStoredPlacement("frmMain", list);
    });
    Remove(state);
    Put(root + "/Options.Ini", bytes);
    Expect([&] { (void)LoadSystemOptions(root, CurrentPrompt()); });
    Remove(root + "/Options.Ini");
}

// The same bytes are laid as each of the three files in turn, so every seed of this target reaches
// all three readers.
void SmallTextFiles(const std::uint8_t *data, std::size_t size) {
    const InputScope scope;
    const std::string root = Root();
    const std::string bytes = Bytes(data, size);
    const std::string version = root + "/" + VersionFileName;
    Put(version, bytes);
    Expect([&] {
        int32_t release = 0;
        std::string complete, date;
        IdentifyInstalledRelease(root, release, complete, date, pauses);
    });
    Remove(version);
    const std::string sequence = SequenceFileName(root, kFolder, kJob);
    Put(sequence, bytes);
    Expect([&] { (void)ReadDefaultSequence(root, kFolder, kJob, pauses); });
    Remove(sequence);
    const std::string scheme = MarkSchemeFileName(root, kFolder, kJob);
    Put(scheme, bytes);
    Expect([&] { (void)ReadMarkScheme(root, kFolder, kJob, pauses); });
    Remove(scheme);
}

void ShippingHistory(const std::uint8_t *data, std::size_t size) {
    const InputScope scope;
    const std::string root = Root();
    const auto state = std::make_unique<TShippingState>();
    TShippingState &shipping = *state;
    shipping.DataRoot = root;
    shipping.Job.Folder.Index = kFolder;
    shipping.Job.Job.Index = kJob;
    shipping.num_main_marks = 3;
    // Marks A1, B1 and C1, blank-padded to 19 characters (1 + 1 + 17), the same marks that the
    // seed history stores.
    for (int k = 1; k <= shipping.num_main_marks; ++k) {
        shipping.shipping_ticket_info[k] = shipping_ticket_record{};
        shipping.shipping_ticket_info[k].major_mark =
            ToPieceMarkType(std::string(1, static_cast<char>('A' + k - 1)) + "1" + std::string(17, ' '));
    }
    const std::string name = ShippedHistoryFileName(root, kFolder, kJob);
    Put(name, Bytes(data, size));
    Expect([&] { ReadProductionControlHistory(shipping, CurrentPrompt(), pauses); });
    for (int k : {1, 2}) {
        Expect([&] {
            shipping.ticket_num_to_retrieve = k;
            ReadTicketHistory(shipping, shipping.num_marks_to_print, CurrentPrompt(), pauses);
        });
    }
    // Replacing a ticket walks the whole history too.
    shipping.num_marks_to_print = 1;
    // These arrays count from 1: the single line is for mark 2, B1. The fields are set after the
    // reads above, so that the replacement ticket does not depend on what a damaged history
    // loaded.
    shipping.mark_index[1] = 2;
    shipping.ticket_quantity[1] = 1;
    shipping.retrieving_existing_ticket = true;
    shipping.ticket_num_to_retrieve = 1;
    shipping.shipment_date_text = "6/21/2018";
    shipping.ticket_specific_information = TTicketSpecificInformation{};
    // Comes last because it may change the history file that the reads above need as laid.
    Expect([&] { RecordShipmentInHistory(shipping, true, CurrentPrompt(), pauses); });
    Remove(name);
}

void UseScratchFolder(const std::string &folder) {
    scratchFolder = folder;
}

// An unknown name throws std::out_of_range from at, so a misspelt target does not pass as a run
// without faults.
void RunTarget(const std::string &target, const std::string &bytes) {
    static const std::map<std::string, void (*)(const std::uint8_t *, std::size_t)> bodies = {
        {"item_file", ItemFile},           {"whole_job", WholeJob},
        {"list_file", ListFile},           {"settings_files", SettingsFiles},
        {"small_text_files", SmallTextFiles}, {"shipping_history", ShippingHistory},
    };
    bodies.at(target)(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
}

std::vector<Seed> SeedInputs() {
    std::vector<Seed> seeds;
    // A seed of 100 bytes yields six inputs: whole, cut to 0, 1, 50 and 99 bytes, and grown to
    // 107. For an empty seed size() - 1 wraps to a huge value, and the size check drops it with
    // the other cuts. Very short seeds can give the same cut twice.
    auto add = [&](const std::string &target, const std::string &bytes) {
        seeds.push_back({target, bytes});
        // The forms a damaged disk or an interrupted copy leaves: cut short, and grown.
        for (std::size_t cut : {std::size_t{0}, std::size_t{1}, bytes.size() / 2, bytes.size() - 1})
            if (cut < bytes.size())
                seeds.push_back({target, bytes.substr(0, cut)});
        seeds.push_back({target, bytes + std::string(7, '\xFF')});
    };

    TMaterialItem beam;
    beam.MaterialType = 1;
    beam.PieceMark = "B12";
    beam.Quantity = 4;
    beam.Desc1 = 12;
    beam.Desc2 = 26;
    beam.ItemLength = 1920;
    beam.Sequence = "A1";
    // Copied from the beam, so quantity, length and sequence carry over unless set again.
    TMaterialItem plate = beam;
    plate.MaterialType = 10;
    plate.PieceMark = "PL1";
    plate.Desc1 = 8;
    plate.Desc2 = 192;
    TMaterialItem misc = beam;
    misc.MaterialType = 23;
    misc.PieceMark = "M1";
    misc.Remarks = "CLIP ANGLE";
    const std::vector<TMaterialItem> beams{beam, beam};
    const std::vector<TMaterialItem> plates{plate};
    const std::vector<TMaterialItem> miscs{misc};

    // The leading byte is the type less one, because ItemFile adds one back: type 10 is stored as
    // 9.
    for (const auto &[type, items] : {std::pair{1, &beams}, std::pair{10, &plates}, std::pair{23, &miscs}})
        add("item_file", std::string(1, static_cast<char>(type - 1)) + EncodeItemFile(type, *items));

    TTypesPresent present;
    present.Fill(false);
    present[1] = present[10] = true;
    // The second 01 exercises the skipping of a type already laid, so just two item files follow,
    // for types 1 and 10.
    const std::string sequence{'\x01', '\x0A', '\x01'};
    std::string job;
    PutWord(job, sequence.size());
    job += EncodeTypesFile('I', present) + sequence;
    for (const std::string &file : {EncodeItemFile(1, beams), EncodeItemFile(10, plates)}) {
        PutWord(job, file.size());
        job += file;
    }
    add("whole_job", job);

    add("list_file", BuildListFileBytes({"Inventory / Prices", "Customer Jobs", "", "Shop"}));

    TSettingsList settings;
    settings.Lines = {"frmMain-UpperLeftXCoord=120", "frmMain-UpperLeftYCoord=80", "frmMain-Width=1024",
                      "frmMain-Height=700", "frmMain-WindowState=0"};
    add("settings_files", SettingsFileBytes(settings));
    add("settings_files", "LinealFirstNestingMode=1\r\nCompanyName=Acme Steel\r\n");

    add("small_text_files", "161\r\n1.6.1\r\n2026-12-14\r\n");
    add("small_text_files", "A1  \r\n");
    add("small_text_files", "N\r\n");

    // Two stored tickets of marks A1, B1 and C1.
    std::string history;
    // Appends 32 bits, lowest byte first, the reverse of PutWord's order: 2018 becomes E2 07 00
    // 00.
    const auto word = [&history](std::int32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            history += static_cast<char>(static_cast<std::uint32_t>(value) >> shift & 0xFF);
    };
    // A ticket is four words (number of marks, year, month, day), 20 words per mark, then 596
    // closing words. The first ticket has 620 words, the second 640, so the history is 5040 bytes
    // long.
    for (const auto &[marks, day] : {std::pair{std::string("A"), 21}, std::pair{std::string("BC"), 22}}) {
        word(static_cast<std::int32_t>(marks.size()));
        word(2018);
        word(6);
        word(day);
        // Each character of a mark takes a whole word: the letter, the digit 1 and 17 blanks make
        // 19, and one number follows.
        for (const char mark : marks) {
            word(mark);
            word('1');
            for (int i = 2; i < 19; ++i)
                word(' ');
            word(3);
        }
        for (int i = 0; i < 595; ++i)
            word(' ');
        word(1);
    }
    add("shipping_history", history);
    return seeds;
}

} // namespace twk::fuzz
