/*
 * Lets the user edit a job's length-nesting values in memory and writes them when OK is pressed.
 * The first show starts a timer whose handler reads the job's values and fills the grid. Each
 * editing command then remembers the selected row, changes Values() through a child dialog or the
 * stored defaults, and has LoadGrid rebuild the display. ChangesFlag() links these steps: it
 * decides whether OK writes at all, and whether Cancel and Load Defaults ask first.
 */
#include "nesting/ui/TfrmLengthNestingValuesMainScreen.h"

#include "core/Files.h"
#include "core/Globals.h"
#include "core/Version.h"
#include "core/ui/DialogKit.h"
#include "core/ui/GUI.h"
#include "nesting/LengthNestingValuesEditing.h"
#include "nesting/ui/TfrmLengthNestingValuesEditingScreen.h"
#include "nesting/ui/TfrmLengthNestingValuesShopLimits.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ui/BorderIcons.h"
#include "platform/ui/ModalRunner.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace twk {

TfrmLengthNestingValuesMainScreen::TfrmLengthNestingValuesMainScreen(TLengthNestingValues &values,
                                                                     std::string dataRoot,
                                                                     const TFolderAndJobCombo &job,
                                                                     QWidget *parent)
    : QDialog(parent), values_(values), dataRoot_(std::move(dataRoot)), job_(job) {
    setObjectName("frmLengthNestingValuesMainScreen");
    setWindowTitle("Length-Nesting Values");
    SetBorderIcons(this, TBorderIcons::None);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName("ListView1");
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The order of these eight headings must match the texts that LengthNestingRowTexts returns.
    // The trailing spaces widen the stock lengths column, since columns are sized to their
    // contents, headings included.
    ListView1->setHeaderLabels({"Material Type   ", "Stock Lengths" + QString(33, ' '), "Preferred Stock",
                                "Cut Width", "Milling Clearance", "Squaring Clearance", "Safety Buffer",
                                "Nest Camber"});
    ListView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    pmnuEditSelectedType = PopupMenu1->addAction("Edit Parameters for Selected Type");
    pmnuEditSelectedType->setObjectName("pmnuEditSelectedType");
    // The group's caption labels, value labels and button are built together; only the parts this
    // screen updates or connects are kept as members.
    const TShopLimitsGroup limits = NewShopLimitsGroup(
        this, {"", "", "Absolute longest stock length:", "Preferred longest stock length:", "lblAbsoluteLongestStock",
               "lblPreferredLongestStock"});
    lblAbsoluteLongestStock = limits.AbsoluteValue;
    lblPreferredLongestStock = limits.PreferredValue;
    btnEditShopLimits = limits.EditShopLimits;
    btnEditSelectedType = NewButton(this, "btnEditSelectedType", "Edit Parameters for SelectedType");
    btnOk = NewButton(this, "btnOk", "OK");
    btnOk->setDefault(true);
    btnLoadDefaults = NewButton(this, "btnLoadDefaults", "Load Defaults");
    btnCancel = NewButton(this, "btnCancel", "Cancel");
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(limits.Group);
    bottom->addStretch();
    bottom->addWidget(NewButtonRow(this, {btnEditSelectedType, btnOk, btnLoadDefaults, btnCancel}), 0,
                      Qt::AlignBottom);
    auto *form = new QVBoxLayout(this);
    form->addWidget(ListView1, 1);
    form->addLayout(bottom);
    OpenAtDesignedSize(this, 1000, 560);
    Timer1 = new QTimer(this);
    // One shot per start, so the job is read once; the delay lets the window appear before the
    // reading begins.
    Timer1->setSingleShot(true);
    Timer1->setInterval(300);

    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, Guarded([this] { ListView1SelectItem(); }));
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, Guarded([this] { ListView1DblClick(); }));
    // The requested position is relative to the tree's viewport, not to the tree widget, so it has
    // to be mapped through the viewport for the menu to open under the pointer.
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at)); });
    connect(pmnuEditSelectedType, &QAction::triggered, this, Guarded([this] { pmnuEditSelectedTypeClick(); }));
    connect(btnEditSelectedType, &QPushButton::clicked, this, Guarded([this] { btnEditSelectedTypeClick(); }));
    connect(btnEditShopLimits, &QPushButton::clicked, this, Guarded([this] { btnEditShopLimitsClick(); }));
    connect(btnLoadDefaults, &QPushButton::clicked, this, Guarded([this] { btnLoadDefaultsClick(); }));
    connect(btnOk, &QPushButton::clicked, this, Guarded([this] { btnOkClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, Guarded([this] { btnCancelClick(); }));
    ChangesFlag() = false;
    // Makes the first LoadGrid select the top row.
    rememberedRow = 0;
}

void TfrmLengthNestingValuesMainScreen::ListView1DblClick() {
    if (SelectedRow() >= 0)
        EditSelectedType();
}

void TfrmLengthNestingValuesMainScreen::btnEditSelectedTypeClick() {
    EditSelectedType();
}

void TfrmLengthNestingValuesMainScreen::pmnuEditSelectedTypeClick() {
    EditSelectedType();
}

void TfrmLengthNestingValuesMainScreen::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // A later show must not start the timer again, because reading the job anew would replace
    // edits held in Values().
    if (!OnShowEventPreviouslyEncountered) {
        OnShowEventPreviouslyEncountered = true;
        Timer1->start();
    }
}

