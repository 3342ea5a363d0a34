/*
 * Gives the name of each DirectSound result code listed below as a wide string literal, for
 * messages and logs; any other value gives "Unknown".
 */
#include "platform/dsound8/DSound8.h"

const wchar_t* DXGetErrorString8(HRESULT result) {
    switch (result) {
        case DS_OK:
            return L"DS_OK";
        case DSERR_ALLOCATED:
            return L"DSERR_ALLOCATED";
        case DSERR_CONTROLUNAVAIL:
            return L"DSERR_CONTROLUNAVAIL";
        case DSERR_INVALIDPARAM:
            return L"DSERR_INVALIDPARAM";
        case DSERR_INVALIDCALL:
            return L"DSERR_INVALIDCALL";
        case DSERR_GENERIC:
            return L"DSERR_GENERIC";
        case DSERR_PRIOLEVELNEEDED:
            return L"DSERR_PRIOLEVELNEEDED";
        case DSERR_OUTOFMEMORY:
            return L"DSERR_OUTOFMEMORY";
        case DSERR_BADFORMAT:
            return L"DSERR_BADFORMAT";
        case DSERR_UNSUPPORTED:
            return L"DSERR_UNSUPPORTED";
        case DSERR_NODRIVER:
            return L"DSERR_NODRIVER";
        case DSERR_ALREADYINITIALIZED:
            return L"DSERR_ALREADYINITIALIZED";
        case DSERR_NOAGGREGATION:
            return L"DSERR_NOAGGREGATION";
        case DSERR_BUFFERLOST:
            return L"DSERR_BUFFERLOST";
        case DSERR_OTHERAPPHASPRIO:
            return L"DSERR_OTHERAPPHASPRIO";
        case DSERR_UNINITIALIZED:
            return L"DSERR_UNINITIALIZED";
        case DSERR_NOINTERFACE:
            return L"DSERR_NOINTERFACE";
        default:
            // Every result is a string literal with static storage, so callers may keep the
            // pointer and must not free it.
            return L"Unknown";
    }
}
