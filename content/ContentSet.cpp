#include "content/ContentSet.h"

#include "content/IntroTrack.h"
#include "content/Lwo2Writer.h"
#include "content/LwsWriter.h"
#include "content/Objects.h"
#include "content/Pictures.h"
#include "content/Scenes.h"
#include "content/Songs.h"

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
    if (name == "intro_one.mp3") return introTrackMp3();
    if (name == "intro_two.mo3") return writeIt(titleSong());
    if (name == "Mukke.it") return writeIt(mainSong());
    if (name == "scroller.s3m") return writeS3m(scrollerSong());
    if (name == "vantle.it") return writeIt(vantleSong());
    throw std::logic_error("no generator for " + name);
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
