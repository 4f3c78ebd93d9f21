#pragma once
// "Master Shipper": the master shipper report, in job order or in alpha-numeric order of
// the marks, or its adhesive labels. The caller sets PrintingLabels after creating the
// dialog, so the loading waits for the first showing.
#include "reports/ui/ListReportDialogs.h"

class QCheckBox;

namespace twk {

class TMasterShipperForm : public TUnsortedFamilyPrintDialog {
    Q_OBJECT

public:
    explicit TMasterShipperForm(TPrintServices &printing, const TUserSettings &userSettings,
                                const std::string &dataRoot, const TFolderAndJobCombo &job,
                                QWidget *owner = nullptr);

    bool PrintingLabels = false;
    bool OnShowEventPreviouslyEncountered = false;

    QCheckBox *cbAlphaSortPieceMarks = nullptr;

    // The first showing loads the settings in the mode PrintingLabels names; later ones
    // change nothing.
    void FormShow();
    void cbAlphaSortPieceMarksClick();
    // The Rounding Options button.
    void Button1Click() { btnRoundingOptionsClick(); }

protected:
    void ShowOwnOptions() override;
    void StoreOwnOptions() override;
    std::int32_t RunBody(TPrintout &printout, TEventPump &events) override;
    void showEvent(QShowEvent *event) override;

private:
    // The printer-settings record of the mode and, for the report, of the alpha choice.
    void LoadPrinterSettingsForCurrentChoice();
};

} // namespace twk
