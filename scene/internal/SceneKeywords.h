// The scene text's keywords and what each asks of the parser, under the
// demo's rules and under LightWave's; shared by the parser's two halves.
#pragma once

#include "scene/SceneItems.h"

#include <cstring>

namespace scene {

enum class Action {
    None,  // no action of its own under LightWave's rules: the demo's
    Ignore,
    PreviewFirstFrame,
    PreviewLastFrame,
    CurrentFrame,
    FramesPerSecond,
    LoadObjectLayer,
    Channel,
    OpenBlock,
    Key,
    AmbientColor,
    AmbientIntensity,
    AddLight,
    LightName,
    LightColor,
    LightIntensity,
    LightType,
    AddCamera,
    ZoomFactor,
    CameraName,
    MorphAmount,
    TargetObject,
    UnseenByCamera,
    MorphTarget,
    AddNullObject,
    // Read under LightWave's rules only; the demo passes them over.
    LoadObject,
    Motion,
    CloseBlock,
    Behaviors,
    AddBone,
    BoneName,
    ParentItem,
    ParentObject,
    TargetItem,
    PivotPosition,
    PivotRotation,
    EndBehavior,
    PrePostBehavior,
    Plugin,
};

struct KeywordAction {
    const char* keyword;
    Action action;                    // under the demo's rules
    Action lightWave = Action::None;  // under LightWave's rules, where it differs
};

// Matched in this order, letter case significant; any other keyword is
// passed over.
inline constexpr KeywordAction kKeywords[] = {
    {"FirstFrame", Action::Ignore},
    {"LastFrame", Action::Ignore},
    {"FrameStep", Action::Ignore},
    {"PreviewFirstFrame", Action::PreviewFirstFrame},
    {"PreviewLastFrame", Action::PreviewLastFrame},
    {"PreviewFrameStep", Action::Ignore},
    {"CurrentFrame", Action::CurrentFrame},
    {"FramesPerSecond", Action::FramesPerSecond},
    {"LoadObjectLayer", Action::LoadObjectLayer},
    {"ShowObject", Action::Ignore},
    {"ObjectMotion", Action::Ignore, Action::Motion},
    {"NumChannels", Action::Ignore},
    {"Channel", Action::Channel},
    {"{", Action::OpenBlock},
    {"Key", Action::Key},
    {"AmbientColor", Action::AmbientColor},
    {"AmbientIntensity", Action::AmbientIntensity},
    {"AddLight", Action::AddLight},
    {"LightName", Action::LightName},
    {"LightColor", Action::LightColor},
    {"LightIntensity", Action::LightIntensity},
    {"LightType", Action::LightType},
    {"AddCamera", Action::AddCamera},
    {"ZoomFactor", Action::ZoomFactor},
    {"CameraName", Action::CameraName},
    {"MorphAmount", Action::MorphAmount},
    {"TargetObject", Action::TargetObject},
    {"UnseenByCamera", Action::UnseenByCamera},
    {"MorphTarget", Action::MorphTarget},
    {"AddNullObject", Action::AddNullObject},
    {"AffectCaustics", Action::Ignore},
    {"ShadowType", Action::Ignore},
    {"LightMotion", Action::Ignore, Action::Motion},
    {"SchematicPosition", Action::Ignore},
    {"ShowLight", Action::Ignore},
    {"Behaviors", Action::Ignore, Action::Behaviors},
    {"}", Action::Ignore, Action::CloseBlock},
    {"ShadowOptions", Action::Ignore},
    {"LoadObject", Action::Ignore, Action::LoadObject},
    {"CameraMotion", Action::Ignore, Action::Motion},
    {"BoneMotion", Action::Ignore, Action::Motion},
    {"AddBone", Action::Ignore, Action::AddBone},
    {"BoneName", Action::Ignore, Action::BoneName},
    {"ParentItem", Action::Ignore, Action::ParentItem},
    {"ParentObject", Action::Ignore, Action::ParentObject},
    {"TargetItem", Action::Ignore, Action::TargetItem},
    {"PivotPosition", Action::Ignore, Action::PivotPosition},
    {"PivotPoint", Action::Ignore, Action::PivotPosition},
    {"PivotRotation", Action::Ignore, Action::PivotRotation},
    {"EndBehavior", Action::Ignore, Action::EndBehavior},
    {"Pre/PostBehavior", Action::Ignore, Action::PrePostBehavior},
    {"LgtIntensity", Action::Ignore, Action::LightIntensity},
    {"AmbIntensity", Action::Ignore, Action::AmbientIntensity},
    {"Plugin", Action::Ignore, Action::Plugin},
};

inline Action actionOf(const char* keyword, SceneRules rules)
{
    for (const KeywordAction& entry : kKeywords) {
        if (std::strcmp(entry.keyword, keyword) != 0) continue;
        return rules == SceneRules::LightWave && entry.lightWave != Action::None ? entry.lightWave : entry.action;
    }
    return Action::Ignore;
}

}  // namespace scene
