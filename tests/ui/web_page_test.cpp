// The in-app web page with the real web engine, loaded from its module only
// when a page is shown. Few tests, since the engine costs seconds and a few
// hundred megabytes to start.
#include "tests/support/environment_variable.h"
#include "tests/support/fresh_process.h"
#include "tests/support/log_capture.h"
#include "tests/support/mapped_libraries.h"
#include "tests/support/sanitizer_build.h"
#include "tests/ui/menu_fixture.h"
#include "ui/main/desktop_integration.h"
#include "ui/toolkit/web_engine_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QOpenGLContext>
#include <QTemporaryDir>

#include <signal.h>
#include <unistd.h>

#include <algorithm>

namespace {

// The web engine's libraries mapped into this process.
QStringList MappedEngineLibraries()
{
    return MappedLibraries({"libQt6WebEngine"});
}

// Qt's image plug-ins (JPEG, GIF, SVG, TIFF...) mapped into this process.
QStringList MappedImagePlugins()
{
    QStringList plugins = MappedLibraries({"libq"});
    plugins.erase(std::remove_if(plugins.begin(), plugins.end(),
                                 [](const QString& Path) { return !Path.contains(QLatin1String("/imageformats/")); }),
                  plugins.end());
    return plugins;
}

// What drawing with OpenGL maps: Mesa's drivers, its LLVM compiler, the GL vendor libraries.
QStringList MappedOpenGLDrivers()
{
    return MappedLibraries({"libLLVM", "_dri.so", "libGLX_mesa", "libEGL_mesa", "libglapi", "libgallium"});
}

// Points the module loader at other folders for one test.
class ModuleFolders {
public:
    explicit ModuleFolders(const QStringList& Folders) { TWebEngineLoader::SetSearchFolders(Folders); }
    ~ModuleFolders() { TWebEngineLoader::SetSearchFolders({}); }
    ModuleFolders(const ModuleFolders&) = delete;
    ModuleFolders& operator=(const ModuleFolders&) = delete;
};

// The web engine's page processes started by this process: forked by its
// zygote, so they are this process's grandchildren and still carry the
// zygote's command line.
QList<int> PageProcesses()
{
    const auto parentOf = [](int Pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(Pid));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray text = stat.readAll();
        // After the command's name in parentheses: the state, then the parent.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 1 ? fields[1].toInt() : -1;
    };
    const int self = int(QCoreApplication::applicationPid());
    QList<int> pages;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!commandLine.open(QIODevice::ReadOnly) || !commandLine.readAll().contains("QtWebEngineProcess"))
            continue;
        const int parent = parentOf(pid);
        if (parent > 1 && parent != self && parentOf(parent) == self)
            pages.append(pid);
    }
    return pages;
}

}  // namespace

class WebPageTest : public MenuTest {
protected:
    void SetUp() override
    {
#ifdef TOLVANE_THREAD_SANITIZER
        // The engine's own threads share data under Chromium's locks, which
        // the sanitizer cannot see; nothing of ours runs on them.
        GTEST_SKIP() << "the web engine is not built with the thread sanitizer";
#endif
        MenuTest::SetUp();
    }
};

TEST_F(WebPageTest, AnInAppLinkStartsTheEngineOnlyWhenAPageIsShown)
{
    Server.ServeText("/pages/blog.html", "<html><body><h1>Studio blog</h1></body></html>", "text/html");
    const QString page = Server.URL("pages/blog.html");
    Form->AddMenuTile(Form->HTMLPage, QStringLiteral("Blog"), QString(), page);
    ShowWindow();
    ShowMenu();
    // The blank page of the menu needs no engine.
    EXPECT_EQ(Form->WebBrowser1->View(), nullptr);

    Tile(0)->Click();
    QWidget* view = Form->WebBrowser1->View();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->parentWidget(), Form->WebBrowser1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server.CountRequests("/pages/blog.html") == 1; }, 20000));
    EXPECT_EQ(Form->WebBrowser1->ViewURL(), QUrl(page));
    EXPECT_EQ(view->size(), Form->WebBrowser1->size());
    EXPECT_EQ(Form->WebBrowser1->UnavailableMessage(), nullptr);

    // Back on the menu the page is dropped, so the tile loads it afresh.
    Form->MenuButtonClick(nullptr);
    EXPECT_EQ(Form->WebBrowser1->ViewURL(), QUrl(QStringLiteral("about:blank")));
    Tile(0)->Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server.CountRequests("/pages/blog.html") == 2; }, 20000));
    EXPECT_EQ(Form->WebBrowser1->View(), view);
}

