// Display lists: names, compiling, a list's vertices indexed into one
// buffer when it ends, and replay.
#include "gl/internal/EsLists.h"

#include "gl/internal/EsContext.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace gl {

namespace {

// The most names one glGenLists hands out; more is GL_OUT_OF_MEMORY.
constexpr GLsizei kMaxListRange = 1 << 16;

}  // namespace

void EsLists::release()
{
    for (auto& [name, list] : lists_) {
        glDeleteBuffers(1, &list.buffer);
        glDeleteBuffers(1, &list.indexBuffer);
        glDeleteVertexArrays(1, &list.vertexArray);
    }
    lists_.clear();
}

void EsLists::NewList(GLuint list, GLenum mode)
{
    if (list == 0) return core_.setError(GL_INVALID_VALUE);
    if (mode != GL_COMPILE && mode != GL_COMPILE_AND_EXECUTE) return core_.setError(GL_INVALID_ENUM);
    if (core_.compiling || drawing_.inBegin()) return core_.setError(GL_INVALID_OPERATION);
    core_.compiling = std::make_unique<DisplayList>();
    core_.compilingName = list;
    core_.compileAndExecute = mode == GL_COMPILE_AND_EXECUTE;
    core_.listSent = 0;
    core_.listCurrent = Vertex{};
}

// A list's vertices once each, its primitives as indices into them: a
// vertex that several triangles share is transformed and lit once.
void EsLists::indexVertices(DisplayList& list, std::vector<GLuint>& indices)
{
    struct Bytes {
        std::size_t operator()(const Vertex& v) const
        {
            std::uint64_t hash = 14695981039346656037u;  // 64-bit FNV-1a, on 32-bit builds too
            const auto* bytes = reinterpret_cast<const unsigned char*>(&v);
            for (std::size_t i = 0; i < sizeof(Vertex); ++i) hash = (hash ^ bytes[i]) * 1099511628211u;
            return static_cast<std::size_t>(hash);
        }
        bool operator()(const Vertex& a, const Vertex& b) const { return std::memcmp(&a, &b, sizeof(Vertex)) == 0; }
    };
    std::unordered_map<Vertex, GLuint, Bytes, Bytes> seen;
    std::vector<Vertex> unique;
    indices.reserve(list.vertices.size());
    for (const Vertex& vertex : list.vertices) {
        const auto [at, added] = seen.try_emplace(vertex, static_cast<GLuint>(unique.size()));
        if (added) unique.push_back(vertex);
        indices.push_back(at->second);
    }
    list.vertices = std::move(unique);
    for (ListOp& op : list.ops) op.draw.indexed = op.kind == ListOp::Draw;
}

void EsLists::EndList()
{
    if (!core_.compiling || drawing_.inBegin()) return core_.setError(GL_INVALID_OPERATION);
    DisplayList list = std::move(*core_.compiling);
    core_.compiling.reset();
    if (!list.vertices.empty()) {
        std::vector<GLuint> indices;
        indexVertices(list, indices);
        glGenBuffers(1, &list.buffer);
        glGenBuffers(1, &list.indexBuffer);
        glGenVertexArrays(1, &list.vertexArray);
        glBindVertexArray(list.vertexArray);
        pointAttributes(list.buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(Vertex)),
                     list.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, list.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                     GL_STATIC_DRAW);
        list.vertices.clear();
        list.vertices.shrink_to_fit();
    }
    DeleteLists(core_.compilingName, 1);
    lists_[core_.compilingName] = std::move(list);
    if (core_.compileAndExecute) CallList(core_.compilingName);
}

