// `mixorel-cli loop`: a playlist looping on a machine without a display.
//
// Threads: the loop driver and the scheduler run their own threads and start songs
// through the printing link below; the main thread waits for the loop to end or for a
// stop signal, which only counts up an atomic.
#include "cli/LoopCommand.h"

#include "catalogue/CLoopState.h"
#include "catalogue/CMixorel2001Doc.h"
#include "catalogue/CPlayedSongs.h"
#include "catalogue/CPlaylistFile.h"
#include "cli/AirLoader.h"
#include "cli/GstBackendLoader.h"
#include "cli/LoudnessSetup.h"
#include "cli/SettingsStoreLoader.h"
#include "platform/air/IAirStation.h"
#include "playback/ApplyPlayerSettings.h"
#include "playback/CMCIPlayer.h"
#include "playback/CPlayListThreadFactory.h"
#include "playback/CPlayLog.h"
#include "playback/CPlayerLink.h"
#include "playback/CScheduleListThread.h"
#include "playback/CSystemLoopClock.h"
#include "settings/CBroadcastSettings.h"
#include "settings/CSharedSettings.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr const char* kUsage =
    "usage: mixorel-cli loop [--from N] [--no-mix] [--schedule] [--log FILE]\n"
    "                        [--stream icecast://USER:PASSWORD@HOST:PORT/MOUNT]\n"
    "                        [--stream-format mp3|vorbis|opus] [--bitrate KBPS]\n"
    "                        [--record FOLDER] [--record-format ogg|flac|mp3] PLAYLIST.qmx\n"
    "  loops the playlist from line N (0-based) with the settings of the program;\n"
    "  --stream sends the mix to an Icecast server (the password may come from\n"
    "  $MIXOREL_STREAM_PASSWORD instead), --record records it to files in FOLDER;\n"
    "  Ctrl+C stops the loop and fades the song out.\n";

constexpr const char* kStreamPasswordVariable = "MIXOREL_STREAM_PASSWORD";

constexpr auto kPollPeriod = 50ms;
constexpr auto kFadeOutLimit = 30s;
constexpr std::uint32_t kLoopToken = 1;

std::atomic<int> g_nLoopSignals{0};

extern "C" void OnLoopSignal(int) {
    g_nLoopSignals.fetch_add(1);
}

struct LoopOptions {
    int nFrom = 0;
    bool bNoMix = false;
    bool bSchedule = false;
    std::string log;
    std::string playlist;
    std::string stream;       // icecast:// URL
    std::string streamFormat; // "mp3", "vorbis", "opus"
    int nBitrateKbps = 0;
    std::string record;       // folder
    std::string recordFormat; // "ogg", "flac", "mp3"
};

// The broadcast settings of the store with the command line's choices over them; false
// when a choice is not understood.
bool ApplyAirOptions(const LoopOptions& options, CBroadcastSettings& air) {
    air.m_bStream = !options.stream.empty();
    air.m_bRecord = !options.record.empty();
    if (air.m_bStream) {
        if (!air.ParseStreamUrl(options.stream)) {
            return false;
        }
        const char* password = std::getenv(kStreamPasswordVariable);
        if (air.m_strPassword.empty() && password != nullptr) {
            air.m_strPassword = password;
        }
    }
    if (!options.streamFormat.empty()) {
        const std::string& format = options.streamFormat;
        if (format != "mp3" && format != "vorbis" && format != "opus") {
            return false;
        }
        air.m_nFormat = format == "opus"     ? CBroadcastSettings::kOpus
                        : format == "vorbis" ? CBroadcastSettings::kVorbis
                                             : CBroadcastSettings::kMp3;
    }
    if (options.nBitrateKbps != 0) {
        if (!CBroadcastSettings::IsOfferedBitrate(options.nBitrateKbps)) {
            return false;
        }
        air.m_nBitrateKbps = options.nBitrateKbps;
    }
    if (air.m_bRecord) {
        air.m_strRecordFolder = options.record;
    }
    if (!options.recordFormat.empty()) {
        const std::string& format = options.recordFormat;
        if (format != "ogg" && format != "flac" && format != "mp3") {
            return false;
        }
        air.m_nRecordFormat = format == "flac"  ? CBroadcastSettings::kRecordFlac
                              : format == "mp3" ? CBroadcastSettings::kRecordMp3
                                                : CBroadcastSettings::kRecordVorbis;
    }
    return true;
}

