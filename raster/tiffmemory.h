#pragma once
// A TIFF file held in memory for libtiff: it grows as libtiff writes and
// seeks back to patch its directory, and reads what it holds.
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace kavro::raster::tiffmemory {

struct MemoryFile {
    std::string bytes;
    toff_t pos = 0;
};

inline tmsize_t readMem(thandle_t h, void* buf, tmsize_t size) {
    auto* f = static_cast<MemoryFile*>(h);
    if (size <= 0 || f->pos >= f->bytes.size()) return 0;
    const tmsize_t n = std::min<tmsize_t>(size, static_cast<tmsize_t>(f->bytes.size() - f->pos));
    std::memcpy(buf, f->bytes.data() + f->pos, static_cast<std::size_t>(n));
    f->pos += static_cast<toff_t>(n);
    return n;
}
inline tmsize_t writeMem(thandle_t h, void* buf, tmsize_t size) {
    auto* f = static_cast<MemoryFile*>(h);
    if (size <= 0) return 0;
    const std::size_t end = static_cast<std::size_t>(f->pos) + static_cast<std::size_t>(size);
    if (end > f->bytes.size()) f->bytes.resize(end);
    std::memcpy(f->bytes.data() + f->pos, buf, static_cast<std::size_t>(size));
    f->pos = end;
    return size;
}
inline toff_t seekMem(thandle_t h, toff_t off, int whence) {
    auto* f = static_cast<MemoryFile*>(h);
    toff_t base = 0;
    if (whence == SEEK_CUR) base = f->pos;
    if (whence == SEEK_END) base = f->bytes.size();
    // Offsets come from the file: a seek out of range fails instead of wrapping.
    if (off > static_cast<toff_t>(-1) - base) return static_cast<toff_t>(-1);
    f->pos = base + off;
    return f->pos;
}
inline int closeMem(thandle_t) { return 0; }
inline toff_t sizeMem(thandle_t h) { return static_cast<MemoryFile*>(h)->bytes.size(); }
inline int mapMem(thandle_t, void**, toff_t*) { return 0; }
inline void unmapMem(thandle_t, void*, toff_t) {}

// Opens `file` ("r" or "w"), errors and warnings going to `handler`.
inline TIFF* openMemory(MemoryFile& file, const char* name, const char* mode, TIFFErrorHandlerExtR handler,
                        void* user) {
    TIFFOpenOptions* o = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(o, handler, user);
    TIFFOpenOptionsSetWarningHandlerExtR(o, handler, user);
    TIFF* tif = TIFFClientOpenExt(name, mode, &file, readMem, writeMem, seekMem, closeMem, sizeMem, mapMem, unmapMem, o);
    TIFFOpenOptionsFree(o);
    return tif;
}

}  // namespace kavro::raster::tiffmemory