GLuint EsLists::GenLists(GLsizei range)
{
    if (range < 0) {
        core_.setError(GL_INVALID_VALUE);
        return 0;
    }
    if (range == 0) return 0;
    if (range > kMaxListRange) {
        core_.setError(GL_OUT_OF_MEMORY);
        return 0;
    }
    // The first run of `range` free names.
    GLuint first = 1;
    for (const auto& [name, list] : lists_) {
        if (name >= first + static_cast<GLuint>(range)) break;
        if (name >= first) first = name + 1;
    }
    if (first > ~GLuint(0) - static_cast<GLuint>(range)) {
        core_.setError(GL_OUT_OF_MEMORY);
        return 0;
    }
    for (GLuint name = first; name < first + static_cast<GLuint>(range); ++name) lists_[name];
    return first;
}

void EsLists::DeleteLists(GLuint list, GLsizei range)
{
    if (range < 0) return core_.setError(GL_INVALID_VALUE);
    const GLuint last = list + std::min(static_cast<GLuint>(range), ~GLuint(0) - list);
    for (auto at = lists_.lower_bound(list); at != lists_.end() && at->first < last;) {
        glDeleteBuffers(1, &at->second.buffer);
        glDeleteBuffers(1, &at->second.indexBuffer);
        glDeleteVertexArrays(1, &at->second.vertexArray);
        at = lists_.erase(at);
    }
}

GLboolean EsLists::IsList(GLuint list) { return lists_.count(list) ? GL_TRUE : GL_FALSE; }

void EsLists::ListBase(GLuint base)
{
    if (core_.recorded([base](EsContext& c) { c.ListBase(base); })) return;
    core_.state.list.base = base;
}

// A list that does not exist does nothing; nesting deeper than GL's limit
// stops there.
void EsLists::executeList(GLuint name)
{
    if (core_.executing >= kListNesting) return;
    const auto found = lists_.find(name);
    if (found == lists_.end()) return;
    const DisplayList& list = found->second;
    ++core_.executing;
    for (const ListOp& op : list.ops) {
        switch (op.kind) {
        case ListOp::State:
            bitmaps_.flushGlyphs();
            op.state(context_);
            break;
        case ListOp::Draw:
            bitmaps_.flushGlyphs();
            drawing_.drawVertices(list.vertexArray, op.draw);
            drawing_.setCurrent(op.draw.sentAttributes, op.draw.last);
            break;
        case ListOp::Bitmap: bitmaps_.drawBitmap(op.bitmap); break;
        case ListOp::Call: executeList(op.list); break;
        }
    }
    --core_.executing;
}

void EsLists::CallList(GLuint list)
{
    if (core_.compilingOnly()) return core_.append({.kind = ListOp::Call, .list = list});
    executeList(list);
    bitmaps_.flushGlyphs();
}

void EsLists::CallLists(GLsizei n, GLenum type, const GLvoid* lists)
{
    if (n < 0) return core_.setError(GL_INVALID_VALUE);
    std::vector<GLuint> offsets(static_cast<size_t>(n));
    for (size_t i = 0; i < offsets.size(); ++i) {
        switch (type) {
        case GL_UNSIGNED_BYTE: offsets[i] = static_cast<const GLubyte*>(lists)[i]; break;
        case GL_BYTE: offsets[i] = static_cast<GLuint>(static_cast<const GLbyte*>(lists)[i]); break;
        case GL_UNSIGNED_SHORT: offsets[i] = static_cast<const GLushort*>(lists)[i]; break;
        case GL_SHORT: offsets[i] = static_cast<GLuint>(static_cast<const GLshort*>(lists)[i]); break;
        case GL_UNSIGNED_INT: offsets[i] = static_cast<const GLuint*>(lists)[i]; break;
        case GL_INT: offsets[i] = static_cast<GLuint>(static_cast<const GLint*>(lists)[i]); break;
        default: return core_.setError(GL_INVALID_ENUM);
        }
    }
    // A compiled call takes the list base current when it runs.
    if (core_.recorded([this, offsets](EsContext&) {
            for (GLuint offset : offsets) executeList(core_.state.list.base + offset);
        }))
        return;
    for (GLuint offset : offsets) executeList(core_.state.list.base + offset);
    bitmaps_.flushGlyphs();
}

}  // namespace gl
