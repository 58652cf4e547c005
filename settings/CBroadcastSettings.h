#pragma once

#include "ISettingsStore.h"
#include "ProcessSettingsStore.h"

#include <string>
#include <string_view>

// What goes on the air: the Icecast server and mount the mix is streamed to, the stream's
// encoder, and the recording of the show. Section "broadcast". The source password is
// carried here for the run but never loaded from or saved to the store (the keyring, or
// the command line's environment, provides it).
struct CBroadcastSettings {
    enum Format : int { kMp3 = 0, kVorbis = 1, kOpus = 2 };
    enum RecordFormat : int { kRecordVorbis = 0, kRecordFlac = 1, kRecordMp3 = 2 };
    enum Split : int { kSplitHour = 0, kSplitShow = 1 };

    std::string m_strHost;
    int m_nPort = 0;
    std::string m_strMount; // begins with "/"
    std::string m_strUser;
    std::string m_strPassword; // for the run only
    std::string m_strStreamName;
    std::string m_strGenre;
    int m_nFormat = kMp3;
    int m_nBitrateKbps = 0;
    bool m_bStream = false;
    bool m_bRecord = false;
    int m_nRecordFormat = kRecordVorbis;
    int m_nRecordSplit = kSplitHour;
    std::string m_strRecordFolder; // empty: the user's music folder

    CBroadcastSettings();

    // Values out of range read as their defaults; answers true.
    bool Load(ISettingsStore& store = GetSettingsStore());
    // False when the store refused a write. The password is not written.
    bool Save(ISettingsStore& store = GetSettingsStore()) const;

    // Takes host, port, mount, user and password from
    // "icecast://user:password@host:port/mount" (user, password and port may be left out:
    // "source" and 8000); false, with nothing changed, for anything else.
    bool ParseStreamUrl(std::string_view url);
    // The bit rates offered, in kbit/s; a stored rate not among them reads as 128.
    static bool IsOfferedBitrate(int kbps);
    // The file extension of a recording format: "ogg", "flac" or "mp3".
    static const char* RecordExtension(int recordFormat);
};
