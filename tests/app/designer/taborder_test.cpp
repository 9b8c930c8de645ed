// Closing the designer puts every form's element records in tab order.
#include <gtest/gtest.h>

#include "designer/designerform.h"
#include "designer/taborder.h"
#include "designer_fixture.h"
#include "persist/model.h"

namespace {

using kzmtest::DesignerTest;

class TabOrderTest : public DesignerTest {};

// An element with a "tabo" (none when empty).
ElementRec withTabo(int32_t id, const std::string& tabo) {
    std::vector<std::pair<std::string, std::string>> props;
    if (!tabo.empty()) props.push_back({"tabo", tabo});
    return kzmtest::element(id, 2, "E" + std::to_string(id), 100, 100 * id, 1000, 300, props);
}

std::vector<int32_t> idsOf(int32_t formIndex) {
    std::vector<int32_t> ids;
    const FormRec& f = kzmtest::formAt(formIndex);
    for (int i = 0; i < f.elementCount; ++i) ids.push_back(f.elements[static_cast<size_t>(i)].id);
    return ids;
}

TEST_F(TabOrderTest, ClosingSortsEveryFormByTaboKeepingTheValues) {
    const int32_t a = kzmtest::addSizedForm(1, "A", 6000, 4000, {withTabo(1, "5"), withTabo(2, "1"), withTabo(3, "")});
    const int32_t b = kzmtest::addSizedForm(2, "B", 6000, 4000, {withTabo(4, "2"), withTabo(5, "0"), withTabo(6, "")});
    DesignerForm& d = designer(true);
    clickFormNode(d, a);
    const ElementRec before = kzmtest::formAt(a).elements[0];
    d.closeDesigner(true);
    EXPECT_EQ(idsOf(a), (std::vector<int32_t>{3, 2, 1}));
    // Equal numbers (0 and none) keep their order; the other form too.
    EXPECT_EQ(idsOf(b), (std::vector<int32_t>{5, 6, 4}));
    // The records move whole; the "tabo" values stay.
    const ElementRec& moved = kzmtest::formAt(a).elements[2];
    EXPECT_EQ(moved.name, before.name);
    EXPECT_EQ(moved.props, before.props);
    EXPECT_EQ(moved.top, before.top);
    EXPECT_EQ(ParGet(kzmtest::formAt(b).elements[0].props, "tabo"), "0");
    EXPECT_EQ(ParGet(kzmtest::formAt(b).elements[2].props, "tabo"), "2");
    // A second close changes nothing.
    const FormRec again = kzmtest::formAt(a);
    d.show();
    d.closeDesigner(true);
    EXPECT_EQ(kzmtest::formAt(a).elements, again.elements);
}

TEST_F(TabOrderTest, LongAndNegativeNumbersHaveTheirPlace) {
    const int32_t f = kzmtest::addSizedForm(
        1, "F", 6000, 4000,
        {withTabo(1, "1234567"), withTabo(2, "999999"), withTabo(3, "-4"), withTabo(4, ""), withTabo(5, "10")});
    edSortByTabOrder(kzmtest::formAt(f));
    EXPECT_EQ(idsOf(f), (std::vector<int32_t>{3, 4, 5, 2, 1}));
}

}  // namespace
