// The movie player in the running game: a movie played to its end on the null sound output with
// its frames sampled, the intro sequence and its skip, the branding splashes with their fades, and
// (through a real window on the virtual display) the picture upright and fitted to the screen.
#include "graphics/movie/MovieSystem.h"

#include "core/UserVarSystem.h"
#include "graphics/render/ImageFiles.h"
#include "platform/win/WinGraphicsSystem.h"
#include "tests/graphics/movie/TestMovies.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FrameReadingGraphics.h"
#include "tests/support/GLRecorder.h"
#include "tests/support/NeutralGraphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace
{
void writeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs frames until the movie player lets go of the screen, at most seconds of wall time; calls
// each after every frame.
void runWhileActive(testing_support::AppHarness& app, double seconds, const std::function<void()>& each = nullptr)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (g_movieSystem->isActive() && std::chrono::steady_clock::now() < end)
    {
        app.runFrames(1);
        if (each)
            each();
    }
}

// A splash picture whose upper half is white and lower half black, width x height.
std::string splashPicture(int width, int height)
{
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width * height * 3));
    for (int y = 0; y < height; ++y)
        std::fill_n(bottomUp.begin() + y * width * 3, width * 3, y >= height / 2 ? 255 : 0);
    std::string file;
    EXPECT_TRUE(encodeJpeg(width, bottomUp.data(), height, 95, file));
    return file;
}

// The bar's left edge in the top half of the last frame shown (-1 when none is bright).
int barPosition(const MovieSystem& movies, int frameWidth, int row)
{
    const std::vector<uint8_t>& pixels = movies.getFramePixels();
    for (int x = 0; x < frameWidth; ++x)
        if (pixels[static_cast<size_t>((row * frameWidth + x) * 4)] > 200)
            return x;
    return -1;
}
}

// A picture keeps its aspect in the 640 x 480 screen: a 640 x 360 picture on a 1024 x 768
// display has bands above and below (480 x 360 x 1.6 / 768 = 360 rows, from 60 to 420); a 4:3
// picture on a 16:10 display bands at the sides ((640 - 640 x 320 x 4.375 / 1680) / 2 = 53.33).
TEST(MovieSystemTest, PicturesFitTheScreen)
{
    const struct
    {
        float pictureWidth, pictureHeight, screenWidth, screenHeight;
        MovieRect rect;
    } cases[] = {
        {640, 360, 1024, 768, {0.0f, 60.0f, 640.0f, 420.0f}},
        {320, 240, 1680, 1050, {53.333333f, 0.0f, 586.666667f, 480.0f}},
        {160, 120, 800, 600, {0.0f, 0.0f, 640.0f, 480.0f}},
    };
    for (const auto& c : cases)
    {
        const MovieRect rect = fitMoviePicture(c.pictureWidth, c.pictureHeight, c.screenWidth, c.screenHeight);
        EXPECT_NEAR(rect.x0, c.rect.x0, 1e-3) << c.pictureWidth;
        EXPECT_NEAR(rect.y0, c.rect.y0, 1e-3) << c.pictureWidth;
        EXPECT_NEAR(rect.x1, c.rect.x1, 1e-3) << c.pictureWidth;
        EXPECT_NEAR(rect.y1, c.rect.y1, 1e-3) << c.pictureWidth;
    }
}

