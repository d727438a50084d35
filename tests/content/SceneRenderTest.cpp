// Every generated scene, read from the build's DATA.XBQ with the demo's own
// pack, scene and object readers, renders through lwview: it loads, binds
// all its pictures, and its frames show lit, textured geometry that moves.
#include "tests/content/ContentFixture.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchFolder.h"

#include <FreeImage.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <set>

namespace {

namespace fs = std::filesystem;

constexpr int kColumns = 4;  // frames per scene: first, two between, last
constexpr int kCellWidth = 320, kCellHeight = 240;
constexpr int kBandTop = 30, kBandBottom = 210;  // the 16:9 band of a half-size frame

struct Cell {
    std::vector<std::array<int, 3>> band;  // RGB of the band's pixels, row by row
    std::array<int, 3> aboveBand{};        // brightest channel values over the letterbox row
};

// Reads the sheet and cuts it into its cells.
std::vector<Cell> readCells(const fs::path& png)
{
    using Bitmap = std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)>;
    const Bitmap file(FreeImage_Load(FIF_PNG, png.c_str()), &FreeImage_Unload);
    const Bitmap bitmap(file ? FreeImage_ConvertTo32Bits(file.get()) : nullptr, &FreeImage_Unload);
    std::vector<Cell> cells;
    if (!bitmap) return cells;
    const int width = int(FreeImage_GetWidth(bitmap.get())), height = int(FreeImage_GetHeight(bitmap.get()));
    const auto rgb = [&](int x, int y) {
        const BYTE* p = FreeImage_GetScanLine(bitmap.get(), height - 1 - y) + 4 * x;  // FreeImage: bottom row first
        return std::array<int, 3>{p[FI_RGBA_RED], p[FI_RGBA_GREEN], p[FI_RGBA_BLUE]};
    };
    for (int top = 0; top + kCellHeight <= height; top += kCellHeight) {
        for (int left = 0; left + kCellWidth <= width; left += kCellWidth) {
            Cell cell;
            for (int x = 0; x < kCellWidth; ++x)
                for (int c = 0; c < 3; ++c)
                    cell.aboveBand[c] = std::max(cell.aboveBand[c], rgb(left + x, top + kBandTop - 2)[c]);
            for (int y = kBandTop + 1; y < kBandBottom - 1; ++y)
                for (int x = 0; x < kCellWidth; ++x) cell.band.push_back(rgb(left + x, top + y));
            cells.push_back(std::move(cell));
        }
    }
    return cells;
}

double litShare(const Cell& cell)
{
    std::size_t lit = 0;
    for (const auto& p : cell.band) lit += p[0] + p[1] + p[2] > 90;
    return double(lit) / double(cell.band.size());
}

// Distinct colours at 5 bits per channel: flat shading gives a handful,
// textures and lighting gradients give hundreds.
std::size_t colourCount(const Cell& cell)
{
    std::set<int> colours;
    for (const auto& p : cell.band) colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
    return colours.size();
}

double meanDifference(const Cell& a, const Cell& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.band.size(); ++i)
        for (int c = 0; c < 3; ++c) sum += std::abs(a.band[i][c] - b.band[i][c]);
    return sum / double(3 * a.band.size());
}

class RenderedScenes : public testing::Test {
protected:
    const ScratchFolder scratch_{"content-scenes"};
    const fs::path folder_ = scratch_.path();
};

}  // namespace

TEST_F(RenderedScenes, ShowLitTexturedMovingGeometryFromThePack)
{
    const std::vector<std::string> scenes = entriesEndingWith(".lws");
    ASSERT_EQ(scenes.size(), 3u);
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        const fs::path sheet = folder_ / (scene + ".png");
        const ProgramRun view = runProgram({LWVIEW_PATH, scene, "--data", SORVANEL_DATA_PACK, "--sheet",
                                            std::to_string(kColumns), "--out", sheet.string()},
                                           folder_);
        ASSERT_EQ(view.exitCode, 0) << view.err;
        EXPECT_EQ(view.err, "");
        const std::vector<Cell> cells = readCells(sheet);
        ASSERT_EQ(cells.size(), std::size_t(kColumns));
        for (std::size_t i = 0; i < cells.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            EXPECT_EQ(cells[i].aboveBand, (std::array<int, 3>{0, 0, 0})) << "the letterbox stays black";
            EXPECT_GT(litShare(cells[i]), 0.5) << "lit geometry in view";
            EXPECT_GT(colourCount(cells[i]), 150u) << "textured and shaded, not flat";
            if (i > 0) {
                EXPECT_GT(meanDifference(cells[i - 1], cells[i]), 8.0) << "the view moves";
            }
        }
    }
}
