// A browser control without a window: a world with every node and field the crane's scene
// updates send to, holding the last value of each field. The headless program and the
// benchmarks connect the scene manager to it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scene/vrml_interfaces.h"

namespace standin {

// Called once for every value sent: DEF name, field name and the 3 (SFVec3f) or
// 4 (SFRotation) floats.
using SendCallback = std::function<void(std::string_view node, std::string_view field,
                                        const float* value, int count)>;

class World;

// The control site that holds the stand-in control (one reference, given back on destruction).
class StandinBrowser : public vrml::IControlSite {
public:
    StandinBrowser();
    ~StandinBrowser();
    StandinBrowser(const StandinBrowser&) = delete;
    StandinBrowser& operator=(const StandinBrowser&) = delete;

    com::IUnknown* GetControlUnknown() override;

    // Replaces the per-send callback; an empty function sends silently.
    void SetSendCallback(SendCallback callback);

    // The field's current value (its initial VRML value before any send); empty when the world
    // has no such node or field.
    std::vector<float> FieldValue(std::string_view node, std::string_view field) const;
    // Values sent so far, over all fields.
    long SendCount() const;
    // The URL of the last LoadWorld call, empty when there was none.
    std::string LoadedUrl() const;

private:
    std::shared_ptr<World> m_world;
    com::IUnknown* m_control;
};

}  // namespace standin
