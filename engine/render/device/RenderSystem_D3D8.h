// The render system over Direct3D 8: one windowed device on the engine's window (full screen is a
// borderless desktop-sized window), the per-frame device test and reset with retry spacing, the
// render states, the frame bracket and the one indexed draw call.
#pragma once

#include "engine/render/device/RenderSystem.h"
#include "platform/d3d8/D3D8Types.h"
#include "platform/win32/base/ReleasePtr.h"

class IDirect3D8;
class IDirect3DDevice8;

namespace Halvorn {

class RenderSystem_D3D8 : public RenderSystem {
public:
    // Creates the interface and the device; a failure is a fatal report.
    RenderSystem_D3D8(bool renderOption1, bool renderOption2);
    ~RenderSystem_D3D8() override;

    // The render system singleton, which is always this back end.
    static RenderSystem_D3D8* Get() { return static_cast<RenderSystem_D3D8*>(Instance()); }

    void Update() override;
    void BeginScene() override;
    void EndScene() override;
    void SwapBuffers() override;
    void ResetDevice(std::uint32_t flags) override;
    void DrawIndexedPrimitive(bool strip, IndexBuffer* indices, VertexBuffer* vertices,
                              std::uint32_t primitiveCount) override;
    Camera* CreateCamera(bool orthographic) override;
    VertexBuffer* CreateVertexBuffer(bool dynamic, bool colors, std::uint32_t vertexCount) override;
    VertexBuffer* CreateVertexBuffer(bool dynamic, bool colors, const VertexBuffer& source) override;
    VertexBuffer* CreateVertexBuffer(const VertexBuffer& source) override;
    IndexBuffer* CreateIndexBuffer(bool dynamic, std::uint32_t indexCount) override;
    IndexBuffer* CreateIndexBuffer(bool dynamic, const IndexBuffer& source) override;
    IndexBuffer* CreateIndexBuffer(const IndexBuffer& source) override;
    Texture2D* CreateTextureFromImage(const char* name, Image* color, Image* alpha, bool mipmaps, bool deferred,
                                      std::int32_t idleLimit, bool showMipmaps) override;
    Texture2D* CreateTexture(const char* name, bool mipmaps, bool skipSizeRead, bool deferred, std::int32_t idleLimit,
                             bool showMipmaps) override;
    Light* CreateLight(std::uint32_t index) override;
    // Reads the back buffer, so it holds the frame only until it is presented.
    void TakeScreenshot(Image& image) override;
    void SetDefaultStates() override;
    void SetMaterial(const Color& ambient, const Color& diffuse, const Color& specular, const Color& emissive,
                     float power) override;
    void UpdateProjectionMatrix() override;
    void UpdateViewMatrix() override;
    void UpdateWorldMatrix() override;
    void UpdateAmbientColor() override;
    void UpdateAlphaBlend() override;
    void UpdateBlend() override;
    void UpdateTexture(std::uint32_t stage) override;
    void UpdateMaxTextureAnisotropy(std::uint32_t stage) override;
    void UpdateTextureFilter(std::uint32_t stage) override;
    void UpdateTextureAdressU(std::uint32_t stage) override;
    void UpdateTextureAdressV(std::uint32_t stage) override;
    void UpdateTextureMatrix(std::uint32_t stage) override;
    void UpdateCullMode() override;
    void UpdateLighting() override;
    void UpdateNormalizeNormals() override;
    void UpdateZ() override;
    void UpdateZWrite() override;
    void UpdateStencil() override;

    // Logs a failed result as an error naming the operation; true when the call succeeded.
    bool CheckResult(const char* operation, HRESULT result);

    ReleasePtr<IDirect3D8> direct3D;
    ReleasePtr<IDirect3DDevice8> device;
    D3DPRESENT_PARAMETERS presentParameters{};
    bool fullScreenAllowed = false;

private:
    bool BuildDeviceRecords();
    bool ChooseVideoMode();
    void BuildPresentParameters(bool allowFullScreen);
    bool CreateDevice();
    // Releases the device, then the interface, logging each.
    void Release();
};

}  // namespace Halvorn
