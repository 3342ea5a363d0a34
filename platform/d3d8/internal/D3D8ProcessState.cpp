/*
 * Holds the one process-wide D3D8ProcessState and lets tests empty it.
 */
#include "platform/d3d8/internal/D3D8ProcessState.h"

#include "platform/d3d8/D3D8Diagnostics.h"

D3D8ProcessState& D3D8Process() {
    static D3D8ProcessState state;
    return state;
}

void D3D8ResetProcessState() { D3D8Process().Reset(); }
