#include "graphics/movie/MovieSystem.h"

#include "core/CommandSystem.h"
#include "core/DatabaseEntry.h"
#include "core/FileSystem.h"
#include "core/StringUtil.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/ImageFiles.h"
#include "graphics/sound/SoundSystem.h"

#include <algorithm>
#include <cstring>

MovieSystem* g_movieSystem = nullptr;

namespace
{
const Vector3 white{1.0f, 1.0f, 1.0f};
// Stream time that stands still this long (a device mixes in steps of a few hundredths) has stopped.
constexpr float stalledAudioSeconds = 0.5f;

// The branding variables with their defaults (off; half a second of fade, a second shown).
struct BrandingVar
{
    const char* name;
    const char* defaultText;
};
constexpr BrandingVar brandingLogos{"build_brandingLogos", "0"};
constexpr BrandingVar brandingFadeTime{"build_brandingFadeTime", "0.5"};
constexpr BrandingVar brandingShowTime{"build_brandingShowTime", "1.0"};

bool userVarOn(const char* name)
{
    return g_userVarSystem && g_userVarSystem->getBool(name);
}

float userVarFloat(const char* name)
{
    return g_userVarSystem ? g_userVarSystem->getFloat(name) : 0.0f;
}

uint32_t timerMilliseconds()
{
    return g_timerSystem ? g_timerSystem->getMilliseconds() : 0;
}

// Movies come from the asset folders by a relative name: no "..", no absolute path, no drive.
bool isPlayableName(const std::string& name)
{
    return FileSystem::isSafeRelativePath(name) && name.find(':') == std::string::npos;
}

// The GL texture of an image of RGBA pixels, one level, drawn as an interface image.
int32_t uploadInterfaceTexture(const uint8_t* pixels, int32_t width, int32_t height)
{
    return g_graphicsSystem ? g_graphicsSystem->uploadTexture(pixels, width, height, GL_RGBA, 1, ShaderKindInterface)
                            : -1;
}

void deleteTexture(int32_t& name)
{
    if (name >= 0 && g_graphicsSystem)
        g_graphicsSystem->deleteTextureName(name);
    name = -1;
}

bool canDraw()
{
    return g_graphicsSystem && g_graphicsSystem->isDrawable();
}

// Takes the GL context and sets the frame up for a full-screen 2-D picture on black.
void beginOwnFrame()
{
    GraphicsSystem& graphics = *g_graphicsSystem;
    graphics.acquireGLContext();
    graphics.beginSurfaceFrame();
    graphics.setOrtho2D();
    graphics.resetStateFor2D();
    g_gl.Clear(GL_COLOR_BUFFER_BIT);
}

void endOwnFrame()
{
    g_graphicsSystem->swapBuffers();
    g_graphicsSystem->releaseGLContext();
}
}

MovieRect fitMoviePicture(float pictureWidth, float pictureHeight, float screenWidth, float screenHeight)
{
    MovieRect rect;
    if (pictureWidth <= 0.0f || pictureHeight <= 0.0f || screenWidth <= 0.0f || screenHeight <= 0.0f)
        return rect;
    const float screenAspect = screenWidth / screenHeight;
    const float pictureAspect = pictureWidth / pictureHeight;
    if (pictureAspect > screenAspect)
    {
        rect.y0 = (480.0f - 480.0f * pictureHeight * (screenWidth / pictureWidth) / screenHeight) / 2.0f;
        rect.y1 = 480.0f - rect.y0;
    }
    else if (pictureAspect < screenAspect)
    {
        rect.x0 = (640.0f - 640.0f * pictureWidth * (screenHeight / pictureHeight) / screenWidth) / 2.0f;
        rect.x1 = 640.0f - rect.x0;
    }
    return rect;
}

MovieSystem::MovieSystem()
{
    g_movieServices = this;
}

