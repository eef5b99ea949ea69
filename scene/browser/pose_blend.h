// Poses drawn between ticks. The scene link sends each tick's pose once; at real time a tick
// lasts longer than a frame, so a frame between two ticks shows the pose part of the way from the
// tick before to the last one, by the time since the last tick's send. The values sent are kept
// as sent (read back, compared against), and only the drawn fields move in between.
#pragma once

#include <chrono>
#include <functional>
#include <unordered_map>

#include <Inventor/SbRotation.h>
#include <Inventor/SbVec3f.h>

class SoField;
class SoNode;
class SoSFRotation;
class SoSFVec3f;

namespace vrmlview {

class PoseBlend {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    explicit PoseBlend(Clock clock = std::chrono::steady_clock::now);
    ~PoseBlend();
    PoseBlend(const PoseBlend&) = delete;
    PoseBlend& operator=(const PoseBlend&) = delete;

    // How long a tick lasts on the wall clock; zero (the default) draws every send as it comes,
    // as when the clock is paused or stepped.
    void SetTickDuration(std::chrono::nanoseconds duration);
    bool Blending() const { return m_duration.count() > 0; }

    // A tick's value for a field of node. The field is not set here: Apply sets it. False when
    // the value is the one sent last (nothing to draw anew).
    bool Sent(SoNode* node, SoSFVec3f* field, const SbVec3f& value);
    bool Sent(SoNode* node, SoSFRotation* field, const SbRotation& rotation);
    // The value sent last to the field, if it is blended.
    const SbVec3f* SentVec3f(const SoField* field) const;
    const SbRotation* SentRotation(const SoField* field) const;

    // Sets each blended field to its pose for now. True while some field is still on its way.
    bool Apply();
    // Sets each field to the value sent last and forgets them (a new world, blending off).
    void Finish();

private:
    struct Blend {
        SoNode* node;  // referenced
        SoField* field;
        bool rotation;
        SbVec3f fromVec, toVec;
        SbRotation fromRotation, toRotation;
        std::chrono::steady_clock::time_point sent;
    };
    Blend& EntryFor(SoNode* node, SoField* field, bool rotation);

    Clock m_clock;
    std::chrono::nanoseconds m_duration{0};
    std::unordered_map<const SoField*, Blend> m_blends;
};

}  // namespace vrmlview
