/*
 * Takes one progress display through a whole cycle of begin, range, position and end on a shown
 * form, checking the label and bar after each step.
 */
#include "nesting/ui/TStockListProgressBar.h"

#include <QLabel>
#include <QProgressBar>
#include <QWidget>
#include <gtest/gtest.h>

namespace twk {
namespace {

TEST(StockListProgressBar, PlacesTheBarBesideTheLabelAndClearsBothAtTheEnd) {
    QWidget form;
    form.resize(600, 100);
    auto *label = new QLabel(&form);
    label->move(10, 20);
    auto *bar = new QProgressBar(&form);
    bar->setVisible(false);
    form.show();
    TStockListProgressBar progress(600, label, bar);
    progress.Begin("Writing Plate-Nesting Parameters.  Progress:");
    EXPECT_EQ(label->text(), "Writing Plate-Nesting Parameters.  Progress:");
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(bar->x(), label->x() + label->width() + 5);
    // The right edge ends 5 short of the 600 given to the constructor, so the bar gets whatever
    // width the label's text leaves over.
    EXPECT_EQ(bar->x() + bar->width(), 595);
    progress.SetRange(90);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 90);
    progress.SetPosition(45);
    EXPECT_EQ(bar->value(), 45);
    progress.End();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(label->text(), "");
}

} // namespace
} // namespace twk
