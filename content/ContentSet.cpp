#include "ContentSet.h"

#include "Lwo2Writer.h"
#include "LwsWriter.h"
#include "Objects.h"
#include "Pictures.h"
#include "Scenes.h"

#include <future>
#include <stdexcept>
#include <string_view>

namespace content {
namespace {

bool endsWith(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

Bytes makeEntry(const std::string& name)
{
    if (endsWith(name, ".jpg") || endsWith(name, ".bmp")) return makePicture(name);
    if (endsWith(name, ".lwo")) return writeLwo2(makeObject(name));
    if (endsWith(name, ".lws")) {
        const std::string text = writeLws(makeScene(name));
        return Bytes(text.begin(), text.end());
    }
    return {};
}

} // namespace

std::vector<ContentFile> generateContent()
{
    // Entries are independent: make them side by side, collect in order.
    std::vector<std::future<Bytes>> jobs;
    for (const char* name : Manifest) jobs.push_back(std::async(std::launch::async, makeEntry, std::string(name)));
    std::vector<ContentFile> files;
    for (size_t i = 0; i < Manifest.size(); ++i) files.push_back({Manifest[i], jobs[i].get()});
    return files;
}

} // namespace content
