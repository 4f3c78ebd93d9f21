#pragma once
// The length-nesting values of the open job, one row per lineal type, with the shop limits;
// edits go through the editing screen and the shop-limits dialog, OK saves them for the job
// and, when the user says so, as the defaults.
#include "core/Globals.h"
#include "nesting/NestMod1.h"

#include <QDialog>

#include <string>

class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTimer;

namespace twk {

class TfrmLengthNestingValuesMainScreen : public QDialog {
    Q_OBJECT

public:
    // The values of the job (job slot 1) of the data root, or its defaults.
    TfrmLengthNestingValuesMainScreen(std::string dataRoot, const TFolderAndJobCombo &job,
                                      QWidget *parent = nullptr);

    QTreeWidget *ListView1 = nullptr;
    QLabel *lblAbsoluteLongestStock = nullptr;
    QLabel *lblPreferredLongestStock = nullptr;
    QPushButton *btnEditShopLimits = nullptr;
    QPushButton *btnEditSelectedType = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnLoadDefaults = nullptr;
    QPushButton *btnCancel = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *pmnuEditSelectedType = nullptr;
    QTimer *Timer1 = nullptr;

    void LoadGrid();
    void Timer1Timer();
    void ListView1SelectItem();
    void EditSelectedType();
    void ListView1DblClick();
    void btnEditSelectedTypeClick();
    void pmnuEditSelectedTypeClick();
    void btnEditShopLimitsClick();
    void btnLoadDefaultsClick();
    void btnOkClick();
    void btnCancelClick();

    // The state shared by every showing of the screen while the program runs.
    static TLengthNestingValues &Values();
    // Whether this showing changed the values.
    bool &ChangesFlag() { return changes_; }

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override { btnCancelClick(); }

private:
    int SelectedRow() const;

    bool OnShowEventPreviouslyEncountered = false;
    bool changes_ = false;
    int rememberedRow = 0; // the row selected again when the grid is loaded
    std::string dataRoot_;
    TFolderAndJobCombo job_;
};

} // namespace twk
