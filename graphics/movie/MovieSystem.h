// Movie playback and the branding splashes. At start-up the splash images branding/splash1.jpg,
// splash2.jpg ... of the program's folder fade in and out (build_brandingLogos), then the intro
// movies of the GameSystem entry's IntroMovie list play (ui_playIntroMovie); the console's
// playMovie plays any movie of the asset folders. While one runs it takes over the frame: it draws
// and swaps its own frames under the GL context lock, the client draws nothing else, the loop does
// not sleep, and a key or button press skips it. Video frames are converted to RGBA and shown as a
// texture; the audio goes into an external stream of the sound system, whose playing time is the
// movie's clock (the wall clock when the movie has no audio that can play). One object for the life
// of the program (g_movieSystem), installed as the client's g_movieServices. Main thread only.
#pragma once

#include "graphics/movie/MovieDecoder.h"
#include "graphics/movie/MovieServices.h"

#include <cstdint>
#include <string>
#include <vector>

struct FileHandle;

// The rectangle of the 640 x 480 virtual screen a picture fills keeping its aspect: bands above and
// below when it is wider than the screen, left and right when narrower.
struct MovieRect
{
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 640.0f;
    float y1 = 480.0f;
};
MovieRect fitMoviePicture(float pictureWidth, float pictureHeight, float screenWidth, float screenHeight);

class MovieSystem : public MovieServices
{
public:
    MovieSystem();
    ~MovieSystem() override;
    MovieSystem(const MovieSystem&) = delete;
    MovieSystem& operator=(const MovieSystem&) = delete;

    // ---- Start-up and shutdown ----
    // The console command playMovie.
    virtual void registerCommands();
    // The build_brandingLogos, build_brandingFadeTime and build_brandingShowTime variables.
    virtual void registerBrandingVars();
    // Once at start-up: the splashes when build_brandingLogos is on, else (and after them) the
    // intro movies when ui_playIntroMovie is set.
    void startBranding();
    // Stops what plays; the codec libraries themselves are linked, so nothing else is left to free.
    virtual void unloadCodecs();

    // ---- Movies ----
    // Opens and starts a movie of the asset folders. Nothing for an empty name, a name that is not
    // a relative path inside them, a file that cannot be opened or one without a playable stream.
    void playMovie(const std::string& name);
    // Stops the movie playing (its stream, decoder, texture and file) and shows the cursor again.
    void stopMovie();
    // The next IntroMovie entry while the intro sequence plays; "" past its end or otherwise.
    std::string nextIntroMovie();

    // ---- MovieServices ----
    void update(float seconds) override;
    bool isActive() const override;
    bool handleSkipKey(bool pressed) override;

    // ---- What the tests read ----
    bool isMoviePlaying() const { return hasVideo || hasAudio; }
    bool isBrandingActive() const { return brandingActive; }
    int32_t getSplashIndex() const { return splashIndex; }
    float getSplashAlpha() const { return splashAlpha; }
    int32_t getSplashTexture() const { return splashTexture; }
    int32_t getTextureSize() const { return size; }
    int32_t getMovieTexture() const { return movieTexture; }
    double getFrameTime() const { return frameTime; }
    float getClock() const { return clock; }
    int32_t getAudioChannel() const { return audioChannel; }
    const MovieRect& getPictureRect() const { return pictureRect; }
    // The frames shown since the movie started, and the RGBA pixels of the last.
    int32_t getFramesShown() const { return framesShown; }
    const std::vector<uint8_t>& getFramePixels() const { return pixels; }

private:
    // Fills the stream while it can take data; true when the audio ran out of packets.
    bool pumpAudio();
    bool openAudioChannel();
    // The playback time: the audio stream's while it plays, else the wall clock's since the start
    // (or since the stream stopped).
    float currentClock();
    void showFrame();
    // Reads the movie file for the decoder.
    size_t readFile(char* buffer, size_t count);
    void closeFile();

    void showNextSplash();
    void stepSplash(float seconds);
    void drawSplash();
    void endBranding();
    void deleteSplashTexture();
    // Plays the first intro movie when ui_playIntroMovie is set.
    void startIntroMovies();

    bool moviePlaying = false;     // a movie started successfully (cleared when a new one starts)
    bool introSequence = false;    // the movies play from the IntroMovie list
    int32_t introIndex = -1;       // position in the intro list
    bool hasVideo = false;         // a Theora stream is shown
    bool hasAudio = false;         // a Vorbis stream is played
    bool videoDry = false;         // the video ran out of packets after the file's end
    uint32_t startMs = 0;          // timer milliseconds when playback began
    double frameTime = 0.0;        // presentation time of the last decoded frame
    float clock = 0.0f;            // playback time in seconds
    MovieDecoder decoder;          // the Ogg, Theora and Vorbis state
    std::vector<uint8_t> pixels;   // size x size x 4 bytes of RGBA
    int32_t movieTexture = -1;     // the GL texture frames are shown from
    int32_t size = 0;              // its side, a power of two
    MovieRect pictureRect;         // where the picture was drawn last
    int32_t framesShown = 0;
    int32_t audioChannel = -1;     // the sound system's record of the external stream
    float audioClock = 0.0f;       // the stream's time when it last moved on
    float audioClockWall = 0.0f;   // the wall clock's then
    bool audioClockStopped = false; // the stream stopped: the clock goes on by the wall clock
    std::vector<int16_t> samples;  // decoded audio waiting for the stream
    FileHandle* file = nullptr;    // the open movie file
    int32_t fileBytes = 0;         // its size
    int32_t fileRead = 0;          // bytes read so far

    bool brandingActive = false;
    int32_t splashIndex = -1;
    float fadeTime = 0.0f;         // build_brandingFadeTime, seconds
    float showTime = 0.0f;         // build_brandingShowTime, seconds
    float splashAlpha = 0.0f;
    int32_t splashTexture = -1;
    bool fadingIn = false;
    bool fadingOut = false;
    float splashTimer = 0.0f;
    float splashU0 = 0.0f;         // the image's part of its texture
    float splashV0 = 0.0f;
    float splashU1 = 1.0f;
    float splashV1 = 1.0f;
};

extern MovieSystem* g_movieSystem;
