#include "pack/ByteStream.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

std::unique_ptr<pack::ByteStream> memoryStream(const std::uint8_t* block, std::uint32_t length)
{
    return pack::ByteStream::openStream(block, nullptr, length, true);
}

const std::array<std::uint8_t, 10> kTen = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

TEST(ByteStream, SeekBoundsOfMemoryStream)
{
    auto stream = memoryStream(kTen.data(), 10);
    EXPECT_EQ(stream->seekStream(10, SEEK_SET), 0);
    EXPECT_EQ(stream->getByte(), -1);
    EXPECT_EQ(stream->tellStream(), 10);
    EXPECT_EQ(stream->seekStream(4, SEEK_SET), 0);
    EXPECT_EQ(stream->seekStream(11, SEEK_SET), 1);
    EXPECT_EQ(stream->seekStream(-5, SEEK_CUR), 1);
    EXPECT_EQ(stream->tellStream(), 4);
    EXPECT_EQ(stream->seekStream(-1, SEEK_END), 0);
    EXPECT_EQ(stream->getByte(), 9);
    EXPECT_EQ(stream->seekStream(2, 3), 0);  // unknown whence: nothing changes
    EXPECT_EQ(stream->tellStream(), 10);
}

TEST(ByteStream, ReadIsCutToWhatIsLeft)
{
    auto stream = memoryStream(kTen.data(), 10);
    ASSERT_EQ(stream->seekStream(7, SEEK_SET), 0);
    std::array<std::uint8_t, 8> out{};
    EXPECT_EQ(stream->readBytes(out.data(), 1, 8), 3u);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[2], 9);
    EXPECT_EQ(stream->tellStream(), 10);
    EXPECT_EQ(stream->readBytes(out.data(), 1, 8), 0u);
}

TEST(ByteStream, EmptyMemoryStream)
{
    auto stream = memoryStream(kTen.data(), 0);
    std::uint8_t byte = 0;
    EXPECT_EQ(stream->getByte(), -1);
    EXPECT_EQ(stream->readBytes(&byte, 1, 1), 0u);
}

TEST(ByteStream, FileStreamFollowsTheCLibrary)
{
    const ScratchFolder scratch("bytestream");
    const auto path = scratch / "ten.bin";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(kTen.data()), 10);
    auto stream = pack::ByteStream::openStream(path.string().c_str(), "rb", 0, false);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->getByte(), 0);
    EXPECT_EQ(stream->seekStream(-2, SEEK_END), 0);
    std::array<std::uint8_t, 4> out{};
    EXPECT_EQ(stream->readBytes(out.data(), 1, 4), 2u);
    EXPECT_EQ(out[1], 9);
    EXPECT_EQ(stream->getByte(), EOF);
    stream.reset();
    EXPECT_FALSE(pack::ByteStream::openStream("/nonexistent/file", "rb", 0, false));
}

}  // namespace
