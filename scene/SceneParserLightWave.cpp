// The scene parser under LightWave's rules: lines ended by LF or CR LF, the
// format number of the header, item ids, every keyword LightWave writes for
// placing items, envelope blocks with their own key counts, and the old
// formats' motions. Each place where the demo would read the same text
// otherwise is noted with its line.
#include "object/ObjectFileReader.h"
#include "scene/Scene.h"
#include "scene/SceneParser.h"
#include "scene/internal/SceneKeywords.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace scene {

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

const char* skipSpaces(const char* text)
{
    while (*text == ' ' || *text == '\t') ++text;
    return text;
}

// The first word of `text` (up to a space) into `word`; returns what follows
// it, spaces skipped.
const char* takeWord(const char* text, std::string& word)
{
    text = skipSpaces(text);
    const char* end = text;
    while (*end != '\0' && *end != ' ' && *end != '\t') ++end;
    word.assign(text, end);
    return skipSpaces(end);
}

// The rest of a line as one name or path, trailing spaces removed.
std::string restOfLine(const char* text)
{
    text = skipSpaces(text);
    std::size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t')) --length;
    return std::string(text, length);
}

// Numbers are kept within what a float holds, so that every later
// conversion is defined whatever the text says.
constexpr double kLargestNumber = 1e30;

// Reads up to `count` numbers; those the text does not give stay 0.
template <std::size_t N>
std::array<double, N> numbers(const char* text, std::size_t count = N)
{
    std::array<double, N> values{};
    for (std::size_t i = 0; i < count && i < N; ++i) {
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        if (end == text) break;
        values[i] = std::isfinite(value) ? std::max(-kLargestNumber, std::min(value, kLargestNumber)) : 0.0;
        text = end;
    }
    return values;
}

double number(const char* text) { return numbers<1>(text)[0]; }

// A whole number of the text, within a 32-bit integer's range.
std::int32_t integer(const char* text)
{
    return std::int32_t(std::max(-2147483648.0, std::min(std::trunc(number(text)), 2147483647.0)));
}

bool startsNumber(const char* text)
{
    text = skipSpaces(text);
    return std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '+' || text[0] == '.';
}

