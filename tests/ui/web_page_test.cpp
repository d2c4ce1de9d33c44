// The in-app web page with the real web engine: one test, since the engine
// costs seconds and a few hundred megabytes to start.
#include "tests/ui/menu_fixture.h"

#include <QWebEngineView>

TEST_F(MenuTest, AnInAppLinkStartsTheEngineOnlyWhenAPageIsShown)
{
    Server.ServeText("/pages/blog.html", "<html><body><h1>Studio blog</h1></body></html>", "text/html");
    const QString page = Server.URL("pages/blog.html");
    Form->AddMenuTile(Form->HTMLPage, QStringLiteral("Blog"), QString(), page);
    ShowWindow();
    ShowMenu();
    // The blank page of the menu needs no engine.
    EXPECT_EQ(Form->WebBrowser1->View(), nullptr);

    Tile(0)->Click();
    QWebEngineView* view = Form->WebBrowser1->View();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->parentWidget(), Form->WebBrowser1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server.CountRequests("/pages/blog.html") == 1; }, 20000));
    EXPECT_EQ(view->url(), QUrl(page));
    EXPECT_EQ(view->size(), Form->WebBrowser1->size());

    // Back on the menu the page is dropped, so the tile loads it afresh.
    Form->MenuButtonClick(nullptr);
    EXPECT_EQ(view->url(), QUrl(QStringLiteral("about:blank")));
    Tile(0)->Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server.CountRequests("/pages/blog.html") == 2; }, 20000));
    EXPECT_EQ(Form->WebBrowser1->View(), view);
}
