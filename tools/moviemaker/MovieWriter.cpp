/*
 * Encodes pictures and sound, fetched from the caller's callbacks, into the bytes of one Ogg file.
 * It sets up the encoders, writes the stream headers in the order Ogg asks for, then goes through
 * the movie frame by frame, adding the sound up to the frame's end before its picture. Packets
 * from either encoder collect in that encoder's Ogg stream, and finished pages are appended to the
 * output. The encoder structs release the library state in their destructors, so an early return
 * needs no cleanup, though the output may then hold part of a file.
 */
#include "tools/moviemaker/MovieWriter.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>

namespace
{
// The two streams share one file and a reader sorts pages by serial number, so these must differ.
constexpr int videoSerial = 1;
constexpr int audioSerial = 2;
// Theora's quality scale runs 0 .. 63; Vorbis's -0.1 .. 1.
constexpr int videoQuality = 48;
constexpr float audioQuality = 0.4f;

// The page points into memory of its stream, so its bytes have to be copied before the next call
// on that stream.
void append(std::string& out, const ogg_page& page)
{
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

// Pages that are full (or every page waiting, when flush is set).
void writePages(ogg_stream_state& stream, std::string& out, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
        append(out, page);
}

// Rounds to the nearest value and clamps, as a plain cast of a value outside 0 to 255 would not
// give the nearest byte. The limits are long to match what lround returns.
uint8_t toByte(float value)
{
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// BT.601 with the studio range: Y 16 .. 235, Cb and Cr 16 .. 240.
float lumaOf(const uint8_t* rgb)
{
    return 16.0f + (65.738f * rgb[0] + 129.057f * rgb[1] + 25.064f * rgb[2]) / 256.0f;
}

// The weights add up to zero, so a grey pixel gives exactly 128. Pure blue gives 128 + 112.439 *
// 255 / 256, or 240, the top of the range.
float blueOf(const uint8_t* rgb)
{
    return 128.0f + (-37.945f * rgb[0] - 74.494f * rgb[1] + 112.439f * rgb[2]) / 256.0f;
}

// Built like blueOf: greys land on 128 and pure red on 240.
float redOf(const uint8_t* rgb)
{
    return 128.0f + (112.439f * rgb[0] - 94.154f * rgb[1] - 18.285f * rgb[2]) / 256.0f;
}

// The planes of one encoded frame: the picture at its offset, black around it; each chroma sample
// the mean of the picture pixels it covers.
class FramePlanes
{
public:
    // Takes its sizes from an info that must be complete by now and must outlive this object.
    // 4:2:0 halves the chroma in both directions, 4:2:2 only in width, 4:4:4 in neither. For an
    // audio-only movie the sizes are zero and the planes stay empty.
    FramePlanes(const th_info& info)
        : info(info), xShift(info.pixel_fmt == TH_PF_444 ? 0 : 1), yShift(info.pixel_fmt == TH_PF_420 ? 1 : 0)
    {
        const int chromaWidth = static_cast<int>(info.frame_width) >> xShift;
        const int chromaHeight = static_cast<int>(info.frame_height) >> yShift;
        // 16 with both chroma planes at 128 is black in the studio range. fill writes only where
        // the picture lies, so the border set here lasts for the whole movie.
        luma.assign(static_cast<size_t>(info.frame_width) * info.frame_height, 16);
        blue.assign(static_cast<size_t>(chromaWidth * chromaHeight), 128);
        red.assign(blue.size(), 128);
        // These entries point into the vectors, so the vectors must not be resized, nor the object
        // copied, while the buffer is in use. The encoder expects the order Y, Cb, Cr.
        buffer[0] = {static_cast<int>(info.frame_width), static_cast<int>(info.frame_height),
                     static_cast<int>(info.frame_width), luma.data()};
        buffer[1] = {chromaWidth, chromaHeight, chromaWidth, blue.data()};
        buffer[2] = {chromaWidth, chromaHeight, chromaWidth, red.data()};
    }

    // Expects rgb to hold pic_width * pic_height pixels of 3 bytes, the top row first. Luma is
    // written pixel by pixel, then the chroma is averaged over blocks of 1 or 2 pixels a side.
    void fill(const std::vector<uint8_t>& rgb)
    {
        const int width = static_cast<int>(info.pic_width);
        const int height = static_cast<int>(info.pic_height);
        const int left = static_cast<int>(info.pic_x);
        const int top = static_cast<int>(info.pic_y);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                luma[static_cast<size_t>((top + y) * buffer[0].stride + left + x)] =
                    toByte(lumaOf(&rgb[static_cast<size_t>((y * width + x) * 3)]));
        const int blockWidth = 1 << xShift;
        const int blockHeight = 1 << yShift;
        // The end is rounded up so that an odd picture edge still gets its chroma sample. A
        // 5-pixel-wide picture at offset 4 with halved width covers samples 2 to 4, the last of
        // them over picture pixels 4 and 5, of which only 4 exists.
        for (int cy = top >> yShift; cy < (top + height + blockHeight - 1) >> yShift; ++cy)
            for (int cx = left >> xShift; cx < (left + width + blockWidth - 1) >> xShift; ++cx)
            {
                float sumBlue = 0.0f;
                float sumRed = 0.0f;
                int count = 0;
                for (int dy = 0; dy < blockHeight; ++dy)
                    for (int dx = 0; dx < blockWidth; ++dx)
                    {
                        const int x = (cx << xShift) + dx - left;
                        const int y = (cy << yShift) + dy - top;
                        // Block pixels outside the picture are left out rather than counted as
                        // black, which would tint the picture's edge.
                        if (x < 0 || y < 0 || x >= width || y >= height)
                            continue;
                        const uint8_t* pixel = &rgb[static_cast<size_t>((y * width + x) * 3)];
                        sumBlue += blueOf(pixel);
                        sumRed += redOf(pixel);
                        ++count;
                    }
                const size_t at = static_cast<size_t>(cy * buffer[1].stride + cx);
                // count is at least 1 here: the offsets are even, so each block visited contains
                // at least one picture pixel.
                blue[at] = toByte(sumBlue / static_cast<float>(count));
                red[at] = toByte(sumRed / static_cast<float>(count));
            }
    }

    th_ycbcr_buffer buffer;

private:
    const th_info& info;
    int xShift;
    int yShift;
    std::vector<uint8_t> luma;
    std::vector<uint8_t> blue;
    std::vector<uint8_t> red;
};

// Holds the Vorbis encoder's state together with its Ogg stream. info and comment have to be
// initialised right after construction, as the destructor clears them in any case.
struct AudioEncoder
{
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // Set once dsp, block and stream are all initialised; until then the destructor must leave
    // those three alone.
    bool ready = false;

    ~AudioEncoder()
    {
        if (ready)
        {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }

    // Every packet the samples given so far complete.
    void drain()
    {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            // The null packet leaves the output to the bitrate calls that follow: each block is
            // added there, then the packets it releases are collected.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
                ogg_stream_packetin(&stream, &packet);
        }
    }
};

// Holds the Theora encoder with its Ogg stream. For an audio-only movie encoder stays null and
// streamOpen false, so the destructor clears just info and comment.
struct VideoEncoder
{
    th_info info{};
    th_comment comment{};
    th_enc_ctx* encoder = nullptr;
    ogg_stream_state stream{};
    bool streamOpen = false;

    ~VideoEncoder()
    {
        if (encoder)
            th_encode_free(encoder);
        if (streamOpen)
            ogg_stream_clear(&stream);
        th_comment_clear(&comment);
        th_info_clear(&info);
    }
};
}

bool encodeMovie(const MovieSpec& spec, const MovieFrameFunction& frameAt, const MovieSampleFunction& sampleAt,
                 std::string& out, std::string& error)
{
    out.clear();
    // An audio-only movie needs no size, but still needs frames and a frame rate, because they set
    // its length and pace the loop below.
    if (spec.framesPerSecond < 1 || spec.frames < 1 || (spec.video && (spec.width < 1 || spec.height < 1)) ||
        (!spec.video && spec.audioChannels < 1))
    {
        error = "a movie needs a size, a frame rate, frames and a stream";
        return false;
    }
    VideoEncoder video;
    th_info_init(&video.info);
    th_comment_init(&video.comment);
    if (spec.video)
    {
        th_info& info = video.info;
        // Theora's frame sides must be multiples of 16: a width of 100 becomes 112, which leaves
        // 12 spare columns and puts the picture at offset 6.
        info.frame_width = static_cast<ogg_uint32_t>((spec.width + 15) & ~15);
        info.frame_height = static_cast<ogg_uint32_t>((spec.height + 15) & ~15);
        info.pic_width = static_cast<ogg_uint32_t>(spec.width);
        info.pic_height = static_cast<ogg_uint32_t>(spec.height);
        // The picture in the middle of the frame (even offsets, whole chroma samples).
        info.pic_x = ((info.frame_width - info.pic_width) / 2) & ~1u;
        info.pic_y = ((info.frame_height - info.pic_height) / 2) & ~1u;
        info.fps_numerator = static_cast<ogg_uint32_t>(spec.framesPerSecond);
        info.fps_denominator = 1;
        info.aspect_numerator = 1;
        info.aspect_denominator = 1;
        info.colorspace = TH_CS_UNSPECIFIED;
        info.pixel_fmt = static_cast<th_pixel_fmt>(spec.pixelFormat);
        // A bitrate of zero makes the encoder work to the quality setting instead.
        info.target_bitrate = 0;
        info.quality = videoQuality;
        // Allows at most 1 << 6 = 64 frames from one keyframe to the next.
        info.keyframe_granule_shift = 6;
        video.encoder = th_encode_alloc(&info);
        if (!video.encoder)
        {
            error = "libtheoraenc refuses the video's format";
            return false;
        }
        ogg_stream_init(&video.stream, videoSerial);
        video.streamOpen = true;
    }
    AudioEncoder audio;
    vorbis_info_init(&audio.info);
    vorbis_comment_init(&audio.comment);
    const bool withAudio = spec.audioChannels > 0;
    if (withAudio)
    {
        if (vorbis_encode_init_vbr(&audio.info, spec.audioChannels, spec.audioRate, audioQuality) != 0)
        {
            error = "libvorbisenc refuses the audio's format";
            return false;
        }
        vorbis_analysis_init(&audio.dsp, &audio.info);
        vorbis_block_init(&audio.dsp, &audio.block);
        ogg_stream_init(&audio.stream, audioSerial);
        audio.ready = true;
    }

    // The first header of each stream alone on its first page, then the other headers; data pages
    // start on fresh pages.
    ogg_packet packet;
    if (spec.video)
    {
        if (th_encode_flushheader(video.encoder, &video.comment, &packet) <= 0)
        {
            error = "libtheoraenc made no header";
            return false;
        }
        ogg_stream_packetin(&video.stream, &packet);
        writePages(video.stream, out, true);
    }
    if (withAudio)
    {
        ogg_packet identification;
        ogg_packet comments;
        ogg_packet codebooks;
        vorbis_analysis_headerout(&audio.dsp, &audio.comment, &identification, &comments, &codebooks);
        ogg_stream_packetin(&audio.stream, &identification);
        // The identification header is flushed alone, since Ogg wants the first page of each
        // stream ahead of all other pages. The other two audio headers are only queued here and
        // written after the rest of the video's headers.
        writePages(audio.stream, out, true);
        ogg_stream_packetin(&audio.stream, &comments);
        ogg_stream_packetin(&audio.stream, &codebooks);
    }
    if (spec.video)
    {
        while (th_encode_flushheader(video.encoder, &video.comment, &packet) > 0)
            ogg_stream_packetin(&video.stream, &packet);
        writePages(video.stream, out, true);
    }
    if (withAudio)
        writePages(audio.stream, out, true);

    // One buffer serves all frames. An audio-only spec may carry any size, so negative sides are
    // raised to zero before multiplying.
    std::vector<uint8_t> rgb(static_cast<size_t>(std::max(spec.width, 0) * std::max(spec.height, 0) * 3));
    FramePlanes planes(video.info);
    // The running total is compared with a target worked out afresh for each frame, so rounding
    // does not build up. At 22050 Hz and 24 frames per second the targets are 918, 1837 and so on,
    // reaching exactly 22050 after 24 frames.
    int64_t samplesWritten = 0;
    for (int32_t frame = 0; frame < spec.frames; ++frame)
    {
        const bool last = frame + 1 == spec.frames;
        if (withAudio)
        {
            // The samples up to this frame's end.
            const int64_t target = static_cast<int64_t>(frame + 1) * spec.audioRate / spec.framesPerSecond;
            while (samplesWritten < target)
            {
                // Feeds the encoder in small pieces: 2205 samples go in as 1024, 1024 and 157.
                const int count = static_cast<int>(std::min<int64_t>(1024, target - samplesWritten));
                // The buffer belongs to the encoder and is good only for this piece, so it is
                // asked for again each time.
                float** buffer = vorbis_analysis_buffer(&audio.dsp, count);
                for (int channel = 0; channel < spec.audioChannels; ++channel)
                    for (int i = 0; i < count; ++i)
                        buffer[channel][i] = sampleAt(static_cast<int32_t>(samplesWritten + i), channel);
                vorbis_analysis_wrote(&audio.dsp, count);
                samplesWritten += count;
                audio.drain();
            }
            if (last)
            {
                // Zero samples tell Vorbis that the sound has ended. This must follow the last
                // real sample; the drain after it collects the remaining packets, the final one
                // marked as the end of the stream.
                vorbis_analysis_wrote(&audio.dsp, 0);
                audio.drain();
            }
            writePages(audio.stream, out, last);
        }
        if (spec.video)
        {
            frameAt(frame, rgb);
            planes.fill(rgb);
            if (th_encode_ycbcr_in(video.encoder, planes.buffer) != 0)
            {
                error = "libtheoraenc refuses a frame";
                return false;
            }
            // The flag marks the last frame's packet as the end of the stream. Packets are taken
            // out before the next frame goes in, and the last page is flushed even if it is not
            // full.
            while (th_encode_packetout(video.encoder, last ? 1 : 0, &packet) > 0)
                ogg_stream_packetin(&video.stream, &packet);
            writePages(video.stream, out, last);
        }
    }
    return true;
}
