// The 3-D view of the crane: a VRML97 browser in a widget. It loads a world, hands out the
// external authoring browser through which the scene link moves the world's nodes, binds the
// world's first viewpoint and lets the operator switch viewpoints and look around.
#pragma once

#include <memory>

#include <QOpenGLWidget>
#include <QString>
#include <QStringList>

#include "scene/vrml_interfaces.h"

class VrmlBrowserWidget : public QOpenGLWidget, public vrml::IControlSite {
    Q_OBJECT

public:
    // Asks for the GL surface the renderer needs (compatibility profile, depth buffer,
    // multisampling). Call before the QApplication is constructed.
    static void PrepareSurfaceFormat();

    explicit VrmlBrowserWidget(QWidget* parent = nullptr);
    ~VrmlBrowserWidget() override;

    // The control object (its IVrmlControl offers LoadWorld and GetBrowser); no reference added.
    com::IUnknown* GetControlUnknown() override;

    // Loads a world from a file:// URL or a path; a relative path is looked for in the current
    // folder, then in the program's resource folder. On failure the widget shows what failed and
    // where it looked, and false is returned.
    bool LoadWorld(const QString& url);
    bool HasWorld() const;
    // Why the last load failed, or empty.
    QString FailureText() const;
    // The external authoring browser, with one reference for the caller.
    vrml::IVrmlExBrowser* GetBrowser();

    // The world's viewpoints by description, in file order, and the bound one (-1: none).
    QStringList ViewpointDescriptions() const;
    int BoundViewpoint() const;
    bool BindViewpoint(int index);
    bool BindViewpoint(const QString& description);
    // Back to the bound viewpoint after the operator has looked around.
    void ReturnToViewpoint();
    // Dragging turns about the vertical and never tips the horizon (on by default; key U), or
    // is a free trackball.
    void SetUpright(bool upright);
    bool Upright() const;

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
