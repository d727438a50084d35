// Image clips load their pictures from a real pack (loose files in a
// folder) into real textures.
#include "object/ImageClip.h"
#include "pack/ResourcePack.h"
#include "picture/Picture.h"
#include "tests/support/GlTest.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A 2 x 2 picture, 24 bits per pixel, every pixel red.
std::vector<std::uint8_t> redBitmap()
{
    std::vector<std::uint8_t> b = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                                   40,  0,   0,  0, 2, 0, 0, 0, 2, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0,
                                   16,  0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0};
    for (int row = 0; row < 2; ++row) {
        for (int pixel = 0; pixel < 2; ++pixel) b.insert(b.end(), {0, 0, 255});
        b.insert(b.end(), {0, 0});  // rows padded to four bytes
    }
    return b;
}

// The same as an uncompressed 24-bit TGA.
std::vector<std::uint8_t> redTarga()
{
    std::vector<std::uint8_t> t = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0};
    for (int pixel = 0; pixel < 4; ++pixel) t.insert(t.end(), {0, 0, 255});
    return t;
}

class ImageClipPicture : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        const auto bmp = redBitmap();
        std::ofstream(dir_ / "red.bmp", std::ios::binary)
            .write(reinterpret_cast<const char*>(bmp.data()), long(bmp.size()));
        const auto tga = redTarga();
        std::ofstream(dir_ / "red.tga", std::ios::binary)
            .write(reinterpret_cast<const char*>(tga.data()), long(tga.size()));
        std::ofstream(dir_ / "notes.bmp", std::ios::binary) << "not a picture";
        const char* names[] = {"red.bmp", "notes.bmp", "red.tga"};
        const std::string folder = dir_.string();
        ASSERT_TRUE(pack_.open(pack::LooseFiles, folder.c_str(), names, 3));
    }

    void TearDown() override
    {
        pack_.close();
        GlTest::TearDown();
    }

    const ScratchFolder scratch_{"image-clip"};
    const fs::path dir_ = scratch_.path();
    pack::ResourcePack pack_{&engine};
};

TEST_P(ImageClipPicture, LoadsTheFileNameOfItsPathOnce)
{
    object::ImageClip clip(3, "C:/maps/red.bmp");
    ASSERT_TRUE(clip.loadPicture(&pack_, &engine));
    ASSERT_NE(clip.picture, nullptr);
    const int slot = clip.picture->slot();
    EXPECT_TRUE(engine.textureSlotUsed(slot));
    EXPECT_EQ(clip.picture->width(), 2);
    const picture::Picture* first = clip.picture.get();
    EXPECT_TRUE(clip.loadPicture(&pack_, &engine));
    EXPECT_EQ(clip.picture.get(), first);

    clip.release();
    EXPECT_EQ(clip.picture, nullptr);
    EXPECT_FALSE(engine.textureSlotUsed(slot));
}

TEST_P(ImageClipPicture, FailuresLeaveTheClipWithoutPicture)
{
    for (const char* path : {"maps\\red.bmp", "missing.bmp", "C:/notes.bmp", "", "C:/maps/"}) {
        object::ImageClip clip(0, path);
        EXPECT_FALSE(clip.loadPicture(&pack_, &engine)) << path;
        EXPECT_EQ(clip.picture, nullptr) << path;
    }
    object::ImageClip clip(0, "red.bmp");
    EXPECT_FALSE(clip.loadPicture(nullptr, &engine));
    EXPECT_EQ(clip.picture, nullptr);
    EXPECT_TRUE(clip.loadPicture(&pack_, &engine));
}

// The tools' clips may be TGA or IFF pictures; the demo's may not.
TEST_P(ImageClipPicture, TargaClipLoadsOnlyWithTheToolsFormats)
{
    object::ImageClip demo(1, "Images/red.tga");
    EXPECT_FALSE(demo.loadPicture(&pack_, &engine));
    object::ImageClip tools(1, "Images/red.tga");
    ASSERT_TRUE(tools.loadPicture(&pack_, &engine, picture::PictureFormats::WithTargaAndIff));
    EXPECT_EQ(tools.picture->width(), 2);
    EXPECT_EQ(tools.picture->height(), 2);
    tools.release();
}

INSTANTIATE_TEST_SUITE_P(Gl, ImageClipPicture, bothGlImplementations(), glTestName);

}  // namespace
