// GL texture names, binding, uploads, the placeholder texture and anisotropic filtering. The
// renderer chooses texture names itself: from 1024 on, freed names reused last-freed first.
#include "graphics/render/GraphicsSystem.h"

#include "core/FileSystem.h"
#include "core/ResourceSystem.h"
#include "graphics/render/Shader.h"
#include "graphics/render/ShaderSystem.h"
#include "graphics/render/TextureCtx.h"
#include "graphics/render/TextureResource.h"
#include "graphics/render/TextureRtx.h"
#include "core/Log.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
constexpr int32_t placeholderSize = 16;

// Uses g_resourceSystem unchecked, so callers must test it first, as applyAnisotropy does.
bool isTextureExtension(int32_t index)
{
    for (const char* extension : {"ctx", "rtx", "tga"})
        if (g_resourceSystem->isLoadedWithExtension(index, extension))
            return true;
    return false;
}
}

// No GL call is needed here: GL creates the texture object when uploadTexture first binds the
// name.
int32_t GraphicsSystem::allocateTextureName()
{
    if (!freeTextureNames.empty())
    {
        const int32_t name = freeTextureNames.front();
        freeTextureNames.pop_front();
        return name;
    }
    return nextTextureName++;
}

// Takes the GL context for the one deletion. Code that already holds it can call
// deleteTextureNameLocked directly.
void GraphicsSystem::deleteTextureName(int32_t name)
{
    acquireGLContext();
    deleteTextureNameLocked(name);
    releaseGLContext();
}

// The caller must hold the GL context. The name may be handed out again by the very next upload,
// so nothing may go on using it after this call.
void GraphicsSystem::deleteTextureNameLocked(int32_t name)
{
    // A texture that outlives the window has nothing left to delete in GL; its name is still
    // given back so the numbering stays whole.
    if (getWindowHandle())
    {
        const GLuint glName = static_cast<GLuint>(name);
        g_gl.DeleteTextures(1, &glName);
    }
    // GL falls back to texture 0 for a deleted bound texture; the bind cache must agree, or the
    // next texture given this name would be uploaded into texture 0.
    if (boundTexture == name)
        boundTexture = 0;
    freeTextureNames.push_front(name);
}

// Needs only the queue's lock, not the GL context. Names below 1 stand for textures that were
// never uploaded and are dropped.
void GraphicsSystem::queueTextureDeletion(int32_t name)
{
    if (name < 1)
        return;
    CriticalSectionLock hold(deletionQueueLock.get());
    pendingTextureDeletions.push_back(name);
}

void GraphicsSystem::flushTextureDeletions()
{
    // The queue is taken whole, so that the deletions (which take the GL context lock) never run
    // while the queue's lock is held.
    std::deque<int32_t> names;
    {
        CriticalSectionLock hold(deletionQueueLock.get());
        names.swap(pendingTextureDeletions);
    }
    // A name queued while this loop runs lands in the emptied queue and waits for the next flush.
    for (const int32_t name : names)
        deleteTextureName(name);
}

// With postponed uploads the name is only queued, and it cannot be reused until
// flushTextureDeletions has run. Otherwise it is deleted at once, which takes the GL context.
void GraphicsSystem::releaseTextureName(int32_t name)
{
    const UserVarRef& postpone = var(RenderVar::PostponeTextureUpload);
    if (postpone.isReady(false) && postpone.getBool())
        queueTextureDeletion(name);
    else
        deleteTextureName(name);
}

// Skips the GL call when the name is already bound, so a bind made elsewhere must update
// boundTexture too, as the end of uploadTexture does. Otherwise a later call could return early
// with the wrong texture bound.
void GraphicsSystem::bindTexture(int32_t name)
{
    if (name == boundTexture)
        return;
    // A texture without a name draws untextured: texture 0, never a name GL would invent.
    g_gl.BindTexture(GL_TEXTURE_2D, name > 0 ? static_cast<GLuint>(name) : 0);
    boundTexture = name;
    // Filters and wrapping belong to the texture object in GL, so what glState remembers of the
    // last texture does not hold for this one.
    glState->resetTextureParameters();
}

