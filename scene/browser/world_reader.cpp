#include "scene/browser/world_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QUrl>

#include <Inventor/SbImage.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/VRMLnodes/SoVRMLGroup.h>
#include <Inventor/VRMLnodes/SoVRMLInline.h>
#include <Inventor/VRMLnodes/SoVRMLViewpoint.h>
#include <Inventor/VRMLnodes/SoVRMLWorldInfo.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/lists/SbStringList.h>
#include <Inventor/lists/SoFieldList.h>
#include <Inventor/misc/SoProto.h>

#include "scene/browser/coin_paths.h"
#include "scene/browser/coin_scene.h"
#include "scene/browser/vrml97_look.h"
#include "scene/browser/world_geometry.h"
#include "scene/browser/world_scan.h"

namespace vrmlview {

namespace {

QString Text(const char* text) { return QString::fromUtf8(text); }

QString Megabytes(std::int64_t bytes) {
    return QString::number(static_cast<double>(bytes) / (1 << 20), 'f', 0) + QStringLiteral(" MB");
}

void CollectReadError(const SoError* error, void* data) {
    QString& text = *static_cast<QString*>(data);
    if (!text.isEmpty())
        text += QLatin1Char('\n');
    text += QString::fromUtf8(error->getDebugString().getString()).trimmed();
}

// Up to limit + 1 bytes of a regular file (one more, so that the caller sees it is larger). A
// FIFO, a device or a folder is refused without a wait: it is opened without blocking, and
// looked at before anything is read from it.
std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 limit, QString* error) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        *error = QStringLiteral("not a regular file");
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *error = file.errorString();
        return std::nullopt;
    }
    return file.read(limit + 1);
}

// An image file's bytes, and its pixels once decoded (4096 x 4096 RGBA).
constexpr qint64 kImageFileBytes = 32 << 20;
constexpr qint64 kImagePixelBytes = 64 << 20;

// Coin's image reading through Qt: PNG, JPEG and whatever else Qt's plug-ins decode. Coin wants
// rows bottom first, packed, with 1 (grey), 3 (RGB) or 4 (RGBA) bytes a pixel. Only a regular
// file is read: a texture that names a FIFO or a device is drawn without its image.
SbBool ReadImageWithQt(const SbString& filename, SbImage* image, void*) {
    QString error;
    const std::optional<QByteArray> bytes =
        ReadRegularFile(QString::fromUtf8(filename.getString()), kImageFileBytes, &error);
    if (!bytes || bytes->size() > kImageFileBytes)
        return FALSE;
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && static_cast<qint64>(size.width()) * size.height() * 4 > kImagePixelBytes)
        return FALSE;
    QImage picture = reader.read();
    if (picture.isNull() || picture.width() > 32767 || picture.height() > 32767 ||
        static_cast<qint64>(picture.width()) * picture.height() * 4 > kImagePixelBytes)
        return FALSE;
    int components = 4;
    if (picture.isGrayscale() && !picture.hasAlphaChannel()) {
        picture = picture.convertToFormat(QImage::Format_Grayscale8);
        components = 1;
    } else if (!picture.hasAlphaChannel()) {
        picture = picture.convertToFormat(QImage::Format_RGB888);
        components = 3;
    } else {
        picture = picture.convertToFormat(QImage::Format_RGBA8888);
    }
    const int width = picture.width(), height = picture.height();
    const qsizetype row = static_cast<qsizetype>(width) * components;
    QByteArray packed(row * height, Qt::Uninitialized);
    for (int y = 0; y < height; ++y)
        std::copy_n(picture.constScanLine(height - 1 - y), row, packed.data() + row * y);
    image->setValue(SbVec2s(static_cast<short>(width), static_cast<short>(height)), components,
                    reinterpret_cast<const unsigned char*>(packed.constData()));
    return TRUE;
}

// The title of the WorldInfo that marks a stand-in's body.
constexpr char kStandInTitle[] = "HARBEX: stand-in for a missing EXTERNPROTO";

class WorldReader;
WorldReader* theReader = nullptr;  // the read in progress: Coin's callbacks carry no context

class WorldReader {
public:
    explicit WorldReader(const WorldLimits& limits) : m_limits(limits) {}

    ~WorldReader() {
        for (auto& [path, file] : m_files) {
            if (file.root)
                file.root->unref();
        }
        for (SoVRMLGroup* root : m_standIns)
            root->unref();
    }