// playMovie plays a 2-second movie of 160 x 120 to its end on the null sound output: its frame
// (160 x 128) gets a 256 x 256 texture, the audio an external stream whose time is the clock, the
// frames follow it with the bar moving on, the game draws no frame of its own meanwhile, and at
// the end everything is given back. A name outside the asset folders plays nothing.
TEST(MovieSystemTest, PlaysAMovieToItsEnd)
{
    testing_support::GLRecorder recorder;
    testing_support::AppHarness app;
    writeFile(app.baseDir() + "/Assets/Movies/bar.ogv", movie_testing::barMovie(160, 120, 2.0f));
    writeFile(app.baseDir() + "/outside.ogv", movie_testing::barMovie(32, 32, 0.2f));
    ASSERT_TRUE(app.start());
    MovieSystem& movies = *g_movieSystem;

    for (const char* refused : {"playMovie ../outside.ogv", "playMovie /etc/passwd", "playMovie c:outside.ogv",
                                "playMovie Movies/none.ogv"})
    {
        ASSERT_TRUE(app.executeCommand(refused));
        EXPECT_FALSE(movies.isActive()) << refused;
    }

    ASSERT_TRUE(app.executeCommand("playMovie Movies/bar.ogv"));
    ASSERT_TRUE(movies.isMoviePlaying());
    EXPECT_EQ(movies.getTextureSize(), 256);
    EXPECT_GE(movies.getMovieTexture(), 1024);
    EXPECT_TRUE(g_graphicsSystem->cursorHidden);
    recorder.clear();
    int shown = 0;
    std::vector<std::pair<double, int>> bars; // frame time, bar position
    bool streamed = false;
    bool gameDrew = false;
    const std::string gameFrame = testing_support::glCall("DrawBuffer", GLenum(GL_BACK));
    const auto start = std::chrono::steady_clock::now();
    runWhileActive(app, 20.0, [&] {
        streamed = streamed || movies.getAudioChannel() >= 0;
        gameDrew = gameDrew || (movies.isActive() && recorder.count(gameFrame) > 0);
        if (movies.getFramesShown() != shown && movies.isMoviePlaying())
        {
            shown = movies.getFramesShown();
            bars.emplace_back(movies.getFrameTime(), barPosition(movies, 160, 4 + 10));
        }
    });
    const double played = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(movies.isActive());
    EXPECT_TRUE(streamed);
    // Frames whose time had passed are skipped, never shown late: at least half are shown.
    EXPECT_GE(bars.size(), 25u);
    EXPECT_GE(played, 1.8);
    for (size_t i = 0; i < bars.size(); ++i)
    {
        const int frame = static_cast<int>(std::lround(bars[i].first * 25.0)) - 1;
        if (frame * movie_testing::barStep < 156)
        {
            EXPECT_NEAR(bars[i].second, frame * movie_testing::barStep, 2) << i;
        }
        if (i > 0)
        {
            EXPECT_GT(bars[i].first, bars[i - 1].first);
        }
    }
    EXPECT_FALSE(gameDrew) << "the game drew a frame of its own during the movie";
    EXPECT_EQ(movies.getMovieTexture(), -1);
    EXPECT_EQ(movies.getAudioChannel(), -1);
    EXPECT_FALSE(g_graphicsSystem->cursorHidden);
    app.runFrames(1);
    EXPECT_GT(recorder.count(gameFrame), 0u);
    EXPECT_TRUE(app.problemLines().empty());
    app.quit();
}

// Without a sound channel to play its audio (sound not started), a movie runs on the wall clock:
// its frames still follow each other at their times, the bar moving on, it ends after its length,
// and a key press after its first frame skips it.
TEST(MovieSystemTest, WithoutSoundTheWallClockTimesTheMovie)
{
    testing_support::AppHarness app;
    writeFile(app.baseDir() + "/Assets/Movies/bar.ogv", movie_testing::barMovie(160, 120, 1.0f));
    app.writeUserFile("user.cfg", "s_initSound \"0\"\n");
    ASSERT_TRUE(app.start());
    MovieSystem& movies = *g_movieSystem;
    ASSERT_TRUE(app.executeCommand("playMovie Movies/bar.ogv"));
    ASSERT_TRUE(movies.isMoviePlaying());
    int shown = 0;
    int lastBar = -1;
    bool barMovedOn = true;
    bool streamed = false;
    int appFrames = 0;
    const auto start = std::chrono::steady_clock::now();
    runWhileActive(app, 10.0, [&] {
        ++appFrames;
        streamed = streamed || movies.getAudioChannel() >= 0;
        if (movies.getFramesShown() != shown && movies.isMoviePlaying())
        {
            shown = movies.getFramesShown();
            const int bar = barPosition(movies, 160, 4 + 10);
            barMovedOn = barMovedOn && bar > lastBar;
            lastBar = bar;
        }
    });
    const double played = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(movies.isActive());
    EXPECT_FALSE(streamed);
    // At least half of its 25 frames; a machine too busy to run 25 frames of its own in the movie's
    // second drops late frames, and then a new frame comes at least every other frame drawn.
    EXPECT_GE(shown, std::min(12, appFrames / 2)) << "of its 25 frames, in " << appFrames << " frames drawn";
    EXPECT_TRUE(barMovedOn);
    EXPECT_GE(played, 0.9);

    ASSERT_TRUE(app.executeCommand("playMovie Movies/bar.ogv"));
    while (movies.isActive() && movies.getFramesShown() == 0)
        app.runFrames(1);
    ASSERT_TRUE(movies.isMoviePlaying());
    ASSERT_TRUE(app.executeCommand("keyPress 30 1 0"));
    EXPECT_FALSE(movies.isActive());
    // The one warning is the start's own: sound was left out.
    for (const std::string& line : app.problemLines())
        EXPECT_NE(line.find("Skipped sound system initialization"), std::string::npos) << line;
    app.quit();
}

