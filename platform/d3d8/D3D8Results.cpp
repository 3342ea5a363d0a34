/*
 * Maps a Direct3D 8 result to a fixed description for the log. It covers every code declared in
 * D3D8Results.h plus the COM codes S_FALSE, E_FAIL, E_OUTOFMEMORY, E_INVALIDARG and E_NOTIMPL.
 * Every text is a wide string literal with static storage, so the returned pointer stays valid for
 * the program's whole life and is never freed by the caller.
 */
#include "platform/d3d8/D3D8Results.h"

// The switch compares the whole 32-bit value, with no masking of severity or facility. A code that
// differs from a listed one in any bit therefore falls to the default text, even if its low word
// matches a Direct3D code.
const wchar_t* DXGetErrorDescription8(HRESULT result) {
    switch (result) {
        // D3D_OK is defined as S_OK, so a plain S_OK from any call gets this text too; a second
        // case for S_OK would not compile as a duplicate.
        case D3D_OK:
            return L"No error occurred.";
        case S_FALSE:
            return L"The call succeeded without doing anything.";
        case E_FAIL:
            return L"An undetermined error occurred.";
        case E_OUTOFMEMORY:
            return L"Not enough memory to complete the call.";
        case E_INVALIDARG:
            return L"An invalid parameter was passed.";
        case E_NOTIMPL:
            return L"The function is not implemented.";
        case D3DERR_OUTOFVIDEOMEMORY:
            return L"Not enough display memory to complete the operation.";
        case D3DERR_WRONGTEXTUREFORMAT:
            return L"The pixel format of the texture surface is not valid.";
        case D3DERR_UNSUPPORTEDCOLOROPERATION:
            return L"The device does not support a specified texture-blending operation for color values.";
        case D3DERR_UNSUPPORTEDCOLORARG:
            return L"The device does not support a specified texture-blending argument for color values.";
        case D3DERR_UNSUPPORTEDALPHAOPERATION:
            return L"The device does not support a specified texture-blending operation for the alpha channel.";
        case D3DERR_UNSUPPORTEDALPHAARG:
            return L"The device does not support a specified texture-blending argument for the alpha channel.";
        case D3DERR_UNSUPPORTEDTEXTUREFILTER:
            return L"The device does not support the specified texture filter.";
        case D3DERR_DRIVERINTERNALERROR:
            return L"Internal driver error.";
        case D3DERR_NOTFOUND:
            return L"The requested item was not found.";
        case D3DERR_DEVICELOST:
            return L"The device is lost and cannot be restored at the current time.";
        case D3DERR_DEVICENOTRESET:
            return L"The device is lost but can be reset.";
        case D3DERR_NOTAVAILABLE:
            return L"This device does not support the queried technique.";
        case D3DERR_INVALIDDEVICE:
            return L"The requested device type is not valid.";
        // MakeD3DResult(2156) ORs the code into the 0x88760000 base, giving 0x8876086C; only that
        // exact value reaches this case.
        case D3DERR_INVALIDCALL:
            return L"The method call is invalid: a parameter may have an invalid value.";
        // Any other success code, such as a positive value other than S_FALSE, also ends here, so
        // the text says unknown rather than failed.
        default:
            return L"Unknown error.";
    }
}
