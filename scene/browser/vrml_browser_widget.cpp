#include "scene/browser/vrml_browser_widget.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QScreen>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWheelEvent>

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/VRMLnodes/SoVRMLGroup.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/elements/SoGLCacheContextElement.h>
#include <Inventor/misc/SoContextHandler.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoNodeSensor.h>

#include "scene/browser/coin_paths.h"
#include "scene/browser/coin_scene.h"
#include "scene/browser/coin_sensor_driver.h"
#include "scene/browser/eai_objects.h"
#include "scene/browser/pose_blend.h"
#include "scene/browser/vrml97_background.h"
#include "scene/browser/world_check.h"
#include "scene/browser/world_loader.h"
#include "scene/browser/world_lookup.h"
#include "scene/browser/world_reader.h"

namespace {

enum class Drag { None, Turn, Pan };

}  // namespace

class VrmlBrowserWidget::Private {
public:
    explicit Private(VrmlBrowserWidget* widget)
        : link(std::make_shared<vrmlview::WorldLink>()),
          browser(new vrmlview::EaiBrowser(link)),
          control(new vrmlview::EaiControl(
              [widget](const std::string& url) {
                  const QString world = QString::fromStdString(url);
                  return widget->d->loadsInBackground ? widget->StartLoadingWorld(world)
                                                      : widget->LoadWorld(world);
              },
              browser)),
          worldSensor(&Private::WorldChanged, widget) {
        link->changed = [widget] {
            widget->d->sentSinceSensor = true;
            widget->RequestFrame();
        };
        link->blend = &blend;
        QObject::connect(&loader, &vrmlview::WorldLoader::finished, widget,
                         [widget] { widget->FinishLoading(); });
        QObject::connect(&check, &vrmlview::WorldCheck::finished, widget, [widget] {
            // LoadWorld waits for its check itself.
            if (widget->d->loadingFile.isEmpty())
                return;
            if (widget->d->check.Verdict().isEmpty())
                widget->d->loader.Start(widget->d->loadingFile);
            else
                widget->FinishLoading();
        });
        frameWait.setSingleShot(true);
        frameWait.setTimerType(Qt::PreciseTimer);
        QObject::connect(&frameWait, &QTimer::timeout, widget, [widget] { widget->Redraw(); });
    }

    ~Private() {
        worldSensor.detach();
        link->blend = nullptr;
        link->changed = nullptr;
        link->SetRoot(nullptr);
        control->Detach();
        control->Release();
        browser->Release();
    }

    // The world file a URL names, or empty with the reason in error.
    static QString FindWorldFile(const QString& url, QString* error) {
        const QStringList candidates =
            vrmlview::WorldCandidates(url, QDir::currentPath(), vrmlview::ResourceFolder());
        for (const QString& candidate : candidates) {
            if (QFileInfo(candidate).isFile())
                return candidate;
        }
        if (candidates.isEmpty())
            *error = tr("The 3-D world \"%1\" is not a local file.").arg(url);
        else
            *error = tr("The 3-D world \"%1\" was not found.\nLooked for:\n%2")
                         .arg(url, candidates.join(QLatin1Char('\n')));
        return {};
    }

    static QString ReadFailure(const QString& file, const vrmlview::WorldRead& read) {
        return read.world
                   ? QString()
                   : tr("The 3-D world could not be read from\n%1\n%2").arg(file, read.error);
    }

    // Shows world (null: none, with the failure) in place of the one shown; takes its reference.
    void Show(SoNode* world, const QString& error, const QStringList& worldNotes) {
        worldSensor.detach();
        scene.SetWorld(world);
        link->SetRoot(world);
        failure = error;
        notes = worldNotes;
        background = Qt::black;
        if (!world)
            return;
        // VRML's default background is black; the sky straight up replaces it where the sky
        // sphere leaves a gap.
        SbColor c;
        if (vrmlview::FirstSkyColour(world, &c))
            background = QColor::fromRgbF(c[0], c[1], c[2]);
        worldSensor.attach(world);
        world->unref();
    }