TEST_F(WebPageTest, APageWhoseProcessIsKilledSaysWhyAndTheNextVisitLoadsItAgain)
{
    Server.ServeText("/pages/blog.html", "<html><body><h1>Studio blog</h1></body></html>", "text/html");
    Form->AddMenuTile(Form->HTMLPage, QStringLiteral("Blog"), QString(), Server.URL("pages/blog.html"));
    ShowWindow();
    ShowMenu();
    Tile(0)->Click();
    ASSERT_TRUE(Form->WebBrowser1->View());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server.CountRequests("/pages/blog.html") == 1; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !PageProcesses().isEmpty(); }, 20000));

    TLogCapture log("tolvane.ui");
    for (const int page : PageProcesses())
        ::kill(page, SIGKILL);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Form->WebBrowser1->UnavailableMessage() && Form->WebBrowser1->UnavailableMessage()->isVisible(); },
        20000));
    const QString said = Form->WebBrowser1->UnavailableMessage()->text();
    EXPECT_TRUE(said.startsWith(QLatin1String("This page cannot be shown here: the web engine's page process")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QLatin1String("killed")) || said.contains(QLatin1String("crashed"))) << said.toStdString();
    EXPECT_TRUE(log.AnyContains({QStringLiteral("cannot be shown"), QStringLiteral("/pages/blog.html")}))
        << log.Messages().join('\n').toStdString();

    // Back to the menu and to the page: it loads again in a new page process.
    Form->MenuButtonClick(nullptr);
    EXPECT_FALSE(Form->WebBrowser1->UnavailableMessage()->isVisible());
    Tile(0)->Click();
    EXPECT_FALSE(Form->WebBrowser1->UnavailableMessage()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Server.CountRequests("/pages/blog.html") == 2; }, 20000));
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

// Runs only in the fresh process that the test below starts: a process that
// has shown a web page before cannot tell what showing none maps.
TEST_F(WebPageTest, DISABLED_InFreshProcessEngineLibrariesAreMappedOnlyForAPage)
{
    // The window's icon, as the player's start gives it.
    SetApplicationIdentity();
    EXPECT_EQ(MappedEngineLibraries(), QStringList()) << "with the window built";
    // Nothing of OpenGL either: the window draws without it, and the contexts
    // the engine shares are set up by its module.
    EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr);

    Server.ServeText("/pages/blog.html", "<html><body>Studio blog</body></html>", "text/html");
    Form->AddMenuTile(Form->HTMLPage, QStringLiteral("Blog"), QString(), Server.URL("pages/blog.html"));
    Form->AddMenuTile(Form->ContactsPage, QStringLiteral("Contacts"), QString(), QString());
    ShowWindow();
    ShowMenu();
    Tile(1)->Click();
    ASSERT_TRUE(Form->ContactsPage->Visible());
    Form->MenuButtonClick(nullptr);   // blanks the browser
    EXPECT_EQ(MappedEngineLibraries(), QStringList()) << "with the menu, a page and the blank web page shown";
    EXPECT_EQ(MappedOpenGLDrivers(), QStringList()) << "with the menu, a page and the blank web page shown";
    // Its own pictures and icon are PNGs read by Qt itself: no image plug-in.
    EXPECT_EQ(MappedImagePlugins(), QStringList()) << "with the menu, a page and the blank web page shown";
    EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr);

    Tile(0)->Click();
    ASSERT_TRUE(Form->WebBrowser1->View());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server.CountRequests("/pages/blog.html") == 1; }, 20000));
    EXPECT_TRUE(MappedEngineLibraries().join(' ').contains(QLatin1String("libQt6WebEngineCore.so")))
        << "with a web page shown: " << MappedEngineLibraries().join(' ').toStdString();
    // The engine composes with contexts shared with the window's from then on.
    EXPECT_NE(QOpenGLContext::globalShareContext(), nullptr);
}

TEST(WebEngineMappingTest, APlayerThatShowsNoWebPageMapsNoneOfTheEngine)
{
#ifdef TOLVANE_THREAD_SANITIZER
    GTEST_SKIP() << "the web engine is not built with the thread sanitizer";
#endif
    RunDisabledTestInFreshProcess("WebPageTest.DISABLED_InFreshProcessEngineLibrariesAreMappedOnlyForAPage");
}

