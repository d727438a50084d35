// The ISO Layer III compliance streams against their reference PCM (16-bit
// little-endian at full scale; single-channel frames as one channel). Our
// output is 6 dB below full scale, so it is doubled before comparing; samples
// the reference clipped are left out.
#include "formats/PcmCompare.h"
#include "tests/mp3/Mp3Fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace mp3test;

namespace {

struct Decoded {
    std::vector<std::int16_t> samples;  // interleaved stereo
    // One entry per decoded frame. The reference stores one channel for mono frames, so it can't
    // be split into frames without these counts.
    std::vector<int> frameChannels;
};

Decoded decodeWithChannels(audio::Mp3Stream& stream)
{
    Decoded decoded;
    std::vector<std::int16_t> frame(audio::Mp3Stream::kMaxFrameSamples);
    // Opening the stream already stands on the first frame, so decoding comes before the first
    // nextFrame.
    do {
        // Read before nextFrame, as it belongs to the current frame. The buffer is sized for the
        // largest frame, and beyond count it may hold old samples.
        const int count = stream.frameOutputSamples();
        stream.decodeFrame(frame.data());
        decoded.samples.insert(decoded.samples.end(), frame.begin(), frame.begin() + count);
        decoded.frameChannels.push_back(stream.channels());
    } while (stream.nextFrame() == 1);
    return decoded;
}

// The reference as interleaved stereo: single-channel frames written to both sides.
std::vector<std::int16_t> referenceAsStereo(const Bytes& pcm, const std::vector<int>& frameChannels,
                                            int samplesPerFrame)
{
    std::vector<std::int16_t> stereo;
    std::size_t offset = 0;
    const std::size_t count = pcm.size() / 2;
    // Low byte first: 0x34 0x12 gives 0x1234, and 0xff 0xff gives -1 through the cast.
    const auto at = [&](std::size_t i) { return std::int16_t(pcm[2 * i] | pcm[2 * i + 1] << 8); };
    for (int channels : frameChannels) {
        // Stops when the reference runs out, even inside a frame, and never takes half of a stereo
        // pair. A 1152-sample mono frame uses 1152 values and yields 2304.
        for (int i = 0; i < samplesPerFrame && offset + std::size_t(channels) <= count; ++i) {
            const std::int16_t left = at(offset);
            const std::int16_t right = channels == 2 ? at(offset + 1) : left;
            stereo.push_back(left);
            stereo.push_back(right);
            offset += std::size_t(channels);
        }
    }
    return stereo;
}

// The parameter is the stem shared by a stream's .bit and .pcm files.
class Conformance : public testing::TestWithParam<const char*> {};

TEST_P(Conformance, MatchesReferenceWithinComplianceLimits)
{
    const std::string name = GetParam();
    const Bytes bitstream = readFile(conformancePath(name + ".bit"));
    const Bytes reference = readFile(conformancePath(name + ".pcm"));
    ASSERT_FALSE(bitstream.empty()) << "missing " << conformancePath(name + ".bit");
    ASSERT_FALSE(reference.empty()) << "missing " << conformancePath(name + ".pcm");

    audio::Mp3Stream stream;
    ASSERT_TRUE(stream.open("Mem", true, std::uint32_t(bitstream.size()), bitstream.data()));
    // Samples per channel: two granules of 576 for MPEG-1, one for the lower rates.
    const int samplesPerFrame = stream.versionIndex() == 0 ? 1152 : 576;
    const Decoded ours = decodeWithChannels(stream);
    const std::vector<std::int16_t> expected = referenceAsStereo(reference, ours.frameChannels, samplesPerFrame);

    // Some references end one frame early: compare over the reference.
    ASSERT_GE(ours.samples.size(), expected.size());
    // At most one frame of surplus, 2 * 1152 = 2304 values for MPEG-1. The check above keeps this
    // unsigned subtraction from wrapping.
    ASSERT_LE(ours.samples.size() - expected.size(), std::size_t(2 * samplesPerFrame));
    const formats::PcmDifference difference = formats::comparePcm(ours.samples, expected, 2);
    // Clipped samples are skipped, so this makes sure that enough were left for the limits to mean
    // something.
    ASSERT_GT(difference.compared, expected.size() / 2);
    std::printf("%-22s %8zu samples  rms %.3f  max %d\n", name.c_str(), difference.compared, difference.rms,
                difference.maximum);
    // Measured after doubling, so a rounding error of half a step in our output already counts as
    // one.
    EXPECT_LE(difference.rms, 1.0);
    EXPECT_LE(difference.maximum, 3);
}

INSTANTIATE_TEST_SUITE_P(IsoStreams, Conformance,
                         testing::Values("l3-compl", "l3-he_32khz", "l3-he_44khz", "l3-he_48khz", "l3-he_mode",
                                         "l3-hecommon", "l3-si", "l3-si_block", "l3-si_huff", "l3-test45", "l3-test46",
                                         "M2L3_bitrate_16_all", "M2L3_bitrate_22_all", "M2L3_bitrate_24_all",
                                         "M2L3_compl24", "M2L3_noise"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // googletest accepts only letters, digits and underscores in test
                             // names: "l3-he_32khz" becomes "l3_he_32khz".
                             std::string name = info.param;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

}  // namespace
