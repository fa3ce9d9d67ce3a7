#include "graphics/movie/MovieDecoder.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr size_t readSize = 8192;

uint8_t clampByte(int32_t value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

int16_t toSample(float value)
{
    const float scaled = std::floor(value * 32767.0f + 0.5f);
    return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}
}

void convertYCbCrToRgba(const th_ycbcr_buffer frame, uint8_t* out)
{
    const th_img_plane& luma = frame[0];
    const th_img_plane& blue = frame[1];
    const th_img_plane& red = frame[2];
    // A chroma plane narrower or lower than the luma plane covers two luma samples per sample.
    const int xShift = blue.width < luma.width ? 1 : 0;
    const int yShift = blue.height < luma.height ? 1 : 0;
    for (int row = 0; row < luma.height; ++row)
    {
        const unsigned char* y = luma.data + static_cast<std::ptrdiff_t>(row) * luma.stride;
        const unsigned char* cb = blue.data + static_cast<std::ptrdiff_t>(row >> yShift) * blue.stride;
        const unsigned char* cr = red.data + static_cast<std::ptrdiff_t>(row >> yShift) * red.stride;
        for (int column = 0; column < luma.width; ++column)
        {
            const int32_t b = cb[column >> xShift];
            const int32_t r = cr[column >> xShift];
            const int32_t c = (298 * y[column]) >> 8;
            out[0] = clampByte(c + ((409 * r - 56992) >> 8));
            out[1] = clampByte(c + ((34784 - 208 * r - 100 * b) >> 8));
            out[2] = clampByte(c + ((516 * b - 70688) >> 8));
            out[3] = 255;
            out += 4;
        }
    }
}

MovieDecoder::MovieDecoder() = default;

MovieDecoder::~MovieDecoder()
{
    close();
}

bool MovieDecoder::open(Reader reader)
{
    close();
    read = std::move(reader);
    ogg_sync_init(&sync);
    th_info_init(&theoraInfo);
    th_comment_init(&theoraComment);
    vorbis_info_init(&vorbisInfo);
    vorbis_comment_init(&vorbisComment);
    opened = true;
    ended = false;
    if (!readHeaders())
    {
        close();
        return false;
    }
    return true;
}

bool MovieDecoder::readHeaders()
{
    ogg_page page;
    ogg_packet packet;
    // The first pages of the file begin its streams: the first that Theora takes is the video, the
    // first that Vorbis takes the audio; any other is dropped.
    bool beginnings = true;
    while (beginnings)
    {
        if (!readMore())
            break;
        while (ogg_sync_pageout(&sync, &page) > 0)
        {
            if (!ogg_page_bos(&page))
            {
                queuePage(page);
                beginnings = false;
                break;
            }
            ogg_stream_state trial;
            ogg_stream_init(&trial, ogg_page_serialno(&page));
            ogg_stream_pagein(&trial, &page);
            if (ogg_stream_packetout(&trial, &packet) == 1)
            {
                if (!videoStreamOpen && th_decode_headerin(&theoraInfo, &theoraComment, &theoraSetup, &packet) > 0)
                {
                    videoStream = trial;
                    videoStreamOpen = true;
                    theoraHeaders = 1;
                    continue;
                }
                if (!audioStreamOpen && vorbis_synthesis_headerin(&vorbisInfo, &vorbisComment, &packet) == 0)
                {
                    audioStream = trial;
                    audioStreamOpen = true;
                    vorbisHeaders = 1;
                    continue;
                }
            }
            ogg_stream_clear(&trial);
        }
    }

    // The other two headers of each.
    bool failed = false;
    while (!failed && ((videoStreamOpen && theoraHeaders < 3) || (audioStreamOpen && vorbisHeaders < 3)))
    {
        bool progressed = false;
        while (videoStreamOpen && theoraHeaders < 3 && ogg_stream_packetpeek(&videoStream, &packet) == 1)
        {
            if (th_decode_headerin(&theoraInfo, &theoraComment, &theoraSetup, &packet) <= 0)
            {
                clearVideo();
                break;
            }
            ogg_stream_packetout(&videoStream, &packet);
            ++theoraHeaders;
            progressed = true;
        }
        while (audioStreamOpen && vorbisHeaders < 3 && ogg_stream_packetpeek(&audioStream, &packet) == 1)
        {
            if (vorbis_synthesis_headerin(&vorbisInfo, &vorbisComment, &packet) != 0)
            {
                clearAudio();
                break;
            }
            ogg_stream_packetout(&audioStream, &packet);
            ++vorbisHeaders;
            progressed = true;
        }
        if (progressed)
            continue;
        if (ogg_sync_pageout(&sync, &page) > 0)
            queuePage(page);
        else if (!readMore())
            failed = true;
    }
    if (videoStreamOpen && theoraHeaders < 3)
        clearVideo();
    if (audioStreamOpen && vorbisHeaders < 3)
        clearAudio();

    if (videoStreamOpen)
    {
        const th_info& info = theoraInfo;
        const bool shown = (info.pixel_fmt == TH_PF_420 || info.pixel_fmt == TH_PF_422 || info.pixel_fmt == TH_PF_444) &&
                           info.frame_width >= 1 && info.frame_height >= 1 && info.frame_width <= largestMovieSide &&
                           info.frame_height <= largestMovieSide && info.pic_width >= 1 && info.pic_height >= 1 &&
                           info.pic_x + info.pic_width <= info.frame_width &&
                           info.pic_y + info.pic_height <= info.frame_height;
        if (shown)
            theoraDecoder = th_decode_alloc(&theoraInfo, theoraSetup);
        if (theoraDecoder)
            videoReady = true;
        else
            clearVideo();
    }
    th_setup_free(theoraSetup);
    theoraSetup = nullptr;
    // The sound system plays one or two channels.
    if (audioStreamOpen && (vorbisInfo.channels < 1 || vorbisInfo.channels > 2 || vorbisInfo.rate < 1))
        clearAudio();
    if (audioStreamOpen)
    {
        if (vorbis_synthesis_init(&vorbisDsp, &vorbisInfo) == 0)
        {
            vorbis_block_init(&vorbisDsp, &vorbisBlock);
            audioReady = true;
        }
        else
            clearAudio();
    }
    if (!videoReady && !audioReady)
        return false;
    while (ogg_sync_pageout(&sync, &page) > 0)
        queuePage(page);
    return true;
}

