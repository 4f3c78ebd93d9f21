/*
 * Lets the user edit the stock plates, longest stock lengths and default grades that one job's
 * plate nesting works with. Editor holds the values and ListView1 shows the stocks, row n being
 * record n, so inserting, editing and removing change Editor first and then the same row. Cut,
 * copy, paste and delete go from buttons, menus and keys to ListEditor, which reaches back through
 * TStockRows; new and edited stocks pass through an entry form. The constructor builds the window
 * and leaves it disabled, the first show starts a timer, and that timer loads the stocks and
 * enables the window. Saving, sorting and loading defaults run inside RunBusy, while Editor.Busy
 * and MainFormGUIDisabled tell the other handlers what is under way.
 */
#include "nesting/ui/TfrmPlateNestingValues.h"

#include "core/DisplayStyles.h"
#include "core/FixedPitchFonts.h"
#include "core/Globals.h"
#include "core/ItemListStatus.h"
#include "core/Jobs.h"
#include "core/ListEditing.h"
#include "core/ProgramClipboard.h"
#include "core/UserSettings.h"
#include "core/Version.h"
#include "core/ui/DialogKit.h"
#include "core/ui/FormSettings.h"
#include "core/ui/GUI.h"
#include "core/ui/ListViewOps.h"
#include "materials/ItemLine.h"
#include "nesting/ui/TStockListProgressBar.h"
#include "nesting/ui/TfrmEnterEditPlateNestingStock.h"
#include "nesting/ui/TfrmPlateNestingValuesShopLimits.h"
#include "nesting/ui/TfrmSetDefaultGradesForPlateNestingStocks.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/Prompt.h"
#include "platform/ScopeExit.h"
#include "platform/ui/BorderIcons.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/QtEventPump.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace twk {

