#include "pack/ResourcePack.h"

#include "engine/Engine.h"
#include "pack/internal/QOR_File.h"

#include <string>

namespace pack {

ResourcePack::ResourcePack(engine::Engine* engine) : engine_(engine), reader_(std::make_unique<PackReader>(engine)) {}

ResourcePack::~ResourcePack() = default;

const PackEntry* ResourcePack::find(std::string_view name) const { return reader_->find(name); }

void ResourcePack::close() { reader_->releaseEntries(); }

std::uint32_t ResourcePack::count() const { return reader_->count(); }

bool ResourcePack::open(int mode, const void* source, const char* const* names, std::uint32_t nameCount)
{
    if (!reader_->openSource(mode, source)) {
        reader_->releaseSource();
        return openFailed();
    }
    reader_->preloadAll(names, nameCount);
    reader_->releaseSource();
    return allEntriesLoaded();
}

bool ResourcePack::open(PackPreload& preload)
{
    std::unique_ptr<PackReader> loaded = preload.take();
    if (!loaded) return openFailed();
    reader_ = std::move(loaded);
    return allEntriesLoaded();
}

bool ResourcePack::openFailed()
{
    report(kNotPresentMessage);
    close();
    return false;
}

bool ResourcePack::allEntriesLoaded()
{
    if (const PackEntry* absent = reader_->firstAbsent()) {
        // The entry at fault on a line of its own, as the demo's other data errors give it.
        report((std::string(kIntegrityMessage) + "\n\n" + absent->name + ": missing or damaged").c_str());
        close();
        return false;
    }
    return true;
}

void ResourcePack::report(const char* text) const
{
    if (engine_)
        engine_->messageBox(kCaption, text);
    else
        engine::showErrorMessage(kCaption, text);
}

}  // namespace pack
