// The widget that takes the place of control 1002 in the main window: the 3-D view of the crane,
// hosting the browser control that the scene link connects to.
#pragma once

#include <functional>
#include <string>

#include "scene/vrml_interfaces.h"

class QWidget;

struct SceneControl {
    QWidget* widget = nullptr;           // owned by the main window once placed
    vrml::IControlSite* site = nullptr;  // the control site the scene manager is given
    QWidget* view = nullptr;             // the widget that draws the frames (null: widget)
    // Shows nodes beside the world, from VRML97 text (empty: none); null when the view cannot.
    std::function<void(const std::string& vrml)> showNodes = nullptr;
    // Binds the world's viewpoint of that description (once the world is in, while it is read);
    // null when the view cannot.
    std::function<bool(const std::string& description)> bindViewpoint = nullptr;
    // How long a tick lasts on the wall clock (0: paused), so that the view draws the poses
    // between ticks; null when the view draws each tick's pose as it comes.
    std::function<void(double seconds)> tickDuration = nullptr;
};

// Makes the scene control as a child of parent.
using SceneControlFactory = std::function<SceneControl(QWidget* parent)>;

// The Coin-based VRML browser widget.
SceneControl MakeBrowserControl(QWidget* parent);

// Prepares the default surface format the 3-D view needs; call before QApplication exists.
void PrepareSceneSurfaceFormat();

// Multisampling of the 3-D view: samples (0: off), or -1 for the default (4 on graphics hardware,
// off on a software renderer). Call before the window is made.
void SetSceneMultisampling(int samples);
// The most frames a second the 3-D view draws (1 to 60), or -1 for the default (the display's
// refresh on graphics hardware, 30 on a software renderer).
void SetSceneFrameRateLimit(int perSecond);