TEST_F(WebPageTest, WithoutItsModuleThePageSaysSoAndTheRestOfThePlayerWorks)
{
    struct Row {
        const char* Name;
        QByteArray ModuleFileContent;   // empty: no file at all
    };
    const Row rows[] = {
        {"a folder without the module", {}},
        {"a file that is not a module", "not a shared library\n"},
    };
    Server.ServeText("/pages/blog.html", "<html><body>Studio blog</body></html>", "text/html");
    Form->AddMenuTile(Form->HTMLPage, QStringLiteral("Blog"), QString(), Server.URL("pages/blog.html"));
    Form->AddMenuTile(Form->ContactsPage, QStringLiteral("Contacts"), QString(), QString());
    ShowWindow();
    ShowMenu();

    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        if (!row.ModuleFileContent.isEmpty()) {
            QFile file(folder.filePath(TWebEngineLoader::ModuleFileName()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.ModuleFileContent);
        }
        const ModuleFolders folders({folder.path()});
        TLogCapture log("tolvane.ui");

        Tile(0)->Click();
        EXPECT_TRUE(Form->HTMLPage->Visible());
        EXPECT_FALSE(Form->MenuPage->Visible());
        EXPECT_EQ(Form->WebBrowser1->View(), nullptr);
        QLabel* message = Form->WebBrowser1->UnavailableMessage();
        ASSERT_TRUE(message);
        EXPECT_FALSE(message->isHidden());
        EXPECT_TRUE(message->text().contains(QLatin1String("cannot be shown")));
        EXPECT_EQ(message->geometry(), Form->WebBrowser1->rect());
        EXPECT_TRUE(TWebEngineLoader::LoadError().contains(folder.path()));
        // Why, on the page and in the log, with the address.
        EXPECT_TRUE(message->text().startsWith(QLatin1String("This page cannot be shown here: ")))
            << message->text().toStdString();
        EXPECT_TRUE(message->text().contains(folder.path())) << message->text().toStdString();
        EXPECT_TRUE(log.AnyContains({QStringLiteral("cannot be shown"), folder.path(), QStringLiteral("/pages/blog.html")}))
            << log.Messages().join('\n').toStdString();

        // The menu, the pages and the blank page go on as before.
        Form->MenuButtonClick(nullptr);
        EXPECT_TRUE(Form->MenuPage->Visible());
        EXPECT_FALSE(Form->HTMLPage->Visible());
        EXPECT_TRUE(message->isHidden());
        Tile(1)->Click();
        EXPECT_TRUE(Form->ContactsPage->Visible());
        Form->MenuButtonClick(nullptr);
        EXPECT_EQ(Server.CountRequests("/pages/blog.html"), 0);
    }
}

TEST_F(WebPageTest, AsRootWithTheSandboxOnThePageSaysWhyItIsNotShown)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the engine's sandbox refuses only the system administrator";
    // As the shipped player runs: nothing turns the sandbox off.
    const EnvironmentVariable disableSandbox("QTWEBENGINE_DISABLE_SANDBOX");
    const EnvironmentVariable chromiumFlags("QTWEBENGINE_CHROMIUM_FLAGS");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    TLogCapture log("tolvane.ui");

    Server.ServeText("/pages/blog.html", "<html><body>Studio blog</body></html>", "text/html");
    Form->AddMenuTile(Form->HTMLPage, QStringLiteral("Blog"), QString(), Server.URL("pages/blog.html"));
    ShowWindow();
    ShowMenu();
    Tile(0)->Click();
    EXPECT_TRUE(Form->HTMLPage->Visible());
    // No engine: as root with its sandbox on it would end the whole player.
    EXPECT_EQ(Form->WebBrowser1->View(), nullptr);
    QLabel* message = Form->WebBrowser1->UnavailableMessage();
    ASSERT_TRUE(message);
    EXPECT_FALSE(message->isHidden());
    EXPECT_TRUE(message->text().startsWith(QLatin1String("This page cannot be shown here: ")));
    EXPECT_TRUE(message->text().contains(QLatin1String("root"))) << message->text().toStdString();
    EXPECT_TRUE(log.AnyContains({QStringLiteral("cannot be shown"), QStringLiteral("root")}))
        << log.Messages().join('\n').toStdString();
    EXPECT_EQ(Server.CountRequests("/pages/blog.html"), 0);

    // Back on the menu the message goes with the page.
    Form->MenuButtonClick(nullptr);
    EXPECT_TRUE(message->isHidden());
}
