#include "core/failure_log_gate.h"

#include <gtest/gtest.h>

// A sequence: each poll's outcome and whether it is logged depend on the ones before.
TEST(FailureLogGate, LogsAFailureWhenItStartsOrChangesAndTheRecoveryOnce)
{
    TFailureLogGate gate;
    EXPECT_FALSE(gate.Succeeded());  // working from the start: nothing to say
    EXPECT_TRUE(gate.Failed("Could not connect to http://a/: Connection refused"));
    EXPECT_FALSE(gate.Failed("Could not connect to http://a/: Connection refused"));
    EXPECT_TRUE(gate.Failed("Timed out fetching http://a/: Connection timed out after 5001 milliseconds"));
    EXPECT_FALSE(gate.Failed("Timed out fetching http://a/: Connection timed out after 5004 milliseconds"));
    EXPECT_TRUE(gate.Failing());
    EXPECT_TRUE(gate.Succeeded());
    EXPECT_FALSE(gate.Succeeded());
    EXPECT_FALSE(gate.Failing());
    // The same failure again after a recovery is a new occurrence.
    EXPECT_TRUE(gate.Failed("Timed out fetching http://a/: Connection timed out after 5002 milliseconds"));
    EXPECT_TRUE(gate.Failed("HTTP status 404"));
    EXPECT_TRUE(gate.Failed("HTTP status 500"));
}

// Failures that differ only in a run of four or more digits are one failure;
// shorter runs, and any other difference, make a new one.
TEST(FailureLogGate, FailuresDifferingOnlyInLongFiguresAreTheSame)
{
    struct TCase {
        const char* First;
        const char* Second;
        bool Same;
    };
    const TCase cases[] = {
        {"1234 ms", "98765 ms", true},                          // at the start
        {"after 5001", "after 5003", true},                     // at the end
        {"port 8080 refused 1234567", "port 9090 refused 7", false},  // a short run differs
        {"a1234b5678c", "a9999b1111c", true},                   // two runs between letters
        {"status 404", "status 500", false},                    // three digits are a figure of their own
        {"x12345", "x123456789012345678901234567890", true},
        {"x1234", "x123", false},
        {"\u0661\u0662\u0663\u0664 ms", "\u0665\u0666\u0667\u0668\u0669 ms", true},  // Arabic-Indic digits
        {"", "", true},
    };
    for (const TCase& c : cases) {
        TFailureLogGate gate;
        EXPECT_TRUE(gate.Failed(QString::fromUtf8(c.First))) << c.First;
        EXPECT_EQ(gate.Failed(QString::fromUtf8(c.Second)), !c.Same) << c.First << " / " << c.Second;
    }
}