    // Gives Coin its leave of the current GL context, before it goes.
    void DropRender() {
        if (!render)
            return;
        // On the way out a read is left to its thread, and Coin's GL objects go with the process.
        if (vrmlview::LeavesReadsBehind() && vrmlview::CoinIsLent())
            return;
        vrmlview::TakeCoinBack();
        SoContextHandler::destructingContext(cacheContext);
        delete render;
        render = nullptr;
    }

    // Gives up a background read that a newer load overtakes.
    void DropBackgroundRead() {
        check.Stop();
        const vrmlview::WorldRead left = loader.TakeResult();
        if (left.world)
            left.world->unref();
        loadingFile.clear();
    }

    // A change inside the world that did not come through a send (an animation of the world).
    static void WorldChanged(void* data, SoSensor*) {
        auto* widget = static_cast<VrmlBrowserWidget*>(data);
        // Sends have asked for their frame already; the sensor that they trigger later would
        // only ask for a second one.
        const bool sent = widget->d->sentSinceSensor;
        widget->d->sentSinceSensor = false;
        if (!widget->d->painting && !sent)
            widget->RequestFrame();
    }

    // The members below make Coin objects: a world that another view is reading comes first.
    struct CoinIsBack {
        CoinIsBack() { vrmlview::TakeCoinBack(); }
    } coinIsBack;
    vrmlview::CoinScene scene;
    std::shared_ptr<vrmlview::WorldLink> link;
    vrmlview::EaiBrowser* browser;
    vrmlview::EaiControl* control;
    SoNodeSensor worldSensor;
    // The poses between ticks (the link's sends go through it while it blends).
    vrmlview::PoseBlend blend;
    QString failure;
    QStringList notes;
    QColor background{Qt::black};

    // The world read in the background, and its file while it is tried apart or read.
    vrmlview::WorldCheck check;
    vrmlview::WorldLoader loader;
    QString loadingFile;
    // Extra nodes asked for during a read, shown when it ends.
    std::optional<QString> pendingExtra;
    std::optional<QString> pendingViewpoint;
    bool loadsInBackground = false;

    // One render action per GL context, with its own cache context id.
    SoGLRenderAction* render = nullptr;
    std::uint32_t cacheContext = 0;
    QMetaObject::Connection contextGoes;
    bool newContext = false;  // the render action is made at the first frame Coin is here for
    bool painting = false;

    Drag drag = Drag::None;
    QPointF lastMouse;

    // Frame pacing: when the last frame began, and the wait until the next may begin.
    QElapsedTimer sinceFrame;
    QTimer frameWait;
    std::optional<std::chrono::steady_clock::time_point> frameDue;  // of the frame asked for
    qint64 frameLagNs = 0;  // how late the last frames started, smoothed
    long long frames = 0;
    bool sentSinceSensor = false;
    std::function<void()> redraw;
};

namespace {

int requestedSamples = VrmlBrowserWidget::kAutoSamples;
int requestedFrameRate = VrmlBrowserWidget::kAutoFrameRate;

// The shortest time between two frames: one display refresh, at most the frame rate limit.
qint64 FrameIntervalNs(const QWidget* widget) {
    const qreal limit = VrmlBrowserWidget::ChosenFrameRateLimit();
    qreal rate = limit;
    if (const QScreen* screen = widget->screen())
        rate = std::clamp(screen->refreshRate(), 1.0, limit);
    return static_cast<qint64>(1e9 / rate);
}

}  // namespace

void VrmlBrowserWidget::PrepareSurfaceFormat() {
    // Coin draws with the fixed-function pipeline: a core profile would draw nothing.
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    // Each view asks for its own multisampling (SetMultisampling).
    format.setSamples(0);
    QSurfaceFormat::setDefaultFormat(format);
}

void VrmlBrowserWidget::SetMultisampling(int samples) { requestedSamples = samples; }

namespace {

struct RendererProbe {
    bool available = false;
    bool software = false;
};

const RendererProbe& ProbeRenderer() {
    static const RendererProbe probe = [] {
        // A throw-away context tells whether there is GL and which renderer the views would get.
        RendererProbe found;
        QOpenGLContext context;
        QOffscreenSurface surface;
        surface.create();
        if (!context.create() || !context.makeCurrent(&surface))
            return found;
        found.available = true;
        const auto* text =
            reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
        const QByteArray renderer = QByteArray(text ? text : "").toLower();
        context.doneCurrent();
        found.software = renderer.contains("llvmpipe") || renderer.contains("softpipe") ||
                         renderer.contains("swrast") || renderer.contains("software");
        return found;
    }();
    return probe;
}

}  // namespace

