// Widget accessors, the parameter block, page records, the status stream's
// reference-list cases and the drawing cases of single widgets.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "Global.h"
#include "Screen.h"
#include "Widget.h"
#include "gnapp_font.h"
#include "gnapp_lcd.h"
#include "gnapp_rle.h"
#include "hmi_fixture.h"
#include "hmi_test_util.h"

namespace {

constexpr unsigned T(int t) { return 1u << t; }
constexpr unsigned kAll = 0x1FF;

struct Accessor {
    const char* name;
    unsigned types;   // types that carry the field
    unsigned refresh; // types whose setter also asks for a redraw
    long value;       // what the getter gives back after the setter
    long dflt;        // what the getter gives for the other types
    std::function<void(PVOID)> set;
    std::function<long(PVOID)> get;
};

#define ROW(Name, Ty, types, refresh, v, dflt)                                                                 \
    Accessor { #Name, types, refresh, (long)(Ty)(v), dflt, [](PVOID w) { SetWidget##Name(w, (Ty)(v)); },     \
               [](PVOID w) { return (long)GetWidget##Name(w); } }

const Accessor kAccessors[] = {
    ROW(OwnerDraw, BOOL, kAll, 0, 1, 0),
    ROW(Visible, BOOL, kAll, kAll, 1, 0),
    ROW(Enable, BOOL, kAll, kAll, 1, 0),
    ROW(ForeBmp, SHORT, T(3) | T(4) | T(6) | T(7), 0, 77, 0),
    ROW(BackBmp, SHORT, kAll & ~T(0), 0, 78, 0),
    ROW(ForeColor, COLOR, kAll & ~T(0), T(3), 0x123456, 0),
    ROW(BackColor, COLOR, kAll & ~T(0), 0, 0x654321, 0),
    ROW(TextColor, COLOR, T(1) | T(3) | T(4) | T(5) | T(6) | T(7) | T(8), T(3), 0x00ABCD, 0),
    ROW(Select, BOOL, T(3) | T(4) | T(6), 0, 1, 0),
    ROW(Hide, BOOL, T(3) | T(4), T(3) | T(4), 1, 0),
    ROW(SwitchOn, BOOL, T(3), 0, 1, 0),
    ROW(Mode, SHORT, T(3), 0, 5, 0),
    ROW(Order, SHORT, T(3), 0, 6, 0),
    ROW(ReadOnly, BOOL, T(4), 0, 1, 0),
    ROW(FirstInput, BOOL, T(4), 0, 1, 0),
    ROW(TextType, SHORT, T(4), 0, 2, 0),
    ROW(MinValue, LONG, T(4), 0, -100000, 0),
    ROW(MaxValue, LONG, T(4), 0, 100000, 0),
    ROW(TextVisible, BOOL, T(4), 0, 0, 1),
    ROW(ScreenShot, BOOL, T(2), 0, 1, 0),
    ROW(CanSelect, BOOL, T(2), 0, 1, 0),
    ROW(Style, SHORT, T(5) | T(7) | T(8), 0, 1, 2),
    ROW(AlignType, SHORT, T(1) | T(3) | T(4) | T(5), 0, 7, 0),
    ROW(FontSize, SHORT, T(1) | T(3) | T(4) | T(5) | T(6), 0, 2, 0),
    ROW(Decimal, SHORT, T(4) | T(5), 0, 3, 0),
    ROW(ScrollState, SHORT, T(7), 0, 2, 0),
    ROW(PageCount, SHORT, T(7), 0, 9, 0),
    ROW(CurPage, SHORT, T(7), 0, 4, 0),
    ROW(LinkParam, SHORT, T(3) | T(4) | T(5) | T(6), 0, 301, 0),
    ROW(LinkVar, SHORT, T(3) | T(4) | T(5) | T(6), 0, 12, 0),
    ROW(PushDown, SHORT, T(3) | T(4) | T(7), 0, 21, 0),
    ROW(PushUp, SHORT, T(3) | T(4) | T(6) | T(7), 0, 22, 0),
    ROW(Value, LONG, T(3) | T(4) | T(5) | T(6), T(4), 4321, 0),
};

using WidgetPtr = std::unique_ptr<void, void (*)(void*)>;
WidgetPtr make_widget(int type)
{
    // Exactly the type's size, so that a field reached through the wrong
    // structure shows up in the sanitizer build.
    void* w = calloc(1, WidgetSize(type));
    static_cast<CWidget*>(w)->nType = (SHORT)type;
    static_cast<CWidget*>(w)->nID = 1;
    return WidgetPtr(w, free);
}

std::u16string u16(const WCHAR* s) { return std::u16string(reinterpret_cast<const char16_t*>(s)); }

} // namespace

TEST(HmiWidget, EveryAccessorReachesItsTypesOnly)
{
    for (const Accessor& a : kAccessors) {
        for (int t = 0; t <= 8; ++t) {
            WidgetPtr w = make_widget(t);
            std::vector<uint8_t> before((uint8_t*)w.get(), (uint8_t*)w.get() + WidgetSize(t));
            a.set(w.get());
            bool carries = a.types & T(t);
            EXPECT_EQ(a.get(w.get()), carries ? a.value : a.dflt) << a.name << " on type " << t;
            EXPECT_EQ(GetWidgetRefresh(w.get()), (a.refresh & T(t)) ? 1 : 0) << a.name << " on type " << t;
            if (!carries) {
                std::vector<uint8_t> after((uint8_t*)w.get(), (uint8_t*)w.get() + WidgetSize(t));
                EXPECT_EQ(after, before) << a.name << " changed type " << t;
            }
        }
        a.set(nullptr); // a null widget is accepted
        EXPECT_EQ(a.get(nullptr), a.name == std::string("TextVisible") ? 1 : 0) << a.name;
    }

    // Type, id and the two rectangles belong to every widget.
    WidgetPtr b = make_widget(WT_BUTTON);
    SetWidgetID(b.get(), 9);
    SetWidgetShowRect(b.get(), RECT{1, 2, 3, 4});
    SetWidgetSrcRect(b.get(), RECT{5, 6, 7, 8});
    EXPECT_EQ(GetWidgetID(b.get()), 9);
    EXPECT_EQ(GetWidgetType(b.get()), WT_BUTTON);
    EXPECT_EQ(GetWidgetShowRect(b.get()).lBottom, 4);
    EXPECT_EQ(GetWidgetSrcRect(b.get()).lLeft, 5);
    RECT none = GetWidgetShowRect(nullptr);
    EXPECT_EQ(none.lLeft | none.lTop | none.lRight | none.lBottom, 0);
    SetWidgetIcon(b.get(), 3);
    EXPECT_EQ(static_cast<CButton*>(b.get())->nIcon, 3);
    // A button whose event switch is set reports no events.
    static_cast<CButton*>(b.get())->cEventSwitch = 1;
    EXPECT_EQ(GetWidgetPushDown(b.get()), 0);
    EXPECT_EQ(GetWidgetPushUp(b.get()), 0);
    // A combo box stores negative values as 0 and holds 24 items at most.
    WidgetPtr c = make_widget(WT_COMBOBOX);
    SetWidgetValue(c.get(), -7);
    EXPECT_EQ(GetWidgetValue(c.get()), 0);
    for (int i = 0; i < 24; ++i)
        EXPECT_TRUE(SetWidgetAddString(c.get(), (SHORT)(i + 1)));
    EXPECT_FALSE(SetWidgetAddString(c.get(), 25));
    EXPECT_EQ(GetWidgetItemCount(c.get()), 24);
    SetWidgetResetContent(c.get());
    EXPECT_EQ(GetWidgetItemCount(c.get()), 24);
    EXPECT_EQ(static_cast<CComboBox*>(c.get())->nItemText[23], 0);
    EXPECT_EQ(GetWidgetListWidget(nullptr, WT_BUTTON, 1), nullptr);
    // Type codes outside 0..8 have no size.
    EXPECT_EQ(WidgetSize(9), 0u);
    EXPECT_EQ(WidgetSize(-1), 0u);
}

TEST(HmiWidget, ParameterBlockDefaults)
{
    FreeParam();
    InitParam();
    ASSERT_NE(g_pParam, nullptr);
    EXPECT_EQ(g_pParam[1], 8);
    struct {
        int index, value;
    } entries[] = {{2, 1}, {3, 0}, {8, 8}, {9, 8}, {20, 1}, {25, 6}, {30, 1}, {32, 1}, {33, 1}, {497, 1},
                   {225, 2018}, {226, 1}, {227, 1}, {228, 20}};
    for (auto& e : entries)
        EXPECT_EQ(g_pParam[e.index], e.value) << e.index;
    EXPECT_EQ(g_rcErrorInfo.lLeft, 130);
    EXPECT_EQ(g_rcErrorInfo.lRight, 301);
    EXPECT_EQ(g_rcErrorInfo.lTop, 8);
    EXPECT_EQ(g_rcErrorInfo.lBottom, 32);
    EXPECT_EQ(g_rcSystemTime.lLeft, 302);
    EXPECT_EQ(g_rcSystemTime.lRight, 415);
    EXPECT_EQ(g_ptXSDTableXY.x, -87654321);
    EXPECT_EQ(g_nCollectPageID, 62);
    // A second run keeps the block, so the current page survives.
    g_pParam[1] = 12;
    g_pParam[370] = 3;
    InitParam();
    EXPECT_EQ(g_pParam[1], 12);
    EXPECT_EQ(g_ptLimitDataRangeMax.x, 3000);
    FreeParam();
}

namespace {

// A page of two buttons, four combo boxes and a linked edit.
Script widget_script()
{
    Script u;
    u.texts({u"abcdef", u"xyz"});
    u.rec(0x2101, 0, 0).rec(0x2201, 0, 1);
    u.rec(0x2202, 9, 0, 0);
    // One event slot, a second event beyond it, and a widget type beyond 8:
    // the extra records are ignored.
    u.rec(0x2301, 0, 1).rec(0x2302, 1, 0).rec(0x2302, 2, 0).rec(0x3901, 1, 1, 1, 1, 0);
    u.rec(0x3301, 1, 1, 1, 1, 0, 0, 0).rec(0x3302, 1, 9, 0, 1, 0).rec(0x3304, 1, 0, 0, 10, 10, 100, 40);
    u.rec(0x3301, 2, 1, 1, 1, 0, 0, 0).rec(0x3302, 2, 9, 0, 2, 0).rec(0x3304, 2, 0, 0, 10, 50, 100, 80);
    // Selected item with text id 2500; its record carries no item text.
    u.rec(0x3601, 1, 1, 1, 1, 0).rec(0x3603, 1, 0, 0, 200, 10, 320, 40).rec(0x3606, 1, 2500, 1);
    u.rec(0x3605, 1, 0, 0, 0, 1);
    // Names 3 items while it holds 2: the selection stays.
    u.rec(0x3601, 2, 1, 1, 1, 0).rec(0x3606, 2, 2, 1).rec(0x3605, 2, 21, 0, 0, 3);
    // Names its 2 items: the selection comes from parameter 21 (1).
    u.rec(0x3601, 3, 1, 1, 1, 0).rec(0x3606, 3, 2, 1).rec(0x3605, 3, 21, 0, 0, 2);
    // A record full of items adds its six and no more.
    u.rec(0x3601, 4, 1, 1, 1, 0).rec(0x3606, 4, 1, 2, 1, 2, 1, 2);
    u.rec(0x3401, 1, 1, 1, 1, 0, 0, 0).rec(0x3402, 1, 9, 0, 0, 2, 0x7FFF, 0);
    u.rec(0x3404, 1, 0, 1, 10, 100, 110, 130).rec(0x3406, 1, 300, 0, 0, 0, 0);
    u.rec(0x2202, 9, 1);
    u.rec(0x2101, 0, 1);
    return u;
}

} // namespace

TEST_F(Hmi, PageRecordsAndAccessorRules)
{
    write_pair("w.srp", widget_script());
    ASSERT_TRUE(LoadScript(p("w.srp").c_str()));
    ASSERT_TRUE(init());
    g_pParam[299] = 1234;
    ASSERT_TRUE(EnterPage(9));
    // Each 0x3302 applies to the button created just before it.
    EXPECT_EQ(u16(static_cast<CButton*>(GetWidget(WT_BUTTON, 1))->szText), u"abcdef");
    EXPECT_EQ(u16(static_cast<CButton*>(GetWidget(WT_BUTTON, 2))->szText), u"xyz");
    // Text id 0 names no text: the button keeps its id and its text.
    SetWidgetTextID(GetWidget(WT_BUTTON, 2), 0);
    EXPECT_EQ(GetWidgetTextID(GetWidget(WT_BUTTON, 2)), 2);
    EXPECT_EQ(u16(static_cast<CButton*>(GetWidget(WT_BUTTON, 2))->szText), u"xyz");
    // The edit shows its linked parameter with its 2 decimals.
    auto* e = static_cast<CEdit*>(GetWidget(WT_EDIT, 1));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(u16(e->szText), u"12.34");
    SetWidgetValue(e, -5);
    EXPECT_EQ(u16(e->szText), u"-0.05");
    EXPECT_EQ(GetWidgetCurSel(GetWidget(WT_COMBOBOX, 2)), 0);
    EXPECT_EQ(GetWidgetCurSel(GetWidget(WT_COMBOBOX, 3)), 1);
    // An index beyond the items selects 0 and writes 0 to the linked parameter.
    auto* c3 = GetWidget(WT_COMBOBOX, 3);
    SetWidgetAddString(c3, 1);
    SetWidgetCurSel(c3, 7);
    EXPECT_EQ(GetWidgetCurSel(c3), 0);
    EXPECT_EQ(g_pParam[20], 0);
    EXPECT_EQ(GetWidgetItemCount(GetWidget(WT_COMBOBOX, 4)), 6);
    EXPECT_EQ(GetWidget(9, 1), nullptr);
    ASSERT_EQ(g_nEventMax, 1);
    EXPECT_NE(g_pEvent[0], nullptr);
    const SHORT items = GetWidgetItemCount(c3); // one past the last item selects 0 too
    SetWidgetCurSel(c3, 1);
    SetWidgetCurSel(c3, items);
    EXPECT_EQ(GetWidgetCurSel(c3), 0);
    // The script functions: a count of widgets from an id (0 means one), and
    // a parameter from its low and high halves.
    FUNC_PARAM f{};
    f.pIn[0] = WT_BUTTON, f.pIn[1] = 1, f.pIn[2] = 0, f.pIn[4] = 2;
    ShowWidget(&f);
    f.pIn[2] = 1, f.pIn[4] = 0;
    ShowWidget(&f);
    EXPECT_EQ(GetWidgetVisible(GetWidget(WT_BUTTON, 1)), 1);
    EXPECT_EQ(GetWidgetVisible(GetWidget(WT_BUTTON, 2)), 0);
    FUNC_PARAM v{};
    v.pIn[0] = 5, v.pIn[1] = 0x1234, v.pIn[2] = 2;
    SetParamValue(&v);
    EXPECT_EQ(g_pParam[4], 0x21234);
    // Texts are cut to their field.
    std::u16string forty(40, u'k');
    CWindow win = {};
    win.nType = WT_WINDOW;
    SetWidgetText(&win, reinterpret_cast<const WCHAR*>(forty.c_str()));
    EXPECT_EQ(GetStrLen(win.szText), 31);
    EXPECT_EQ(win.bRefresh, 1);
    SetWidgetText(&win, nullptr);
    EXPECT_EQ(win.szText[0], 0);
    EXPECT_EQ(GetWidgetListWidget(g_pWidgetList, WT_BUTTON, 2), GetWidget(WT_BUTTON, 2));
    EXPECT_EQ(GetWidget(WT_BUTTON, 0), nullptr);
}

TEST_F(Hmi, StatusAgainstAReferenceList)
{
    write_pair("w.srp", widget_script());
    ASSERT_TRUE(LoadScript(p("w.srp").c_str()));
    ASSERT_TRUE(init());
    ASSERT_TRUE(EnterPage(9));
    std::vector<uint8_t> buf(4096);
    PWidgetItem clone = ClonePage();
    EXPECT_EQ(__GetWidgetsStatus((CHAR*)buf.data(), 4096, g_pWidgetList, clone), 0);
    SetWidgetValue(GetWidget(WT_BUTTON, 2), 77);
    EXPECT_EQ(__GetWidgetsStatus((CHAR*)buf.data(), 4096, g_pWidgetList, clone), 128);
    EXPECT_EQ(buf[0], WT_BUTTON);
    EXPECT_EQ(buf[2], 2);
    EXPECT_EQ(buf[120], 77);
    EXPECT_EQ(__GetWidgetsStatus((CHAR*)buf.data(), 4096, g_pWidgetList, clone), 0);
    // Lists out of step.
    static_cast<CWidget*>(clone->pWidget)->nID = 5;
    static_cast<CButton*>(GetWidget(WT_BUTTON, 1))->lValue = 1;
    EXPECT_EQ(__GetWidgetsStatus((CHAR*)buf.data(), 4096, g_pWidgetList, clone), -1);
    FreeWidgetList(clone);

    // The combo box whose selected item has text id 2500.
    long n = GetWidgetsStatus(buf.data(), (long)buf.size());
    ASSERT_EQ(n, 128 + 128 + 4 * 104 + 132);
    const uint8_t* combo = buf.data() + 256;
    EXPECT_EQ(combo[0], WT_COMBOBOX);
    EXPECT_EQ(combo[44], 23);
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(combo[48 + i], 0) << i;
    // The second box's selected item (text 2, "xyz") travels as text.
    EXPECT_EQ(combo[104 + 48], 'x');
    EXPECT_EQ(combo[104 + 52], 'z');
    EXPECT_EQ(combo[104 + 54], 0);
}

// A reference list kept from another page holds widgets of other types, of
// other sizes: the writer reports the lists out of step without reading past
// the shorter widget (the sanitizer build sees such a read).
TEST(HmiWidget, ReferenceOfAnotherTypeIsOutOfStep)
{
    struct Case {
        int live, ref;
    } cases[] = {{WT_LABEL, WT_WINDOW}, {WT_EDIT, 0}, {WT_COMBOBOX, WT_PICTURE}, {WT_WINDOW, WT_LABEL}};
    for (const Case& c : cases) {
        WidgetPtr live = make_widget(c.live), ref = make_widget(c.ref);
        CWidgetItem liveItem = {}, refItem = {};
        liveItem.pWidget = live.get();
        refItem.pWidget = ref.get();
        std::vector<uint8_t> buf(4096);
        EXPECT_EQ(__GetWidgetsStatus((CHAR*)buf.data(), (LONG)buf.size(), &liveItem, &refItem), -1)
            << c.live << " against " << c.ref;
        EXPECT_EQ(static_cast<CWidget*>(ref.get())->nType, c.ref); // the reference is left alone
    }
}

namespace {

struct Draw : Hmi {
    uint16_t* fb = nullptr;
    void SetUp() override
    {
        Hmi::SetUp();
        write_pair("w.srp", widget_script());
        ASSERT_TRUE(LoadScript(p("w.srp").c_str()));
        ASSERT_TRUE(init());
        fb = static_cast<uint16_t*>(GetFrameBuffer());
        clear();
    }
    void clear() { std::fill(fb, fb + 480 * 272, 0); }
    std::vector<uint16_t> shot() const { return std::vector<uint16_t>(fb, fb + 480 * 272); }
    size_t count(uint16_t c) const { return (size_t)std::count(fb, fb + 480 * 272, c); }
    template <class W>
    std::vector<uint16_t> drawn(W w)
    {
        clear();
        w.bRefresh = 1;
        DrawWidget(&w);
        return shot();
    }
};

CEdit edit_at(RECT r)
{
    CEdit e = {};
    e.nType = WT_EDIT;
    e.nID = 1;
    e.bVisible = e.bEnable = e.bOwnerDraw = e.bTextVisible = 1;
    e.rcShow = r;
    e.crFore = 0xFFFFFF;
    e.crText = 0x0000FF;
    return e;
}

} // namespace

TEST_F(Draw, ParameterTagBesideEditsExceptOnPage8)
{
    const WCHAR tag[] = {'P', '4', '4', 0};
    DrawText(111, 100, 161, 130, 0x82004B, 0, 5, tag);
    std::vector<uint16_t> want = shot();
    CEdit e = edit_at(RECT{10, 100, 110, 130});
    e.nLinkParam = 300;
    g_pParam[1] = 5;
    std::vector<uint16_t> got = drawn(e);
    for (int y = 0; y < 272; ++y)
        for (int x = 110; x < 480; ++x)
            ASSERT_EQ(got[x + 480 * y], want[x + 480 * y]) << x << "," << y;
    EXPECT_GT(count(rtgui_color_to_565(0x82004B)), 0u);
    g_pParam[1] = 8;
    drawn(e);
    EXPECT_EQ(count(rtgui_color_to_565(0x82004B)), 0u);
    // Parameters up to 256 have no tag; from 1000 on the number stands alone.
    g_pParam[1] = 5;
    e.nLinkParam = 256;
    drawn(e);
    EXPECT_EQ(count(rtgui_color_to_565(0x82004B)), 0u);
    clear();
    const WCHAR thousand[] = {'1', '0', '0', '0', 0};
    DrawText(111, 100, 161, 130, 0x82004B, 0, 5, thousand);
    want = shot();
    e.nLinkParam = 1256;
    got = drawn(e);
    for (int y = 0; y < 272; ++y)
        for (int x = 110; x < 480; ++x)
            ASSERT_EQ(got[x + 480 * y], want[x + 480 * y]) << x << "," << y;
}

// Each widget alignment code places a text as the LCD flags it stands for.
TEST_F(Draw, AlignmentCodesPlaceTextsAsTheirFlags)
{
    const WCHAR ab[] = {'A', 'B', 0};
    const struct {
        int code, flags;
    } cases[] = {{1, RTGUI_ALIGN_LEFT | RTGUI_ALIGN_TOP},
                 {2, RTGUI_ALIGN_LEFT | RTGUI_ALIGN_BOTTOM},
                 {3, RTGUI_ALIGN_RIGHT | RTGUI_ALIGN_TOP},
                 {4, RTGUI_ALIGN_RIGHT | RTGUI_ALIGN_BOTTOM},
                 {5, RTGUI_ALIGN_LEFT | RTGUI_ALIGN_CENTER_VERTICAL},
                 {6, RTGUI_ALIGN_RIGHT | RTGUI_ALIGN_CENTER_VERTICAL},
                 {7, RTGUI_ALIGN_CENTER_HORIZONTAL | RTGUI_ALIGN_TOP},
                 {8, RTGUI_ALIGN_CENTER_HORIZONTAL | RTGUI_ALIGN_BOTTOM},
                 {0, RTGUI_ALIGN_CENTER},
                 {9, RTGUI_ALIGN_CENTER}};
    for (const auto& c : cases) {
        clear();
        gnapp_lcd_draw_text(10, 10, 110, 70, 0xFFFF, 0, c.flags, ab);
        const std::vector<uint16_t> want = shot();
        clear();
        DrawText(10, 10, 110, 70, 0xFFFFFF, 0, (SHORT)c.code, ab);
        EXPECT_EQ(shot(), want) << "code " << c.code;
        EXPECT_GT(count(0xFFFF), 0u) << "code " << c.code;
    }
}

TEST_F(Draw, WidgetCases)
{
    // A hidden text shows one asterisk per character.
    CEdit e = edit_at(RECT{10, 10, 200, 50});
    const WCHAR abc[] = {'a', 'b', 'c', 0}, stars[] = {'*', '*', '*', 0};
    StrCpy(e.szText, stars);
    std::vector<uint16_t> want = drawn(e);
    StrCpy(e.szText, abc);
    e.nTextType = 2;
    EXPECT_EQ(drawn(e), want);
    e.nTextType = 0;
    e.bTextVisible = 0;
    EXPECT_EQ(drawn(e), want);
    e.bTextVisible = 1;
    EXPECT_NE(drawn(e), want);

    // A disabled owner-drawn button: grey fill, grey text, its own colours unused.
    CButton b = {};
    b.nType = WT_BUTTON;
    b.bVisible = b.bOwnerDraw = 1;
    b.rcShow = RECT{20, 20, 120, 60};
    b.crFore = 0x00FF00;
    b.crText = 0x0000FF;
    StrCpy(b.szText, abc);
    drawn(b);
    EXPECT_EQ(fb[30 + 480 * 25], rtgui_color_to_565(0x808080));
    EXPECT_GT(count(rtgui_color_to_565(0x666666)), 0u);
    EXPECT_EQ(count(rtgui_color_to_565(0x00FF00)), 0u);
    EXPECT_EQ(count(rtgui_color_to_565(0x0000FF)), 0u);
    // Drawn once, a widget asks for no redraw; without a bitmap (0) it
    // names no image.
    CButton plain = b;
    plain.bOwnerDraw = 0;
    plain.nBackBmp = 0;
    plain.bRefresh = 1;
    const std::string traced = captured([&] { DrawWidget(&plain); });
    EXPECT_EQ(plain.bRefresh, 0);
    EXPECT_EQ(traced.find("not find the image"), std::string::npos) << traced;
    // The flat variant draws no bevel: its edge keeps the fill or the corner colour.
    b.bEnable = 1;
    b.bRefresh = 1;
    g_crWindowForeColor = 0x000000; // the corner colour
    clear();
    DrawButton3G(&b);
    EXPECT_EQ(count(rtgui_color_to_565(0x202020)) + count(rtgui_color_to_565(0xE0E0E0)), 0u);
    EXPECT_EQ(fb[70 + 480 * 23], rtgui_color_to_565(0x00FF00));
    EXPECT_EQ(b.bRefresh, 0);
    b.bRefresh = 1;
    drawn(b);
    EXPECT_EQ(fb[70 + 480 * 21], rtgui_color_to_565(0xE0E0E0)); // the bordered button's light top edge

    // A label of width 126 holds 10 characters of font 1 per line; 11 fall
    // back to the 16-pixel font.
    CLabel l = {};
    l.nType = WT_LABEL;
    l.bVisible = 1;
    l.rcShow = RECT{10, 100, 136, 140};
    l.crText = 0xFFFFFF;
    l.nAlignType = 5;
    std::u16string eleven(11, u'A');
    StrCpy(l.szText, reinterpret_cast<const WCHAR*>(eleven.c_str()));
    l.nFontSize = 0;
    want = drawn(l);
    l.nFontSize = 1;
    EXPECT_EQ(drawn(l), want);
    l.szText[10] = 0;
    std::vector<uint16_t> ten = drawn(l);
    l.nFontSize = 0;
    EXPECT_NE(drawn(l), ten);

    // A scroll bar's page beyond the last is drawn at the last and stored back.
    CScrollBar s = {};
    s.nType = WT_SCROLLBAR;
    s.bVisible = s.bEnable = s.bOwnerDraw = 1;
    s.nSrbStyle = 1;
    s.rcShow = RECT{10, 200, 300, 230};
    s.crFore = 0x808000;
    s.crBack = 0x404040;
    s.crText = 0x00FFFF;
    s.nPageCount = 5;
    s.nCurPage = 4;
    want = drawn(s);
    s.nCurPage = 9;
    EXPECT_EQ(drawn(s), want);
    EXPECT_EQ(s.nCurPage, 9); // `drawn` drew a copy
    s.bRefresh = 1;
    clear();
    DrawWidget(&s);
    EXPECT_EQ(s.nCurPage, 4);
    // The owner-drawn arrows: the first points left, the second right. The
    // button boxes shrunk by the border are (14, 204)-(36, 226) and
    // (274, 204)-(296, 226), so cx, qx, cy are 25, 19, 215 and 285, 279, 215.
    EXPECT_EQ(fb[20 + 480 * 215], 0) << "first arrow's tip";
    EXPECT_EQ(fb[290 + 480 * 214], 0) << "second arrow's tip";
    EXPECT_EQ(fb[30 + 480 * 215], rtgui_color_to_565(0x808000)) << "inside the first button, beside its arrow";
}

TEST(HmiScreen, BevelsAndColourParts)
{
    ASSERT_TRUE(gnapp_lcd_fb_alloc(12, 12));
    // Not ready: DrawWidget does nothing; the primitives draw all the same.
    DrawLUEdge(0, 0, 10, 10, 0xFFFFFF);
    Pixels want;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            bool outer = (x < 2 && y < 10) || (y < 2 && x < 10);
            bool inner = x >= 2 && y >= 2 && ((x < 4 && y < 8) || (y < 4 && x < 8));
            if (outer || inner)
                want.insert({x, y});
        }
    Pixels got;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (gnapp_lcd_get_guibuf()[x + 12 * y] == 0xFFFF)
                got.insert({x, y});
    EXPECT_EQ(got, want);
    struct {
        uint16_t c;
        int part, want;
    } parts[] = {{0xF800, 2, 31}, {0x07E0, 1, 63}, {0x001F, 0, 31}, {0xFFFF, 3, 0}, {0x1234, 0, 0x14}};
    for (auto& c : parts)
        EXPECT_EQ(GetRGBValue(c.c, c.part), c.want);
    EXPECT_EQ(ScreenPrint(nullptr), 0);
    EXPECT_EQ(ScreenSave(nullptr, "x"), 0);
    // Without a host screen the flushes do nothing.
    ScreenFlush(0, 0, 12, 12);
    ScreenBackup(0, 0, 12, 12, 0);
    ScreenRestore(0, 0, 12, 12, 0);
    gnapp_lcd_fb_free();
}

TEST(HmiImage, CreateImageBmpByteVectors)
{
    // A A / A B with A = red and B = blue, as the encoder writes it.
    const uint16_t A = 0xF800, B = 0x001F;
    uint16_t px[4] = {A, A, A, B};
    rtgui_rect r = {0, 0, 2, 2};
    gnapp_rle* e = gnapp_rle_create(px, 2, &r);
    ASSERT_NE(e, nullptr);
    const std::vector<uint8_t> stream = {0x0f, 0x00, 0x00, 0x80, 0x02, 0x00, 0x02, 0x00,
                                         0x03, 0x00, 0xf8, 0x01, 0x1f, 0x00, 0x00};
    EXPECT_EQ(std::vector<uint8_t>((uint8_t*)e, (uint8_t*)e + e->len), stream);
    gnapp_rle_destroy(e);

    std::vector<uint8_t> img = stream;
    long len = (long)img.size();
    auto* bmp = static_cast<uint8_t*>(CreateImageBmp(img.data(), &len));
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(len, 78);
    EXPECT_EQ(std::vector<uint8_t>(bmp + 70, bmp + 78),
              (std::vector<uint8_t>{0x00, 0xf8, 0x00, 0xf8, 0x00, 0xf8, 0x1f, 0x00}));
    DestroyImageBmp(bmp);
    for (long off : {-1L, 1L}) {
        long l = (long)img.size() + off;
        EXPECT_EQ(CreateImageBmp(img.data(), &l), nullptr) << off;
        EXPECT_EQ(l, (long)img.size() + off);
    }

    // The resource form stores red and blue exchanged and draws the same pixels.
    std::vector<uint8_t> res = {0x02, 0x00, 0x02, 0x00, 0x03, 0x1f, 0x00, 0x01, 0x00, 0xf8, 0x00};
    ASSERT_TRUE(gnapp_lcd_fb_alloc(2, 2));
    gnapp_rle_image ri = {reinterpret_cast<uint16_t*>(res.data()), (int32_t)res.size()};
    rtgui_rect all = {0, 0, 2, 2};
    EXPECT_TRUE(gnapp_draw_bitmap_from_image(0, 0, &all, &ri));
    const uint16_t* fb = gnapp_lcd_get_guibuf();
    EXPECT_EQ(std::vector<uint16_t>(fb, fb + 4), (std::vector<uint16_t>{A, A, A, B}));
    gnapp_lcd_fb_free();
}