    WorldRead Read(const QString& path) {
        WorldRead result;
        SoErrorCB* const previous = SoReadError::getHandlerCallback();
        void* const previousData = SoReadError::getHandlerData();
        SoReadError::setHandlerCallback(CollectReadError, &m_complaints);
        theReader = this;
        SoVRMLGroup* world = ReadFile(QFileInfo(path).absoluteFilePath(), 0);
        theReader = nullptr;
        SoReadError::setHandlerCallback(previous, previousData);

        if (world && m_refusal.isEmpty()) {
            world->ref();
            MatchVrml97Look(world, &m_notes);
            result.world = world;
            result.notes = m_notes;
            return result;
        }
        QStringList reasons;
        if (!m_refusal.isEmpty())
            reasons << m_refusal;
        reasons << m_missing;
        if (m_refusal.isEmpty())
            reasons << (m_complaints.isEmpty() ? QStringLiteral("not a VRML97 world")
                                               : m_complaints);
        result.error = reasons.join(QLatin1Char('\n'));
        return result;
    }

    // Coin asks for an EXTERNPROTO's definition: the first of its URLs that names a file with
    // that PROTO in it. Where none does, a stand-in with the declared interface lets Coin read on
    // (it cannot skip the instances otherwise); the instances are then left out.
    SoProto* FetchExternProto(const SbString* urls, int count) {
        QStringList looked;
        QStringList named;
        for (int i = 0; i < count; ++i)
            named << QString::fromUtf8(urls[i].getString());
        for (int i = 0; i < count && m_refusal.isEmpty(); ++i) {
            const QString& url = named[i];
            const qsizetype hash = url.indexOf(QLatin1Char('#'));
            const QString name = hash >= 0 ? url.mid(hash + 1) : QString();
            const QString file = FirstFile(hash >= 0 ? url.left(hash) : url, &looked);
            if (file.isEmpty())
                continue;
            SoVRMLGroup* root = ReadFile(file, 0);
            if (!root) {
                looked << Text("%1 (not read)").arg(file);
                continue;
            }
            if (SoProto* proto = FindProto(root, name.toUtf8()))
                return proto;
            looked << Text("%1 (no PROTO %2 in it)").arg(file, name);
        }
        if (!m_refusal.isEmpty())
            return nullptr;
        const ExternProtoDeclaration* declared = TakeDeclaration(named);
        if (SoProto* standIn = declared ? StandIn(*declared) : nullptr) {
            NoteMissingProto(QString::fromStdString(declared->name), named, looked);
            return standIn;
        }
        m_missing << Text("The EXTERNPROTO file \"%1\" was not found. Looked for:\n%2")
                         .arg(named.join(QStringLiteral("\", \"")), looked.join(QLatin1Char('\n')));
        return nullptr;
    }

private:
    struct File {
        SoVRMLGroup* root = nullptr;  // referenced; null when it could not be read
        std::int64_t nodes = 0;
    };

    // The EXTERNPROTOs of a file being read, and how many of them Coin has asked for.
    struct Declarations {
        std::vector<ExternProtoDeclaration> all;
        std::size_t asked = 0;
    };

    // The declaration Coin asks for: the next one of the file being read with these URLs.
    const ExternProtoDeclaration* TakeDeclaration(const QStringList& urls) {
        if (m_declared.empty())
            return nullptr;
        Declarations& file = m_declared.back();
        for (std::size_t i = file.asked; i < file.all.size(); ++i) {
            QStringList declared;
            for (const std::string& url : file.all[i].urls)
                declared << QString::fromStdString(url);
            if (declared == urls) {
                file.asked = i + 1;
                return &file.all[i];
            }
        }
        return nullptr;
    }

