// Shared main of the tests that need an application object. The application is
// created only after GoogleTest has read its flags, because test discovery runs
// this binary with --gtest_list_tests at build time.
#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    // Headless by default; a developer may still point the tests at a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The web engine refuses to run as root with its sandbox on; tests only.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Nor may a window of the tests keep the machine awake: its login manager
    // is out of reach (tests that need one offer their own on a private bus).
    if (qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS"))
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tolvane-tests-reach-no-system-bus");
    // The media back end must not play into the machine's speakers in tests.
    if (qEnvironmentVariableIsEmpty("TOLVANE_AUDIO_OUTPUT"))
        qputenv("TOLVANE_AUDIO_OUTPUT", "null");

    // As the player does: no OpenGL asked for at start; the web engine module,
    // loaded after the application exists, sets up what it needs.
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
