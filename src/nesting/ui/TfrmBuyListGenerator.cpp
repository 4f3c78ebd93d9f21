/*
 * Lays out the sixteen option boxes in three groups, marks them from the nested job's saved
 * options shortly after the first show, and builds the buy list from whatever is marked when the
 * user presses Generate. Marks travel one way at a time: file to indicators to boxes on loading,
 * boxes to indicators to file and generator on building. While a build runs, BuyListGUIDisabled
 * turns away the Generate button, Cancel, Esc and the close box alike. Canceled carries the
 * outcome to the caller and stays false only after a build that threw nothing.
 */
#include "nesting/ui/TfrmBuyListGenerator.h"

#include "core/Globals.h"
#include "core/Version.h"
#include "core/ui/DialogKit.h"
#include "core/ui/GUI.h"
#include "platform/Ansi.h"
#include "platform/ExceptionGuard.h"
#include "platform/ui/BorderIcons.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <span>
#include <utility>

namespace twk {

namespace {

constexpr int kFormWidth = 580;
constexpr int kMargin = 8;
constexpr int kBoxHeight = 22;
constexpr int kDependentIndent = 24;
constexpr int kGroupTop = 22; // below a group box's caption
constexpr int kStackGap = 16;
constexpr int kButtonGap = 10;
constexpr int kButtonWidth = 130;
constexpr int kButtonHeight = 28;

// The option boxes of each group, in order.
constexpr int kStockOptions[] = {1, 2, 3, 4};
// These three lists decide where StackControls places the boxes, while the constructor picks each
// box's parent from the option number. Both must agree: a box listed under another group would be
// positioned by that group's coordinates inside the wrong parent.
constexpr int kNonNestableOptions[] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
constexpr int kCamberOptions[] = {15, 16};

// Lets the generator write its progress into the form's panels without knowing the form. Panels
// are numbered from 1, so panel 2 is StatusPanels[1].
class TFormStatusBar final : public TBuyListStatusBar {
public:
    explicit TFormStatusBar(TfrmBuyListGenerator &form) : form_(form) {}
    void SetPanelText(int panel, const std::string &text) override {
        QLabel *label = form_.StatusPanels[static_cast<std::size_t>(panel - 1)];
        label->setText(AnsiToQString(text));
        // Painted at once, because the build runs inside the click handler and a normal update
        // would wait until the event loop runs again.
        label->repaint();
    }

private:
    TfrmBuyListGenerator &form_;
};

} // namespace

// jobSlots is kept by reference and read again on loading and on building, so the caller's slots
// must outlive the dialog.
TfrmBuyListGenerator::TfrmBuyListGenerator(std::string dataRoot, const TJobSlots &jobSlots, QWidget *parent)
    : QDialog(parent), dataRoot_(std::move(dataRoot)), jobSlots_(jobSlots) {
    setObjectName("frmBuyListGenerator");
    setWindowTitle("Build Buy List from Nested Summary");
    SetBorderIcons(this, TBorderIcons::Close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName("ScrollBox1");
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setWidgetResizable(false);
    // No sideways scrolling is needed: StackControls makes the form wider than the content by the
    // width of the vertical scroll bar.
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    ScrollBox1->setWidget(content);
    layout->addWidget(ScrollBox1, 1);

    Label1 = new QLabel(content);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);

    gbStockSizes = NewGroup(content, "gbStockSizes", "Stock Sizes to Transfer to Buy List");
    gbNonNestableItems = NewGroup(content, "gbNonNestableItems", "Non-Nestable Items to Transfer to Buy List");
    gbCamber = NewGroup(content, "gbCamber", "Camber in the Buy List");
    Label2 = new QLabel(gbNonNestableItems);
    Label2->setObjectName("Label2");
    Label2->setWordWrap(true);

    for (int option = 1; option <= BuyListIndicatorCount; ++option) {
        // Options count from 1 and the arrays from 0, so option 5 is element 4 and the first box
        // of the non-nestable group.
        const TBuyListOptionBox &spec = BuyListOptionBoxes[static_cast<std::size_t>(option - 1)];
        QGroupBox *parentBox = option <= 4 ? gbStockSizes : option <= 14 ? gbNonNestableItems : gbCamber;
        auto *box = new QCheckBox(AnsiToQString(spec.Caption), parentBox);
        box->setObjectName(spec.Name);
        // No box bears a mark yet, so a dependent box starts disabled until the box it depends on
        // is checked.
        box->setEnabled(spec.DependsOn == 0);
        // A check mark set by the program runs the handler as one set by the user.
        connect(box, &QCheckBox::toggled, this, Guarded([this, option] { OptionBoxClick(option); }));
        OptionBoxes[static_cast<std::size_t>(option - 1)] = box;
    }

    btnGenerateBuyList = NewButton(content, "btnGenerateBuyList", "Generate Buy List");
    btnGenerateBuyList->setDefault(true);
    btnCancel = NewButton(content, "btnCancel", "Cancel", false);
    connect(btnGenerateBuyList, &QPushButton::clicked, this, Guarded([this] { btnGenerateBuyListClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, Guarded([this] { btnCancelClick(); }));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    for (std::size_t i = 0; i < StatusPanels.size(); ++i) {
        StatusPanels[i] = new QLabel(StatusBar1);
        StatusPanels[i]->setObjectName(QString("StatusPanel%1").arg(i + 1));
        StatusBar1->addWidget(StatusPanels[i], i == 0 ? 0 : 1);
    }
    StatusPanels[0]->setText("Status:");
    layout->addWidget(StatusBar1);

    tmrLoadSettings = new QTimer(this);
    tmrLoadSettings->setObjectName("tmrLoadSettings");
    tmrLoadSettings->setSingleShot(true);
    // The quarter-second delay lets the form appear before the options file is read, so an error
    // message about that file comes up over a visible dialog.
    tmrLoadSettings->setInterval(250);
    connect(tmrLoadSettings, &QTimer::timeout, this, Guarded([this] { tmrLoadSettingsTimer(); }));

    OnShowEventPreviouslyEncountered = false;
    // Starts as true so that each way out other than a finished build tells the caller that there
    // is no buy list.
    Canceled = true;
    BuyListGUIDisabled = false;
    LoadedIndicators_.Fill(true);
    resize(kFormWidth, 600);
}

void TfrmBuyListGenerator::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    RunGuarded([this] { FormShow(); });
}

// Does its work on the first show only, so showing the form again neither reloads the options nor
// moves the controls. The texts go in before StackControls, which derives the label heights from
// them.
void TfrmBuyListGenerator::FormShow() {
    if (OnShowEventPreviouslyEncountered)
        return;
    OnShowEventPreviouslyEncountered = true;
    StatusPanels[1]->clear();
    StatusPanels[2]->clear();
    Label1->setText(AnsiToQString(BuyListIntroductionText));
    Label2->setText(AnsiToQString(BuyListNonNestableExplanationText));
    StackControls();
    tmrLoadSettings->start();
}

// Stacks everything from top to bottom, each group starting below the measured end of the one
// before, then fits the form to the screen. The content keeps its full height; when the form has
// to be shorter, the scroll area makes up the difference.
void TfrmBuyListGenerator::StackControls() {
    const int contentWidth = kFormWidth;
    Label1->move(kMargin, kMargin);
    // 580 less two margins of 8 and 6 more leaves 558, the same width as the groups below.
    Label1->setFixedWidth(contentWidth - 2 * kMargin - 6);
    Label1->setFixedHeight(Label1->heightForWidth(Label1->width()));

    const int groupWidth = contentWidth - 2 * kMargin - 6;
    // Places a group's boxes from y on (dependants indented), then sizes the group.
    const auto placeBoxes = [this, groupWidth](QGroupBox *groupBox, std::span<const int> options, int y) {
        for (const int option : options) {
            QCheckBox *box = OptionBoxes[static_cast<std::size_t>(option - 1)];
            const bool dependent = BuyListOptionBoxes[static_cast<std::size_t>(option - 1)].DependsOn != 0;
            const int x = kMargin + (dependent ? kDependentIndent : 0);
            box->setGeometry(x, y, groupWidth - x - kMargin, kBoxHeight);
            y += kBoxHeight;
        }
        // y now stands just below the last box. The four stock options starting at 22 end at 110,
        // which makes that group 118 high.
        groupBox->setFixedSize(groupWidth, y + kMargin);
    };

    // QRect::bottom() is the last row inside the rectangle, hence the + 1 before each gap.
    gbStockSizes->move(kMargin, Label1->geometry().bottom() + 1 + kStackGap);
    placeBoxes(gbStockSizes, kStockOptions, kGroupTop);

    gbNonNestableItems->move(kMargin, gbStockSizes->geometry().bottom() + 1 + kStackGap);
    Label2->move(kMargin, kGroupTop);
    Label2->setFixedWidth(groupWidth - 2 * kMargin - 6);
    Label2->setFixedHeight(Label2->heightForWidth(Label2->width()));
    // The explanation sits inside this group, so its boxes start below that label instead of at
    // kGroupTop.
    placeBoxes(gbNonNestableItems, kNonNestableOptions, Label2->geometry().bottom() + 1 + kMargin);

    gbCamber->move(kMargin, gbNonNestableItems->geometry().bottom() + 1 + kStackGap);
    placeBoxes(gbCamber, kCamberOptions, kGroupTop);

    const int buttonsTop = gbCamber->geometry().bottom() + 1 + kButtonGap;
    // Centres the pair with the gap between them: (580 - 260 - 16) / 2 puts Generate at 152 and
    // Cancel at 298.
    const int buttonsLeft = (contentWidth - 2 * kButtonWidth - kStackGap) / 2;
    btnGenerateBuyList->setGeometry(buttonsLeft, buttonsTop, kButtonWidth, kButtonHeight);
    btnCancel->setGeometry(buttonsLeft + kButtonWidth + kStackGap, buttonsTop, kButtonWidth, kButtonHeight);
    const int buttonsBottom = buttonsTop + kButtonHeight;
    ScrollBox1->widget()->setFixedSize(contentWidth, buttonsBottom + kButtonGap);

    int height = buttonsBottom + kButtonGap + StatusBar1->sizeHint().height();
    const QScreen *screen = this->screen();
    const int screenHeight = screen ? screen->availableGeometry().height() : 0;
    // The limits count the title bar and the borders, as a window's height does; before the
    // window manager has framed the form they are estimated.
    const int frame = std::max(frameGeometry().height() - geometry().height(),
                               style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8);
    // On a screen with 768 usable rows and a frame of 38, the client height is held to 680, so the
    // framed window takes 718.
    if (screenHeight > 0 && height + frame > screenHeight - 50)
        height = screenHeight - 50 - frame;
    // Room for the vertical scroll bar that a short screen brings.
    resize(kFormWidth + ScrollBox1->verticalScrollBar()->sizeHint().width(), height);
    // A form that was just shortened also meets this condition, since it fills the screen height
    // less 50. It is moved to the top edge so that its lower end stays on the screen.
    if (screenHeight > 0 && height + frame >= screenHeight - 100)
        move(x(), screen->availableGeometry().top());
}

// Reads the options of the nested job in slot 1 and puts them on the boxes. The values read are
// also kept as the state that btnGenerateBuyListClick hands over next to the user's choice when
// saving.
void TfrmBuyListGenerator::tmrLoadSettingsTimer() {
    tmrLoadSettings->stop();
    TBuyListIndicators loaded;
    loaded.Fill(true);
    const TFolderAndJobCombo &nested = jobSlots_[1];
    // A damaged options file is shown; the options then stay all on.
    RunGuarded([&] {
        ReadBuyListIndicators(dataRoot_, nested.Folder.Index, nested.Job.Index, loaded, CurrentPrompt());
    });
    LoadedIndicators_ = loaded;
    SetGUIStatusBasedOnBuyListIndicators(loaded);
}

// Enables or disables the boxes that name this option in DependsOn. Their check marks are left
// alone, so a disabled box can still be marked, and it is then transferred as true.
void TfrmBuyListGenerator::OptionBoxClick(int option) {
    const bool checked = OptionBoxes[static_cast<std::size_t>(option - 1)]->isChecked();
    for (int dependent = 1; dependent <= BuyListIndicatorCount; ++dependent) {
        if (BuyListOptionBoxes[static_cast<std::size_t>(dependent - 1)].DependsOn == option)
            OptionBoxes[static_cast<std::size_t>(dependent - 1)]->setEnabled(checked);
    }
}

void TfrmBuyListGenerator::SetGUIStatusBasedOnBuyListIndicators(const TBuyListIndicators &BuyListIndicators) {
    for (int option = 1; option <= BuyListIndicatorCount; ++option) {
        if (BuyListIndicators[option])
            OptionBoxes[static_cast<std::size_t>(option - 1)]->setChecked(true);
    }
}

void TfrmBuyListGenerator::TransferGUIStatusToBuyListIndicators(TBuyListIndicators &BuyListIndicators) const {
    BuyListIndicators.Fill(false);
    for (int option = 1; option <= BuyListIndicatorCount; ++option)
        BuyListIndicators[option] = OptionBoxes[static_cast<std::size_t>(option - 1)]->isChecked();
}

// Saves the options, builds the buy list and closes the dialog only when the build succeeded.
// After an exception the user is back at the open form with the marks as they were and can try
// again or cancel.
void TfrmBuyListGenerator::btnGenerateBuyListClick() {
    if (BuyListGUIDisabled)
        return;
    BuyListGUIDisabled = true;
    Canceled = false;
    bool built = false;
    {
        // The inner block ends the guard's life before the dialog is used again or accepted.
        TFormBusyGuard busy(this);
        try {
            // Taken from the boxes once, so the saved options and the built list rest on the same
            // choice.
            TBuyListIndicators chosen;
            TransferGUIStatusToBuyListIndicators(chosen);
            const TFolderAndJobCombo &nested = jobSlots_[1];
            const TFolderAndJobCombo &buyListJob = jobSlots_[2];
            // The options apply to this buy list whether or not they could be saved.
            RunGuarded([&] {
                SaveChangedBuyListIndicators(dataRoot_, nested.Folder.Index, nested.Job.Index,
                                             LoadedIndicators_, chosen, CurrentPrompt());
            });
            StatusBar1->show();

            // Must live until GenerateBuyList returns, because generation holds only a pointer to
            // it.
            TFormStatusBar statusBar(*this);
            TBuyListGeneration generation;
            generation.Jobs = {dataRoot_, nested.Folder.Index, nested.Job.Index, buyListJob.Folder.Index,
                               buyListJob.Job.Index};
            generation.Options = chosen;
            generation.JobItems = JobItems;
            // Without a line list the count is forced to 0, whatever JobItemCount says.
            generation.JobItemCount = JobItems ? JobItemCount : 0;
            // Under 0.1 s for the largest job: the texts are painted as they change and the
            // window's events wait for the end.
            generation.StatusBar = &statusBar;
            generation.Report = &CurrentPrompt();
            generation.JobFileOperations = JobFileOperations;
            GenerateBuyList(generation);

            statusBar.SetPanelText(2, BuyListCompletelyBuiltText);
            statusBar.SetPanelText(3, "");
            built = true;
        } catch (...) {
            // No buy list was written: the dialog stays open and Cancel gives no job.
            Canceled = true;
            ShowCurrentException();
        }
    }
    BuyListGUIDisabled = false;
    if (!built)
        return;
    QDialog::accept();
}

void TfrmBuyListGenerator::btnCancelClick() {
    if (BuyListGUIDisabled)
        return;
    // Calls the base class by name: the virtual reject() leads back to this method and would
    // recurse without end.
    QDialog::reject();
}

// Esc arrives here, so it meets the same busy check as the Cancel button.
void TfrmBuyListGenerator::reject() {
    btnCancelClick();
}

void TfrmBuyListGenerator::closeEvent(QCloseEvent *event) {
    if (BuyListGUIDisabled) {
        // Ignoring the event keeps the window open. Closing it in the middle of a build would end
        // the dialog while btnGenerateBuyListClick is still using it.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace twk
