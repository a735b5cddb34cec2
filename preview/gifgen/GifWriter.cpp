#include "GifWriter.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace {

void put16(std::string& out, int value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// Packs variable-width codes least significant bit first, as GIF's LZW stream wants them.
class TBitPacker
{
public:
    void Put(int code, int width)
    {
        m_acc |= static_cast<std::uint32_t>(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_bytes.push_back(static_cast<char>(m_acc & 0xFF));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    std::string Finish()
    {
        if (m_bits > 0)
            m_bytes.push_back(static_cast<char>(m_acc & 0xFF));
        m_acc = 0;
        m_bits = 0;
        return m_bytes;
    }

private:
    std::uint32_t m_acc = 0;
    int m_bits = 0;
    std::string m_bytes;
};

std::string lzw(const std::vector<std::uint8_t>& pixels, int minCodeSize)
{
    const int clear = 1 << minCodeSize;
    const int eoi = clear + 1;
    TBitPacker out;
    std::unordered_map<int, int> dict; // (prefix << 8 | byte) -> code
    int codeSize = minCodeSize + 1;
    int next = eoi + 1;
    auto reset = [&] {
        dict.clear();
        codeSize = minCodeSize + 1;
        next = eoi + 1;
    };
    out.Put(clear, codeSize);
    if (pixels.empty()) {
        out.Put(eoi, codeSize);
        return out.Finish();
    }
    int prefix = pixels[0];
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const int k = pixels[i];
        const int key = prefix << 8 | k;
        auto found = dict.find(key);
        if (found != dict.end()) {
            prefix = found->second;
            continue;
        }
        out.Put(prefix, codeSize);
        dict.emplace(key, next++);
        // The decoder adds its entry one code later, so it widens when it reaches the value
        // the encoder has just passed.
        if (next > (1 << codeSize) && codeSize < 12)
            ++codeSize;
        if (next == 4096) {
            out.Put(clear, codeSize);
            reset();
        }
        prefix = k;
    }
    out.Put(prefix, codeSize);
    // The decoder adds one more entry after the last code and may widen before reading EOI.
    if (next >= (1 << codeSize) && codeSize < 12)
        ++codeSize;
    out.Put(eoi, codeSize);
    return out.Finish();
}

} // namespace

std::string EncodeGif(int width, int height, const std::vector<std::uint8_t>& pixels,
                      const TPalette& palette)
{
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::invalid_argument("GIF size does not match its pixels");
    for (auto p : pixels)
        if (p >= palette.size())
            throw std::invalid_argument("GIF pixel outside the palette");

    std::string gif = "GIF89a";
    put16(gif, width);
    put16(gif, height);
    gif.push_back(static_cast<char>(0xB3)); // global table, 4-bit colour, 16 entries
    gif.push_back(0);                       // background colour index
    gif.push_back(0);                       // no aspect ratio
    for (const auto& c : palette) {
        gif.push_back(static_cast<char>(c.R));
        gif.push_back(static_cast<char>(c.G));
        gif.push_back(static_cast<char>(c.B));
    }
    // Graphic control extension: colour 0 is transparent, so the marks sit on any background.
    gif += std::string("\x21\xF9\x04\x01\x00\x00\x00\x00", 8);
    gif.push_back(0x2C);
    put16(gif, 0);
    put16(gif, 0);
    put16(gif, width);
    put16(gif, height);
    gif.push_back(0); // no local table, not interlaced
    const int minCodeSize = 4;
    gif.push_back(static_cast<char>(minCodeSize));
    const std::string data = lzw(pixels, minCodeSize);
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        gif.push_back(static_cast<char>(n));
        gif.append(data, at, n);
    }
    gif.push_back(0);
    gif.push_back(0x3B);
    return gif;
}
