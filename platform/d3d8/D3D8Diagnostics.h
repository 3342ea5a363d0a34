// Not part of Direct3D 8: what the stand-in tells screenshots, tests and benchmarks about a device,
// kept apart from the device's own interface.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d8/D3D8Types.h"

class IDirect3DDevice8;

// What one frame cost on the OpenGL side; a frame ends at Present.
struct D3D8FrameCounters {
    std::uint32_t drawCalls = 0;
    std::uint32_t primitives = 0;
    std::uint32_t textureBinds = 0;    // glBindTexture calls
    std::uint32_t textureUploads = 0;  // mip levels sent to OpenGL
    std::uint32_t stateChanges = 0;    // other OpenGL state calls (enables, functions, matrices, lights)
    // Direct3D state calls received (SetRenderState, SetTextureStageState, SetTransform, SetTexture,
    // SetMaterial, SetLight, LightEnable, SetVertexShader), whether or not they changed anything.
    std::uint32_t stateCalls = 0;
};

class ID3D8Diagnostics {
public:
    // The back buffer as it stands, top row first, one D3DCOLOR per pixel with alpha 255, at the
    // back buffer's own size (Present scales it into the window). Whatever the swap effect, Present
    // leaves the back buffer as it was: until the next Clear or draw it still holds the frame last
    // presented, so a read in the next frame's update, before drawing, gives what the window shows.
    // A Reset leaves it undefined.
    virtual HRESULT ReadBackBuffer(std::vector<D3DCOLOR>& pixels, UINT& width, UINT& height) = 0;
    // The counters of the frame in progress and of the last presented frame.
    virtual const D3D8FrameCounters& CurrentFrameCounters() const = 0;
    virtual const D3D8FrameCounters& LastFrameCounters() const = 0;
    // For benchmarks: while on, the driver drops every primitive and clear before it fills a pixel,
    // yet the device still makes every OpenGL call, so a frame's time is what its caller and the
    // device cost without the rasteriser's fill (Present's copy into the window is left). Off when
    // the device is made.
    virtual HRESULT DiscardRasterization(bool discard) = 0;

protected:
    ~ID3D8Diagnostics() = default;
};

// The diagnostics of a device, valid as long as the device; null for a device that offers none
// (one not made by this stand-in, or null).
ID3D8Diagnostics* D3D8GetDiagnostics(IDirect3DDevice8* device);

// Forgets every window a device was made for, so that a test suite sharing one process starts each
// test clean even after a test that failed before releasing its device.
void D3D8ResetProcessState();