namespace {

// Must match the number of header labels set in BuildListView. FillRow uses it as a bound: column
// 0 takes the caption, which leaves room for eight sub-items.
constexpr int kColumns = 9;

// The menu owns the action it creates. The object name is set apart from the caption, so a caption
// can be reworded without changing how the action is found by name.
QAction *NewAction(QMenu *menu, const char *name, const char *caption) {
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

// The window back after a long operation, whatever way it ended (it never throws).
void BringWindowBack(TfrmPlateNestingValues &form) {
    // This runs from TScopeExit, possibly while an exception is already unwinding, when a second
    // one leaving a destructor would end the program; hence the guard. During a sort or a loading
    // of defaults it runs twice, once as LoadOrReloadMainDisplay ends and once as RunBusy ends, so
    // its steps must bear repeating.
    RunGuarded([&form] {
        form.lblProgressHeader->hide();
        form.ProgressBar1->hide();
        form.EnableMainFormGUI();
    });
}

} // namespace

// The order of the steps matters. ListEditor gets its list before it builds its buttons,
// LayOutForm places widgets that must exist by then, WireEvents connects the menus and timers made
// just before it, and FormCreate comes last because it stops the timers and disables the finished
// controls. Nothing is read from the job yet; that waits until the window is shown.
TfrmPlateNestingValues::TfrmPlateNestingValues(TSettingsList &settings, const TSystemOptions &options,
                                               const std::string &dataRoot, const TFolderAndJobCombo &job,
                                               QWidget *owner, TMomentClock clock)
    : QDialog(owner), settings_(settings), options_(options) {
    Editor.Clock = std::move(clock);
    setObjectName("frmPlateNestingValues");
    setWindowTitle("Edit Plate-Nesting Values");
    SetBorderIcons(this, TBorderIcons::Close);
    BuildMainMenu();
    QWidget *topPanel = BuildProgressPanel();
    BuildListView();
    QGroupBox *insertGroup = BuildCommandButtons();
    QGroupBox *positionGroup = BuildInsertPositionGroup();
    QGroupBox *infoGroup = BuildListInfoGroup();
    QGroupBox *limitsGroup = BuildShopLimitsGroup();
    BuildClosingButtons();
    LayOutForm(topPanel, insertGroup, positionGroup, infoGroup, limitsGroup);
    btnDummyButtonForActivatingAccelerators = NewButton(this, "btnDummyButtonForActivatingAccelerators", "");
    btnDummyButtonForActivatingAccelerators->hide();

    BuildPopupMenu();

    // Both timers are single-shot and are started by FormShow, so the stocks load once the event
    // loop runs and not inside the constructor.
    tmrActivateAccelerators = new QTimer(this);
    tmrActivateAccelerators->setSingleShot(true);
    tmrLoadPlateNestingValuesAtFormStartup = new QTimer(this);
    tmrLoadPlateNestingValuesAtFormStartup->setSingleShot(true);

    WireEvents();

    // Installed after the build, since findChildren sees just the widgets that exist now. It
    // searches recursively, so buttons inside the group boxes are covered too. Through this filter
    // F2, F3, F5 and the clipboard keys work while a button has the focus and not the list; a
    // control added later needs its own filter.
    ListView1->installEventFilter(this);
    for (QWidget *child : findChildren<QWidget *>())
        if (qobject_cast<QPushButton *>(child) || qobject_cast<QRadioButton *>(child))
            child->installEventFilter(this);

    bool warn = false;
    ListView1->setFont(FixedPitchListFont(ListView1, warn));
    for (int column = 0; column < kColumns; ++column)
        AutoSizeListColumn(ListView1, column);

    // Where the stocks are read from and written to. It is set before the load timer can fire, and
    // saving, sorting, loading defaults and closing use the same value.
    Job = {dataRoot, job.Folder.Index, job.Job.Index};
    FormCreate();
}

// The menu bar is made here but gets its place in LayOutForm. Its actions run the same handlers as
// the matching buttons, connected in WireEvents.
void TfrmPlateNestingValues::BuildMainMenu() {
    MainMenu1 = new QMenuBar(this);
    QMenu *file = MainMenu1->addMenu("&File");
    LoadDefaults1 = NewAction(file, "LoadDefaults1", "Load Defaults");
    ExitProg = NewAction(file, "ExitProg", "&Exit");
    // Alt+F4 arrives as this action, which calls close(), so it passes through closeEvent and its
    // questions like Done and Escape.
    ExitProg->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    QMenu *sorting = MainMenu1->addMenu("&Sorting");
    SortPlateNestingValues1 = NewAction(sorting, "SortPlateNestingValues1", "Sort Plate Nesting Values");
    QMenu *list = MainMenu1->addMenu("&List");
    ChangeListForegroundColor1 =
        NewAction(list, "ChangeListForegroundColor1", "Change list's foreground color");
    ChangeListBackgroundColor1 =
        NewAction(list, "ChangeListBackgroundColor1", "Change list's background color");
}

QWidget *TfrmPlateNestingValues::BuildProgressPanel() {
    // The bar goes where the running task's label leaves room, so the top panel has no layout;
    // it spans the whole client width, as the bar's right end is measured from the window's.
    auto *topPanel = new QWidget(this);
    topPanel->setFixedHeight(26);
    lblProgressHeader = NewLabel(topPanel, "lblProgressHeader", "");
    lblProgressHeader->move(8, 4);
    lblProgressHeader->hide();
    ProgressBar1 = new QProgressBar(topPanel);
    ProgressBar1->setObjectName("ProgressBar1");
    // A starting place only. PrepareTaskLabelAndGauge later works out the left edge and width from
    // the label's text and keeps the top of 2 and the height of 20 given here.
    ProgressBar1->setGeometry(420, 2, 636, 20);
    ProgressBar1->hide();
    return topPanel;
}

void TfrmPlateNestingValues::BuildListView() {
    ListView1 = new QTreeWidget(this);
    // ListEditor needs its list and its row adapter before BuildCommandButtons and the two group
    // builders call into it. stockRows_ is what its commands use to reach Editor and the rows of
    // this window.
    ListEditor.List = ListView1;
    ListEditor.SetRows(stockRows_);
    ListView1->setObjectName("ListView1");
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setToolTip("Multiple selections can be made with Shift-Click and Ctrl-Click.");
    // The order of the captions is the order in which FillRow writes the texts. The trailing
    // blanks belong to the captions and make the header text wider than its words.
    ListView1->setHeaderLabels({"Item", "Qty.", "Type", "Description                   ", "Length       ",
                                "Grade         ", "Camber/M.O.", "Cut/Kerf", "Allow Flips?"});
    // Right-aligned like the quantities below it, which FillRow aligns item by item.
    ListView1->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    ListView1->header()->setStretchLastSection(false);
    // With this policy the list emits customContextMenuRequested instead of handling the menu
    // itself; WireEvents answers that signal by opening PopupMenu1.
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    {
        // Dark text on the light list whatever the style's text colour: a light style text
        // on this fixed background could hardly be read.
        QPalette palette = ListView1->palette();
        // Starting colours. FormShow restores the user's colours after this, and ChangeListColor
        // changes the same two roles, Base and Text.
        palette.setColor(QPalette::Base, QColor(235, 255, 255));
        palette.setColor(QPalette::Text, QColor(Qt::black));
        ListView1->setPalette(palette);
    }
}

QGroupBox *TfrmPlateNestingValues::BuildCommandButtons() {
    // Select All, the clipboard buttons, the insert-position choices and the info labels belong to
    // ListEditor; the rest are members of this window. Just the group box is returned, because
    // LayOutForm can reach the other buttons through members.
    ListEditor.BuildSelectAllButton(this, true);
    QGroupBox *insertGroup = NewGroup(this, "", "Stock Type to Insert");
    btnInsertPlate = NewButton(insertGroup, "btnInsertPlate", "&Plate");
    btnInsertCheckeredPlate = NewButton(insertGroup, "btnInsertCheckeredPlate", "Checkered Plate");
    btnInsertBarGrating = NewButton(insertGroup, "btnInsertBarGrating", "Bar &Grating");
    StackInColumn(insertGroup, {btnInsertPlate, btnInsertCheckeredPlate, btnInsertBarGrating});
    btnRepeatPreviousEntry = NewButton(this, "btnRepeatPreviousEntry", "Repeat Previous Entry (F5)");
    btnEditSelectedItem = NewButton(this, "btnEditSelectedItem", "Edit Selected Item");
    btnDeleteSelectedItems = NewButton(this, "btnDeleteSelectedItems", "Delete Selected Item(s)");
    ListEditor.BuildClipboardButtons(this, true);
    btnSetDefaultGrades = NewButton(this, "btnSetDefaultGrades", "Set Default Grades");
    return insertGroup;
}

QGroupBox *TfrmPlateNestingValues::BuildInsertPositionGroup() {
    QGroupBox *positionGroup = NewGroup(this, "", "Insert Position");
    // ListEditor makes the three choices, since it works out the insertion point from them. They
    // are wired to UpdateStatusLabels, so the line shown for the next insertion follows the
    // choice.
    ListEditor.BuildInsertPositionChoices(positionGroup);
    StackInColumn(positionGroup, {ListEditor.rbInsertAboveCurrentSelection,
                                  ListEditor.rbInsertBelowCurrentSelection, ListEditor.rbAddToEndOfList});
    return positionGroup;
}

QGroupBox *TfrmPlateNestingValues::BuildListInfoGroup() {
    QGroupBox *infoGroup = NewGroup(this, "", "Material List Info");
    ListEditor.BuildListInfoLabels(infoGroup);
    // The two arrays run in parallel: captions[i] belongs to values[i], so both must keep the same
    // order and length as the loop's count of three.
    QLabel *captions[] = {ListEditor.lblLineCountCaption, ListEditor.lblLineRangeInViewCaption,
                          ListEditor.lblLineAtWhichNextItemWillBeInsertedCaption};
    QLabel *values[] = {ListEditor.lblLineCount, ListEditor.lblLineRangeInView,
                        ListEditor.lblLineAtWhichNextItemWillBeInserted};
    auto *info = new QVBoxLayout(infoGroup);
    for (int i = 0; i < 3; ++i) {
        // Each value 5 pixels right of its own caption, not in a column of its own.
        auto *line = new QHBoxLayout;
        line->setSpacing(5);
        line->addWidget(captions[i]);
        // Room for a range with five digits on both sides, so the label keeps its width while the
        // list is scrolled from, say, 1..20 to 10001..10020.
        values[i]->setMinimumWidth(values[i]->fontMetrics().horizontalAdvance("00000..00000"));
        line->addWidget(values[i], 1);
        info->addLayout(line);
    }
    return infoGroup;
}

QGroupBox *TfrmPlateNestingValues::BuildShopLimitsGroup() {
    // The helper builds the group and hands back the widgets this window goes on using: the two
    // value labels, filled by UpdateShopLimitLabels, and the button that opens the limits dialog.
    const TShopLimitsGroup limits = NewShopLimitsGroup(
        this, {"lblAbsoluteLongestStockLength", "lblPreferredLongestStockLength", "Absolute longest stock (ft):",
               "Preferred longest stock (ft):", "lblAbsoluteLongestStockLengthValue",
               "lblPreferredLongestStockLengthValue"});
    lblAbsoluteLongestStockLengthValue = limits.AbsoluteValue;
    lblPreferredLongestStockLengthValue = limits.PreferredValue;
    btnEditShopLimits = limits.EditShopLimits;
    return limits.Group;
}

void TfrmPlateNestingValues::BuildClosingButtons() {
    btnLoadDefaults = NewButton(this, "btnLoadDefaults", "Load Defaults");
    btnSortStocks = NewButton(this, "btnSortStocks", "Sort Stocks");
    btbtnDone = NewButton(this, "btbtnDone", "Done");
    // As the default button, Done answers Enter when no other button takes the key.
    btbtnDone->setDefault(true);
    btbtnDone->setToolTip("Clicking \"Done\" closes this dialog after you are finished making changes.");
}

// Nests the layouts: the list beside the command column, below them the groups beside the closing
// buttons, and above both the menu bar and progress panel. The list has the stretch in both
// directions, so it gains the space when the window grows. The widgets must have been built before
// this is called.
void TfrmPlateNestingValues::LayOutForm(QWidget *topPanel, QGroupBox *insertGroup, QGroupBox *positionGroup,
                                        QGroupBox *infoGroup, QGroupBox *limitsGroup) {
    // The gaps of the button column's design, wider than a style's usual spacing.
    auto *commands = new QVBoxLayout;
    commands->setSpacing(6);
    commands->addWidget(ListEditor.btnSelectAllItems);
    commands->addWidget(insertGroup);
    for (QPushButton *button : {btnRepeatPreviousEntry, btnEditSelectedItem, btnDeleteSelectedItems})
        commands->addWidget(button);
    commands->addSpacing(8);
    for (QPushButton *button :
         {ListEditor.btnCutSelectedItemsToClipboard, ListEditor.btnCopySelectedItemsToClipboard,
          ListEditor.btnPasteAtInsertionPoint})
        commands->addWidget(button);
    commands->addSpacing(8);
    commands->addWidget(btnSetDefaultGrades);
    commands->addStretch();
    auto *middle = new QHBoxLayout;
    middle->addWidget(ListView1, 1);
    middle->addLayout(commands);
    auto *closing = new QVBoxLayout;
    closing->setSpacing(6);
    closing->addWidget(btnLoadDefaults);
    closing->addWidget(btnSortStocks);
    closing->addStretch();
    closing->addWidget(btbtnDone);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(positionGroup);
    bottom->addWidget(infoGroup);
    bottom->addWidget(limitsGroup);
    bottom->addStretch();
    bottom->addLayout(closing);
    auto *body = new QVBoxLayout;
    body->addLayout(middle, 1);
    body->addLayout(bottom);
    auto *form = new QVBoxLayout(this);
    // Without margins the top panel starts at the window's left edge and has its full width.
    // PrepareTaskLabelAndGauge relies on this when it mixes a label position inside the panel with
    // the width of the window. The body gets margins of its own below.
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->setMenuBar(MainMenu1);
    form->addWidget(topPanel);
    form->addLayout(body, 1);
    body->setContentsMargins(8, 4, 8, 8);
    OpenAtDesignedSize(this, 1064, 668);
}

void TfrmPlateNestingValues::BuildPopupMenu() {
    // These actions are separate objects from the buttons and the main menu's actions, so a
    // command's enabled state has to be set on both. EnableMainFormGUI,
    // UpdateGUIBasedOnListViewSelection and EnablePaste do so in pairs; a new command in this menu
    // needs the same.
    PopupMenu1 = new QMenu(this);
    pmnuSelectAllItems = NewAction(PopupMenu1, "pmnuSelectAllItems", "Select All Items");
    pmnuRepeatPreviousEntry = NewAction(PopupMenu1, "pmnuRepeatPreviousEntry", "Repeat Previous Entry (F5)");
    pmnuEditSelectedItem = NewAction(PopupMenu1, "pmnuEditSelectedItem", "Edit Selected Item");
    pmnuDeleteSelectedItems = NewAction(PopupMenu1, "pmnuDeleteSelectedItems", "Delete Selected Item(s)");
    PopupMenu1->addSeparator();
    pmnuCutSelectedItemsToClipboard =
        NewAction(PopupMenu1, "pmnuCutSelectedItemsToClipboard", "Cut Selected Item(s) to Clipboard");
    pmnuCopySelectedItemsToClipboard =
        NewAction(PopupMenu1, "pmnuCopySelectedItemsToClipboard", "Copy Selected Item(s) to Clipboard");
    pmnuPasteatInsertionPoint =
        NewAction(PopupMenu1, "pmnuPasteatInsertionPoint", "Paste at Insertion Point");
    PopupMenu1->addSeparator();
    pmnuChangeListForegroundColor =
        NewAction(PopupMenu1, "pmnuChangeListForegroundColor", "Change list's foreground color");
    pmnuChangeListBackgroundColor =
        NewAction(PopupMenu1, "pmnuChangeListBackgroundColor", "Change list's background color");
}

void TfrmPlateNestingValues::WireEvents() {
    // Guarded wraps each handler connected here, so that an exception does not travel out through
    // Qt's signal delivery. Passing this as context drops the connections together with the
    // window.
    auto wire = [this](auto *sender, auto signal, auto handler) {
        connect(sender, signal, this, Guarded(handler));
    };
    wire(tmrActivateAccelerators, &QTimer::timeout, [this] { tmrActivateAcceleratorsTimer(); });
    wire(tmrLoadPlateNestingValuesAtFormStartup, &QTimer::timeout,
         [this] { tmrLoadPlateNestingValuesAtFormStartupTimer(); });
    // Menu actions and their handlers as one table. Commands on rows go to ListEditor; commands
    // that need a dialog or the job's files go to methods of this window.
    for (auto [action, handler] : std::initializer_list<std::pair<QAction *, std::function<void()>>>{
             {pmnuSelectAllItems, [this] { ListEditor.Commands().SelectAll(); }},
             {pmnuRepeatPreviousEntry, [this] { btnRepeatPreviousEntryClick(); }},
             {pmnuEditSelectedItem, [this] { btnEditSelectedItemClick(); }},
             {pmnuDeleteSelectedItems, [this] { ListEditor.Commands().Delete(); }},
             {pmnuCutSelectedItemsToClipboard, [this] { ListEditor.Commands().Cut(); }},
             {pmnuCopySelectedItemsToClipboard, [this] { ListEditor.Commands().Copy(); }},
             {pmnuPasteatInsertionPoint, [this] { ListEditor.Commands().Paste(); }},
             {pmnuChangeListForegroundColor, [this] { ChangeListColor(true); }},
             {pmnuChangeListBackgroundColor, [this] { ChangeListColor(false); }},
             {ChangeListForegroundColor1, [this] { ChangeListColor(true); }},
             {ChangeListBackgroundColor1, [this] { ChangeListColor(false); }},
             {LoadDefaults1, [this] { btnLoadDefaultsClick(); }},
             {SortPlateNestingValues1, [this] { btnSortStocksClick(); }},
             {ExitProg, [this] { close(); }}})
        wire(action, &QAction::triggered, handler);
    for (auto [button, handler] : std::initializer_list<std::pair<QPushButton *, std::function<void()>>>{
             {ListEditor.btnSelectAllItems, [this] { ListEditor.Commands().SelectAll(); }},
             {btnInsertPlate, [this] { btnInsertClick(btnInsertPlate, mtPlate); }},
             {btnInsertCheckeredPlate, [this] { btnInsertClick(btnInsertCheckeredPlate, mtCheckeredPlate); }},
             {btnInsertBarGrating, [this] { btnInsertClick(btnInsertBarGrating, mtBarGrating); }},
             {btnRepeatPreviousEntry, [this] { btnRepeatPreviousEntryClick(); }},
             {btnEditSelectedItem, [this] { btnEditSelectedItemClick(); }},
             {btnDeleteSelectedItems, [this] { ListEditor.Commands().Delete(); }},
             {ListEditor.btnCutSelectedItemsToClipboard, [this] { ListEditor.Commands().Cut(); }},
             {ListEditor.btnCopySelectedItemsToClipboard, [this] { ListEditor.Commands().Copy(); }},
             {ListEditor.btnPasteAtInsertionPoint, [this] { ListEditor.Commands().Paste(); }},
             {btnEditShopLimits, [this] { btnEditShopLimitsClick(); }},
             {btnSetDefaultGrades, [this] { btnSetDefaultGradesClick(); }},
             {btnLoadDefaults, [this] { btnLoadDefaultsClick(); }},
             {btnSortStocks, [this] { btnSortStocksClick(); }},
             {btbtnDone, [this] { btbtnDoneClick(); }}})
        wire(button, &QPushButton::clicked, handler);
    // While a cut or delete removes rows one by one, the selection may change at each step, so
    // nothing is refreshed until RowsRemoved does it once at the end. While the window is disabled
    // the buttons are left alone too, because updating them here could enable a command in the
    // middle of a load or save.
    wire(ListView1, &QTreeWidget::itemSelectionChanged, [this] {
        if (!MainFormGUIDisabled && !Editor.Busy.Cut && !Editor.Busy.Delete)
            UpdateGUIBasedOnListViewSelection(ListView1);
        if (!Editor.Busy.Cut && !Editor.Busy.Delete)
            UpdateStatusLabels();
    });
    wire(ListView1, &QTreeWidget::itemDoubleClicked, [this] { btnEditSelectedItemClick(); });
    // Scrolling changes which lines are in view, and the info labels show that range.
    wire(ListView1->verticalScrollBar(), &QScrollBar::valueChanged, [this] { UpdateStatusLabels(); });
    // The position arrives in the coordinates of the list's viewport, so the viewport does the
    // mapping to the screen; mapping from the list itself would be off by the header's height.
    connect(ListView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at)); });
    // A change of choice toggles two buttons, the one going off and the one coming on, so the
    // labels can be refreshed twice. The second refresh sees the final state.
    for (QRadioButton *radio : {ListEditor.rbInsertAboveCurrentSelection,
                                ListEditor.rbInsertBelowCurrentSelection, ListEditor.rbAddToEndOfList})
        wire(radio, &QRadioButton::toggled, [this] { UpdateStatusLabels(); });
}

