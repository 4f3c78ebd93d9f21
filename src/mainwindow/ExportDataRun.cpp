/*
 * Runs one export on a worker thread: Start keeps the request in the object, where the worker also
 * writes back to it, and Finish waits and returns the canceled flag.
 */
#include "mainwindow/ExportDataRun.h"

#include <utility>

namespace twk {

TExportDataRun::~TExportDataRun() {
    Cancel();
    // Frees a worker that is waiting on a box, so that it can end.
    handOver_.Cancel();
}

void TExportDataRun::Start(TExportRequest request) {
    request_ = std::move(request);
    worker_.Start([this] {
        canceled_ = ExportJobToDelimitedFile(request_.DataRoot, request_.Job, request_.FileName,
                                             request_.Method, request_.Customer,
                                             request_.MiscTextInDescriptionColumn, progress_, prompt_);
    });
}

bool TExportDataRun::Finish() {
    worker_.Finish();
    return canceled_;
}

} // namespace twk
