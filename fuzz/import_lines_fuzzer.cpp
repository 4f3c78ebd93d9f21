// Feeds arbitrary lines of each kind (delimited, fixed-column, KISS) and each material type
// through the import's filling of the entry form's fields and the entry checks. The first
// byte picks the kind, the second the type; nothing may crash or read past a field or line.
#include "ImportFuzzSetup.h"
#include "mainwindow/ImportExternalData.h"
#include "mainwindow/ImportHeadless.h"
#include "core/MaterialItemHelpers.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    twk::fuzz::SetUpImportFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2)
        return 0;
    using namespace twk;
    TImportState run;
    run.ImportFileKind = static_cast<std::uint8_t>(1 + data[0] % 3);
    const int type = 1 + data[1] % MaterialTypeCount;
    TOpenJob &job = fuzz::FuzzedJob();
    job.SetDimensionSystem("EIM"[(data[0] / 3) % 3]);
    run.ImportLine.assign(reinterpret_cast<const char *>(data + 2), size - 2);
    run.ImportFileLines = {run.ImportLine};
    if (run.ImportFileKind == ImportKindKISS) {
        SplitKISSImportLine(run.ImportLine, run.KISSImportFields, ',', '\0');
        int32_t kissType = 0;
        std::string word;
        KISSMaterialTypeFromFields(run.KISSImportFields, kissType, word);
        run.KISSImportCamber = KISSCamberForDetailLine(run.ImportFileLines, 1);
    } else if (run.ImportFileKind == ImportKindDelimited) {
        SplitDelimitedImportLine(run.ImportLine, run.DelimitedImportFields, ',', '"');
    }
    run.AssemblyMarkCorrectionAnswer = data[0] & 0x80 ? 1 : -1;
    run.SDS2MajorMarkCorrectionMode = TSDS2MajorMarkCorrectionMode::ConvertMarkOfActualMarkToLowerCase;
    TMaterialItem item;
    item.MaterialType = type;
    InitNewMaterialItem(item, ToSequenceType(job.JobDefaultSequence), job.JobDefaultGradePrefixes,
                        job.JobDefaultGrades, job.JobDefaultGradeSuffixes, job.PriceUnits);
    ScriptedPrompt prompt;
    (void)EnterImportLineWithoutWindow(job, TSystemOptions(), run, item, data[0] & 0x40 ? "A1" : "", 2,
                                       nullptr, prompt);
    return 0;
}
