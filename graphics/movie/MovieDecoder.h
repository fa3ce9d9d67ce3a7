// A MovieDecoder reads an Ogg file of a Theora video stream and a Vorbis audio stream through
// libogg, libtheora and libvorbis: the stream headers, then video frames with their presentation
// times and audio as interleaved 16-bit samples, the file read 8192 bytes at a time only when a
// stream runs out of packets. A stream whose headers are damaged or whose format the player cannot
// show is left out; nothing in the file can make it allocate beyond a frame of largestMovieSide.
// Owned by the movie system (one movie at a time); any single thread.
#pragma once

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// The largest encoded frame side a movie may have: beyond it the video is left out.
constexpr uint32_t largestMovieSide = 4096;

// Converts the whole decoded frame to RGBA, rows one after another, each as wide as the luma
// plane, in the decoder's row order (top first); alpha 255. The chroma planes are read in their
// own layout (4:2:0, 4:2:2 or 4:4:4, from their sizes against the luma plane). The BT.601 integer
// form: C = 298 Y >> 8, R = C + ((409 Cr - 56992) >> 8), G = C + ((34784 - 208 Cr - 100 Cb) >> 8),
// B = C + ((516 Cb - 70688) >> 8), each clamped to 0 .. 255.
void convertYCbCrToRgba(const th_ycbcr_buffer frame, uint8_t* out);

class MovieDecoder
{
public:
    // Fills buffer with up to size bytes of the file; 0 at its end.
    using Reader = std::function<size_t(char* buffer, size_t size)>;

    // What decodeVideo found.
    enum class VideoPacket
    {
        None,   // no packet waits: the file must be read further
        Frame,  // a frame decoded (or repeated), with its time
        Skipped // a damaged packet or a gap, passed over
    };

    MovieDecoder();
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // Reads the headers of the file. False (and nothing open) when it holds neither a usable
    // Theora nor a usable Vorbis stream.
    bool open(Reader reader);
    void close();
    bool isOpen() const { return opened; }
    bool hasVideo() const { return videoReady; }
    bool hasAudio() const { return audioReady; }
    // The Theora stream's sizes, picture region and pixel format (while hasVideo).
    const th_info& videoInfo() const { return theoraInfo; }
    int audioChannels() const { return vorbisInfo.channels; }
    int audioRate() const { return static_cast<int>(vorbisInfo.rate); }
    // The audio has nowhere to play: it is decoded no more and its pages are dropped.
    void dropAudio();

    // Reads the next 8192 bytes and hands every complete page to its stream; false at the end.
    bool readMore();
    bool fileEnded() const { return ended; }

    // Decodes the next video packet; time is the frame's presentation time in seconds.
    VideoPacket decodeVideo(double& time);
    // The last decoded frame's planes.
    bool currentFrame(th_ycbcr_buffer frame);

    // The decoded samples waiting (decoding the next audio packet when none wait), interleaved,
    // audioChannels to a frame; returns the frames, 0 when the stream has no packet left.
    int pendingAudio(std::vector<int16_t>& samples);
    // The first frames of the waiting samples were taken.
    void consumeAudio(int frames);

private:
    void queuePage(ogg_page& page);
    bool readHeaders();
    void clearVideo();
    void clearAudio();

    Reader read;
    bool opened = false;
    bool ended = false;
    ogg_sync_state sync{};
    // Theora
    bool videoStreamOpen = false; // videoStream holds the stream found
    bool videoReady = false;      // the decoder exists
    int theoraHeaders = 0;
    th_info theoraInfo{};
    th_comment theoraComment{};
    th_setup_info* theoraSetup = nullptr;
    th_dec_ctx* theoraDecoder = nullptr;
    ogg_stream_state videoStream{};
    // Vorbis
    bool audioStreamOpen = false;
    bool audioReady = false;      // synthesis and block initialised
    int vorbisHeaders = 0;
    vorbis_info vorbisInfo{};
    vorbis_comment vorbisComment{};
    vorbis_dsp_state vorbisDsp{};
    vorbis_block vorbisBlock{};
    ogg_stream_state audioStream{};
};