std::optional<LoopOptions> ParseLoopOptions(const std::vector<std::string>& args) {
    LoopOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--no-mix") {
            options.bNoMix = true;
        } else if (arg == "--schedule") {
            options.bSchedule = true;
        } else if (arg == "--log" && i + 1 < args.size()) {
            options.log = args[++i];
        } else if (arg == "--stream" && i + 1 < args.size()) {
            options.stream = args[++i];
        } else if (arg == "--stream-format" && i + 1 < args.size()) {
            options.streamFormat = args[++i];
        } else if (arg == "--bitrate" && i + 1 < args.size()) {
            options.nBitrateKbps = std::atoi(args[++i].c_str());
        } else if (arg == "--record" && i + 1 < args.size()) {
            options.record = args[++i];
        } else if (arg == "--record-format" && i + 1 < args.size()) {
            options.recordFormat = args[++i];
        } else if (arg == "--from" && i + 1 < args.size()) {
            char* end = nullptr;
            const long value = std::strtol(args[++i].c_str(), &end, 10);
            if (args[i].empty() || *end != '\0' || value < 0 || value > 0x7FFFFFFF) {
                return std::nullopt;
            }
            options.nFrom = static_cast<int>(value);
        } else if (options.playlist.empty() && !arg.starts_with('-')) {
            options.playlist = arg;
        } else {
            return std::nullopt;
        }
    }
    if (options.playlist.empty()) {
        return std::nullopt;
    }
    return options;
}

// Messages of the document go to stderr; a failed start is remembered for the status.
class StderrPrompt : public IUserPrompt {
public:
    void Message(const std::string& text) override {
        std::fprintf(stderr, "mixorel-cli: %s\n", text.c_str());
        if (text == CMixorel2001Doc::kPlayerMissingText ||
            text == CMixorel2001Doc::kNothingPlayableText) {
            m_bStartFailed = true;
        }
    }
    Answer Question(const std::string& /*text*/, bool /*withCancel*/) override {
        return kAnswerYes;
    }
    DuplicateAnswer DuplicateQuestion(const std::string&, const std::string&) override {
        return kYesToAll;
    }
    bool SongData(std::string&, std::string&) override { return false; }

    std::atomic<bool> m_bStartFailed{false};
};

// The player link of the document, printing a line as each song starts: the time since
// the loop began, the song now playing and the one marked next.
class PrintingLink : public IPlayerLink {
public:
    PrintingLink(IPlayerLink& inner, CMixorel2001Doc& doc) : m_inner(inner), m_doc(doc) {}

    bool IsConnected() override { return m_inner.IsConnected(); }
    bool Connect() override { return m_inner.Connect(); }
    bool IsActive() override { return m_inner.IsActive(); }
    bool Stop() override { return m_inner.Stop(); }
    bool FadeStop() override { return m_inner.FadeStop(); }
    bool Skip() override { return m_inner.Skip(); }

    // Called by the document with its lock held, at the position of the starting mode
    // (the scheduler holds the loop while it starts a region's song).
    bool PlayLogged(const std::string& path) override {
        if (!m_inner.PlayLogged(path)) {
            return false;
        }
        const bool region = CLoopState::s_bHold;
        const int mode = region ? CMixorel2001Doc::kScheduleMode : CMixorel2001Doc::kLoopMode;
        const std::chrono::duration<double> at = std::chrono::steady_clock::now() - m_start;
        std::printf("%7.1f s  %s%s | next: %s\n", at.count(),
                    region ? "region: " : "now: ", path.c_str(), NextPath(mode).c_str());
        std::fflush(stdout);
        return true;
    }

private:
    // The song after the position, stepping over one region header as the loop does.
    std::string NextPath(int mode) {
        const int count = m_doc.GetCount();
        if (count == 0) {
            return {};
        }
        int index =
            (mode == CMixorel2001Doc::kLoopMode ? m_doc.GetLoopPos() : m_doc.GetSchedulePos()) + 1;
        for (int step = 0; step < 2; ++step, ++index) {
            const CSong* song = m_doc.GetSongAt(index % count);
            if (song != nullptr && !song->IsRegion()) {
                return song->GetPath();
            }
        }
        return "-";
    }

    IPlayerLink& m_inner;
    CMixorel2001Doc& m_doc;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// The broadcast of the loop: the stream's title follows the song played last (its title
// as the title template made it), and the stream's state changes are told on stderr.
class AirFollower {
public:
    explicit AirFollower(IAirStation* station) : m_pStation(station) {}

    // Main thread, every poll period.
    void Poll() {
        if (m_pStation == nullptr) {
            return;
        }
        const CPlayedSongs& played = CPlayedSongs::Shared();
        if (played.GetCount() != m_nPlayed) {
            m_nPlayed = played.GetCount();
            played.VisitLast([&](const CSong& song) { m_pStation->SetTitle(song.GetTitle()); });
        }
        const CAirStatus status = m_pStation->Status();
        if (status.stream != m_lastStream) {
            m_lastStream = status.stream;
            std::fprintf(stderr, "mixorel-cli: %s\n", status.Text().c_str());
        }
        if (m_pStation->TakePasswordRefused()) {
            std::fprintf(stderr, "mixorel-cli: %s\n", CAirStatus::PasswordRefusedText());
        }
    }

private:
    IAirStation* m_pStation;
    std::size_t m_nPlayed = 0;
    CAirStatus::Stream m_lastStream = CAirStatus::kStreamOff;
};

// Waits while the song plays (raw: to its very end) or until a new signal or the limit.
void WaitForSong(CPlayer& player, int signalsBefore, std::chrono::steady_clock::duration limit,
                 AirFollower& air) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (player.IsActive(true) && g_nLoopSignals.load() == signalsBefore &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kPollPeriod);
        air.Poll();
    }
}

