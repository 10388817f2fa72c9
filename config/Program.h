#pragma once

#include <functional>

class QWidget;

namespace config {

// Makes the tool's pictures available (the artwork is linked into a static library).
void InitConfigResources();

// Gives a form of the tool the tool's window icon.
void SetToolIcon(QWidget *Form);

// Test seams (see platform/application.h), emptied by ResetConfigToolForTests():
// runs inside the start-up's guarded reads of the resolutions; a test makes the reader fail by
// throwing from it.
extern std::function<void()> ResolutionReadHook;
// Runs inside the guarded step of OpenWelcome; a test makes that step fail by throwing.
extern std::function<void()> WelcomeHook;

} // namespace config
