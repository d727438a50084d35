#include "picture/internal/PictureDecoder.h"

#include "tests/picture/PictureFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using fixtures::Image;
using fixtures::Rgb;

// Colour of a decoded pixel, (0, 0) the top-left corner.
Rgb decodedColour(const picture::DecodedPicture& picture, int x, int y)
{
    const size_t at =
        (static_cast<size_t>(picture.height - 1 - y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 4;
    return {picture.pixels[at + 2], picture.pixels[at + 1], picture.pixels[at]};
}

bool decode(const std::vector<std::uint8_t>& bytes, picture::DecodedPicture& picture, std::string& error,
            picture::PictureFormats formats = picture::PictureFormats::Demo)
{
    // Exactly sized copy: a read past the end is caught by AddressSanitizer.
    std::vector<std::uint8_t> exact(bytes);
    return picture::decodePicture(exact.empty() ? nullptr : exact.data(), static_cast<std::uint32_t>(exact.size()),
                                  picture, error, formats);
}

TEST(EntryReader, ReadsSeeksAndTellsInsideTheBlock)
{
    const std::uint8_t block[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    picture::EntryReader reader(block, 10);
    std::uint8_t out[16] = {};
    EXPECT_EQ(reader.read(out, 4, 2), 2u);
    EXPECT_EQ(reader.tell(), 8);
    std::fill(std::begin(out), std::end(out), 0xEE);
    EXPECT_EQ(reader.read(out, 4, 1), 0u);  // two bytes left: no whole item
    EXPECT_EQ(out[0], 8);
    EXPECT_EQ(out[1], 9);
    EXPECT_EQ(out[2], 0xEE);
    EXPECT_EQ(reader.tell(), 10);
    EXPECT_EQ(reader.read(out, 1, 16), 0u);

    EXPECT_EQ(reader.seek(-3, SEEK_END), 0);
    EXPECT_EQ(reader.read(out, 1, 16), 3u);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(reader.seek(20, SEEK_SET), 0);  // beyond the end is allowed, reads give nothing
    EXPECT_EQ(reader.read(out, 1, 1), 0u);
    EXPECT_EQ(reader.seek(-25, SEEK_CUR), -1);
    EXPECT_EQ(reader.tell(), 20);
    EXPECT_EQ(reader.seek(0, 7), -1);
    EXPECT_EQ(reader.seek(-16, SEEK_CUR), 0);
    EXPECT_EQ(reader.read(out, 0, 5), 0u);
    EXPECT_EQ(reader.read(out, 3, 0xFFFFFFFFu), 2u);  // the byte count does not overflow
    EXPECT_EQ(out[0], 4);
}

TEST(PictureDecoder, EveryFormatGivesTheSameColours)
{
    const fixtures::Image image = fixtures::quadrants(16, 16);
    std::vector<fixtures::EncodedPicture> formats = fixtures::everyFormat(image);
    const std::size_t demoFormats = formats.size();
    for (auto& format : fixtures::toolFormats(image)) formats.push_back(std::move(format));
    for (std::size_t f = 0; f < formats.size(); ++f) {
        const auto& format = formats[f];
        SCOPED_TRACE(format.name);
        ASSERT_FALSE(format.bytes.empty());
        picture::DecodedPicture picture;
        std::string error;
        // The tools' formats are read only when asked for.
        const bool demoFormat = f < demoFormats;
        EXPECT_EQ(decode(format.bytes, picture, error), demoFormat);
        ASSERT_TRUE(decode(format.bytes, picture, error, picture::PictureFormats::WithTargaAndIff)) << error;
        ASSERT_EQ(picture.width, 16);
        ASSERT_EQ(picture.height, 16);
        ASSERT_EQ(picture.pixels.size(), 16u * 16u * 4u);
        for (const auto& [x, y] : {std::pair{3, 3}, {12, 3}, {3, 12}, {12, 12}, {0, 0}, {15, 15}}) {
            const Rgb got = decodedColour(picture, x, y);
            const Rgb& want = image.at(x, y);
            for (size_t channel = 0; channel < 3; ++channel)
                EXPECT_LE(std::abs(got[channel] - want[channel]), format.tolerance) << "at " << x << "," << y;
        }
    }
}

TEST(PictureDecoder, OtherFormatsAndEmptyInputFail)
{
    const Image image = fixtures::quadrants(8, 8);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"GIF", fixtures::gif(image)},
        {"TGA", fixtures::tga(image)},
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
    };
    for (const auto& format : cases) {
        SCOPED_TRACE(format.name);
        picture::DecodedPicture picture;
        std::string error;
        EXPECT_FALSE(decode(format.bytes, picture, error));
        EXPECT_FALSE(error.empty());
    }
    picture::DecodedPicture picture;
    std::string error;
    EXPECT_FALSE(picture::decodePicture(nullptr, 100, picture, error));
}

// Whatever the cut, a truncated file fails or decodes at its full size, and
// never reads beyond its bytes (AddressSanitizer watches the exact copy).
TEST(PictureDecoder, TruncatedFilesStayInsideTheirBytes)
{
    const Image image = fixtures::quadrants(32, 32);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"JPEG", fixtures::jpeg(image)}, {"PNG", fixtures::png(image)}, {"BMP", fixtures::paletteBmp(image)},
        {"PCX", fixtures::pcx(image)},   {"TGA", fixtures::tga(image)}, {"IFF", fixtures::ilbm(image)},
    };
    for (const auto& format : cases) {
        const size_t full = format.bytes.size();
        for (const size_t cut : {size_t{1}, size_t{2}, size_t{16}, size_t{40}, full / 3, full / 2, full - 1}) {
            SCOPED_TRACE(std::string(format.name) + " cut at " + std::to_string(cut));
            const std::vector<std::uint8_t> truncated(format.bytes.begin(),
                                                      format.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
            picture::DecodedPicture picture;
            std::string error;
            if (decode(truncated, picture, error, picture::PictureFormats::WithTargaAndIff)) {
                EXPECT_EQ(picture.width, 32);
                EXPECT_EQ(picture.height, 32);
                EXPECT_EQ(picture.pixels.size(), 32u * 32u * 4u);
            }
        }
    }
}

