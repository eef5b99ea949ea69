// The 3-D view of the crane: a VRML97 browser in a widget. It loads a world, hands out the
// external authoring browser through which the scene link moves the world's nodes, binds the
// world's first viewpoint and lets the operator switch viewpoints and look around.
#pragma once

#include <functional>
#include <memory>

#include <QOpenGLWidget>
#include <QString>
#include <QStringList>

#include "scene/vrml_interfaces.h"

class VrmlBrowserWidget : public QOpenGLWidget, public vrml::IControlSite {
    Q_OBJECT

public:
    // Asks for the GL surface the renderer needs (compatibility profile, depth buffer). Call
    // before the QApplication is constructed.
    static void PrepareSurfaceFormat();
    // Multisampling of the views made from now on: a sample count (0: off), or kAutoSamples,
    // which is 4 samples on graphics hardware and off on a software renderer, where it would
    // double the cost of every frame.
    static constexpr int kAutoSamples = -1;
    static void SetMultisampling(int samples);
    // The samples a view asks for under the current choice (probes the renderer once).
    static int ChosenSamples();
    // Whether the views can draw here at all: OpenGL, on a platform that composes GL widgets
    // (the offscreen and minimal platforms do not).
    static bool OpenGLAvailable();
    // Whether GL draws in software here (Mesa's llvmpipe, softpipe, swrast).
    static bool SoftwareRenderer();
    // The most frames a second the views draw: a rate (1 to 60), or kAutoFrameRate, which is the
    // display's refresh (at most 60) on graphics hardware and 30 on a software renderer, where
    // each frame costs a core's worth of shading for tens of milliseconds.
    static constexpr int kAutoFrameRate = -1;
    static constexpr int kSoftwareFrameRate = 30;
    static void SetFrameRateLimit(int perSecond);
    // The limit under the current choice (probes the renderer once).
    static int ChosenFrameRateLimit();

    // For a program on its way out (call once it will show no other view): a view closed while
    // it reads a world leaves the read behind instead of waiting for it, however long the read
    // would take. The program must then end with std::quick_exit, since Coin's clean-up at exit
    // would meet the read: ReadWasLeftBehind says so.
    static void LeaveReadsBehindWhenClosed();
    static bool ReadWasLeftBehind();

    // Each world is first read and drawn by a program of its own, the command (program and
    // arguments; the world's file is added), so that a world that crashes the reader is refused
    // instead of ending this program; one that takes longer than timeLimitMs is refused too.
    // Empty, the default: no such check.
    static void CheckWorldsApart(const QStringList& command, int timeLimitMs = 60000);

    explicit VrmlBrowserWidget(QWidget* parent = nullptr);
    ~VrmlBrowserWidget() override;

    // The control object (its IVrmlControl offers LoadWorld and GetBrowser); no reference added.
    com::IUnknown* GetControlUnknown() override;

    // Loads a world from a file:// URL or a path; a relative path is looked for in the current
    // folder, then in the program's resource folder. On failure the widget shows what failed and
    // where it looked, and false is returned.
    bool LoadWorld(const QString& url);
    // Finds the world's file as LoadWorld does, then reads it on a thread of its own while the
    // event loop goes on; the view says what it loads meanwhile, and loadFinished tells when
    // the world (or why it failed) is shown. False, with the failure shown, when there is no
    // such file.
    bool StartLoadingWorld(const QString& url);
    bool IsLoading() const;
    // Whether the control's LoadWorld (the scene link's) loads in the background (off by
    // default: the world is there when it returns).
    void SetLoadsInBackground(bool background);
    bool HasWorld() const;
    // Why the last load failed, or empty.
    QString FailureText() const;
    // What was left out of the world shown (an Inline whose file is missing), or empty.
    QStringList WorldNotes() const;
    // Shows nodes beside the world, read from VRML97 text (a marker of the program's own; the
    // world file stays as it is); empty text removes them. False when the text cannot be read.
    bool SetExtraNodes(const QString& vrml);
    // The external authoring browser, with one reference for the caller.
    vrml::IVrmlExBrowser* GetBrowser();

    // The world's viewpoints by description, in file order, and the bound one (-1: none).
    QStringList ViewpointDescriptions() const;
    int BoundViewpoint() const;
    bool BindViewpoint(int index);
    // By description; while a world is read, once it is in (true then).
    bool BindViewpoint(const QString& description);
    // Back to the bound viewpoint after the operator has looked around.
    void ReturnToViewpoint();
    // Dragging turns about the vertical and never tips the horizon (on by default; key U), or
    // is a free trackball.
    void SetUpright(bool upright);
    bool Upright() const;

    // How long a tick lasts on the wall clock while the clock runs in real time: the frames
    // between two ticks show the poses the scene link sent part of the way from the tick
    // before to the last one. Zero (the default; a paused or stepped clock): each send is drawn
    // as it is.
    void SetTickDuration(double seconds);

    // Frames drawn so far.
    long long FramesDrawn() const;
    // Asks for one frame: a change is shown at the next display refresh, however many changes
    // come before it, and never more often than the frame rate limit.
    void RequestFrame();

    // Drawing into a window of its own (VrmlViewWindow) instead of this widget, which then is
    // never shown: redraw asks the window for a frame. Each frame still sends this widget a
    // paint event, without drawing, so that those who count its frames go on counting. Null
    // redraw: the window has gone.
    void DrawElsewhere(std::function<void()> redraw);
    // For the window that draws: a new GL context is current; its context is current and about
    // to go; a frame into device, size in device-independent pixels.
    void ContextMade();
    void ContextGoes();
    void DrawFrame(QPaintDevice* device, QOpenGLContext* context, QSize size, qreal ratio);

signals:
    // A world started by StartLoadingWorld is shown (loaded) or its failure is.
    void loadFinished(bool loaded);

protected:
    void initializeGL() override;
    void paintGL() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void FinishLoading();
    void Redraw();

    class Private;
    std::unique_ptr<Private> d;
};
