#pragma once

#include "platform/widgets/form.h"
#include "ui_Welcome.h"

namespace config {

// The small window that shows the product, its version, the user and the company while the tool
// starts.
class TWelcomeForm : public platform::Form, public Ui::TWelcomeForm
{
    Q_OBJECT
public:
    TWelcomeForm();

private:
    void FormShow();
};

// The Welcome window, or nullptr before OpenWelcome made it.
extern TWelcomeForm *WelcomeForm;

// Makes, fills and shows the Welcome window without waiting, painted completely, and sets the
// hourglass cursor. Title is the product shown and the section its values are read from. When
// the window cannot be made or filled, shows fatal error 1 instead.
void OpenWelcome(const QString &Title);
// Hides the Welcome window and puts the arrow cursor back.
void CloseWelcome();

// Forgets the Welcome window (the application object deletes it).
void ResetWelcomeForTests();

} // namespace config
