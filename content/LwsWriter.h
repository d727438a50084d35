// LightWave 6 scene files (LWSC, CR LF lines): the scene description the
// generator builds and its writer. Called by the scene generator.
#pragma once

#include "content/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace content {

// Keyframed channels of one item: every channel has one value per key frame,
// as the scene reader expects all channels of an item to have the same keys.
// Values are in the file's conventions (positions as LightWave stores them,
// rotations in radians).
struct Motion {
    std::vector<float> frames;
    std::vector<std::vector<float>> channels;
    std::vector<bool> linear;  // per key: straight span to the next key

    static Motion still(const std::vector<float>& values);
    void addKey(float frame, const std::vector<float>& values, bool linearSpan = false);
    // Adds or removes whole turns so that the channel's angle never jumps by
    // more than half a turn from one key to the next.
    void unwrapAngle(size_t channel);
};

// Channel values of an object placed at an OpenGL position with heading,
// pitch and bank (radians) and a uniform or per-axis scale.
std::vector<float> objectChannels(Vec3 position, Vec3 hpb = {}, Vec3 scale = {1, 1, 1});
// Channel values of a camera at an OpenGL eye position looking at a point.
std::vector<float> cameraChannels(Vec3 eye, Vec3 lookAt, float bank = 0);
// Channel values of a light at an OpenGL position (the scene reader uses a
// light's z as written, unlike an object's or a camera's).
std::vector<float> lightChannels(Vec3 position);

struct MorphSpec {
    int targetItem = 0;  // index into SceneFile::objects
    Motion amount;       // one channel, 0 to 1
};

struct ObjectItemSpec {
    std::string file;  // empty for a null object
    std::string nullName;
    int layer = 1;
    Motion motion;
    bool unseenByCamera = false;
    std::optional<MorphSpec> morph;
};

struct LightSpec {
    std::string name;
    Vec3 colour{1, 1, 1};
    float intensity = 1.0f;
    int type = 1;  // 0 distant, 1 point, 2 spot
    Motion motion;
};

struct CameraSpec {
    std::string name = "Camera";
    float zoomFactor = 3.2f;
    Motion motion;
};

struct SceneFile {
    int previewFirstFrame = 0;
    int previewLastFrame = 0;
    int framesPerSecond = 30;
    Vec3 ambientColour{1, 1, 1};
    float ambientIntensity = 0.25f;
    std::vector<ObjectItemSpec> objects;
    std::vector<LightSpec> lights;
    std::vector<CameraSpec> cameras;
};

std::string writeLws(const SceneFile& scene);

}  // namespace content
