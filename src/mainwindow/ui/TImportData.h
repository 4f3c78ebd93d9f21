#pragma once
// "Import External Data": the file to import and the standardisation options of plate and
// bar descriptions. Read Canceled, FileToImport and the three options after it closes.
#include "core/UserSettings.h"
#include <QDialog>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace twk {

class TImportData : public QDialog {
    Q_OBJECT

public:
    TImportData(const std::string &dataRoot, TSettingsList &settings, QWidget *owner = nullptr);

    bool Canceled = true;
    std::string FileToImport;
    bool AttemptToPlacePlateThicknessBeforeWidth = true;
    bool AttemptToPlaceCheckeredPlateThicknessBeforeWidth = true;
    bool AttemptToPlaceBarWidthBeforeThickness = true;

    QLineEdit *edtFileToImport = nullptr;
    QPushButton *btnBrowseFiles = nullptr;
    QGroupBox *grpbxStandardization = nullptr;
    QLabel *lblStandardization = nullptr;
    QCheckBox *cbStandardizeImportedPlates = nullptr;
    QCheckBox *cbStandardizeImportedCheckeredPlates = nullptr;
    QCheckBox *cbStandardizeImportedBars = nullptr;
    QPushButton *btbtnImport = nullptr;
    QPushButton *btbtnCancel = nullptr;

    void FormCreate();
    void FormShow();
    void edtFileToImportChange();
    void btnBrowseFilesClick();
    void btbtnImportClick();
    void btbtnCancelClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override; // Esc and the title bar act as Cancel

private:
    std::string dataRoot_;
    TSettingsList &settings_;
    bool OnShowEventPreviouslyEncountered = false;
};

} // namespace twk
