/*
 * Lets the user edit one job's minimum and maximum shearing thicknesses and zero-kerf choices on a
 * tab for each of three alloys. The constructor only builds the widgets; the first show starts a
 * timer, whose handler sets the long texts, reads the stored thresholds and fills the fields. OK
 * checks the six entries, then writes to the job when something differs from what was read, asking
 * whether the values become the defaults too. Cancel, Escape and the window's close share one
 * confirmation. OK and Cancel also share a busy flag, because both let pending events run while
 * they work.
 */
#include "nesting/ui/TfrmPlateShearingThresholds.h"

#include "core/Files.h"
#include "core/Globals.h"
#include "core/Version.h"
#include "core/ui/DialogKit.h"
#include "core/ui/GUI.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/FormatSettings.h"
#include "platform/Prompt.h"
#include "platform/ScopeExit.h"
#include "platform/ui/BorderIcons.h"
#include "platform/ui/QtEventPump.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace twk {

namespace {

constexpr char CRLF[] = "\r\n";

// The text is in Windows-1252 bytes, so it must go through AnsiToQString before a widget shows it.
// Byte 0x92 is the curly apostrophe and becomes U+2019; the letter s after it is no hex digit, so
// the escape ends there. The CRLFs inside paragraphs are fixed line breaks, so rewording a line
// means placing its breaks again.
std::string IntroductionText() {
    return std::string("Tarnwick\x92s Plate-Nesting Module can provide either of (2) different nesting patterns: a "
                       "free-form pattern or a ") +
           CRLF + "shear-cut pattern." + CRLF + CRLF +
           "A free-form pattern is ideal when the equipment cutting the stock sheet uses "
           "a saw blade, water jet, flame, laser, plasma, etc.  Any " +
           CRLF +
           "of those cutting methods, "
           "as opposed to shearing, need no restrictions concerning plate placement.  No matter "
           "how the Plate-Nesting " +
           CRLF + "Module arranges the pattern, the equipment will be able to cut it." + CRLF + CRLF +
           "A shear-cut pattern is one in which no reentrant cuts occur.  That is, all cuts line "
           "up through the entire length and/or width across " +
           CRLF +
           "the stock plate.  The reason: once a shear starts, it cannot stop.  The shear must pass all the way "
           "through the stock plate on each " +
           CRLF +
           "cut.  The shear operator may have to rotate the stock plate 90 degrees on the shear many times, but "
           "the Plate-Nesting Module " +
           CRLF + "guarantees that the pattern will definitely be shearable." + CRLF + CRLF +
           "You can specify thickness thresholds that determine the minimum and maximum thicknesses that "
           "will be sheared for each alloy.  Any " +
           CRLF +
           "items with thicknesses that do not fall within those "
           "ranges will be nested with a free-form pattern." +
           CRLF + CRLF +
           "The Plate-Nesting Module nests Plates, Checkered Plates and Bar Grating.  The shearing thresholds "
           "apply only to Plates and Checkered " +
           CRLF + "Plates, as Bar Grating always uses a free-form pattern.";
}

// The listed equivalents are inches times 25.4: 3/16 is 0.1875, and 0.1875 x 25.4 = 4.7625 mm. One
// text serves the three tabs.
std::string MetricNoteText() {
    return std::string("The thresholds are inclusive meaning that the minimum and maximum values are both considered "
                       "as being within the shearable ") +
           CRLF + "thickness range." + CRLF + CRLF +
           "The values are always specified in millmeters (mm).  Users of English/Imperial measure should "
           "note some common thresholds: " +
           CRLF +
           "1/8\"=3.175mm, 3/16\"=4.7625mm, 1/4\"=6.35mm, 5/16\"=7.9375mm, 3/8\"=9.525mm, 7/16\"=11.1125mm, "
           "1/2\"=12.7mm, " +
           CRLF + "5/8\"=15.875mm, and 3/4\"=19.05mm.";
}

// The answer decides only the default flag handed to WriteShearingThresholds; the job's own values
// are written after a No as well.
std::string SaveAsDefaultQuestion() {
    return std::string("Changes were just made to the shearing thresholds.") + CRLF + CRLF +
           "If you choose to save the new values as defaults, they will automatically "
           "apply to any new jobs you create from this point forward.  Existing jobs "
           "for which you've already set up job-specific shearing thresholds will "
           "not be affected." +
           CRLF + CRLF +
           "Whether or not you save the values as the new defaults, they will be "
           "saved with this particular job." +
           CRLF + CRLF + "Do you want to save the changes as the new default values?";
}

constexpr char CancelQuestion[] = "If you've made changes any changes to the shearing thresholds, those changes "
                                  "will be lost by canceling now.  Are you sure you want to cancel?";

// This goes to QLabel as a plain char string, which Qt reads as UTF-8. Keep it to ASCII, or pass
// it through AnsiToQString as the introduction is.
constexpr char KerfExplanation[] =
    "When shearing, the system can automatically assume that the kerf (the loss between items) is zero.  This "
    "can be useful when the user has specified a kerf larger than zero, but the items will be sheared.";

} // namespace

