// Draws the pictures that the preview page names into a folder "gifs": the fixed marks and, for
// every compiler of the reference data file, its compatible (ID), not compatible (IDn) and
// other-version (IDa) marks.
//   wyrgifs REFERENCE_FILE OUTPUT_FOLDER
#include "GifWriter.h"
#include "PixelFont.h"

#include "Compilers.h"
#include "IniFile.h"
#include "VTNErrors.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

// Palette indexes in the order of the Palette entries. Clear is index 0, which EncodeGif's graphic
// control extension makes transparent, so a new canvas starts fully transparent.
enum TColor : std::uint8_t {
    Clear,
    Black,
    White,
    DarkGray,
    LightGray,
    Green,
    DarkGreen,
    Orange,
    Red,
    Blue,
    DarkBlue,
    Yellow,
    Brown,
    LightBlue,
    LightGreen,
    DarkRed
};

// The entries must stay in TColor's order. Entry 0 is the colour behind transparent pixels.
const TPalette Palette = {{{192, 192, 192},
                           {0, 0, 0},
                           {255, 255, 255},
                           {64, 64, 64},
                           {176, 176, 176},
                           {32, 144, 32},
                           {16, 96, 16},
                           {232, 128, 0},
                           {200, 32, 32},
                           {32, 80, 192},
                           {16, 48, 128},
                           {240, 208, 0},
                           {128, 64, 32},
                           {160, 192, 240},
                           {160, 224, 160},
                           {128, 0, 0}}};

// A grid of palette indexes, row by row, handed to EncodeGif as it stands. Every drawing call ends
// in Dot, so a shape reaching past an edge is clipped rather than written out of range.
class TCanvas
{
public:
    TCanvas(int width, int height)
        : m_width(width), m_height(height),
          m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Clear)
    {
    }

    int Width() const { return m_width; }

    void Dot(int x, int y, TColor c)
    {
        // Points outside the canvas are dropped silently. Fill, Line and Text rely on this near
        // the edges.
        if (x >= 0 && y >= 0 && x < m_width && y < m_height)
            m_pixels[static_cast<std::size_t>(y * m_width + x)] = c;
    }

    void Fill(int x, int y, int w, int h, TColor c)
    {
        // A zero or negative w or h draws nothing, because the loops never run.
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                Dot(i, j, c);
    }

    void Frame(int x, int y, int w, int h, TColor c)
    {
        // The four edges share the corner pixels. Frame(1, 6, 7, 5) covers columns 1 to 7 and rows
        // 6 to 10.
        Line(x, y, x + w - 1, y, c);
        Line(x, y + h - 1, x + w - 1, y + h - 1, c);
        Line(x, y, x, y + h - 1, c);
        Line(x + w - 1, y, x + w - 1, y + h - 1, c);
    }

    // A filled box with an outline and cut corners, the shape of every badge.
    void Badge(int x, int y, int w, int h, TColor fill, TColor edge)
    {
        // The fill is inset by one pixel, and each edge stops one pixel short of the corners, so
        // the four corner pixels stay Clear.
        Fill(x + 1, y + 1, w - 2, h - 2, fill);
        Line(x + 1, y, x + w - 2, y, edge);
        Line(x + 1, y + h - 1, x + w - 2, y + h - 1, edge);
        Line(x, y + 1, x, y + h - 2, edge);
        Line(x + w - 1, y + 1, x + w - 1, y + h - 2, edge);
    }

    // Bresenham's integer line. Both end points are drawn, and sx and sy let it run in any
    // direction.
    void Line(int x0, int y0, int x1, int y1, TColor c)
    {
        const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            Dot(x0, y0, c);
            if (x0 == x1 && y0 == y1)
                break;
            const int e2 = 2 * err;
            // Both tests may pass in one step, which moves the point diagonally.
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }

    void Text(int x, int y, const std::string& text, TColor c)
    {
        // Each character is drawn from its glyph rows, where '#' sets a pixel. The pen then moves
        // GlyphWidth + 1 = 6 columns, leaving one blank column between characters.
        for (char ch : text) {
            const TGlyph& g = GlyphOf(ch);
            for (int row = 0; row < GlyphHeight; ++row)
                for (int col = 0; col < GlyphWidth; ++col)
                    if (g.Rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] == '#')
                        Dot(x + col, y + row, c);
            x += GlyphWidth + 1;
        }
    }

    std::string Gif() const { return EncodeGif(m_width, m_height, m_pixels, Palette); }