bool VrmlBrowserWidget::OpenGLAvailable() {
    // The offscreen and minimal platforms may make a context (through GLX) but do not compose a
    // GL widget into its window: it draws nothing, and brings the window down at its first
    // repaint.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    return ProbeRenderer().available;
}

bool VrmlBrowserWidget::SoftwareRenderer() { return ProbeRenderer().software; }

int VrmlBrowserWidget::ChosenSamples() {
    if (requestedSamples != kAutoSamples)
        return std::max(requestedSamples, 0);
    return SoftwareRenderer() ? 0 : 4;
}

void VrmlBrowserWidget::SetFrameRateLimit(int perSecond) { requestedFrameRate = perSecond; }

int VrmlBrowserWidget::ChosenFrameRateLimit() {
    if (requestedFrameRate != kAutoFrameRate)
        return std::clamp(requestedFrameRate, 1, 60);
    return SoftwareRenderer() ? kSoftwareFrameRate : 60;
}

VrmlBrowserWidget::VrmlBrowserWidget(QWidget* parent)
    : QOpenGLWidget(parent), d(std::make_unique<Private>(this)) {
    vrmlview::DriveCoinSensors();
    QSurfaceFormat surface = format();
    surface.setSamples(ChosenSamples());
    setFormat(surface);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(64, 48);
}

void VrmlBrowserWidget::LeaveReadsBehindWhenClosed() { vrmlview::LeaveReadsBehind(true); }

bool VrmlBrowserWidget::ReadWasLeftBehind() { return vrmlview::ReadWasLeftBehind(); }

VrmlBrowserWidget::~VrmlBrowserWidget() {
    // On the way out, a read in progress is left to its thread, and with it everything of Coin
    // this view holds: none of it may be touched while the read goes on.
    if (vrmlview::LeavesReadsBehind() && vrmlview::CoinIsLent()) {
        vrmlview::NoteReadLeftBehind();
        disconnect(d->contextGoes);
        d->link->changed = nullptr;
        d->control->Detach();
        (void)d.release();
        return;
    }
    // A read in progress ends first: what goes below is Coin's.
    vrmlview::TakeCoinBack();
    // The context goes with the base class, after this object: give Coin its leave now.
    if (d->render && !d->redraw) {
        makeCurrent();
        d->DropRender();
        doneCurrent();
    }
    disconnect(d->contextGoes);
}

com::IUnknown* VrmlBrowserWidget::GetControlUnknown() { return d->control; }

vrml::IVrmlExBrowser* VrmlBrowserWidget::GetBrowser() {
    d->browser->AddRef();
    return d->browser;
}

bool VrmlBrowserWidget::LoadWorld(const QString& url) {
    vrmlview::TakeCoinBack();
    d->DropBackgroundRead();
    QString error;
    const QString found = Private::FindWorldFile(url, &error);
    vrmlview::WorldRead read;
    if (!found.isEmpty() && vrmlview::WorldCheck::Enabled()) {
        d->check.Start(found);
        d->check.Wait();
        read.error = d->check.Verdict();
    }
    if (!found.isEmpty() && read.error.isEmpty())
        read = vrmlview::ReadWorld(found);
    if (!found.isEmpty())
        error = Private::ReadFailure(found, read);
    d->Show(read.world, error, read.notes);
    Redraw();
    return read.world != nullptr;
}

bool VrmlBrowserWidget::StartLoadingWorld(const QString& url) {
    vrmlview::TakeCoinBack();
    d->DropBackgroundRead();
    QString error;
    const QString found = Private::FindWorldFile(url, &error);
    // The world shown so far goes now: the GUI thread holds nothing of Coin while the new one is
    // read.
    d->Show(nullptr, error, {});
    Redraw();
    if (found.isEmpty())
        return false;
    d->loadingFile = found;
    if (vrmlview::WorldCheck::Enabled())
        d->check.Start(found);
    else
        d->loader.Start(found);
    return true;
}

