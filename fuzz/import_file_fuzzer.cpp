// Feeds arbitrary bytes as a whole import file: the decoding (Windows-1252, UTF-8 and
// UTF-16 by their byte-order marks, UTF-16 without one), the refusal of bytes that are no
// text, the line loop, the corrections and the summary, into an empty job without a
// window. Nothing may crash, hang or read past a line.
#include "ImportFuzzSetup.h"
#include "mainwindow/ImportHeadless.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    twk::fuzz::SetUpImportFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace twk;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    TOpenJob &job = fuzz::FuzzedJob();
    job.JobItemCount = 0;
    job.JobLineCountByType.Fill(0);
    job.SetDimensionSystem(size % 2 ? 'E' : 'M');
    ScriptedPrompt prompt;
    THeadlessImportHost host(job, prompt);
    host.AddPlaceholders = size % 3 != 0;
    TImportState run;
    (void)ImportBytesWithoutWindow("fuzz", bytes, run, host);
    return 0;
}
