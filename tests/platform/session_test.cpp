// The choice of windowing platform before the application object exists.
#include "platform/session.h"
#include "support/environment.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <optional>

using testsupport::EnvironmentGuard;

// Each row: the session's variables, whether xcb is chosen, and the platform variable after.
TEST(Session, PrefersXcbOnWaylandWithXWayland)
{
    const struct
    {
        const char *name;
        // A nullopt leaves the variable unset and "" sets it empty, and the rows tell these apart:
        // an empty DISPLAY does not lead to xcb, while an empty QT_QPA_PLATFORM still counts as
        // the user's choice.
        std::optional<QByteArray> wayland, display, qpaPlatform;
        bool chosen;
        std::optional<QByteArray> platformAfter;
    } cases[] = {
        {"Wayland with XWayland", "wayland-0", ":0", std::nullopt, true, "xcb;wayland"},
        {"Wayland without XWayland", "wayland-0", std::nullopt, std::nullopt, false, std::nullopt},
        {"Wayland with an empty DISPLAY", "wayland-0", "", std::nullopt, false, std::nullopt},
        {"plain X11", std::nullopt, ":0", std::nullopt, false, std::nullopt},
        {"the user's choice stands", "wayland-0", ":0", "wayland", false, "wayland"},
        {"an empty choice is still a choice", "wayland-0", ":0", "", false, ""},
        {"no display at all", std::nullopt, std::nullopt, std::nullopt, false, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The guards are declared inside the loop, so they are destroyed at the end of each row.
        EnvironmentGuard wayland("WAYLAND_DISPLAY", c.wayland);
        EnvironmentGuard display("DISPLAY", c.display);
        EnvironmentGuard qpaPlatform("QT_QPA_PLATFORM", c.qpaPlatform);
        EXPECT_EQ(platform::preferPositionableWindows(), c.chosen);
        // The variable is read back as an optional so that unset and set-but-empty compare
        // differently; the row "an empty choice is still a choice" expects "".
        const std::optional<QByteArray> after = qEnvironmentVariableIsSet("QT_QPA_PLATFORM")
            ? std::optional<QByteArray>(qgetenv("QT_QPA_PLATFORM"))
            : std::nullopt;
        EXPECT_EQ(after, c.platformAfter);
        // Taken back, the environment is the user's again.
        platform::forgetPlatformChoice();
        // In the row "Wayland with XWayland" the variable held "xcb;wayland" before
        // forgetPlatformChoice and must be unset afterwards, because that row gave none.
        EXPECT_EQ(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"), c.qpaPlatform.has_value());
        if (c.qpaPlatform) {
            EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), *c.qpaPlatform);
        }
    }
}
