// Pictures of the whole screen for a look by eye, as a run on a real (virtual) X server shows it.
#pragma once

#include <string>

// Saves the primary screen as a PNG file. X's grabs leave the mouse pointer out, so with
// withCursor the cursor showing at the pointer (the override cursor, else the one of the widget
// under it; a plain arrow for the toolkit's own shapes) is drawn in at its hot spot. False when
// there is no screen or the file could not be written.
bool GrabScreenPng(const std::string& path, bool withCursor);
