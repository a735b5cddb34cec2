#pragma once
// A minimal GIF89a writer: one image, a 16-colour global palette, colour 0 transparent.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TRgb
{
    std::uint8_t R, G, B;
};

using TPalette = std::array<TRgb, 16>;

// Pixels are palette indexes, row by row; returns the bytes of the whole file.
std::string EncodeGif(int width, int height, const std::vector<std::uint8_t>& pixels,
                      const TPalette& palette);