TfrmPlateNestingValues::~TfrmPlateNestingValues() {
    // The paste is abandoned first because deleting the entry form emits destroyed, and the
    // handler set in EntryForm would otherwise find a waiting row and schedule its continuation.
    ListEditor.Commands().AbandonPaste();
    // Deleted here and not left to the parent's clean-up, which runs after the members are gone:
    // the form's destroyed signal still calls into ListEditor.
    delete frmEnterEditPlateNestingStock.data();
    // Released before its values were loaded: the hourglass of the start goes with it.
    if (MainFormGUIDisabled)
        SetScreenCursor(crDefault);
}

// ---------------------------------------------------------------------------------------
// Opening

void TfrmPlateNestingValues::FormCreate() {
    // Sets the state before anything is loaded: no earlier entry to repeat, an empty clipboard, no
    // changes and no command running.
    ColorDialogTitleCaption.clear();
    tmrActivateAccelerators->stop();
    tmrLoadPlateNestingValuesAtFormStartup->stop();
    // The control that gets the focus when the window is enabled again. btnInsertClick replaces it
    // with the insert button last used.
    ButtonToFocusWhenEnablingForm = btnInsertPlate;
    btnRepeatPreviousEntry->setEnabled(false);
    pmnuRepeatPreviousEntry->setEnabled(false);
    Editor.PreviousEntryAvailable = false;
    Editor.Busy = {};
    Editor.ChangesSinceSave = 0;
    Editor.Changed = false;
    // The starting moment for AutomaticSaveIsDue. It comes from the injected clock, so the caller
    // decides what time the form sees.
    Editor.TimeOfLastSave = MomentNow(Editor.Clock);
    EnableOrDisableControlsBasedOnItemCount();
    // The window stays disabled under the hourglass until the first load ends and BringWindowBack
    // enables it. The destructor reads this flag to give the cursor back if the window goes away
    // before that.
    MainFormGUIDisabled = true;
    DisableFormControls(this, false, nullptr, crHourGlass);
    Editor.Clipboard.clear();
    Editor.ClipboardHoldsCutStocks = false;
    EnterEditPlateNestingStockFormCreated = false;
}

