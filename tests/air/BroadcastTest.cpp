// The broadcast against a real Icecast 2 server: what a listener hears, the titles, a
// server that goes away and comes back, a refused password, recordings cut short, and
// the level meter's readings.
#include "IcecastServer.h"
#include "StreamAnalysis.h"
#include "platform/air/CGstLevelTap.h"
#include "platform/air/CGstRecorderTap.h"
#include "playback/CAirStatus.h"
#include "settings/CBroadcastSettings.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::vector<double> kToneHz = {440, 660, 880};
constexpr int kWindowMs = 50;
constexpr int kRate = 8000;

bool HaveTools() {
    return IcecastServer::Available() && TestFiles::HaveTool("ffmpeg") &&
           TestFiles::HaveTool("ffprobe");
}

// The feeder as a child process with its output in a file; answers its pid.
pid_t StartFeeder(const std::string& arguments, const std::string& outPath) {
    const std::string command = std::string("exec ") + MIXOREL_AIR_FEEDER + " " + arguments +
                                " > " + TestFiles::ShellQuote(outPath) + " 2>&1";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

int WaitExit(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The tones of the runs; silence (-1) only at the very start or end (before the first
// song sounds, after the last fades out), a gap anywhere else.
std::vector<int> Tones(const std::vector<StreamAnalysis::Run>& runs) {
    std::vector<int> tones;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const bool edge = i == 0 || i + 1 == runs.size();
        if (runs[i].nTone >= 0 || !edge) {
            tones.push_back(runs[i].nTone);
        }
    }
    return tones;
}

// Every tone follows the one before in the loop's order 0, 1, 2, 0... (a gap, -1, breaks
// the order).
bool InLoopOrder(const std::vector<int>& tones) {
    for (std::size_t i = 1; i < tones.size(); ++i) {
        if (tones[i - 1] < 0 || tones[i] != (tones[i - 1] + 1) % 3) {
            return false;
        }
    }
    return true;
}

std::string Describe(const std::vector<StreamAnalysis::Run>& runs) {
    std::string text;
    for (const auto& run : runs) {
        text += std::to_string(run.nTone) + "x" + std::to_string(run.nWindows) + " ";
    }
    return text;
}

bool WaitForSource(const IcecastServer& server, const std::string& mount,
                   std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!server.HasSource(mount)) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

} // namespace

// `mixorel-cli loop --stream --record`: three tones of 4 s, mixed over 1 s, looped for
// 36 s, streamed as MP3 and recorded as Ogg Vorbis; the server is stopped 10 s in and
// started again 2 s later.
TEST(BroadcastTest, LoopStreamsTonesInOrderWithTitlesRejoinsARestartedServerAndRecordsAll) {
    if (!HaveTools() || !TestFiles::HaveTool("lame")) {
        GTEST_SKIP() << "icecast2, curl, lame or ffmpeg missing";
    }
    TempDir dir;
    const std::string serverDir = dir.File("server");
    const std::string recordDir = dir.File("shows");
    fs::create_directories(serverDir);
    std::string create = std::string(MIXOREL_CLI) + " playlist create " +
                         TestFiles::ShellQuote(dir.File("list.qmx"));
    const char* const names[] = {"A", "B", "C"};
    for (std::size_t i = 0; i < kToneHz.size(); ++i) {
        const std::string song = dir.File(std::string("tone") + names[i] + ".mp3");
        ASSERT_TRUE(TestFiles::WriteSineMp3(song, 4, static_cast<int>(kToneHz[i]),
                                            std::string("--scale 0.5 --ta Test --tt 'Tone ") +
                                                names[i] + "'"));
        create += " " + TestFiles::ShellQuote(song);
    }
    ASSERT_EQ(TestFiles::Run(create + " > /dev/null"), 0);
    fs::create_directories(dir.File("config/Mixorel"));
    std::ofstream(dir.File("config/Mixorel/Mixorel.ini"))
        << "[internal]\nmixseconds=1\nmixspeed=20\nusemixer=1\n";

    IcecastServer server(serverDir);
    ASSERT_TRUE(server.Start()) << ReadText(serverDir + "/icecast.out");
    const std::string mount = "/live.mp3";
    const std::string url = "icecast://source@127.0.0.1:" + std::to_string(server.Port()) + mount;
    const auto started = std::chrono::steady_clock::now();
    ChildProcess loop;
    ASSERT_TRUE(loop.Start(
        {MIXOREL_CLI, "loop", "--stream", url, "--record", recordDir, dir.File("list.qmx")},
        dir.File("loop.out"),
        {{"MIXOREL_AUDIO_SINK", "fakesink sync=true"},
         {"MIXOREL_STREAM_PASSWORD", IcecastServer::kSourcePassword},
         {"XDG_CONFIG_HOME", dir.File("config")},
         {"MIXOREL_HOME", dir.File("home")}}));
    ASSERT_TRUE(WaitForSource(server, mount, 5s)) << ReadText(dir.File("loop.out"));
    StreamListener listener(server.Url(mount), dir.File("heard"));

    std::this_thread::sleep_until(started + 10s);
    server.Stop();
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(server.Start());
    const auto restarted = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitForSource(server, mount, 10s)) << ReadText(dir.File("loop.out"));
    const auto rejoinSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - restarted).count();
    EXPECT_LT(rejoinSeconds, 10.0);

    std::this_thread::sleep_until(started + 36s);
    EXPECT_TRUE(loop.Stop(SIGINT, 20000ms)) << "the loop did not stop on SIGINT";
    const double runSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    listener.Stop();
    const std::string said = ReadText(dir.File("loop.out"));
    EXPECT_NE(said.find("mixorel-cli: On air 0:00:0"), std::string::npos) << said;
    EXPECT_NE(said.find("mixorel-cli: Stream lost; trying again in"), std::string::npos) << said;

    // What the listener heard: the tones in the loop's order within each connection, and
    // the titles (as the title template makes them) changing with them.
    std::size_t heardRuns = 0;
    std::size_t titleChanges = 0;
    for (const std::string& heard : listener.Captures()) {
        const auto capture = StreamAnalysis::ReadIcy(heard + ".head", heard + ".body");
        const std::string audio = heard + ".mp3";
        std::ofstream(audio, std::ios::binary)
            .write(reinterpret_cast<const char*>(capture.audio.data()),
                   static_cast<std::streamsize>(capture.audio.size()));
        const auto runs =
            StreamAnalysis::Runs(StreamAnalysis::ToneTrack(StreamAnalysis::DecodeMono(audio, kRate),
                                                           kRate, kToneHz, kWindowMs),
                                 4);
        EXPECT_TRUE(InLoopOrder(Tones(runs))) << heard << ": " << Describe(runs);
        heardRuns += runs.size();
        std::string last;
        for (const auto& title : capture.titles) {
            if (title.strTitle.empty() || title.strTitle == last) {
                continue;
            }
            EXPECT_TRUE(title.strTitle.starts_with("Test - Tone ")) << title.strTitle;
            if (!last.empty()) {
                const char before = last.back();
                EXPECT_EQ(title.strTitle.back(), before == 'C' ? 'A' : before + 1)
                    << last << " -> " << title.strTitle;
                ++titleChanges;
            }
            last = title.strTitle;
        }
    }
    EXPECT_GE(heardRuns, 6U);
    EXPECT_GE(titleChanges, 4U);

    // The recording went on through the server's absence: one file of the whole run, the
    // tones in order with no silence between them.
    const auto files = FilesIn(recordDir);
    ASSERT_EQ(files.size(), 1U);
    EXPECT_NEAR(StreamAnalysis::ProbeSeconds(files[0]), runSeconds, 1.0);
    const auto track = StreamAnalysis::ToneTrack(StreamAnalysis::DecodeMono(files[0], kRate), kRate,
                                                 kToneHz, kWindowMs);
    const auto runs = StreamAnalysis::Runs(track, 1);
    const auto tones = Tones(runs);
    EXPECT_TRUE(InLoopOrder(tones)) << Describe(runs);
    EXPECT_GE(tones.size(), 10U) << Describe(runs);
    EXPECT_EQ(tones.front(), 0);
}

