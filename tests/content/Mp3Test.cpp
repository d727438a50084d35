// The intro track: an MPEG-1 Layer III stream at 128 kbit/s, joint stereo,
// 44100 Hz, decoding (with libmpg123 as the reference) to about 28 seconds of
// sound, with an ID3v1 tag at the end.
#include "tests/content/ContentFixture.h"

#include <mpg123.h>

#include <cmath>
#include <memory>

TEST(IntroTrack, IsJointStereoAt128KbitAnd44100Hz)
{
    const formats::Bytes data = readContentFile("intro_one.mp3");
    ASSERT_GT(data.size(), 4u);
    // The four header bytes are joined with the first one highest, so the fields can be shifted
    // out. A header of FF FB 90 64, for example, meets all the checks below: 9 in the third byte's
    // upper half is the bit rate and 01 at the top of the fourth is joint stereo.
    const std::uint32_t header = static_cast<std::uint32_t>(data[0] << 24 | data[1] << 16 | data[2] << 8 | data[3]);
    EXPECT_EQ(header >> 21, 0x7FFu) << "stream starts with a frame";
    EXPECT_EQ((header >> 19) & 3, 3u) << "MPEG-1";
    EXPECT_EQ((header >> 17) & 3, 1u) << "Layer III";
    EXPECT_EQ((header >> 12) & 15, 9u) << "128 kbit/s";
    EXPECT_EQ((header >> 10) & 3, 0u) << "44100 Hz";
    EXPECT_EQ((header >> 6) & 3, 1u) << "joint stereo";
    ASSERT_GT(data.size(), 128u);
    // An ID3v1 tag is the last 128 bytes of a file and begins with these three letters.
    EXPECT_EQ(std::string(data.end() - 128, data.end() - 125), "TAG");
}

TEST(IntroTrack, DecodesToAboutTwentyEightSeconds)
{
    formats::Bytes data = readContentFile("intro_one.mp3");
    int error = 0;
    std::unique_ptr<mpg123_handle, decltype(&mpg123_delete)> handle(mpg123_new(nullptr, &error), &mpg123_delete);
    ASSERT_TRUE(handle);
    ASSERT_EQ(mpg123_open_feed(handle.get()), MPG123_OK);
    // The whole file is fed at once, so the read loop ends when the decoder asks for more input.
    ASSERT_EQ(mpg123_feed(handle.get(), data.data(), data.size()), MPG123_OK);
    std::vector<short> pcm;
    std::vector<unsigned char> buffer(65536);
    long rate = 0;
    int channels = 0, encoding = 0;
    for (;;) {
        size_t done = 0;
        const int result = mpg123_read(handle.get(), buffer.data(), buffer.size(), &done);
        // The decoder reports the format before the first samples. That is not an end of the
        // stream, so the loop reads on.
        if (result == MPG123_NEW_FORMAT) {
            mpg123_getformat(handle.get(), &rate, &channels, &encoding);
            continue;
        }
        const short* samples = reinterpret_cast<const short*>(buffer.data());
        // done counts bytes, two to a sample. The samples are added before the result is checked,
        // so those delivered with the last result are kept.
        pcm.insert(pcm.end(), samples, samples + done / 2);
        if (result != MPG123_OK) break;
    }
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(channels, 2);
    const double seconds = static_cast<double>(pcm.size()) / 2 / 44100;
    EXPECT_NEAR(seconds, 28.0, 0.5);
    // Sound all through the story (the last seconds fade out).
    for (int s = 0; s + 3 < static_cast<int>(seconds); ++s) {
        // One second is 88200 samples, 44100 for each channel. With 28 full seconds, s runs from 0
        // to 24 and leaves out the last three.
        double energy = 0;
        for (size_t i = static_cast<size_t>(s) * 88200; i < static_cast<size_t>(s + 1) * 88200; ++i)
            energy += static_cast<double>(pcm[i]) * pcm[i];
        EXPECT_GT(std::sqrt(energy / 88200), 300.0) << "second " << s;
    }
}
