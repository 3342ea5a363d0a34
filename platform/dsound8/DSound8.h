// DirectSound 8 as the screensaver's sound back end uses it: the default device, its primary buffer
// (format, 3D listener) and secondary buffers of PCM (static, or rings refilled while they play),
// duplicates that share their data, and 3D interfaces that keep their values without placing the
// sound. Buffers play through our own mixer; nothing is ever lost, so Restore has nothing to do.
// The device's calls may come from any thread.
#pragma once

#include "platform/win32/base/DirectXTypes.h"
#include "platform/win32/base/Win32Base.h"
#include "platform/win32/base/Win32Com.h"
#include "platform/win32/base/Win32Handles.h"

// Results.
constexpr HRESULT MakeDSoundResult(unsigned code) { return static_cast<HRESULT>(0x88780000u | code); }

constexpr HRESULT DS_OK = S_OK;
constexpr HRESULT DSERR_ALLOCATED = MakeDSoundResult(10);
constexpr HRESULT DSERR_CONTROLUNAVAIL = MakeDSoundResult(30);
constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DSERR_INVALIDCALL = MakeDSoundResult(50);
constexpr HRESULT DSERR_GENERIC = E_FAIL;
constexpr HRESULT DSERR_PRIOLEVELNEEDED = MakeDSoundResult(70);
constexpr HRESULT DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DSERR_BADFORMAT = MakeDSoundResult(100);
constexpr HRESULT DSERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DSERR_NODRIVER = MakeDSoundResult(120);
constexpr HRESULT DSERR_ALREADYINITIALIZED = MakeDSoundResult(130);
constexpr HRESULT DSERR_NOAGGREGATION = CLASS_E_NOAGGREGATION;
constexpr HRESULT DSERR_BUFFERLOST = MakeDSoundResult(150);
constexpr HRESULT DSERR_OTHERAPPHASPRIO = MakeDSoundResult(160);
constexpr HRESULT DSERR_UNINITIALIZED = MakeDSoundResult(170);
constexpr HRESULT DSERR_NOINTERFACE = E_NOINTERFACE;

// The name of a result ("DSERR_INVALIDPARAM", "DS_OK", ...), which the sound back end writes into
// its log when a call fails (stands in for DirectX's DXGetErrorString8). Never null; a result that
// is not DirectSound's gives "Unknown".
const wchar_t* DXGetErrorString8(HRESULT result);

// Cooperative levels.
constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;

// Buffer capabilities (DSBUFFERDESC::dwFlags).
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_LOCHARDWARE = 0x00000004;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x00000008;
constexpr DWORD DSBCAPS_CTRL3D = 0x00000010;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr DWORD DSBCAPS_CTRLPOSITIONNOTIFY = 0x00000100;
constexpr DWORD DSBCAPS_CTRLFX = 0x00000200;
constexpr DWORD DSBCAPS_STICKYFOCUS = 0x00004000;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x00008000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;
constexpr DWORD DSBCAPS_MUTE3DATMAXDISTANCE = 0x00020000;
constexpr DWORD DSBCAPS_LOCDEFER = 0x00040000;

// IDirectSoundBuffer::GetStatus.
constexpr DWORD DSBSTATUS_PLAYING = 0x00000001;
constexpr DWORD DSBSTATUS_BUFFERLOST = 0x00000002;
constexpr DWORD DSBSTATUS_LOOPING = 0x00000004;
constexpr DWORD DSBSTATUS_LOCHARDWARE = 0x00000008;
constexpr DWORD DSBSTATUS_LOCSOFTWARE = 0x00000010;
constexpr DWORD DSBSTATUS_TERMINATED = 0x00000020;

// IDirectSoundBuffer::Play.
constexpr DWORD DSBPLAY_LOOPING = 0x00000001;

// IDirectSoundBuffer::Lock.
constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x00000001;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x00000002;

// Ranges: volume in hundredths of a decibel, frequency in samples per second.
constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 100000;
constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

// 3D settings: applied at once, or kept until the listener commits them.
constexpr DWORD DS3D_IMMEDIATE = 0;
constexpr DWORD DS3D_DEFERRED = 1;

extern const GUID IID_IDirectSound;
extern const GUID IID_IDirectSound8;
extern const GUID IID_IDirectSoundBuffer;
extern const GUID IID_IDirectSound3DListener;
extern const GUID IID_IDirectSound3DBuffer;
extern const GUID DS3DALG_DEFAULT;

constexpr WORD WAVE_FORMAT_PCM = 1;

struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
using LPWAVEFORMATEX = WAVEFORMATEX*;
using LPCWAVEFORMATEX = const WAVEFORMATEX*;

// dwSize is sizeof(DSBUFFERDESC) or 36, the size the record has where pointers take four bytes.
struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
    GUID guid3DAlgorithm;
};
using LPCDSBUFFERDESC = const DSBUFFERDESC*;

