// Replacing a file so that it is either the old file or the whole new one, never a part of either:
// the new content goes into a temporary file beside it, is synced to the disk, and is renamed over
// the old file only when every write has succeeded. Its temporary files (".NAME.saving.*") exist
// only while the save holds FILE.lock, so the next save removes those a killed one left.
#pragma once

#include <functional>
#include <string>

struct AtomicSaveOptions {
    // Start the temporary file as a copy of the current file, so that values the writer does not
    // touch are kept (the per-user store); otherwise it starts empty.
    bool keepCurrentContent = true;
    // How long to wait for another program's FILE.lock before giving up.
    int lockTimeoutMs = 3000;
    // Make the file's folder when it is missing (the per-user store's, on a first save).
    bool makeFolder = false;
};

// Fills a temporary file, given by its path, with the new content; empty when that worked,
// otherwise the reason it did not.
using FillTemporaryFile = std::function<std::string(const std::string& temporaryPath)>;

// Replaces the file at path (through links: the file a link names) with what fill writes.
// The target is never deleted or emptied first and keeps its permissions. Returns an empty text
// on success, otherwise the reason, and then the old file is as it was.
std::string SaveFileAtomically(const std::string& path, const FillTemporaryFile& fill,
                               const AtomicSaveOptions& options = {});
