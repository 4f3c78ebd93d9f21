#pragma once
// "Print To Text File": copies a printout work file into a text file without its codes
// (RenderWorkFileToTextFile). The caller sets the fields and shows the form modally; 300 ms
// after the first showing it writes the file and shows the status, and Close is enabled;
// the form stays until the user closes it. An error is shown in a box and as the status,
// and Succeeded then answers false.
#include <QDialog>

#include <string>

class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;

namespace twk {

class TfrmRenderDataToTextFile : public QDialog {
    Q_OBJECT

public:
    explicit TfrmRenderDataToTextFile(QWidget *owner = nullptr);

    std::string InputFile;
    std::string OutputFile;
    bool AppendExistingTextFile = false;

    QScrollArea *ScrollBox1 = nullptr;
    QLabel *lblStatus = nullptr;
    QPushButton *btnClose = nullptr;
    QTimer *Timer1 = nullptr;

    bool Succeeded() const { return succeeded_; }

    void FormCreate();
    void FormShow();
    void Timer1Timer();
    void btnCloseClick();
    // Writes the file and shows the status; false when an error (shown) stopped it.
    bool RenderToTextFile();

public slots:
    void reject() override; // only Close closes the form, once it is enabled

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool OnShowEventPreviouslyEncountered = false;
    bool succeeded_ = true;
};

} // namespace twk
