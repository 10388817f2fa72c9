/*
 * Builds the launch feedback for a bar-started product, naming it by its button's hint.
 */
#include "Starts.h"

#include "platform/widgets/form.h"

namespace launcher {

QString StartingText;

platform::LaunchFeedback ProductFeedback(const QWidget *Button, const char *Icon)
{
    const QString Name = platform::hint(Button);
    QString Description = StartingText;
    // Replaces every "%s"; a caption without one is shown unchanged.
    Description.replace(QLatin1String("%s"), Name);
    return {Name, Description, QString::fromLatin1(Icon)};
}

} // namespace launcher
