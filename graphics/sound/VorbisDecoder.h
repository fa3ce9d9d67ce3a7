// A VorbisDecoder reads an Ogg Vorbis file held in memory as 16-bit samples in the host's byte
// order, chunk by chunk: the decoder of a streaming voice. libvorbisfile reads the bytes through
// memory callbacks, so the decoder must not move while open; the bytes stay with the caller and
// must outlive it. One thread at a time.
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstdint>

class VorbisDecoder
{
public:
    VorbisDecoder() = default;
    ~VorbisDecoder();
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    // Opens the file; false (and closed) when it is no Vorbis stream.
    bool open(const char* bytes, int32_t size);
    void close();
    bool isOpen() const { return opened; }

    int channels();
    int32_t rate();
    // Fills the buffer as far as the stream goes; the bytes filled (0 at the end of the stream).
    int32_t decode(char* buffer, int32_t size);
    // Moves to a sample frame; false when it is not in the stream.
    bool seekFrame(int64_t frame);
    int64_t totalFrames();

private:
    // The memory file libvorbisfile reads.
    static size_t read(void* destination, size_t size, size_t count, void* source);
    static int seek(void* source, ogg_int64_t offset, int whence);
    static int closeFile(void* source);
    static long tell(void* source);

    OggVorbis_File file{};
    bool opened = false;
    const char* bytes = nullptr; // the compressed file, null when none
    int32_t size = 0;
    int64_t position = 0;        // the next byte to read
};
