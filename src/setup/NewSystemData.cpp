/*
 * Builds the data tree of a new installation: the folder list, the default price units, 52 job
 * folders and the default settings files. CreateInitialData runs the steps in their order and
 * moves the overall gauge to 6, 40 and 41 on the way. The templates are copied after the extractor
 * has run, since it brings them.
 */
#include "setup/NewSystemData.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/JobFileSets.h"
#include "core/Jobs.h"
#include "core/SafeSave.h"
#include "materials/PriceUnits.h"
#include "nesting/NestMod1.h"
#include "nesting/NestMod3.h"
#include "platform/EventPump.h"
#include "platform/Prompt.h"

#include <filesystem>
#include <iterator>

namespace twk {

// Written to the file byte for byte, so moving an entry gives a material type another unit.
const unsigned char DefaultPriceUnits[24] = {
    4, 4, 4, 4, 4, 4, 4, 4, 4, // W .. MC: CWT
    4, 4,                      // Plate, Checkered Plate: CWT
    6,                         // Bar Grating: Sq Ft
    4, 4,                      // Bar, Angle: CWT
    5, 5, 5, 5, 5,             // tubes, HSS, pipe: Foot
    4, 4,                      // Rod, Rebar: CWT
    2,                         // Shop Bolt: 100
    1,                         // Misc. Item: Each
    3,                         // Main Member: Lb.
};

void CreateInitialFolderList(const std::string &targetFolder, Prompt &prompt) {
    TFolderList folders;
    for (int slot = 1; slot <= ListSlotCount; ++slot) {
        // Slots above 52 get their path here too, although CreateInitialData makes no folder for
        // them.
        folders[slot].Index = slot;
        folders[slot].WorkingDirectory = DataFolderPath(targetFolder, slot);
    }
    folders[9].Name = "INVENTORY / PRICES";
    folders[19].Name = "SAMPLES";
    TRecordFile file;
    const FileOpenStatus status = WriteFolderListFile(file, folders, targetFolder, false, true);
    if (status != kFileOpened)
        ShowFileOpenError("folders.txt", status, true, prompt);
}

void WriteDefaultEstimatingValues(const std::string &targetFolder) {
    SafeSaveBytes(EstimatingDefaultsFileName(targetFolder),
                  std::string(std::begin(DefaultPriceUnits), std::end(DefaultPriceUnits)));
}

// sourceFolder is merely handed to the extractor; all the other steps work in targetFolder.
void CreateInitialData(const std::string &sourceFolder, const std::string &targetFolder,
                       TInstallationProgress &progress, Prompt &prompt,
                       const TPrimaryArchiveExtractor &extractPrimaryArchive) {
    progress.SetStatus("Creating outermost data folder...");
    const std::string dataFolder = FolderAndName(targetFolder, "Data");
    if (!FolderExists(dataFolder))
        CreateDirectoryVerified(dataFolder);

    progress.SetStatus("Creating initial folder directory file...");
    CreateInitialFolderList(targetFolder, prompt);

    progress.SetStatus("Creating initial estimating values file...");
    WriteDefaultEstimatingValues(targetFolder);

    progress.SetStatus("Building data folders...");
    progress.ActivateTaskGauge("This Task:");
    for (int folder = 1; folder <= 52; ++folder) {
        CreateJobFolder(targetFolder, folder, prompt);
        // Multiplies before dividing: folder 1 gives 100 / 52 = 1, folder 26 gives 50 and folder
        // 52 exactly 100. Dividing first would give 0 up to the last folder.
        progress.UpdateTaskGauge(folder * 100 / 52);
    }
    progress.DeactivateTaskGauge();
    progress.SetOverall(6);

    // An empty extractor leaves this step out, as calling it would throw.
    if (extractPrimaryArchive)
        extractPrimaryArchive(sourceFolder, targetFolder);

    progress.SetStatus("Copying Nesting Module files...");
    // The primary archive brings the templates; the developer system has none yet.
    const std::string lengthTemplate = FolderAndName(targetFolder, "Length.Tmp");
    if (std::filesystem::is_regular_file(lengthTemplate))
        CopyFileWithMessage(lengthTemplate, DefaultLengthNestingValuesFileName(targetFolder));
    const std::string plateTemplate = FolderAndName(targetFolder, "Plate.Tmp");
    if (std::filesystem::is_regular_file(plateTemplate))
        CopyFileWithMessage(plateTemplate, DefaultPlateNestingValuesFileName(targetFolder));
    progress.SetOverall(40);

    progress.SetStatus("Copying piece mark scheme file...");
    CopyFileWithMessage(FolderAndName(targetFolder, "MkScheme.Tmp"), DefaultMarkSchemeFileName(targetFolder));
    // Has to follow the three copies above, which read their .Tmp sources from this folder.
    DeleteFilesByMask(targetFolder, "*.Tmp", NoEventPump());
    progress.SetOverall(41);
}

} // namespace twk