MovieSystem::~MovieSystem()
{
    stopMovie();
    deleteSplashTexture();
    if (g_movieServices == this)
        g_movieServices = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Start-up

void MovieSystem::registerCommands()
{
    if (!g_commandSystem)
        return;
    g_commandSystem->registerCommand(
        [this](const CommandArguments& arguments) {
            // A movie asked for by name is no part of the intro sequence: its end plays nothing more.
            introSequence = false;
            playMovie(arguments.empty() ? std::string() : arguments[0]);
        },
        "s", "playMovie", "movieName", "Plays a movie");
}

void MovieSystem::registerBrandingVars()
{
    if (!g_userVarSystem)
        return;
    for (const BrandingVar& row : {brandingLogos, brandingFadeTime, brandingShowTime})
        g_userVarSystem->findOrCreate(row.name, row.defaultText, true);
}

void MovieSystem::startBranding()
{
    introIndex = -1;
    splashIndex = -1;
    brandingActive = userVarOn(brandingLogos.name);
    if (brandingActive)
    {
        fadeTime = userVarFloat(brandingFadeTime.name);
        showTime = userVarFloat(brandingShowTime.name);
        showNextSplash();
        return;
    }
    startIntroMovies();
}

void MovieSystem::unloadCodecs()
{
    stopMovie();
    deleteSplashTexture();
}

void MovieSystem::startIntroMovies()
{
    if (!userVarOn("ui_playIntroMovie"))
        return;
    moviePlaying = true;
    introSequence = true;
    playMovie(nextIntroMovie());
}

std::string MovieSystem::nextIntroMovie()
{
    if (!moviePlaying || !introSequence || !g_gameSettings || !g_gameSettings->getSettingsEntry())
        return std::string();
    ++introIndex;
    std::vector<std::string> movies;
    g_gameSettings->getSettingsEntry()->getStringList("IntroMovie", movies, true, false);
    return introIndex >= 0 && introIndex < static_cast<int32_t>(movies.size()) ? movies[static_cast<size_t>(introIndex)]
                                                                                : std::string();
}

// ---------------------------------------------------------------------------------------------
// Movies

void MovieSystem::playMovie(const std::string& name)
{
    // A movie still open is stopped first: its stream, texture and file would be lost otherwise.
    stopMovie();
    moviePlaying = false;
    if (name.empty())
    {
        introSequence = false;
        return;
    }
    if (!isPlayableName(name) || !g_fileSystem)
        return;
    file = g_fileSystem->openFile(name, FileRead, false, DirAssets);
    if (!file)
        return;
    fileBytes = std::max(0, g_fileSystem->fileSize(file));
    fileRead = 0;
    if (!decoder.open([this](char* buffer, size_t count) { return readFile(buffer, count); }))
    {
        closeFile();
        hasVideo = hasAudio = false;
        return;
    }
    hasVideo = decoder.hasVideo();
    hasAudio = decoder.hasAudio();
    videoDry = false;
    framesShown = 0;
    if (hasVideo)
    {
        const th_info& info = decoder.videoInfo();
        size = GraphicsSystem::nextPowerOfTwo(static_cast<int32_t>(std::max(info.frame_width, info.frame_height)));
        pixels.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
        movieTexture = uploadInterfaceTexture(pixels.data(), size, size);
    }
    audioChannel = -1;
    audioClock = 0.0f;
    audioClockWall = 0.0f;
    audioClockStopped = false;
    startMs = timerMilliseconds();
    frameTime = 0.0;
    clock = 0.0f;
    moviePlaying = true;
    if (g_graphicsSystem)
        g_graphicsSystem->hideCursor();
}

void MovieSystem::stopMovie()
{
    const bool wasPlaying = decoder.isOpen();
    if (audioChannel >= 0 && g_soundSystem)
        g_soundSystem->closeExternalStream(audioChannel);
    audioChannel = -1;
    decoder.close();
    closeFile();
    deleteTexture(movieTexture);
    pixels.clear();
    pixels.shrink_to_fit();
    size = 0;
    hasVideo = hasAudio = false;
    if (wasPlaying && g_graphicsSystem)
        g_graphicsSystem->showCursor();
}

size_t MovieSystem::readFile(char* buffer, size_t count)
{
    if (!file || !g_fileSystem)
        return 0;
    const int32_t wanted = static_cast<int32_t>(std::min<size_t>(count, static_cast<size_t>(fileBytes - fileRead)));
    if (wanted <= 0 || !g_fileSystem->readBytes(file, wanted, buffer))
        return 0;
    fileRead += wanted;
    return static_cast<size_t>(wanted);
}

void MovieSystem::closeFile()
{
    if (file && g_fileSystem)
        g_fileSystem->closeFile(file);
    file = nullptr;
    fileBytes = fileRead = 0;
}

bool MovieSystem::isActive() const
{
    return hasVideo || hasAudio || brandingActive;
}

float MovieSystem::currentClock()
{
    const float wall = static_cast<float>(TimerSystem::elapsedBetween(startMs, timerMilliseconds())) / 1000.0f;
    if (audioChannel >= 0 && !audioClockStopped && g_soundSystem)
    {
        const float played = g_soundSystem->getStreamTime(audioChannel);
        if (played > audioClock)
        {
            audioClock = played;
            audioClockWall = wall;
            return played;
        }
        // A stream that ran dry stops, and its time falls back or stands still: from there the
        // movie goes on by the wall clock, so that its last frames still come and it ends.
        if (played < audioClock || wall - audioClockWall > stalledAudioSeconds)
            audioClockStopped = true;
        else
            return audioClock;
    }
    if (audioClockStopped)
        return audioClock + (wall - audioClockWall);
    return wall;
}

bool MovieSystem::openAudioChannel()
{
    SoundChannel* channel = g_soundSystem ? g_soundSystem->findFreeChannel() : nullptr;
    if (!channel || !g_soundSystem->openExternalStream(channel->index, decoder.audioChannels(), decoder.audioRate()))
        return false;
    audioChannel = channel->index;
    return true;
}

bool MovieSystem::pumpAudio()
{
    for (;;)
    {
        if (audioChannel >= 0 && !g_soundSystem->canAddExternalStreamData(audioChannel))
            return false;
        const int frames = decoder.pendingAudio(samples);
        if (frames == 0)
            return true;
        if (audioChannel < 0 && !openAudioChannel())
        {
            // Nowhere to play it: the movie goes on without sound, on the wall clock.
            decoder.dropAudio();
            hasAudio = false;
            return false;
        }
        const int taken = g_soundSystem->addExternalStreamData(audioChannel, samples, frames);
        decoder.consumeAudio(taken);
        if (taken == 0)
            return false;
    }
}

void MovieSystem::update(float seconds)
{
    if (brandingActive)
    {
        stepSplash(seconds);
        return;
    }
    if (!hasVideo && !hasAudio)
        return;

    bool needData = false;
    bool audioDry = false;
    if (hasAudio)
    {
        audioDry = pumpAudio();
        needData = audioDry;
    }
    const bool nothingLeft = !hasVideo && !hasAudio; // its audio could not play, and it has no video
    bool frameReady = false;
    while (hasVideo)
    {
        clock = currentClock();
        if (static_cast<double>(clock) < frameTime)
            break;
        double time = 0.0;
        const MovieDecoder::VideoPacket packet = decoder.decodeVideo(time);
        if (packet == MovieDecoder::VideoPacket::None)
        {
            needData = true;
            videoDry = decoder.fileEnded();
            break;
        }
        if (packet != MovieDecoder::VideoPacket::Frame)
            continue;
        frameTime = time;
        // Frames already behind the clock are decoded and never shown.
        if (frameTime >= static_cast<double>(clock))
        {
            frameReady = true;
            break;
        }
    }
    if (!hasVideo)
        clock = currentClock();
    if (g_soundSystem)
        g_soundSystem->update();

    // The movie ends once the file is read and the stream it is timed by has nothing left: the
    // video when it has one (its last frame stays up for its time), else the audio.
    const bool ended = nothingLeft || (decoder.fileEnded() && (hasVideo ? videoDry : audioDry));
    if (!ended)
    {
        if (needData)
            decoder.readMore();
        if (frameReady)
            showFrame();
        return;
    }
    stopMovie();
    if (moviePlaying)
        playMovie(nextIntroMovie());
}

void MovieSystem::showFrame()
{
    th_ycbcr_buffer frame;
    if (!decoder.currentFrame(frame) || frame[0].width > size || frame[0].height > size)
        return;
    convertYCbCrToRgba(frame, pixels.data());
    ++framesShown;
    if (!canDraw())
        return;
    GraphicsSystem& graphics = *g_graphicsSystem;
    const th_info& info = decoder.videoInfo();
    beginOwnFrame();
    graphics.bindTexture(movieTexture);
    g_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    g_gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame[0].width, frame[0].height, GL_RGBA, GL_UNSIGNED_BYTE,
                       pixels.data());
    const float pictureWidth = static_cast<float>(info.pic_width);
    const float pictureHeight = static_cast<float>(info.pic_height);
    pictureRect = fitMoviePicture(pictureWidth, pictureHeight, static_cast<float>(graphics.getScreenWidth()),
                                  static_cast<float>(graphics.getScreenHeight()));
    const float side = static_cast<float>(size);
    // The frame's rows are in the texture top row first: the picture's bottom edge is the larger t.
    graphics.drawTextureQuad(movieTexture, pictureRect.x0, pictureRect.y0, pictureRect.x1, pictureRect.y1, white, 1.0f,
                             static_cast<float>(info.pic_x) / side,
                             (static_cast<float>(info.pic_y) + pictureHeight) / side,
                             (static_cast<float>(info.pic_x) + pictureWidth) / side,
                             static_cast<float>(info.pic_y) / side, true);
    endOwnFrame();
}

