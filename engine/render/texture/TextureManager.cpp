/*
 * Owns one Texture2D per name in `textures`. The two Get methods either return the cached texture
 * with its use count raised or cache a new one made by the render system, and ReleaseTexture
 * deletes a texture when its count reaches zero. Update runs EnforceCacheSize before it advances
 * the idle counters. That pass releases the device textures whose idle limit has run out, then
 * calls ReleaseIdlestTexture until the total fits or nothing more is freed. Released textures stay
 * in the map.
 */
#include "engine/render/texture/TextureManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/image/Image.h"
#include "engine/core/log/MessageManager.h"
#include "engine/render/device/RenderSystem.h"
#include "engine/render/texture/Texture2D.h"

namespace Halvorn {

TextureManager::TextureManager() : settings(Config::Instance()->GetEngineVariables()) {}

TextureManager::~TextureManager() { textures.clear(); }

Texture2D* TextureManager::GetTexture(bool skipSizeRead, bool deferred, bool mipmaps, const char* name,
                                      std::int32_t idleLimit) {
    // A null name becomes the empty key, so all null-name calls share one cache entry.
    const std::string key = name ? name : "";
    if (auto found = textures.find(key); found != textures.end()) {
        ++found->second->useCount;
        return found->second.get();
    }
    // CreateTexture takes mipmaps before skipSizeRead and deferred. A null result caches nothing,
    // so the next call with this name tries again.
    std::unique_ptr<Texture2D> texture(RenderSystem::Instance()->CreateTexture(
        key.c_str(), mipmaps, skipSizeRead, deferred, idleLimit, *settings->showMipMaps));
    if (!texture) return nullptr;
    // Only a cache hit raises the use count; a new texture keeps the count the render system gave
    // it.
    return textures.emplace(key, std::move(texture)).first->second.get();
}

Texture2D* TextureManager::GetTextureFromImage(Image* image, bool deferred, bool mipmaps, const char* name) {
    const std::string key = name ? name : "";
    if (auto found = textures.find(key); found != textures.end()) {
        delete image;
        ++found->second->useCount;
        return found->second.get();
    }
    std::unique_ptr<Texture2D> texture(RenderSystem::Instance()->CreateTextureFromImage(
        key.c_str(), image, nullptr, mipmaps, deferred, -1, *settings->showMipMaps));
    if (!texture) return nullptr;
    return textures.emplace(key, std::move(texture)).first->second.get();
}

void TextureManager::ReleaseTexture(Texture2D* texture) {
    if (!texture || --texture->useCount != 0) return;
    auto entry = textures.find(texture->name);
    // A texture whose name was changed after it was cached is found by its address instead, so
    // that the map never keeps a deleted texture.
    if (entry == textures.end() || entry->second.get() != texture)
        entry = std::find_if(textures.begin(), textures.end(),
                             [texture](const auto& cached) { return cached.second.get() == texture; });
    // A texture the map does not hold, by name or by address, is not deleted.
    if (entry != textures.end()) textures.erase(entry);
}

void TextureManager::Update() {
    EnforceCacheSize(cacheSize);
    // A non-deferred texture with idleLimit 0 is never advanced here, yet ReleaseIdlestTexture
    // picks only textures whose idleFrames is above zero.
    for (auto& [name, texture] : textures)
        if (texture->deferred || texture->idleLimit > 0) ++texture->idleFrames;
}

void TextureManager::SetCacheSize(std::uint32_t bytes) {
    cacheSize = bytes;
    LogText(L"Cache size = " + std::to_wstring(bytes));
}

std::uint64_t TextureManager::UsedMemory() const {
    std::uint64_t total = 0;
    for (const auto& [name, texture] : textures) total += texture->memorySize;
    return total;
}

std::uint32_t TextureManager::GetUsedMemory() const {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(UsedMemory(), std::numeric_limits<std::uint32_t>::max()));
}

void TextureManager::GetTextures(std::vector<Texture2D*>& out) const {
    out.clear();
    for (const auto& [name, texture] : textures) out.push_back(texture.get());
}

std::uint64_t TextureManager::EnforceCacheSize(std::uint64_t limit) {
    for (auto& [name, texture] : textures) {
        if (texture->idleLimit > 0 && texture->idleFrames >= static_cast<std::uint32_t>(texture->idleLimit))
            texture->ReleaseDeviceTexture();
    }
    std::uint64_t total = UsedMemory();
    while (total > limit) {
        const std::uint64_t left = ReleaseIdlestTexture();
        // Every candidate holds memory, so left equals total only when no candidate was found.
        // Example: limit 100, total 150, idlest holds 30: left is 120 and another pass follows.
        if (left == total) break;
        total = left;
    }
    return total;
}

std::uint64_t TextureManager::ReleaseIdlestTexture() {
    std::uint64_t sum = 0;
    Texture2D* idlest = nullptr;
    for (auto& [name, texture] : textures) {
        sum += texture->memorySize;
        const bool evictable = texture->idleLimit == 0 || texture->deferred;
        if (evictable && texture->idleFrames > 0 && texture->memorySize > 0 &&
            (!idlest || texture->idleFrames > idlest->idleFrames))
            idlest = texture.get();
    }
    if (!idlest) return sum;
    const std::uint64_t freed = idlest->memorySize;
    idlest->ReleaseDeviceTexture();
    return sum - freed;
}

}  // namespace Halvorn
