/*
 * Starts this same executable again with a filter for one test and judges the child by its exit
 * and its output.
 */
#include "tests/support/fresh_process.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

void RunDisabledTestInFreshProcess(const char* Test, const QProcessEnvironment& Environment, int TimeoutMs)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setProcessEnvironment(Environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + QString::fromLatin1(Test),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForFinished(TimeoutMs)) << Test << " did not end";
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A run whose filter matches no test can also exit with 0, so the output must show that one
    // test passed.
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
}
