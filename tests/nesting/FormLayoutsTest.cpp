// The nesting dialogs that lay themselves out: opened offscreen, every control has room for
// its text, inside its container and clear of its neighbours, at the opening size and at the
// smallest size the form allows.
#include "nesting/ui/TfrmInventoryUpdate.h"
#include "nesting/ui/TfrmLengthNestingValuesEditingScreen.h"
#include "nesting/ui/TfrmLengthNestingValuesMainScreen.h"
#include "nesting/ui/TfrmLengthNestingValuesShopLimits.h"
#include "nesting/ui/TfrmPlateNestingValues.h"
#include "nesting/ui/TfrmPlateNestingValuesShopLimits.h"
#include "nesting/ui/TfrmSetDefaultGradesForPlateNestingStocks.h"

#include "core/SystemOptions.h"
#include "core/UserSettings.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace twk {
namespace {

// Picks the most telling name for a failure message: the object name, else the first 30 characters
// of a label, else a group's title, else the class name.
std::string Named(const QWidget *widget) {
    const QString name = widget->objectName();
    if (!name.isEmpty())
        return name.toStdString();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return "label \"" + label->text().left(30).toStdString() + "\"";
    if (const auto *group = qobject_cast<const QGroupBox *>(widget))
        return "group \"" + group->title().toStdString() + "\"";
    return widget->metaObject()->className();
}

// Decides where ExpectClearLayout descends. The meta-object comparison accepts a plain QWidget but
// none of its subclasses that declare Q_OBJECT, so the inner widgets of a composite control are
// not measured as if the form had laid them out.
bool HoldsControls(const QWidget *widget) {
    return qobject_cast<const QGroupBox *>(widget) || qobject_cast<const QDialogButtonBox *>(widget) ||
           widget->metaObject() == &QWidget::staticMetaObject;
}

// A wrapped label trades width for height, so its height is tested at the width it got; an
// unwrapped one is tested for width alone. Buttons and combo boxes must reach their minimum size
// hint both ways. Other kinds of control pass without a check.
void ExpectRoomForText(const QWidget *control) {
    const QSize size = control->size();
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->wordWrap())
            EXPECT_GE(size.height(), label->heightForWidth(size.width())) << Named(control);
        else
            EXPECT_GE(size.width(), label->sizeHint().width()) << Named(control);
    } else if (qobject_cast<const QAbstractButton *>(control) || qobject_cast<const QComboBox *>(control)) {
        EXPECT_GE(size.width(), control->minimumSizeHint().width()) << Named(control);
        EXPECT_GE(size.height(), control->minimumSizeHint().height()) << Named(control);
    }
}

// Checks the direct children, then recurses into those that hold controls. A child's geometry is
// in its parent's coordinates, which is why it is compared with the container's rect() and with
// siblings only. Hidden children and separate windows take no space here and are left out.
void ExpectClearLayout(const QWidget *container) {
    std::vector<const QWidget *> shown;
    for (const QObject *child : container->children()) {
        const auto *control = qobject_cast<const QWidget *>(child);
        if (control && !control->isWindow() && !control->isHidden())
            shown.push_back(control);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const QRect at = shown[i]->geometry();
        EXPECT_TRUE(container->rect().contains(at)) << Named(shown[i]) << " outside " << Named(container);
        // Starting at i + 1 tests each pair once. Controls that merely touch pass: one spanning x
        // 0 to 99 does not intersect a neighbour that begins at 100.
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(at.intersects(shown[j]->geometry())) << Named(shown[i]) << " overlaps " << Named(shown[j]);
        ExpectRoomForText(shown[i]);
        if (HoldsControls(shown[i]))
            ExpectClearLayout(shown[i]);
    }
}

// The factory lets forms with different constructor arguments share one table, and each form is
// built only when its turn comes.
struct TFormCase {
    const char *Name;
    std::function<std::unique_ptr<QWidget>()> Open;
};

// The settings, options, job and values are declared ahead of the table because some factories
// capture them by reference; they must outlive every form opened in the loop.
TEST(FormLayouts, EveryControlHasRoomAndKeepsClearOfItsNeighbours) {
    TSettingsList settings;
    TSystemOptions options;
    const TFolderAndJobCombo job;
    TLengthNestingValues lengthValues{};
    const std::vector<TFormCase> forms{
        {"length values",
         [&] { return std::make_unique<TfrmLengthNestingValuesMainScreen>(lengthValues, "", job); }},
        {"length values of a type", [] { return std::make_unique<TfrmLengthNestingValuesEditingScreen>(); }},
        {"length shop limits", [] { return std::make_unique<TfrmLengthNestingValuesShopLimits>(); }},
        {"plate shop limits", [] { return std::make_unique<TfrmPlateNestingValuesShopLimits>(); }},
        {"plate default grades",
         [] { return std::make_unique<TfrmSetDefaultGradesForPlateNestingStocks>(); }},
        {"inventory update", [] { return std::make_unique<TfrmInventoryUpdate>(); }},
        {"plate values",
         [&] { return std::make_unique<TfrmPlateNestingValues>(settings, options, "", job); }},
    };
    for (const TFormCase &form : forms) {
        SCOPED_TRACE(form.Name);
        // Shown but never given an event loop: the forms' start-up timers do not fire.
        std::unique_ptr<QWidget> opened = form.Open();
        opened->show();
        {
            SCOPED_TRACE("opening size");
            ExpectClearLayout(opened.get());
        }
        // The "opening size" trace ended with its block, so a failure from here on is reported
        // under the form's name and "smallest size" only.
        opened->resize(opened->minimumSize());
        SCOPED_TRACE("smallest size");
        ExpectClearLayout(opened.get());
    }
}

} // namespace
} // namespace twk