void VrmlBrowserWidget::FinishLoading() {
    vrmlview::WorldRead read;
    if (d->check.Verdict().isEmpty())
        read = d->loader.TakeResult();
    else
        read.error = d->check.Verdict();
    const QString file = d->loadingFile;
    d->loadingFile.clear();
    const bool loaded = read.world != nullptr;
    d->Show(read.world, Private::ReadFailure(file, read), read.notes);
    // Extra nodes asked for while Coin was busy with the read.
    if (d->pendingExtra) {
        const QString extra = *d->pendingExtra;
        d->pendingExtra.reset();
        SetExtraNodes(extra);
    }
    if (d->pendingViewpoint) {
        const QString viewpoint = *d->pendingViewpoint;
        d->pendingViewpoint.reset();
        BindViewpoint(viewpoint);
    }
    Redraw();
    emit loadFinished(loaded);
}

bool VrmlBrowserWidget::IsLoading() const { return d->check.Running() || d->loader.Reading(); }

void VrmlBrowserWidget::CheckWorldsApart(const QStringList& command, int timeLimitMs) {
    vrmlview::WorldCheck::SetCommand(command, timeLimitMs);
}

void VrmlBrowserWidget::SetLoadsInBackground(bool background) { d->loadsInBackground = background; }

bool VrmlBrowserWidget::SetExtraNodes(const QString& vrml) {
    // Coin belongs to the loader thread while a world is read: the nodes come when it is in.
    if (vrmlview::CoinIsLent()) {
        d->pendingExtra = vrml;
        return true;
    }
    d->pendingExtra.reset();
    SoVRMLGroup* nodes = nullptr;
    if (!vrml.isEmpty()) {
        const QByteArray text = vrml.toUtf8();
        SoInput input;
        input.setBuffer(text.constData(), static_cast<std::size_t>(text.size()));
        nodes = SoDB::readAllVRML(&input);
        if (!nodes)
            return false;
    }
    d->scene.SetExtra(nodes);
    Redraw();
    return true;
}

bool VrmlBrowserWidget::HasWorld() const { return d->scene.World() != nullptr; }

QString VrmlBrowserWidget::FailureText() const { return d->failure; }

QStringList VrmlBrowserWidget::WorldNotes() const { return d->notes; }

QStringList VrmlBrowserWidget::ViewpointDescriptions() const {
    // While a world is read (here or in another view) Coin is not the GUI thread's to use.
    if (vrmlview::CoinIsLent())
        return {};
    return d->scene.ViewpointDescriptions();
}

int VrmlBrowserWidget::BoundViewpoint() const { return d->scene.BoundViewpoint(); }

bool VrmlBrowserWidget::BindViewpoint(int index) {
    if (index < 0 || vrmlview::CoinIsLent() || !d->scene.Bind(index))
        return false;
    Redraw();
    return true;
}

bool VrmlBrowserWidget::BindViewpoint(const QString& description) {
    // Asked for while a world is read: bound once it is in, if it has one of that description.
    if (!d->loadingFile.isEmpty() || vrmlview::CoinIsLent()) {
        d->pendingViewpoint = description;
        return true;
    }
    d->pendingViewpoint.reset();
    return BindViewpoint(static_cast<int>(ViewpointDescriptions().indexOf(description)));
}

void VrmlBrowserWidget::ReturnToViewpoint() {
    if (vrmlview::CoinIsLent())
        return;
    d->scene.ResetNavigation();
    Redraw();
}

long long VrmlBrowserWidget::FramesDrawn() const { return d->frames; }

void VrmlBrowserWidget::RequestFrame() {
    if (d->frameWait.isActive())
        return;
    // A frame asked for starts a little after it is due (the timer, the window's update): that
    // lag, as the last frames had it, is taken off the wait, or 30 frames a second become 27.
    const qint64 wait = d->sinceFrame.isValid()
                            ? FrameIntervalNs(this) - d->sinceFrame.nsecsElapsed() - d->frameLagNs
                            : 0;
    d->frameDue = std::chrono::steady_clock::now() + std::chrono::nanoseconds(std::max(wait, 0LL));
    if (wait < 1'000'000)
        Redraw();
    else
        d->frameWait.start(static_cast<int>(wait / 1'000'000));
}

