// The update check and its notice: which documents open it, its lines, its
// size and place over the window, and that only its Close button dismisses it.
#include "tests/ui/form_fixture.h"

#include "ui/update/Unit2.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>
#include <QWindow>

namespace {

// The path the form requests on a check. Serving and counting both use it, so a mismatch would
// leave every document here unread.
const std::string UpdatePath = "/livedata/radioplayerupdate.xml";

}  // namespace

class UpdateCheckTest : public FormTest {
protected:
    // Searches the form's descendants, so it finds a hidden notice as well as a visible one and
    // gives null when no check has opened any.
    TUpdateForm* Notice() const { return Form->findChild<TUpdateForm*>(); }

    void RenewForm()
    {
        Form.reset();
        Form = NewForm();
    }

    // The notice opened by a check against this update document.
    TUpdateForm* CheckWith(const QByteArray& Document)
    {
        // The document has to be in place before the check asks for it, and the notice is looked
        // up only once the documents have arrived.
        Server.ServeText(UpdatePath, Document);
        Form->CheckForUpdate();
        // An EXPECT, since an ASSERT can only be used in a function that returns void.
        EXPECT_TRUE(DocumentsArrived());
        return Notice();
    }
};

// Versions compare as text against 4: "10" loses on its first character, while "4.0" wins by being
// longer with the same start. Every child after the first becomes a line, whatever its name, which
// is why a Version in second place shows up as "5".
TEST_F(UpdateCheckTest, OnlyANewerBuildOpensTheNoticeWithItsLines)
{
    const struct {
        const char* Name;
        QByteArray Document;
        bool Opens;
        QStringList Lines;
    } rows[] = {
        {"version 5 and three lines",
         "<update><Version>5</Version><Message>one</Message><Line>two &amp; three</Line><x>four</x></update>", true,
         {"one", "two & three", "four"}},
        {"version 4.0 sorts after 4", "<update><Version>4.0</Version><Message>m</Message></update>", true, {"m"}},
        {"only a version", "<update><Version>5</Version></update>", true, {}},
        {"version second: the first child is never a line",
         "<update><Message>first</Message><Version>5</Version><Message>last</Message></update>", true, {"5", "last"}},
        {"version 4", "<update><Version>4</Version><Message>m</Message></update>", false, {}},
        {"version 10 sorts before 4", "<update><Version>10</Version></update>", false, {}},
        {"no version", "<update><Message>m</Message></update>", false, {}},
        {"not XML", "Version 5 is out", false, {}},
        {"empty", "", false, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // A notice left by an earlier row would otherwise be found again and pass for this row's
        // result.
        RenewForm();
        TUpdateForm* notice = CheckWith(row.Document);

        EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();
        ASSERT_EQ(notice != nullptr, row.Opens);
        if (!notice)
            continue;
        EXPECT_TRUE(notice->Visible());
        EXPECT_EQ(notice->UpdateMsg->Lines(), row.Lines);
    }
}

TEST_F(UpdateCheckTest, AnErrorPageOrNoServerOpensNothing)
{
    // Nothing served: the server's own error page parses, and has no Version.
    Form->CheckForUpdate();
    ASSERT_TRUE(DocumentsArrived());
    // Shows that the check did reach the server, so the missing notice comes from the answer and
    // not from a request never made.
    EXPECT_EQ(Server.CountRequests(UpdatePath), 1);
    EXPECT_TRUE(Form->XMLData.Active());
    EXPECT_EQ(Notice(), nullptr);

    // The first check left XMLData active, so finding it inactive after the second shows that a
    // failed load does not keep the earlier document.
    Server.Stop();
    Form->CheckForUpdate();
    ASSERT_TRUE(DocumentsArrived());
    EXPECT_FALSE(Form->XMLData.Active());
    EXPECT_EQ(Notice(), nullptr);
    EXPECT_TRUE(Errors.Messages.isEmpty());
}

TEST_F(UpdateCheckTest, NoticeIsBorderlessSizedFromTheWindowAndCentredOnIt)
{
    // Sized from the window's client area, centred on the window as framed.
    const struct {
        int Width;
        int Height;
        bool Shown;
    } rows[] = {{360, 591, false}, {480, 800, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.Width << " x " << row.Height);
        RenewForm();
        Form->SetClientSize(row.Width, row.Height);
        if (row.Shown) {
            Form->move(40, 30);
            Form->show();
        }
        TUpdateForm* notice = CheckWith("<update><Version>5</Version><Message>m</Message></update>");
        ASSERT_TRUE(notice);

        // A 360 x 591 window gives a notice of 310 x 391, and 480 x 800 gives 430 x 600.
        const QSize expected(row.Width - 50, row.Height - 200);
        EXPECT_TRUE(notice->isWindow());
        EXPECT_TRUE(notice->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(notice->size(), expected);
        EXPECT_EQ(QSizeF(notice->Width(), notice->Height()), QSizeF(expected));
        EXPECT_EQ(notice->geometry().center(), Form->frameGeometry().center());
        EXPECT_EQ(notice->Caption(), QStringLiteral("Form2"));
        EXPECT_EQ(notice->Label1->Text(), QStringLiteral("Update Available"));
        EXPECT_EQ(notice->UpdateOKButton->Text(), QStringLiteral("Close"));
        EXPECT_EQ(notice->UpdateOKButton->palette().color(QPalette::ButtonText), QColor(0xF5, 0xF5, 0xF5));
        // The heading on top, the button along the foot, the lines between.
        const qreal w = expected.width();
        const qreal h = expected.height();
        // For the 310 x 391 notice the heading ends at 49, the lines take 303 and the button
        // starts at 352, so the three stack without gap or overlap.
        EXPECT_EQ(notice->Label1->BoundsRect(), QRectF(0, 0, w, 49));
        EXPECT_EQ(notice->UpdateOKButton->BoundsRect(), QRectF(100, h - 39, w - 200, 39));
        EXPECT_EQ(notice->UpdateMsg->BoundsRect(), QRectF(10, 49, w - 20, h - 49 - 39));
    }
}

TEST_F(UpdateCheckTest, OnlyTheCloseButtonDismissesTheNotice)
{
    TUpdateForm* notice = CheckWith("<update><Version>5</Version><Message>m</Message></update>");
    ASSERT_TRUE(notice);
    ASSERT_TRUE(notice->Visible());
    EXPECT_FALSE(CloseButtonPressed);

    // The desktop's close command and the Escape key leave it open.
    EXPECT_FALSE(notice->close());
    // close() returning false means the close was refused; the visibility is checked separately.
    EXPECT_TRUE(notice->Visible());
    QTest::keyClick(notice, Qt::Key_Escape);
    EXPECT_TRUE(notice->Visible());

    // Hidden any other way, it comes straight back.
    notice->hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice->Visible(); }, 2000));

    // A real click: the notice is a window of its own over the main window, and hit-tests as one.
    QTest::mouseClick(notice->UpdateOKButton, Qt::LeftButton);
    EXPECT_TRUE(CloseButtonPressed);
    EXPECT_FALSE(notice->Visible());
    // A notice that restores itself after hide() could do so from a queued event. These passes
    // give such an event its chance to run before the notice is checked again.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(notice->Visible());
    // Kept until its owner goes.
    EXPECT_EQ(Notice(), notice);
}

