#include "content/Scenes.h"

#include "content/World.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>

namespace content {

using namespace world;

namespace {

struct Shot {
    int frame;
    Vec3 eye, target;
};

Motion cameraPath(const std::vector<Shot>& shots)
{
    Motion m;
    for (const Shot& s : shots) m.addKey(static_cast<float>(s.frame), cameraChannels(s.eye, s.target));
    m.unwrapAngle(3);
    return m;
}

// Keys every `step` frames from 0 to `last` of an item whose channels are a
// function of the frame.
Motion sampled(int last, int step, const std::function<std::vector<float>(float)>& at)
{
    Motion m;
    for (int f = 0; f <= last; f += step) m.addKey(static_cast<float>(f), at(static_cast<float>(f)));
    return m;
}

Motion linearMotion(float first, const std::vector<float>& from, float last, const std::vector<float>& to)
{
    Motion m;
    m.addKey(first, from, true);
    m.addKey(last, to, true);
    return m;
}

ObjectItemSpec placed(const char* file, int layer, Motion motion)
{
    ObjectItemSpec item;
    item.file = file;
    item.layer = layer;
    item.motion = std::move(motion);
    return item;
}

ObjectItemSpec still(const char* file, int layer) { return placed(file, layer, Motion::still(objectChannels({}))); }

LightSpec light(const char* name, Vec3 colour, float intensity, Motion motion)
{
    return {name, colour, intensity, 1, std::move(motion)};
}

Vec3 nearMenhir(int i, float outward, float height)
{
    const Vec3 b = menhirBase(i);
    return {b.x * outward, titleGround(b.x * outward, b.z * outward) + height, b.z * outward};
}

Vec3 menhirMiddle(int i)
{
    const Vec3 b = menhirBase(i);
    return {b.x, titleGround(b.x, b.z) + 2.4f, b.z};
}

// Title: a night valley with a stone circle, fog drifting over the grass and
// the crystal hovering above the altar. Every hundred frames shows a
// different view worth cutting to: the stones close up, the fog, the circle
// from above, the stars, the crystal, the title plate.
SceneFile titleScene()
{
    SceneFile s;
    s.previewLastFrame = TitleLastFrame;
    s.ambientColour = {0.45f, 0.5f, 0.7f};
    s.ambientIntensity = 0.5f;
    const char* f = "Sor01.lwo";
    s.objects.push_back(still(f, 1));
    s.objects.push_back(still(f, 2));
    s.objects.push_back(still(f, 3));
    s.objects.push_back(placed(f, 4, sampled(TitleLastFrame, 25, [](float t) {
                                   const float bob = 0.25f * std::sin(t * 2 * std::numbers::pi_v<float> / 150);
                                   return objectChannels(CrystalCentre + Vec3{0, bob, 0},
                                                         {t * 2 * std::numbers::pi_v<float> / 300, 0,
                                                          0.12f * std::sin(t * 2 * std::numbers::pi_v<float> / 220)});
                               })));
    s.objects.push_back(still(f, 5));
    s.objects.push_back(
        placed(f, 6, linearMotion(0, objectChannels({}, {0, 0, 0}), TitleLastFrame, objectChannels({}, {0.5f, 0, 0}))));
    s.objects.push_back(
        placed(f, 7, linearMotion(0, objectChannels({-6, 0.6f, 0}), TitleLastFrame, objectChannels({8, 0.6f, 3}))));
    s.objects.push_back(
        placed(f, 8, linearMotion(0, objectChannels({4, 1.7f, -5}), TitleLastFrame, objectChannels({-7, 1.7f, 6}))));
    s.objects.push_back(placed(f, 9, sampled(TitleLastFrame, 50, [](float t) {
                                   return objectChannels(
                                       TextPlateCentre +
                                           Vec3{0, 0.3f * std::sin(t * 2 * std::numbers::pi_v<float> / 200), 0},
                                       {0.35f * std::sin(t * 2 * std::numbers::pi_v<float> / 400), 0, 0});
                               })));

    s.lights.push_back(light("Mond", {0.62f, 0.7f, 0.95f}, 0.9f, Motion::still(lightChannels({-14, 16, 10}))));
    s.lights.push_back(light("Feuer", {1.0f, 0.55f, 0.25f}, 0.8f, sampled(TitleLastFrame, 10, [](float t) {
                                 return lightChannels({0.15f * std::sin(t * 1.7f), 1.6f + 0.1f * std::sin(t * 2.3f),
                                                       0.15f * std::cos(t * 1.3f)});
                             })));
    s.lights.push_back(light("Kristalllicht", {0.65f, 0.35f, 1.0f}, 0.8f, sampled(TitleLastFrame, 50, [](float t) {
                                 const float a = t * 2 * std::numbers::pi_v<float> / 400;
                                 return lightChannels({5 * std::cos(a), 4.5f, 5 * std::sin(a)});
                             })));

    CameraSpec camera;
    const Vec3 centre{0, 2, 0};
    camera.motion = cameraPath({
        {0, {0, 14, 36}, centre},
        {50, {9, 12, 32}, centre},
        {100, {17, 8, 23}, {0, 2.5f, 0}},
        {150, nearMenhir(1, 1.55f, 1.2f), menhirMiddle(1)},  // a standing stone, close and low
        {200, nearMenhir(9, 1.35f, 1.8f), CrystalCentre},    // between the stones towards the crystal
        {250, {9, 3, -12}, CrystalCentre},
        {300, {-3, 1.0f, -15}, {0, 1.3f, 0}},  // skimming the fog
        {350, {-12, 2.5f, -10}, {0, 2.5f, 0}},
        {400, {-21, 10, 6}, {0, 1, 0}},  // the whole circle
        {450, {-15, 13, 17}, {0, 2, 0}},
        {500, {-5, 11, 20}, {0, 4.5f, 0}},
        {550, {0, 8.5f, 15}, TextPlateCentre},
        {600, {3, 1.2f, 5}, {-6, 13, -9}},  // up to the stars past the stones
        {650, {5.5f, 2.2f, 3}, CrystalCentre},
        {700, {2.3f, 3.7f, 2.3f}, CrystalCentre},  // the crystal, close
        {750, {-2.6f, 4.2f, 2.6f}, CrystalCentre},
        {800, {0, 7.2f, 9}, TextPlateCentre},  // the title plate
        {850, {5, 6.5f, 9}, {0, 5.5f, 0}},
        {900, {12, 6, 7}, {0, 3, 0}},
        {950, {16, 11, -4}, {0, 2, 0}},
        {1000, {4, 28, -7}, {0, 0, 0}},  // straight down on the circle
        {1050, {-8, 22, -13}, {0, 0, 0}},
        {1100, {-16, 12, -9}, {0, 2, 0}},
        {1150, {-14, 5, 4}, {0, 2, 0}},
        {1200, {-8, 2, 12}, CrystalCentre},
        {1250, {-3, 1.4f, 13.5f}, CrystalCentre},
        {1300, nearMenhir(2, 1.3f, 0.4f), menhirMiddle(2) + Vec3{0, 1.5f, 0}},  // a stone from below
        {1350, {6, 4, 18}, {0, 3, 0}},
        {1400, {14, 8, 24}, {0, 3, 0}},
        {1450, {10, 14, 30}, {0, 2, 0}},
        {1500, {0, 16, 36}, {0, 2, 0}},
        {1550, {-8, 14, 34}, {0, 2, 0}},
        {1600, {-12, 13, 32}, {0, 2, 0}},
    });
    s.cameras.push_back(std::move(camera));
    return s;
}

// Cave: the camera drifts through a chamber lit by torches, skims the water
// basin, rises among the dripstones and passes the glowing crystals.
SceneFile caveScene()
{
    SceneFile s;
    s.previewLastFrame = CaveLastFrame;
    s.ambientColour = {0.4f, 0.45f, 0.6f};
    s.ambientIntensity = 0.3f;
    const char* f = "sor_grotte.lwo";
    s.objects.push_back(still(f, 1));
    s.objects.push_back(still(f, 2));
    s.objects.push_back(still(f, 3));
    s.objects.push_back(still(f, 4));

    s.lights.push_back(
        light("Fackel_West", {1.0f, 0.6f, 0.3f}, 0.9f, sampled(CaveLastFrame, 10, [](float t) {
                  return lightChannels({-13 + 0.2f * std::sin(t * 1.9f), 3.5f + 0.15f * std::sin(t * 2.7f), -4});
              })));
    s.lights.push_back(
        light("Fackel_Ost", {1.0f, 0.55f, 0.25f}, 0.8f, sampled(CaveLastFrame, 10, [](float t) {
                  return lightChannels({15 + 0.2f * std::cos(t * 2.1f), 3.2f + 0.15f * std::sin(t * 1.6f), 5});
              })));
    s.lights.push_back(light("Wasserlicht", {0.3f, 0.75f, 1.0f}, 0.9f, sampled(CaveLastFrame, 50, [](float t) {
                                 const float a = t * 2 * std::numbers::pi_v<float> / 600;
                                 return lightChannels({BasinCentre.x + 4 * std::cos(a), -1.0f, 2.5f * std::sin(a)});
                             })));
    s.lights.push_back(light("Kristalllicht", {0.7f, 0.4f, 1.0f}, 0.6f, Motion::still(lightChannels({0, 9, 0}))));

    CameraSpec camera;
    const Vec3 pool = BasinCentre;
    camera.motion = cameraPath({
        {0, {-20, 3, 0}, {0, 2, 0}},
        {100, {-17, 3.5f, 5}, {0, 1.5f, 0}},
        {200, {-12, 4, 8}, pool},
        {300, {-6, 3, 9}, pool + Vec3{2, 0, 0}},
        {400, {-3, 1.5f, 5}, pool + Vec3{4, -1, -2}},
        {500, {0, 1.2f, 2}, pool + Vec3{6, -0.5f, 0}},  // low over the water
        {600, {4, 1.4f, -2}, pool + Vec3{8, 0, 2}},
        {700, {9, 2.5f, -4}, {14, 1, 4}},
        {800, {13, 5, -2}, {6, 8, 2}},  // up among the dripstones
        {900, {10, 8, 3}, {0, 6, 0}},
        {1000, {4, 9, 6}, {-6, 4, -4}},
        {1100, {-4, 7, 7}, {-14, 2, -6}},
        {1200, {-10, 4, 4}, {-18, 1, -8}},  // the crystals at the wall
        {1300, {-13, 2.5f, -3}, {-6, 1, -9}},
        {1400, {-8, 2, -7}, pool},
        {1500, {-2, 2.5f, -6}, pool + Vec3{4, -1, 3}},
        {1600, {4, 3, -6}, pool + Vec3{0, -2, 2}},
        {1700, {10, 5, -3}, pool + Vec3{-2, -2, 0}},
        {1800, {14, 7, 2}, pool + Vec3{-4, -1, 0}},
        {1900, {15, 8, 5}, pool + Vec3{-6, 0, 0}},
    });
    s.cameras.push_back(std::move(camera));
    return s;
}

// Closing hall: the pixel hovers over the stage and turns into the
// triangle, back again, and finally for good; stage lights sweep over the
// crew pictures on the walls.
SceneFile closingScene()
{
    SceneFile s;
    s.previewLastFrame = ClosingLastFrame;
    s.ambientColour = {0.5f, 0.45f, 0.6f};
    s.ambientIntensity = 0.5f;
    const char* hall = "sor03.lwo";
    for (int layer = 1; layer <= 5; ++layer) s.objects.push_back(still(hall, layer));

    ObjectItemSpec pixel =
        placed("sor02.lwo", 1, sampled(ClosingLastFrame, 25, [](float t) {
                   const float bob = 0.3f * std::sin(t * 2 * std::numbers::pi_v<float> / 120);
                   return objectChannels(PixelCentre + Vec3{0, bob, 0},
                                         {t * 2 * std::numbers::pi_v<float> / 360,
                                          0.2f * std::sin(t * 2 * std::numbers::pi_v<float> / 500), 0});
               }));
    MorphSpec morph;
    morph.targetItem = 6;
    for (auto [frame, amount] : std::vector<std::pair<float, float>>{
             {0, 0}, {150, 0}, {450, 1}, {600, 1}, {700, 0.1f}, {800, 0.1f}, {1000, 1}, {1200, 1}})
        morph.amount.addKey(frame, {amount});
    pixel.morph = morph;
    s.objects.push_back(std::move(pixel));
    ObjectItemSpec target = still("sor02_2.lwo", 1);
    target.unseenByCamera = true;
    s.objects.push_back(std::move(target));

    s.lights.push_back(light("Buehne_Rot", {1.0f, 0.25f, 0.2f}, 0.9f, sampled(ClosingLastFrame, 25, [](float t) {
                                 const float a = t * 2 * std::numbers::pi_v<float> / 300;
                                 return lightChannels({9 * std::cos(a), 7, -4 + 6 * std::sin(a)});
                             })));
    s.lights.push_back(light("Buehne_Blau", {0.25f, 0.4f, 1.0f}, 0.9f, sampled(ClosingLastFrame, 25, [](float t) {
                                 const float a = -t * 2 * std::numbers::pi_v<float> / 260 + 2;
                                 return lightChannels({9 * std::cos(a), 6, 6 * std::sin(a)});
                             })));
    s.lights.push_back(light("Spot", {1.0f, 0.95f, 0.85f}, 0.7f, Motion::still(lightChannels({0, 9, 6}))));
    s.lights.push_back(light("Fuell", {0.9f, 0.7f, 0.5f}, 0.35f, Motion::still(lightChannels({0, 5, 12}))));

    CameraSpec camera;
    const Vec3 pixelAt = PixelCentre;
    const float wall = -HallHalfZ;
    camera.motion = cameraPath({
        {0, {0, 3, 13}, pixelAt},
        {50, {2, 3.5f, 10}, pixelAt},
        {100, {5, 4, 8}, pixelAt},
        {150, {7, 4.5f, 4}, pixelAt},
        {200, {7, 5, -1}, {-4, 4.8f, wall}},  // the pictures on the back wall
        {250, {2, 5, -5}, {-12, 4.8f, wall}},
        {300, {-6, 4.8f, -7}, {-12, 4.8f, wall}},
        {350, {-9, 4.8f, -8}, {-4, 4.8f, wall}},
        {400, {-4, 4.5f, -7}, {4, 4.8f, wall}},
        {450, {2, 4.5f, -7}, {12, 4.8f, wall}},
        {500, {6, 5, -4}, pixelAt},
        {550, {4, 6, 3}, pixelAt},
        {600, {-3, 7, 6}, pixelAt},
        {650, {-9, 6, 5}, {-HallHalfX, 4.8f, 0}},  // the party poster on the left wall
        {700, {-12, 5, 2}, {-HallHalfX, 4.8f, 0}},
        {750, {-10, 4, -3}, pixelAt},
        {800, {-5, 2, -5}, pixelAt},
        {850, {0, 1.6f, -6}, pixelAt + Vec3{0, 1, 0}},  // up at the pixel from the stage edge
        {900, {5, 2.5f, -4}, pixelAt},
        {950, {7, 4, 2}, pixelAt},
        {1000, {4, 5, 7}, pixelAt},
        {1050, {1, 5, 9}, pixelAt},
        {1100, {0, 5, 10}, pixelAt},
        {1150, {0, 4.8f, 9}, pixelAt},
        {1200, {0, 4.6f, 8}, pixelAt},
    });
    s.cameras.push_back(std::move(camera));
    return s;
}

}  // namespace

SceneFile makeScene(const std::string& name)
{
    if (name == "Sorvanel.lws") return titleScene();
    if (name == "grotte.lws") return caveScene();
    if (name == "sorvanel_rocker.lws") return closingScene();
    throw std::logic_error("no scene named " + name);
}

}  // namespace content
