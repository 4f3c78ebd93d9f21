/*
 * Finds which sequences a job's lines carry and copies the lines of chosen sequences into another
 * job. Listing and copying both turn a line's sequence into a key through SequenceKey, so a key
 * offered by the list matches again on extraction. The copy first gathers everything in memory,
 * then hands the item, type-sequence and types files to one TJobFileTransaction.
 */
#include "core/SequenceExtraction.h"

#include "core/Folders.h"
#include "core/JobCommit.h"
#include "core/JobItemFiles.h"
#include "core/Jobs.h"
#include "core/Strings2.h"

#include <algorithm>
#include <array>

namespace twk {

namespace {

using TTypeItems = std::array<std::vector<TMaterialItem>, MaterialTypeCount + 1>;

} // namespace

std::string SequenceKey(const std::string &sequence) {
    const std::string trimmed = TrimTrailingBlanks(sequence);
    return trimmed.empty() ? std::string(BlankSequenceKey) : AnsiUpperCase(trimmed);
}

void ListJobSequences(const std::string &dataRoot, const TFolderAndJobCombo &job,
                      std::vector<std::string> &list, Prompt &report, TFileRetryPolicy &policy) {
    const TJobItems items = ReadJobItems(dataRoot, job.Folder.Index, job.Job.Index, report, policy);
    for (int t = 1; t <= MaterialTypeCount; ++t) {
        for (const TMaterialItem &item : items.Types[std::size_t(t)].Items) {
            const std::string key = SequenceKey(item.Sequence);
            if (std::find(list.begin(), list.end(), key) == list.end())
                list.push_back(key);
        }
    }
}

int ExtractSequencesToJob(const std::string &dataRoot, const TFolderAndJobCombo &source,
                          const TFolderAndJobCombo &receiver, const std::vector<std::string> &keys,
                          Prompt &report, TJobFileOperations &operations, TFileRetryPolicy &policy) {
    char dimensionSystem = 'E';
    TTypesPresent present;
    // Read first because the receiver's dimension letter and the types it already marks as present
    // are written back along with the new ones.
    ReadTypesFile(dataRoot, receiver.Folder.Index, receiver.Job.Index, dimensionSystem, present);
    const TJobItems sourceItems =
        ReadJobItems(dataRoot, source.Folder.Index, source.Job.Index, report, policy);

    // The lines are taken in list order.
    std::array<std::size_t, MaterialTypeCount + 1> next{};
    TTypeItems extracted;
    std::string newTypes;
    for (const char byte : sourceItems.TypeSequence) {
        const int t = static_cast<unsigned char>(byte);
        // The type's counter moves on even for a line that is then skipped, which keeps it in step
        // with the type sequence. With types 3, 1, 3 the lines are item 0 of type 3, item 0 of
        // type 1 and item 1 of type 3.
        const TMaterialItem &item = sourceItems.Types[std::size_t(t)].Items[next[std::size_t(t)]++];
        if (std::find(keys.begin(), keys.end(), SequenceKey(item.Sequence)) == keys.end())
            continue;
        extracted[static_cast<std::size_t>(t)].push_back(item);
        newTypes += byte;
        present[t] = true;
    }
    if (newTypes.empty())
        return 0;

    const int rf = receiver.Folder.Index;
    const int rj = receiver.Job.Index;
    TJobFileTransaction extraction(DataFolderPath(dataRoot, rf), JobNumberSuffix(rj), operations);
    for (int t = 1; t <= MaterialTypeCount; ++t) {
        const auto &items = extracted[static_cast<std::size_t>(t)];
        if (!items.empty())
            extraction.ReplaceWithBytes(MaterialTypeFileName(t, dataRoot, rf, rj), EncodeItemFile(t, items));
    }
    // One byte per copied line, in the order the lines were met, so it agrees with the order
    // inside each item file.
    extraction.ReplaceWithBytes(UnsortFileName(dataRoot, rf, rj), newTypes);
    extraction.ReplaceWithBytes(TypesFileName(dataRoot, rf, rj), EncodeTypesFile(dimensionSystem, present));
    extraction.Commit();
    return static_cast<int>(newTypes.size());
}

} // namespace twk