// One tab's names and captions; the widgets it makes go into the form's fields.
struct TfrmPlateShearingThresholds::TAlloyPage {
    // Goes into the middle of each object name, so it must match the spelling used in the form's
    // field names.
    const char *Alloy;     // "CarbonSteel"
    const char *Caption;   // "Carbon Steel"
    const char *LowerName; // "carbon steel"
    // From here on the members are addresses of the form's own pointer fields. BuildAlloyPage
    // stores each new widget through them, which lets one function fill three differently named
    // sets of fields.
    QWidget **Sheet;
    QGroupBox **Range;
    QLineEdit **Minimum;
    QLineEdit **Maximum;
    QLabel **MetricNote;
    QGroupBox **KerfOverride;
    QLabel **KerfExplanation;
    QRadioButton **LeaveKerfs;
    QRadioButton **ZeroKerfs;
};

// Builds one tab from its table row and adds it to pgctrlAlloy, which must already exist. Qt
// parents own the widgets; the form's fields only point at them.
QWidget *TfrmPlateShearingThresholds::BuildAlloyPage(TAlloyPage &p) {
    const std::string alloy = p.Alloy;
    // Puts the alloy between prefix and suffix: "lbledt" and "Min" give "lbledtCarbonSteelMin" on
    // the first tab, the same as the field's name.
    auto name = [&](const std::string &prefix, const std::string &suffix) {
        return QString::fromStdString(prefix + alloy + suffix);
    };
    auto *sheet = new QWidget;
    sheet->setObjectName(name("ts", ""));
    *p.Sheet = sheet;

    auto *range = new QGroupBox(QString("Thicknesses to Shear for ") + p.Caption, sheet);
    range->setObjectName(name("grpbx", "ShearingRange"));
    *p.Range = range;
    auto *grid = new QGridLayout(range);
    // Makes one grid row of caption, entry and unit, and returns the entry so that the caller can
    // store it in the form's field. The "0.0" stands only until LoadGUIWithShearingThresholds
    // replaces it.
    auto edit = [&](int row, const char *caption, const char *suffix) {
        auto *e = new QLineEdit("0.0", range);
        e->setObjectName(name("lbledt", suffix));
        auto *label = new QLabel(caption, range);
        label->setBuddy(e);
        grid->addWidget(label, row, 0);
        grid->addWidget(e, row, 1);
        grid->addWidget(new QLabel("mm", range), row, 2);
        return e;
    };
    *p.Minimum = edit(0, "Minimum Thickness to Shear", "Min");
    *p.Maximum = edit(1, "Maximum Thickness to Shear", "Max");
    // The empty fourth column takes the spare width, so the unit stays beside its entry. The note
    // below spans the four columns and can use that width.
    grid->setColumnStretch(3, 1);
    auto *note = new QLabel(range);
    note->setObjectName(name("lbl", "MetricNote"));
    // Its longest line is wider than the fixed dialog leaves for it.
    note->setWordWrap(true);
    grid->addWidget(note, 2, 0, 1, 4);
    *p.MetricNote = note;

    auto *kerf = new QGroupBox(QString("Zero Kerfs When Shearing ") + p.Caption, sheet);
    kerf->setObjectName(name("grpbox", "KerfOverride"));
    *p.KerfOverride = kerf;
    auto *explanation = new QLabel(KerfExplanation, kerf);
    explanation->setObjectName(name("lbl", "KerfOverride"));
    explanation->setWordWrap(true);
    *p.KerfExplanation = explanation;
    // The two radio buttons exclude each other because they have the same parent, this alloy's
    // kerf group box. Giving the pairs of several alloys one common parent would leave just one
    // button checked among them.
    auto *leave = new QRadioButton(QString("Leave non-zero kerfs as-is when shearing ") + p.LowerName, kerf);
    leave->setObjectName(name("rbLeave", "KerfsAsIs"));
    *p.LeaveKerfs = leave;
    auto *zero = new QRadioButton(QString("Force zero kerf when shearing ") + p.LowerName, kerf);
    zero->setObjectName(name("rbZero", "Kerfs"));
    // Gives the pair a definite state until the stored choice is loaded.
    zero->setChecked(true);
    *p.ZeroKerfs = zero;
    auto *kerfLayout = new QVBoxLayout(kerf);
    kerfLayout->addWidget(explanation);
    kerfLayout->addWidget(leave);
    kerfLayout->addWidget(zero);

    auto *layout = new QVBoxLayout(sheet);
    layout->addWidget(range);
    layout->addWidget(kerf);
    layout->addStretch(1);
    pgctrlAlloy->addTab(sheet, p.Caption);
    return sheet;
}