void TfrmPlateNestingValues::showEvent(QShowEvent *event) {
    // The flag is tested here and again in FormShow, because Qt can send more than one show event
    // to the same window, for example after it was hidden.
    QDialog::showEvent(event);
    if (!OnShowEventPreviouslyEncountered)
        RunGuarded([this] { FormShow(); });
}

void TfrmPlateNestingValues::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    // Set before the work, so that a further show event does not restore the placement or start
    // the timers again, even if a step below throws.
    OnShowEventPreviouslyEncountered = true;
    RestoreFormPlacement(this, settings_, true, false, true, false);
    RestoreListViewColumnWidths(this, ListView1, settings_);
    RestoreListViewForegroundColor(this, ListView1, settings_);
    RestoreControlBackgroundColor(this, ListView1, settings_);
    // The load begins 100 ms after the first timer. Both wait for the event loop, which gives the
    // window a chance to be painted before the list is read.
    tmrActivateAccelerators->start(225);
    tmrLoadPlateNestingValuesAtFormStartup->start(325);
}

void TfrmPlateNestingValues::tmrActivateAcceleratorsTimer() {
    // Qt's accelerators are live from the start: nothing is left to activate.
    tmrActivateAccelerators->stop();
}

void TfrmPlateNestingValues::tmrLoadPlateNestingValuesAtFormStartupTimer() {
    tmrLoadPlateNestingValuesAtFormStartup->stop();
    // Set before the first row is filled: both flags are passed to ShowStockPlateInList for each
    // row and copied into each entry form.
    inches_plate_nesting_values = false;
    metric_plate_nesting_values = false;
    // Loaded ahead of the stocks and kept in Editor, from where new blank stocks and entry forms
    // take their grades.
    LoadDefaultGrades(Job.DataRoot, Job.Folder, Job.Job, Editor.DefaultGrades.Prefixes,
                      Editor.DefaultGrades.Grades, Editor.DefaultGrades.Suffixes);
    ClearListView(ListView1, false);
    UpdateStatusLabels();
    // By the time this returns or throws, BringWindowBack has run, so a failed load also ends with
    // a usable window; the two lines after it are reached just on success.
    LoadOrReloadMainDisplay();
    SetFormCursor(this, crDefault);
    MainFormGUIDisabled = false;
}

// Fits the bar into what the label leaves of the window. A label at x 8 and 200 wide has right()
// 207, so the bar starts at 207 + 1 + 5 = 213; in a window 1064 wide it gets 1064 - 5 - 213 = 846
// and ends 5 pixels before the edge. A caption too long for the window still leaves a bar of 10
// pixels.
void TfrmPlateNestingValues::PrepareTaskLabelAndGauge(QLabel *TaskLabel, const std::string &TaskDescription,
                                                      QProgressBar *ProgressBar) {
    TaskLabel->setText(AnsiToQString(TaskDescription));
    // Must come before geometry() is read, as the label otherwise still has the size of its
    // previous text.
    TaskLabel->adjustSize();
    const int left = TaskLabel->geometry().right() + 1 + 5;
    ProgressBar->setGeometry(left, ProgressBar->y(), std::max(10, width() - 5 - left), ProgressBar->height());
    ProgressBar->setValue(0);
    TaskLabel->show();
}

void TfrmPlateNestingValues::LoadOrReloadMainDisplay() {
    // Declared first and so destroyed last: the progress object is gone before the label and bar
    // are hidden and the controls enabled, also when the load throws.
    const TScopeExit back([this] { BringWindowBack(*this); });
    TStockListProgressBar progress(width(), lblProgressHeader, ProgressBar1);
    Editor.Load(Job, progress, QtEventPump());
    // Waits until Editor.Load has finished, because the caption contains the number of stocks.
    // From here the same bar counts the rows being filled.
    PrepareTaskLabelAndGauge(lblProgressHeader, StocksLoadingCaption(Editor.Count()), ProgressBar1);
    LoadListViewWithPlateNestingValues();
    UpdateShopLimitLabels();
}

void TfrmPlateNestingValues::FillRow(int row) {
    // The row must exist both in the list and in Editor.Values.Records; callers add the item and
    // the record before calling. The number shown is row + 1, so record 0 appears as item 1.
    QTreeWidgetItem *item = ListView1->topLevelItem(row);
    TListRow texts;
    ShowStockPlateInList(texts, inches_plate_nesting_values, metric_plate_nesting_values, row + 1,
                         Editor.Values.Records[static_cast<std::size_t>(row)], false);
    item->setText(0, AnsiToQString(texts.Caption));
    // SubItems are shifted by one, as the caption has column 0: SubItems[0] goes to column 1, and
    // SubItems[7] to column 8, the last. Further texts are dropped.
    for (std::size_t column = 0; column < texts.SubItems.size() && column + 1 < kColumns; ++column)
        item->setText(static_cast<int>(column) + 1, AnsiToQString(texts.SubItems[column]));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
}

void TfrmPlateNestingValues::LoadListViewWithPlateNestingValues() {
    // Rebuilds the rows from Editor without reading a file, which is why RunBusy can use it to
    // show the stocks in memory after a failure. With no stocks the list is left empty and nothing
    // is selected.
    ListView1->clear();
    const int count = Editor.Count();
    if (count == 0)
        return;
    ProgressBar1->setRange(0, count);
    ProgressBar1->show();
    {
        TListUpdateBracket bracket(ListView1);
        for (int row = 0; row < count; ++row) {
            // Constructing the item with the list as parent appends it, which is how FillRow then
            // finds it at this index.
            new QTreeWidgetItem(ListView1);
            FillRow(row);
            // With 600 stocks the bar moves 24 times and pending events are handled twice, at rows
            // 250 and 500. Doing either for each row would slow the filling.
            if ((row + 1) % 25 == 0)
                ProgressBar1->setValue(row + 1);
            if ((row + 1) % 250 == 0)
                ProcessPendingEvents();
        }
    }
    // Done after the bracket's scope has closed. The last row is selected and scrolled into view,
    // so the list opens at its end.
    SelectAndFocusRow(count - 1);
    MakeListItemVisible(ListView1, count - 1);
}

void TfrmPlateNestingValues::UpdateShopLimitLabels() {
    // Lengths are kept with 192 units to the foot, while the captions promise feet: a stored 7680
    // shows as 40.
    lblAbsoluteLongestStockLengthValue->setText(QString::number(Editor.Values.AbsoluteLongestStock / 192));
    lblPreferredLongestStockLengthValue->setText(QString::number(Editor.Values.PreferredLongestStock / 192));
}

// ---------------------------------------------------------------------------------------
// State of the controls

std::vector<int> TfrmPlateNestingValues::SelectedRows() const {
    // The qualification is needed: inside the class the unqualified name finds this method, which
    // hides the free function.
    return twk::SelectedRows(ListView1);
}