// Resolves a handle and uploads on first use: a texture that has pending pixels and a negative
// glName gets its GL texture here, so the call may take the GL context. Returns null for an unset
// handle, without a resource system, or when the resource is not a texture.
TextureResource* GraphicsSystem::getTextureResource(const ResourceHandle& handle)
{
    if (!handle.isSet() || !g_resourceSystem)
        return nullptr;
    auto* texture = dynamic_cast<TextureResource*>(g_resourceSystem->getResource(handle));
    if (texture && texture->pendingPixels && texture->glName < 0)
    {
        texture->glName = uploadTexture(texture->pendingPixels, texture->width, texture->height, texture->glFormat,
                                        texture->pendingMipCount, texture->pendingKind);
        // Cleared so that the upload happens once. The file's data may be released only after
        // uploadTexture has returned, as GL has its own copy by then.
        texture->pendingPixels = nullptr;
        // A cursor's texture keeps its file: the cursor is built from it.
        if (texture->pendingKind != ShaderKindInterfaceTga)
        {
            texture->data.reset();
            texture->size = 0;
        }
    }
    return texture;
}

// A handle without a texture binds -1, which bindTexture turns into texture 0. The frame is noted
// only while texture usage is being watched; printTextureStatistics compares it to tell what this
// frame used.
void GraphicsSystem::bindShaderTexture(const ResourceHandle& handle)
{
    TextureResource* texture = getTextureResource(handle);
    bindTexture(texture ? texture->glName : -1);
    if (texture && var(RenderVar::TextureUsage).getBool())
        texture->lastUsedFrame = frameNumber;
}

// Needs glExtensions filled in beforehand. All three values are cleared first, so a probe that
// finds no support leaves nothing of an earlier one.
void GraphicsSystem::probeAnisotropy()
{
    anisotropySupported = false;
    maxAnisotropy = 0.0f;
    anisotropy = 0.0f;
    if (glExtensions.find("GL_EXT_texture_filter_anisotropic") == std::string::npos)
        return;
    anisotropySupported = true;
    g_gl.GetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
    updateAnisotropy();
}

void GraphicsSystem::updateAnisotropy()
{
    // Maps the setting from 0 to 1 onto 1 to the maximum: with a maximum of 16, a value of 0.5
    // gives 15 * 0.5 + 1 = 8.5. Values outside that range are clamped on the next line.
    const float wanted = (maxAnisotropy - 1.0f) * var(RenderVar::AnisotropicValue).getFloat() + 1.0f;
    anisotropy = std::min(std::max(wanted, 1.0f), maxAnisotropy);
}

// Brings the textures already loaded in line with the settings; later ones get their value in
// uploadTexture. With the option off, 1.0 is written, which turns the filtering off again on
// textures that had it.
void GraphicsSystem::applyAnisotropy()
{
    if (!anisotropySupported || !g_resourceSystem)
        return;
    updateAnisotropy();
    const float value = var(RenderVar::Anisotropic).getBool() ? anisotropy : 1.0f;
    const int32_t count = g_resourceSystem->entryCount();
    for (int32_t index = 0; index < count; ++index)
    {
        if (!isTextureExtension(index))
            continue;
        auto* texture = dynamic_cast<TextureResource*>(g_resourceSystem->getResource(index));
        if (!texture)
            continue;
        bindTexture(texture->glName);
        g_gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, value);
    }
}

// Builds a white square crossed by red diagonals, whatever name was asked for. It is uploaded
// right away, so there are no pending pixels for getTextureResource to deal with.
std::unique_ptr<Resource> GraphicsSystem::createMissingTexture(const std::string&)
{
    auto texture = std::make_unique<TextureResource>();
    texture->keepsBuffer = false;
    texture->width = placeholderSize;
    texture->height = placeholderSize;
    texture->bitsPerPixel = 24;
    texture->glFormat = GL_RGB;
    // All bytes start at 255, which is white; zeroing the second and third byte of a pixel leaves
    // only red.
    std::vector<uint8_t> pixels(static_cast<size_t>(placeholderSize * placeholderSize * 3), 255);
    for (int row = 0; row < placeholderSize; ++row)
        for (int column = 0; column < placeholderSize; ++column)
            if (column == row || column == placeholderSize - row)
            {
                uint8_t* pixel = &pixels[static_cast<size_t>((row * placeholderSize + column) * 3)];
                pixel[1] = 0;
                pixel[2] = 0;
            }
    texture->glName = uploadTexture(pixels.data(), placeholderSize, placeholderSize, GL_RGB, 1, ShaderKindPlain);
    return texture;
}