TfrmPlateShearingThresholds::TfrmPlateShearingThresholds(std::string dataRoot, const TFolderAndJobCombo &job,
                                                         QWidget *parent)
    : QDialog(parent), dataRoot_(std::move(dataRoot)), job_(job) {
    setObjectName("frmPlateShearingThresholds");
    setWindowTitle("Plate Shearing Thresholds");
    SetBorderIcons(this, TBorderIcons::None);
    setFont(QFont("Tahoma"));
    setFixedSize(826, 675);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName("ScrollBox1");
    ScrollBox1->setWidgetResizable(true);
    // Made without a parent because setWidget hands it to the scroll area, which then owns it.
    auto *content = new QWidget;
    ScrollBox1->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(ScrollBox1);

    lblIntroduction = new QLabel(content);
    lblIntroduction->setObjectName("lblIntroduction");
    lblIntroduction->setFixedSize(788, 241);
    QFont introFont = lblIntroduction->font();
    introFont.setPixelSize(13);
    lblIntroduction->setFont(introFont);

    // Has to be made before the loop below, since BuildAlloyPage adds its sheet to it.
    pgctrlAlloy = new QTabWidget(content);
    pgctrlAlloy->setObjectName("pgctrlAlloy");
    // One row for each alloy, in tab order. The form's pointers have no initial value, so nothing
    // may read them before BuildAlloyPage has run for their row. A further alloy also needs its
    // entries in SetStartUpTexts, LoadGUIWithShearingThresholds and btbtnOkClick, which name the
    // fields one by one.
    TAlloyPage pages[] = {
        {"CarbonSteel", "Carbon Steel", "carbon steel", &tsCarbonSteel, &grpbxCarbonSteelShearingRange,
         &lbledtCarbonSteelMin, &lbledtCarbonSteelMax, &lblCarbonSteelMetricNote, &grpboxCarbonSteelKerfOverride,
         &lblCarbonSteelKerfOverride, &rbLeaveCarbonSteelKerfsAsIs, &rbZeroCarbonSteelKerfs},
        {"StainlessSteel", "Stainless Steel", "stainless steel", &tsStainlessSteel,
         &grpbxStainlessSteelShearingRange, &lbledtStainlessSteelMin, &lbledtStainlessSteelMax,
         &lblStainlessSteelMetricNote, &grpboxStainlessSteelKerfOverride, &lblStainlessSteelKerfOverride,
         &rbLeaveStainlessSteelKerfsAsIs, &rbZeroStainlessSteelKerfs},
        {"Aluminum", "Aluminum", "aluminum", &tsAluminum, &grpbxAluminumShearingRange, &lbledtAluminumMin,
         &lbledtAluminumMax, &lblAluminumMetricNote, &grpboxAluminumKerfOverride, &lblAluminumKerfOverride,
         &rbLeaveAluminumKerfsAsIs, &rbZeroAluminumKerfs},
    };
    for (TAlloyPage &page : pages)
        BuildAlloyPage(page);

    btbtnOk = new QPushButton("OK", content);
    btbtnOk->setObjectName("btbtnOk");
    btbtnOk->setDefault(true);
    btbtnCancel = new QPushButton("Cancel", content);
    btbtnCancel->setObjectName("btbtnCancel");
    // Without this, Cancel would become the default button whenever it has the focus. As it is,
    // Enter goes to OK even then.
    btbtnCancel->setAutoDefault(false);

    auto *layout = new QVBoxLayout(content);
    layout->addWidget(lblIntroduction);
    layout->addWidget(pgctrlAlloy, 1);
    layout->addWidget(NewButtonRow(this, {btbtnOk, btbtnCancel}));

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");

    connect(btbtnOk, &QPushButton::clicked, this, Guarded([this] { btbtnOkClick(); }));
    connect(btbtnCancel, &QPushButton::clicked, this, Guarded([this] { btbtnCancelClick(); }));
    connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));

    // FormCreate.
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both scroll bars off, content that outgrows the fixed 826 by 675 dialog has no bar to
    // reach it, so added rows must fit that size.
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pgctrlAlloy->setCurrentWidget(tsCarbonSteel);
}