bool MovieSystem::handleSkipKey(bool pressed)
{
    if (!pressed || (!isActive()))
        return false;
    if (isMoviePlaying() && (frameTime > 0.0 || clock > 0.0f))
    {
        // A skipped intro movie ends the intro sequence too.
        introSequence = false;
        stopMovie();
        return true;
    }
    if (brandingActive)
    {
        endBranding();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Branding

void MovieSystem::showNextSplash()
{
    deleteSplashTexture();
    ++splashIndex;
    const std::string name = formatString("branding/splash%d.jpg", splashIndex + 1);
    if (!g_fileSystem || !g_fileSystem->fileExists(DirBase, name))
    {
        endBranding();
        return;
    }
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> image;
    if (readJpeg(name, height, image, width))
    {
        const int32_t textureWidth = GraphicsSystem::nextPowerOfTwo(width);
        const int32_t textureHeight = GraphicsSystem::nextPowerOfTwo(height);
        std::vector<uint8_t> rgba(static_cast<size_t>(textureWidth) * static_cast<size_t>(textureHeight) * 4, 0);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
            {
                const uint8_t* in = &image[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
                uint8_t* out = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(textureWidth) + static_cast<size_t>(x)) * 4];
                std::memcpy(out, in, 3);
                out[3] = 255;
            }
        splashU0 = splashV0 = 0.0f;
        splashU1 = static_cast<float>(width) / static_cast<float>(textureWidth);
        splashV1 = static_cast<float>(height) / static_cast<float>(textureHeight);
        splashTexture = uploadInterfaceTexture(rgba.data(), textureWidth, textureHeight);
    }
    if (fadeTime > 0.0f)
    {
        splashAlpha = 0.0f;
        fadingIn = true;
        fadingOut = false;
        splashTimer = fadeTime;
    }
    else
    {
        splashAlpha = 1.0f;
        fadingIn = fadingOut = false;
        splashTimer = showTime;
    }
}

void MovieSystem::stepSplash(float seconds)
{
    splashTimer -= seconds;
    if (fadingIn)
    {
        splashAlpha = 1.0f - splashTimer / fadeTime;
        if (splashTimer < 0.0f)
        {
            fadingIn = false;
            splashAlpha = 1.0f;
            splashTimer = showTime;
        }
    }
    else if (fadingOut)
    {
        splashAlpha = splashTimer / fadeTime;
        if (splashTimer < 0.0f)
            showNextSplash();
    }
    else if (splashTimer < 0.0f)
    {
        if (fadeTime > 0.0f)
        {
            fadingOut = true;
            splashTimer = fadeTime;
        }
        else
            showNextSplash();
    }
    if (brandingActive)
        drawSplash();
}

void MovieSystem::drawSplash()
{
    if (!canDraw())
        return;
    const float alpha = std::clamp(splashAlpha, 0.0f, 1.0f);
    beginOwnFrame();
    if (splashTexture >= 0)
        g_graphicsSystem->drawTextureQuad(splashTexture, 0.0f, 0.0f, 640.0f, 480.0f, {alpha, alpha, alpha}, alpha,
                                          splashU0, splashV0, splashU1, splashV1, false);
    endOwnFrame();
}

void MovieSystem::endBranding()
{
    deleteSplashTexture();
    brandingActive = false;
    startIntroMovies();
}

void MovieSystem::deleteSplashTexture()
{
    deleteTexture(splashTexture);
}
