#pragma once
// A 5 by 7 pixel font for the marks' texts: digits, letters and a few signs.
#include <array>
#include <string_view>

struct TGlyph
{
    char Char;
    std::array<std::string_view, 7> Rows; // '#' is ink
};

// The glyph of a character; an unknown one gets a hollow box.
const TGlyph& GlyphOf(char c);

constexpr int GlyphWidth = 5;
constexpr int GlyphHeight = 7;
