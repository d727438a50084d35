#include "scene/SceneParser.h"

#include "object/ObjectFileReader.h"
#include "pack/ResourcePack.h"
#include "scene/Scene.h"
#include "scene/internal/SceneKeywords.h"

#include <cstdio>
#include <cstring>

namespace scene {

namespace {

constexpr char kSignature[4] = {'L', 'W', 'S', 'C'};
// The signature line and the one-character version line, CR LF each.
constexpr std::uint32_t kTextStart = 9;

// File channel number of an object envelope block -> slot in the item's
// channelEnvelopes (position, scale, rotation).
constexpr int kObjectChannelSlot[9] = {
    ObjectPosX, ObjectPosY,   ObjectPosZ,   ObjectHeading, ObjectPitch,
    ObjectBank, ObjectScaleX, ObjectScaleY, ObjectScaleZ,
};

// Every line is scanned with the C library; arguments a line does not
// supply keep the zero or empty value they start with.
std::int32_t scanInt(const char* line)
{
    int value = 0;
    std::sscanf(line, "%*s %i", &value);
    return value;
}

float scanFloat(const char* line)
{
    float value = 0.0f;
    std::sscanf(line, "%*s %f", &value);
    return value;
}

std::array<float, 3> scanFloat3(const char* line)
{
    std::array<float, 3> value{};
    std::sscanf(line, "%*s %f %f %f", &value[0], &value[1], &value[2]);
    return value;
}

std::string scanText(const char* line)
{
    char text[SceneParser::kMaxLine + 1] = {};
    std::sscanf(line, "%*s %255s", text);
    return text;
}

// Frame numbers are read as integers and kept as floats of their unsigned
// 32-bit value, so a written -1 becomes 4294967295.
float frameNumber(const char* line) { return float(std::uint32_t(scanInt(line))); }

}  // namespace

SceneParser::SceneParser(SceneRules rules) : rules_(rules) {}
SceneParser::~SceneParser() = default;

const std::string& SceneParser::error() const { return error_; }

bool SceneParser::parse(const pack::ResourcePack& pack, std::string_view entryName, Scene& scene)
{
    const pack::PackEntry* entry = entryName.empty() ? nullptr : pack.find(entryName);
    if (!entry || !entry->data()) {
        error_ = std::string(entryName) + ": scene not found";
        return false;
    }
    return parseEntry(pack, *entry, scene);
}

bool SceneParser::parseEntry(const pack::ResourcePack& pack, const pack::PackEntry& entry, Scene& scene)
{
    scene_ = &scene;
    pack_ = &pack;
    error_.clear();
    // Every scene starts afresh: no current items, item ids from 0.
    currentObject_ = nullptr;
    currentCamera_ = nullptr;
    currentLight_.reset();
    currentKind_ = Kind::None;
    channel_ = -1;
    keysRemaining_ = 0;
    keyIndex_ = 0;
    morphPending_ = false;
    nextItemId_ = 0;
    const std::uint32_t size = std::min<std::uint32_t>(entry.size, std::uint32_t(entry.bytes.size()));
    if (!entry.data() || size < sizeof kSignature || std::memcmp(entry.data(), kSignature, sizeof kSignature) != 0) {
        error_ = entry.name + ": not a LightWave scene (no LWSC signature)";
        return false;
    }
    expectKeyCount_ = false;
    if (rules_ == SceneRules::LightWave) {
        keyBudget_ = 2 * std::uint64_t(size) + 64;
        const bool read = readLightWaveText(reinterpret_cast<const char*>(entry.data()), size);
        if (currentLight_) scene_->addLight(std::move(currentLight_));
        if (read) finishLightWave();
        currentObject_ = nullptr;
        currentCamera_ = nullptr;
        if (read) resolveMorphTargets();
        return read;
    }
    text_ = reinterpret_cast<const char*>(entry.data()) + std::min(kTextStart, size);
    textLength_ = size > kTextStart ? size - kTextStart : 0;
    readOffset_ = 0;
    keyBudget_ = 2 * std::uint64_t(textLength_) + 64;

    char line[kMaxLine + 1];
    while (readOffset_ < textLength_) {
        const char* start = text_ + readOffset_;
        const std::uint32_t left = textLength_ - readOffset_;
        std::uint32_t length = 0;
        while (length + 1 < left && !(start[length] == '\r' && start[length + 1] == '\n')) ++length;
        if (length + 1 >= left) break;  // no CR LF: the rest is not read
        readOffset_ += length + 2;
        if (length > kMaxLine) continue;
        std::memcpy(line, start, length);
        line[length] = '\0';
        if (line[0] == '\0') continue;
        if (!dispatch(line)) {
            currentLight_.reset();
            currentObject_ = nullptr;
            return false;
        }
    }
    if (currentLight_) scene_->addLight(std::move(currentLight_));
    resolveMorphTargets();
    currentObject_ = nullptr;
    currentCamera_ = nullptr;
    return true;
}

bool SceneParser::dispatch(const char* line)
{
    if (expectKeyCount_) {
        readKeyCount(line);
        expectKeyCount_ = false;
        return true;
    }
    char keyword[kMaxLine + 1];
    if (std::sscanf(line, "%255s", keyword) != 1) return true;  // blanks only

    switch (actionOf(keyword, SceneRules::Demo)) {
    case Action::None:
    case Action::Ignore: break;
    case Action::PreviewFirstFrame: scene_->previewFirstFrame = frameNumber(line); break;
    case Action::PreviewLastFrame: scene_->previewLastFrame = frameNumber(line); break;
    case Action::CurrentFrame: scene_->currentTime = frameNumber(line); break;
    case Action::FramesPerSecond: scene_->framesPerSecond = frameNumber(line); break;
    case Action::LoadObjectLayer: return loadObjectLayer(line);
    case Action::Channel: channel_ = scanInt(line); break;
    case Action::OpenBlock:
        if (scanText(line) == "Envelope") expectKeyCount_ = true;
        break;
    case Action::Key: storeKey(line); break;
    case Action::AmbientColor: scene_->ambientColor = scanFloat3(line); break;
    case Action::AmbientIntensity: scene_->ambientIntensity = scanFloat(line); break;
    case Action::AddLight: addLight(); break;
    case Action::LightName:
        if (currentLight_) currentLight_->name = scanText(line);
        break;
    case Action::LightColor:
        if (currentLight_) {
            currentLight_->color = scanFloat3(line);
            currentLight_->intensity = 1.0f;
        }
        break;
    case Action::LightIntensity:
        if (currentLight_) currentLight_->intensity = scanFloat(line);
        break;
    case Action::LightType:
        if (currentLight_) currentLight_->lightType = scanInt(line);
        break;
    case Action::AddCamera: addCamera(); break;
    case Action::ZoomFactor:
        if (currentCamera_) currentCamera_->zoomFactor = scanFloat(line);
        break;
    case Action::CameraName:
        if (currentCamera_) currentCamera_->name = scanText(line);
        break;
    case Action::MorphAmount: morphPending_ = true; break;
    case Action::TargetObject:
        if (currentKind_ == Kind::Camera && currentCamera_) {
            char name[32];
            std::snprintf(name, sizeof name, "Objectlayer %i", int(scanInt(line)));
            if (const object::MeshObject* target = scene_->findObjectByName(name))
                currentCamera_->target = &target->pivot;
        }
        break;
    case Action::UnseenByCamera:
        if (currentObject_) currentObject_->flags |= object::MeshObject::kHidden;
        break;
    case Action::MorphTarget:
        // Written 1-based; wraps rather than overflows for the smallest int.
        if (currentObject_) currentObject_->morphTargetId = std::int32_t(std::uint32_t(scanInt(line)) - 1u);
        break;
    case Action::AddNullObject: addNullObject(line); break;
    default: break;  // LightWave's rules only
    }
    return true;
}

bool SceneParser::loadObjectLayer(const char* line)
{
    int layer = 0;
    char path[kMaxLine + 1] = {};
    std::sscanf(line, "%*s %i %255s", &layer, path);
    // A drive letter is dropped; directories stay part of the entry name.
    const char* name = (path[0] != '\0' && path[1] == ':') ? path + 2 : path;
    const pack::PackEntry* entry = name[0] != '\0' ? pack_->find(name) : nullptr;
    if (!entry || !entry->data()) {
        error_ = std::string("object file \"") + name + "\" not found";
        return false;
    }
    bool alreadyRead = false;
    for (const auto& object : scene_->objects()) alreadyRead = alreadyRead || object->fileName == entry->name;
    if (!alreadyRead && !object::loadObjectFile(*entry, *scene_)) {
        error_ = entry->name + ": not an LWO2 object file";
        return false;
    }
    // A layer the file does not have leaves no current object; its id is
    // still taken, so later items keep the numbers the file gives them.
    currentObject_ = scene_->findObject(entry->name, layer);
    currentKind_ = Kind::Object;
    if (currentObject_) currentObject_->itemId = nextItemId_;
    ++nextItemId_;
    return true;
}

void SceneParser::addNullObject(const char* line)
{
    currentKind_ = Kind::Object;
    auto object = std::make_unique<object::MeshObject>();
    object->itemId = nextItemId_++;
    object->itemName = scanText(line);
    object->flags |= object::MeshObject::kHidden;
    currentObject_ = scene_->addObject(std::move(object));
}

void SceneParser::addCamera()
{
    auto camera = std::make_unique<SceneCamera>();
    camera->engine = scene_->engine();
    camera->setupViewport();
    currentKind_ = Kind::Camera;
    currentCamera_ = scene_->addCamera(std::move(camera));
}

void SceneParser::addLight()
{
    currentKind_ = Kind::Light;
    if (currentLight_) scene_->addLight(std::move(currentLight_));
    currentLight_ = std::make_unique<SceneLight>();
}

void SceneParser::readKeyCount(const char* line)
{
    int count = 0;
    std::sscanf(line, "%i", &count);
    keysRemaining_ = count;
    keyIndex_ = 0;
    createEnvelopes(count);
}

void SceneParser::createEnvelopes(std::int32_t keyCount)
{
    int channels = 0;
    object::MeshObject* object = currentKind_ == Kind::Object ? currentObject_ : nullptr;
    SceneCamera* camera = currentKind_ == Kind::Camera ? currentCamera_ : nullptr;
    SceneLight* light = currentKind_ == Kind::Light ? currentLight_.get() : nullptr;
    if (object && !object->hasMotion) channels += int(object->channelEnvelopes.size());
    if (camera && !camera->hasMotion) channels += SceneCamera::kChannels;
    if (light && !light->hasMotion) channels += SceneLight::kChannels;
    object::MeshObject* morphing = morphPending_ ? currentObject_ : nullptr;
    if (morphing) ++channels;
    if (channels == 0) return;

    std::uint64_t keys = keyCount > 0 ? std::uint64_t(keyCount) : 0;
    keys = std::min(keys, keyBudget_ / std::uint64_t(channels));
    keyBudget_ -= keys * std::uint64_t(channels);
    const auto create = [&] { return scene_->createEnvelope(std::int32_t(keys)); };

    if (object && !object->hasMotion) {
        for (Envelope*& envelope : object->channelEnvelopes) envelope = create();
        object->hasMotion = 1;
    }
    if (camera && !camera->hasMotion) {
        for (Envelope*& envelope : camera->channelEnvelopes) envelope = create();
        camera->hasMotion = 1;
    }
    if (light && !light->hasMotion) {
        for (Envelope*& envelope : light->channelEnvelopes) envelope = create();
        light->hasMotion = 1;
    }
    if (morphing) morphing->morphEnvelope = create();
}

Envelope* SceneParser::chooseEnvelope()
{
    if (morphPending_) {
        if (keysRemaining_ == 1) morphPending_ = false;
        return currentObject_ ? currentObject_->morphEnvelope : nullptr;
    }
    switch (currentKind_) {
    case Kind::Object:
        if (currentObject_ && channel_ >= 0 && channel_ < 9)
            return currentObject_->channelEnvelopes[kObjectChannelSlot[channel_]];
        break;
    case Kind::Camera:
        if (currentCamera_ && channel_ >= 0 && channel_ < SceneCamera::kChannels)
            return currentCamera_->channelEnvelopes[channel_];
        break;
    case Kind::Light:
        if (currentLight_ && channel_ >= 0 && channel_ < SceneLight::kChannels)
            return currentLight_->channelEnvelopes[channel_];
        break;
    case Kind::None:
    case Kind::Bone: break;
    }
    return nullptr;
}

void SceneParser::storeKey(const char* line)
{
    // value, time in seconds, span type, three shape numbers (unused),
    // final tangent, tangent.
    float number[8] = {};
    std::sscanf(line, "%*s %f %f %f %f %f %f %f %f", &number[0], &number[1], &number[2], &number[3], &number[4],
                &number[5], &number[6], &number[7]);
    Envelope* envelope = chooseEnvelope();
    // Keys beyond those the envelope was created with are dropped.
    if (envelope && keyIndex_ < envelope->keys.size()) {
        EnvelopeKey& key = envelope->keys[keyIndex_];
        key.frame = number[1] * scene_->framesPerSecond;
        key.value = number[0];
        key.linear = number[2] == 3.0f ? 1.0f : 0.0f;
        key.tangent = number[7];
        key.finalTangent = number[6];
    }
    keysRemaining_ = std::int32_t(std::uint32_t(keysRemaining_) - 1u);  // wraps, never overflows
    ++keyIndex_;
}

void SceneParser::resolveMorphTargets()
{
    for (const auto& object : scene_->objects()) {
        if (object->morphTargetId != -1) object->morphTarget = scene_->findObjectById(object->morphTargetId);
    }
}

}  // namespace scene