int Loop(const LoopOptions& options, CSharedSettings& settings, IAirStation* station) {
    StderrPrompt prompt;
    CMixorel2001Doc doc(&prompt);
    doc.SetSharedSettings(&settings);
    const int result = doc.OnOpenDocument(options.playlist);
    if (result != CPlaylistFile::kOk) {
        std::fprintf(stderr, "mixorel-cli: %s: %s\n", options.playlist.c_str(),
                     CPlaylistFile::ResultText(result));
        return 1;
    }
    if (options.nFrom >= doc.GetCount()) {
        std::fprintf(stderr, "mixorel-cli: %s: the list has no line %d\n", options.playlist.c_str(),
                     options.nFrom);
        return 1;
    }
    std::vector<std::string> songs;
    for (int i = 0; i < doc.GetCount(); ++i) {
        const CSong* song = doc.GetSongAt((options.nFrom + i) % doc.GetCount());
        if (song != nullptr && !song->IsRegion()) {
            songs.push_back(song->GetPath());
        }
    }
    const LoudnessSetup loudness(songs);
    CMCIPlayer player;
    ApplyPlayerSettings(player, settings.Get());
    if (options.bNoMix) {
        player.SetMixEnabled(false);
    }
    if (!player.Connect(-1, true)) {
        std::fputs("mixorel-cli: cannot start the player\n", stderr);
        return 1;
    }
    player.AddRef();
    ILoopClock& clock = CSystemLoopClock::Shared();
    CPlayLog log(player, clock, &settings);
    log.SetFixedPath(options.log);
    log.LogProgramStarted();
    CPlayerLink link(player, log);
    PrintingLink printing(link, doc);
    CPlayListThreadFactory factory(clock, &settings);
    doc.SetPlayerLink(&printing);
    doc.SetLoopFactory(&factory);

    AirFollower air(station);
    if (station != nullptr) {
        std::string error;
        if (!station->Start(error)) {
            std::fprintf(stderr, "mixorel-cli: cannot go on the air (%s)\n", error.c_str());
            player.Release();
            return 1;
        }
    }
    int status = doc.StartLoopAt(options.nFrom, kLoopToken) ? 0 : 1;
    if (status == 0 && options.bSchedule) {
        CScheduleListThread::StartScheduler(&doc, kLoopToken, clock);
    }
    while (status == 0 && g_nLoopSignals.load() == 0 && doc.IsLooping()) {
        std::this_thread::sleep_for(kPollPeriod);
        air.Poll();
    }
    CScheduleListThread::StopScheduler();
    doc.StopLoop();
    if (g_nLoopSignals.load() > 0) {
        player.FadeStop();
        WaitForSong(player, g_nLoopSignals.load(), kFadeOutLimit, air);
    } else {
        // The loop ended by itself: the last song plays out.
        WaitForSong(player, 0, std::chrono::hours(24), air);
        if (g_nLoopSignals.load() > 0) {
            player.FadeStop();
            WaitForSong(player, g_nLoopSignals.load(), kFadeOutLimit, air);
        }
    }
    player.Stop();
    if (station != nullptr) {
        station->Stop(); // the recording is complete from here on
    }
    log.LogProgramEnded();
    doc.OnCloseDocument();
    player.Release();
    return status == 0 && !prompt.m_bStartFailed ? 0 : 1;
}

} // namespace

int RunLoopCommand(const std::vector<std::string>& args) {
    const auto options = ParseLoopOptions(args);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    InstallSettingsStore();
    CSharedSettings settings;
    settings.Reload();
    std::string error;
    if (!InstallGstBackend(error)) {
        std::fprintf(stderr, "mixorel-cli: cannot load the GStreamer back end (%s)\n",
                     error.c_str());
        return 1;
    }
    std::unique_ptr<IAirStation> station;
    if (!options->stream.empty() || !options->record.empty()) {
        CBroadcastSettings air;
        air.Load();
        if (!ApplyAirOptions(*options, air)) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        station = MakeAirStation(air, error);
        if (!station) {
            std::fprintf(stderr, "mixorel-cli: cannot go on the air (%s)\n", error.c_str());
            return 1;
        }
    }
    struct sigaction action {};
    action.sa_handler = OnLoopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    return Loop(*options, settings, station.get());
}