private:
    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
};

int textWidth(const std::string& text)
{
    // The width of the ink without the trailing gap: "SRC" gives 3 * 6 - 1 = 17.
    return text.empty() ? 0 : static_cast<int>(text.size()) * (GlyphWidth + 1) - 1;
}

void checkMark(TCanvas& c, int x, int y, TColor color)
{
    // Two pixels thick so it reads at this size.
    for (int t = 0; t < 2; ++t) {
        // A short stroke down from (x, y+3) to (x+2, y+5), then a long one up to (x+6, y). Both
        // are repeated one row lower, so the mark covers 7 columns and rows y to y+6.
        c.Line(x, y + 3 + t, x + 2, y + 5 + t, color);
        c.Line(x + 2, y + 5 + t, x + 6, y + t, color);
    }
}

void crossMark(TCanvas& c, int x, int y, int size, TColor color)
{
    for (int t = 0; t < 2; ++t) {
        // Each diagonal is repeated one column to the right, so the cross covers size + 1 columns.
        c.Line(x + t, y, x + size - 1 + t, y + size - 1, color);
        c.Line(x + size - 1 + t, y, x + t, y + size - 1, color);
    }
}

void downArrow(TCanvas& c, int x, int y, TColor color)
{
    // A 3-pixel stem in rows y to y+3, then a head 7, 5, 3 and 1 pixels wide in rows y+4 to y+7,
    // centred on column x+3.
    c.Fill(x + 2, y, 3, 4, color);
    for (int row = 0; row < 4; ++row)
        c.Fill(x + row, y + 4 + row, 7 - 2 * row, 1, color);
}

// The compiler marks share one size per ID: a badge with the ID and a sign on its right.
constexpr int MarkHeight = 15;

int markWidth(const std::string& id)
{
    // The text starts at column 3, and the 10-pixel sign box starts 12 from the right, leaving 2
    // pixels beside it. For "BC" (text width 11) the mark is 27 wide, the text fills columns 3 to
    // 13 and the box columns 15 to 24.
    return textWidth(id) + 4 + 10 + 2;
}

std::string compatibleMark(const std::string& id)
{
    TCanvas c(markWidth(id), MarkHeight);
    c.Badge(0, 0, c.Width(), MarkHeight, Blue, DarkBlue);
    c.Text(3, 4, id, White);
    // The white box fills rows 2 to 12 (MarkHeight - 4 = 11 rows), and the check sits inside it.
    c.Fill(c.Width() - 12, 2, 10, MarkHeight - 4, White);
    checkMark(c, c.Width() - 11, 4, Green);
    return c.Gif();
}

std::string notCompatibleMark(const std::string& id)
{
    TCanvas c(markWidth(id), MarkHeight);
    // No inner box here: the red cross is drawn straight on the grey badge.
    c.Badge(0, 0, c.Width(), MarkHeight, LightGray, DarkGray);
    c.Text(3, 4, id, DarkGray);
    crossMark(c, c.Width() - 11, 4, 7, Red);
    return c.Gif();
}

std::string otherVersionMark(const std::string& id)
{
    TCanvas c(markWidth(id), MarkHeight);
    c.Badge(0, 0, c.Width(), MarkHeight, Orange, Brown);
    c.Text(3, 4, id, Black);
    c.Fill(c.Width() - 12, 2, 10, MarkHeight - 4, Yellow);
    // The arrow fills rows 3 to 10, and the bar under it fills row 11.
    downArrow(c, c.Width() - 10, 3, DarkBlue);
    c.Fill(c.Width() - 10, MarkHeight - 4, 7, 1, DarkBlue);
    return c.Gif();
}

