// Decode throughput in seconds of audio per CPU second: our decoder against
// libmpg123 (portable C "generic" and its default, fastest decoder) on the
// same streams. The streams are encoded here with libmp3lame from a
// synthetic piece (chords with harmonics, noise bursts, panning), so every
// run measures the same input. Before the timings it prints how far our
// output (doubled, to undo the 6 dB) is from libmpg123's.
#include "audio/Mp3Stream.h"
#include "formats/Mp3Encoder.h"
#include "formats/PcmCompare.h"

#include <benchmark/benchmark.h>
#include <mpg123.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

// Length of every synthesised piece in seconds. encode() also stores it as audioSeconds, from
// which the audio_x counters are worked out, so both follow when it changes.
constexpr double kSeconds = 20.0;

// One encoded input. The registered benchmarks keep plain pointers to these, so a stream must stay
// in place until the benchmarks have run.
struct TestStream {
    std::string name;
    int sampleRate;
    int kbps;
    std::vector<unsigned char> bytes;
    // Length of the source piece, not of the decoded output, so padding added by the encoder is
    // not counted.
    double audioSeconds = 0.0;
};

// Returns interleaved stereo, left sample first. The fixed seed repeats the same noise on every
// run.
std::vector<short> synthesise(int rate)
{
    const int frames = static_cast<int>(kSeconds * rate);
    std::vector<short> pcm(static_cast<std::size_t>(2 * frames));
    std::mt19937 random(1);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    const double chords[4][3] = {
        {220.0, 277.2, 329.6}, {196.0, 246.9, 293.7}, {174.6, 220.0, 261.6}, {246.9, 311.1, 370.0}};
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        // The chord changes every 2.5 s and the four repeat every 10 s: at t = 12.6, int(5.04) % 4
        // picks the second one.
        const double* chord = chords[int(t / 2.5) % 4];
        double left = 0.0;
        double right = 0.0;
        for (int n = 0; n < 3; ++n) {
            for (int h = 1; h <= 6; ++h) {
                // Harmonic h is weakened by h squared, so the sixth has 1/36 of the fundamental's
                // amplitude. The highest, 6 x 370 Hz, stays far below half of either sample rate.
                const double v = std::sin(2.0 * std::numbers::pi * chord[n] * h * t) / (h * h);
                // The two weights add up to 1 and move between 0.1 and 0.9, so a note wanders
                // between the channels without leaving either. The factor n + 1 gives each note of
                // the chord its own speed.
                left += v * (0.5 + 0.4 * std::sin(t * (n + 1)));
                right += v * (0.5 - 0.4 * std::sin(t * (n + 1)));
            }
        }
        const double beat = std::fmod(t, 0.5);
        // Noise fills the first 30 ms of each half second and fades linearly: at beat = 0.015 it
        // is at half strength. Both channels get the same burst.
        const double burst = beat < 0.03 ? noise(random) * (1.0 - beat / 0.03) : 0.0;
        pcm[std::size_t(2 * i)] = short(std::lround(6000.0 * left + 9000.0 * burst));
        pcm[std::size_t(2 * i + 1)] = short(std::lround(6000.0 * right + 9000.0 * burst));
    }
    return pcm;
}

// Ends the program when encoding fails, so a returned stream always has bytes.
TestStream encode(const std::string& name, int rate, int kbps)
{
    TestStream stream{name, rate, kbps, {}, kSeconds};
    std::string error;
    stream.bytes = formats::encodeMp3(synthesise(rate), {rate, 2, kbps, 2}, error);
    if (stream.bytes.empty()) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        std::exit(1);
    }
    return stream;
}

// Returns no samples if the stream cannot be opened. The loop decodes before it first calls
// nextFrame(), so it relies on open() having already found the first frame.
std::vector<std::int16_t> decodeOurs(const TestStream& stream)
{
    audio::Mp3Stream mp3;
    std::vector<std::int16_t> all;
    if (!mp3.open("Mem", true, std::uint32_t(stream.bytes.size()), stream.bytes.data())) return all;
    std::vector<std::int16_t> frame(audio::Mp3Stream::kMaxFrameSamples);
    do {
        mp3.decodeFrame(frame.data());
        // The buffer is sized for the largest frame; only the samples this frame really produced
        // are kept.
        all.insert(all.end(), frame.begin(), frame.begin() + mp3.frameOutputSamples());
    } while (mp3.nextFrame() == 1);
    return all;
}