using Bytes = std::vector<std::uint8_t>;

Bytes cut(const Bytes& bytes, size_t keep)
{
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep));
}

void putLittle32(Bytes& bytes, size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

void putBig(Bytes& bytes, size_t at, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * (count - 1 - i)));
}

// A BMP whose header says the picture is twice as tall as its data.
Bytes bmpTwiceAsTall(Bytes bytes)
{
    putLittle32(bytes, 22, 64);
    return bytes;
}

// A JPEG whose frame header (SOF0) says it is twice as tall as its scan.
Bytes jpegTwiceAsTall(Bytes bytes)
{
    for (size_t at = 2; at + 7 < bytes.size(); ++at)
        if (bytes[at] == 0xFF && bytes[at + 1] == 0xC0) {
            putBig(bytes, at + 5, 64, 2);
            return bytes;
        }
    ADD_FAILURE() << "no SOF0 marker";
    return bytes;
}

std::uint32_t crc32(const std::uint8_t* data, size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose IHDR (with a correct checksum) says it is twice as tall as its image data.
Bytes pngTwiceAsTall(Bytes bytes)
{
    constexpr size_t kIhdrType = 12, kIhdrData = 16, kIhdrLength = 13;
    putBig(bytes, kIhdrData + 4, 64, 4);
    putBig(bytes, kIhdrData + kIhdrLength, crc32(bytes.data() + kIhdrType, 4 + kIhdrLength), 4);
    return bytes;
}

// Pictures whose data ends before their header says it does: cut short, or
// with a header that promises more than the data holds. Each is refused.
TEST(PictureDecoder, DamagedPicturesAreRefused)
{
    // The tools' formats cut inside their pixels (the TGAs with a footer
    // lose it and half their pixels).
    for (const auto& format : fixtures::toolFormats(fixtures::quadrants(32, 32))) {
        picture::DecodedPicture picture;
        std::string error;
        EXPECT_FALSE(decode(cut(format.bytes, format.bytes.size() / 2), picture, error,
                            picture::PictureFormats::WithTargaAndIff))
            << format.name;
        EXPECT_NE(error.find("damaged"), std::string::npos) << format.name << ": " << error;
    }

    const Image image = fixtures::quadrants(32, 32);
    const Bytes bmp = fixtures::rgbBmp(image), paletted = fixtures::paletteBmp(image);
    const Bytes jpeg = fixtures::jpeg(image), png = fixtures::png(image);
    Bytes bmpLongerThanItIs = bmp;
    putLittle32(bmpLongerThanItIs, 2, static_cast<std::uint32_t>(bmp.size() + 100));
    Bytes bmpPixelsPastTheEnd = bmp;
    putLittle32(bmpPixelsPastTheEnd, 10, static_cast<std::uint32_t>(bmp.size() + 16));
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"BMP cut to 100 bytes", cut(bmp, 100)},
        {"BMP cut in half", cut(bmp, bmp.size() / 2)},
        {"BMP without its last byte", cut(bmp, bmp.size() - 1)},
        {"paletted BMP without its last row", cut(paletted, paletted.size() - 32)},
        {"BMP header: file longer than it is", bmpLongerThanItIs},
        {"BMP header: twice as tall", bmpTwiceAsTall(bmp)},
        {"BMP header: pixels past the end", bmpPixelsPastTheEnd},
        {"JPEG cut to 100 bytes", cut(jpeg, 100)},
        {"JPEG cut in half", cut(jpeg, jpeg.size() / 2)},
        {"JPEG without its end marker", cut(jpeg, jpeg.size() - 2)},
        {"JPEG header: twice as tall", jpegTwiceAsTall(jpeg)},
        {"PNG cut to 100 bytes", cut(png, 100)},
        {"PNG cut in half", cut(png, png.size() / 2)},
        {"PNG without its last byte", cut(png, png.size() - 1)},
        {"PNG without its end chunk", cut(png, png.size() - 12)},
        {"PNG header: twice as tall", pngTwiceAsTall(png)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        picture::DecodedPicture picture;
        std::string error;
        EXPECT_FALSE(decode(c.bytes, picture, error));
        EXPECT_FALSE(error.empty());
    }
    // The sound originals, and a BMP whose writer left the file size out, decode.
    Bytes bmpWithoutFileSize = bmp;
    putLittle32(bmpWithoutFileSize, 2, 0);
    for (const Bytes& sound : {bmp, paletted, jpeg, png, bmpWithoutFileSize}) {
        picture::DecodedPicture picture;
        std::string error;
        EXPECT_TRUE(decode(sound, picture, error)) << error;
    }
}