// The listener of the primary buffer (created with DSBCAPS_CTRL3D). Deferred settings wait for
// CommitDeferredSettings, which also commits those of the device's 3D buffers.
class IDirectSound3DListener {
public:
    virtual HRESULT QueryInterface(REFIID iid, LPVOID* out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    virtual HRESULT GetPosition(D3DVECTOR* position) = 0;
    virtual HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) = 0;
    virtual HRESULT GetOrientation(D3DVECTOR* front, D3DVECTOR* top) = 0;
    virtual HRESULT SetOrientation(D3DVALUE xFront, D3DVALUE yFront, D3DVALUE zFront, D3DVALUE xTop, D3DVALUE yTop,
                                   D3DVALUE zTop, DWORD apply) = 0;
    virtual HRESULT CommitDeferredSettings() = 0;

protected:
    virtual ~IDirectSound3DListener() = default;
};
using LPDIRECTSOUND3DLISTENER = IDirectSound3DListener*;

// The 3D side of a secondary buffer created with DSBCAPS_CTRL3D.
class IDirectSound3DBuffer {
public:
    virtual HRESULT QueryInterface(REFIID iid, LPVOID* out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    virtual HRESULT GetPosition(D3DVECTOR* position) = 0;
    virtual HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) = 0;

protected:
    virtual ~IDirectSound3DBuffer() = default;
};
using LPDIRECTSOUND3DBUFFER = IDirectSound3DBuffer*;

// A primary buffer takes SetFormat, GetStatus, Play, Stop and Restore; its volume is not ours to
// change (DSERR_UNSUPPORTED). A secondary buffer is a ring of bytes in its own format: Play reads
// it from the play cursor, looping or stopping at its end, and Stop keeps the cursor.
class IDirectSoundBuffer {
public:
    // IID_IDirectSoundBuffer; IID_IDirectSound3DBuffer on a secondary and IID_IDirectSound3DListener
    // on the primary, each only with DSBCAPS_CTRL3D.
    virtual HRESULT QueryInterface(REFIID iid, LPVOID* out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    // The play cursor is the next byte to be mixed; the write cursor is one mix period ahead of it
    // while the buffer plays (what lies between may already be on its way), at it otherwise.
    // Either pointer may be null.
    virtual HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) = 0;
    virtual HRESULT GetStatus(DWORD* status) = 0;
    // `bytes` from `offset` (or from the write cursor, or the whole buffer, by flag). A range that
    // runs over the end continues at the start in the second region, whose pointer may be null
    // only when it does not. The regions are the buffer's bytes as they stand; what is written into
    // them reaches the buffer at Unlock.
    virtual HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* region1, DWORD* bytes1, LPVOID* region2, DWORD* bytes2,
                         DWORD flags) = 0;
    // Gives back a Lock's regions with the numbers of bytes written into each.
    virtual HRESULT Unlock(LPVOID region1, DWORD bytes1, LPVOID region2, DWORD bytes2) = 0;
    // `reserved1` and `priority` are 0.
    virtual HRESULT Play(DWORD reserved1, DWORD priority, DWORD flags) = 0;
    virtual HRESULT SetCurrentPosition(DWORD newPosition) = 0;
    // The primary buffer's output format: checked and kept; the device mixes at its own rate.
    virtual HRESULT SetFormat(LPCWAVEFORMATEX format) = 0;
    // DSBVOLUME_MIN (silence) .. DSBVOLUME_MAX (as recorded); needs DSBCAPS_CTRLVOLUME.
    virtual HRESULT SetVolume(LONG volume) = 0;
    // DSBFREQUENCY_MIN .. DSBFREQUENCY_MAX, or DSBFREQUENCY_ORIGINAL; needs DSBCAPS_CTRLFREQUENCY.
    virtual HRESULT SetFrequency(DWORD frequency) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Restore() = 0;

protected:
    virtual ~IDirectSoundBuffer() = default;
};
using LPDIRECTSOUNDBUFFER = IDirectSoundBuffer*;

class IDirectSound8 {
public:
    // IID_IDirectSound and IID_IDirectSound8.
    virtual HRESULT QueryInterface(REFIID iid, LPVOID* out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    // The primary buffer needs a level of DSSCL_PRIORITY or above to change its format.
    // DSSCL_WRITEPRIMARY (mixing by hand) is not offered: DSERR_UNSUPPORTED.
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
    // The one primary buffer (with DSBCAPS_PRIMARYBUFFER, no size and no format) or a new secondary
    // buffer of PCM, 8-bit unsigned or 16-bit signed, mono or stereo, silent and stopped at 0.
    virtual HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) = 0;
    // A secondary buffer over the same bytes, stopped at 0, with the original's volume and
    // frequency; from then on each plays and changes on its own.
    virtual HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) = 0;

protected:
    virtual ~IDirectSound8() = default;
};
using LPDIRECTSOUND8 = IDirectSound8*;

// The default output device (`device` null); DSERR_NODRIVER when there is none. Buffers keep what
// they play alive, so they may be released after the device.
HRESULT DirectSoundCreate8(LPCGUID device, LPDIRECTSOUND8* out, LPUNKNOWN outer);
