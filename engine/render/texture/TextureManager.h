// The cache of device textures by name: a texture file that many materials, models and widgets use
// exists once. Counts the users of each texture and the frames it went unused, and gives device
// memory back by releasing the device textures of idle ones: first those whose own idle limit has
// run out, then, while the total exceeds the cache size, the longest idle. A released texture stays
// cached and is made again when it is next bound.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/config/Config.h"

namespace Halvorn {

class Image;
class Texture2D;

class TextureManager {
public:
    static constexpr std::uint32_t kDefaultCacheSize = 268435456;

    TextureManager();
    // Deletes every cached texture, whatever its use count.
    virtual ~TextureManager();
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    // The texture of that name with one use more; a new one is made from its files with the other
    // arguments, which an existing one ignores. Null when the render system makes none.
    Texture2D* GetTexture(bool skipSizeRead, bool deferred, bool mipmaps, const char* name, std::int32_t idleLimit);
    // The same for a texture made from a picture, which this call takes over (and deletes when the
    // name is cached already). Such a texture never counts idle frames.
    Texture2D* GetTextureFromImage(Image* image, bool deferred, bool mipmaps, const char* name);
    // One use less; the last use deletes the texture. Null is ignored.
    void ReleaseTexture(Texture2D* texture);
    // Once a frame: enforces the cache size, then counts an idle frame for every texture that is
    // deferred or has an idle limit.
    void Update();
    void SetCacheSize(std::uint32_t bytes);
    // Bytes of device memory that the cached textures hold.
    std::uint32_t GetUsedMemory() const;
    // Every cached texture in name order.
    void GetTextures(std::vector<Texture2D*>& out) const;
    // Releases the textures whose idle limit has run out, then the idlest ones while more than
    // `limit` bytes are held; returns the bytes still held.
    std::uint64_t EnforceCacheSize(std::uint64_t limit);
    // Releases the device texture of the idlest texture that may be evicted; returns the bytes held
    // afterwards.
    std::uint64_t ReleaseIdlestTexture();

    Config::EngineVariables* settings;
    std::uint32_t cacheSize = kDefaultCacheSize;
    std::map<std::string, std::unique_ptr<Texture2D>> textures;

private:
    std::uint64_t UsedMemory() const;
};

}  // namespace Halvorn
