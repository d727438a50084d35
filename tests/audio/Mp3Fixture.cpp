#include "tests/audio/Mp3Fixture.h"

#include <lame/lame.h>

#include <cmath>

std::vector<std::uint8_t> encodeTone(int rate, int channels, int samples)
{
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, rate >= 32000 ? 128 : 64);
    lame_set_bWriteVbrTag(lame, 0);
    lame_set_quality(lame, 5);
    std::vector<std::uint8_t> out;
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return out;
    }
    std::vector<short> left(static_cast<std::size_t>(samples)), right(left.size());
    for (std::size_t i = 0; i < left.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        left[i] = static_cast<short>(12000 * std::sin(2 * M_PI * 440 * t));
        right[i] = static_cast<short>(9000 * std::sin(2 * M_PI * 660 * t));
    }
    std::vector<unsigned char> buffer(left.size() * 5 / 4 + 7200 + 16384);
    int written = lame_encode_buffer(lame, left.data(), channels == 1 ? nullptr : right.data(), samples, buffer.data(),
                                     static_cast<int>(buffer.size()));
    if (written > 0) out.assign(buffer.begin(), buffer.begin() + written);
    written = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
    if (written > 0) out.insert(out.end(), buffer.begin(), buffer.begin() + written);
    lame_close(lame);
    return out;
}
