#pragma once
// "Set Default Material Grades for Plate-Nesting Stocks": the grades that new blank plate,
// checkered plate and bar grating stocks take in the plate-nesting values editor, typed or
// from a preset. OK takes the three together or none; only types 10..12 ever change.
#include "core/Globals.h"

#include <QDialog>

class QPushButton;

namespace twk {

class TValueListEditor;
struct TValueListItemProp;

class TfrmSetDefaultGradesForPlateNestingStocks : public QDialog {
    Q_OBJECT

public:
    explicit TfrmSetDefaultGradesForPlateNestingStocks(QWidget *owner = nullptr);
    ~TfrmSetDefaultGradesForPlateNestingStocks() override;

    TDefaultGradePrefixList default_grade_prefix{};
    TDefaultGradeList default_grade{};
    TDefaultGradeSuffixList default_grade_suffix{};

    TValueListEditor *ValueListEditor1 = nullptr;
    QPushButton *btnLoadMultiCertDefaults = nullptr;
    QPushButton *btnLoadUSDefaults = nullptr;
    QPushButton *btnLoadCanadianDefaults = nullptr;
    QPushButton *btbtnOk = nullptr;
    QPushButton *btbtnCancel = nullptr;

    void FormCreate();
    void FormShow();
    void FormClose();
    void btbtnOkClick();
    void btbtnCancelClick();
    void btnLoadUSDefaultsClick();
    void btnLoadMultiCertDefaultsClick();
    void btnLoadCanadianDefaultsClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void reject() override { btbtnCancelClick(); }

private:
    void LoadPreset(int preset);

    TValueListItemProp *SharedItemProp = nullptr;
    bool OnShowEventPreviouslyEncountered = false;
};

} // namespace twk
