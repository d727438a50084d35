// Fixtures of the scene tests: scene text in CR LF lines, LWO2 objects made
// with formats' chunk writer, 24-bit BMP pictures, and a folder of loose
// files opened as the resource pack.
#pragma once

#include "formats/Lwo2Writer.h"
#include "pack/ResourcePack.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fixtures {

// "LWSC", the version line, then every line ended by CR LF.
inline std::string sceneText(const std::vector<std::string>& lines)
{
    std::string text = "LWSC\r\n3\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

inline std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// Scene-text lines of one envelope block: keys as (value, seconds) pairs with
// span type `span` and the two tangents.
struct KeySpec {
    float value;
    float seconds;
    int span = 0;
    float finalTangent = 0.0f;
    float tangent = 0.0f;
};

inline std::vector<std::string> envelopeBlock(int channel, const std::vector<KeySpec>& keys)
{
    std::vector<std::string> lines = {"Channel " + std::to_string(channel), "{ Envelope",
                                      "  " + std::to_string(keys.size())};
    for (const KeySpec& key : keys) {
        lines.push_back("  Key " + number(key.value) + " " + number(key.seconds) + " " + std::to_string(key.span) +
                        " 0 0 0 " + number(key.finalTangent) + " " + number(key.tangent) + " 0");
    }
    lines.push_back("  Behaviors 1 1");
    lines.push_back("}");
    return lines;
}

// Motion lines of an item holding still at the given channel values.
inline std::vector<std::string> stillMotion(const std::vector<float>& channels)
{
    std::vector<std::string> lines;
    for (std::size_t c = 0; c < channels.size(); ++c) {
        const auto block = envelopeBlock(int(c), {{channels[c], 0.0f}});
        lines.insert(lines.end(), block.begin(), block.end());
    }
    return lines;
}

// Object channels in file order: position (scene coordinates), heading,
// pitch, bank (radians), scale.
inline std::vector<float> objectAt(float x, float y, float z, float heading = 0, float pitch = 0, float bank = 0,
                                   float scale = 1)
{
    return {x, y, z, heading, pitch, bank, scale, scale, scale};
}

inline void append(std::vector<std::string>& lines, const std::vector<std::string>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
}

struct SurfaceSpec {
    std::string name = "Surface";
    std::array<float, 3> color = {1, 1, 1};
    bool doubleSided = false;
    float transparency = 0.0f;
    bool smooth = false;
    int imageIndex = -1;
    int projectionMode = -1;  // PROJ value, -1 for none
    int axis = 2;
    std::array<float, 3> center = {0, 0, 0};
    std::array<float, 3> size = {2, 2, 2};
};

inline formats::Lwo2Bytes surfaceChunks(const SurfaceSpec& s)
{
    formats::Lwo2Bytes data;
    data.sub("COLR", formats::Lwo2Bytes().vec12(s.color[0], s.color[1], s.color[2]).vx(0));
    if (s.doubleSided) data.sub("SIDE", formats::Lwo2Bytes().u2(3));
    if (s.transparency != 0.0f) data.sub("TRAN", formats::Lwo2Bytes().f4(s.transparency).vx(0));
    if (s.smooth) data.sub("SMAN", formats::Lwo2Bytes().f4(1.5f));
    if (s.imageIndex >= 0 || s.projectionMode >= 0) {
        formats::Lwo2Bytes block;
        block.sub("IMAP", formats::Lwo2Bytes().s0("\x80"));
        formats::Lwo2Bytes tmap;
        tmap.sub("CNTR", formats::Lwo2Bytes().vec12(s.center[0], s.center[1], s.center[2]).vx(0));
        tmap.sub("SIZE", formats::Lwo2Bytes().vec12(s.size[0], s.size[1], s.size[2]).vx(0));
        block.sub("TMAP", tmap);
        if (s.projectionMode >= 0) block.sub("PROJ", formats::Lwo2Bytes().u2(std::uint16_t(s.projectionMode)));
        block.sub("AXIS", formats::Lwo2Bytes().u2(std::uint16_t(s.axis)));
        if (s.imageIndex >= 0) block.sub("IMAG", formats::Lwo2Bytes().vx(std::uint32_t(s.imageIndex)));
        data.sub("BLOK", block);
    }
    return data;
}

// A square of side 2 * half in the plane z = 0 of the file, facing the
// file's -z (a LightWave camera's default view), as two triangles, all of
// surface 0; the uv map spans it from (0, 0) to (1, 1).
inline formats::Lwo2Writer& squareLayer(formats::Lwo2Writer& writer, std::uint16_t layer, float half,
                                        std::array<float, 3> pivot = {}, const std::string& name = {},
                                        std::uint16_t tag = 0)
{
    writer.layer(layer, 0, pivot, name)
        .points({{-half, -half, 0}, {-half, half, 0}, {half, half, 0}, {half, -half, 0}})
        .polygons({{0, 1, 2}, {0, 2, 3}})
        .polygonTags({{0, tag}, {1, tag}})
        .uvMap("uv", {{0, {0, 0}}, {1, {0, 1}}, {2, {1, 1}}, {3, {1, 0}}});
    return writer;
}

inline std::vector<std::uint8_t> squareObject(float half, const SurfaceSpec& surface = {},
                                              std::array<float, 3> pivot = {})
{
    formats::Lwo2Writer writer;
    writer.tags({surface.name});
    squareLayer(writer, 0, half, pivot);
    writer.surface(surface.name, surfaceChunks(surface));
    return writer.file();
}

// A 24-bit BMP of one colour.
inline std::vector<std::uint8_t> bmp(int width, int height, std::array<std::uint8_t, 3> rgb)
{
    const std::uint32_t rowBytes = std::uint32_t((width * 3 + 3) / 4 * 4);
    const std::uint32_t dataSize = rowBytes * std::uint32_t(height);
    std::vector<std::uint8_t> out;
    const auto u16 = [&](std::uint32_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    const auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    out.push_back('B');
    out.push_back('M');
    u32(54 + dataSize);
    u32(0);
    u32(54);
    u32(40);
    u32(std::uint32_t(width));
    u32(std::uint32_t(height));
    u16(1);
    u16(24);
    u32(0);
    u32(dataSize);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            out.push_back(rgb[2]);
            out.push_back(rgb[1]);
            out.push_back(rgb[0]);
        }
        for (std::uint32_t pad = std::uint32_t(width * 3); pad < rowBytes; ++pad) out.push_back(0);
    }
    return out;
}

// A fresh folder of loose files, opened as the pack with every file's name.
class LoosePack {
public:
    void add(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path path = scratch_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        names_.push_back(name);
    }
    void add(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        add(name, std::string(bytes.begin(), bytes.end()));
    }

    const pack::ResourcePack& open()
    {
        pointers_.clear();
        for (const std::string& name : names_) pointers_.push_back(name.c_str());
        pack_ = std::make_unique<pack::ResourcePack>();
        const std::string folder = scratch_.path().string();
        EXPECT_TRUE(pack_->open(pack::LooseFiles, folder.c_str(), pointers_.data(), std::uint32_t(pointers_.size())));
        return *pack_;
    }

    const std::filesystem::path& directory() const { return scratch_.path(); }

private:
    const ScratchFolder scratch_{"scene"};
    std::vector<std::string> names_;
    std::vector<const char*> pointers_;
    std::unique_ptr<pack::ResourcePack> pack_;
};

}  // namespace fixtures