// Decodes the stream with libmpg123; `sink` sees each frame's samples.
template <typename Sink>
void decodeMpg123(mpg123_handle* handle, const TestStream& stream, Sink&& sink)
{
    // Opening and closing on each call lets one handle decode the stream again and again, as
    // benchMpg123 does.
    mpg123_open_feed(handle);
    mpg123_feed(handle, stream.bytes.data(), stream.bytes.size());
    off_t frameNumber = 0;
    unsigned char* audio = nullptr;
    std::size_t bytes = 0;
    for (;;) {
        const int result = mpg123_decode_frame(handle, &frameNumber, &audio, &bytes);
        // The first call reports the output format and brings no samples, so it must not end the
        // loop.
        if (result == MPG123_NEW_FORMAT) continue;
        // The whole stream was fed at once, so the normal end is MPG123_NEED_MORE, when the fed
        // bytes run out.
        if (result != MPG123_OK) break;
        // Two bytes make one sample, counted over both channels: 4608 bytes are 2304 samples. The
        // cast holds because newMpg123 allows only signed 16-bit output. The memory belongs to the
        // handle and is reused, so a sink must copy what it wants to keep.
        sink(reinterpret_cast<const std::int16_t*>(audio), bytes / 2);
    }
    mpg123_close(handle);
}

// A null decoder name selects the library's default. The caller owns the handle and frees it with
// mpg123_delete; mpg123_init must have run before.
mpg123_handle* newMpg123(const char* decoder)
{
    int error = 0;
    mpg123_handle* handle = mpg123_new(decoder, &error);
    if (!handle) {
        std::fprintf(stderr, "libmpg123 decoder %s: %s\n", decoder ? decoder : "default", mpg123_plain_strerror(error));
        std::exit(1);
    }
    // In gapless mode libmpg123 cuts off the encoder's delay and padding where the stream declares
    // them, which would change the sample count and shift the positions being compared.
    mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO, 0.0);
    // Clears the accepted formats, then allows just 16-bit stereo at the rates of the test
    // streams. A stream with a new rate needs that rate added here.
    mpg123_format_none(handle);
    for (long rate : {44100L, 22050L}) mpg123_format(handle, rate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    return handle;
}

// Collects both outputs in full before comparing them. It runs outside the benchmarks, so its
// copying does not touch the timings.
void compareWithMpg123(const TestStream& stream)
{
    const std::vector<std::int16_t> ours = decodeOurs(stream);
    std::vector<std::int16_t> theirs;
    mpg123_handle* handle = newMpg123("generic");
    decodeMpg123(handle, stream, [&](const std::int16_t* s, std::size_t n) { theirs.insert(theirs.end(), s, s + n); });
    mpg123_delete(handle);
    const formats::PcmDifference difference = formats::comparePcm(ours, theirs, 2);
    std::printf("%-14s %zu bytes; ours %zu samples, libmpg123 %zu; difference rms %.3f max %d LSB\n",
                stream.name.c_str(), stream.bytes.size(), ours.size(), theirs.size(), difference.rms,
                difference.maximum);
}

void benchOurs(benchmark::State& state, const TestStream* stream)
{
    std::vector<std::int16_t> frame(audio::Mp3Stream::kMaxFrameSamples);
    for (auto _ : state) {
        // A fresh decoder per iteration puts opening the stream inside the measured time, as
        // decodeMpg123 does for the other side.
        audio::Mp3Stream mp3;
        mp3.open("Mem", true, std::uint32_t(stream->bytes.size()), stream->bytes.data());
        do {
            mp3.decodeFrame(frame.data());
            benchmark::DoNotOptimize(frame.data());
        } while (mp3.nextFrame() == 1);
    }
    // The library multiplies the value by the iterations and divides by the CPU time: 20 s of
    // audio decoded in 0.02 s shows as 1000.
    state.counters["audio_x"] = benchmark::Counter(stream->audioSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void benchMpg123(benchmark::State& state, const TestStream* stream, const char* decoder)
{
    // Created outside the loop, so choosing and setting up the decoder is not timed.
    mpg123_handle* handle = newMpg123(decoder);
    for (auto _ : state) {
        decodeMpg123(handle, *stream, [](const std::int16_t* s, std::size_t) { benchmark::DoNotOptimize(s); });
    }
    mpg123_delete(handle);
    state.counters["audio_x"] = benchmark::Counter(stream->audioSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

int main(int argc, char** argv)
{
    mpg123_init();
    // The benchmarks receive the addresses of these elements. The vector is const and never grows,
    // so the addresses stay valid.
    static const std::vector<TestStream> streams = {
        encode("44k_128kbps", 44100, 128), encode("44k_320kbps", 44100, 320), encode("22k_mpeg2_64", 22050, 64)};
    // This handle serves only to learn which decoder the library picks by default on this
    // processor.
    mpg123_handle* probe = newMpg123(nullptr);
    std::printf("libmpg123 default decoder: %s\n", mpg123_current_decoder(probe));
    mpg123_delete(probe);
    for (const TestStream& stream : streams) compareWithMpg123(stream);

    for (const TestStream& stream : streams) {
        benchmark::RegisterBenchmark(("ours/" + stream.name).c_str(), benchOurs, &stream);
        benchmark::RegisterBenchmark(("mpg123_generic/" + stream.name).c_str(), benchMpg123, &stream, "generic");
        benchmark::RegisterBenchmark(("mpg123_fastest/" + stream.name).c_str(), benchMpg123, &stream, nullptr);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    mpg123_exit();
    return 0;
}
