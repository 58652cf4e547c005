#include "settings/CBroadcastSettings.h"
#include "settings/CMemorySettingsStore.h"
#include "settings/SettingsKeys.h"

#include <gtest/gtest.h>

namespace {

struct UrlCase {
    const char* url;
    bool ok;
    const char* host;
    int port;
    const char* mount;
    const char* user;
    const char* password;
};

class StreamUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(StreamUrlTest, ReadsServerMountAndCredentials) {
    const UrlCase& c = GetParam();
    CBroadcastSettings settings;
    const CBroadcastSettings before = settings;
    ASSERT_EQ(settings.ParseStreamUrl(c.url), c.ok);
    if (!c.ok) {
        EXPECT_EQ(settings.m_strHost, before.m_strHost);
        EXPECT_EQ(settings.m_strMount, before.m_strMount);
        return;
    }
    EXPECT_EQ(settings.m_strHost, c.host);
    EXPECT_EQ(settings.m_nPort, c.port);
    EXPECT_EQ(settings.m_strMount, c.mount);
    EXPECT_EQ(settings.m_strUser, c.user);
    EXPECT_EQ(settings.m_strPassword, c.password);
}

INSTANTIATE_TEST_SUITE_P(
    Urls, StreamUrlTest,
    ::testing::Values(UrlCase{"icecast://dj:s3cret@radio.example:8010/live.mp3", true,
                              "radio.example", 8010, "/live.mp3", "dj", "s3cret"},
                      UrlCase{"icecast://source:p@ss:word@127.0.0.1:8000/a/b", true, "127.0.0.1",
                              8000, "/a/b", "source", "p@ss:word"},
                      UrlCase{"icecast://radio.example/live", true, "radio.example", 8000, "/live",
                              "source", ""},
                      UrlCase{"icecast://dj@radio.example:9000/live", true, "radio.example", 9000,
                              "/live", "dj", ""},
                      UrlCase{"http://radio.example:8000/live", false, "", 0, "", "", ""},
                      UrlCase{"icecast://radio.example:8000", false, "", 0, "", "", ""},
                      UrlCase{"icecast://radio.example:80x0/live", false, "", 0, "", "", ""},
                      UrlCase{"icecast://radio.example:70000/live", false, "", 0, "", "", ""},
                      UrlCase{"icecast://:pw@radio.example/live", false, "", 0, "", "", ""},
                      UrlCase{"icecast:///live", false, "", 0, "", "", ""}));

// The settings come back as saved, except the password, which never reaches the store.
TEST(BroadcastSettingsTest, SavedSettingsLoadBackWithoutThePassword) {
    CMemorySettingsStore store;
    CBroadcastSettings saved;
    saved.ParseStreamUrl("icecast://dj:secret@radio.example:8010/night.ogg");
    saved.m_strStreamName = "Night shift";
    saved.m_strGenre = "Jazz";
    saved.m_nFormat = CBroadcastSettings::kOpus;
    saved.m_nBitrateKbps = 96;
    saved.m_bRecord = true;
    saved.m_nRecordFormat = CBroadcastSettings::kRecordFlac;
    saved.m_nRecordSplit = CBroadcastSettings::kSplitShow;
    saved.m_strRecordFolder = "/srv/shows";
    ASSERT_TRUE(saved.Save(store));

    CBroadcastSettings loaded;
    ASSERT_TRUE(loaded.Load(store));
    EXPECT_EQ(loaded.m_strHost, "radio.example");
    EXPECT_EQ(loaded.m_nPort, 8010);
    EXPECT_EQ(loaded.m_strMount, "/night.ogg");
    EXPECT_EQ(loaded.m_strUser, "dj");
    EXPECT_EQ(loaded.m_strPassword, "");
    EXPECT_EQ(loaded.m_strStreamName, "Night shift");
    EXPECT_EQ(loaded.m_strGenre, "Jazz");
    EXPECT_EQ(loaded.m_nFormat, CBroadcastSettings::kOpus);
    EXPECT_EQ(loaded.m_nBitrateKbps, 96);
    EXPECT_TRUE(loaded.m_bRecord);
    EXPECT_EQ(loaded.m_nRecordFormat, CBroadcastSettings::kRecordFlac);
    EXPECT_EQ(loaded.m_nRecordSplit, CBroadcastSettings::kSplitShow);
    EXPECT_EQ(loaded.m_strRecordFolder, "/srv/shows");
    EXPECT_EQ(store.GetProfileString(SettingsKeys::kSectionBroadcast, "password", "none"), "none");
}

// Values a hand-edited file may hold fall back to the defaults.
TEST(BroadcastSettingsTest, OutOfRangeValuesReadAsDefaults) {
    CMemorySettingsStore store;
    const std::string_view section = SettingsKeys::kSectionBroadcast;
    store.WriteProfileInt(section, SettingsKeys::kBroadcastPort, 0);
    store.WriteProfileInt(section, SettingsKeys::kBroadcastFormat, 7);
    store.WriteProfileInt(section, SettingsKeys::kBroadcastBitrate, 100);
    store.WriteProfileInt(section, SettingsKeys::kBroadcastRecordFormat, -1);
    store.WriteProfileString(section, SettingsKeys::kBroadcastMount, "live");
    CBroadcastSettings loaded;
    loaded.Load(store);
    EXPECT_EQ(loaded.m_nPort, 8000);
    EXPECT_EQ(loaded.m_nFormat, CBroadcastSettings::kMp3);
    EXPECT_EQ(loaded.m_nBitrateKbps, 128);
    EXPECT_EQ(loaded.m_nRecordFormat, CBroadcastSettings::kRecordVorbis);
    EXPECT_EQ(loaded.m_strMount, "/live");
}

} // namespace
