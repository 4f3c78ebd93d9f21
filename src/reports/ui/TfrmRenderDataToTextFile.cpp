/*
 * Ties the work-file-to-text copy to the shared progress dialog. The constructor only stores the
 * job, and the job reads the form's fields when it runs, so the caller can set them after
 * construction.
 */
#include "reports/ui/TfrmRenderDataToTextFile.h"

#include "core/Files.h"
#include "core/ui/GUI.h"
#include "platform/ui/QtEventPump.h"
#include "reports/RenderDataToTextFile.h"

#include <QLabel>

namespace twk {

TfrmRenderDataToTextFile::TfrmRenderDataToTextFile(QWidget *owner)
    : TProgressDialog(owner, "Print To Text File", QString::fromLatin1(TextFileWaitStatus),
                      TProgressEnd::WaitForClose) {
    setObjectName("frmRenderDataToTextFile");
    lblStatus->setObjectName("lblStatus");
    resize(480, 160);
    // Captures this, so the form must outlive the job.
    Work = [this] {
        return RenderWorkFileToTextFile(
            InputFile, OutputFile, AppendExistingTextFile,
            [this](std::int32_t page, std::int32_t pages) { PostPageProgress(page, pages); });
    };
    ProcessPendingEvents();
}

} // namespace twk