namespace
{
// Two intro movies told apart by their texture: 32 x 32 (32) and 64 x 48 (64). The first runs long
// enough that a slow start-up (a sanitized build on a busy machine) does not pass all its frames by.
void writeIntroMovies(testing_support::AppHarness& app)
{
    writeFile(app.baseDir() + "/Assets/Movies/first.ogv", movie_testing::barMovie(32, 32, 2.5f));
    writeFile(app.baseDir() + "/Assets/Movies/second.ogv", movie_testing::barMovie(64, 48, 0.4f));
    writeFile(app.baseDir() + "/Assets/Database/zzIntroTest.gdb",
              "IntroTest overrides GameSystem\n{\n\tIntroMovie\t\"Movies/first.ogv\"\n"
              "\tIntroMovie\t\"Movies/second.ogv\"\n}\n");
    app.writeUserFile("user.cfg", "ui_playIntroMovie \"1\"\n");
}
}

// With ui_playIntroMovie the intro movies play one after the other from start-up; a press before
// the first frame is not taken, one after it stops the movie and no further intro movie plays.
TEST(MovieSystemTest, IntroMoviesFollowEachOtherUntilSkipped)
{
    {
        testing_support::AppHarness app;
        writeIntroMovies(app);
        ASSERT_TRUE(app.start());
        MovieSystem& movies = *g_movieSystem;
        ASSERT_TRUE(movies.isMoviePlaying());
        EXPECT_EQ(movies.getTextureSize(), 32);
        EXPECT_FALSE(movies.handleSkipKey(true)) << "before the first frame";
        EXPECT_FALSE(movies.handleSkipKey(false));
        bool secondPlayed = false;
        runWhileActive(app, 10.0, [&] { secondPlayed = secondPlayed || movies.getTextureSize() == 64; });
        EXPECT_TRUE(secondPlayed);
        EXPECT_FALSE(movies.isActive());
        app.quit();
    }
    testing_support::AppHarness app;
    writeIntroMovies(app);
    ASSERT_TRUE(app.start());
    MovieSystem& movies = *g_movieSystem;
    while (movies.isActive() && movies.getFramesShown() == 0)
        app.runFrames(1);
    ASSERT_EQ(movies.getTextureSize(), 32);
    // A key press reaches the movie through the client's input commands.
    ASSERT_TRUE(app.executeCommand("keyPress 30 1 0"));
    EXPECT_FALSE(movies.isActive());
    app.runFrames(20);
    EXPECT_FALSE(movies.isActive()) << "no further intro movie";
    EXPECT_TRUE(app.problemLines().empty());
    app.quit();
}

// Branding with a fade of 0.5 s and a show of 1 s: the splash fades in, stays and fades out, two
// seconds in all (each phase ends the step its timer falls below 0); the missing splash2.jpg then
// ends the branding and the intro movie starts. The 3 x 2 picture sits in a 4 x 2 texture. A press
// during the splash skips the splashes.
TEST(MovieSystemTest, BrandingSplashesFadeAndLeadToTheIntro)
{
    testing_support::GLRecorder recorder;
    {
        testing_support::AppHarness app;
        writeFile(app.baseDir() + "/branding/splash1.jpg", splashPicture(3, 2));
        app.writeUserFile("user.cfg", "build_brandingLogos \"1\"\nbuild_brandingFadeTime \"0.5\"\n"
                                      "build_brandingShowTime \"1\"\nui_playIntroMovie \"1\"\n");
        ASSERT_TRUE(app.start());
        MovieSystem& movies = *g_movieSystem;
        ASSERT_TRUE(movies.isBrandingActive());
        EXPECT_EQ(movies.getSplashIndex(), 0);
        EXPECT_EQ(movies.getSplashAlpha(), 0.0f);
        EXPECT_TRUE(movies.isActive());
        // The splash's texture: 4 x 2 RGBA, one level.
        const int texel = 0;
        EXPECT_EQ(recorder.count(testing_support::glCall("TexImage2D", GLenum(GL_TEXTURE_2D), GLint(0), GLint(GL_RGBA8),
                                                         GLsizei(4), GLsizei(2), GLint(0), GLenum(GL_RGBA),
                                                         GLenum(GL_UNSIGNED_BYTE), static_cast<const void*>(&texel))),
                  1u);

        // Steps of 0.25 s: 0.5 in, then (at -0.25) shown for 1 s, then (at -0.25) out over 0.5 s.
        const float alphas[] = {0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.0f};
        for (const float alpha : alphas)
        {
            movies.update(0.25f);
            EXPECT_FLOAT_EQ(movies.getSplashAlpha(), alpha);
            EXPECT_TRUE(movies.isBrandingActive());
        }
        movies.update(0.25f);
        EXPECT_FALSE(movies.isBrandingActive()) << "splash2.jpg is missing";
        EXPECT_EQ(movies.getSplashTexture(), -1);
        EXPECT_TRUE(movies.isMoviePlaying()) << "the intro movie follows";
        app.quit();
    }
    for (const float step : {0.01f, 0.1f})
    {
        testing_support::AppHarness app;
        writeFile(app.baseDir() + "/branding/splash1.jpg", splashPicture(3, 2));
        app.writeUserFile("user.cfg", "build_brandingLogos \"1\"\nbuild_brandingFadeTime \"0.5\"\n"
                                      "build_brandingShowTime \"1\"\n");
        ASSERT_TRUE(app.start());
        float lasted = 0.0f;
        while (g_movieSystem->isBrandingActive() && lasted < 10.0f)
        {
            g_movieSystem->update(step);
            lasted += step;
        }
        EXPECT_GE(lasted, 2.0f - 1e-4f) << step;
        EXPECT_LE(lasted, 2.0f + 3.0f * step + 1e-4f) << step;
        EXPECT_FALSE(g_movieSystem->isActive()) << "no intro without ui_playIntroMovie";
        app.quit();
    }
    testing_support::AppHarness app;
    writeFile(app.baseDir() + "/branding/splash1.jpg", splashPicture(3, 2));
    writeFile(app.baseDir() + "/branding/splash2.jpg", splashPicture(3, 2));
    app.writeUserFile("user.cfg", "build_brandingLogos \"1\"\n");
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(g_movieSystem->isBrandingActive());
    ASSERT_TRUE(app.executeCommand("buttonPress 0 1 10 10"));
    EXPECT_FALSE(g_movieSystem->isBrandingActive());
    EXPECT_FALSE(g_movieSystem->isActive());
    EXPECT_TRUE(app.problemLines().empty());
    app.quit();
}

