/*
 * Create makes a child window, a texture from the effect's picture and a managed shader with one
 * layer of that name. It puts the texture into that layer's first frame and gives the window's
 * model its own alpha-blended shader. GetTexture and GetPicture find that texture again through
 * the window's model, and Upload refreshes it after the effect rewrites the picture. Remove
 * deletes the window.
 */
#include "scenetools/effects/screen/ScreenEffectWindow.h"

#include "engine/core/image/Image.h"
#include "engine/gui_sound/gui/GUIManager.h"
#include "engine/gui_sound/gui/GUIWindow.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/material/ShaderDescriptor.h"
#include "engine/render/model/Model.h"
#include "engine/render/shader/Shader.h"
#include "engine/render/shader/ShaderManager.h"
#include "engine/render/shader/ShaderTextures.h"
#include "engine/render/texture/Texture2D.h"
#include "engine/render/texture/TextureImage.h"
#include "engine/render/texture/TextureManager.h"

namespace SceneTools {

using Halvorn::GUIWindow;

namespace {

// The layer's textures come from the effect, not from files: its first frame becomes `texture`,
// which the layer then holds one use of.
void PutTexture(Halvorn::Shader& shader, Halvorn::Texture2D* texture, Halvorn::TextureManager& textures) {
    // With no first frame to hold the texture, the use that GetTextureFromImage took is given back
    // at once.
    if (shader.layerStates.empty() || !shader.layerStates[0]->textures ||
        shader.layerStates[0]->textures->frameTextures.empty()) {
        textures.ReleaseTexture(texture);
        return;
    }
    Halvorn::Texture2D*& slot = shader.layerStates[0]->textures->frameTextures[0];
    if (slot == texture) {
        // An effect of the same texture shares the layer, which holds its use already.
        textures.ReleaseTexture(texture);
        return;
    }
    // Any earlier texture in the slot loses the layer's use before the new one takes its place.
    textures.ReleaseTexture(slot);
    slot = texture;
}

}  // namespace

GUIWindow* ScreenEffectWindow::Create(GUIWindow* parent, Halvorn::Image* picture, const std::string& name,
                                      const Halvorn::Vector2& size) {
    Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance();
    // The window starts from an empty descriptor; its real shader is set further down.
    const Halvorn::ShaderDescriptor empty;
    GUIWindow* window = gui->CreateWindow(Halvorn::Vector2{}, size, nullptr, &empty, parent);
    window->visible = true;
    window->UpdateVisible();

    Halvorn::ShaderManager* shaders = Halvorn::ShaderManager::Instance();
    Halvorn::Texture2D* texture = shaders->textureManager->GetTextureFromImage(picture, true, false, name.c_str());
    Halvorn::ShaderDescriptor descriptor;
    descriptor.AddLayer(name, false, true);
    Halvorn::Shader* shader = shaders->GetShader(descriptor, Halvorn::ShaderManager::ModeManaged, false, true, -1);
    PutTexture(*shader, texture, *shaders->textureManager);
    window->SetSize(size);
    if (Halvorn::Model* model = window->model) {
        model->SetUniqueShader(*shader);
        // With source alpha and one minus source alpha, a picture alpha of 0 lets what lies
        // beneath show through, as the flashlight's hole needs.
        model->shader->alphaBlend = true;
        model->shader->blendSource = Halvorn::RenderSystem::BlendSrcAlpha;
        model->shader->blendDestination = Halvorn::RenderSystem::BlendOneMinusSrcAlpha;
    }
    // The model has its own shader by now, so the reference that GetShader took is given back.
    shaders->ReleaseShader(shader);
    return window;
}

void ScreenEffectWindow::Remove(GUIWindow*& window) {
    if (!window) return;
    // Only a window the manager still lists is deleted. The pointer is cleared either way, so a
    // second Remove does nothing.
    if (Halvorn::GUIManager* gui = Halvorn::GUIManager::Instance(); gui && gui->windows.Remove(window)) {
        gui->RemoveTopWindow(window);
        delete window;
    }
    window = nullptr;
}

Halvorn::Texture2D* ScreenEffectWindow::GetTexture(const GUIWindow* window) {
    if (!window || !window->model || !window->model->shader) return nullptr;
    return window->model->shader->GetLayerTexture(0);
}

Halvorn::Image* ScreenEffectWindow::GetPicture(const GUIWindow* window) {
    const Halvorn::Texture2D* texture = GetTexture(window);
    return texture && texture->image ? texture->image->colorImage.get() : nullptr;
}

void ScreenEffectWindow::Upload(const GUIWindow* window) {
    Halvorn::Texture2D* texture = GetTexture(window);
    if (!texture || !texture->image || !texture->image->colorImage) return;
    // Mip levels are rebuilt before the upload so that the smaller levels match the rewritten
    // picture.
    texture->image->GenerateMipmaps();
    texture->Upload();
}

}  // namespace SceneTools
