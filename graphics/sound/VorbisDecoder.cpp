/*
 * Decodes an Ogg Vorbis stream from a block of memory by giving libvorbisfile four callbacks that
 * treat the block as a file. open hands over the object itself as the data source; read, seek and
 * tell get it back as a void pointer and share its position. The public queries, decode and
 * seekFrame give 0 or false until open has succeeded, and close returns the object to that state.
 */
#include "graphics/sound/VorbisDecoder.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

VorbisDecoder::~VorbisDecoder()
{
    close();
}

bool VorbisDecoder::open(const char* fileBytes, int32_t fileSize)
{
    close();
    bytes = fileBytes;
    size = fileBytes ? fileSize : 0;
    position = 0;
    const ov_callbacks callbacks = {&VorbisDecoder::read, &VorbisDecoder::seek, &VorbisDecoder::closeFile,
                                    &VorbisDecoder::tell};
    opened = ov_open_callbacks(this, &file, nullptr, 0, callbacks) == 0;
    if (!opened)
        bytes = nullptr;
    return opened;
}

void VorbisDecoder::close()
{
    // ov_clear calls closeFile, which looks at bytes, so it has to run before the fields below are
    // reset.
    if (opened)
        ov_clear(&file);
    opened = false;
    bytes = nullptr;
    size = 0;
    position = 0;
}

int VorbisDecoder::channels()
{
    const vorbis_info* info = opened ? ov_info(&file, -1) : nullptr;
    return info ? info->channels : 0;
}

int32_t VorbisDecoder::rate()
{
    const vorbis_info* info = opened ? ov_info(&file, -1) : nullptr;
    return info ? static_cast<int32_t>(info->rate) : 0;
}

int32_t VorbisDecoder::decode(char* buffer, int32_t capacity)
{
    constexpr int bigEndian = std::endian::native == std::endian::big ? 1 : 0;
    int32_t filled = 0;
    int bitstream = 0;
    while (opened && filled < capacity)
    {
        // The 2 and 1 ask for 16-bit signed samples. One call may give far less than was asked
        // for, hence the loop.
        const long got = ov_read(&file, buffer + filled, capacity - filled, bigEndian, 2, 1, &bitstream);
        // Zero is the end of the stream and a negative value an error; either way the bytes
        // already filled are still returned.
        if (got <= 0)
            break;
        filled += static_cast<int32_t>(got);
    }
    return filled;
}

bool VorbisDecoder::seekFrame(int64_t frame)
{
    return opened && ov_pcm_seek(&file, frame) == 0;
}

int64_t VorbisDecoder::totalFrames()
{
    return opened ? ov_pcm_total(&file, -1) : 0;
}

size_t VorbisDecoder::read(void* destination, size_t itemSize, size_t count, void* source)
{
    auto* decoder = static_cast<VorbisDecoder*>(source);
    if (!decoder->bytes || decoder->position < 0 || decoder->position >= decoder->size)
        return 0;
    // The test above keeps this difference positive, so the cast to size_t cannot wrap.
    const size_t taken = std::min(itemSize * count, static_cast<size_t>(decoder->size - decoder->position));
    std::memcpy(destination, decoder->bytes + decoder->position, taken);
    decoder->position += static_cast<int64_t>(taken);
    return taken;
}

int VorbisDecoder::seek(void* source, ogg_int64_t offset, int whence)
{
    auto* decoder = static_cast<VorbisDecoder*>(source);
    int64_t target = offset;
    if (whence == SEEK_CUR)
        target = decoder->position + offset;
    else if (whence == SEEK_END)
        target = decoder->size + offset;
    // A target past the end is accepted, as with fseek; the next read then gives 0.
    if (target < 0)
        return -1;
    decoder->position = target;
    return 0;
}

int VorbisDecoder::closeFile(void* source)
{
    return static_cast<VorbisDecoder*>(source)->bytes ? 0 : -1;
}

long VorbisDecoder::tell(void* source)
{
    auto* decoder = static_cast<VorbisDecoder*>(source);
    return decoder->bytes ? static_cast<long>(decoder->position) : 0;
}
