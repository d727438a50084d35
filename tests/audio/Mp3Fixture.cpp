#include "tests/audio/Mp3Fixture.h"

#include "formats/Mp3Encoder.h"

#include <cmath>
#include <numbers>
#include <string>

std::vector<std::uint8_t> encodeTone(int rate, int channels, int samples)
{
    // 440 Hz on the left (the only channel of a mono track), 660 Hz on the right.
    std::vector<std::int16_t> pcm;
    for (int i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / rate;
        pcm.push_back(static_cast<std::int16_t>(12000 * std::sin(2 * std::numbers::pi * 440 * t)));
        if (channels == 2) pcm.push_back(static_cast<std::int16_t>(9000 * std::sin(2 * std::numbers::pi * 660 * t)));
    }
    std::string error;
    return formats::encodeMp3(pcm, {rate, channels, rate >= 32000 ? 128 : 64, 5}, error);
}