    // A PROTO with the EXTERNPROTO's interface (fields at their types' defaults) whose body draws
    // nothing and is marked, so that its instances can be found and left out; null when the
    // interface names a type VRML97 does not have.
    SoProto* StandIn(const ExternProtoDeclaration& declared) {
        static const std::map<std::string, const char*> kDefaults = {
            {"SFBool", "FALSE"},       {"SFColor", "0 0 0"}, {"SFFloat", "0"},
            {"SFImage", "0 0 0"},      {"SFInt32", "0"},     {"SFNode", "NULL"},
            {"SFRotation", "0 0 1 0"}, {"SFString", "\"\""}, {"SFTime", "0"},
            {"SFVec2f", "0 0"},        {"SFVec3f", "0 0 0"}, {"MFColor", "[]"},
            {"MFFloat", "[]"},         {"MFInt32", "[]"},    {"MFNode", "[]"},
            {"MFRotation", "[]"},      {"MFString", "[]"},   {"MFTime", "[]"},
            {"MFVec2f", "[]"},         {"MFVec3f", "[]"},
        };
        QByteArray text =
            "#VRML V2.0 utf8\nPROTO " + QByteArray::fromStdString(declared.name) + " [\n";
        for (const std::string& entry : declared.interface) {
            const QList<QByteArray> words = QByteArray::fromStdString(entry).split(' ');
            const auto type = kDefaults.find(words.value(1).toStdString());
            if (words.size() != 3 || type == kDefaults.end())
                return nullptr;
            text += entry;
            if (words[0] == "field" || words[0] == "exposedField")
                text += QByteArray(" ") + type->second;
            else if (words[0] != "eventIn" && words[0] != "eventOut")
                return nullptr;
            text += '\n';
        }
        text +=
            QByteArray("] { Group { children WorldInfo { title \"") + kStandInTitle + "\" } } }\n";
        SoInput input;
        input.setBuffer(text.constData(), static_cast<size_t>(text.size()));
        SoVRMLGroup* root = SoDB::readAllVRML(&input);
        if (!root)
            return nullptr;
        root->ref();
        m_standIns.push_back(root);
        return FindProto(root, QByteArray::fromStdString(declared.name));
    }

    // One note per missing file, however many EXTERNPROTOs name it.
    void NoteMissingProto(const QString& name, const QStringList& urls, const QStringList& looked) {
        QStringList files;
        for (const QString& url : urls)
            files << url.left(url.indexOf(QLatin1Char('#')));
        MissingProtoFile& missing = m_missingProtoFiles[files.join(QLatin1Char('\n'))];
        if (missing.note < 0) {
            missing.note = static_cast<int>(m_notes.size());
            m_notes << QString();
        }
        if (!missing.names.contains(name))
            missing.names << name;
        for (const QString& place : looked) {
            if (!missing.looked.contains(place))
                missing.looked << place;
        }
        m_notes[missing.note] =
            Text(
                "The EXTERNPROTO file \"%1\" was not found; the world is drawn without %2. "
                "Looked for:\n%3")
                .arg(files.join(QStringLiteral("\", \"")), missing.names.join(QStringLiteral(", ")),
                     missing.looked.join(QLatin1Char('\n')));
    }

    static bool IsStandIn(SoNode* node) {
        if (!node || !node->isOfType(SoVRMLGroup::getClassTypeId()))
            return false;
        const SoMFNode& children = static_cast<SoVRMLGroup*>(node)->children;
        return children.getNum() == 1 && children[0] &&
               children[0]->isOfType(SoVRMLWorldInfo::getClassTypeId()) &&
               static_cast<SoVRMLWorldInfo*>(children[0])->title.getValue() == kStandInTitle;
    }

    // A stand-in's instance where a node of a kind is wanted (a Shape's appearance or geometry,
    // an Appearance's material) would be taken for that kind: such fields are emptied. In a list
    // of children an instance stays, an empty Group, so that a Switch's choices keep their places.
    static void LeaveOutStandIns(SoNode* root) {
        std::vector<SoNode*> todo{root};
        std::set<SoNode*> seen{root};
        while (!todo.empty()) {
            SoNode* node = todo.back();
            todo.pop_back();
            SoFieldList fields;
            node->getFields(fields);
            for (int i = 0; i < fields.getLength(); ++i) {
                SoField* field = fields[i];
                if (field->isOfType(SoSFNode::getClassTypeId())) {
                    auto* single = static_cast<SoSFNode*>(field);
                    if (IsStandIn(single->getValue()))
                        single->setValue(nullptr);
                    else if (SoNode* child = single->getValue(); child && seen.insert(child).second)
                        todo.push_back(child);
                } else if (field->isOfType(SoMFNode::getClassTypeId())) {
                    const auto* list = static_cast<SoMFNode*>(field);
                    for (int k = 0; k < list->getNum(); ++k) {
                        if (SoNode* child = (*list)[k]; child && seen.insert(child).second)
                            todo.push_back(child);
                    }
                }
            }
        }
    }