// Qt calls this at every show, but the flag lets only the first one start the loading, so a later
// show does not overwrite entries. The work itself waits for the timer, about 200 ms later, when
// the event loop is running.
void TfrmPlateShearingThresholds::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    Timer1->setInterval(200);
    Timer1->start();
}

// Both texts hold Windows-1252 bytes and CRLF breaks, so they are converted here, at the widget
// boundary. The text is set before FitTextToLabel is called on the label.
void TfrmPlateShearingThresholds::SetStartUpTexts() {
    lblIntroduction->setText(AnsiToQString(IntroductionText()));
    FitTextToLabel(lblIntroduction);
    const QString note = AnsiToQString(MetricNoteText());
    for (QLabel *label : {lblCarbonSteelMetricNote, lblStainlessSteelMetricNote, lblAluminumMetricNote})
        label->setText(note);
}

// Stopping the timer first makes this run once; a QTimer repeats by default and would otherwise
// reload the fields over the user's typing every 200 ms.
void TfrmPlateShearingThresholds::Timer1Timer() {
    Timer1->stop();
    SetStartUpTexts();
    {
        TFormBusyGuard busy(this, false, nullptr, btbtnOk);
        // This copy stays unchanged while the user edits. OK starts its edited copy from it and
        // later compares the two to see whether anything needs writing.
        ShearingThresholdsAsRead = ReadShearingThresholds(dataRoot_, job_.Folder.Index, job_.Job.Index);
        LoadGUIWithShearingThresholds(ShearingThresholdsAsRead);
    }
}

// Fills the entries with FormatFloat text and checks one radio button of each pair; checking one
// clears its partner, so the partner needs no call of its own.
void TfrmPlateShearingThresholds::LoadGUIWithShearingThresholds(const TShearingThresholds &thresholds) {
    auto show = [](QLineEdit *edit, double value) { edit->setText(QString::fromStdString(FormatFloat(value))); };
    show(lbledtCarbonSteelMin, thresholds.CarbonSteelMinimumShearingThickness);
    show(lbledtCarbonSteelMax, thresholds.CarbonSteelMaximumShearingThickness);
    show(lbledtStainlessSteelMin, thresholds.StainlessSteelMinimumShearingThickness);
    show(lbledtStainlessSteelMax, thresholds.StainlessSteelMaximumShearingThickness);
    show(lbledtAluminumMin, thresholds.AluminumMinimumShearingThickness);
    show(lbledtAluminumMax, thresholds.AluminumMaximumShearingThickness);
    (thresholds.ZeroCarbonSteelKerfs ? rbZeroCarbonSteelKerfs : rbLeaveCarbonSteelKerfsAsIs)->setChecked(true);
    (thresholds.ZeroStainlessSteelKerfs ? rbZeroStainlessSteelKerfs : rbLeaveStainlessSteelKerfsAsIs)
        ->setChecked(true);
    (thresholds.ZeroAluminumKerfs ? rbZeroAluminumKerfs : rbLeaveAluminumKerfsAsIs)->setChecked(true);
}

