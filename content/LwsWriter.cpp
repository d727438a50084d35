#include "content/LwsWriter.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>

namespace content {

Motion Motion::still(const std::vector<float>& values)
{
    Motion m;
    m.addKey(0, values);
    return m;
}

void Motion::addKey(float frame, const std::vector<float>& values, bool linearSpan)
{
    if (channels.empty()) channels.resize(values.size());
    if (values.size() != channels.size()) throw std::logic_error("motion key with a different channel count");
    frames.push_back(frame);
    linear.push_back(linearSpan);
    for (size_t c = 0; c < values.size(); ++c) channels[c].push_back(values[c]);
}

void Motion::unwrapAngle(size_t channel)
{
    std::vector<float>& v = channels.at(channel);
    constexpr float turn = 2 * std::numbers::pi_v<float>;
    for (size_t i = 1; i < v.size(); ++i) {
        while (v[i] - v[i - 1] > turn / 2) v[i] -= turn;
        while (v[i] - v[i - 1] < -turn / 2) v[i] += turn;
    }
}

std::vector<float> objectChannels(Vec3 position, Vec3 hpb, Vec3 scale)
{
    return {position.x, position.y, -position.z, hpb.x, hpb.y, hpb.z, scale.x, scale.y, scale.z};
}

std::vector<float> cameraChannels(Vec3 eye, Vec3 lookAt, float bank)
{
    const Vec3 d = lookAt - eye;
    const float heading = std::atan2(d.x, -d.z);
    const float pitch = std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z));
    return {eye.x, eye.y, -eye.z, heading, pitch, bank};
}

std::vector<float> lightChannels(Vec3 position) { return {position.x, position.y, position.z, 0, 0, 0, 1, 1, 1}; }

namespace {

class SceneText {
public:
    void line(const std::string& s)
    {
        if (s.size() > 255) throw std::logic_error("scene line longer than 255 characters");
        text_ += s;
        text_ += "\r\n";
    }
    void blank() { text_ += "\r\n"; }
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

std::string number(double v)
{
    if (std::fabs(v) < 1e-9) v = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", v);
    return buf;
}

// One envelope block. Tangents are Catmull-Rom slopes in value units per
// span (the reader's Hermite spans use them unscaled); the ends ease.
void writeEnvelope(SceneText& out, const Motion& motion, size_t channel, int fps)
{
    const std::vector<float>& v = motion.channels[channel];
    const size_t n = v.size();
    out.line("{ Envelope");
    out.line("  " + std::to_string(n));
    for (size_t i = 0; i < n; ++i) {
        const double tangent = (i > 0 && i + 1 < n) ? (v[i + 1] - v[i - 1]) * 0.5 : 0.0;
        const int span = motion.linear[i] ? 3 : 0;
        out.line("  Key " + number(v[i]) + " " + number(motion.frames[i] / fps) + " " + std::to_string(span) +
                 " 0 0 0 " + number(0.0) + " " + number(tangent) + " 0");
    }
    out.line("  Behaviors 1 1");
    out.line("}");
}

void writeMotion(SceneText& out, const char* header, const Motion& motion, size_t channelCount, int fps)
{
    if (motion.channels.size() != channelCount) throw std::logic_error("motion with the wrong channel count");
    out.line(header);
    out.line("NumChannels " + std::to_string(channelCount));
    for (size_t c = 0; c < channelCount; ++c) {
        out.line("Channel " + std::to_string(c));
        writeEnvelope(out, motion, c, fps);
    }
}

}  // namespace

std::string writeLws(const SceneFile& scene)
{
    SceneText out;
    out.line("LWSC");
    out.line("3");
    out.blank();
    out.line("FirstFrame " + std::to_string(scene.previewFirstFrame));
    out.line("LastFrame " + std::to_string(scene.previewLastFrame));
    out.line("FrameStep 1");
    out.line("PreviewFirstFrame " + std::to_string(scene.previewFirstFrame));
    out.line("PreviewLastFrame " + std::to_string(scene.previewLastFrame));
    out.line("PreviewFrameStep 1");
    out.line("CurrentFrame " + std::to_string(scene.previewFirstFrame));
    out.line("FramesPerSecond " + std::to_string(scene.framesPerSecond));
    out.blank();
    for (const ObjectItemSpec& item : scene.objects) {
        if (item.file.empty()) {
            out.line("AddNullObject " + item.nullName);
        } else {
            out.line("LoadObjectLayer " + std::to_string(item.layer) + " " + item.file);
        }
        out.line("ShowObject 6 7");
        writeMotion(out, "ObjectMotion", item.motion, 9, scene.framesPerSecond);
        if (item.morph) {
            out.line("MorphAmount (envelope)");
            Motion amount = item.morph->amount;
            writeEnvelope(out, amount, 0, scene.framesPerSecond);
            out.line("MorphTarget " + std::to_string(item.morph->targetItem + 1));
            out.line("MorphSurfaces 0");
        }
        if (item.unseenByCamera) out.line("UnseenByCamera");
        out.line("ShadowOptions 7");
        out.blank();
    }
    out.line("AmbientColor " + number(scene.ambientColour.x) + " " + number(scene.ambientColour.y) + " " +
             number(scene.ambientColour.z));
    out.line("AmbientIntensity " + number(scene.ambientIntensity));
    out.blank();
    for (const LightSpec& light : scene.lights) {
        out.line("AddLight");
        out.line("LightName " + light.name);
        out.line("ShowLight 1 -1");
        writeMotion(out, "LightMotion", light.motion, 9, scene.framesPerSecond);
        out.line("LightColor " + number(light.colour.x) + " " + number(light.colour.y) + " " + number(light.colour.z));
        out.line("LightIntensity " + number(light.intensity));
        out.line("AffectCaustics 1");
        out.line("LightType " + std::to_string(light.type));
        out.line("ShadowType 1");
        out.blank();
    }
    for (const CameraSpec& camera : scene.cameras) {
        out.line("AddCamera");
        out.line("CameraName " + camera.name);
        out.line("ShowCamera 1 -1");
        writeMotion(out, "CameraMotion", camera.motion, 6, scene.framesPerSecond);
        out.line("ZoomFactor " + number(camera.zoomFactor));
        out.line("Resolution 1");
        out.line("FrameSize 640 360");
        out.blank();
    }
    return out.take();
}

}  // namespace content
