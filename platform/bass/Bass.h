// The BASS audio calls the sound back end makes, with their documented meanings, played through
// our own mixer. Samples and streams are recognised by content: RIFF WAVE (PCM, plain or extensible,
// 8, 16 or 24 bits, mono or stereo; 24 bits play as 16) and Ogg Vorbis. Handles carry a generation,
// so a freed handle stays invalid.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32/base/Win32Base.h"
#include "platform/win32/base/Win32Handles.h"

using QWORD = std::uint64_t;
using HSAMPLE = DWORD;
using HCHANNEL = DWORD;
using HSTREAM = DWORD;

// Error codes (BASS_ErrorGetCode).
constexpr int BASS_OK = 0;
constexpr int BASS_ERROR_MEM = 1;
constexpr int BASS_ERROR_DRIVER = 3;
constexpr int BASS_ERROR_HANDLE = 5;
constexpr int BASS_ERROR_FORMAT = 6;
constexpr int BASS_ERROR_POSITION = 7;
constexpr int BASS_ERROR_INIT = 8;
constexpr int BASS_ERROR_ALREADY = 14;
constexpr int BASS_ERROR_NOCHAN = 18;
constexpr int BASS_ERROR_ILLTYPE = 19;
constexpr int BASS_ERROR_ILLPARAM = 20;
constexpr int BASS_ERROR_DEVICE = 23;
constexpr int BASS_ERROR_NOPLAY = 24;
constexpr int BASS_ERROR_NOTAVAIL = 37;
constexpr int BASS_ERROR_FILEFORM = 41;
constexpr int BASS_ERROR_CODEC = 44;

// Sample, stream and channel flags.
constexpr DWORD BASS_SAMPLE_LOOP = 4;
constexpr DWORD BASS_SAMPLE_OVER_VOL = 0x10000;

// BASS_ChannelIsActive.
constexpr DWORD BASS_ACTIVE_STOPPED = 0;
constexpr DWORD BASS_ACTIVE_PLAYING = 1;
constexpr DWORD BASS_ACTIVE_PAUSED = 3;

constexpr DWORD BASS_ATTRIB_VOL = 2;
constexpr DWORD BASS_POS_BYTE = 0;
constexpr DWORD STREAMFILE_NOBUFFER = 0;

// File procedures of a user stream. BASS calls them from its own thread while the stream plays.
using FILECLOSEPROC = void CALLBACK(void* user);
using FILELENPROC = QWORD CALLBACK(void* user);
using FILEREADPROC = DWORD CALLBACK(void* buffer, DWORD length, void* user);
using FILESEEKPROC = BOOL CALLBACK(QWORD offset, void* user);

struct BASS_FILEPROCS {
    FILECLOSEPROC* close;
    FILELENPROC* length;
    FILEREADPROC* read;
    FILESEEKPROC* seek;
};

// device -1 is the default output and 1 the first (the same one here); 0 is "no sound": channels
// play, and nothing but BassRenderOffline hears them.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND win, const void* dsguid);
BOOL BASS_Free();
int BASS_ErrorGetCode();

HSAMPLE BASS_SampleLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD max, DWORD flags);
HCHANNEL BASS_SampleGetChannel(HSAMPLE handle, BOOL onlynew);
BOOL BASS_SampleFree(HSAMPLE handle);

HSTREAM BASS_StreamCreateFileUser(DWORD system, DWORD flags, const BASS_FILEPROCS* procs, void* user);
BOOL BASS_StreamFree(HSTREAM handle);

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
BOOL BASS_ChannelPause(DWORD handle);
BOOL BASS_ChannelStop(DWORD handle);
DWORD BASS_ChannelIsActive(DWORD handle);
DWORD BASS_ChannelFlags(DWORD handle, DWORD flags, DWORD mask);
BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value);
QWORD BASS_ChannelGetPosition(DWORD handle, DWORD mode);
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos, DWORD mode);
QWORD BASS_ChannelGetLength(DWORD handle, DWORD mode);
double BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos);
QWORD BASS_ChannelSeconds2Bytes(DWORD handle, double pos);

namespace Platform {

// Not a BASS call: why the last BASS_Init could not open the sound output, as the audio layer gave
// it (SDL's error text), for the log; empty when it did or when it failed for another reason.
std::string BassOutputFailure();

}  // namespace Platform
