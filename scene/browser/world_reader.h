// Reads a VRML97 world and the files it draws in (Inline, EXTERNPROTO) with Coin's reader, the
// way a browser resolves them: a relative URL against the folder of the file that names it,
// then against the current folder. Every file is checked before Coin sees it, so a world that
// would overflow the reader's stack, include itself or take minutes and gigabytes to load is
// refused with the reason instead; its geometry is checked (and mended) before anything draws
// it. Only regular files are read (a FIFO or a device would hold the reader), each with a bound.
#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

class SoNode;

namespace vrmlview {

// What reading may cost, scaled so that the largest world within them reads in a few seconds
// and a few hundred MB; the crane's world and ordinary VRML97 examples are far inside.
struct WorldLimits {
    int nesting = 1000;                  // levels of { } and [ ], counted through Inlines
    int inlineDepth = 16;                // files inside files
    std::int64_t bytes = 32 << 20;       // all the world's files together
    std::int64_t nodes = 100000;         // all files together, PROTO instances expanded
    std::int64_t stringBytes = 2 << 20;  // all strings, each charged 64 bytes more
    std::int64_t numbers = 2000000;      // coordinates, indices, colours, ... all files
    std::int64_t uses = 50000;           // all files
    std::int64_t instances = 10000;      // PROTO instances, all files
    std::int64_t imageBytes = 16 << 20;  // one PixelTexture, or one image file's pixels
    std::int64_t gridPoints = 1000000;   // points the ElevationGrids and Extrusions make
};

struct WorldRead {
    SoNode* world = nullptr;  // one reference for the caller; null when the world was not read
    QString error;            // why not
    QStringList notes;        // what was left out of a world that was read (a missing Inline)
};

WorldRead ReadWorld(const QString& path, const WorldLimits& limits = {});

// Sets Coin's reading up the way ReadWorld needs it: Inlines and EXTERNPROTOs are fetched by
// us, images are decoded with Qt. Called once, after SoDB::init.
void PrepareCoinReading();

}  // namespace vrmlview
