#include "platform/d3d8/D3D8Diagnostics.h"

#include "platform/d3d8/IDirect3DDevice8.h"

// A device offers diagnostics by implementing both interfaces; wrappers in front of a device
// (tests put one between the renderer and the stand-in) can forward them the same way.
ID3D8Diagnostics* D3D8GetDiagnostics(IDirect3DDevice8* device) { return dynamic_cast<ID3D8Diagnostics*>(device); }