namespace
{
// The game's renderer reading each frame the movie player shows before it is swapped.
class ScreenReadingGraphics : public testing_support::FrameReadingGraphics
{
public:
    // The movie player swaps its own frames without the frame's hook: each is read at its swap.
    void swapBuffers() override
    {
        FrameReadingGraphics::beforeSwap();
        WinGraphicsSystem::swapBuffers();
    }
    // The red byte at a point of the 640 x 480 virtual screen (y down).
    int redAt(float x, float y) const
    {
        const int px = static_cast<int>(x * static_cast<float>(width) / 640.0f);
        const int py = height - 1 - static_cast<int>(y * static_cast<float>(height) / 480.0f);
        return pixels[static_cast<size_t>((py * width + px) * 3)];
    }
};
}

// Through a real window of 1024 x 768: the splash and the movie are drawn upright (the splash's
// white half and the movie's grey half on top), and a 640 x 360 movie has a 1,024 x 1,024 texture
// and black bands above and below its picture, which runs from y 60 to 420.
TEST(MovieSystemTest, PicturesAreUprightAndFittedOnScreen)
{
    testing_support::useGraphics<ScreenReadingGraphics>();
    testing_support::AppHarness app;
    writeFile(app.baseDir() + "/branding/splash1.jpg", splashPicture(64, 64));
    writeFile(app.baseDir() + "/Assets/Movies/wide.ogv", movie_testing::barMovie(640, 360, 1.0f, false));
    app.writeUserFile("user.cfg", "r_width \"1024\"\nr_height \"768\"\nmonitorSync \"0\"\nbuild_brandingLogos \"1\"\n"
                                  "build_brandingFadeTime \"0\"\nbuild_brandingShowTime \"5\"\n");
    ASSERT_TRUE(app.start());
    auto* graphics = dynamic_cast<ScreenReadingGraphics*>(g_graphicsSystem);
    ASSERT_NE(graphics, nullptr);
    MovieSystem& movies = *g_movieSystem;
    ASSERT_TRUE(movies.isBrandingActive());
    movies.update(0.1f);
    ASSERT_EQ(graphics->width, 1024);
    EXPECT_GT(graphics->redAt(320, 60), 230) << "the splash's white half on top";
    EXPECT_LT(graphics->redAt(320, 420), 25);
    ASSERT_TRUE(movies.handleSkipKey(true));

    ASSERT_TRUE(app.executeCommand("playMovie Movies/wide.ogv"));
    EXPECT_EQ(movies.getTextureSize(), 1024);
    while (movies.isActive() && movies.getFramesShown() < 3)
        app.runFrames(1);
    ASSERT_GE(movies.getFramesShown(), 3);
    EXPECT_NEAR(movies.getPictureRect().y0, 60.0f, 1e-3);
    EXPECT_NEAR(movies.getPictureRect().y1, 420.0f, 1e-3);
    // The grey half under the top band, the black half above the bottom one, the bands black;
    // right of the bar, which has not come so far.
    EXPECT_NEAR(graphics->redAt(600, 100), 128, 16);
    EXPECT_LT(graphics->redAt(600, 380), 16);
    EXPECT_LT(graphics->redAt(600, 30), 8);
    EXPECT_LT(graphics->redAt(600, 450), 8);
    movies.stopMovie();
    EXPECT_TRUE(app.problemLines().empty());
    app.quit();
}