// A wrong password: the status says so, the message comes once, the recording goes on.
TEST(BroadcastTest, RefusedPasswordIsToldOnceAndTheRecordingGoesOn) {
    if (!HaveTools()) {
        GTEST_SKIP() << "icecast2, curl or ffmpeg missing";
    }
    TempDir dir;
    fs::create_directories(dir.File("server"));
    IcecastServer server(dir.File("server"));
    ASSERT_TRUE(server.Start());
    const std::string url =
        "icecast://source:wrong@127.0.0.1:" + std::to_string(server.Port()) + "/live.mp3";
    const pid_t feeder =
        StartFeeder("--stream " + url + " --record " + TestFiles::ShellQuote(dir.File("shows")) +
                        " 440:4:'Tone A' 660:3:'Tone B'",
                    dir.File("feeder.out"));
    EXPECT_EQ(WaitExit(feeder), 0);
    const std::string said = ReadText(dir.File("feeder.out"));
    EXPECT_NE(said.find("status: Stream password refused; trying again in 2 s"), std::string::npos)
        << said;
    EXPECT_NE(said.find("trying again in 4 s"), std::string::npos) << said;
    const std::string message = CAirStatus::PasswordRefusedText();
    EXPECT_EQ(said.find(message), said.rfind(message));
    EXPECT_NE(said.find(message), std::string::npos);
    EXPECT_FALSE(server.HasSource("/live.mp3"));
    const auto files = FilesIn(dir.File("shows"));
    ASSERT_EQ(files.size(), 1U);
    EXPECT_NEAR(StreamAnalysis::ProbeSeconds(files[0]), 7.0, 1.0);
}