    // The local file a URL names, tried against the folder of the file being read, then the
    // current folder; empty (and the places tried added to looked) when there is none.
    QString FirstFile(const QString& url, QStringList* looked) const {
        QString path = url.trimmed();
        if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            path = QUrl(path).toLocalFile();
        } else if (path.contains(QLatin1String("://")) || path.startsWith(QLatin1String("urn:"))) {
            *looked << Text("%1 (only local files are read)").arg(path);
            return {};
        } else {
            path = QUrl::fromPercentEncoding(path.toUtf8());
        }
        if (path.isEmpty())
            return {};
        QStringList candidates;
        if (QFileInfo(path).isAbsolute()) {
            candidates << QDir::cleanPath(path);
        } else {
            if (!m_chain.empty())
                candidates << QDir::cleanPath(
                    QFileInfo(m_chain.back()).dir().absoluteFilePath(path));
            const QString here = QDir::cleanPath(QDir::current().absoluteFilePath(path));
            if (!candidates.contains(here))
                candidates << here;
        }
        for (const QString& candidate : candidates) {
            if (QFileInfo(candidate).isFile())
                return candidate;
        }
        *looked << candidates;
        return {};
    }

    static SoProto* FindProto(SoVRMLGroup* root, const QByteArray& name) {
        SoSearchAction search;
        const SoPathList& paths = SearchAllOfType(search, root, SoProto::getClassTypeId());
        for (int i = 0; i < paths.getLength(); ++i) {
            auto* proto = static_cast<SoProto*>(FoundNode(paths[i]));
            if (name.isEmpty() || name == proto->getProtoName().getString())
                return proto;  // the file's root keeps it until the whole world is read
        }
        return nullptr;
    }

    // Reads one file of the world (cached: a file named twice is read once), with the Inlines
    // in it; levelsAbove is how deep the place that includes it nests.
    SoVRMLGroup* ReadFile(const QString& path, int levelsAbove) {
        QString canonical = QFileInfo(path).canonicalFilePath();
        if (canonical.isEmpty())
            canonical = QDir::cleanPath(path);
        if (const auto again = std::find(m_chain.begin(), m_chain.end(), canonical);
            again != m_chain.end()) {
            QStringList cycle(again, m_chain.end());
            cycle << canonical;
            Refuse(Text("The world includes itself: %1").arg(cycle.join(QStringLiteral(" -> "))));
            return nullptr;
        }
        if (static_cast<int>(m_chain.size()) > m_limits.inlineDepth) {
            Refuse(Text("The world's files include each other more than %1 deep (at %2).")
                       .arg(m_limits.inlineDepth)
                       .arg(canonical));
            return nullptr;
        }
        if (auto cached = m_files.find(canonical); cached != m_files.end()) {
            m_nodes += cached->second.nodes;
            if (m_nodes > m_limits.nodes)
                Refuse(TooManyNodes());
            return m_refusal.isEmpty() ? cached->second.root : nullptr;
        }

        // Read no more than the budget allows, and only from a regular file: a device or a pipe
        // may never end, or never begin.
        const std::int64_t room = m_limits.bytes - m_bytes;
        QString error;
        const std::optional<QByteArray> read = ReadRegularFile(canonical, room, &error);
        if (!read) {
            m_missing << Text("%1: %2").arg(canonical, error);
            return nullptr;
        }
        const QByteArray& text = *read;
        m_bytes += text.size();
        if (text.size() > room) {
            Refuse(Text("The world is larger than %1 (with the files it includes); "
                        "the view reads no more (at %2).")
                       .arg(Megabytes(m_limits.bytes), canonical));
            return nullptr;
        }
        // Coin unpacks a gzip or bzip2 file by itself, after the checks below have looked only at
        // the packed bytes: such a file is refused.
        if (text.startsWith("\x1f\x8b") || text.startsWith("BZ")) {
            Refuse(Text("The world is compressed (gzip or bzip2); the view reads plain VRML97 "
                        "text only (at %1).")
                       .arg(canonical));
            return nullptr;
        }
        // Coin reads a file without the header as Open Inventor, or as nothing at all.
        if (!text.startsWith("#VRML V2.0 utf8")) {
            const QString why = Text(
                                    "%1 is not a VRML97 file (it does not begin with "
                                    "\"#VRML V2.0 utf8\").")
                                    .arg(canonical);
            if (m_chain.empty())
                Refuse(why);
            else
                m_notes << why;
            return nullptr;
        }
        ScanLimits limits;
        limits.nesting = m_limits.nesting - levelsAbove;
        limits.nodes = m_limits.nodes - m_nodes;
        limits.stringBytes = m_limits.stringBytes - m_spent.stringBytes;
        limits.numbers = m_limits.numbers - m_spent.numbers;
        limits.uses = m_limits.uses - m_spent.uses;
        limits.instances = m_limits.instances - m_spent.instances;
        limits.imageBytes = m_limits.imageBytes;
        const WorldScan scan = ScanWorld(std::string_view(text.constData(), text.size()), limits);
        if (!scan.problem.empty()) {
            if (scan.nodes > m_limits.nodes - m_nodes)
                Refuse(Text("%1 (%2)").arg(TooManyNodes(), canonical));
            else
                Refuse(Text("The world is not read: %1 in %2%3.")
                           .arg(QString::fromStdString(scan.problem), canonical,
                                m_chain.empty() ? QString()
                                                : QStringLiteral(" (with the files "
                                                                 "before it)")));
            return nullptr;
        }
        m_nodes += scan.nodes;
        m_spent.stringBytes += scan.stringBytes;
        m_spent.numbers += scan.numbers;
        m_spent.uses += scan.uses;
        m_spent.instances += scan.instances;

        const QByteArray safe = WithoutSpecialFiles(text, canonical);

        // Relative URLs of images are looked for in the file's folder, then the current one.
        const QByteArray folder = QFile::encodeName(QFileInfo(canonical).absolutePath());
        m_chain.push_back(canonical);
        m_declared.push_back({ExternProtos(std::string_view(safe.constData(), safe.size())), 0});
        SoInput::addDirectoryFirst(folder.constData());
        SoInput input;
        input.setBuffer(safe.constData(), static_cast<size_t>(safe.size()));
        SoVRMLGroup* root = nullptr;
        {
            const GeometryLines lines(&input);
            root = SoDB::readAllVRML(&input);
            if (root) {
                root->ref();
                LeaveOutStandIns(root);
                const GeometryMends mends = MendGeometry(root, lines, canonical);
                if (!mends.refusal.isEmpty())
                    Refuse(mends.refusal);
                m_notes << mends.notes;
                m_gridPoints += mends.generatedPoints;
                if (m_gridPoints > m_limits.gridPoints)
                    Refuse(Text("The world's ElevationGrids and Extrusions make more than %1 "
                                "points (at %2).")
                               .arg(m_limits.gridPoints)
                               .arg(canonical));
            }
        }
        SoInput::removeDirectory(folder.constData());
        if (root && m_refusal.isEmpty()) {
            GiveViewpointsVrmlDefaults(root);
            ReadInlines(root, levelsAbove);
        }
        m_chain.pop_back();
        m_declared.pop_back();
        m_files[canonical] = File{root, scan.nodes};
        return m_refusal.isEmpty() ? root : nullptr;
    }

    // Coin opens an ImageTexture's file while it reads the node, before any check of ours: a
    // string that names a FIFO, a device or a socket is emptied first (its length and lines
    // kept), so that the texture is drawn without it instead of the reader waiting on it.
    QByteArray WithoutSpecialFiles(const QByteArray& text, const QString& file) {
        QByteArray safe = text;
        const QDir folder = QFileInfo(file).dir();
        const SbStringList& coinFolders = SoInput::getDirectories();
        for (const QuotedString& quoted :
             Strings(std::string_view(text.constData(), static_cast<std::size_t>(text.size())))) {
            if (quoted.size < 3 || quoted.size > 4098)
                continue;
            QString name = QString::fromUtf8(text.constData() + quoted.at + 1,
                                             static_cast<qsizetype>(quoted.size - 2));
            if (name.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
                name = QUrl(name).toLocalFile();
            if (name.isEmpty())
                continue;
            QStringList candidates{name, folder.absoluteFilePath(name),
                                   QDir::current().absoluteFilePath(name)};
            for (int i = 0; i < coinFolders.getLength(); ++i)
                candidates
                    << QDir(QString::fromUtf8(coinFolders[i]->getString())).absoluteFilePath(name);
            const bool special =
                std::any_of(candidates.begin(), candidates.end(), [](const QString& candidate) {
                    struct stat info {};
                    return ::stat(QFile::encodeName(candidate).constData(), &info) == 0 &&
                           !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
                });
            if (!special)
                continue;
            safe.replace(
                static_cast<qsizetype>(quoted.at), static_cast<qsizetype>(quoted.size),
                QByteArray("\"\"") + QByteArray(static_cast<qsizetype>(quoted.size - 2), ' '));
            m_notes << Text(
                           "\"%1\" at line %2 of %3 is not a regular file; the world is drawn "
                           "without it.")
                           .arg(name)
                           .arg(quoted.line)
                           .arg(file);
        }
        return safe;
    }

    // Coin's Viewpoint stands at the origin unless told otherwise; VRML97's stands at 0 0 10.
    static void GiveViewpointsVrmlDefaults(SoNode* root) {
        SoSearchAction search;
        const SoPathList& paths = SearchAllOfType(search, root, SoVRMLViewpoint::getClassTypeId());
        for (int i = 0; i < paths.getLength(); ++i) {
            auto* viewpoint = static_cast<SoVRMLViewpoint*>(FoundNode(paths[i]));
            if (viewpoint->position.isDefault())
                viewpoint->position.setValue(0.0f, 0.0f, 10.0f);
        }
    }

    void ReadInlines(SoNode* root, int levelsAbove) {
        SoSearchAction search;
        const SoPathList& paths = SearchAllOfType(search, root, SoVRMLInline::getClassTypeId());
        for (int i = 0; i < paths.getLength() && m_refusal.isEmpty(); ++i) {
            auto* inlined = static_cast<SoVRMLInline*>(FoundNode(paths[i]));
            if (inlined->getChildData() || inlined->url.getNum() == 0)
                continue;
            // Each node level is about two levels of the text (its braces and its children's).
            const int levels = levelsAbove + 2 * FullLength(paths[i]);
            QStringList looked;
            bool found = false;
            for (int u = 0; u < inlined->url.getNum() && !found && m_refusal.isEmpty(); ++u) {
                const QString file =
                    FirstFile(QString::fromUtf8(inlined->url[u].getString()), &looked);
                if (file.isEmpty())
                    continue;
                found = true;
                if (SoVRMLGroup* child = ReadFile(file, levels)) {
                    inlined->setChildData(child);
                    inlined->setFullURLName(SbString(file.toUtf8().constData()));
                }
            }
            if (!found && !looked.isEmpty()) {
                m_notes << Text("The Inline \"%1\" was not found. Looked for:\n%2")
                               .arg(QString::fromUtf8(inlined->url[0].getString()),
                                    looked.join(QLatin1Char('\n')));
            }
        }
    }

    QString TooManyNodes() const {
        return Text(
                   "The world makes more than %1 nodes (with the files it includes); "
                   "the view reads no more.")
            .arg(m_limits.nodes);
    }

    void Refuse(const QString& reason) {
        if (m_refusal.isEmpty())
            m_refusal = reason;
    }

    WorldLimits m_limits;
    std::vector<QString> m_chain;  // canonical paths of the files being read, outermost first
    std::vector<Declarations> m_declared;  // the EXTERNPROTOs of each file of m_chain
    std::map<QString, File> m_files;
    std::int64_t m_bytes = 0;
    std::int64_t m_nodes = 0;
    WorldScan m_spent;  // the budget's counts, all files so far
    std::int64_t m_gridPoints = 0;
    QString m_refusal;
    QStringList m_missing;  // files without which Coin could not read the world
    struct MissingProtoFile {
        int note = -1;  // its place in m_notes
        QStringList names;
        QStringList looked;
    };
    std::map<QString, MissingProtoFile> m_missingProtoFiles;  // by the URLs without their names
    std::vector<SoVRMLGroup*> m_standIns;                     // referenced roots of the stand-ins
    QStringList m_notes;
    QString m_complaints;
};

SoProto* FetchExternProto(SoInput*, const SbString* urls, const int count, void*) {
    return theReader ? theReader->FetchExternProto(urls, count) : nullptr;
}

}  // namespace

void PrepareCoinReading() {
    NoteGeometryLines();
    SoVRMLInline::setReadAsSoFile(FALSE);
    SoProto::setFetchExternProtoCallback(&FetchExternProto, nullptr);
    SbImage::addReadImageCB(&ReadImageWithQt, nullptr);
}

WorldRead ReadWorld(const QString& path, const WorldLimits& limits) {
    InitCoin();
    WorldReader reader(limits);
    return reader.Read(path);
}

}  // namespace vrmlview
