#include "pack/PackPreload.h"

#include "pack/internal/QOR_File.h"

#include <system_error>
#include <utility>

namespace pack {

PackPreload::PackPreload(std::string packPath, const char* const* names, std::uint32_t nameCount,
                         EntryLoaded entryLoaded)
    : path_(std::move(packPath)), names_(names), nameCount_(nameCount), entryLoaded_(std::move(entryLoaded)),
      reader_(std::make_unique<PackReader>(nullptr))
{
    try {
        thread_ = std::thread([this] { load(); });
    } catch (const std::system_error&) {
        // No thread to spare: take() does the work.
    }
}

PackPreload::~PackPreload()
{
    if (thread_.joinable()) thread_.join();
}

void PackPreload::load()
{
    opened_ = reader_->openSource(PackFile, path_.c_str());
    // One core stays with the program, whose render thread makes the GL
    // context meanwhile: that is the longer way to the first frame.
    if (opened_) reader_->preloadAll(names_, nameCount_, entryLoaded_, 1);
    reader_->releaseSource();
    loaded_ = true;
}

std::unique_ptr<PackReader> PackPreload::take()
{
    if (thread_.joinable()) thread_.join();
    if (!loaded_ && reader_) load();
    if (!opened_) reader_.reset();
    return std::move(reader_);
}

}  // namespace pack
