#include "playback/CAirStatus.h"
#include "playback/CReconnectBackoff.h"
#include "playback/IcecastRequest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ReconnectBackoffTest, WaitsDoubleFromTwoSecondsToAMinuteAndStartAgainAfterAReset) {
    CReconnectBackoff backoff;
    std::vector<int> waits;
    for (int i = 0; i < 8; ++i) {
        waits.push_back(backoff.NextSeconds());
    }
    EXPECT_EQ(waits, (std::vector<int>{2, 4, 8, 16, 32, 60, 60, 60}));
    backoff.Reset();
    EXPECT_EQ(backoff.NextSeconds(), 2);
}

struct StatusCase {
    CAirStatus::Stream stream;
    bool recording;
    long long seconds;
    int retry;
    const char* text;
};

class AirStatusTextTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(AirStatusTextTest, TellsTheOperatorWhatTheBroadcastDoes) {
    const StatusCase& c = GetParam();
    CAirStatus status;
    status.stream = c.stream;
    status.bRecording = c.recording;
    status.nShowSeconds = c.seconds;
    status.nRetrySeconds = c.retry;
    EXPECT_EQ(status.Text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    States, AirStatusTextTest,
    ::testing::Values(
        StatusCase{CAirStatus::kOnAir, true, 5025, 0, "On air 1:23:45"},
        StatusCase{CAirStatus::kOnAir, false, 36000 + 59, 0, "On air 10:00:59"},
        StatusCase{CAirStatus::kConnecting, false, 1, 0, "Connecting to the stream server..."},
        StatusCase{CAirStatus::kRetrying, true, 90, 8, "Stream lost; trying again in 8 s"},
        StatusCase{CAirStatus::kPasswordRefused, true, 90, 16,
                   "Stream password refused; trying again in 16 s"},
        StatusCase{CAirStatus::kStreamOff, true, 61, 0, "Recording 0:01:01"},
        StatusCase{CAirStatus::kStreamOff, false, 61, 0, ""}));

TEST(IcecastRequestTest, TitleUpdateIsTheAdminMetadataCallWithEncodedTitleAndBasicAuth) {
    EXPECT_EQ(IcecastRequest::Base64("source:hackme"), "c291cmNlOmhhY2ttZQ==");
    EXPECT_EQ(IcecastRequest::Base64("ab"), "YWI=");
    EXPECT_EQ(IcecastRequest::Base64("abc"), "YWJj");
    EXPECT_EQ(IcecastRequest::UrlEncode("Björk - It's Oh So Quiet & more/1"),
              "Bj%C3%B6rk%20-%20It%27s%20Oh%20So%20Quiet%20%26%20more%2F1");
    EXPECT_EQ(IcecastRequest::TitleUpdate("radio", 8000, "/live", "source", "hackme", "A & B"),
              "GET /admin/metadata?mount=%2Flive&mode=updinfo&song=A%20%26%20B&charset=UTF-8 "
              "HTTP/1.0\r\nHost: radio:8000\r\nAuthorization: Basic c291cmNlOmhhY2ttZQ==\r\n"
              "User-Agent: Mixorel\r\n\r\n");
}

} // namespace
