// What the number boxes of the element dialogs accept.
#include "dialogs/number_box.h"

#include <gtest/gtest.h>

namespace {

using namespace numberbox;

// Guards: fractions, units, signs, letters and over-long numbers getting into the page; a
// percentage refused where the box offers one, or accepted where it does not.
TEST(NumberBox, WholeNumbersAndPercentagesWhereOffered) {
    const struct {
        const char* typed;
        int rules;
        bool ok;
    } cases[] = {
        {"0", Whole, true},           {" 42 ", Whole, true},
        {"007", Whole, true},         {"999999999", Whole, true},
        {"1000000000", Whole, false}, {"", Whole, false},
        {"   ", Whole, false},        {"", MayBeEmpty, true},
        {"abc", MayBeEmpty, false},   {"xyz", Whole, false},
        {"-1", Whole, false},         {"+1", Whole, false},
        {"2.5", Whole, false},        {"1e2", Whole, false},
        {"12px", Whole, false},       {"1 2", Whole, false},
        {"٣", Whole, false}, // digits of other scripts
        {"50%", Whole, false},        {"50%", MayBePercent, true},
        {"50", MayBePercent, true},   {"abc%", MayBePercent, false},
        {"%", MayBePercent, false},   {"50%%", MayBePercent, false},
        {"", MayBePercent, false},    {"", MayBePercent | MayBeEmpty, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNumberText(QString::fromUtf8(c.typed), c.rules), c.ok) << c.typed << " rules " << c.rules;
}

} // namespace
