// Feeds arbitrary lines to the recognition of import files: kind detection, header lines,
// the splitting of delimited and KISS lines and the type words of the three kinds. Nothing
// may read past a line or a field list.
#include "ImportFuzzSetup.h"
#include "mainwindow/ImportExternalData.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    twk::fuzz::SetUpImportFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string line(reinterpret_cast<const char *>(data), size);
    std::uint8_t kind = 0;
    char delimiter = '\0', encapsulator = '\0';
    twk::DetectImportFileKind(line, kind, delimiter, encapsulator);
    kind = 0;
    (void)twk::IsImportHeaderLine(line, kind, delimiter, encapsulator);
    (void)twk::IsFixedColumnImportLine(line);
    std::vector<std::string> fields;
    int32_t type = 0;
    std::string word;
    for (const char d : {',', ';', '\t', '~'}) {
        twk::SplitDelimitedImportLine(line, fields, d, size % 2 ? '"' : '\0');
        twk::ParseMaterialTypeWord(fields, type, word);
    }
    twk::SplitKISSImportLine(line, fields, ',', '\0');
    twk::KISSMaterialTypeFromFields(fields, type, word);
    twk::FixedColumnMaterialTypeFromLine(line, type, word);
    (void)twk::HSSTypeFromDescription(line);
    (void)twk::KISSSourceWarningFor(line);
    return 0;
}
