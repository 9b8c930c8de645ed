// Control arrays: sparse, created on first use.
#include <gtest/gtest.h>

#include "ui/controls.h"
#include "ui/ctlarray.h"

namespace {

TEST(ControlArrays, ItemsAreCreatedOnFirstUseAndStaySparse) {
    QWidget form;
    ControlArray<TextBox> boxes(&form);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(boxes.UBound(), -1);
    EXPECT_FALSE(boxes.Exists(3));

    TextBox& b3 = boxes[3];
    EXPECT_EQ(b3.Index(), 3);
    EXPECT_EQ(b3.parentWidget(), &form);
    EXPECT_FALSE(b3.Visible()) << "a new item is hidden until shown";
    EXPECT_EQ(&boxes[3], &b3) << "asking again gives the same control";

    boxes[10].SetText("ten");
    EXPECT_EQ(boxes.Indices(), (std::vector<int>{3, 10}));
    EXPECT_EQ(boxes.LBound(), 3);
    EXPECT_EQ(boxes.UBound(), 10);
    // Unlike the index operator, find does not fill the gap between 3 and 10; it answers null.
    EXPECT_EQ(boxes.find(5), nullptr);

    boxes.Unload(3);
    EXPECT_FALSE(boxes.Exists(3));
    // Counting the form's children shows that Unload destroys the control at once and does not
    // merely drop it from the array.
    EXPECT_EQ(form.findChildren<TextBox*>().size(), 1);
    boxes.Unload(99);  // nothing there: nothing happens
    EXPECT_EQ(boxes[10].Text(), "ten");
}

TEST(ControlArrays, TheFactoryMakesItemsAndConnectsTheirEvents) {
    QWidget form;
    std::vector<int> clicked;
    // The index is captured by value because the handler runs long after the factory call has
    // returned; clicked is captured by reference and is declared before the array, so it outlives
    // it.
    ControlArray<CheckBox> checks(&form, [&clicked](QWidget* parent, int index) {
        auto* c = new CheckBox(parent);
        QObject::connect(c, &CheckBox::Click, [&clicked, index] { clicked.push_back(index); });
        return c;
    });
    // Setting the value from code is enough to raise Click; no mouse event is needed.
    checks[2].SetValue(1);
    checks[7].SetValue(1);
    EXPECT_EQ(clicked, (std::vector<int>{2, 7}));
}

TEST(ControlArrays, AControlDeletedElsewhereIsGone) {
    QWidget form;
    ControlArray<Label> labels(&form);
    // The index operator creates the label and the delete bypasses the array, which must notice
    // the loss without a call to Unload.
    delete &labels[1];
    EXPECT_FALSE(labels.Exists(1));
    EXPECT_EQ(labels.Count(), 0);
    EXPECT_EQ(labels[1].Index(), 1) << "asked again, it is made anew";
}

}  // namespace