std::string wordBadge(const std::string& word, TColor fill, TColor edge, TColor ink)
{
    // Three pixels on each side of the text, counting the edge.
    TCanvas c(textWidth(word) + 6, MarkHeight);
    c.Badge(0, 0, c.Width(), MarkHeight, fill, edge);
    c.Text(3, 4, word, ink);
    return c.Gif();
}

std::string sourceMark(bool included)
{
    const std::string word = "SRC";
    // The same width rule as markWidth: 17 + 16 = 33 for "SRC". The colours and the sign follow
    // the included flag.
    TCanvas c(textWidth(word) + 4 + 10 + 2, MarkHeight);
    c.Badge(0, 0, c.Width(), MarkHeight, included ? LightGreen : LightGray,
            included ? DarkGreen : DarkGray);
    c.Text(3, 4, word, included ? DarkGreen : DarkGray);
    if (included)
        checkMark(c, c.Width() - 11, 4, DarkGreen);
    else
        crossMark(c, c.Width() - 11, 4, 7, Red);
    return c.Gif();
}

// A chain of two links with an arrow: the file lives at another address.
std::string linkMark()
{
    TCanvas c(16, 16);
    // Two overlapping 7 by 5 frames form the links. The red lines make an arrow pointing to the
    // top-right corner.
    c.Frame(1, 6, 7, 5, DarkBlue);
    c.Frame(5, 8, 7, 5, Blue);
    c.Line(9, 1, 14, 1, Red);
    c.Line(14, 1, 14, 6, Red);
    c.Line(14, 1, 9, 6, Red);
    c.Line(13, 1, 13, 5, Red);
    return c.Gif();
}

std::string house(int size, TColor wall, TColor roof)
{
    TCanvas c(size, size);
    const int mid = size / 2;
    const int roofHeight = size / 2;
    // Roof row r is 2r + 1 pixels wide, centred on mid. For size 16 the roof fills rows 0 to 7,
    // the wall columns 2 to 13 and rows 8 to 15, and the door columns 7 to 9 and rows 11 to 15.
    for (int row = 0; row < roofHeight; ++row)
        c.Fill(mid - row, row, 2 * row + 1, 1, roof);
    const int wallTop = roofHeight;
    c.Fill(2, wallTop, size - 4, size - wallTop, wall);
    c.Frame(2, wallTop, size - 4, size - wallTop, Black);
    const int doorWidth = std::max(2, size / 5);
    // The door is drawn after the frame, so it covers the frame's bottom edge where they meet. At
    // size 14 it is max(2, 2) = 2 wide.
    c.Fill(mid - doorWidth / 2, size - size / 3, doorWidth, size / 3, Brown);
    c.Fill(4, wallTop + 2, 2, 2, LightBlue);
    return c.Gif();
}

// A person with an "i" badge: information about the author.
std::string authorInfoMark()
{
    TCanvas c(16, 16);
    // The head is a 5 by 5 square with a narrower row above and below it. The body below is 11 by
    // 8, and the badge drawn last overlaps the body's right side.
    c.Fill(3, 1, 5, 5, Orange);
    c.Fill(4, 0, 3, 1, Orange);
    c.Fill(4, 6, 3, 1, Orange);
    c.Fill(0, 8, 11, 8, Blue);
    c.Fill(1, 7, 9, 1, Blue);
    c.Badge(8, 6, 8, 10, White, DarkBlue);
    // The "i": a 2 by 2 dot, a stem in rows 11 to 13 with a pixel on its left, and a foot in row
    // 14.
    c.Fill(11, 8, 2, 2, DarkBlue);
    c.Fill(11, 11, 2, 3, DarkBlue);
    c.Fill(10, 11, 1, 1, DarkBlue);
    c.Fill(10, 14, 4, 1, DarkBlue);
    return c.Gif();
}