// Ogg Vorbis listeners get the title as a new comment header, which Icecast writes into
// the stream when the title call comes.
TEST(BroadcastTest, OggVorbisStreamCarriesTheTitlesInOrder) {
    if (!HaveTools()) {
        GTEST_SKIP() << "icecast2, curl or ffmpeg missing";
    }
    TempDir dir;
    fs::create_directories(dir.File("server"));
    IcecastServer server(dir.File("server"));
    ASSERT_TRUE(server.Start());
    const std::string mount = "/live.ogg";
    const std::string url = "icecast://source:" + std::string(IcecastServer::kSourcePassword) +
                            "@127.0.0.1:" + std::to_string(server.Port()) + mount;
    const pid_t feeder = StartFeeder("--stream " + url +
                                         " --stream-format vorbis 440:3:'Tone A' "
                                         "660:3:'Tone B' 880:3:'Tone C'",
                                     dir.File("feeder.out"));
    ASSERT_TRUE(WaitForSource(server, mount, 5s)) << ReadText(dir.File("feeder.out"));
    StreamListener listener(server.Url(mount), dir.File("heard"));
    EXPECT_EQ(WaitExit(feeder), 0);
    listener.Stop();
    const auto captures = listener.Captures();
    ASSERT_FALSE(captures.empty());
    const std::string heard = ReadText(captures.front() + ".body");
    const std::size_t b = heard.find("title=Tone B");
    const std::size_t c = heard.find("title=Tone C");
    EXPECT_NE(b, std::string::npos);
    EXPECT_NE(c, std::string::npos);
    EXPECT_LT(b, c);
    const auto runs = StreamAnalysis::Runs(
        StreamAnalysis::ToneTrack(StreamAnalysis::DecodeMono(captures.front() + ".body", kRate),
                                  kRate, kToneHz, kWindowMs),
        4);
    EXPECT_TRUE(InLoopOrder(Tones(runs))) << Describe(runs);
}

