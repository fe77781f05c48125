// hmi_render --srp SCRIPT --res DIR --page N --size WxH --out PAGE.png
//            [--status STREAM] [--flat]
// Loads the script, enters the page, applies a widget status stream when one
// is given (the way a second renderer would), draws the page and saves the
// frame buffer as a PNG. --flat draws widgets without borders. The
// renderer's trace lines (a missing image, a widget off the screen) go to
// standard output.
#include <QImage>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Global.h"
#include "zv_crc.h"
#include "Widget.h"
#include "fs.h"
#include "hmi_api.h"

namespace {

int usage()
{
    fprintf(stderr, "usage: hmi_render --srp SCRIPT --res DIR --page N --size WxH --out PAGE.png "
                    "[--status STREAM] [--flat]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const char *srp = nullptr, *res = nullptr, *out = nullptr, *status = nullptr;
    long page = 0;
    unsigned w = 480, h = 272;
    bool flat = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--srp" && more)
            srp = argv[++i];
        else if (a == "--res" && more)
            res = argv[++i];
        else if (a == "--out" && more)
            out = argv[++i];
        else if (a == "--status" && more)
            status = argv[++i];
        else if (a == "--page" && more) {
            // The whole argument is the number: "9x" is a mistake, not page 9.
            char* end = nullptr;
            page = strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end)
                return usage();
        } else if (a == "--size" && more) {
            char rest = 0;
            if (sscanf(argv[++i], "%ux%u%c", &w, &h, &rest) != 2)
                return usage();
        } else if (a == "--flat")
            flat = true;
        else
            return usage();
    }
    if (!srp || !res || !out || page < 1 || page > 32767 || w < 1 || h < 1 || w > 32767 || h > 32767)
        return usage();

    // The renderer traces what it cannot draw; a trace before the library
    // is set up would stop the program for good.
    setenv("ZV_TRACE_SINK", "off", 0);
    zvapi_init(argc, argv);
    if (!LoadScript(srp)) {
        if (FILE* f = fopen(srp, "rb")) {
            fclose(f);
            fprintf(stderr,
                    "hmi_render: cannot load %s: the system script SysDefHmi(<language>).srp beside it is missing or "
                    "damaged, or the script is damaged and has no backup\n",
                    srp);
        } else {
            fprintf(stderr, "hmi_render: cannot open %s: %s\n", srp, strerror(errno));
        }
        return 1;
    }
    if (!InitResource(res, (unsigned short)w, (unsigned short)h)) {
        std::string missing;
        for (const char* font : {"Font/UC32.DZK", "Font/UC24.DZK", "Font/UC16.DZK"})
            if (FILE* f = fopen((std::string(res) + "/" + font).c_str(), "rb"))
                fclose(f);
            else
                missing += std::string(" ") + font;
        fprintf(stderr, "hmi_render: cannot load the resources of %s%s%s\n", res,
                missing.empty() ? "" : ", missing:", missing.c_str());
        return 1;
    }
    if (flat)
        g_bWidgetBorder = 0;
    if (!EnterPage((unsigned short)page)) {
        fprintf(stderr, "hmi_render: no page %ld\n", page);
        return 1;
    }
    if (status) {
        int32_t len = 0;
        auto* data = static_cast<unsigned char*>(fs_file_alloc(status, &len));
        if (!data) {
            fprintf(stderr, "hmi_render: cannot read %s\n", status);
            return 1;
        }
        bool ok = SetWidgetsStatus(data, len);
        fs_file_free(data);
        if (!ok) {
            fprintf(stderr, "hmi_render: bad status stream %s\n", status);
            return 1;
        }
    }
    // Both sides of a status exchange: what this page writes, it takes back,
    // so combo boxes show their selected item's text.
    std::vector<unsigned char> stream(1 << 16);
    long n = GetWidgetsStatus(stream.data(), (long)stream.size());
    SetWidgetsStatus(stream.data(), n);
    memset(GetFrameBuffer(), 0, (size_t)w * h * 2);
    RefreshPage();

    QImage img(static_cast<const uchar*>(GetFrameBuffer()), (int)w, (int)h, (int)w * 2, QImage::Format_RGB16);
    bool saved = img.copy().save(QString::fromLocal8Bit(out), "PNG");
    FreeScript();
    DeinitResource();
    if (!saved) {
        fprintf(stderr, "hmi_render: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
