/*
 * Exercises the item list from cell text to scrolling and colours, through the model, the view and
 * the free functions that act on the view. The model holds pointers to the fixture's items, flags
 * and units, so a test changes one of them in place and then asks the model to refresh what is
 * shown. View rows count from 0 and items from 1, so row r shows items[r + 1]. The fixture leaves
 * the list empty, and a test that needs rows sets their number itself. The last test checks the
 * "first..last" text for the lines in view.
 */
#include "core/ui/ListViewOps.h"
#include "mainwindow/ui/TItemListView.h"
#include "mainwindow/ui/TJobItemsModel.h"

#include "mainwindow/JobFixture.h"
#include "platform/Ansi.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QApplication>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace twk {
namespace {

// A list of its own lines, shown in a list view of 25 rows.
class ItemListTest : public ::testing::Test {
protected:
    ItemListTest() : model(TJobItemsModel::TSource{&items, &inchesOnly, &metric, &units}, nullptr) {
        units.Fill(puEach);
        for (int k = 1; k <= 100; ++k)
            items[k] = test::SampleItem(k % 2 ? mtPlate : mtMiscItem, k);
        view.setModel(&model);
        QFont font("Courier New");
        font.setPointSize(10);
        view.setFont(font);
        view.resize(900, 400);
        view.show();
        // The height is measured with rows in the list and the view shown, so that the header and
        // any scroll bar already take their space.
        model.SetRowCount(100);
        // The view grows by what its viewport lacks. With rows 20 pixels high, 500 are wanted; a
        // viewport of 370 in a view of 400 gives 400 + 500 - 370 = 530.
        const int wanted = 25 * view.verticalHeader()->defaultSectionSize();
        view.resize(900, view.height() + wanted - view.viewport()->height());
        model.SetRowCount(0);
    }
    std::string Text(int row, int column) {
        return QStringToAnsi(model.index(row, column).data().toString());
    }

