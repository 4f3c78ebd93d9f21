/*
 * Checks that column widths, colours and window placement survive being saved into a TSettingsList
 * and restored onto a second widget. Stored lines are keyed by object names, so the widget that
 * reads must carry the same names as the one that wrote. Each test saves from one form, checks the
 * stored text, then restores into a fresh form and compares.
 */
#include "core/ui/FormSettings.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QWidget>
#include <gtest/gtest.h>

namespace twk {
namespace {

struct ListForm {
    QWidget form;
    QStandardItemModel model{0, 2};
    QTableView *view;
    ListForm() {
        form.setObjectName("frmMain");
        view = new QTableView(&form);
        view->setObjectName("ListView1");
        model.setHorizontalHeaderLabels({" Mark ", "Qty"});
        // The header gets its two sections from the model's columns, so the model must be set
        // before a test resizes them.
        view->setModel(&model);
    }
};

TEST(FormSettings, ColumnWidthsAndOwnColoursRoundTrip) {
    ListForm first;
    first.view->horizontalHeader()->resizeSection(0, 123);
    first.view->horizontalHeader()->resizeSection(1, 45);
    TSettingsList list;
    SaveListViewForegroundColor(&first.form, first.view, list);
    SaveControlBackgroundColor(&first.form, first.view, list);
    EXPECT_EQ(list.Count(), 0); // colours that follow the style are not stored
    QPalette palette = first.view->palette();
    palette.setColor(QPalette::Text, QColor(0x12, 0x34, 0x56));
    palette.setColor(QPalette::Base, QColor(255, 0, 0));
    first.view->setPalette(palette);
    SaveListViewColumnWidths(&first.form, first.view, list);
    SaveListViewForegroundColor(&first.form, first.view, list);
    SaveControlBackgroundColor(&first.form, first.view, list);
    // A colour is stored as a decimal number with red in the lowest byte: (0x12, 0x34, 0x56)
    // becomes 0x563412, which is 5649426, and pure red becomes 255. The caption " Mark " loses its
    // outer spaces in the key.
    EXPECT_EQ(list.Lines, (std::vector<std::string>{"frmMain-ListView1-Mark=123", "frmMain-ListView1-Qty=45",
                                                    "frmMain-ListView1-ForegroundColor=5649426",
                                                    "frmMain-ListView1-BackgroundColor=255"}));

    ListForm second;
    RestoreListViewColumnWidths(&second.form, second.view, list);
    RestoreListViewForegroundColor(&second.form, second.view, list);
    RestoreControlBackgroundColor(&second.form, second.view, list);
    EXPECT_EQ(second.view->horizontalHeader()->sectionSize(0), 123);
    EXPECT_EQ(second.view->palette().color(QPalette::Text), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(second.view->palette().color(QPalette::Base), QColor(255, 0, 0));
}

TEST(FormSettings, PlacementRoundTripsThroughTheList) {
    QWidget form;
    form.setObjectName("frmTest");
    form.setGeometry(40, 50, 300, 200);
    TSettingsList list;
    SaveFormPlacement(&form, list);
    EXPECT_EQ(list.Value("frmTest-Width"), "300");
    EXPECT_EQ(list.Value("frmTest-WindowState"), "0");
    QWidget other;
    other.setObjectName("frmTest");
    // Differs from the saved geometry in position and size, so the comparison below can't pass
    // unless both are restored.
    other.setGeometry(0, 0, 100, 100);
    RestoreFormPlacement(&other, list, true, true, false, false);
    EXPECT_EQ(other.geometry(), QRect(40, 50, 300, 200));
    EXPECT_FALSE(other.windowState() & Qt::WindowMaximized);
}

} // namespace
} // namespace twk