void TfrmPlateNestingValues::SelectAndFocusRow(int row) {
    // A row outside the list gives no item and leaves the selection as it is, so an index of -1
    // does nothing.
    QTreeWidgetItem *item = ListView1->topLevelItem(row);
    if (!item)
        return;
    ListView1->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The counterpart of DisableWindow. EnableFormAfterBusy works on the form as a whole, so the lines
// after it set each command again from the selection, the number of rows, the clipboard and the
// previous entry. A new button whose use depends on state has to be added here, or it comes back
// enabled after a save.
void TfrmPlateNestingValues::EnableMainFormGUI() {
    EnableFormAfterBusy(this, crDefault, ButtonToFocusWhenEnablingForm);
    MainFormGUIDisabled = false;
    const bool any = !ListView1->selectedItems().isEmpty();
    for (QPushButton *button :
         {btnEditSelectedItem, btnDeleteSelectedItems, ListEditor.btnCutSelectedItemsToClipboard,
          ListEditor.btnCopySelectedItemsToClipboard})
        button->setEnabled(any);
    for (QAction *action : {pmnuEditSelectedItem, pmnuDeleteSelectedItems, pmnuCutSelectedItemsToClipboard,
                            pmnuCopySelectedItemsToClipboard})
        action->setEnabled(any);
    EnableOrDisableControlsBasedOnItemCount();
    const bool paste = !Editor.Clipboard.empty();
    ListEditor.btnPasteAtInsertionPoint->setEnabled(paste);
    pmnuPasteatInsertionPoint->setEnabled(paste);
    btnRepeatPreviousEntry->setEnabled(Editor.PreviousEntryAvailable);
    pmnuRepeatPreviousEntry->setEnabled(Editor.PreviousEntryAvailable);
    UpdateStatusLabels();
}

void TfrmPlateNestingValues::EnableOrDisableControlsBasedOnItemCount() {
    // Select All needs one row and sorting needs two. Callers therefore run this when the count
    // passes these limits and not after each insertion.
    const int rows = ListView1->topLevelItemCount();
    ListEditor.btnSelectAllItems->setEnabled(rows > 0);
    pmnuSelectAllItems->setEnabled(rows > 0);
    btnSortStocks->setEnabled(rows >= 2);
    SortPlateNestingValues1->setEnabled(rows >= 2);
}

void TfrmPlateNestingValues::UpdateGUIBasedOnListViewSelection(QTreeWidget *Sender) {
    // Editing takes exactly one stock; delete, cut and copy take one or more. With three rows
    // selected, Edit goes off and the others stay on.
    const int selected = static_cast<int>(Sender->selectedItems().size());
    btnEditSelectedItem->setEnabled(selected == 1);
    pmnuEditSelectedItem->setEnabled(selected == 1);
    for (QPushButton *button : {btnDeleteSelectedItems, ListEditor.btnCutSelectedItemsToClipboard,
                                ListEditor.btnCopySelectedItemsToClipboard})
        button->setEnabled(selected > 0);
    for (QAction *action :
         {pmnuDeleteSelectedItems, pmnuCutSelectedItemsToClipboard, pmnuCopySelectedItemsToClipboard})
        action->setEnabled(selected > 0);
}

void TfrmPlateNestingValues::UpdateStatusLabels() {
    // During a cut or delete the list and Editor can briefly hold different numbers of rows.
    // RowsRemoved refreshes the labels afterwards.
    if (Editor.Busy.Cut || Editor.Busy.Delete)
        return;
    ListEditor.UpdateStatusLabels();
}

void TfrmPlateNestingValues::resizeEvent(QResizeEvent *event) {
    // The base class goes first. The labels follow because the window's height decides how many
    // lines are in view.
    QDialog::resizeEvent(event);
    RunGuarded([this] { UpdateStatusLabels(); });
}

void TfrmPlateNestingValues::DisableWindow() {
    // Callers must see to it that EnableMainFormGUI follows: RunBusy does so through its scope
    // exit, and a paste of all stocks through PasteEnded. The flag also keeps the selection
    // handler from enabling buttons meanwhile.
    MainFormGUIDisabled = true;
    DisableFormControls(this, false, nullptr, crHourGlass);
}

// ---------------------------------------------------------------------------------------
// Insertion

void TfrmPlateNestingValues::DetermineInsertionPoint(int &InsertionPoint) {
    InsertionPoint = ListEditor.InsertionPoint();
}

// Judges just the number of stocks already in the list and shows the error box itself, so callers
// need no message of their own. The values of the new stock are checked by the entry form.
TfrmPlateNestingValues::TLimitsError
TfrmPlateNestingValues::CheckLimitsBeforeAddingNewStockPlate(const StockPlateRecord &) {
    if (!Editor.IsFull())
        return TLimitsError::NoLimitsError;
    ShowErrorBox(TooManyStockPlatesMessage());
    return TLimitsError::TooManyPlateNestingStocks;
}

void TfrmPlateNestingValues::RenumberRowsFrom(int row) {
    const int rows = ListView1->topLevelItemCount();
    // The bracket takes effect from 26 rows to renumber. Inserting at index 100 into 120 rows
    // leaves 121, and renumbering from 101 touches 20 rows without it. A start at or past the end,
    // as after adding to the end, changes nothing.
    TListUpdateBracket bracket(ListView1, rows - row > 25);
    for (int r = row; r < rows; ++r)
        ListView1->topLevelItem(r)->setText(0, QString::number(r + 1));
}

void TfrmPlateNestingValues::InsertStockPlate(const StockPlateRecord &NewStockPlate) {
    THourglassGuard hourglass;
    int p = 0;
    // Read before the selection is cleared, as the choices above and below refer to the selected
    // row.
    DetermineInsertionPoint(p);
    ListView1->clearSelection();
    // The record goes into Editor at p before the item goes into the list at p, because FillRow
    // reads the record by the row's index. The rows after p then show numbers one too low until
    // RenumberRowsFrom corrects them.
    Editor.AcceptNewStock(p, NewStockPlate);
    ListView1->insertTopLevelItem(p, new QTreeWidgetItem);
    FillRow(p);
    SelectAndFocusRow(p);
    MakeListItemVisible(ListView1, p);
    RenumberRowsFrom(p + 1);
    UpdateStatusLabels();
}

void TfrmPlateNestingValues::ReleaseEntryForm() {
    // Deleting a null pointer does nothing, so this can be called with no form open. With a form
    // open its destroyed signal fires, which counts as an answer if a pasted row was waiting for
    // it.
    delete frmEnterEditPlateNestingStock.data();
    frmEnterEditPlateNestingStock = nullptr;
    EnterEditPlateNestingStockFormCreated = false;
}

// Gives the entry form for one stock. A modal insert or edit starts with a new form, while a paste
// of many stocks keeps one form and refills it for each. A kept form has the default grades and
// unit flags from when it was created; mode and stock are set on each call.
TfrmEnterEditPlateNestingStock *TfrmPlateNestingValues::EntryForm(TEnterEditImportMode UsageMode,
                                                                  const StockPlateRecord &StockPlate,
                                                                  bool UseAutomaticEntryForm) {
    if (!UseAutomaticEntryForm && EnterEditPlateNestingStockFormCreated)
        ReleaseEntryForm();
    TfrmEnterEditPlateNestingStock *form = frmEnterEditPlateNestingStock;
    if (!form) {
        form = new TfrmEnterEditPlateNestingStock(settings_, this);
        frmEnterEditPlateNestingStock = form;
        EnterEditPlateNestingStockFormCreated = true;
        form->inches_plate_nesting_values = inches_plate_nesting_values;
        form->metric_plate_nesting_values = metric_plate_nesting_values;
        form->FunctionKeyTexts = FunctionKeyTexts;
        form->default_grade_prefix = Editor.DefaultGrades.Prefixes;
        form->default_grade = Editor.DefaultGrades.Grades;
        form->default_grade_suffix = Editor.DefaultGrades.Suffixes;
        // A pasted stock that failed a check goes on once its form is answered or gone.
        const auto answered = [this] {
            // The paste goes on from the event loop and not from inside this handler, because the
            // form is still emitting its signal and the next row refills the same form.
            if (ListEditor.Commands().NoteWaitingRowAnswered())
                QTimer::singleShot(0, this, Guarded([this] { ListEditor.Commands().ResumePaste(); }));
        };
        // Connected once per form, inside the creation branch; connecting on each call would
        // answer a row several times. Finished covers an answer, and destroyed covers a form that
        // goes away without one.
        connect(form, &TfrmEnterEditPlateNestingStock::Finished, this, answered);
        connect(form, &QObject::destroyed, this, answered);
    }
    form->UsageMode = UsageMode;
    form->StockPlate = StockPlate;
    form->AutomaticEntryMode = UseAutomaticEntryForm;
    return form;
}

int TfrmPlateNestingValues::InsertNewOrEditExistingStockPlate(TEnterEditImportMode UsageMode,
                                                              const StockPlateRecord &StockPlateBeingInsertedOrEdited,
                                                              bool &UserCanceled) {
    TfrmEnterEditPlateNestingStock *form = EntryForm(UsageMode, StockPlateBeingInsertedOrEdited, false);
    form->DialogIsBeingUsedInModelessFashion = false;
    // Returns when the user has answered. The form object outlives its closing, and its result
    // fields are read from it until ReleaseEntryForm.
    ShowModal(*form);
    UserCanceled = form->UserCanceled;
    if (!UserCanceled) {
        if (UsageMode == TEnterEditImportMode::AddNewItem) {
            InsertStockPlate(form->StockPlate);
        } else {
            // The row is looked up again after the dialog. With nothing selected it is -1, and
            // FillRow runs just when AcceptEditedStock reports that it took the stock.
            const std::vector<int> selected = SelectedRows();
            const int row = selected.empty() ? -1 : selected.front();
            if (Editor.AcceptEditedStock(row, StockPlateBeingInsertedOrEdited, form->StockPlate))
                FillRow(row);
        }
    }
    // Copied out before ReleaseEntryForm deletes the form.
    const int result = form->ItemErrorCode;
    ReleaseEntryForm();
    btnRepeatPreviousEntry->setEnabled(Editor.PreviousEntryAvailable);
    pmnuRepeatPreviousEntry->setEnabled(Editor.PreviousEntryAvailable);
    // Checked after each entry, cancelled ones included. The save leaves the program's defaults as
    // they are, since MakeDefault is false.
    if (Editor.AutomaticSaveIsDue(MomentNow(Editor.Clock)))
        WritePlateNestingValuesToFile(false);
    // Select All becomes possible with the first row and sorting with the second; at higher counts
    // an insertion changes neither.
    const int rows = ListView1->topLevelItemCount();
    if (rows == 1 || rows == 2)
        EnableOrDisableControlsBasedOnItemCount();
    return result;
}

bool TfrmPlateNestingValues::InsertNewPreInitializedStockPlate(const StockPlateRecord &NewStockPlate) {
    // The limit is checked before the form opens, so the user does not fill in a stock that could
    // not be added. The result is true if the form reported no error and was not cancelled;
    // PasteRow depends on it.
    if (CheckLimitsBeforeAddingNewStockPlate(NewStockPlate) == TLimitsError::TooManyPlateNestingStocks)
        return false;
    bool canceled = false;
    const int error = InsertNewOrEditExistingStockPlate(TEnterEditImportMode::AddNewItem, NewStockPlate, canceled);
    return error == 0 && !canceled;
}

void TfrmPlateNestingValues::InsertNewBlankStockPlate(int MaterialType) {
    if (CommandRefused())
        return;
    // Marks an insertion as running until this method returns, which includes the time the modal
    // form is open.
    TBusyFlagGuard busy(Editor.Busy.Insert);
    StockPlateRecord stock;
    // The type is set before the record is initialised, because the default grades are kept per
    // material type and the record is what tells InitStockPlateRecord which type it has.
    stock.mattype = MaterialType;
    InitStockPlateRecord(stock, Editor.DefaultGrades.Prefixes, Editor.DefaultGrades.Grades,
                         Editor.DefaultGrades.Suffixes);
    InsertNewPreInitializedStockPlate(stock);
}

void TfrmPlateNestingValues::btnInsertClick(QPushButton *button, int MaterialType) {
    // Remembered first, since an automatic save inside the insertion disables the window and
    // enables it again with the focus on this button.
    ButtonToFocusWhenEnablingForm = button;
    InsertNewBlankStockPlate(MaterialType);
    activateWindow();
    // A disabled button cannot take the focus, so the present focus is then kept.
    if (button->isEnabled())
        button->setFocus();
}

void TfrmPlateNestingValues::RepeatPreviousEntry(const StockPlateRecord &StockPlate) {
    InsertNewPreInitializedStockPlate(StockPlate);
}

void TfrmPlateNestingValues::btnRepeatPreviousEntryClick() {
    // The menu, the button and F5 meet here, so availability is tested again whatever the caller
    // checked. The entry is offered in the form for changes and not added directly.
    if (CommandRefused() || !Editor.PreviousEntryAvailable)
        return;
    TBusyFlagGuard busy(Editor.Busy.Insert);
    RepeatPreviousEntry(Editor.PreviousEntry);
}

void TfrmPlateNestingValues::EditExistingStockPlate() {
    if (CommandRefused())
        return;
    const std::vector<int> selected = SelectedRows();
    if (selected.empty())
        return;
    TBusyFlagGuard busy(Editor.Busy.Dialog);
    bool canceled = false;
    // A copy and not a reference: AcceptEditedStock gets the stock as it was together with the
    // edited one, and the record in the list may be replaced during that call.
    const StockPlateRecord stock = Editor.Values.Records[static_cast<std::size_t>(selected.front())];
    InsertNewOrEditExistingStockPlate(TEnterEditImportMode::EditExistingItem, stock, canceled);
}

void TfrmPlateNestingValues::btnEditSelectedItemClick() {
    if (!ListView1->selectedItems().isEmpty())
        EditExistingStockPlate();
}

// ---------------------------------------------------------------------------------------
// The stock list's rows for the list editor's commands

void TfrmPlateNestingValues::EnablePaste() {
    ListEditor.btnPasteAtInsertionPoint->setEnabled(true);
    pmnuPasteatInsertionPoint->setEnabled(true);
}

void TfrmPlateNestingValues::TStockRows::SelectAllRows() {
    window_.ListEditor.SelectAllItems();
}

bool &TfrmPlateNestingValues::TStockRows::BusyFlag(TListCommand command) {
    // Returns a reference, so ListEditor sets and clears the very flags that this window's
    // handlers test.
    return BusyFlagOf(window_.Editor.Busy, command);
}

void TfrmPlateNestingValues::TStockRows::RemoveRows(const std::vector<int> &rows, bool toClipboard) {
    QTreeWidget *list = window_.ListView1;
    {
        THourglassGuard hourglass;
        // Lists of rows shorter than the threshold are removed without the bracket.
        TListUpdateBracket bracket(list, static_cast<int>(rows.size()) >= ListUpdateBracketThreshold);
        const int next = window_.Editor.RemoveRows(rows, toClipboard);
        list->clearSelection();
        // The rows must be in ascending order, as removing from the back keeps the remaining
        // indices valid. For rows 2 and 5, 5 goes first and then 2; the other way round, the old
        // row 5 would already have moved to 4. takeTopLevelItem hands over the item, so it is
        // deleted here.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row)
            delete list->takeTopLevelItem(*row);
        // Editor names the row to select after the removal. A negative number means there is none,
        // and then nothing is selected or renumbered.
        if (next >= 0) {
            window_.SelectAndFocusRow(next);
            window_.RenumberRowsFrom(next);
            MakeListItemVisible(list, next);
        }
    }
    // With one row left sorting goes off, and with none Select All as well; above that neither
    // changes.
    if (list->topLevelItemCount() <= 1)
        window_.EnableOrDisableControlsBasedOnItemCount();
    if (toClipboard)
        window_.EnablePaste();
}

void TfrmPlateNestingValues::TStockRows::CopyRows(const std::vector<int> &rows) {
    window_.Editor.CopyRows(rows);
    window_.EnablePaste();
}

void TfrmPlateNestingValues::TStockRows::RowsRemoved() {
    // Makes up for what the selection handler skipped while the cut or delete flag was set.
    window_.UpdateGUIBasedOnListViewSelection(window_.ListView1);
    window_.UpdateStatusLabels();
}

int TfrmPlateNestingValues::TStockRows::ClipboardCount() const {
    return static_cast<int>(window_.Editor.Clipboard.size());
}

bool TfrmPlateNestingValues::TStockRows::ClipboardHoldsCutRows() const {
    return window_.Editor.ClipboardHoldsCutStocks;
}

std::string TfrmPlateNestingValues::TStockRows::ReplaceCutRowsQuestion(bool cutting) const {
    return ReplaceCutStockPlatesQuestion(cutting);
}

void TfrmPlateNestingValues::TStockRows::ClipboardPasted() {
    // Clears just the mark, so closing no longer asks about cut stocks that were not pasted. The
    // stocks stay on the clipboard and can be pasted again.
    window_.Editor.ClipboardHoldsCutStocks = false;
}

bool TfrmPlateNestingValues::TStockRows::PasteSingleRowWithReview() const {
    return PasteSingleLineWithReview(window_.options_);
}

std::string TfrmPlateNestingValues::TStockRows::PasteAllRefusal() const {
    return PasteAllStockPlatesRefusal(window_.Editor.Count(), ClipboardCount());
}

void TfrmPlateNestingValues::TStockRows::PasteStarting(bool allAtOnce) {
    // Pasting one by one opens a modal form for each stock, so the window is disabled just for a
    // paste of all at once.
    if (allAtOnce)
        window_.DisableWindow();
    // A copy, so a change to the clipboard while a stock waits for its answer does not alter the
    // rows still to come.
    pasting_ = window_.Editor.Clipboard;
}

TPastedRow TfrmPlateNestingValues::TStockRows::PasteRow(int index, bool allAtOnce) {
    // at() throws for an index past the copy made in PasteStarting, so that method must have run
    // first.
    const StockPlateRecord stock = pasting_.at(static_cast<std::size_t>(index));
    if (!allAtOnce)
        return window_.InsertNewPreInitializedStockPlate(stock) ? TPastedRow::Added : TPastedRow::NotAdded;
    if (window_.CheckLimitsBeforeAddingNewStockPlate(stock) != TLimitsError::NoLimitsError)
        return TPastedRow::NotAdded;
    // A guarded pointer, because the form can be deleted while Grunt runs; the test after the call
    // would otherwise read freed memory.
    QPointer<TfrmEnterEditPlateNestingStock> form =
        window_.EntryForm(TEnterEditImportMode::AddNewItem, stock, true);
    // The form is reused from stock to stock, so a finished mark left by the one before would make
    // this stock look answered.
    form->ModelessDialogFinished = false;
    form->DialogIsBeingUsedInModelessFashion = true;
    form->Grunt();
    // A stock that fails a check shows the form and waits for its answer.
    if (form && !form->ModelessDialogFinished)
        return TPastedRow::Waiting;
    // Reached when the form finished without waiting, or is gone. TakePastedStock tells the two
    // apart and adds nothing if there is no form.
    return window_.TakePastedStock() ? TPastedRow::Added : TPastedRow::NotAdded;
}

void TfrmPlateNestingValues::TStockRows::PasteEnded(bool allAtOnce, bool) {
    pasting_.clear();
    // Guarded, so a failure while the controls are being enabled stays here and does not reach the
    // end of the paste in ListEditor.
    RunGuarded([&] {
        if (allAtOnce) {
            window_.EnableMainFormGUI();
            window_.MainFormGUIDisabled = false;
        }
        window_.EnableOrDisableControlsBasedOnItemCount();
        // Comes last because EnableMainFormGUI enables Edit for any selection, whereas this allows
        // it for exactly one row.
        window_.UpdateGUIBasedOnListViewSelection(window_.ListView1);
    });
}

bool TfrmPlateNestingValues::TakePastedStock() {
    // Takes the answer from the form of an automatic paste and leaves the form open for the next
    // stock. A cancelled stock is not inserted and counts as not added.
    TfrmEnterEditPlateNestingStock *form = frmEnterEditPlateNestingStock;
    if (!form) {
        EnterEditPlateNestingStockFormCreated = false;
        return false;
    }
    if (!form->UserCanceled)
        InsertStockPlate(form->StockPlate);
    return form->ItemErrorCode == 0 && !form->UserCanceled;
}

// ---------------------------------------------------------------------------------------
// Files

template <class F> void TfrmPlateNestingValues::RunBusy(bool &flag, F &&work) {
    // The flag is declared before the scope exit, so at the end the window is brought back while
    // the flag is still set, and the flag clears last. The order holds on failure too: the view is
    // rebuilt, the window enabled, and then the exception goes on.
    TBusyFlagGuard busy(flag);
    const TScopeExit back([this] { BringWindowBack(*this); });
    DisableWindow();
    try {
        work();
    } catch (...) {
        // The view shows the stocks in memory again, so nothing is lost with the file.
        LoadListViewWithPlateNestingValues();
        UpdateShopLimitLabels();
        // Passed on so that the caller learns of the failure: the guarded handlers deal with it
        // there, and FormClose relies on it to stop the window from closing.
        throw;
    }
}

void TfrmPlateNestingValues::WritePlateNestingValuesToFile(bool MakeDefault) {
    RunBusy(Editor.Busy.Write, [&] {
        // The progress object lives inside the work, so it is gone before RunBusy hides the bar.
        TStockListProgressBar progress(width(), lblProgressHeader, ProgressBar1);
        Editor.Write(Job, MakeDefault, progress, QtEventPump());
    });
}

void TfrmPlateNestingValues::btnSortStocksClick() {
    if (CommandRefused())
        return;
    RunBusy(Editor.Busy.Sort, [&] {
        // Emptied first, because after SortAndMerge the old rows would no longer match the records
        // with the same index.
        ListView1->clear();
        Editor.SortAndMerge();
        // Set before writing, so that if the write fails the sorted list still counts as changed
        // and closing will offer to write it.
        Editor.Changed = true;
        {
            // The inner scope ends the write's progress and its flag before
            // LoadOrReloadMainDisplay sets up a progress object on the same label and bar.
            TStockListProgressBar progress(width(), lblProgressHeader, ProgressBar1);
            TBusyFlagGuard writing(Editor.Busy.Write);
            Editor.Write(Job, false, progress, QtEventPump());
        }
        LoadOrReloadMainDisplay();
    });
}

void TfrmPlateNestingValues::btnLoadDefaultsClick() {
    if (CommandRefused())
        return;
    RunBusy(Editor.Busy.LoadDefaults, [&] {
        ListView1->clear();
        // Replaces the job's stocks by the defaults on disk, and the reload below then replaces
        // those in memory, unsaved changes included.
        CopyDefaultPlateNestingValuesToJob(Job);
        // Reached once the copy has succeeded. If the copy throws, the mark stays, and RunBusy
        // shows the stocks still in memory.
        Editor.Changed = false;
        LoadOrReloadMainDisplay();
    });
}

// ---------------------------------------------------------------------------------------
// Dialogs

void TfrmPlateNestingValues::btnEditShopLimitsClick() {
    if (CommandRefused())
        return;
    TBusyFlagGuard busy(Editor.Busy.Dialog);
    TfrmPlateNestingValuesShopLimits limits(this);
    // The dialog works on its own copies. They are compared with Editor's values after it closes,
    // so a dialog that leaves them alone marks no change.
    limits.AbsoluteLongestStock = Editor.Values.AbsoluteLongestStock;
    limits.PreferredLongestStock = Editor.Values.PreferredLongestStock;
    ShowModal(limits);
    // The pairs hold pointers, so writing through taken changes Editor itself. Each limit that
    // differs counts as one change: altering both raises ChangesSinceSave by two.
    for (auto [taken, value] :
         {std::pair{&Editor.Values.AbsoluteLongestStock, limits.AbsoluteLongestStock},
          std::pair{&Editor.Values.PreferredLongestStock, limits.PreferredLongestStock}}) {
        if (*taken != value) {
            *taken = value;
            ++Editor.ChangesSinceSave;
            Editor.Changed = true;
        }
    }
    UpdateShopLimitLabels();
}

void TfrmPlateNestingValues::btnSetDefaultGradesClick() {
    if (CommandRefused())
        return;
    TBusyFlagGuard busy(Editor.Busy.Dialog);
    TfrmSetDefaultGradesForPlateNestingStocks grades(this);
    grades.default_grade_prefix = Editor.DefaultGrades.Prefixes;
    grades.default_grade = Editor.DefaultGrades.Grades;
    grades.default_grade_suffix = Editor.DefaultGrades.Suffixes;
    ShowModal(grades);
    // Copies back the three types that this window can insert; entries for other indices in the
    // tables keep their values. Stocks already in the list are not touched: the new grades apply
    // to blank stocks and entry forms made from now on.
    for (int type : {mtPlate, mtCheckeredPlate, mtBarGrating}) {
        Editor.DefaultGrades.Prefixes[type] = grades.default_grade_prefix[type];
        Editor.DefaultGrades.Grades[type] = grades.default_grade[type];
        Editor.DefaultGrades.Suffixes[type] = grades.default_grade_suffix[type];
    }
}

void TfrmPlateNestingValues::ChangeListColor(bool foreground) {
    const std::string style = DisplayStyles().ActiveStyleName();
    // Under a style where the user's list colours do not apply, a notice explains this and no
    // dialog opens.
    if (!UserListColoursApply(style)) {
        ShowListColourNotice(style, CurrentPrompt());
        return;
    }
    const QPalette::ColorRole role = foreground ? QPalette::Text : QPalette::Base;
    ColorDialogTitleCaption = foreground ? "Set Foreground Color" : "Set Background Color";
    QColorDialog dialog(ListView1->palette().color(QPalette::Base), this);
    dialog.setWindowTitle(AnsiToQString(ColorDialogTitleCaption));
    if (ShowModal(dialog) != QDialog::Accepted)
        return;
    // A copy of the present palette with one role changed, so the other colour and the selection
    // colours stay. FormClose saves the result with the window's settings.
    QPalette palette = ListView1->palette();
    palette.setColor(role, dialog.currentColor());
    ListView1->setPalette(palette);
}

// ---------------------------------------------------------------------------------------
// Closing

bool TfrmPlateNestingValues::FormCloseQuery() {
    // The window stays open while a command is refused, for example because another is running.
    // Cut stocks exist just on this window's clipboard, so closing before they are pasted needs
    // the user's consent.
    if (CommandRefused())
        return false;
    if (Editor.ClipboardHoldsCutStocks && !AskYesNo(CutStockPlatesNotPastedQuestion()))
        return false;
    return true;
}

void TfrmPlateNestingValues::FormClose() {
    // An open entry form goes before anything is written.
    ReleaseEntryForm();
    if (Editor.Changed) {
        // Either answer leads to WriteOnClose; the answer is passed on as makeDefault and is not a
        // way to discard the changes.
        const bool makeDefault = AskYesNo(SavePlateNestingValuesQuestion());
        RunBusy(Editor.Busy.Sort, [&] {
            TStockListProgressBar progress(width(), lblProgressHeader, ProgressBar1);
            Editor.WriteOnClose(Job, makeDefault, progress, QtEventPump());
        });
        // Skipped if the write throws, as are the settings below, so another attempt to close asks
        // and writes again.
        Editor.Changed = false;
    }
    SaveFormPlacement(this, settings_);
    SaveListViewColumnWidths(this, ListView1, settings_);
    SaveListViewForegroundColor(this, ListView1, settings_);
    SaveControlBackgroundColor(this, ListView1, settings_);
}

void TfrmPlateNestingValues::closeEvent(QCloseEvent *event) {
    // Turns true after FormClose has returned normally. A refused query or an exception caught by
    // RunGuarded leaves it false, and the event is then ignored.
    bool closeNow = false;
    RunGuarded([&] {
        if (!FormCloseQuery())
            return;
        // A failed write keeps the window open, so the values are not lost.
        FormClose();
        closeNow = true;
    });
    if (!closeNow) {
        event->ignore();
        return;
    }
    event->accept();
    // Ends the modal loop with Accepted whichever way the window was closed. QDialog::closeEvent
    // is not called, because it would call reject(), which here calls close() again.
    QDialog::done(QDialog::Accepted);
}

void TfrmPlateNestingValues::btbtnDoneClick() {
    close();
}

void TfrmPlateNestingValues::reject() {
    // Escape arrives here in a QDialog. Going through close() gives it the same questions and the
    // same saving as Done.
    close();
}

void TfrmPlateNestingValues::FormActivate() {
    // While a pasted stock waits for its answer, activating this window passes the activation on
    // to the entry form, so the user does not lose sight of the form that holds up the paste.
    if (frmEnterEditPlateNestingStock && frmEnterEditPlateNestingStock->AutomaticEntryMode &&
        !frmEnterEditPlateNestingStock->ModelessDialogFinished && frmEnterEditPlateNestingStock->isVisible())
        frmEnterEditPlateNestingStock->activateWindow();
}

void TfrmPlateNestingValues::changeEvent(QEvent *event) {
    QDialog::changeEvent(event);
    // The event comes both when the window gains and when it loses activation; just the gain
    // matters here.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        RunGuarded([this] { FormActivate(); });
}

// ---------------------------------------------------------------------------------------
// Keys

bool TfrmPlateNestingValues::FormKeyDown(QObject *watched, int key, Qt::KeyboardModifiers modifiers) {
    // Keys shared by the list and the buttons. A result of true means the key is used up, also
    // where its command is disabled at the moment; false leaves it to ListView1KeyDown and then to
    // Qt. Combinations with Alt, or with Shift and Ctrl together, are left alone.
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    if ((modifiers & Qt::AltModifier) || (shift && ctrl))
        return false;
    if (shift && key == Qt::Key_Insert) {
        if (ListEditor.btnPasteAtInsertionPoint->isEnabled())
            ListEditor.Commands().Paste();
        return true;
    }
    if (!shift && !ctrl && MovesInTheList(key)) {
        // False for the list itself lets Qt move the selection. It also ends the detour below,
        // because the event sent on passes through this same filter again, this time with the list
        // as the watched object.
        if (ListView1->topLevelItemCount() == 0 || watched == ListView1)
            return false;
        // A movement key pressed on a button moves the focus to the list and is sent there again,
        // so the first press already moves in the list.
        ListView1->setFocus();
        QKeyEvent again(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(ListView1, &again);
        return true;
    }
    if (!shift && !ctrl) {
        switch (key) {
        case Qt::Key_F2:
            // Edit needs exactly one selected row, so with none or several the user is told why
            // nothing happens.
            if (ListView1->selectedItems().size() == 1)
                btnEditSelectedItemClick();
            else
                ShowErrorBox(SorryF2Text);
            return true;
        case Qt::Key_F3:
            if (!ListView1->selectedItems().isEmpty())
                ListEditor.Commands().Delete();
            else
                ShowErrorBox(SorryF3Text);
            return true;
        case Qt::Key_F5:
            if (Editor.PreviousEntryAvailable)
                btnRepeatPreviousEntryClick();
            else
                ShowErrorBox(SorryF5Text);
            return true;
        default:
            return false;
        }
    }
    if (ctrl) {
        switch (key) {
        case Qt::Key_C:
        case Qt::Key_Insert:
            // The shortcuts ask the button whether it is enabled, so they follow the same rules as
            // a click, also while the window is disabled.
            if (ListEditor.btnCopySelectedItemsToClipboard->isEnabled())
                ListEditor.Commands().Copy();
            return true;
        case Qt::Key_V:
            if (ListEditor.btnPasteAtInsertionPoint->isEnabled())
                ListEditor.Commands().Paste();
            return true;
        case Qt::Key_X:
            if (ListEditor.btnCutSelectedItemsToClipboard->isEnabled())
                ListEditor.Commands().Cut();
            return true;
        // Swallowed without doing anything, so these keys do not reach the list.
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return false;
        }
    }
    return false;
}

bool TfrmPlateNestingValues::ListView1KeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // Called for the list alone, after FormKeyDown has passed on the key. FormKeyDown lets Shift
    // with Ctrl through, so Ctrl+Shift+A selects everything too.
    if ((modifiers & Qt::ControlModifier) && key == Qt::Key_A) {
        ListEditor.Commands().SelectAll();
        return true;
    }
    // Just the plain key deletes; with Shift, Ctrl or Alt it is left to Qt.
    if (key == Qt::Key_Delete && !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier))) {
        if (!ListView1->selectedItems().isEmpty())
            ListEditor.Commands().Delete();
        else
            ShowErrorBox(SorryDeleteKeyText);
        return true;
    }
    return false;
}

