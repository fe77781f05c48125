// The sample screen scripts: two system scripts, the demo with every widget
// type, a small page, the hostile scripts and the demo's status stream.
// Shared by the sample generator and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hmi_script_gen.h"

namespace hmigen {

// Builds the sample scripts as records appended to a Script, and the demo's status stream as raw
// bytes. A widget builder turns one W into a run of records under the widget's id; the page
// functions call the builders, and the sample functions put texts, variables and page records
// around them. Texts and widgets are tied by number alone, so the order of a text list matters.
// demo_status repeats by hand the ids, places and looks that the page functions set, so a change
// to a pressed button or a progress bar must be made in both.
struct Box {
    int l, t, r, b;
};

// One widget's settings; each type's records take what they need.
struct W {
    // Ids count per widget type, since the record command already names the type: the first demo
    // page has a button 1, an edit 1 and a label 1 side by side.
    int id = 1;
    Box show{0, 0, 0, 0}, src{0, 0, 0, 0};
    int visible = 1, enable = 1, owner = 1;
    // Bitmap numbers are one above the index in sample_images(): 1 is the raised button face of
    // file 00, 6 the 480 x 272 background of file 05. Owner-drawn widgets leave both at 0.
    int foreBmp = 0, backBmp = 0;
    uint32_t fore = 0xC0C0C0, back = 0x404040, text = 0x000000;
    int align = 9, font = 0, textId = 0, textHide = 0;
    int style = 0, decimal = 0, textType = 0, textVisible = 1;
    int linkParam = 0, linkVar = 0, pushDown = 0, pushUp = 0;
    int hide = 0, mode = 0, order = 0, readOnly = 0, screenShot = 0, canSelect = 0;
    int minValue = 0, maxValue = 99999;
    std::vector<int> items;
    int itemsNamed = -1; // the count the combo box's link record names (-1: its item count)
};

// Packs a rectangle into the last four fields of a record, which leaves two fields, a and b, for
// bitmap numbers or whatever else the widget type keeps there.
inline void rect_rec(Script& s, int cmd, int id, int a, int b, const Box& r) { s.rec(cmd, id, a, b, r.l, r.t, r.r, r.b); }
// Splits a 32-bit value over two signed 16-bit record fields, lo first. The default maxValue 99999
// is 0x1869F, so lo gives 0x869F, which is -31073 as a signed field, and hi gives 1. The sign of
// lo is part of the bit pattern and says nothing about the sign of the value.
inline int lo(int v) { return (int16_t)(v & 0xFFFF); }
inline int hi(int v) { return (int16_t)((uint32_t)v >> 16); }

// Like the other builders, starts with the record ending in 01, which creates the widget; the
// records after it fill in a widget that must exist by then. The fore bitmap field is a fixed 0,
// so a foreBmp set in w has no effect here.
inline void window(Script& s, const W& w)
{
    s.rec(0x3101, w.id, w.visible, w.enable, w.owner, w.align, w.font, w.textId);
    rect_rec(s, 0x3102, w.id, 0, w.backBmp, w.src);
    rect_rec(s, 0x3103, w.id, 0, 0, w.show);
    s.colours(0x3104, w.id, w.fore, w.back, w.text);
}
// A picture shows no text, so its third colour is written as 0 whatever w.text holds.
inline void picture(Script& s, const W& w)
{
    s.rec(0x3201, w.id, w.visible, w.enable, w.owner, w.screenShot, w.canSelect);
    rect_rec(s, 0x3202, w.id, 0, w.backBmp, w.src);
    rect_rec(s, 0x3203, w.id, 0, 0, w.show);
    s.colours(0x3204, w.id, w.fore, w.back, 0);
}
// Both faces are cut with the same src rectangle, so the bitmaps named by foreBmp and backBmp must
// have their faces at the same place.
inline void button(Script& s, const W& w)
{
    s.rec(0x3301, w.id, w.visible, w.enable, w.owner, w.hide, w.mode, w.order);
    s.rec(0x3302, w.id, w.align, w.font, w.textId, w.textHide);
    rect_rec(s, 0x3303, w.id, w.foreBmp, w.backBmp, w.src);
    rect_rec(s, 0x3304, w.id, 0, 0, w.show);
    s.colours(0x3305, w.id, w.fore, w.back, w.text);
    s.rec(0x3306, w.id, w.linkParam, w.linkVar, w.pushDown, w.pushUp);
}
// The value range is spread over two records: the minimum closes 0x3401 and the maximum closes
// 0x3402, each as a lo, hi pair. textId and textVisible travel in the spare fields of the 0x3404
// place record.
inline void edit(Script& s, const W& w)
{
    s.rec(0x3401, w.id, w.visible, w.enable, w.owner, w.readOnly, lo(w.minValue), hi(w.minValue));
    s.rec(0x3402, w.id, w.align, w.font, w.textType, w.decimal, lo(w.maxValue), hi(w.maxValue));
    rect_rec(s, 0x3403, w.id, w.foreBmp, w.backBmp, w.src);
    rect_rec(s, 0x3404, w.id, w.textId, w.textVisible, w.show);
    s.colours(0x3405, w.id, w.fore, w.back, w.text);
    s.rec(0x3406, w.id, w.linkParam, w.linkVar, w.pushDown, w.pushUp, w.hide);
}
inline void label(Script& s, const W& w)
{
    s.rec(0x3501, w.id, w.visible, w.enable, w.owner, w.style);
    s.rec(0x3502, w.id, w.align, w.font, w.textId, w.decimal);
    rect_rec(s, 0x3503, w.id, 0, w.backBmp, w.src);
    rect_rec(s, 0x3504, w.id, 0, 0, w.show);
    s.colours(0x3505, w.id, w.fore, w.back, w.text);
    s.rec(0x3506, w.id, w.linkParam, w.linkVar);
}
// Writes the item texts six to a record, then the link record with the item count. Three items
// give one 0x3606 record padded with three zeros, 30 items give five records, and an empty list
// gives none and a count of 0. The padding cannot be told from items by itself, so the count in
// 0x3605 is what bounds the list.
inline void combo(Script& s, const W& w)
{
    s.rec(0x3601, w.id, w.visible, w.enable, w.owner, w.font);
    rect_rec(s, 0x3602, w.id, w.foreBmp, w.backBmp, w.src);
    rect_rec(s, 0x3603, w.id, 0, 0, w.show);
    s.colours(0x3604, w.id, w.fore, w.back, w.text);
    for (size_t i = 0; i < w.items.size(); i += 6) {
        int d[6] = {};
        for (size_t k = 0; k < 6 && i + k < w.items.size(); ++k)
            d[k] = w.items[i + k];
        s.rec(0x3606, w.id, d[0], d[1], d[2], d[3], d[4], d[5]);
    }
    // Any itemsNamed of 0 or more is written as it stands, even when it disagrees with the item
    // records above; only a negative one falls back to the real count.
    s.rec(0x3605, w.id, w.linkParam, w.linkVar, w.pushUp, w.itemsNamed < 0 ? (int)w.items.size() : w.itemsNamed);
}
inline void scrollbar(Script& s, const W& w)
{
    s.rec(0x3701, w.id, w.visible, w.enable, w.owner, w.style, w.pushDown, w.pushUp);
    rect_rec(s, 0x3702, w.id, w.foreBmp, w.backBmp, w.src);
    rect_rec(s, 0x3703, w.id, 0, 0, w.show);
    s.colours(0x3704, w.id, w.fore, w.back, w.text);
}
inline void progress(Script& s, const W& w)
{
    s.rec(0x3801, w.id, w.visible, w.enable, w.owner, w.style);
    rect_rec(s, 0x3802, w.id, 0, w.backBmp, w.src);
    rect_rec(s, 0x3803, w.id, 0, 0, w.show);
    s.colours(0x3804, w.id, w.fore, w.back, w.text);
}

// The main window and its title bar (window 2), for a screen of w x h.
inline void frame(Script& s, int w, int h, int titleText, uint32_t main = 0x5A4632)
{
    // The main window keeps the default id 1 and has no text. It is written before the title bar,
    // which covers its top 40 rows, so widgets placed on a page with this frame start below row
    // 40.
    W m;
    m.show = {0, 0, w, h};
    m.fore = m.back = main;
    m.text = 0xFFFFFF;
    window(s, m);
    W t;
    t.id = 2;
    t.show = {0, 0, w, 40};
    t.fore = 0x8C5A28;
    t.back = 0x8C5A28;
    t.text = 0xFFFFFF;
    t.textId = titleText;
    t.align = 5;
    t.font = 1;
    window(s, t);
}

// ---- the system scripts -----------------------------------------------------

// Ten texts; pages 1 to 8 are the system's own (keypads, message boxes), 8
// being the page shown in place of a missing one.
inline Script system_sample(bool en)
{
    // The position in the list is the text id: 1 to 8 title the pages of the same number, 9 is the
    // OK button's text. Both languages need ten entries in the same order, as the records below
    // name ids without looking at the language.
    std::vector<std::u16string> texts;
    if (en) {
        texts = {u"Keypad", u"Message", u"Setup", u"Info", u"Alarm", u"Files", u"Network", u"No such page",
                 u"OK", u"Cancel"};
    } else {
        texts = {u"\u8bbe\u7f6e 1", u"\u8bbe\u7f6e 2", u"\u8bbe\u7f6e 3", u"\u8bbe\u7f6e 4",
                 u"\u8bbe\u7f6e 5", u"\u8bbe\u7f6e 6", u"\u8bbe\u7f6e 7", u"\u4e2d\u6587 8 ?",
                 u"OK", u"\u8bbe\u7f6e"};
    }
    Script s;
    s.rec(0x1301, 0, 2).rec(0x1302, 1, 1, 9).rec(0x1302, 2, 2, 10);
    s.texts(texts);
    s.rec(0x2101, 0, 0).rec(0x2201, 0, 8);
    for (int p = 1; p <= 8; ++p) {
        // A page is bracketed by two 0x2202 records with its number, 0 to open and 1 to close; the
        // whole page section is bracketed the same way by 0x2101. The loop's end must agree with
        // the page count 8 in the 0x2201 record.
        s.rec(0x2202, p, 0, 0);
        frame(s, 480, 272, p, 0x3C3C3C);
        W ok;
        ok.id = 1;
        ok.show = {180, 200, 300, 250};
        ok.fore = 0x40A040;
        ok.back = 0x206020;
        ok.text = 0xFFFFFF;
        ok.textId = 9;
        ok.font = 1;
        button(s, ok);
        if (p == 8) {
            W l;
            l.show = {40, 80, 440, 140};
            l.fore = 0x202020;
            l.text = 0x00FFFF;
            l.textId = 8;
            l.font = 1;
            l.style = 2; // text only
            label(s, l);
        }
        s.rec(0x2202, p, 1);
    }
    s.rec(0x2101, 0, 1);
    return s;
}

// ---- the demo ------------------------------------------------------------------
// User text ids (system texts come first, so these land in slots 11 on).
enum DemoText {
    // Each value is the one-based place of its text in demo_texts(): T_CJK is 6 and picks the
    // sixth string. A text added in the middle has to go into both lists at the same place, or
    // every later id names the wrong text.
    T_TITLE = 1, T_START, T_STOP, T_DISABLED, T_PRESSED, T_CJK, T_SPEED, T_MODE_A, T_MODE_B, T_MODE_C, T_IMAGES,
    T_WIDE, T_LINES, T_CYR, T_ICON, T_PASSWORD,
};

// The "/n" in the thirteenth text is two ordinary characters, a slash and an n, and not a C++
// newline escape, so it reaches the script as written.
inline std::vector<std::u16string> demo_texts()
{
    return {u"Demo: owner-drawn", u"Start", u"Stop", u"Disabled", u"Pressed",
            u"\u4e2d\u6587\u8bbe\u7f6e", u"Speed", u"Mode A", u"Mode B", u"Mode C",
            u"Demo: images", u"Demo: 800 x 480", u"Line one/nLine two", u"\u0416\u0416 ok", u"Icon", u"pass"};
}

// Also the page count written to the script and the size of the page table in demo_sample().
constexpr int kDemoPages = 3; // user pages 9 (owner-drawn), 10 (images), 11 (800 x 480)

// One W is reused for all widgets of a type, so a setting stays in force until it is set again.
// The order of the lines therefore matters: moving a widget up or down can change its neighbours.
inline void owner_drawn_page(Script& s)
{
    frame(s, 480, 272, T_TITLE);
    W b;
    b.fore = 0x40A040, b.back = 0x206020, b.text = 0xFFFFFF, b.font = 0;
    b.id = 1, b.show = {10, 48, 110, 88}, b.textId = T_START;
    button(s, b);
    b.id = 2, b.show = {120, 48, 220, 88}, b.textId = T_DISABLED, b.enable = 0;
    button(s, b);
    // enable has to be set back to 1 here, since the button before it left it at 0. Id, place,
    // colours and text are repeated in demo_status().
    b.id = 3, b.show = {230, 48, 330, 88}, b.textId = T_PRESSED, b.enable = 1; // pressed by the status stream
    button(s, b);
    b.id = 4, b.show = {340, 48, 470, 88}, b.textId = 0, b.linkParam = 226 + 1, b.align = 6; // linked: shows 1
    button(s, b);
    W e;
    e.fore = 0xFFFFFF, e.back = 0xFFC080, e.text = 0x000000, e.align = 6, e.decimal = 2;
    e.id = 1, e.show = {10, 96, 150, 128}, e.linkParam = 300; // tag P44 beside it
    edit(s, e);
    e.id = 2, e.show = {210, 96, 330, 128}, e.linkParam = 0, e.linkVar = 1, e.textType = 2, e.decimal = 0;
    edit(s, e); // a password: asterisks
    W l;
    l.fore = 0x808000, l.back = 0xFFFFFF, l.text = 0xFFFFFF, l.align = 5, l.font = 1;
    l.id = 1, l.show = {10, 136, 230, 170}, l.textId = T_CJK;
    label(s, l);
    // textId is still T_CJK from label 1; what sets this label apart is its link to variable 2,
    // which demo_sample() fills with 123456.
    l.id = 2, l.show = {240, 136, 470, 170}, l.style = 1, l.linkVar = 2, l.decimal = 1, l.font = 0, l.align = 5;
    l.text = 0x00FFFF;
    label(s, l);
    W c;
    c.fore = 0xC0C0C0, c.back = 0x8080FF, c.text = 0x000000, c.font = 0;
    c.id = 1, c.show = {10, 178, 200, 210}, c.items = {T_MODE_A, T_MODE_B, T_MODE_C}, c.linkParam = 22;
    combo(s, c);
    W sb;
    sb.fore = 0xA0A0A0, sb.back = 0x505050, sb.text = 0x40C0FF, sb.style = 1;
    sb.id = 1, sb.show = {210, 178, 470, 210};
    scrollbar(s, sb);
    W pb;
    pb.fore = 0x303030, pb.back = 0xC0C0C0, pb.text = 0x2080FF, pb.style = 1;
    // Id 1 and this place are repeated in demo_status(), which gives the bar the value 65.
    pb.id = 1, pb.show = {10, 218, 300, 262};
    progress(s, pb);
    W pic;
    pic.fore = 0x2060C0, pic.back = 0xFFFFFF, pic.id = 1, pic.show = {316, 222, 350, 258};
    picture(s, pic);
    W vs;
    // This bar is taller than wide, 30 x 50, and takes style 0, where the wide bar above takes
    // style 1.
    vs.fore = 0xA0A0A0, vs.back = 0x505050, vs.text = 0x40C0FF, vs.style = 0;
    vs.id = 2, vs.show = {440, 218, 470, 268};
    scrollbar(s, vs);
}

// Draws its widgets from bitmaps, with owner set to 0, except for the last label, which is text
// only. Each src rectangle has the same size as its show rectangle, such as 110 x 44 for the
// buttons, so no bitmap has to be stretched on this page.
inline void image_page(Script& s)
{
    W bg;
    bg.id = 1, bg.show = {0, 0, 480, 272}, bg.src = {0, 0, 480, 272}, bg.owner = 0, bg.backBmp = 6;
    bg.fore = 0x403020;
    window(s, bg);
    W t;
    // The title bar takes the top 40 rows of the same background at the same place, so it shows no
    // seam against the main window.
    t.id = 2, t.show = {0, 0, 480, 40}, t.src = {0, 0, 480, 40}, t.owner = 0, t.backBmp = 6;
    t.text = 0x000000, t.textId = T_IMAGES, t.align = 5, t.font = 1;
    window(s, t);
    W b;
    b.owner = 0, b.foreBmp = 1, b.backBmp = 2, b.src = {0, 0, 110, 44}, b.text = 0xFFFFFF;
    // Buttons here count from 11 and the progress bar is 11 too, because the first page already
    // uses buttons 1 to 4 and bar 1 and the status stream tells pages apart by these ids.
    b.id = 11, b.show = {10, 48, 120, 92}, b.textId = T_START;
    button(s, b);
    b.id = 12, b.show = {130, 48, 240, 92}, b.textId = T_DISABLED, b.enable = 0;
    button(s, b);
    b.id = 13, b.show = {250, 48, 360, 92}, b.textId = T_PRESSED, b.enable = 1;
    button(s, b);
    b.id = 15, b.show = {370, 48, 470, 92}, b.textId = T_ICON, b.align = 5;
    button(s, b); // the status stream gives it icon 1
    W e;
    e.owner = 0, e.foreBmp = 3, e.backBmp = 3, e.src = {0, 0, 150, 36}, e.text = 0x000000, e.align = 6;
    e.id = 1, e.show = {10, 100, 160, 136}, e.linkVar = 2, e.decimal = 1;
    edit(s, e);
    W l;
    l.owner = 0, l.backBmp = 4, l.src = {0, 0, 200, 36}, l.back = 0xFFFF00, l.text = 0xFFFFFF, l.style = 1;
    l.id = 1, l.show = {170, 100, 370, 136}, l.textId = T_LINES, l.align = 5;
    label(s, l);
    W c;
    c.owner = 0, c.foreBmp = 3, c.backBmp = 3, c.src = {0, 0, 200, 36}, c.text = 0x000000;
    c.id = 1, c.show = {10, 144, 210, 180}, c.items = {T_MODE_A, T_MODE_B, T_MODE_C}, c.linkParam = 23;
    combo(s, c);
    W sb;
    sb.owner = 0, sb.foreBmp = 1, sb.backBmp = 8, sb.src = {0, 0, 250, 36}, sb.style = 1, sb.text = 0x0000FF;
    sb.id = 1, sb.show = {220, 144, 470, 180};
    scrollbar(s, sb);
    W pb;
    pb.owner = 0, pb.backBmp = 8, pb.src = {0, 0, 250, 40}, pb.text = 0x00A000, pb.style = 1;
    pb.id = 11, pb.show = {10, 190, 260, 230};
    progress(s, pb);
    W pic;
    pic.owner = 0, pic.backBmp = 4, pic.src = {0, 0, 180, 30}, pic.back = 0x00FFFF;
    pic.id = 1, pic.show = {280, 194, 460, 224};
    picture(s, pic);
    W cy;
    cy.id = 2, cy.show = {10, 238, 470, 268}, cy.style = 2, cy.textId = T_CYR, cy.text = 0xFFFFFF, cy.align = 5;
    label(s, cy);
}

// Writes its two windows itself instead of calling frame(), because the main window has a bitmap
// and the title bar is 56 rows high. Buttons and the progress bar count from 21 to stay clear of
// the other pages' ids.
inline void wide_page(Script& s)
{
    W bg;
    bg.id = 1, bg.show = {0, 0, 800, 480}, bg.src = {0, 0, 800, 480}, bg.owner = 0, bg.backBmp = 7;
    window(s, bg);
    W t;
    t.id = 2, t.show = {0, 0, 800, 56}, t.fore = 0x8C5A28, t.back = 0x8C5A28, t.text = 0xFFFFFF;
    t.textId = T_WIDE, t.align = 5, t.font = 2;
    window(s, t);
    W b;
    b.fore = 0x40A040, b.back = 0x206020, b.text = 0xFFFFFF, b.font = 2;
    b.id = 21, b.show = {20, 80, 260, 150}, b.textId = T_START;
    button(s, b);
    b.id = 22, b.show = {280, 80, 520, 150}, b.textId = T_STOP, b.fore = 0x4040C0;
    button(s, b);
    // Turns the shared W from owner-drawn to bitmap faces for this last button. The 120 x 48
    // source is shown at 240 x 70, so this is a case where source and place differ in size.
    b.id = 23, b.show = {540, 80, 780, 150}, b.textId = T_PRESSED, b.owner = 0, b.foreBmp = 1, b.backBmp = 2,
    b.src = {0, 0, 120, 48}, b.font = 1;
    button(s, b);
    W l;
    l.show = {20, 170, 520, 230}, l.fore = 0x202020, l.back = 0xFFFFFF, l.text = 0xFFFF00, l.font = 2, l.style = 1;
    l.textId = T_CJK, l.align = 5;
    label(s, l);
    W e;
    e.show = {540, 170, 700, 230}, e.fore = 0xFFFFFF, e.back = 0xFFC080, e.font = 2, e.align = 6, e.decimal = 2;
    e.linkParam = 300;
    edit(s, e);
    W c;
    c.show = {20, 250, 400, 310}, c.items = {T_MODE_A, T_MODE_B, T_MODE_C}, c.linkParam = 23, c.font = 1;
    c.fore = 0xC0C0C0, c.back = 0x8080FF;
    combo(s, c);
    W sb;
    sb.show = {420, 250, 780, 310}, sb.style = 1, sb.fore = 0xA0A0A0, sb.back = 0x505050, sb.text = 0x40C0FF;
    scrollbar(s, sb);
    W pb;
    pb.id = 21, pb.show = {20, 340, 780, 400}, pb.style = 1, pb.fore = 0x303030, pb.back = 0xC0C0C0, pb.text = 0x2080FF;
    progress(s, pb);
    W pic;
    // The source is the lower right part of the 480 x 140 icon sheet and ends exactly at its right
    // and bottom edges.
    pic.show = {24, 420, 300, 470}, pic.owner = 0, pic.backBmp = 5, pic.src = {330, 96, 480, 140};
    pic.back = 0xFFFFFF;
    picture(s, pic);
}

inline Script demo_sample()
{
    Script s;
    s.rec(0x1001, 0, 0, 7).rec(0x1002, 0, 2026, 12, 14, 1, 0, 0);
    // Four variables are declared and two get a value, given as low word, then high word: 0xE240
    // is 57920, and 57920 + 1 * 65536 = 123456.
    s.rec(0x1101, 0, 4).rec(0x1102, 1, 12345 & 0xFFFF, 0).rec(0x1102, 2, (int16_t)0xE240, 1); // 123456
    s.texts(demo_texts());
    s.rec(0x2101, 0, 0).rec(0x2201, 0, kDemoPages);
    // The table is sized by kDemoPages. Raising that constant without adding a function here
    // leaves a null pointer that the loop would call; adding a function without raising it does
    // not compile.
    void (*pages[kDemoPages])(Script&) = {owner_drawn_page, image_page, wide_page};
    for (int p = 0; p < kDemoPages; ++p) {
        // User pages start at 9, after the system's eight, so p = 0 to 2 gives pages 9 to 11.
        s.rec(0x2202, 9 + p, 0, 0);
        s.rec(0x2301, 0, 2).rec(0x2302, 1, 0).rec(0x2302, 1, 1);
        pages[p](s);
        s.rec(0x2202, 9 + p, 1);
    }
    s.rec(0x2101, 0, 1);
    s.tail = {0x10, 0x20, 0x30};
    return s;
}

// A one-page script for the fuzz seeds.
inline Script small_page_sample()
{
    // Needs no system script beside it: its page is number 1 and its texts are ids 1 and 2, which
    // the title, the button and the combo box share.
    Script s;
    s.texts({u"ab", u"cdefgh"});
    s.rec(0x1101, 0, 2).rec(0x1102, 1, 5, 0);
    s.rec(0x2101, 0, 0).rec(0x2201, 0, 1).rec(0x2202, 1, 0, 0);
    frame(s, 480, 272, 1);
    W b;
    b.show = {10, 50, 100, 90}, b.textId = 2;
    button(s, b);
    W c;
    c.show = {10, 100, 100, 130}, c.items = {1, 2};
    combo(s, c);
    s.rec(0x2202, 1, 1).rec(0x2101, 0, 1);
    return s;
}

// The name becomes part of the file name, so two entries must not share one. After a cut, the
// generator overwrites the last byte left with the XOR of the bytes before it; the file is then
// closed correctly and what remains wrong is the partial record.
struct Hostile {
    std::string name;
    Script script;
    size_t cut = 0; // bytes cut off the end (then closed with a fresh XOR byte)
};

// Scripts whose records break their own counts, ids and bounds. Each is
// either refused by InitResource or loads with its bad records ignored.
inline std::vector<Hostile> hostile_samples()
{
    // The generator takes entry 1, "textid", as a fuzz seed by its index, so new entries belong
    // after it unless that index changes too.
    std::vector<Hostile> v;
    // A valid start with two texts and two variables, so that the records added after it are what
    // breaks the script.
    auto head = [] {
        Script s;
        s.texts({u"ab", u"cd"});
        s.rec(0x1101, 0, 2);
        return s;
    };
    {
        // Opens the page section and announces one page, but neither a page nor the closing 0x2101
        // record follows.
        Script s = head();
        s.rec(0x2101, 0, 0).rec(0x2201, 0, 1);
        v.push_back({"noend", s});
    }
    {
        // Writes to text 99 where two texts exist.
        Script s = head();
        s.rec(0x1203, 99, 'x').rec(0x2101, 0, 1);
        v.push_back({"textid", s});
    }
    {
        // The text area is declared as 3 characters, while the text put into it has 22. head() is
        // not used, as its texts would declare a fitting area first.
        Script s;
        s.rec(0x1201, 0, 3).rec(0x1202, 0, 1).text(1, u"longer than its length").rec(0x2101, 0, 1);
        v.push_back({"chunks", s});
    }
    {
        // With two variables declared, 3 lies just past the end and -1 before the start.
        Script s = head();
        s.rec(0x1102, 3, 1, 1).rec(0x1102, -1, 1, 1).rec(0x2101, 0, 1);
        v.push_back({"variable", s});
    }
    {
        // Opens page 40 after announcing a single page, and leaves it open.
        Script s = head();
        s.rec(0x2101, 0, 0).rec(0x2201, 0, 1).rec(0x2202, 40, 0).rec(0x2101, 0, 1);
        v.push_back({"page", s});
    }
    {
        // A second length record follows the valid one from head(), so a reader meets the bad
        // value after texts are already in place.
        Script s = head();
        s.rec(0x1201, 0, -1, 0x7FFF).rec(0x2101, 0, 1);
        v.push_back({"textlength", s});
    }
    {
        Script s = head();
        s.rec(0x1101, 0, -5).rec(0x2101, 0, 1);
        v.push_back({"varcount", s});
    }
    {
        Script s = head();
        s.rec(0x2101, 0, 0).rec(0x2201, 0, 1).rec(0x2202, 9, 0, 0);
        s.rec(0x2202, 9, 1).rec(0x2101, 0, 1);
        Hostile h{"partial", s};
        h.cut = 7; // the end record is cut
        v.push_back(h);
    }
    // The last text fills the text area exactly, with no 0 of its own.
    {
        // The declared area is 6 and "abcdef" has 6 characters. The window then uses that text, so
        // whoever reads it must stop at the end of the area and not look for a 0.
        Script s;
        s.rec(0x1201, 0, 6).rec(0x1202, 0, 1).text(1, u"abcdef");
        s.rec(0x2101, 0, 0).rec(0x2201, 0, 1).rec(0x2202, 9, 0, 0);
        W t;
        t.textId = 1, t.show = {0, 0, 120, 40};
        window(s, t);
        s.rec(0x2202, 9, 1).rec(0x2101, 0, 1);
        v.push_back({"fulltext", s});
    }
    // Pages whose records name things beyond their tables: ignored while the
    // page is built.
    {
        Script s = head();
        s.rec(0x2101, 0, 0).rec(0x2201, 0, 2).rec(0x2202, 9, 0, 0);
        s.rec(0x2301, 0, 2).rec(0x2302, 7, 0).rec(0x2302, -3, 0); // events beyond the table
        s.rec(0x3505, 1, 1, 2, 3, 4, 5, 6);                        // before its create record
        W c;
        // The link record names all 30 items, so neither the item records nor the count stay
        // within the 24 places.
        c.items.assign(30, 1); // 30 items: 24 fit
        c.linkParam = 5000, c.linkVar = 99;
        combo(s, c);
        W e;
        // The right edge 70000 is above 65535, the largest 16-bit value, and the left and top
        // edges are negative.
        e.linkParam = 32767, e.linkVar = -2, e.decimal = 40, e.show = {-100, -100, 70000, 30};
        edit(s, e);
        W b;
        b.textId = 32000, b.linkVar = 3, b.show = {470, 260, 900, 900};
        b.hide = 0;
        button(s, b);
        s.rec(0x3901, 1, 1, 1, 1).rec(0x3001, 1).rec(0x3107, 1); // no such type or record
        W sb;
        sb.style = 5, sb.show = {0, 0, 10, 10};
        scrollbar(s, sb);
        W pb;
        pb.style = 0, pb.show = {400, 200, 402, 600};
        progress(s, pb);
        W l;
        l.textId = -4, l.font = 9, l.align = 77, l.show = {65535, 0, 65600, 20};
        label(s, l);
        s.rec(0x2202, 9, 1);
        s.rec(0x2202, 10, 0, 0).rec(0x2202, 10, 1); // an empty page
        s.rec(0x2101, 0, 1);
        v.push_back({"records", s});
    }
    return v;
}

// ---- the demo's status stream ------------------------------------------------------
// Written the way the other renderer would: pressed buttons and progress
// values of the three demo pages (ids differ per page, so each page takes
// its own records and skips the others). Fields follow the demo's script.

inline void st16(std::vector<uint8_t>& b, size_t off, uint32_t v)
{
    // Stores the low byte first. The bytes must exist already: st_head() grows the vector, and
    // these helpers only write into it.
    b[off] = (uint8_t)v;
    b[off + 1] = (uint8_t)(v >> 8);
}
// Low word first, so 0x40A040 is stored as 40 A0 40 00.
inline void st32(std::vector<uint8_t>& b, size_t off, uint32_t v)
{
    st16(b, off, v & 0xFFFF);
    st16(b, off + 2, v >> 16);
}
// Appends a zeroed record of size bytes and fills the 32 bytes common to both kinds, so size must
// be at least 32. The type matches the second digit of the widget's script commands: 3 for 0x33xx
// buttons, 8 for 0x38xx progress bars. Returns an offset and not a pointer, since the next record
// may move the vector's storage.
inline size_t st_head(std::vector<uint8_t>& b, size_t size, int type, const W& w, uint16_t flags)
{
    size_t at = b.size();
    b.resize(at + size, 0);
    st16(b, at + 0, (uint32_t)type);
    st16(b, at + 2, (uint32_t)w.id);
    const int r[8] = {w.show.l, w.show.t, w.show.r, w.show.b, w.src.l, w.src.t, w.src.r, w.src.b};
    for (int i = 0; i < 8; ++i)
        st16(b, at + 4 + 2 * i, (uint32_t)r[i]);
    // Adds the three state bits to those passed in. A pressed, visible, enabled, owner-drawn
    // button gives 0x40 + 2 + 4 + 8 = 0x4E; with a bitmap face it is 0x46.
    flags |= (uint16_t)((w.visible << 1) | (w.enable << 2) | (w.owner << 3));
    st16(b, at + 20, flags);
    st16(b, at + 22, (uint32_t)w.backBmp);
    st32(b, at + 24, w.fore);
    st32(b, at + 28, w.back);
    return at;
}
// Text is cut at 31 units: the last one ends at byte 113, and the zeroed bytes from 114 on close
// it. The gaps at offsets 32 to 39 and 42 stay 0 too.
inline void st_button(std::vector<uint8_t>& b, const W& w, bool pressed, int icon, const std::u16string& text)
{
    size_t at = st_head(b, 128, 3, w, pressed ? 1 << 6 : 0);
    st16(b, at + 40, (uint32_t)w.foreBmp);
    st16(b, at + 44, (uint32_t)icon);
    st16(b, at + 46, (uint32_t)w.align);
    st16(b, at + 48, (uint32_t)w.font);
    st16(b, at + 50, (uint32_t)w.textId);
    for (size_t i = 0; i < text.size() && i < 31; ++i)
        st16(b, at + 52 + 2 * i, text[i]);
}
// The percentage takes the last two bytes of the 40-byte record and is written unchecked, so the
// caller keeps it within 0 to 100.
inline void st_progress(std::vector<uint8_t>& b, const W& w, int percent)
{
    size_t at = st_head(b, 40, 8, w, 0);
    st32(b, at + 32, w.text);
    st16(b, at + 36, (uint32_t)w.style);
    st16(b, at + 38, (uint32_t)percent);
}

// Gives three button records of 128 bytes and three progress records of 40, 504 bytes in all.
// Records carry no page number; the comments name the page whose widget has that id.
inline std::vector<uint8_t> demo_status()
{
    std::vector<uint8_t> b;
    W o; // page 9: owner-drawn button 3, pressed
    o.id = 3, o.show = {230, 48, 330, 88}, o.fore = 0x40A040, o.back = 0x206020, o.textId = T_PRESSED;
    st_button(b, o, true, 0, u"Pressed");
    W i; // page 10: image button 13 pressed, button 15 with icon 1
    i.owner = 0, i.foreBmp = 1, i.backBmp = 2, i.src = {0, 0, 110, 44}, i.textId = T_PRESSED;
    i.id = 13, i.show = {250, 48, 360, 92};
    st_button(b, i, true, 0, u"Pressed");
    i.id = 15, i.show = {370, 48, 470, 92}, i.textId = T_ICON, i.align = 5;
    st_button(b, i, false, 1, u"Icon");
    W g; // page 11: image button 23 pressed
    g.owner = 0, g.foreBmp = 1, g.backBmp = 2, g.src = {0, 0, 120, 48}, g.font = 1, g.textId = T_PRESSED;
    g.id = 23, g.show = {540, 80, 780, 150};
    st_button(b, g, true, 0, u"Pressed");
    W p; // progress values
    p.fore = 0x303030, p.back = 0xC0C0C0, p.text = 0x2080FF, p.style = 1;
    p.id = 1, p.show = {10, 218, 300, 262};
    st_progress(b, p, 65);
    W q;
    q.owner = 0, q.backBmp = 8, q.src = {0, 0, 250, 40}, q.text = 0x00A000, q.style = 1;
    q.id = 11, q.show = {10, 190, 260, 230};
    st_progress(b, q, 40);
    // p keeps the colours and style of the first page's bar, which holds because wide_page() gives
    // bar 21 the same ones. If either bar changes its look, this record needs its own W.
    p.id = 21, p.show = {20, 340, 780, 400};
    st_progress(b, p, 80);
    return b;
}

} // namespace hmigen
