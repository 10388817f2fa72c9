#pragma once

#include "platform/shell.h"

#include <QString>

class QWidget;

namespace launcher {

// What the desktop shows while a product the bar started comes up: a busy pointer, a task bar
// entry that waits for the product's window.

// "Caption.Starting" of Qx.Lng, read at start-up: "%s" stands for the product's name.
extern QString StartingText;

// The icon theme names the feedback shows: the configuration tool's own, and the bar's for the
// products that bring their own icons with them, unknown to the suite.
inline constexpr const char *ConfigIcon = "org.halvane.DovraneConfiguration";
inline constexpr const char *BarIcon = "org.halvane.Quixbar";

// The feedback for a start by Button: the product's name is the button's hint.
platform::LaunchFeedback ProductFeedback(const QWidget *Button, const char *Icon);

} // namespace launcher
