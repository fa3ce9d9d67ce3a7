/*
 * Turns bottom-up RGB buffers into PNG or JPEG bytes in memory, reads JPEG bytes back into such a
 * buffer, and moves the bytes to and from files. Each codec call is split in two: an outer
 * function checks the input and owns the library object and buffers, and an inner one sets the
 * recovery point and makes the library calls that may jump. The outer one then destroys the
 * library object on success and failure alike. The file versions encode completely before they
 * open a file, so a failed encoding leaves the disk untouched.
 */
#include "graphics/render/ImageFiles.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

// Both libraries report errors by longjmp back to the call that set the recovery point. The
// functions holding one declare every object with a destructor before it, so a jump skips no
// destructor.
namespace
{
// The io pointer is the string that writePngRows handed to png_set_write_fn; libpng delivers the
// file in order, piece by piece.
void appendPngBytes(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// A string needs no flushing, but the function must exist: given null, libpng falls back to its
// own, which takes the io pointer for a FILE*.
void flushNothing(png_structp) {}

// An error ends the write at its recovery point; the result reports it, so nothing is printed.
void leavePngCall(png_structp png, png_const_charp)
{
    // libpng requires that its error function does not return; the jump lands at the setjmp in
    // writePngRows.
    png_longjmp(png, 1);
}

// libpng's warnings (a chunk it had to adjust) are no failure of the write.
void ignorePngWarning(png_structp, png_const_charp) {}

// rows: PNG row r (from the top) is buffer row height - 1 - r.
bool writePngRows(png_structp png, png_infop info, png_bytepp rows, int32_t width, int32_t height, std::string* out)
{
    // setjmp returns 0 when it sets the point and 1 after a jump, so this branch is the failure
    // path of all the calls below.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, &appendPngBytes, &flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color_8 significant{};
    significant.red = 8;
    significant.green = 8;
    significant.blue = 8;
    // The sBIT values must be set before png_write_info, which writes the chunks that precede the
    // image data.
    png_set_sBIT(png, info, &significant);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

struct JpegErrors
{
    // Must stay the first member: leaveJpegCall casts the library's pointer to the manager back to
    // the whole JpegErrors.
    jpeg_error_mgr manager;
    std::jmp_buf recovery;
};

// libjpeg expects error_exit not to return; its default would end the process.
void leaveJpegCall(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->recovery, 1);
}

// The library's own messages would go to standard error; a damaged file is reported by the result.
void quietJpegMessage(j_common_ptr) {}

jpeg_error_mgr* recoveringErrors(JpegErrors& errors)
{
    // Fills in the whole table, so it has to come before the two handlers are replaced.
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = &leaveJpegCall;
    errors.manager.output_message = &quietJpegMessage;
    return &errors.manager;
}

bool compressJpeg(jpeg_compress_struct& info, JpegErrors& errors, const uint8_t* pixels, int32_t width,
                  int32_t height, int32_t quality, unsigned char** buffer, unsigned long* size)
{
    // Set before jpeg_create_compress, which can itself report an error. Creation clears info but
    // keeps its err pointer, so the handlers set by the caller stay in force.
    if (setjmp(errors.recovery))
        return false;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, which must be set first, and they include a quality,
    // so jpeg_set_quality follows them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        // The file runs from the top and the buffer from the bottom: with height 3, scanline 0
        // takes buffer row 2.
        const size_t row = static_cast<size_t>(height) - 1 - info.next_scanline;
        JSAMPROW line = const_cast<JSAMPROW>(pixels + row * static_cast<size_t>(width) * 3);
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

bool decompressJpeg(jpeg_decompress_struct& info, JpegErrors& errors, const uint8_t* bytes, size_t size,
                    std::vector<uint8_t>& pixels)
{
    if (setjmp(errors.recovery))
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    // Three bytes a pixel whatever the file holds: a grayscale image is widened.
    info.out_color_space = JCS_RGB;
    // Checked from the header, before the pixel buffer is allocated. No scaling is requested, so
    // the output has the image's size and the buffer is at most 8192 x 8192 x 3 = 201326592 bytes.
    if (info.image_width > static_cast<JDIMENSION>(largestJpegSide) ||
        info.image_height > static_cast<JDIMENSION>(largestJpegSide))
        return false;
    jpeg_start_decompress(&info);
    // The row size below counts on three bytes a pixel; another count would make the library write
    // past a row.
    if (info.output_components != 3)
        return false;
    const size_t rowBytes = static_cast<size_t>(info.output_width) * 3;
    pixels.resize(rowBytes * info.output_height);
    while (info.output_scanline < info.output_height)
    {
        // Scanline 0, the top of the image, goes to the last buffer row, the order the encoders
        // take.
        JSAMPROW line = pixels.data() + (info.output_height - 1 - info.output_scanline) * rowBytes;
        jpeg_read_scanlines(&info, &line, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}

}

bool encodePng(const uint8_t* pixels, int32_t width, int32_t height, std::string& out)
{
    out.clear();
    if (!pixels || width < 1 || height < 1)
        return false;
    // libpng wants an array of row pointers from the top down. For a 4 x 3 image, r = 0 points at
    // byte 2 x 4 x 3 = 24. The const_cast serves its signature; writing does not change the
    // pixels.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int32_t r = 0; r < height; ++r)
        rows[static_cast<size_t>(r)] =
            const_cast<png_bytep>(pixels + static_cast<size_t>(height - 1 - r) * static_cast<size_t>(width) * 3);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &leavePngCall, &ignorePngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // A null info skips the write and counts as failure; the png struct still gets destroyed
    // below.
    const bool written = info && writePngRows(png, info, rows.data(), width, height, &out);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // A failed write may have appended part of a file already.
    if (!written)
        out.clear();
    return written;
}

bool encodeJpeg(int32_t width, const uint8_t* pixels, int32_t height, int32_t quality, std::string& out)
{
    out.clear();
    if (!pixels || width < 1 || height < 1)
        return false;
    // Zeroed, so that jpeg_destroy_compress finds no memory manager to release if creation itself
    // failed.
    jpeg_compress_struct info{};
    JpegErrors errors{};
    info.err = recoveringErrors(errors);
    // Null with size 0 makes libjpeg allocate the output itself; the caller then owns that memory.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool written = compressJpeg(info, errors, pixels, width, height, quality, &buffer, &size);
    jpeg_destroy_compress(&info);
    if (written && buffer)
        out.assign(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return written && !out.empty();
}

// Width and height are written on success alone and keep the caller's values otherwise, while
// pixels is emptied on failure.
bool decodeJpeg(const uint8_t* bytes, size_t size, int32_t& width, int32_t& height, std::vector<uint8_t>& pixels)
{
    pixels.clear();
    if (!bytes || size == 0)
        return false;
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = recoveringErrors(errors);
    const bool read = decompressJpeg(info, errors, bytes, size, pixels);
    if (read)
    {
        // Read before the destroy call, after which info's fields no longer count.
        width = static_cast<int32_t>(info.output_width);
        height = static_cast<int32_t>(info.output_height);
    }
    else
        pixels.clear();
    jpeg_destroy_decompress(&info);
    return read;
}

bool writeImageFile(const std::string& path, int directoryKind, const std::string& bytes)
{
    if (!g_fileSystem)
        return false;
    FileHandle* file = g_fileSystem->openFile(path, FileWrite, false, directoryKind);
    if (!file)
        return false;
    const bool written = g_fileSystem->writeBytes(bytes, file);
    // closeFile stands first in the condition so that the file is closed even after a failed
    // write; a failed close also fails the call.
    return g_fileSystem->closeFile(file) && written;
}

bool writePng(const uint8_t* pixels, int32_t width, int32_t height, const std::string& path)
{
    std::string bytes;
    return encodePng(pixels, width, height, bytes) && writeImageFile(path, DirUser, bytes);
}

// Width and height stand on either side of the pixels here and in encodeJpeg, unlike writePng;
// swapped values would still compile.
bool writeJpeg(int32_t width, const uint8_t* pixels, int32_t height, const std::string& path, int32_t quality,
               int directoryKind)
{
    std::string bytes;
    return encodeJpeg(width, pixels, height, quality, bytes) && writeImageFile(path, directoryKind, bytes);
}

// Height comes before width here, the reverse of decodeJpeg; both are int32_t references, so the
// compiler will not notice a mix-up.
bool readJpeg(const std::string& path, int32_t& height, std::vector<uint8_t>& pixels, int32_t& width)
{
    std::string bytes;
    if (!g_fileSystem || !g_fileSystem->readWholeFile(path, DirBase, bytes))
        return false;
    return decodeJpeg(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), width, height, pixels);
}