void MovieDecoder::queuePage(ogg_page& page)
{
    // A stream takes only the pages of its own serial number.
    if (videoStreamOpen)
        ogg_stream_pagein(&videoStream, &page);
    if (audioStreamOpen)
        ogg_stream_pagein(&audioStream, &page);
}

bool MovieDecoder::readMore()
{
    if (ended || !read)
        return false;
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(readSize));
    const size_t got = buffer ? std::min(read(buffer, readSize), readSize) : 0;
    if (got == 0)
    {
        ended = true;
        return false;
    }
    ogg_sync_wrote(&sync, static_cast<long>(got));
    // Pages are handed out once the headers are read; until then readHeaders takes them itself.
    if (videoReady || audioReady)
    {
        ogg_page page;
        while (ogg_sync_pageout(&sync, &page) > 0)
            queuePage(page);
    }
    return true;
}

void MovieDecoder::clearVideo()
{
    if (theoraDecoder)
        th_decode_free(theoraDecoder);
    theoraDecoder = nullptr;
    if (videoStreamOpen)
        ogg_stream_clear(&videoStream);
    videoStreamOpen = false;
    videoReady = false;
    theoraHeaders = 0;
}

void MovieDecoder::clearAudio()
{
    if (audioReady)
    {
        vorbis_block_clear(&vorbisBlock);
        vorbis_dsp_clear(&vorbisDsp);
    }
    audioReady = false;
    if (audioStreamOpen)
        ogg_stream_clear(&audioStream);
    audioStreamOpen = false;
    vorbisHeaders = 0;
}

void MovieDecoder::dropAudio()
{
    clearAudio();
}

void MovieDecoder::close()
{
    if (!opened)
        return;
    clearVideo();
    clearAudio();
    th_setup_free(theoraSetup);
    theoraSetup = nullptr;
    th_comment_clear(&theoraComment);
    th_info_clear(&theoraInfo);
    vorbis_comment_clear(&vorbisComment);
    vorbis_info_clear(&vorbisInfo);
    ogg_sync_clear(&sync);
    read = nullptr;
    opened = false;
    ended = false;
}

MovieDecoder::VideoPacket MovieDecoder::decodeVideo(double& time)
{
    if (!videoReady)
        return VideoPacket::None;
    ogg_packet packet;
    const int got = ogg_stream_packetout(&videoStream, &packet);
    if (got == 0)
        return VideoPacket::None;
    if (got < 0)
        return VideoPacket::Skipped;
    ogg_int64_t granule = -1;
    const int result = th_decode_packetin(theoraDecoder, &packet, &granule);
    if (result != 0 && result != TH_DUPFRAME)
        return VideoPacket::Skipped;
    time = th_granule_time(theoraDecoder, granule);
    return VideoPacket::Frame;
}

bool MovieDecoder::currentFrame(th_ycbcr_buffer frame)
{
    return videoReady && th_decode_ycbcr_out(theoraDecoder, frame) == 0;
}

int MovieDecoder::pendingAudio(std::vector<int16_t>& samples)
{
    if (!audioReady)
        return 0;
    for (;;)
    {
        float** pcm = nullptr;
        const int frames = vorbis_synthesis_pcmout(&vorbisDsp, &pcm);
        if (frames > 0)
        {
            const int channels = vorbisInfo.channels;
            samples.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels));
            for (int i = 0; i < frames; ++i)
                for (int channel = 0; channel < channels; ++channel)
                    samples[static_cast<size_t>(i * channels + channel)] = toSample(pcm[channel][i]);
            return frames;
        }
        ogg_packet packet;
        const int got = ogg_stream_packetout(&audioStream, &packet);
        if (got == 0)
            return 0;
        if (got > 0 && vorbis_synthesis(&vorbisBlock, &packet) == 0)
            vorbis_synthesis_blockin(&vorbisDsp, &vorbisBlock);
    }
}

void MovieDecoder::consumeAudio(int frames)
{
    if (audioReady && frames > 0)
        vorbis_synthesis_read(&vorbisDsp, frames);
}
