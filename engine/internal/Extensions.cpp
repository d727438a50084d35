/*
 * Walks the list word by word and compares whole words, so a name that is merely the start of a
 * longer extension name does not match.
 */
#include "engine/internal/Extensions.h"

#include <cctype>
#include <cstring>

namespace engine {

namespace {
bool equalIgnoringCase(const char* a, size_t length, const char* b)
{
    // The word in the list has no terminator of its own; equal lengths keep the loop inside both
    // strings.
    if (std::strlen(b) != length) return false;
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

bool hasExtension(const char* extensions, const char* name)
{
    if (!extensions || !name) return false;
    const char* word = extensions;
    while (true) {
        const char* end = std::strchr(word, ' ');
        const size_t length = end ? static_cast<size_t>(end - word) : std::strlen(word);
        if (equalIgnoringCase(word, length, name)) return true;
        if (!end) return false;
        word = end + 1;
    }
}

}  // namespace engine