    // The order of these members matters: the model takes the addresses of the four above it, and
    // the view, declared last, is destroyed before the model it shows.
    TMaterialList items;
    bool inchesOnly = false;
    bool metric = false;
    TPriceUnitArray units;
    TJobItemsModel model;
    TItemListView view;
};

TEST_F(ItemListTest, RowsAreTheLinesAsShowMaterialItemInListFormatsThem) {
    model.SetRowCount(100);
    ASSERT_EQ(model.rowCount(), 100);
    ASSERT_EQ(model.columnCount(), 15);
    // Row 0 holds item 1, a plate; rows 1 and 57 hold items 2 and 58, both misc items.
    for (int row : {0, 1, 57}) {
        TListRow expected;
        ShowMaterialItemInList(expected, false, false, row + 1, units, items[row + 1], false, false);
        EXPECT_EQ(Text(row, 0), expected.Caption);
        // Column 0 is the row's caption, so columns 1 to 14 are found in SubItems at 0 to 13.
        for (int column = 1; column < 15; ++column)
            EXPECT_EQ(Text(row, column), expected.SubItems[static_cast<std::size_t>(column - 1)]) << column;
    }
    EXPECT_EQ(Text(0, 0), "1");
    EXPECT_EQ(Text(1, 3), "MISC");
    EXPECT_EQ(model.index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);

    // A changed line shows once its row is refreshed; the metric flag reformats all rows.
    items[1].Quantity = 123;
    model.RefreshRow(0);
    EXPECT_EQ(Text(0, 2), "123");
    metric = true;
    model.RefreshAll();
    TListRow expected;
    ShowMaterialItemInList(expected, false, true, 1, units, items[1], false, false);
    EXPECT_EQ(Text(0, 5), expected.SubItems[4]);
}

TEST_F(ItemListTest, CaptionsAndColumnWidths) {
    const char *captions[] = {"Item",   "Piece Mark", "Qty.",       "Type",        "Description",
                              "Length", "Mill Mark",  "Grade",      "Camber/M.O.", "Remarks",
                              "Price",  "Price Unit", "Shop Hours", "Field Hours", "Seq."};
    // These are caption lengths including padding blanks: "Piece Mark" has 10 characters but fills
    // 19. The padding decides the column width, because the automatic size below is the caption's
    // width plus two X's and one pixel.
    const int widths[] = {4, 19, 6, 4, 32, 13, 9, 15, 11, 30, 8, 10, 10, 11, 5};
    const QFontMetrics metrics(view.font());
    for (int column = 0; column < 15; ++column) {
        const QString caption = model.headerData(column, Qt::Horizontal).toString();
        EXPECT_EQ(caption.trimmed(), captions[column]);
        EXPECT_EQ(caption.size(), widths[column]) << captions[column];
        AutoSizeListColumn(&view, column);
        EXPECT_EQ(view.columnWidth(column),
                  metrics.horizontalAdvance(caption) + 2 * metrics.horizontalAdvance('X') + 1);
    }
}

TEST_F(ItemListTest, InsertedAndRemovedRowsAreRenumbered) {
    model.SetRowCount(3);
    EXPECT_EQ(Text(2, 0), "3");
    // Only the number of rows changes; the items stay where they are. Two rows added to three make
    // row 4 show items[5], and removing four leaves row 0 showing items[1].
    model.InsertLines(1, 2);
    ASSERT_EQ(model.rowCount(), 5);
    EXPECT_EQ(Text(4, 0), "5");
    EXPECT_EQ(Text(4, 1), items[5].PieceMark);
    model.RemoveLines(0, 4);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(Text(0, 0), "1");
    EXPECT_EQ(Text(0, 1), items[1].PieceMark);
}

TEST_F(ItemListTest, SelectingVisibilityAndClearing) {
    model.SetRowCount(100);
    EXPECT_EQ(VisibleRowCount(&view), 25);
    EXPECT_EQ(TopVisibleRow(&view), 0);

    SelectAllListItems(&view);
    EXPECT_EQ(SelectedRowCount(&view), 100);
    EXPECT_EQ(view.currentIndex().row(), 99);
    DeselectAllListItems(&view);
    // Selecting everything makes row 99 current, which can scroll the list, so the scrolling
    // checks below start again from the top.
    view.scrollToTop();
    EXPECT_EQ(SelectedRowCount(&view), 0);

    MakeListItemVisible(&view, 10); // already in view: no scrolling
    EXPECT_EQ(TopVisibleRow(&view), 0);
    MakeListItemVisible(&view, 60);
    // Row 60 becomes the last of 25 whole rows, so the top row is 60 - 25 + 1 = 36. Scrolling back
    // up to row 5 puts that row at the top instead.
    EXPECT_EQ(TopVisibleRow(&view), 36); // the least scrolling that shows it whole
    MakeListItemVisible(&view, 5);
    EXPECT_EQ(TopVisibleRow(&view), 5);

    view.selectRow(3);
    ClearListView(&view, true);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(TopVisibleRow(&view), -1);
    SelectAllListItems(&view); // nothing for an empty list
    EXPECT_EQ(SelectedRowCount(&view), 0);
}

TEST_F(ItemListTest, TopVisibleRowIsTheFirstWholeRow) {
    // Half a row more than 25 fit: scrolled to the end, the top row is cut in half.
    const int rowHeight = view.verticalHeader()->defaultSectionSize();
    view.resize(view.width(), view.height() + rowHeight / 2);
    model.SetRowCount(26);
    // Pending layout events must run before the scroll bar's range fits the new height and row
    // count.
    QApplication::processEvents();
    ASSERT_EQ(VisibleRowCount(&view), 25);
    view.scrollToBottom();
    ASSERT_EQ(view.verticalScrollBar()->value(), 1);
    EXPECT_EQ(TopVisibleRow(&view), 1);
    view.scrollToTop();
    EXPECT_EQ(TopVisibleRow(&view), 0);
}

TEST_F(ItemListTest, ListLooks) {
    EXPECT_EQ(view.ListBackgroundColor(), QColor(235, 255, 255));
    // Dark text on the light list whatever the display style's own text colour is.
    QPalette dark = QApplication::palette();
    dark.setColor(QPalette::Text, QColor(224, 244, 248));
    QApplication::setPalette(dark);
    EXPECT_EQ(view.ListForegroundColor(), QColor(Qt::black));
    // The palette belongs to the whole application, so it is put back before other tests see it.
    QApplication::setPalette(QPalette());
    EXPECT_EQ(view.toolTip(), "Multiple selections can be made with Shift-Click and Ctrl-Click.");
    EXPECT_EQ(view.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(view.selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(view.showGrid());
    EXPECT_EQ(view.editTriggers(), QAbstractItemView::NoEditTriggers);
    view.SetListForegroundColor(Qt::darkBlue);
    view.SetListBackgroundColor(Qt::yellow);
    EXPECT_EQ(view.ListForegroundColor(), QColor(Qt::darkBlue));
    EXPECT_EQ(view.ListBackgroundColor(), QColor(Qt::yellow));
    // The selection stays as visible without the focus.
    EXPECT_EQ(view.palette().color(QPalette::Inactive, QPalette::Highlight),
              view.palette().color(QPalette::Active, QPalette::Highlight));
}

} // namespace
} // namespace twk

#include "core/ItemListStatus.h"

namespace twk {
namespace {

TEST(ItemListStatus, LineRangeInView) {
    // The top row counts from 0 and the text from 1. With 100 rows, top 80 and 25 visible, the end
    // would be 105 and is held at 100; with no whole row visible, the text still names the top
    // line.
    const struct {
        int rows, top, visible;
        const char *text;
    } cases[] = {{0, -1, 25, "N/A"}, {100, 0, 25, "1..25"},   {100, 80, 25, "81..100"},
                 {3, 0, 25, "1..3"}, {100, 36, 25, "37..61"}, {1, 0, 0, "1..1"}};
    for (const auto &c : cases)
        EXPECT_EQ(LineRangeInViewText(c.rows, c.top, c.visible), c.text) << c.rows << " " << c.top;
}

} // namespace
} // namespace twk