void VrmlBrowserWidget::SetTickDuration(double seconds) {
    if (vrmlview::CoinIsLent())
        return;
    d->blend.SetTickDuration(std::chrono::nanoseconds(std::llround(std::max(seconds, 0.0) * 1e9)));
    RequestFrame();
}

void VrmlBrowserWidget::SetUpright(bool upright) { d->scene.SetUpright(upright); }

bool VrmlBrowserWidget::Upright() const { return d->scene.Upright(); }

void VrmlBrowserWidget::initializeGL() {
    // A widget moved to another window gets a new context: the old one has been given up. The
    // render action for the new one is made by the first frame that may use Coin (a world may
    // be read now).
    d->newContext = true;

    disconnect(d->contextGoes);
    d->contextGoes = connect(
        context(), &QOpenGLContext::aboutToBeDestroyed, this,
        [this] {
            if (!d->render)
                return;
            makeCurrent();
            d->DropRender();
            doneCurrent();
        },
        Qt::DirectConnection);
}

// Qt swaps the buffers right after this returns, so the scene is drawn here and now into the
// widget's own framebuffer (Coin must not bind another).
void VrmlBrowserWidget::paintGL() { DrawFrame(this, context(), size(), devicePixelRatioF()); }

void VrmlBrowserWidget::Redraw() {
    if (d->redraw)
        d->redraw();
    else
        update();
}

void VrmlBrowserWidget::DrawElsewhere(std::function<void()> redraw) {
    d->redraw = std::move(redraw);
}

void VrmlBrowserWidget::paintEvent(QPaintEvent* event) {
    if (!d->redraw)
        QOpenGLWidget::paintEvent(event);
}

void VrmlBrowserWidget::ContextMade() { d->newContext = true; }

void VrmlBrowserWidget::ContextGoes() { d->DropRender(); }

void VrmlBrowserWidget::DrawFrame(QPaintDevice* device, QOpenGLContext* context, QSize size,
                                  qreal ratio) {
    d->painting = true;
    if (d->frameDue) {
        const qint64 lag = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now() - *d->frameDue)
                               .count();
        const qint64 most = FrameIntervalNs(this) / 4;
        d->frameLagNs = (3 * d->frameLagNs + std::clamp(lag, 0LL, most)) / 4;
        d->frameDue.reset();
    }
    d->sinceFrame.start();
    ++d->frames;
    const bool coinHere = !vrmlview::CoinIsLent();
    if (coinHere) {
        vrmlview::ProcessCoinSensors();
        // The pose of this moment between the last two ticks; the next frame follows while it
        // moves on.
        if (d->blend.Apply())
            RequestFrame();
        if (d->newContext) {
            delete d->render;
            d->cacheContext = SoGLCacheContextElement::getUniqueCacheContext();
            d->render = new SoGLRenderAction(SbViewportRegion());
            d->render->setCacheContext(d->cacheContext);
            d->render->setTransparencyType(SoGLRenderAction::SORTED_OBJECT_BLEND);
            d->newContext = false;
        }
    } else if (d->scene.World()) {
        // Another view reads a world: this one keeps its last frame until Coin is back.
        d->painting = false;
        return;
    }

    if (!coinHere || !d->scene.World() || !d->render) {
        QPainter painter(device);
        const QRect rect(QPoint(0, 0), size);
        painter.fillRect(rect, QColor(236, 236, 232));
        painter.setPen(QColor(40, 40, 40));
        QString text = d->failure.isEmpty() ? tr("No 3-D world loaded.") : d->failure;
        if (!d->loadingFile.isEmpty())
            text = tr("Loading the 3-D world\n%1 …").arg(d->loadingFile);
        painter.drawText(rect.adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap, text);
        d->painting = false;
        return;
    }

    QOpenGLFunctions* gl = context->functions();
    gl->glClearColor(d->background.redF(), d->background.greenF(), d->background.blueF(), 1.0f);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    // The viewport is in device pixels.
    const auto pixels = [ratio](int size) {
        return static_cast<short>(std::clamp(std::lround(size * ratio), 1L, 32767L));
    };
    d->render->setViewportRegion(SbViewportRegion(pixels(size.width()), pixels(size.height())));
    d->scene.SyncCamera();
    d->render->apply(d->scene.Root());
    d->sentSinceSensor = false;
    d->painting = false;
}

