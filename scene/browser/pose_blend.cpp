/*
 * Moves fields smoothly from one sent value to the next. Sent records a value and its time under
 * the field's address without touching the field; Apply then writes the pose due by the clock.
 * Finish writes the last values and drops the entries, and also runs when SetTickDuration switches
 * blending off. Each entry holds a reference to its node, so the field pointers stay valid.
 */
#include "scene/browser/pose_blend.h"

#include <algorithm>

#include <Inventor/fields/SoSFRotation.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoNode.h>

namespace vrmlview {

PoseBlend::PoseBlend(Clock clock) : m_clock(std::move(clock)) {}

PoseBlend::~PoseBlend() {
    for (auto& [field, blend] : m_blends)
        blend.node->unref();
}

void PoseBlend::SetTickDuration(std::chrono::nanoseconds duration) {
    m_duration = std::max(duration, std::chrono::nanoseconds(0));
    if (!Blending())
        Finish();
}

PoseBlend::Blend& PoseBlend::EntryFor(SoNode* node, SoField* field, bool rotation) {
    auto found = m_blends.find(field);
    if (found != m_blends.end())
        return found->second;
    // One reference per entry, given back by Finish or the destructor.
    node->ref();
    Blend blend{node, field, rotation, {}, {}, {}, {}, {}};
    // The first send blends from what the world holds.
    if (rotation)
        blend.toRotation = static_cast<SoSFRotation*>(field)->getValue();
    else
        blend.toVec = static_cast<SoSFVec3f*>(field)->getValue();
    return m_blends.emplace(field, blend).first->second;
}

bool PoseBlend::Sent(SoNode* node, SoSFVec3f* field, const SbVec3f& value) {
    Blend& blend = EntryFor(node, field, false);
    const bool same = blend.toVec == value;
    // From where the last tick put it: a pose between ticks is never a starting point.
    blend.fromVec = blend.toVec;
    blend.toVec = value;
    blend.sent = m_clock();
    // A repeat still returns true while the field is short of the value: the start is now the
    // value itself, so the next Apply must jump there.
    return !same || field->getValue() != value;
}

bool PoseBlend::Sent(SoNode* node, SoSFRotation* field, const SbRotation& rotation) {
    Blend& blend = EntryFor(node, field, true);
    const bool same = blend.toRotation == rotation;
    blend.fromRotation = blend.toRotation;
    blend.toRotation = rotation;
    blend.sent = m_clock();
    return !same || field->getValue() != rotation;
}

const SbVec3f* PoseBlend::SentVec3f(const SoField* field) const {
    const auto found = m_blends.find(field);
    return found == m_blends.end() || found->second.rotation ? nullptr : &found->second.toVec;
}

const SbRotation* PoseBlend::SentRotation(const SoField* field) const {
    const auto found = m_blends.find(field);
    return found == m_blends.end() || !found->second.rotation ? nullptr : &found->second.toRotation;
}

bool PoseBlend::Apply() {
    const auto now = m_clock();
    bool moving = false;
    for (auto& [key, blend] : m_blends) {
        // Blending off gives 1 without dividing by a zero duration. With a 100 ms tick, 25 ms
        // after a send from 0 to 10, part is 0.25 and the pose 2.5; after 130 ms it is clamped to
        // 1 and stays at 10.
        const double part =
            Blending() ? std::chrono::duration<double>(now - blend.sent) / m_duration : 1.0;
        const float t = static_cast<float>(std::clamp(part, 0.0, 1.0));
        moving = moving || t < 1.0f;
        if (blend.rotation) {
            auto* field = static_cast<SoSFRotation*>(blend.field);
            const SbRotation pose =
                t >= 1.0f ? blend.toRotation
                          : SbRotation::slerp(blend.fromRotation, blend.toRotation, t);
            if (field->getValue() != pose)
                field->setValue(pose);
        } else {
            auto* field = static_cast<SoSFVec3f*>(blend.field);
            const SbVec3f pose =
                t >= 1.0f ? blend.toVec : blend.fromVec + (blend.toVec - blend.fromVec) * t;
            if (field->getValue() != pose)
                field->setValue(pose);
        }
    }
    return moving;
}

void PoseBlend::Finish() {
    const std::chrono::nanoseconds duration = m_duration;
    // A zero duration makes Apply take every field to its last value. It must run before the
    // unrefs, which may delete the fields; the old duration returns so that later sends blend
    // again.
    m_duration = std::chrono::nanoseconds(0);
    Apply();
    m_duration = duration;
    for (auto& [field, blend] : m_blends)
        blend.node->unref();
    m_blends.clear();
}

}  // namespace vrmlview