// Reads the job's values with the form disabled, so nothing can be edited until they have arrived.
// On failure the form is enabled again and the exception passed on to the guarded connection, and
// the grid is left unfilled.
void TfrmLengthNestingValuesMainScreen::Timer1Timer() {
    DisableFormWhileBusy(this, nullptr, Qt::WaitCursor);
    const TFolderAndJobCombo &job = job_;
    try {
        ReadLengthNestingValues(dataRoot_, job.Folder.Index, job.Job.Index, Values(), CurrentPrompt());
    } catch (...) {
        EnableFormAfterBusy(this, Qt::ArrowCursor, ListView1);
        throw;
    }
    EnableFormAfterBusy(this, Qt::ArrowCursor, ListView1);
    // Must follow the enabling: LoadGrid gives the list the focus, which a disabled widget does
    // not accept.
    LoadGrid();
}

int TfrmLengthNestingValuesMainScreen::SelectedRow() const {
    const auto selected = ListView1->selectedItems();
    // The list allows a single selection, so the first selected item is the only one; -1 stands
    // for none.
    return selected.isEmpty() ? -1 : ListView1->indexOfTopLevelItem(selected.front());
}

// Rebuilds all rows from Values() and selects rememberedRow again, because clearing the list loses
// the selection. Callers therefore set rememberedRow beforehand. A value of -1 matches no row and
// leaves nothing selected.
void TfrmLengthNestingValuesMainScreen::LoadGrid() {
    ListView1->clear();
    const TLengthNestingValues &values = Values();
    for (int row = 0; row < LengthNestingRowCount; ++row) {
        // Passing the list as parent adds the item at once, which setSelected below depends on.
        auto *item = new QTreeWidgetItem(ListView1);
        const auto texts = LengthNestingRowTexts(LengthNestingRowMaterialType(row), values);
        for (int column = 0; column < 8; ++column)
            item->setText(column, QString::fromStdString(texts[static_cast<std::size_t>(column)]));
        if (row == rememberedRow)
            item->setSelected(true);
    }
    // The limits are held in sixteenths and displayed in whole feet units, hence the division.
    lblAbsoluteLongestStock->setText(QString::number(values.AbsoluteLongestStock / SixteenthsPerFoot));
    lblPreferredLongestStock->setText(QString::number(values.PreferredLongestStock / SixteenthsPerFoot));
    // Called directly so that the edit button and menu entry are right even if no selection signal
    // was sent, as when no row is selected.
    ListView1SelectItem();
    ListView1->setFocus();
}

void TfrmLengthNestingValuesMainScreen::ListView1SelectItem() {
    const bool any = SelectedRow() >= 0;
    btnEditSelectedType->setEnabled(any);
    pmnuEditSelectedType->setEnabled(any);
}

