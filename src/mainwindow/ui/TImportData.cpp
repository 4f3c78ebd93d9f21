/*
 * Asks for the file to import and for the order in which plate and bar sizes are to be written,
 * and leaves the answers in public fields for the caller. The constructor builds the widgets,
 * connects them and ends with FormCreate; the first show then fills in the remembered file name.
 * Each change of the name decides whether Import is enabled and which button Enter presses. Import
 * trims, remembers and checks the name before it copies the boxes and accepts, while every way of
 * cancelling ends in btbtnCancelClick. The outcome is carried by Canceled, so a caller tests that
 * before reading the other fields.
 */
#include "mainwindow/ui/TImportData.h"

#include "core/Files.h"
#include "core/Strings2.h"
#include "core/UserSettings.h"
#include "core/Version.h"
#include "core/ui/DialogKit.h"
#include "mainwindow/ImportDialogs.h"
#include "mainwindow/ui/ImportDialogParts.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"
#include "platform/ui/ModalRunner.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

namespace twk {

namespace {

// Serves both as the object name and as the form's key for the remembered file name. FormShow
// reads and btbtnImportClick saves under it, so a change here loses names already stored.
constexpr char kFormName[] = "ImportData";

} // namespace

TImportData::TImportData(const std::string &dataRoot, TSettingsList &settings, QWidget *owner)
    : QDialog(owner), dataRoot_(dataRoot), settings_(settings) {
    setObjectName(kFormName);
    setWindowTitle("Import External Data");
    SetBorderIcons(this, TBorderIcons::None);
    QFont font("MS Sans Serif");
    font.setPixelSize(13);
    setFont(font);

    auto *fileGroup = new QGroupBox("File to Import", this);
    auto *fileLayout = new QVBoxLayout(fileGroup);
    fileLayout->addWidget(WrappedLabel("In order for a data file to be imported, it must be in the format expected by "
                                       "the External Data Interface.  Refer to the External Data Interface chapter "
                                       "of the User's Guide for more information.",
                                       fileGroup));
    fileLayout->addWidget(WrappedLabel("Include path information when typing a file name.  For example, "
                                       "/home/brk/Sample.Txt should be specified rather than simply Sample.Txt.  "
                                       "Click the \"Browse Files\" button to most easily select a file.",
                                       fileGroup));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel("File To Import:", fileGroup));
    edtFileToImport = new QLineEdit(fileGroup);
    edtFileToImport->setObjectName("edtFileToImport");
    edtFileToImport->setMaxLength(80);
    fileRow->addWidget(edtFileToImport, 1);
    btnBrowseFiles = new QPushButton("Browse Files", fileGroup);
    btnBrowseFiles->setObjectName("btnBrowseFiles");
    fileRow->addWidget(btnBrowseFiles);
    fileLayout->addLayout(fileRow);

    grpbxStandardization = new QGroupBox("Standardization of Plate and Bar Descriptions", this);
    grpbxStandardization->setObjectName("grpbxStandardization");
    auto *standardLayout = new QVBoxLayout(grpbxStandardization);
    lblStandardization = new QLabel(grpbxStandardization);
    lblStandardization->setObjectName("lblStandardization");
    lblStandardization->setWordWrap(true);
    standardLayout->addWidget(lblStandardization);
    cbStandardizeImportedPlates =
        new QCheckBox("Place Plate thicknesses before widths in a thickness x width order", grpbxStandardization);
    cbStandardizeImportedPlates->setObjectName("cbStandardizeImportedPlates");
    cbStandardizeImportedPlates->setChecked(true);
    cbStandardizeImportedCheckeredPlates = new QCheckBox(
        "Place Checkered Plate thicknesses before widths in a thickness x width order", grpbxStandardization);
    cbStandardizeImportedCheckeredPlates->setObjectName("cbStandardizeImportedCheckeredPlates");
    cbStandardizeImportedCheckeredPlates->setChecked(true);
    // Unlike the two plate boxes this one starts unchecked. Unless the user ticks it, Import
    // therefore sets AttemptToPlaceBarWidthBeforeThickness to false, whatever FormCreate put
    // there.
    cbStandardizeImportedBars =
        new QCheckBox("Place Bar widths before thicknesses in a width x thickness order", grpbxStandardization);
    cbStandardizeImportedBars->setObjectName("cbStandardizeImportedBars");
    for (QCheckBox *box : {cbStandardizeImportedPlates, cbStandardizeImportedCheckeredPlates, cbStandardizeImportedBars})
        standardLayout->addWidget(box);