// A recording cut off by the death of its process still plays up to about the cut.
class RecordingCutOffTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RecordingCutOffTest, FileOfAKilledRecorderPlaysToNearTheCut) {
    if (!HaveTools()) {
        GTEST_SKIP() << "ffmpeg missing";
    }
    TempDir dir;
    const pid_t feeder = StartFeeder(std::string("--record-format ") + GetParam() + " --record " +
                                         TestFiles::ShellQuote(dir.File("shows")) + " 440:20:A",
                                     dir.File("feeder.out"));
    std::this_thread::sleep_for(5s);
    ::kill(feeder, SIGKILL);
    WaitExit(feeder);
    const auto files = FilesIn(dir.File("shows"));
    ASSERT_EQ(files.size(), 1U);
    const auto samples = StreamAnalysis::DecodeMono(files[0], kRate);
    const double seconds = static_cast<double>(samples.size()) / kRate;
    EXPECT_GT(seconds, 3.0) << files[0];
    EXPECT_LT(seconds, 5.5) << files[0];
    const auto runs =
        StreamAnalysis::Runs(StreamAnalysis::ToneTrack(samples, kRate, kToneHz, kWindowMs), 2);
    ASSERT_EQ(runs.size(), 1U) << Describe(runs);
    EXPECT_EQ(runs[0].nTone, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, RecordingCutOffTest, ::testing::Values("ogg", "flac", "mp3"));

// A new file each "hour" (a second here): the files follow one another with every sample
// in exactly one of them.
TEST(BroadcastTest, RecorderSplitsIntoFilesThatTogetherHoldTheWholeMix) {
    if (!HaveTools()) {
        GTEST_SKIP() << "ffmpeg missing";
    }
    TempDir dir;
    CGstRecorderTap recorder(dir.File("shows"), CBroadcastSettings::kRecordFlac,
                             CBroadcastSettings::kSplitHour);
    recorder.SetSplitFrames(48000);
    std::string error;
    ASSERT_TRUE(recorder.Start(error)) << error;
    constexpr std::size_t kFrames = 480;
    std::vector<float> block(kFrames * 2);
    double phase = 0;
    for (int n = 0; n < 350; ++n) { // 3.5 s of the mix at about ten times real time
        for (std::size_t f = 0; f < kFrames; ++f) {
            block[2 * f] = block[2 * f + 1] = static_cast<float>(0.5 * std::sin(phase));
            phase += 2 * std::numbers::pi * 440 / 48000;
        }
        recorder.OnMixBlock(block.data(), kFrames);
        std::this_thread::sleep_for(1ms);
    }
    recorder.Stop();
    const auto files = FilesIn(dir.File("shows"));
    ASSERT_EQ(files.size(), 4U);
    std::size_t samples = 0;
    for (const std::string& file : files) {
        const auto decoded = StreamAnalysis::DecodeMono(file, 48000);
        EXPECT_GT(decoded.size(), 0U) << file;
        samples += decoded.size();
    }
    EXPECT_EQ(samples, 350U * kFrames);
}

// A sine of amplitude 0.5 reads -6 dB peak and -9 dB RMS, 20 readings a second.
TEST(BroadcastTest, LevelTapReadsPeakAndRmsTwentyTimesASecond) {
    CGstLevelTap tap;
    ASSERT_TRUE(tap.Start());
    constexpr std::size_t kFrames = 480;
    std::vector<float> block(kFrames * 2);
    double phase = 0;
    for (int n = 0; n < 100; ++n) { // one second of the mix
        for (std::size_t f = 0; f < kFrames; ++f) {
            block[2 * f] = block[2 * f + 1] = static_cast<float>(0.5 * std::sin(phase));
            phase += 2 * std::numbers::pi * 1000 / 48000;
        }
        tap.OnMixBlock(block.data(), kFrames);
    }
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (tap.Read().nCount < 20 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    const CGstLevelTap::Reading reading = tap.Read();
    EXPECT_NEAR(static_cast<double>(reading.nCount), 20.0, 1.0);
    for (int channel = 0; channel < 2; ++channel) {
        EXPECT_NEAR(reading.peakDb[channel], -6.02, 0.2);
        EXPECT_NEAR(reading.rmsDb[channel], -9.03, 0.2);
    }
}
