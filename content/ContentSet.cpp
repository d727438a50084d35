/*
 * Builds the pack entries in memory from their names: generateContent starts one task per manifest
 * name, and makeEntry picks a generator by suffix or by exact name. An empty result from a format
 * writer becomes an exception in written, which travels through the task's future to the caller.
 */
#include "content/ContentSet.h"

#include "content/IntroTrack.h"
#include "content/LwsWriter.h"
#include "content/Objects.h"
#include "content/Pictures.h"
#include "content/Scenes.h"
#include "content/Songs.h"
#include "formats/Lwo2Object.h"

#include <future>
#include <stdexcept>
#include <string_view>

namespace content {
namespace {

bool endsWith(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A written file, or the writer's reason it could not be written.
formats::Bytes written(const std::string& name, formats::Bytes bytes, const std::string& error)
{
    // error is a reference, so it is read after the writer call in the bytes argument has filled
    // it.
    if (bytes.empty()) throw std::runtime_error(name + ": " + error);
    return bytes;
}

formats::Bytes makeEntry(const std::string& name)
{
    std::string error;
    if (endsWith(name, ".jpg") || endsWith(name, ".bmp")) return makePicture(name);
    if (endsWith(name, ".lwo")) return written(name, formats::writeLwo2(toLwo2(makeObject(name)), error), error);
    if (endsWith(name, ".lws")) {
        const std::string text = writeLws(makeScene(name));
        return formats::Bytes(text.begin(), text.end());
    }
    if (name == "intro_one.mp3") return introTrackMp3();
    if (name == "intro_two.mo3") return written(name, formats::writeIt(titleSong(), error), error);
    if (name == "Mukke.it") return written(name, formats::writeIt(mainSong(), error), error);
    if (name == "scroller.s3m") return written(name, formats::writeS3m(scrollerSong(), error), error);
    if (name == "vantle.it") return written(name, formats::writeIt(vantleSong(), error), error);
    throw std::logic_error("no generator for " + name);
}

}  // namespace

std::vector<ContentFile> generateContent()
{
    // Entries are independent: make them side by side, collect in order.
    std::vector<std::future<formats::Bytes>> jobs;
    // Each entry runs on its own thread, so generators must not share mutable state.
    for (const char* name : Manifest) jobs.push_back(std::async(std::launch::async, makeEntry, std::string(name)));
    std::vector<ContentFile> files;
    // get rethrows a task's exception, so the first failure in manifest order ends the run; the
    // remaining futures wait for their tasks as they are destroyed.
    for (size_t i = 0; i < Manifest.size(); ++i) files.push_back({Manifest[i], jobs[i].get()});
    return files;
}

}  // namespace content
