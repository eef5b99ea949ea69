#include "scene/browser/vrml_browser_widget.h"

#include <algorithm>
#include <cmath>

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/elements/SoGLCacheContextElement.h>
#include <Inventor/misc/SoContextHandler.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoNodeSensor.h>
#include <Inventor/VRMLnodes/SoVRMLBackground.h>

#include "scene/browser/coin_scene.h"
#include "scene/browser/coin_sensor_driver.h"
#include "scene/browser/eai_objects.h"
#include "scene/browser/world_lookup.h"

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
                  return widget->LoadWorld(QString::fromStdString(url));
              },
              browser)),
          worldSensor(&Private::WorldChanged, widget)
    {
        link->changed = [widget] { widget->update(); };
    }

    ~Private()
    {
        worldSensor.detach();
        link->changed = nullptr;
        link->SetRoot(nullptr);
        control->Detach();
        control->Release();
        browser->Release();
    }

    // A change inside the world that did not come through a send (an animation of the world).
    static void WorldChanged(void* data, SoSensor*)
    {
        auto* widget = static_cast<VrmlBrowserWidget*>(data);
        if (!widget->d->painting)
            widget->update();
    }

    vrmlview::CoinScene scene;
    std::shared_ptr<vrmlview::WorldLink> link;
    vrmlview::EaiBrowser* browser;
    vrmlview::EaiControl* control;
    SoNodeSensor worldSensor;
    QString failure;
    QColor background{Qt::black};

    // One render action per GL context, with its own cache context id.
    SoGLRenderAction* render = nullptr;
    std::uint32_t cacheContext = 0;
    QMetaObject::Connection contextGoes;
    bool painting = false;

    Drag drag = Drag::None;
    QPointF lastMouse;
};

void VrmlBrowserWidget::PrepareSurfaceFormat()
{
    // Coin draws with the fixed-function pipeline: a core profile would draw nothing.
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSamples(4);
    QSurfaceFormat::setDefaultFormat(format);
}

VrmlBrowserWidget::VrmlBrowserWidget(QWidget* parent)
    : QOpenGLWidget(parent), d(std::make_unique<Private>(this))
{
    vrmlview::DriveCoinSensors();
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(64, 48);
}

VrmlBrowserWidget::~VrmlBrowserWidget()
{
    // The context goes with the base class, after this object: give Coin its leave now.
    if (d->render) {
        makeCurrent();
        SoContextHandler::destructingContext(d->cacheContext);
        delete d->render;
        d->render = nullptr;
        doneCurrent();
    }
    disconnect(d->contextGoes);
}

com::IUnknown* VrmlBrowserWidget::GetControlUnknown()
{
    return d->control;
}

vrml::IVrmlExBrowser* VrmlBrowserWidget::GetBrowser()
{
    d->browser->AddRef();
    return d->browser;
}

bool VrmlBrowserWidget::LoadWorld(const QString& url)
{
    const QStringList candidates =
        vrmlview::WorldCandidates(url, QDir::currentPath(), vrmlview::ResourceFolder());
    QString found;
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile()) {
            found = candidate;
            break;
        }
    }

    QString error;
    SoNode* world = nullptr;
    if (candidates.isEmpty()) {
        error = tr("The 3-D world \"%1\" is not a local file.").arg(url);
    } else if (found.isEmpty()) {
        error = tr("The 3-D world \"%1\" was not found.\nLooked for:\n%2")
                    .arg(url, candidates.join(QLatin1Char('\n')));
    } else {
        QString complaint;
        world = vrmlview::ReadVrmlFile(found, &complaint);
        if (!world)
            error = tr("The 3-D world could not be read from\n%1\n%2").arg(found, complaint);
    }

    d->worldSensor.detach();
    if (world)
        world->ref();
    d->scene.SetWorld(world);
    d->link->SetRoot(world);
    d->failure = error;
    d->background = Qt::black;
    if (world) {
        // VRML's default background is black; a Background node's first sky colour replaces it.
        SoSearchAction search;
        search.setType(SoVRMLBackground::getClassTypeId());
        search.apply(world);
        if (SoPath* path = search.getPath()) {
            auto* sky = static_cast<SoVRMLBackground*>(path->getTail());
            if (sky->skyColor.getNum() > 0) {
                const SbColor& c = sky->skyColor[0];
                d->background = QColor::fromRgbF(c[0], c[1], c[2]);
            }
        }
        d->worldSensor.attach(world);
        world->unref();
    }
    update();
    return world != nullptr;
}

bool VrmlBrowserWidget::HasWorld() const { return d->scene.World() != nullptr; }

QString VrmlBrowserWidget::FailureText() const { return d->failure; }

