#pragma once

#include <QString>

// Draws the launcher's pictures into folder (and, when preview is given, a sheet of them all to
// look at). False when a picture could not be written.
bool drawLauncherArtwork(const QString &folder, const QString &preview);

// Draws the configuration tool's pictures, the vendor logo among them, into folder. False when a
// picture could not be written.
bool drawConfigArtwork(const QString &folder);
