/* Run-length-encoded images: the encoder, the windowed decoder and the
 * resource image table. */
#include "gnapp_rle.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fs.h"
#include "zv_trace.h"

static_assert(sizeof(gnapp_rle_header) == 8, "the stream image header is 8 bytes");

gnapp_rle_image gnapp_image[GNAPP_IMAGE_MAX];

uint8_t* gnapp_rle_append_node(uint8_t* pos, uint16_t col, uint8_t cnt)
{
    pos[0] = cnt;
    pos[1] = (uint8_t)(col & 0xFF);
    pos[2] = (uint8_t)(col >> 8);
    return pos + 3;
}

uint8_t* gnapp_rle_append_nodes(uint8_t* pos, uint16_t col, uint32_t cnt)
{
    while (cnt > 255) {
        pos = gnapp_rle_append_node(pos, col, 255);
        cnt -= 255;
    }
    if (cnt)
        pos = gnapp_rle_append_node(pos, col, (uint8_t)cnt);
    return pos;
}

gnapp_rle* gnapp_rle_create(const uint16_t* fb, uint16_t width, const rtgui_rect* r)
{
    ZV_ASSERT(r->x2 - r->x1 != 0);
    int w = r->x2 - r->x1, h = r->y2 - r->y1;
    if (w < 0 || h < 0 || !fb)
        return nullptr;
    size_t size = 8 + 3 * (size_t)w * h + 1;
    if (size > 0x7FFFFFFF)
        return nullptr;
    auto* out = static_cast<uint8_t*>(malloc(size));
    if (!out)
        return nullptr;
    auto* hd = reinterpret_cast<gnapp_rle_header*>(out);
    hd->rb_reversed = 1;
    hd->w = (uint16_t)w;
    hd->h = (uint16_t)h;
    uint8_t* pos = out + 8;
    if (h > 0) {
        uint16_t cur = fb[r->x1 + (size_t)width * r->y1];
        uint32_t cnt = 0;
        for (int y = r->y1; y < r->y2; ++y) {
            const uint16_t* row = fb + (size_t)width * y;
            for (int x = r->x1; x < r->x2; ++x) {
                if (row[x] != cur) {
                    pos = gnapp_rle_append_nodes(pos, cur, cnt);
                    cur = row[x];
                    cnt = 0;
                }
                ++cnt;
            }
        }
        pos = gnapp_rle_append_nodes(pos, cur, cnt);
    }
    *pos++ = 0;
    hd->len = (uint32_t)(pos - out);
    return reinterpret_cast<gnapp_rle*>(out);
}

void gnapp_rle_destroy(gnapp_rle* rle) { free(rle); }

// n pixels of one colour, four at a time.
static inline void fill16(uint16_t* d, long n, uint16_t c)
{
    const uint64_t four = c * 0x0001000100010001ull;
    long k = 0;
    for (; k + 4 <= n; k += 4)
        memcpy(d + k, &four, 8);
    for (; k < n; ++k)
        d[k] = c;
}

