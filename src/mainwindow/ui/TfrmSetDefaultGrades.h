#pragma once
// "Set Default Material Grade": the default grade of each material type 1..23 of the open
// job, edited as text in a two-column list, with three presets. OK stores the grades in the
// public fields and writes the job's grades file (and, when the user wants it, the
// system-wide one first); Cancel leaves the public fields as they came in.
#include "core/Globals.h"
#include "platform/ui/TValueListEditor.h"

#include <QDialog>
#include <string>
#include <vector>

class QPushButton;

namespace twk {

class TfrmSetDefaultGrades : public QDialog {
    Q_OBJECT

public:
    explicit TfrmSetDefaultGrades(const std::string &dataRoot, const TFolderAndJobCombo &job,
                                  QWidget *owner = nullptr);

    // In and out: the grades of material types 1..23.
    TDefaultGradePrefixList default_grade_prefix;
    TDefaultGradeList default_grade;
    TDefaultGradeSuffixList default_grade_suffix;

    TValueListEditor *ValueListEditor1 = nullptr;
    QPushButton *btnMultiCertDefaults = nullptr;
    QPushButton *btnUSDefaults = nullptr;
    QPushButton *btnCanadianDefaults = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    // The grade texts of the rows (types 1..23), and setting them.
    std::vector<std::string> RowValues() const;
    void SetRowValues(const std::vector<std::string> &values);

    void FormCreate();
    void FormShow();
    void FormClose();
    void btnOkClick();
    void btnCancelClick();
    void LoadPreset(int preset); // a TGradePreset

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override; // Escape acts as Cancel
    void done(int result) override;

private:
    std::string dataRoot_;
    TFolderAndJobCombo job_; // the open job
    bool GradesWereChanged() const;

    bool OnShowEventPreviouslyEncountered = false;
};

} // namespace twk
