#include "formats/Lwo2Writer.h"

namespace formats {

Lwo2Bytes& Lwo2Bytes::id4(const char* id)
{
    for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(id[i]));
    return *this;
}

Lwo2Bytes& Lwo2Bytes::u1(std::uint8_t value)
{
    bytes.push_back(value);
    return *this;
}

Lwo2Bytes& Lwo2Bytes::u2(std::uint16_t value)
{
    appendU16be(bytes, value);
    return *this;
}

Lwo2Bytes& Lwo2Bytes::u4(std::uint32_t value)
{
    appendU32be(bytes, value);
    return *this;
}

Lwo2Bytes& Lwo2Bytes::f4(float value)
{
    appendF32be(bytes, value);
    return *this;
}

Lwo2Bytes& Lwo2Bytes::vec12(float x, float y, float z) { return f4(x).f4(y).f4(z); }

Lwo2Bytes& Lwo2Bytes::vx(std::uint32_t index)
{
    if (index < 0xFF00) return u2(std::uint16_t(index));
    return u4(0xFF000000u | index);
}

Lwo2Bytes& Lwo2Bytes::s0(const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    if ((text.size() + 1) % 2 == 1) bytes.push_back(0);
    return *this;
}

Lwo2Bytes& Lwo2Bytes::raw(const Bytes& data)
{
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
}

Lwo2Bytes& Lwo2Bytes::sub(const char* id, const Lwo2Bytes& data)
{
    return id4(id).u2(std::uint16_t(data.bytes.size())).append(data);
}

Lwo2Writer& Lwo2Writer::chunk(const char* id, const Lwo2Bytes& data)
{
    chunks_.id4(id).u4(std::uint32_t(data.bytes.size())).append(data);
    return *this;
}

Lwo2Writer& Lwo2Writer::tags(const std::vector<std::string>& names)
{
    Lwo2Bytes data;
    for (const std::string& name : names) data.s0(name);
    return chunk("TAGS", data);
}

Lwo2Writer& Lwo2Writer::layer(std::uint16_t number, std::uint16_t flags, std::array<float, 3> pivot,
                              const std::string& name)
{
    return chunk("LAYR", Lwo2Bytes().u2(number).u2(flags).vec12(pivot[0], pivot[1], pivot[2]).s0(name));
}

Lwo2Writer& Lwo2Writer::layerWithParent(std::uint16_t number, std::uint16_t flags, std::array<float, 3> pivot,
                                        const std::string& name, std::uint16_t parent)
{
    return chunk("LAYR", Lwo2Bytes().u2(number).u2(flags).vec12(pivot[0], pivot[1], pivot[2]).s0(name).u2(parent));
}

Lwo2Writer& Lwo2Writer::points(const std::vector<std::array<float, 3>>& positions)
{
    Lwo2Bytes data;
    for (const auto& p : positions) data.vec12(p[0], p[1], p[2]);
    return chunk("PNTS", data);
}

Lwo2Writer& Lwo2Writer::boundingBox(std::array<float, 3> low, std::array<float, 3> high)
{
    return chunk("BBOX", Lwo2Bytes().vec12(low).vec12(high));
}

Lwo2Writer& Lwo2Writer::polygons(const std::vector<Polygon>& polygons, const char* type)
{
    Lwo2Bytes data;
    data.id4(type);
    for (const Polygon& polygon : polygons) {
        data.u2(std::uint16_t(polygon.size()));
        for (std::uint32_t corner : polygon) data.vx(corner);
    }
    return chunk("POLS", data);
}

Lwo2Writer& Lwo2Writer::polygonTags(const std::vector<std::pair<std::uint32_t, std::uint16_t>>& polygonTag,
                                    const char* type)
{
    Lwo2Bytes data;
    data.id4(type);
    for (const auto& [polygon, tag] : polygonTag) data.vx(polygon).u2(tag);
    return chunk("PTAG", data);
}

Lwo2Writer& Lwo2Writer::uvMap(const std::string& name,
                              const std::vector<std::pair<std::uint32_t, std::array<float, 2>>>& uv)
{
    Lwo2Bytes data;
    data.id4("TXUV").u2(2).s0(name);
    for (const auto& [point, value] : uv) data.vx(point).f4(value[0]).f4(value[1]);
    return chunk("VMAP", data);
}

Lwo2Writer& Lwo2Writer::stillClip(std::uint32_t index, const std::string& path)
{
    return chunk("CLIP", Lwo2Bytes().u4(index).sub("STIL", Lwo2Bytes().s0(path)));
}

Lwo2Writer& Lwo2Writer::surface(const std::string& name, const Lwo2Bytes& subChunks)
{
    return chunk("SURF", Lwo2Bytes().s0(name).s0("").append(subChunks));
}

Bytes Lwo2Writer::file() const
{
    Lwo2Bytes out;
    out.id4("FORM").u4(std::uint32_t(4 + chunks_.bytes.size())).id4("LWO2").append(chunks_);
    return out.bytes;
}

}  // namespace formats
