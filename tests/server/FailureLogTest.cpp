// The log of storage failures during service: each kind once, at once; then counted, in one line at most every
// 10 s, and what is left counted when it closes.
#include "FailureLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

TEST(FailureLog, EachKindOnceThenCountedAtMostEveryTenSeconds) {
    std::vector<std::string> lines;
    int64_t now = 1'000'000;
    auto log = std::make_unique<server::FailureLog>([&](const std::string& line) { lines.push_back(line); },
                                                    [&] { return now; });
    const std::string full = "database or disk is full";
    log->note("commit", full);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "runner-server: storage failed in commit: " + full + " (further failures of this kind are counted)");
    for (int i = 0; i < 3; ++i) {
        now += 1000;
        log->note("commit", full);
    }
    EXPECT_EQ(lines.size(), 1u) << "counted, not written";
    now += 1000;
    log->note("updateMember", full); // another kind: at once
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("runner-server: storage failed in updateMember: " + full, 0), 0u) << lines[1];

    now += 9'999; // 10 s less a millisecond after the last line
    log->note("commit", full);
    EXPECT_EQ(lines.size(), 2u);
    now += 1;
    log->note("updateMember", full);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2],
              "runner-server: storage failed 5 more times: commit: " + full + " (4); updateMember: " + full + " (1)");

    now += 60'000;
    log->note("commit", full);
    ASSERT_EQ(lines.size(), 4u) << "the next failure long after is written at once";
    EXPECT_EQ(lines[3], "runner-server: storage failed 1 more time: commit: " + full + " (1)");
    log->note("commit", full);
    log.reset();
    ASSERT_EQ(lines.size(), 5u) << "what is left is written as it closes";
    EXPECT_EQ(lines[4], "runner-server: storage failed 1 more time: commit: " + full + " (1)");
}
