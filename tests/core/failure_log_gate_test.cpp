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