// An item id as format 4 and later write it: eight hexadecimal digits.
bool isItemId(const std::string& word)
{
    if (word.size() != 8) return false;
    for (const char c : word) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

std::uint32_t hexNumber(const char* text) { return std::uint32_t(std::strtoul(skipSpaces(text), nullptr, 16)); }

std::uint32_t kindBits(SceneItem::Kind kind) { return (std::uint32_t(kind) + 1u) << 28; }

// The item a ParentItem or TargetItem line names by its id, or a
// ParentObject or TargetObject line by its object's place (from 1).
std::uint32_t itemReference(bool byId, const char* arguments)
{
    return byId ? hexNumber(arguments) : kindBits(SceneItem::Kind::Object) | (std::uint32_t(integer(arguments)) - 1u);
}

KeyShape shapeOf(double number)
{
    const int code = std::isfinite(number) && number >= 0 && number <= 5 ? int(number) : 0;
    return static_cast<KeyShape>(code);
}

EndBehavior behaviorOf(double number)
{
    const int code = std::isfinite(number) && number >= 0 && number <= 5 ? int(number) : 1;
    return static_cast<EndBehavior>(code);
}

// Format 1's end behaviour: 0 reset, 1 stop, 2 repeat.
EndBehavior oldBehaviorOf(double number)
{
    return number == 0 ? EndBehavior::Reset : number == 2 ? EndBehavior::Repeat : EndBehavior::Constant;
}

std::string fileStem(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\:");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

void SceneParser::note(std::string what) { differences_.push_back({lineNumber_, std::move(what)}); }

void SceneParser::noteOnce(const std::string& key, std::string what)
{
    if (notedOnce_.insert(key).second) note(std::move(what));
}

SceneItem* SceneParser::currentItem()
{
    return item_ >= 0 && std::size_t(item_) < scene_->items.size() ? &scene_->items[std::size_t(item_)] : nullptr;
}

bool SceneParser::readLightWaveText(const char* text, std::uint32_t size)
{
    scene_->rules = SceneRules::LightWave;
    scene_->framesPerSecond = 30.0f;
    scene_->ambientColor = {1.0f, 1.0f, 1.0f};
    format_ = 0;
    lineNumber_ = 0;
    item_ = -1;
    feed_ = Feed::Channel;
    envelope_ = nullptr;
    inEnvelope_ = false;
    skippedDepth_ = 0;
    inPlugin_ = false;
    firstChannelKeys_ = -1;
    objectCount_ = lightCount_ = cameraCount_ = boneCount_ = 0;
    lastObjectItem_ = -1;
    loadedFiles_.clear();
    notedOnce_.clear();
    old_ = OldMotion{};
    differences_.clear();

    std::vector<char> line(kMaxLightWaveLine + 1);
    std::uint32_t offset = 0;
    while (offset < size) {
        const char* start = text + offset;
        const std::uint32_t left = size - offset;
        const void* feed = std::memchr(start, '\n', left);
        std::uint32_t length = feed ? std::uint32_t(static_cast<const char*>(feed) - start) : left;
        offset += feed ? length + 1 : length;
        ++lineNumber_;
        const bool crlf = length > 0 && start[length - 1] == '\r';
        if (feed && !crlf)
            noteOnce("lf", "lines end with LF alone; the demo reads only lines ended by CR LF (a file of LF lines "
                           "is an empty scene to it)");
        if (crlf) --length;
        if (lineNumber_ == 1) continue;  // the signature, checked by the caller
        if (lineNumber_ == 2) {
            format_ = integer(std::string(start, std::min<std::uint32_t>(length, 32)).c_str());
            if (format_ != 3 && format_ < 4)
                noteOnce("format",
                         "format " + std::to_string(format_) + ": the demo reads format 3's keywords and layout only");
            continue;
        }
        if (length > kMaxLightWaveLine) continue;
        if (length > kMaxLine) noteOnce("long", "a line longer than 255 characters; the demo passes it over");
        std::memcpy(line.data(), start, length);
        line[length] = '\0';
        if (line[0] == '\0') continue;
        if (!dispatchLightWave(line.data())) return false;
    }
    return true;
}

// Plug-in sections and blocks other than envelopes are passed over whole.
// True when the line was taken that way.
bool SceneParser::skipLightWaveLine(const char* line)
{
    const char* text = skipSpaces(line);
    std::string word;
    if (inPlugin_) {
        takeWord(text, word);
        if (word == "EndPlugin") inPlugin_ = false;
        return true;
    }
    if (skippedDepth_ > 0) {
        if (text[0] == '{') ++skippedDepth_;
        if (text[0] == '}') --skippedDepth_;
        return true;
    }
    if (text[0] != '{') return false;
    takeWord(text + 1, word);
    if (word == "Envelope" && !inEnvelope_) {
        inEnvelope_ = true;
        expectKeyCount_ = true;
    } else {
        skippedDepth_ = 1;
    }
    return true;
}

bool SceneParser::dispatchLightWave(const char* line)
{
    if (skipLightWaveLine(line)) return true;
    if (old_.active) {
        if (startsNumber(line)) {
            readOldMotionLine(line);
            return true;
        }
        old_.active = false;  // cut short: what was read stays
    }
    if (expectKeyCount_) {
        expectKeyCount_ = false;
        startEnvelope(std::int32_t(std::max(-1.0, std::min(number(line), 2147483647.0))));
        return true;
    }
    std::string keyword;
    const char* arguments = takeWord(line, keyword);
    if (keyword.empty()) return true;
    SceneItem* item = currentItem();
    switch (actionOf(keyword.c_str(), SceneRules::LightWave)) {
    case Action::PreviewFirstFrame: scene_->previewFirstFrame = float(number(arguments)); break;
    case Action::PreviewLastFrame: scene_->previewLastFrame = float(number(arguments)); break;
    case Action::CurrentFrame: scene_->currentTime = float(number(arguments)); break;
    case Action::FramesPerSecond: {
        const double rate = number(arguments);
        if (rate > 0 && rate <= 1000) scene_->framesPerSecond = float(rate);
        if (rate != std::floor(rate)) noteOnce("rate", "a frame rate with a fraction; the demo drops the fraction");
        break;
    }
    case Action::AmbientColor: {
        const auto color = numbers<3>(arguments);
        const double scale = format_ < 3 ? 1.0 / 255.0 : 1.0;
        scene_->ambientColor = {float(color[0] * scale), float(color[1] * scale), float(color[2] * scale)};
        break;
    }
    case Action::AmbientIntensity:
        scene_->ambientIntensity = float(number(arguments));
        if (keyword != "AmbientIntensity") noteOnce(keyword, keyword + ": the demo does not read this keyword");
        break;
    case Action::LoadObjectLayer: {
        std::string layer;
        const char* rest = takeWord(arguments, layer);
        return loadObject(rest, integer(layer.c_str()), true);
    }
    case Action::LoadObject:
        noteOnce("LoadObject", "LoadObject: the demo does not load objects named this way");
        return loadObject(arguments, 1, false);
    case Action::AddNullObject: addLightWaveItem(SceneItem::Kind::Object, arguments); break;
    case Action::AddLight: addLightWaveItem(SceneItem::Kind::Light, arguments); break;
    case Action::AddCamera: addLightWaveItem(SceneItem::Kind::Camera, arguments); break;
    case Action::AddBone:
        noteOnce("bone", "a bone; the demo writes its keys over the motion of the object before it");
        addLightWaveItem(SceneItem::Kind::Bone, arguments);
        break;
    case Action::LightName:
    case Action::CameraName:
    case Action::BoneName:
        if (item) {
            item->name = restOfLine(arguments);
            if (item->name.find(' ') != std::string::npos && item->kind != SceneItem::Kind::Bone)
                noteOnce("space", "a name with a space; the demo cuts it at the first space");
            if (item->light) item->light->name = item->name;
            if (item->camera) item->camera->name = item->name;
        }
        break;
    case Action::LightColor:
        if (item && item->light) {
            const auto color = numbers<3>(arguments);
            const double scale = format_ < 3 ? 1.0 / 255.0 : 1.0;
            item->light->color = {float(color[0] * scale), float(color[1] * scale), float(color[2] * scale)};
        }
        break;
    case Action::LightIntensity:
    case Action::ZoomFactor: {
        const bool zoom = keyword == "ZoomFactor";
        if (keyword == "LgtIntensity") noteOnce(keyword, keyword + ": the demo does not read this keyword");
        if (std::strncmp(arguments, "(envelope)", 10) == 0) {
            feed_ = zoom ? Feed::Zoom : Feed::Intensity;
            noteOnce(keyword + "envelope", keyword + " (envelope): the demo reads this value as 0");
            if (format_ < 3) startOldMotion(-1);
        } else if (item && zoom && item->camera) {
            item->camera->zoomFactor = float(number(arguments));
        } else if (item && !zoom && item->light) {
            item->light->intensity = float(number(arguments));
        }
        break;
    }
    case Action::LightType:
        if (item && item->light) item->light->lightType = integer(arguments);
        break;
    case Action::Motion:
        if (format_ < 3 && (arguments[0] == '\0' || std::strncmp(arguments, "(unnamed)", 9) == 0)) {
            noteOnce("oldmotion", "a motion in the old layout; the demo reads none of it");
            feed_ = Feed::Channel;
            startOldMotion(-1);
        }
        break;
    case Action::Channel: channel_ = integer(arguments); break;
    case Action::Key:
        if (inEnvelope_) storeLightWaveKey(arguments);
        break;
    case Action::Behaviors:
        if (inEnvelope_) readBehaviors(arguments);
        break;
    case Action::CloseBlock:
        if (inEnvelope_) {
            if (envelope_ && keyIndex_ < envelope_->keys.size()) envelope_->keys.resize(keyIndex_);
            inEnvelope_ = false;
            envelope_ = nullptr;
            feed_ = Feed::Channel;
        }
        break;
    case Action::ParentItem:
    case Action::ParentObject:
        if (item) {
            item->hasParent = true;
            item->parentId = itemReference(keyword == "ParentItem", arguments);
            noteOnce("parent", "an item with a parent; the demo places every item on its own");
        }
        break;
    case Action::TargetItem:
    case Action::TargetObject:
        if (item) {
            item->hasTarget = true;
            item->targetId = itemReference(keyword == "TargetItem", arguments);
            if (keyword == "TargetItem" || item->kind != SceneItem::Kind::Camera)
                noteOnce("target", "an item aimed at a target; the demo aims only cameras, by TargetObject");
        }
        break;
    case Action::PivotPosition:
        if (item) {
            const auto pivot = numbers<3>(arguments);
            item->pivotPosition = pivot;
            const bool sameAsFile = item->object && std::fabs(pivot[0] - item->object->pivot[0]) < 1e-6 &&
                                    std::fabs(pivot[1] - item->object->pivot[1]) < 1e-6 &&
                                    std::fabs(pivot[2] - item->object->pivot[2]) < 1e-6;
            if (!sameAsFile && item->kind == SceneItem::Kind::Object)
                noteOnce("pivot", "a pivot other than the object file's; the demo turns the item about the file's");
        }
        break;
    case Action::PivotRotation:
        if (item) {
            item->pivotRotation = numbers<3>(arguments);
            if (item->pivotRotation != std::array<double, 3>{})
                noteOnce("pivotrotation", "a pivot rotation; the demo does not read it");
        }
        break;
    case Action::EndBehavior:
        for (Envelope* envelope : old_.envelopes) {
            if (envelope) envelope->after = oldBehaviorOf(number(arguments));
        }
        break;
    case Action::PrePostBehavior: {
        const auto behaviors = numbers<18>(arguments);
        for (std::size_t c = 0; c < old_.envelopes.size() && c < 9; ++c) {
            if (!old_.envelopes[c]) continue;
            old_.envelopes[c]->before = behaviorOf(behaviors[2 * c]);
            old_.envelopes[c]->after = behaviorOf(behaviors[2 * c + 1]);
        }
        break;
    }
    case Action::MorphAmount:
        if (std::strncmp(arguments, "(envelope)", 10) == 0) feed_ = Feed::Morph;
        break;
    case Action::MorphTarget:
        if (currentObject_) currentObject_->morphTargetId = std::int32_t(std::uint32_t(integer(arguments)) - 1u);
        break;
    case Action::UnseenByCamera:
        if (currentObject_) currentObject_->flags |= object::MeshObject::kHidden;
        break;
    case Action::Plugin: inPlugin_ = true; break;
    default: break;
    }
    if (scene_->previewFirstFrame < 0 || scene_->previewLastFrame < 0 || scene_->currentTime < 0)
        noteOnce("negative", "a negative frame number; the demo reads it as a number near 4294967296");
    return true;
}

bool SceneParser::loadObject(const char* arguments, int layer, bool layerGiven)
{
    std::string first;
    const char* rest = takeWord(arguments, first);
    std::uint32_t id = kindBits(SceneItem::Kind::Object) | std::uint32_t(objectCount_);
    std::string path = restOfLine(arguments);
    if (layerGiven && format_ >= 4 && isItemId(first) && rest[0] != '\0') {
        noteOnce("id", "the object's item id " + first + "; the demo takes it as the object's file name");
        id = hexNumber(first.c_str());
        path = restOfLine(rest);
    }
    if (path.find(' ') != std::string::npos)
        noteOnce("space", "a name with a space; the demo cuts it at the first space");
    const pack::PackEntry* entry = nullptr;
    if (lookup_) {
        entry = lookup_(path);
    } else if (!path.empty()) {
        std::string name = path;
        for (char& c : name)
            if (c == '\\') c = '/';
        if (name.size() > 1 && name[1] == ':') name.erase(0, 2);
        entry = pack_->find(name);
        if (!entry) entry = pack_->find(name.substr(name.find_last_of('/') + 1));
    }
    if (!entry || !entry->data()) {
        error_ = "object file \"" + path + "\" not found";
        return false;
    }
    if (!loadedFiles_.insert(entry->name + "\n" + std::to_string(layer)).second)
        noteOnce("again", "\"" + path + "\" is loaded again; the demo makes one item of all its loads");
    const std::size_t before = scene_->objects().size();
    std::string damage;
    if (!object::loadObjectFile(*entry, *scene_, object::ObjectRules::LightWave, &damage)) {
        error_ = entry->name + ": " + object::describeObjectForm(*entry);
        return false;
    }
    // A damaged object stops the scene as it stops lwinfo on the object
    // itself: drawing what was left of it would hide the fault.
    if (!damage.empty()) {
        error_ = entry->name + ": damaged object: " + damage;
        return false;
    }
    if (object::objectFormOf(*entry) != object::ObjectForm::Lwo2)
        noteOnce("form " + entry->name, "\"" + path + "\" is " + object::describeObjectForm(*entry) +
                                            ", which the demo does not read (it reads only LWO2 objects)");
    // The layer asked for becomes the item; the file's other layers are not
    // drawn. A file without that layer gives its first, or nothing.
    object::MeshObject* chosen = nullptr;
    const auto& objects = scene_->objects();
    for (std::size_t i = before; i < objects.size(); ++i) {
        if (!chosen && objects[i]->layerNumber == layer) chosen = objects[i].get();
    }
    if (!chosen && before < objects.size()) chosen = objects[before].get();
    for (std::size_t i = before; i < objects.size(); ++i) {
        if (objects[i].get() != chosen) objects[i]->flags |= object::MeshObject::kHidden;
    }
    if (!chosen) {
        auto empty = std::make_unique<object::MeshObject>();
        empty->fileName = entry->name.substr(0, object::MeshObject::kMaxFileName);
        empty->layerNumber = layer;
        chosen = scene_->addObject(std::move(empty));
    }
    SceneItem item;
    item.kind = SceneItem::Kind::Object;
    item.id = id;
    item.name = fileStem(path);
    item.object = chosen;
    item.pivotPosition = {chosen->pivot[0], chosen->pivot[1], chosen->pivot[2]};
    chosen->itemId = nextItemId_++;
    currentObject_ = chosen;
    currentKind_ = Kind::Object;
    lastObjectItem_ = std::int32_t(scene_->items.size());
    item_ = lastObjectItem_;
    scene_->items.push_back(std::move(item));
    ++objectCount_;
    firstChannelKeys_ = -1;
    return true;
}

void SceneParser::addLightWaveItem(SceneItem::Kind kind, const char* arguments)
{
    std::string first;
    const char* rest = takeWord(arguments, first);
    SceneItem item;
    item.kind = kind;
    const bool withId = format_ >= 4 && isItemId(first);
    const char* name = withId ? rest : arguments;
    switch (kind) {
    case SceneItem::Kind::Object: {
        item.id = kindBits(kind) | std::uint32_t(objectCount_++);
        if (withId && rest[0] != '\0') noteOnce("nullid", "a null object's item id; the demo takes it as the name");
        auto null = std::make_unique<object::MeshObject>();
        null->itemId = nextItemId_++;
        null->itemName = restOfLine(name);
        null->flags |= object::MeshObject::kHidden;
        item.name = null->itemName;
        if (item.name.find(' ') != std::string::npos)
            noteOnce("space", "a name with a space; the demo cuts it at the first space");
        currentObject_ = scene_->addObject(std::move(null));
        item.object = currentObject_;
        currentKind_ = Kind::Object;
        lastObjectItem_ = std::int32_t(scene_->items.size());
        break;
    }
    case SceneItem::Kind::Light:
        item.id = kindBits(kind) | std::uint32_t(lightCount_++);
        addLight();
        currentLight_->color = {1.0f, 1.0f, 1.0f};
        currentLight_->intensity = 1.0f;
        item.light = currentLight_.get();
        break;
    case SceneItem::Kind::Camera:
        item.id = kindBits(kind) | std::uint32_t(cameraCount_++);
        addCamera();
        currentCamera_->zoomFactor = 3.2f;
        item.camera = currentCamera_;
        break;
    case SceneItem::Kind::Bone: {
        const std::uint32_t owner = lastObjectItem_ >= 0 ? scene_->items[std::size_t(lastObjectItem_)].id : 0;
        item.id = kindBits(kind) | (std::uint32_t(boneCount_++ & 0xFFF) << 16) | (owner & 0xFFFF);
        item.hasParent = lastObjectItem_ >= 0;
        item.parentId = owner;
        currentKind_ = Kind::Bone;
        break;
    }
    }
    if (withId) item.id = hexNumber(first.c_str());
    item_ = std::int32_t(scene_->items.size());
    scene_->items.push_back(std::move(item));
    firstChannelKeys_ = -1;
}

void SceneParser::startEnvelope(std::int32_t keyCount)
{
    keyIndex_ = 0;
    envelope_ = nullptr;
    SceneItem* item = currentItem();
    if (firstChannelKeys_ < 0) {
        firstChannelKeys_ = keyCount;
    } else if (keyCount != firstChannelKeys_) {
        noteOnce("keys", "a channel with " + std::to_string(keyCount) + " keys where the item's first has " +
                             std::to_string(firstChannelKeys_) + "; the demo gives every channel the first's count");
    }
    Envelope** slot = nullptr;
    if (item) {
        switch (feed_) {
        case Feed::Channel:
            if (channel_ >= 0 && channel_ < SceneItem::kChannels) slot = &item->channels[std::size_t(channel_)];
            break;
        case Feed::Zoom:
            if (item->camera) slot = &item->camera->zoomEnvelope;
            break;
        case Feed::Intensity:
            if (item->light) slot = &item->light->intensityEnvelope;
            break;
        case Feed::Morph:
            if (item->object) slot = &item->object->morphEnvelope;
            break;
        }
    }
    if (!slot) return;
    const std::uint64_t keys = std::min<std::uint64_t>(keyCount > 0 ? std::uint64_t(keyCount) : 0, keyBudget_);
    keyBudget_ -= keys;
    envelope_ = scene_->createEnvelope(std::int32_t(keys));
    envelope_->lightWave = true;
    *slot = envelope_;
    if (item->object && feed_ == Feed::Channel) item->object->hasMotion = 1;
    if (item->camera) item->camera->hasMotion = 1;
    if (item->light && feed_ == Feed::Channel) item->light->hasMotion = 1;
}

void SceneParser::storeLightWaveKey(const char* arguments)
{
    // value, time in seconds, span shape, then six shape numbers.
    const auto n = numbers<9>(arguments);
    if (envelope_ && keyIndex_ < envelope_->keys.size()) {
        EnvelopeKey& key = envelope_->keys[keyIndex_];
        const double rate = scene_->framesPerSecond;
        key.value = float(n[0]);
        key.frame = float(n[1] * rate);
        key.shape = shapeOf(n[2]);
        key.linear = key.shape == KeyShape::Linear ? 1.0f : 0.0f;
        key.finalTangent = float(n[6]);
        key.tangent = float(n[7]);
        switch (key.shape) {
        case KeyShape::Tcb: key.shapeParameters = {float(n[3]), float(n[4]), float(n[5]), 0.0f}; break;
        case KeyShape::Hermite:
        case KeyShape::Bezier: key.shapeParameters = {float(n[6]), float(n[7]), 0.0f, 0.0f}; break;
        case KeyShape::Bezier2D:
            key.shapeParameters = {float(n[3] * rate), float(n[4]), float(n[5] * rate), float(n[6])};
            break;
        case KeyShape::Linear:
        case KeyShape::Stepped: break;
        }
        if (key.shape == KeyShape::Stepped || key.shape == KeyShape::Bezier2D)
            noteOnce("shape", "a stepped or two-handled Bezier key; the demo draws every span as a Hermite curve "
                              "or a line");
        if (n[1] < 0) noteOnce("negative", "a negative frame number; the demo reads it as a number near 4294967296");
    }
    ++keyIndex_;
}

void SceneParser::readBehaviors(const char* arguments)
{
    const auto n = numbers<2>(arguments);
    if (envelope_) {
        envelope_->before = behaviorOf(n[0]);
        envelope_->after = behaviorOf(n[1]);
    }
    if (n[0] != 1 || n[1] != 1)
        noteOnce("behaviors", "a channel that does not hold its end keys outside them; the demo holds them");
}

void SceneParser::startOldMotion(int channelCount)
{
    old_ = OldMotion{};
    old_.active = true;
    old_.channels = channelCount;
}

// Format 1: the channel count, the key count, then per key a line of every
// channel's value and a line "frame linear tension continuity bias".
// Format 2: the channel count, then per channel its key count and one line
// per key "value seconds shape tension continuity bias".
void SceneParser::readOldMotionLine(const char* line)
{
    OldMotion& m = old_;
    SceneItem* item = currentItem();
    const auto createEnvelope = [&](int channel, std::int32_t keyCount) -> Envelope* {
        Envelope** slot = nullptr;
        if (item && feed_ == Feed::Channel && channel < SceneItem::kChannels)
            slot = &item->channels[std::size_t(channel)];
        if (item && feed_ == Feed::Zoom && channel == 0 && item->camera) slot = &item->camera->zoomEnvelope;
        if (item && feed_ == Feed::Intensity && channel == 0 && item->light) slot = &item->light->intensityEnvelope;
        if (!slot) return nullptr;
        const std::uint64_t keys = std::min<std::uint64_t>(std::uint64_t(std::max(keyCount, 0)), keyBudget_);
        keyBudget_ -= keys;
        Envelope* envelope = scene_->createEnvelope(std::int32_t(keys));
        envelope->lightWave = true;
        *slot = envelope;
        if (item->object && feed_ == Feed::Channel) item->object->hasMotion = 1;
        if (item->camera) item->camera->hasMotion = 1;
        if (item->light && feed_ == Feed::Channel) item->light->hasMotion = 1;
        return envelope;
    };
    const bool rotation = feed_ == Feed::Channel && m.channel >= SceneItem::Heading && m.channel <= SceneItem::Bank;
    if (m.channels < 0) {
        m.channels = int(std::max(0.0, std::min(number(line), 64.0)));
        m.envelopes.assign(std::size_t(m.channels), nullptr);
        m.active = m.channels > 0;
        return;
    }
    if (format_ <= 1) {
        if (m.keys < 0) {
            m.keys = std::int32_t(std::max(0.0, std::min(number(line), 2147483647.0)));
            for (int c = 0; c < m.channels; ++c) m.envelopes[std::size_t(c)] = createEnvelope(c, m.keys);
            m.active = m.keys > 0;
            return;
        }
        if (!m.valuesRead) {
            const auto values = numbers<64>(line, std::size_t(m.channels));
            m.values.assign(values.begin(), values.begin() + m.channels);
            m.valuesRead = true;
            return;
        }
        const auto n = numbers<5>(line);
        for (int c = 0; c < m.channels; ++c) {
            Envelope* envelope = m.envelopes[std::size_t(c)];
            if (!envelope || std::size_t(m.key) >= envelope->keys.size()) continue;
            const bool turn = feed_ == Feed::Channel && c >= SceneItem::Heading && c <= SceneItem::Bank;
            EnvelopeKey& key = envelope->keys[std::size_t(m.key)];
            key.value = float(m.values[std::size_t(c)] * (turn ? kRadiansPerDegree : 1.0));
            key.frame = float(n[0]);
            key.shape = n[1] != 0 ? KeyShape::Linear : KeyShape::Tcb;
            key.shapeParameters = {float(n[2]), float(n[3]), float(n[4]), 0.0f};
        }
        m.valuesRead = false;
        if (++m.key >= m.keys) m.active = false;
        return;
    }
    if (m.keys < 0) {
        m.keys = std::int32_t(std::max(0.0, std::min(number(line), 2147483647.0)));
        m.key = 0;
        m.envelopes[std::size_t(m.channel)] = createEnvelope(m.channel, m.keys);
    } else {
        const auto n = numbers<6>(line);
        Envelope* envelope = m.envelopes[std::size_t(m.channel)];
        if (envelope && std::size_t(m.key) < envelope->keys.size()) {
            EnvelopeKey& key = envelope->keys[std::size_t(m.key)];
            key.value = float(n[0] * (rotation ? kRadiansPerDegree : 1.0));
            key.frame = float(n[1] * scene_->framesPerSecond);
            key.shape = KeyShape::Tcb;
            key.shapeParameters = {float(n[3]), float(n[4]), float(n[5]), 0.0f};
        }
        ++m.key;
    }
    if (m.key >= m.keys) {
        m.keys = -1;
        if (++m.channel >= m.channels) m.active = false;
    }
}

void SceneParser::finishLightWave()
{
    if (envelope_ && keyIndex_ < envelope_->keys.size()) envelope_->keys.resize(keyIndex_);
    envelope_ = nullptr;
    auto& items = scene_->items;
    const auto find = [&](std::uint32_t id) -> std::int32_t {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].id == id) return std::int32_t(i);
        }
        return -1;
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        SceneItem& item = items[i];
        item.parent = item.hasParent ? find(item.parentId) : -1;
        item.target = item.hasTarget ? find(item.targetId) : -1;
        if (item.parent == std::int32_t(i)) item.parent = -1;
        if (item.target == std::int32_t(i)) item.target = -1;
    }
    for (const SceneItem& item : items) {
        if (item.camera && !scene_->activeCamera) scene_->activeCamera = item.camera;
    }
}

}  // namespace scene