    btbtnImport = new QPushButton("Import", this);
    btbtnImport->setObjectName("btbtnImport");
    btbtnCancel = new QPushButton("Cancel", this);
    btbtnCancel->setObjectName("btbtnCancel");
    // The name starts out empty, so Enter first means browsing; edtFileToImportChange moves the
    // default to Import once there is text.
    btnBrowseFiles->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fileGroup);
    layout->addWidget(grpbxStandardization);
    layout->addWidget(NewButtonRow(this, {btbtnImport, btbtnCancel}, true));
    resize(773, 515);

    connect(edtFileToImport, &QLineEdit::textChanged, this, Guarded([this] { edtFileToImportChange(); }));
    connect(btnBrowseFiles, &QPushButton::clicked, this, Guarded([this] { btnBrowseFilesClick(); }));
    connect(btbtnImport, &QPushButton::clicked, this, Guarded([this] { btbtnImportClick(); }));
    connect(btbtnCancel, &QPushButton::clicked, this, Guarded([this] { btbtnCancelClick(); }));
    // Has to come after the widgets exist, since it disables btbtnImport.
    FormCreate();
}

void TImportData::FormCreate() {
    OnShowEventPreviouslyEncountered = false;
    Canceled = true;
    AttemptToPlacePlateThicknessBeforeWidth = true;
    AttemptToPlaceCheckeredPlateThicknessBeforeWidth = true;
    AttemptToPlaceBarWidthBeforeThickness = true;
    btbtnImport->setEnabled(false);
}

void TImportData::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

// Only the first show loads the settings; a later show of the same dialog keeps what the user
// typed and just returns the focus to the name.
void TImportData::FormShow() {
    if (!OnShowEventPreviouslyEncountered) {
        OnShowEventPreviouslyEncountered = true;
        // A remembered name raises textChanged and so enables Import. An empty one changes
        // nothing, which leaves Import disabled and Browse Files as the default.
        edtFileToImport->setText(AnsiToQString(
            ReadFileNameSetting(kFormName, ImportFileNameSetting, "", settings_)));
        lblStandardization->setText(AnsiToQString(StandardizationExplanation()).replace("\r\n", "\n"));
    }
    edtFileToImport->setFocus();
}

// Tests the untrimmed text, so a single blank already enables Import; the blanks are dealt with
// when Import is clicked.
void TImportData::edtFileToImportChange() {
    const bool named = !edtFileToImport->text().isEmpty();
    btbtnImport->setEnabled(named);
    btbtnImport->setDefault(named);
    btnBrowseFiles->setDefault(!named);
}

void TImportData::btnBrowseFilesClick() {
    const std::string typed = QStringToAnsi(edtFileToImport->text());
    // "/home/brk/Sample.Txt" gives "/home/brk", while a bare "Sample.Txt" gives an empty folder.
    // An empty or missing folder makes the browser start in dataRoot_ instead.
    const std::string folder = std::filesystem::path(typed).parent_path().string();
    QFileDialog dialog(this, "Select File To Import");
    dialog.setObjectName("OpenDialog1");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({"All Files (*)", "Text Files (*.Txt)"});
    dialog.setDirectory(AnsiToQString(!folder.empty() && FolderExists(folder) ? folder : dataRoot_));
    if (ShowModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    edtFileToImport->setText(dialog.selectedFiles().front());
    // A disabled button cannot take the focus, so it is enabled first. With the focus there, the
    // user can go straight on to the import.
    btbtnImport->setEnabled(true);
    btbtnImport->setFocus();
}

// FileToImport and the stored setting are updated before the name is checked. A refused name is
// therefore still offered next time, and FileToImport may hold it while Canceled is true.
void TImportData::btbtnImportClick() {
    const std::string name = TrimBlanks(QStringToAnsi(edtFileToImport->text()));
    // Shows the name as it will be used. If only blanks were typed, this empties the box, and
    // edtFileToImportChange disables Import again.
    edtFileToImport->setText(AnsiToQString(name));
    FileToImport = name;
    SaveFileNameSetting(kFormName, ImportFileNameSetting, name, settings_);
    if (!CheckImportFileName(name, CurrentPrompt())) {
        edtFileToImport->setFocus();
        return;
    }
    // Reached only with an accepted name. The options are copied here and nowhere else, so ticking
    // a box has no effect on the fields until Import succeeds.
    Canceled = false;
    AttemptToPlacePlateThicknessBeforeWidth = cbStandardizeImportedPlates->isChecked();
    AttemptToPlaceCheckeredPlateThicknessBeforeWidth = cbStandardizeImportedCheckeredPlates->isChecked();
    AttemptToPlaceBarWidthBeforeThickness = cbStandardizeImportedBars->isChecked();
    accept();
}

// Sets Canceled again because an earlier Import of the same dialog may have cleared it. The base
// class's reject is named explicitly: a plain reject() would come back here through the override
// below, without end.
void TImportData::btbtnCancelClick() {
    Canceled = true;
    QDialog::reject();
}

// QDialog calls this for Escape and when the window is closed, so those routes set Canceled just
// as the button does.
void TImportData::reject() {
    RunGuarded([this] { btbtnCancelClick(); });
}

} // namespace twk