// The walk of __gnapp_rle_display2, from the node at byte `from` whose first
// pixel is `from_pos` (0, 0 for the start of the image).
static bool display_from(const gnapp_rle_header* obj, const uint8_t* data, size_t size, const rtgui_rect* r, int x,
                         int y, uint16_t* fb, int width, int height, size_t from, long from_pos)
{
    if (!obj || !data || !r)
        return false;
    const long w = obj->w, ih = obj->h;
    long begin = (long)r->x1 + (long)r->y1 * w;
    if (begin < 0 || r->x1 < 0 || r->y1 < 0) {
        zv_trace_print3(zv_trace_default(), ZV_TRACE_LEVEL_ERR, "__gnapp_rle_display2",
                        "RLE don't support begin < 0!!!!");
        return false;
    }
    if (w == 0)
        return true;
    // The window, cut to the image; destination cells outside fb are skipped.
    const long wx1 = r->x1, wy1 = r->y1;
    const long wx2 = r->x2 < w ? r->x2 : w, wy2 = r->y2 < ih ? r->y2 : ih;
    if (wx1 >= wx2 || wy1 >= wy2)
        return true;
    const bool swap = !obj->rb_reversed;
    // The walk keeps the image row and column of the next node's first pixel,
    // so that no node costs a division; a node is split at row ends. Nodes
    // before the window's first row are passed by a plain pixel count.
    const long first = wy1 * w;
    // Image columns whose destination lies inside fb, and for the current
    // image row the offset that takes an image column to its destination
    // pixel (draw_row clear when nothing of the row is drawn).
    const long cx1 = x < 0 ? wx1 - x : wx1;
    const long cx2 = x + (wx2 - wx1) > width ? wx1 + width - x : wx2;
    long pos = from_pos, row = 0, col = 0, dbase = 0;
    bool placed = false, draw_row = false;
    auto set_row = [&] {
        long dy = y + (row - wy1);
        draw_row = fb && row >= wy1 && dy >= 0 && dy < height && cx1 < cx2;
        dbase = draw_row ? dy * width + x - wx1 : 0;
    };
    for (size_t i = from; i < size; i += 3) {
        long left = data[i];
        if (left == 0)
            return true;
        if (i + 3 > size)
            break;
        if (!placed) { // nodes wholly before the window's first row only move the position
            if (pos + left <= first) {
                pos += left;
                continue;
            }
            row = pos / w;
            col = pos % w;
            placed = true;
            set_row();
        }
        uint16_t c = (uint16_t)(data[i + 1] | (data[i + 2] << 8));
        if (swap)
            c = (uint16_t)((c & 0x07E0) | (c >> 11) | ((c & 0x1F) << 11));
        while (left > 0) {
            long span = w - col < left ? w - col : left; // this node's pixels on this image row
            if (draw_row) {
                long c1 = col > cx1 ? col : cx1, c2 = col + span < cx2 ? col + span : cx2;
                if (c1 < c2)
                    fill16(fb + dbase + c1, c2 - c1, c);
            }
            col += span;
            left -= span;
            if (col == w) {
                col = 0;
                if (++row >= wy2)
                    return true; // the window's last row is done
                set_row();
            }
        }
    }
    return false; // the nodes ended before the window did
}

bool __gnapp_rle_display2(const gnapp_rle_header* obj, const uint8_t* data, size_t size, const rtgui_rect* r,
                          int x, int y, uint16_t* fb, int width, int height)
{
    return display_from(obj, data, size, r, x, y, fb, width, height, 0, 0);
}

bool gnapp_rle_display2(const gnapp_rle_header* obj, const uint8_t* data, size_t size, const rtgui_rect* r, int x,
                        int y)
{
    gnapp_lcd_lock();
    bool ok = __gnapp_rle_display2(obj, data, size, r, x, y, gnapp_lcd_get_guibuf(), gnapp_lcd_width(),
                                   gnapp_lcd_height());
    gnapp_lcd_unlock();
    return ok;
}

bool gnapp_rle_display(const gnapp_rle* rle, const rtgui_rect* r, int x, int y)
{
    if (!rle || rle->len < 9)
        return false;
    return gnapp_rle_display2(rle, reinterpret_cast<const uint8_t*>(rle) + 8, rle->len - 8, r, x, y);
}