// A page with a folded corner and lines of text.
std::string documentMark()
{
    TCanvas c(14, 18);
    // The page is filled first, then outlined. The top edge stops at column 8, where the diagonal
    // to (13, 5) cuts the corner.
    c.Fill(1, 1, 12, 16, White);
    c.Line(1, 0, 8, 0, Black);
    c.Line(0, 0, 0, 17, Black);
    c.Line(0, 17, 13, 17, Black);
    c.Line(13, 5, 13, 17, Black);
    c.Line(8, 0, 13, 5, Black);
    // The fold is filled grey, and the lines drawn after it give its edges.
    c.Fill(9, 1, 4, 4, LightGray);
    c.Line(8, 0, 8, 5, Black);
    c.Line(8, 5, 13, 5, Black);
    // Text lines fill rows 7, 9, 11, 13 and 15, and the last one is shorter. Row 3 holds a short
    // heading.
    for (int y = 7; y <= 15; y += 2)
        c.Line(2, y, y == 15 ? 7 : 11, y, Blue);
    c.Line(2, 3, 6, 3, Blue);
    return c.Gif();
}

void save(const std::filesystem::path& folder, const std::string& name, const std::string& bytes)
{
    // trunc replaces any file of that name. If opening fails, the write does nothing and the one
    // check after it still reports the failure.
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + (folder / name).string());
}

// The IDs as the compiler list reads them; an ID that cannot be a file name is left out.
std::vector<std::string> compilerIDs(const std::string& referenceFile)
{
    TIniFile ini(referenceFile);
    TVTNCompilerList list;
    try {
        // Only EVTNAbort is taken to mean "no compilers". Any other exception reaches main and
        // ends the run.
        list.LoadFromIni(ini);
    } catch (const EVTNAbort&) {
        // No compilers in the file: only the fixed pictures are made.
    }
    std::vector<std::string> ids;
    std::set<std::string> seen;
    for (int i = 0; i < list.Count(); ++i) {
        const std::string id = list.Items(i).ID;
        // The empty ID is rejected too. Each rejected ID is reported on standard error, and the
        // others still get their pictures.
        if (id.empty() || id.find_first_of("/\\:*?\"<>|") != std::string::npos || id == "." ||
            id == "..") {
            std::cerr << "wyrgifs: no pictures for the compiler ID \"" << id << "\"\n";
            continue;
        }
        // Only the first copy of a repeated ID is kept, and the list's order is preserved.
        if (seen.insert(id).second)
            ids.push_back(id);
    }
    return ids;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: wyrgifs REFERENCE_FILE OUTPUT_FOLDER\n";
        // 64 is the conventional exit code for a usage error. Other failures return 1.
        return 64;
    }
    try {
        const std::filesystem::path folder = argv[2];
        // Pictures of compilers that left the reference data must not linger.
        std::filesystem::remove_all(folder);
        // The folder is removed before the marks are written, including files this program did not
        // make.
        std::filesystem::create_directories(folder);
        save(folder, "link.gif", linkMark());
        save(folder, "s_free.gif", wordBadge("FREE", Green, DarkGreen, White));
        save(folder, "s_share.gif", wordBadge("SHARE", Orange, Brown, Black));
        save(folder, "src_inc.gif", sourceMark(true));
        save(folder, "src_no.gif", sourceMark(false));
        save(folder, "home.gif", house(16, Yellow, Red));
        save(folder, "home2.gif", house(14, White, DarkRed));
        save(folder, "ainfo.gif", authorInfoMark());
        save(folder, "doc.gif", documentMark());
        // Three files for each ID: ID.gif, IDn.gif and IDa.gif.
        for (const auto& id : compilerIDs(argv[1])) {
            save(folder, id + ".gif", compatibleMark(id));
            save(folder, id + "n.gif", notCompatibleMark(id));
            save(folder, id + "a.gif", otherVersionMark(id));
        }
    } catch (const std::exception& e) {
        // Files saved before the failure stay in the folder.
        std::cerr << "wyrgifs: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
