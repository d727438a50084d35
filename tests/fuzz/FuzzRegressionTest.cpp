#include "fuzz/FuzzInputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<std::uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every input a fuzz target once failed on goes back through that target's
// function, which aborts on a fault or a broken invariant; a reader that
// rejects the input with an error passes.
TEST(FuzzRegressions, EveryFoundInputIsHandled)
{
    const struct {
        const char* target;
        void (*run)(FuzzInput);
    } targets[] = {
        {"mp3", fuzzMp3},         {"object", fuzzObject}, {"pack_reader", fuzzPackReader},
        {"picture", fuzzPicture}, {"scene", fuzzScene},   {"unpacker", fuzzUnpacker},
    };
    const std::filesystem::path root = SORVANEL_TEST_DATA "/fuzz-regressions";
    int replayed = 0;
    for (const auto& target : targets) {
        const std::filesystem::path folder = root / target.target;
        if (!std::filesystem::is_directory(folder)) continue;
        for (const auto& file : std::filesystem::directory_iterator(folder)) {
            SCOPED_TRACE(file.path().string());
            const std::vector<std::uint8_t> bytes = readFile(file.path());
            target.run(bytes);
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
}

}  // namespace