TEST_F(UpdateCheckTest, TheNoticeIsTransientForTheWindowCentredOnItAndStaysInFront)
{
    Form->move(60, 40);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    TUpdateForm* notice = CheckWith("<update><Version>5</Version><Message>m</Message></update>");
    ASSERT_TRUE(notice);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(notice));

    // The desktop keeps a dialog that is transient for a window above it.
    EXPECT_EQ(notice->windowType(), Qt::Dialog);
    ASSERT_NE(notice->windowHandle(), nullptr);
    EXPECT_EQ(notice->windowHandle()->transientParent(), Form->windowHandle());
    EXPECT_EQ(notice->size(), QSize(310, 391));
    EXPECT_EQ(notice->geometry().center(), Form->frameGeometry().center());

    // Minimised on its own by the desktop: restored at once.
    notice->setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notice->isMinimized() && notice->isVisible(); }, 2000));

    // Minimised with the main window: it stays away while the window does, and
    // comes back over it with the window.
    Form->showMinimized();
    notice->setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(notice->isMinimized());
    Form->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notice->isMinimized() && notice->isVisible(); }, 2000));

    // Close still dismisses it, and nothing brings it back.
    QTest::mouseClick(notice->UpdateOKButton, Qt::LeftButton);
    EXPECT_FALSE(notice->Visible());
    Form->showMinimized();
    Form->showNormal();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(notice->Visible());
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();
}

TEST_F(UpdateCheckTest, AVersionOrLineHoldingMarkupEndsTheReload)
{
    const struct {
        const char* Name;
        QByteArray Document;
    } rows[] = {
        {"version", "<update><Version><b>5</b></Version></update>"},
        {"line", "<update><Version>5</Version><Message>new <b>now</b></Message></update>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        RenewForm();
        // The messages are not part of the form and outlive its renewal; uncleared, the second row
        // would count two.
        Errors.Messages.clear();
        // A stream address that is never opened: the reload ends before playback.
        ServeConfig("<radioplayer><config><stream>http://127.0.0.1:1/never</stream></config></radioplayer>");
        Server.ServeText(UpdatePath, row.Document);
        RunStartup();

        // One error is reported and progress stays at 15. In the second row the version is newer,
        // yet no notice remains once a line fails.
        EXPECT_EQ(Errors.Messages.size(), 1);
        EXPECT_EQ(Form->LoadProgress->Value(), 15);
        EXPECT_EQ(Notice(), nullptr);
    }
}

TEST_F(UpdateCheckTest, DemoStationAnnouncesANewerBuildOnlyWhenAsked)
{
    const struct {
        const char* Folder;
        // The number of lines expected, or -1 for no notice at all; 0 would mean a notice without
        // lines.
        int Lines;
    } rows[] = {{"station", -1}, {"announce-update", 4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Folder);
        RenewForm();
        // Read from the source tree, so editing the demo documents can change this result.
        QFile file(QStringLiteral(TOLVANE_SOURCE_DIR "/demo/%1/livedata/radioplayerupdate.xml").arg(row.Folder));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        TUpdateForm* notice = CheckWith(file.readAll());
        EXPECT_TRUE(Errors.Messages.isEmpty());
        ASSERT_EQ(notice != nullptr, row.Lines >= 0);
        if (notice) {
            EXPECT_EQ(notice->UpdateMsg->Lines().size(), row.Lines);
            for (const QString& line : notice->UpdateMsg->Lines())
                EXPECT_FALSE(line.trimmed().isEmpty());
        }
    }
}
