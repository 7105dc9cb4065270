#include "document/colour_strings.h"

#include "print_qstring.h"

#include <gtest/gtest.h>

namespace {

// Red sits in the low byte of a value and first in the text: a swap of the pairs shows here.
const struct {
    int value;
    const char* text;
} kPairs[] = {
    {0x0000FF, "#FF0000"}, {0xFF0000, "#0000FF"}, {0x000000, "#000000"},
    {0x0080FF, "#FF8000"}, {0xFFFFFF, "#FFFFFF"}, {0x123456, "#563412"},
};

TEST(ColourStringsTest, BothWays) {
    for (const auto& p : kPairs) {
        EXPECT_EQ(FormatRGBString(p.value), p.text);
        EXPECT_EQ(RevFormatRGBString(p.text), p.value) << p.text;
    }
}

TEST(ColourStringsTest, FormatKeepsSixDigits) {
    EXPECT_EQ(FormatRGBString(-1), "#FFFFFF");               // all bits set
    EXPECT_EQ(FormatRGBString(int(0x80000005u)), "#050000"); // a system colour number
}

TEST(ColourStringsTest, ReadVariousText) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"0000FF", 0xFF0000},    // without "#"
        {"#ff8000", 0x0080FF},   // lower-case digits
        {" #FF0000 ", 0x0000FF}, // blanks around
        {"#F80", 0x0088FF},      // short form
        {"red", 0x0000FF},       // colour name
        {"", 0},
        {"#FF00", 0},    // too short
        {"#GG0000", 0},  // not hexadecimal
        {"#FF00001", 0}, // too long
        {"#red", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RevFormatRGBString(c.text), c.value) << c.text;
}

} // namespace
