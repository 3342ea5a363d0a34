/*
 * Sends lights to the Direct3D 8 device. Refresh builds a D3DLIGHT8 from the fields that the
 * light's type uses, sets it at the light's index and enables it. A disabled light, and the
 * destructor, only switch that index off.
 */
#include "engine/render/light/Light_D3D8.h"

#include "engine/render/device/RenderSystem_D3D8.h"
#include "platform/d3d8/IDirect3DDevice8.h"

namespace Halvorn {

namespace {

D3DCOLORVALUE ToDevice(const Color& c) { return {c.r, c.g, c.b, c.a}; }
D3DVECTOR ToDevice(const Vector3& v) { return {v.x, v.y, v.z}; }

// A failure is logged through the render system only while its singleton exists; otherwise the
// result is dropped.
void Check(const char* operation, HRESULT result) {
    if (RenderSystem_D3D8* renderSystem = RenderSystem_D3D8::Get()) renderSystem->CheckResult(operation, result);
}

}  // namespace

Light_D3D8::~Light_D3D8() { Check("Light_D3D8::DisableLight", device->LightEnable(index, FALSE)); }

void Light_D3D8::Refresh() {
    if (!enabled) {
        Check("Light_D3D8::DisableLight", device->LightEnable(index, FALSE));
        return;
    }
    D3DLIGHT8 light{};
    light.Diffuse = ToDevice(diffuse);
    light.Specular = ToDevice(specular);
    light.Ambient = ToDevice(ambient);
    light.Range = range;
    // Position and attenuation apply only to lights that have a place; a directional light leaves
    // them zeroed.
    if (type == Spot || type == Point) {
        light.Position = ToDevice(position);
        light.Attenuation0 = attenuation0;
        light.Attenuation1 = attenuation1;
        light.Attenuation2 = attenuation2;
    }
    switch (type) {
        case Directional:
            light.Type = D3DLIGHT_DIRECTIONAL;
            light.Direction = ToDevice(direction);
            break;
        case Spot:
            light.Type = D3DLIGHT_SPOT;
            light.Direction = ToDevice(direction);
            light.Theta = theta;
            light.Phi = phi;
            // A falloff of 1 makes the fade between the Theta and Phi cones linear.
            light.Falloff = 1.0f;
            break;
        case Point:
            light.Type = D3DLIGHT_POINT;
            break;
        default:
            // Left without a type: the device refuses the light and the failure is logged.
            break;
    }
    Check("Light_D3D8::Refresh", device->SetLight(index, &light));
    Check("Light_D3D8::Refresh", device->LightEnable(index, TRUE));
}

}  // namespace Halvorn
