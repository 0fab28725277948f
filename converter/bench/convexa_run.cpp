// convexa_run IN OUT [--preset N] [--video N] [--audio N] [--kind N]
//                    [--size WxH] [--fps N] [--vbr BPS] [--abr BPS]
// A host program: loads libConvexa.so, converts IN into OUT in file mode,
// polls the progress to 100 and stops. Prints the result codes on failure.
#include "converter/Convexa.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <thread>

namespace {

// The library's entry points, looked up at run time. decltype takes only the types from the
// header, so this program need not link against the library, yet its calls are checked against the
// declared signatures.
struct Api {
    decltype(&FMTCVT_Create) create;
    decltype(&FMTCVT_Initial) initial;
    decltype(&FMTCVT_SetPara) setPara;
    decltype(&FMTCVT_Start) start;
    decltype(&FMTCVT_GetConvertPerc) percent;
    decltype(&FMTCVT_Stop) stop;
    decltype(&FMTCVT_Release) release;
};

bool Load(const std::string& path, Api& api) {
    // RTLD_NOW resolves the library's symbols here, so an unresolved one is reported by dlopen and
    // not in the middle of a conversion. The library stays open until exit, which keeps the
    // pointers valid.
    void* lib = dlopen(path.c_str(), RTLD_NOW);
    if (lib == nullptr) {
        std::fprintf(stderr, "dlopen(%s): %s\n", path.c_str(), dlerror());
        return false;
    }
    api.create = reinterpret_cast<decltype(api.create)>(dlsym(lib, "FMTCVT_Create"));
    api.initial = reinterpret_cast<decltype(api.initial)>(dlsym(lib, "FMTCVT_Initial"));
    api.setPara = reinterpret_cast<decltype(api.setPara)>(dlsym(lib, "FMTCVT_SetPara"));
    api.start = reinterpret_cast<decltype(api.start)>(dlsym(lib, "FMTCVT_Start"));
    api.percent = reinterpret_cast<decltype(api.percent)>(dlsym(lib, "FMTCVT_GetConvertPerc"));
    api.stop = reinterpret_cast<decltype(api.stop)>(dlsym(lib, "FMTCVT_Stop"));
    api.release = reinterpret_cast<decltype(api.release)>(dlsym(lib, "FMTCVT_Release"));
    // dlsym gives null for an unknown name, so one absent export fails the load before a pointer
    // is called.
    return api.create && api.initial && api.setPara && api.start && api.percent && api.stop && api.release;
}

// The environment variable wins. Otherwise the library is expected beside the program:
// "out/convexa_run" gives "out/libConvexa.so", and a bare program name gives "./libConvexa.so".
std::string LibraryPath(const char* argv0) {
    if (const char* bin = std::getenv("MARLUNE_BIN")) return std::string(bin) + "/libConvexa.so";
    std::string self(argv0);
    size_t slash = self.rfind('/');
    return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/libConvexa.so";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: convexa_run IN OUT [--preset N] [--video N] [--audio N] [--kind N] "
                     "[--size WxH] [--fps N] [--vbr BPS] [--abr BPS]\n");
        return 2;
    }
    // The initialiser is positional, so it depends on the field order of ConvertParam. The options
    // below overwrite single fields.
    ConvertParam p{352, 288, 25, 500000, 32000, 0, 0, 1, 0, 1};
    // Options are read as pairs of name and value. With argc 7, i takes 3 and 5, and argv[6] is
    // the last value.
    for (int i = 3; i + 1 < argc; i += 2) {
        const char* name = argv[i];
        const char* value = argv[i + 1];
        if (std::strcmp(name, "--preset") == 0)
            p.Preset = std::atoi(value);
        else if (std::strcmp(name, "--video") == 0)
            p.VideoCodec = std::atoi(value);
        else if (std::strcmp(name, "--audio") == 0)
            p.AudioCodec = std::atoi(value);
        else if (std::strcmp(name, "--kind") == 0)
            p.StreamKind = std::atoi(value);
        else if (std::strcmp(name, "--size") == 0)
            std::sscanf(value, "%dx%d", &p.Width, &p.Height);
        else if (std::strcmp(name, "--fps") == 0)
            p.FrameRate = std::atoi(value);
        else if (std::strcmp(name, "--vbr") == 0)
            p.VideoBitRate = std::atoi(value);
        else if (std::strcmp(name, "--abr") == 0)
            p.AudioBitRate = std::atoi(value);
    }
    Api api{};
    if (!Load(LibraryPath(argv[0]), api)) return 1;
    void* h = nullptr;
    int32_t rc = api.create(&h);
    // A step runs only if the one before it returned 100 (kOk), so rc keeps the first failure for
    // the message.
    if (rc == 100) rc = api.initial(h, argv[1], argv[2]);
    if (rc == 100) rc = api.setPara(h, &p);
    if (rc == 100) rc = api.start(h);
    int32_t percent = 0;
    // The conversion goes on after start returns, hence the polling. An error from the progress
    // call ends the loop and stays in rc.
    while (rc == 100) {
        rc = api.percent(h, &percent);
        if (rc != 100 || percent >= 100) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Stop runs after a failure too, and its result counts by itself: a conversion that reached
    // 100 percent still fails if stop reports another code.
    int32_t stop = api.stop(h);
    api.release(h);
    if (rc != 100 || stop != 100) {
        std::fprintf(stderr, "convexa_run: conversion failed (%d, stop %d)\n", rc, stop);
        return 1;
    }
    return 0;
}