bool TfrmPlateNestingValues::eventFilter(QObject *watched, QEvent *event) {
    bool handled = false;
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Guarded, because an exception must not travel through Qt's event delivery. If a command
        // throws, handled is still false and the key goes on to the base class.
        RunGuarded([&] {
            handled = FormKeyDown(watched, key->key(), key->modifiers());
            if (!handled && watched == ListView1)
                handled = ListView1KeyDown(key->key(), key->modifiers());
            // Arrows on a button go to the form, not to the next button.
            if (!handled && qobject_cast<QPushButton *>(watched) &&
                (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down))
                handled = true;
        });
    } else if (event->type() == QEvent::KeyRelease && watched == ListView1) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int k = key->key();
        // After a jump by page, Home or End without Shift, the current item is set to the first
        // selected one, or to none if nothing is selected. NoUpdate leaves the selection itself as
        // it is, so just the starting point for the next movement changes.
        if (!(key->modifiers() & Qt::ShiftModifier) &&
            (k == Qt::Key_PageUp || k == Qt::Key_PageDown || k == Qt::Key_End || k == Qt::Key_Home)) {
            const QList<QTreeWidgetItem *> selected = ListView1->selectedItems();
            if (selected.isEmpty())
                ListView1->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
            else
                ListView1->setCurrentItem(selected.front(), 0, QItemSelectionModel::NoUpdate);
        }
    }
    return handled || QDialog::eventFilter(watched, event);
}

} // namespace twk