namespace {

// Row index of the loaded resource images: for every kIndexRows-th image row,
// the node holding that row's first pixel (its byte offset among the nodes)
// and the pixel where that node starts. Built at load, so that a window far
// down a large image does not walk every node above it; the pixels drawn are
// the same either way.
constexpr long kIndexRows = 8;
struct RowMark {
    size_t off;
    long pos;
};
std::vector<RowMark> g_index[GNAPP_IMAGE_MAX];
const uint16_t* g_index_buf[GNAPP_IMAGE_MAX]; // the file each index was built from

void build_index(int n)
{
    g_index[n].clear();
    const gnapp_rle_image& img = gnapp_image[n];
    g_index_buf[n] = img.buf;
    if (!img.buf || img.len < 4)
        return;
    const uint8_t* b = reinterpret_cast<const uint8_t*>(img.buf);
    const long w = b[0] | (b[1] << 8), h = b[2] | (b[3] << 8);
    const uint8_t* data = b + 4;
    const size_t size = (size_t)img.len - 4;
    if (w == 0 || h < 2 * kIndexRows)
        return;
    long pos = 0, next = 0; // next: the first pixel of the next marked row
    for (size_t i = 0; i + 3 <= size && data[i] != 0 && next < w * h; i += 3) {
        long end = pos + data[i];
        while (next < end && next < w * h) {
            g_index[n].push_back(RowMark{i, pos});
            next += w * kIndexRows;
        }
        pos = end;
    }
}

bool draw_image(int x, int y, const rtgui_rect* rect, const gnapp_rle_image* img, const std::vector<RowMark>* index)
{
    if (!img || !img->buf || img->len < 4) {
        zv_trace_print3(zv_trace_default(), ZV_TRACE_LEVEL_ERR, "gnapp_draw_bitmap_from_image",
                        "not find the image");
        return false;
    }
    const uint8_t* b = reinterpret_cast<const uint8_t*>(img->buf);
    gnapp_rle_header hd;
    hd.len = (uint32_t)(img->len - 4);
    hd.rb_reversed = 0;
    hd.w = (uint16_t)(b[0] | (b[1] << 8));
    hd.h = (uint16_t)(b[2] | (b[3] << 8));
    size_t from = 0;
    long from_pos = 0;
    if (index && rect && rect->x1 >= 0 && rect->y1 >= 0) {
        size_t k = (size_t)(rect->y1 / kIndexRows);
        if (k < index->size()) {
            from = (*index)[k].off;
            from_pos = (*index)[k].pos;
        }
    }
    gnapp_lcd_lock();
    bool ok = display_from(&hd, b + 4, (size_t)img->len - 4, rect, x, y, gnapp_lcd_get_guibuf(), gnapp_lcd_width(),
                           gnapp_lcd_height(), from, from_pos);
    gnapp_lcd_unlock();
    return ok;
}

} // namespace

bool gnapp_draw_bitmap_from_image(int x, int y, const rtgui_rect* rect, const gnapp_rle_image* img)
{
    return draw_image(x, y, rect, img, nullptr);
}

void gnapp_draw_bitmap(int x, int y, const rtgui_rect* rect, int id)
{
    bool in_table = id >= 0 && id < GNAPP_IMAGE_MAX;
    const gnapp_rle_image* img = in_table ? &gnapp_image[id] : nullptr;
    // The table is open to hosts: an entry replaced since loading draws without its index.
    bool indexed = in_table && img->buf && g_index_buf[id] == img->buf;
    if (!draw_image(x, y, rect, img, indexed ? &g_index[id] : nullptr))
        zv_trace_print3(zv_trace_default(), ZV_TRACE_LEVEL_WARNING, "gnapp_draw_bitmap", "not find the image(id = %d)",
                        id);
}

void gnapp_lcd_draw_bmp(int x, int y, const char* path)
{
    int32_t len = 0;
    void* data = path ? fs_file_alloc(path, &len) : nullptr;
    if (!data) {
        zv_trace_print3(zv_trace_default(), ZV_TRACE_LEVEL_ERR, "gnapp_lcd_draw_bmp", "alloc fail");
        return;
    }
    if (len > 70) {
        gnapp_rle_image img = {static_cast<uint16_t*>(data), len};
        rtgui_rect ext = {0, 0, 480, 272};
        gnapp_draw_bitmap_from_image(x, y, &ext, &img);
    }
    fs_file_free(data);
}

int gnapp_image_load(const char* res)
{
    gnapp_image_unload();
    if (!res)
        return 0;
    size_t n = strlen(res) + 32;
    char* path = static_cast<char*>(malloc(n));
    if (!path)
        return 0;
    int count = 0;
    for (; count < GNAPP_IMAGE_MAX; ++count) {
        snprintf(path, n, "%s/Image/%02d.rle", res, count);
        int32_t len = 0;
        void* data = fs_file_alloc(path, &len);
        if (!data)
            break;
        gnapp_image[count].buf = static_cast<uint16_t*>(data);
        gnapp_image[count].len = len;
        build_index(count);
    }
    free(path);
    return count;
}

void gnapp_image_unload(void)
{
    for (int i = 0; i < GNAPP_IMAGE_MAX && gnapp_image[i].buf; ++i) {
        fs_file_free(gnapp_image[i].buf);
        gnapp_image[i].buf = nullptr;
        gnapp_image[i].len = 0;
        g_index[i].clear();
        g_index_buf[i] = nullptr;
    }
}
