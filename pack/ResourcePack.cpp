#include "pack/ResourcePack.h"

#include "engine/Engine.h"

#include <string>

namespace pack {

ResourcePack::ResourcePack(engine::Engine* engine) : reader_(std::make_unique<PackReader>(engine)) {}

bool ResourcePack::open(int mode, const void* source, const char* const* names, std::uint32_t nameCount)
{
    if (!reader_->openSource(mode, source)) {
        reader_->releaseSource();
        report(kNotPresentMessage);
        close();
        return false;
    }
    for (std::uint32_t i = 0; i < nameCount && names; ++i) reader_->preload(names[i]);
    reader_->releaseSource();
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
    if (engine::Engine* engine = reader_->engine())
        engine->messageBox(kCaption, text);
    else
        engine::showErrorMessage(kCaption, text);
}

}  // namespace pack
