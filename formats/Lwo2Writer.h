// LWO2 object files chunk by chunk: big-endian primitives, sub-chunks and
// top-level chunks, with helpers for the common ones. The whole-object writer
// (formats/Lwo2Object.h) is built on it; tests use it directly to build small
// valid files and, chunk by chunk, malformed ones.
#pragma once

#include "formats/Bytes.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace formats {

class Lwo2Bytes {
public:
    Lwo2Bytes& id4(const char* id);
    Lwo2Bytes& u1(std::uint8_t value);
    Lwo2Bytes& u2(std::uint16_t value);
    Lwo2Bytes& u4(std::uint32_t value);
    Lwo2Bytes& f4(float value);
    Lwo2Bytes& vec12(float x, float y, float z);
    Lwo2Bytes& vec12(const std::array<float, 3>& v) { return vec12(v[0], v[1], v[2]); }
    Lwo2Bytes& vx(std::uint32_t index);      // 2 bytes below 0xFF00, else 4
    Lwo2Bytes& s0(const std::string& text);  // NUL-terminated, padded to even length
    Lwo2Bytes& raw(const Bytes& bytes);
    Lwo2Bytes& append(const Lwo2Bytes& other) { return raw(other.bytes); }
    // Sub-chunk: ID4, U2 length, data (the length cut to 16 bits).
    Lwo2Bytes& sub(const char* id, const Lwo2Bytes& data);

    Bytes bytes;
};

class Lwo2Writer {
public:
    using Polygon = std::vector<std::uint32_t>;

    // Top-level chunk: ID4, U4 length, data; no pad byte after odd lengths.
    Lwo2Writer& chunk(const char* id, const Lwo2Bytes& data);

    Lwo2Writer& tags(const std::vector<std::string>& names);
    Lwo2Writer& layer(std::uint16_t number, std::uint16_t flags, std::array<float, 3> pivot, const std::string& name);
    Lwo2Writer& layerWithParent(std::uint16_t number, std::uint16_t flags, std::array<float, 3> pivot,
                                const std::string& name, std::uint16_t parent);
    Lwo2Writer& points(const std::vector<std::array<float, 3>>& positions);
    Lwo2Writer& boundingBox(std::array<float, 3> low, std::array<float, 3> high);
    Lwo2Writer& polygons(const std::vector<Polygon>& polygons, const char* type = "FACE");
    Lwo2Writer& polygonTags(const std::vector<std::pair<std::uint32_t, std::uint16_t>>& polygonTag,
                            const char* type = "SURF");
    Lwo2Writer& uvMap(const std::string& name, const std::vector<std::pair<std::uint32_t, std::array<float, 2>>>& uv);
    Lwo2Writer& stillClip(std::uint32_t index, const std::string& path);
    // "SURF": the name, an empty source name, then the sub-chunks.
    Lwo2Writer& surface(const std::string& name, const Lwo2Bytes& subChunks);

    // The whole file: "FORM", the form length, "LWO2" and the chunks.
    Bytes file() const;

private:
    Lwo2Bytes chunks_;
};

}  // namespace formats