void VrmlBrowserWidget::mousePressEvent(QMouseEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (event->button() == Qt::LeftButton)
        d->drag = shift ? Drag::Pan : Drag::Turn;
    else if (event->button() == Qt::MiddleButton)
        d->drag = Drag::Pan;
    else
        return QOpenGLWidget::mousePressEvent(event);
    d->lastMouse = event->position();
    event->accept();
}

void VrmlBrowserWidget::mouseMoveEvent(QMouseEvent* event) {
    if (d->drag == Drag::None || vrmlview::CoinIsLent())
        return QOpenGLWidget::mouseMoveEvent(event);
    const QPointF delta = event->position() - d->lastMouse;
    d->lastMouse = event->position();
    const float shortSide = static_cast<float>(std::min(width(), height()));
    if (d->drag == Drag::Turn)
        d->scene.Orbit(static_cast<float>(delta.x()), static_cast<float>(delta.y()), shortSide);
    else
        d->scene.Pan(static_cast<float>(delta.x()), static_cast<float>(delta.y()), shortSide);
    RequestFrame();
    event->accept();
}

void VrmlBrowserWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (d->drag == Drag::None)
        return QOpenGLWidget::mouseReleaseEvent(event);
    d->drag = Drag::None;
    event->accept();
}

void VrmlBrowserWidget::wheelEvent(QWheelEvent* event) {
    if (vrmlview::CoinIsLent())
        return QOpenGLWidget::wheelEvent(event);
    d->scene.Zoom(static_cast<float>(event->angleDelta().y()) / 120.0f);
    RequestFrame();
    event->accept();
}

void VrmlBrowserWidget::keyPressEvent(QKeyEvent* event) {
    const int count = static_cast<int>(ViewpointDescriptions().size());
    switch (event->key()) {
    case Qt::Key_Home:
        ReturnToViewpoint();
        break;
    case Qt::Key_PageDown:
        if (count > 0)
            BindViewpoint((BoundViewpoint() + 1) % count);
        break;
    case Qt::Key_PageUp:
        if (count > 0)
            BindViewpoint((BoundViewpoint() + count - 1) % count);
        break;
    case Qt::Key_U:
        SetUpright(!Upright());
        break;
    default:
        return QOpenGLWidget::keyPressEvent(event);
    }
    event->accept();
}

void VrmlBrowserWidget::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    const QStringList descriptions = ViewpointDescriptions();
    for (int i = 0; i < descriptions.size(); ++i) {
        QAction* action = menu.addAction(descriptions[i], this, [this, i] { BindViewpoint(i); });
        action->setCheckable(true);
        action->setChecked(i == BoundViewpoint());
    }
    if (descriptions.isEmpty())
        menu.addAction(tr("No viewpoints"))->setEnabled(false);
    menu.addSeparator();
    // The keys that do the same while the view has the focus.
    const int count = static_cast<int>(descriptions.size());
    QAction* next = menu.addAction(tr("Next viewpoint\tPage Down"), this, [this, count] {
        BindViewpoint((BoundViewpoint() + 1) % count);
    });
    QAction* previous = menu.addAction(tr("Previous viewpoint\tPage Up"), this, [this, count] {
        BindViewpoint((BoundViewpoint() + count - 1) % count);
    });
    next->setEnabled(count > 0);
    previous->setEnabled(count > 0);
    QAction* back =
        menu.addAction(tr("Back to the viewpoint\tHome"), this, [this] { ReturnToViewpoint(); });
    back->setEnabled(HasWorld());
    QAction* upright = menu.addAction(tr("Upright turning (drag turns about the vertical)\tU"),
                                      this, [this](bool on) { SetUpright(on); });
    upright->setCheckable(true);
    upright->setChecked(Upright());
    menu.addSeparator();
    menu.addAction(tr("Drag: turn   Shift+drag or middle button: move   Wheel: nearer or farther"))
        ->setEnabled(false);
    // What the window adds to the view (the key legend).
    if (!actions().isEmpty()) {
        menu.addSeparator();
        menu.addActions(actions());
    }
    menu.exec(event->globalPos());
}