QStringList VrmlBrowserWidget::ViewpointDescriptions() const
{
    return d->scene.ViewpointDescriptions();
}

int VrmlBrowserWidget::BoundViewpoint() const { return d->scene.BoundViewpoint(); }

bool VrmlBrowserWidget::BindViewpoint(int index)
{
    if (index < 0 || !d->scene.Bind(index))
        return false;
    update();
    return true;
}

bool VrmlBrowserWidget::BindViewpoint(const QString& description)
{
    return BindViewpoint(static_cast<int>(ViewpointDescriptions().indexOf(description)));
}

void VrmlBrowserWidget::ReturnToViewpoint()
{
    d->scene.ResetNavigation();
    update();
}

void VrmlBrowserWidget::SetUpright(bool upright) { d->scene.SetUpright(upright); }

bool VrmlBrowserWidget::Upright() const { return d->scene.Upright(); }

void VrmlBrowserWidget::initializeGL()
{
    // A widget moved to another window gets a new context: the old one has been given up.
    if (d->render) {
        delete d->render;
        d->render = nullptr;
    }
    d->cacheContext = SoGLCacheContextElement::getUniqueCacheContext();
    d->render = new SoGLRenderAction(SbViewportRegion());
    d->render->setCacheContext(d->cacheContext);
    d->render->setTransparencyType(SoGLRenderAction::SORTED_OBJECT_BLEND);

    disconnect(d->contextGoes);
    d->contextGoes = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        makeCurrent();
        SoContextHandler::destructingContext(d->cacheContext);
        delete d->render;
        d->render = nullptr;
        doneCurrent();
    }, Qt::DirectConnection);
}

// Qt swaps the buffers right after this returns, so the scene is drawn here and now into the
// widget's own framebuffer (Coin must not bind another).
void VrmlBrowserWidget::paintGL()
{
    d->painting = true;
    vrmlview::ProcessCoinSensors();

    if (!d->scene.World() || !d->render) {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(236, 236, 232));
        painter.setPen(QColor(40, 40, 40));
        const QString text = d->failure.isEmpty() ? tr("No 3-D world loaded.") : d->failure;
        painter.drawText(rect().adjusted(16, 16, -16, -16),
                         Qt::AlignCenter | Qt::TextWordWrap, text);
        d->painting = false;
        return;
    }

    QOpenGLFunctions* gl = context()->functions();
    gl->glClearColor(d->background.redF(), d->background.greenF(), d->background.blueF(), 1.0f);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The viewport is in device pixels.
    const qreal ratio = devicePixelRatioF();
    const auto pixels = [ratio](int size) {
        return static_cast<short>(std::clamp(std::lround(size * ratio), 1L, 32767L));
    };
    d->render->setViewportRegion(SbViewportRegion(pixels(width()), pixels(height())));
    d->scene.SyncCamera();
    d->render->apply(d->scene.Root());
    d->painting = false;
}

void VrmlBrowserWidget::mousePressEvent(QMouseEvent* event)
{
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

void VrmlBrowserWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (d->drag == Drag::None)
        return QOpenGLWidget::mouseMoveEvent(event);
    const QPointF delta = event->position() - d->lastMouse;
    d->lastMouse = event->position();
    const float shortSide = static_cast<float>(std::min(width(), height()));
    if (d->drag == Drag::Turn)
        d->scene.Orbit(static_cast<float>(delta.x()), static_cast<float>(delta.y()), shortSide);
    else
        d->scene.Pan(static_cast<float>(delta.x()), static_cast<float>(delta.y()), shortSide);
    update();
    event->accept();
}

void VrmlBrowserWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (d->drag == Drag::None)
        return QOpenGLWidget::mouseReleaseEvent(event);
    d->drag = Drag::None;
    event->accept();
}

void VrmlBrowserWidget::wheelEvent(QWheelEvent* event)
{
    d->scene.Zoom(static_cast<float>(event->angleDelta().y()) / 120.0f);
    update();
    event->accept();
}

void VrmlBrowserWidget::keyPressEvent(QKeyEvent* event)
{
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

void VrmlBrowserWidget::contextMenuEvent(QContextMenuEvent* event)
{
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
    QAction* back = menu.addAction(tr("Back to the viewpoint\tHome"), this,
                                   [this] { ReturnToViewpoint(); });
    back->setEnabled(HasWorld());
    QAction* upright = menu.addAction(tr("Upright turning (drag turns about the vertical)\tU"),
                                      this, [this](bool on) { SetUpright(on); });
    upright->setCheckable(true);
    upright->setChecked(Upright());
    menu.addSeparator();
    menu.addAction(tr("Drag: turn   Shift+drag or middle button: move   Wheel: nearer or farther"))
        ->setEnabled(false);
    menu.exec(event->globalPos());
}
