#pragma once
// "Print To Text File": copies a printout work file into a text file without its codes
// (RenderWorkFileToTextFile). The caller sets the fields and shows the form modally; 300 ms
// after the first showing it writes the file and shows the status, and Close is enabled;
// the form stays until the user closes it. An error is shown in a box and as the status,
// and Succeeded then answers false.
#include "reports/ui/ProgressDialog.h"

#include <string>

namespace twk {

class TfrmRenderDataToTextFile : public TProgressDialog {
    Q_OBJECT

public:
    explicit TfrmRenderDataToTextFile(QWidget *owner = nullptr);

    std::string InputFile;
    std::string OutputFile;
    bool AppendExistingTextFile = false;

    QLabel *lblStatus = Message;
    QPushButton *btnClose = Button;

    // Writes the file and shows the status; false when an error (shown) stopped it.
    bool RenderToTextFile() { return RunWork(); }
};

} // namespace twk
