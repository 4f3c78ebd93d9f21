// Feeds arbitrary bytes as the files of a job written by an older release through the
// conversions of a restore and of the setup program's upgrade: item records of every
// layout, a whole pre-125 job (types, item files and sequence from one input), the settings
// files, the shipping history, the old folder list and the old price-unit file.
// Damaged input must raise the file error, never read outside its buffer.
#include "core/Folders.h"
#include "core/Jobs.h"
#include "core/UpgradeDataStructures.h"
#include "core/UpgradeJobSettings.h"
#include "estimating/Shipping.h"
#include "platform/Error.h"
#include "setup/UpgradeExistingData.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace {

// The input split at "|||" into the files of job 1 of folder 1: the old types-present
// file, the W, Hp, Mt and round-tube item files and the type sequence.
void ConvertWholeJob(std::string_view input) {
    const char *names[] = {"TypesFile", "1", "4", "7", "17", "Unsort"};
    std::map<std::string, std::string> files;
    std::size_t start = 0;
    for (const char *name : names) {
        const std::size_t end = std::min(input.find("|||", start), input.size());
        const std::string part(input.substr(start, end - start));
        const std::string key = name;
        if (key == "TypesFile")
            files[twk::TypesFileName("/r", 1, 1)] = part;
        else if (key == "Unsort")
            files[twk::UnsortFileName("/r", 1, 1)] = part;
        else
            files[twk::MaterialTypeFileName(std::stoi(key), "/r", 1, 1)] = part;
        start = std::min(end + 3, input.size());
    }
    const twk::TJobFileSource source = [&](const std::string &name) -> std::optional<std::string> {
        const auto it = files.find(name);
        if (it == files.end() || it->second.empty())
            return std::nullopt;
        return it->second;
    };
    twk::ConvertJobItemFilesPre125(source, "/r", 1, 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2)
        return 0;
    const int choice = data[0];
    const int type = 1 + data[1] % twk::MaterialTypeCount;
    const std::string_view bytes(reinterpret_cast<const char *>(data) + 2, size - 2);
    try {
        switch (choice % 10) {
        case 0:
            twk::DecodeOldItemFile(bytes, "f", twk::TItemRecordLayout::A, 1 + data[1] % 20, type);
            break;
        case 1:
            twk::DecodeOldItemFile(bytes, "f", choice & 8 ? twk::TItemRecordLayout::B : twk::TItemRecordLayout::C,
                                   type, type);
            break;
        case 2:
            ConvertWholeJob(bytes);
            break;
        case 3:
            twk::ConvertLengthNestingValuesPre125(bytes, "f");
            break;
        case 4:
            twk::ConvertPlateNestingValues(bytes, "f", (choice & 8) != 0);
            break;
        case 5:
            twk::ConvertDefaultGradesPre126(choice & 8 ? 125 : 124, bytes, "f");
            twk::ConvertDefaultGrades130To151(bytes, "f");
            break;
        case 8:
            twk::ParseOldListFileBytes(bytes, choice & 16 ? 52 : 46, "Folders.Txt");
            break;
        case 9:
            twk::ConvertEstimatingDefaultsBytes(bytes, "Estimate.Def");
            break;
        default:
            twk::ConvertShippedHistoryBytes(bytes, "f", choice & 8 ? 140 : 100, twk::ConvertedTicketTail("a", "b", "c"));
            break;
        }
    } catch (const twk::TwkError &) {
    }
    return 0;
}