// Edits the selected type on copies of its values, so nothing reaches Values() until the editor
// has closed with ChangesMade set. The button, the menu entry and a double click all lead here.
void TfrmLengthNestingValuesMainScreen::EditSelectedType() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    rememberedRow = row;
    // The value arrays are indexed by material type, not by grid row, so the row has to be
    // translated first.
    const int t = LengthNestingRowMaterialType(row);
    TLengthNestingValues &v = Values();
    TfrmLengthNestingValuesEditingScreen editor(this);
    editor.stock_length = v.StockLengths[t];
    editor.cut_width = v.CutWidth[t];
    editor.mill = v.MillingClearance[t];
    editor.square = v.SquaringClearance[t];
    editor.buffer = v.SafetyBuffer[t];
    editor.nest_camber = v.NestCamber[t];
    editor.preferred_stock = v.PreferredStock[t];
    // Like the values above, this must be set before the editor is shown: its first show uses the
    // type for the title and for the camber option.
    editor.MaterialType = t;
    ShowModal(editor);
    // The modal result is not needed, since cancelling the editor clears ChangesMade.
    if (editor.ChangesMade) {
        ChangesFlag() = true;
        v.StockLengths[t] = editor.stock_length;
        v.CutWidth[t] = editor.cut_width;
        v.MillingClearance[t] = editor.mill;
        v.SquaringClearance[t] = editor.square;
        v.SafetyBuffer[t] = editor.buffer;
        v.NestCamber[t] = editor.nest_camber;
        v.PreferredStock[t] = editor.preferred_stock;
    }
    LoadGrid();
}

void TfrmLengthNestingValuesMainScreen::btnEditShopLimitsClick() {
    rememberedRow = SelectedRow();
    TLengthNestingValues &v = Values();
    TfrmLengthNestingValuesShopLimits limits(this);
    limits.AbsoluteLongestStock = v.AbsoluteLongestStock;
    limits.PreferredLongestStock = v.PreferredLongestStock;
    ShowModal(limits);
    // The comparison has to come before the copying below, which would make both sides equal and
    // hide the change.
    if (limits.AbsoluteLongestStock != v.AbsoluteLongestStock ||
        limits.PreferredLongestStock != v.PreferredLongestStock)
        ChangesFlag() = true;
    v.AbsoluteLongestStock = limits.AbsoluteLongestStock;
    v.PreferredLongestStock = limits.PreferredLongestStock;
    LoadGrid();
}

void TfrmLengthNestingValuesMainScreen::btnLoadDefaultsClick() {
    // Asks only when there are unsaved edits that the defaults would overwrite.
    if (ChangesFlag() && !AskYesNo(LoadDefaultsQuestionText))
        return;
    rememberedRow = SelectedRow();
    // The defaults are read into the screen's state; the job's own file is never touched.
    ReadDefaultLengthNestingValues(dataRoot_, Values(), CurrentPrompt());
    LoadGrid();
    // Set after the reading has succeeded, so that OK writes the loaded defaults to the job; if
    // the reading throws, the flag keeps its earlier state.
    ChangesFlag() = true;
}

void TfrmLengthNestingValuesMainScreen::btnOkClick() {
    // Without changes nothing is written and the question about defaults is not asked.
    if (ChangesFlag()) {
        const bool asDefaults = AskYesNo(SaveAsDefaultsQuestionText());
        const TFolderAndJobCombo &job = job_;
        // If writing throws, accept() is not reached, so the dialog stays open with the edits and
        // the flag intact.
        WriteLengthNestingValues(dataRoot_, job.Folder.Index, job.Job.Index, Values(), asDefaults, CurrentPrompt());
    }
    accept();
}

// Leaves without writing; the question appears only when there are edits to lose, and answering no
// keeps the dialog open.
void TfrmLengthNestingValuesMainScreen::btnCancelClick() {
    if (ChangesFlag() && !AskYesNo(CancelChangesText))
        return;
    QDialog::reject();
}

} // namespace twk