// Creates a GL texture from a chain of mip levels lying one after another, largest first, and
// returns its name. Filters, anisotropy and wrapping act on the bound texture, so they must be set
// between the bind at the top and the unbind at the end. The pixels are needed only during the
// call.
int32_t GraphicsSystem::uploadTexture(const uint8_t* pixels, int32_t textureWidth, int32_t textureHeight, GLenum format,
                                      int32_t mipCount, int32_t kind)
{
    acquireGLContext();
    const int32_t name = allocateTextureName();
    bindTexture(name);
    const bool compressed = isCompressedFormat(format);

    // The quality setting is the number of largest levels left out; interface textures keep them
    // all. For 256 x 256 with 9 levels, a quality of 2 makes the 64 x 64 level GL's level 0 and
    // leaves 7.
    int32_t skip = 0;
    const UserVarRef& quality = var(RenderVar::TextureQuality);
    const bool interfaceKind =
        kind == ShaderKindInterface || kind == ShaderKindInterfaceRepeat || kind == ShaderKindInterfaceTga;
    if (!interfaceKind && quality.isReady(false))
        skip = std::max(0, quality.getInt());
    // At least the smallest level is kept: a texture with one level ignores the setting.
    if (skip >= mipCount)
        skip = std::max(0, mipCount - 1);

    const uint8_t* source = pixels;
    // Skipped levels are walked too, because source has to move past their bytes to reach the
    // first one wanted.
    for (int32_t level = 0; level < mipCount && source; ++level)
    {
        // Each side halves on its own and stops at 1, so 8 x 2 goes 4 x 1, 2 x 1, 1 x 1.
        const int32_t levelWidth = std::max(1, textureWidth >> level);
        const int32_t levelHeight = std::max(1, textureHeight >> level);
        // Only files whose size rule held come here, so every level fits the file's 32-bit size.
        const int64_t size = compressed ? compressedLevelSize(levelWidth, levelHeight, format)
                                        : int64_t(levelWidth) * levelHeight * (format == GL_RGBA ? 4 : 3);
        if (level >= skip)
        {
            if (compressed)
            {
                if (g_gl.CompressedTexImage2DARB)
                    g_gl.CompressedTexImage2DARB(GL_TEXTURE_2D, level - skip, format, levelWidth, levelHeight, 0,
                                                 static_cast<GLsizei>(size), source);
            }
            else
                g_gl.TexImage2D(GL_TEXTURE_2D, level - skip, GL_RGBA8, levelWidth, levelHeight, 0, format,
                                GL_UNSIGNED_BYTE, source);
            // Reading the error clears it, so an error left by this level does not turn up at a
            // later check.
            g_gl.GetError();
        }
        source += size;
    }

    // GL samples only the levels given: a texture short of levels would otherwise be incomplete
    // under a mipmap filter, whoever sets one later, and draw white. A mipmap filter of its own
    // only for a chain that reaches 1 x 1.
    const int32_t levels = std::max(1, mipCount - skip);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    GLint minification = GL_LINEAR;
    // The chain is measured from the first level kept, not from the file's full size: after
    // skipping 2 of 256 x 256 it starts at 64 x 64 and needs 7 levels.
    if (levels >= 2 &&
        levels >= mipLevelCount(std::max(1, textureWidth >> skip), std::max(1, textureHeight >> skip)))
    {
        const UserVarRef& filtering = var(RenderVar::FilteringQuality);
        if (filtering.isReady(true))
        {
            const int value = filtering.getInt();
            // 0 samples the largest level only, 1 takes the nearest mip level, and other values
            // blend between two levels.
            minification = value == 0 ? GL_LINEAR : (value == 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        }
    }
    glState->setFilters(minification, GL_LINEAR);
    const UserVarRef& anisotropic = var(RenderVar::Anisotropic);
    if (anisotropySupported && anisotropic.isReady(false) && anisotropic.getBool())
        g_gl.TexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
    glState->setWrap(GL_REPEAT, GL_REPEAT, true);

    // Leaves texture 0 bound, so that later parameter calls cannot change the new texture by
    // accident. The cache and glState are updated with it because this bind goes round
    // bindTexture.
    if (boundTexture > 0)
    {
        g_gl.BindTexture(GL_TEXTURE_2D, 0);
        boundTexture = 0;
        glState->resetTextureParameters();
    }
    releaseGLContext();
    return name;
}

// Only the shader's first stage counts, with its texture at time 0. Null when there is no shader,
// no stage or no texture.
TextureResource* GraphicsSystem::getShaderTexture(const ResourceHandle& shaderHandle)
{
    Shader* shader = getShader(shaderHandle);
    if (!shader || shader->stages.empty())
        return nullptr;
    // Our own reference keeps the texture while it is resolved.
    const ResourceHandle texture = shader->stages[0]->getTextureAt(false, 0.0f);
    return getTextureResource(texture);
}

// Gives 0 by 0 when no texture is found, so callers must check before dividing by the size. The
// lookup can set off the texture's first upload.
void GraphicsSystem::getTextureSize(const ResourceHandle& shaderHandle, float& textureWidth, float& textureHeight)
{
    const TextureResource* texture = getShaderTexture(shaderHandle);
    textureWidth = texture ? static_cast<float>(texture->width) : 0.0f;
    textureHeight = texture ? static_cast<float>(texture->height) : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Cache files and statistics

bool GraphicsSystem::compressedTexturesInUse() const
{
    // The setting alone is not enough; GL must also offer the upload of compressed textures.
    const UserVarRef& compressed = var(RenderVar::CompressedTextures);
    return compressed.isReady(false) && compressed.getBool() && hasCompressedTextureUpload();
}

void GraphicsSystem::buildCtxCaches()
{
    buildCtxFiles(DirAssets);
    buildCtxFiles(DirExpansionAssets);
}

// Looks up which sources need building, for buildMissingTextureCaches to use later. Only the
// setting is asked here; whether GL can upload compressed textures is tested there. The flag is
// set last, once both lists are filled.
void GraphicsSystem::checkCtxCachesAhead()
{
    ctxCheckedAhead = false;
    const UserVarRef& compressed = var(RenderVar::CompressedTextures);
    if (!compressed.isReady(false) || !compressed.getBool())
        return;
    ctxAheadAssets = ctxSourcesToBuild(DirAssets);
    ctxAheadExpansion = ctxSourcesToBuild(DirExpansionAssets);
    ctxCheckedAhead = true;
}

void GraphicsSystem::buildMissingTextureCaches()
{
    // The findings serve one call only: flag and lists are taken out and cleared, so a second call
    // checks the folders itself. They are dropped as well when compressed textures turn out not to
    // be in use.
    const bool checkedAhead = std::exchange(ctxCheckedAhead, false);
    std::vector<std::string> assets = std::move(ctxAheadAssets);
    std::vector<std::string> expansion = std::move(ctxAheadExpansion);
    ctxAheadAssets.clear();
    ctxAheadExpansion.clear();
    if (compressedTexturesInUse())
    {
        if (!checkedAhead)
        {
            buildCtxCaches();
            return;
        }
        buildCtxFiles(DirAssets, assets);
        // Nothing was written since the check unless the asset folder built something: then the
        // expansion's folder is checked again after it, as a build without the finding would.
        if (assets.empty())
            buildCtxFiles(DirExpansionAssets, expansion);
        else
            buildCtxFiles(DirExpansionAssets);
        return;
    }
    buildRtxFiles(DirAssets);
    buildRtxFiles(DirExpansionAssets);
}

// Sizes are worked out from dimensions and file type, not asked from GL, so levels left out by the
// quality setting are still counted.
void GraphicsSystem::printTextureStatistics()
{
    const UserVarRef& usage = var(RenderVar::TextureUsage);
    if (usage.isReady(false) && usage.getBool() && g_resourceSystem)
    {
        const bool compressed = compressedTexturesInUse();
        int64_t total = 0;
        int64_t thisFrame = 0;
        const int32_t count = g_resourceSystem->entryCount();
        for (const char* extension : {"ctx", "rtx", "tga"})
        {
            const bool cached = extension[0] != 't';
            for (int32_t index = 0; index < count; ++index)
            {
                if (!g_resourceSystem->isLoadedWithExtension(index, extension))
                    continue;
                const auto* texture = dynamic_cast<const TextureResource*>(g_resourceSystem->getResource(index));
                if (!texture)
                    continue;
                const bool alpha = texture->bitsPerPixel == 32;
                int64_t bytes = static_cast<int64_t>(texture->width) * texture->height * (alpha ? 4 : 3);
                // A full mip chain adds about a third, since 1/4 + 1/16 and so on comes to 1/3.
                // The tga files are counted without one.
                if (cached)
                    bytes = static_cast<int64_t>(static_cast<double>(bytes) * 1.33);
                // Compressed blocks take 8 bits a pixel with alpha and 4 without, against 32 and
                // 24. A 256 x 256 ctx with alpha is 262144 bytes, 348651 with its mip levels and
                // 87162 after dividing by 4.
                if (extension[0] == 'c' && compressed)
                    bytes /= alpha ? 4 : 6;
                total += bytes;
                if (texture->lastUsedFrame == frameNumber)
                    thisFrame += bytes;
            }
        }
        logPrint(LogNormal, "Texture usage: %.1fMB in memory, %.1fMB this frame\n",
                 static_cast<double>(total) / 1048576.0, static_cast<double>(thisFrame) / 1048576.0);
    }
    const UserVarRef& triangles = var(RenderVar::TrisRendered);
    if (triangles.isReady(false) && triangles.getBool())
        logPrint(LogNormal, "Tris: %d - tri passes: %d\n", batch.trianglesDrawn, batch.trianglePassesDrawn);
}