// Takes the entries in three stages: check the texts, add the kerf choices, then write if
// something changed. The dialog closes only when the check finds no bad entry.
void TfrmPlateShearingThresholds::btbtnOkClick() {
    if (ButtonClickIsAlreadyBeingProcessed)
        return;
    // Set before pending events run, because ProcessPendingEvents may deliver a second click that
    // would otherwise start the same work again.
    ButtonClickIsAlreadyBeingProcessed = true;
    btbtnOk->setEnabled(false);
    ProcessPendingEvents();
    // Runs on each way out, the early return for a bad entry and an exception included, so the
    // button and the flag cannot stay locked. The flag is cleared last, after the events still
    // waiting have been handled and ignored.
    const TScopeExit finally([this] {
        btbtnOk->setEnabled(true);
        ProcessPendingEvents();
        ButtonClickIsAlreadyBeingProcessed = false;
    });

    // The order is a contract: minimum then maximum for each alloy, as
    // CheckShearingThresholdEntries numbers them. BadEntry is an index into this list.
    const std::array<QLineEdit *, ShearingEntryCount> edits = {lbledtCarbonSteelMin,    lbledtCarbonSteelMax,
                                                               lbledtStainlessSteelMin, lbledtStainlessSteelMax,
                                                               lbledtAluminumMin,       lbledtAluminumMax};
    std::array<std::string, ShearingEntryCount> texts;
    for (std::size_t i = 0; i < edits.size(); ++i)
        texts[i] = QStringToAnsi(edits[i]->text());
    // The classes the dialog does not show keep the values read.
    EditedShearingThresholds = ShearingThresholdsAsRead;
    const TShearingEntryCheck check = CheckShearingThresholdEntries(texts, EditedShearingThresholds);
    // A negative BadEntry means that no entry was refused. Otherwise, halving it gives the alloy:
    // entry 3 is the stainless steel maximum, and 3 / 2 = 1 picks tsStainlessSteel. The tab is
    // brought to the front before the focus is set, since a field on a hidden tab cannot show it.
    if (check.BadEntry >= 0) {
        const std::array<QWidget *, 3> sheets = {tsCarbonSteel, tsStainlessSteel, tsAluminum};
        pgctrlAlloy->setCurrentWidget(sheets[static_cast<std::size_t>(check.BadEntry / 2)]);
        edits[static_cast<std::size_t>(check.BadEntry)]->setFocus();
        ShowErrorBox(check.Error);
        return;
    }
    EditedShearingThresholds.ZeroCarbonSteelKerfs = rbZeroCarbonSteelKerfs->isChecked();
    EditedShearingThresholds.ZeroStainlessSteelKerfs = rbZeroStainlessSteelKerfs->isChecked();
    EditedShearingThresholds.ZeroAluminumKerfs = rbZeroAluminumKerfs->isChecked();

    // With nothing changed, the question and the write are both skipped and the dialog just
    // closes.
    if (!ShearingThresholdsEqual(ShearingThresholdsAsRead, EditedShearingThresholds)) {
        TFormBusyGuard busy(this);
        const bool asDefault = AskYesNo(SaveAsDefaultQuestion());
        WriteShearingThresholds(dataRoot_, job_.Folder.Index, job_.Job.Index, EditedShearingThresholds,
                                asDefault);
    }
    accept();
}

// Also reached from Escape and the window's close through reject(). While OK is at work the shared
// flag makes this return at once, so the dialog cannot be cancelled in the middle of a save.
void TfrmPlateShearingThresholds::btbtnCancelClick() {
    if (ButtonClickIsAlreadyBeingProcessed)
        return;
    ButtonClickIsAlreadyBeingProcessed = true;
    btbtnCancel->setEnabled(false);
    ProcessPendingEvents();
    if (AskYesNo(CancelQuestion)) {
        // Set before closing, so that a further call of reject() passes straight through and does
        // not ask again. The flag and the button are left as they are, because the dialog is on
        // its way out.
        cancelConfirmed_ = true;
        QDialog::reject();
        return;
    }
    btbtnCancel->setEnabled(true);
    ProcessPendingEvents();
    ButtonClickIsAlreadyBeingProcessed = false;
}

// If the user answers No, QDialog::reject is not reached and the dialog stays visible, which makes
// Qt ignore the close request. This path bypasses the guarded button connection, so it runs the
// handler under the guard itself.
void TfrmPlateShearingThresholds::reject() {
    if (cancelConfirmed_) {
        QDialog::reject();
        return;
    }
    RunGuarded([this] { btbtnCancelClick(); });
}

} // namespace twk