TEST(PictureDecoder, OversizedHeaderIsRefusedBeforeDecoding)
{
    // A BMP whose header claims 40000 x 40000 pixels with almost no data.
    std::vector<std::uint8_t> bytes = fixtures::rgbBmp(fixtures::quadrants(4, 4));
    const auto put32 = [&bytes](size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put32(18, 40000);
    put32(22, 40000);
    picture::DecodedPicture picture;
    std::string error;
    EXPECT_FALSE(decode(bytes, picture, error));
}

// Each decode keeps its own read position, so decodes on two threads do not disturb each other.
TEST(PictureDecoder, DecodesOnTwoThreadsAtOnce)
{
    const Image red = fixtures::quadrants(64, 64, fixtures::kRed);
    const std::vector<std::uint8_t> first = fixtures::png(red);
    const std::vector<std::uint8_t> second = fixtures::jpeg(fixtures::quadrants(48, 32));
    int failures[2] = {0, 0};
    const auto decodeMany = [](const std::vector<std::uint8_t>& bytes, int width, int& failed) {
        for (int i = 0; i < 40; ++i) {
            picture::DecodedPicture picture;
            std::string error;
            if (!decode(bytes, picture, error) || picture.width != width) ++failed;
        }
    };
    std::thread one(decodeMany, std::cref(first), 64, std::ref(failures[0]));
    std::thread two(decodeMany, std::cref(second), 48, std::ref(failures[1]));
    one.join();
    two.join();
    EXPECT_EQ(failures[0], 0);
    EXPECT_EQ(failures[1], 0);
}

}  // namespace
