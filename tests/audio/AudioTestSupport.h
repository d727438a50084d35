// Helpers shared by the audio tests: a pulled headless device that records
// what it plays into a WAV file in a scratch folder, and a reader for that
// file.
#pragma once

#include "pack/PackEntry.h"
#include "platform/AudioDevice.h"
#include "platform/headless/HeadlessAudio.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Interleaved stereo samples of a 44100 Hz 16-bit stereo WAV file written by
// the device (a 44-byte header).
inline std::vector<std::int16_t> readDeviceWav(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return {};
    std::vector<std::int16_t> samples((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

inline pack::PackEntry makeEntry(const std::string& name, const std::vector<std::uint8_t>& data)
{
    return pack::PackEntry::holding(name, data);
}

// Installs a pulled headless device recording to <scratch>/played.wav for the
// test's duration and removes it afterwards.
class PulledDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        auto device = platform::HeadlessAudioDevice::create({true, wavPath().string()}, error);
        ASSERT_TRUE(device) << error;
        device_ = device.get();
        platform::installAudioDevice(std::move(device));
    }
    void TearDown() override { platform::installAudioDevice(nullptr); }

    std::filesystem::path wavPath() const { return folder_ / "played.wav"; }
    // Completes the WAV file and returns everything played so far.
    std::vector<std::int16_t> played()
    {
        device_->finish();
        return readDeviceWav(wavPath());
    }

    const ScratchFolder scratch_{"audio"};
    const std::filesystem::path folder_ = scratch_.path();
    platform::HeadlessAudioDevice* device_ = nullptr;
};
