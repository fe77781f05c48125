/* Screen scripts: loading with the integrity byte and the backup, the parse
 * into texts, messages, variables and the page index, and the exported
 * functions of the renderer. */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Global.h"
#include "Screen.h"
#include "Script.h"
#include "ScriptKey.h"
#include "Widget.h"
#include "fs.h"
#include "gnapp_font.h"
#include "gnapp_lcd.h"
#include "gnapp_rle.h"
#include "hmi_api.h"
#include "zv_file.h"
#include "zv_misc.h"
#include "zv_trace.h"

// Loads a system script and a user script, checks their XOR bytes and parses both into shared
// global tables for pages, texts, messages and variables. LoadScript reads the system script first
// and falls back on a backup for the user's; InitResource then runs the parse and readies the
// frame buffer and fonts, and EnterPage refuses to work until that is done. The page index points
// straight into the script buffers, so tables must be dropped before the buffers they refer to.
// The last functions copy the frame buffer out and turn RLE images into drawings or bitmaps.
uint8_t* g_pScriptData = nullptr;
size_t g_nScriptSize = 0;
uint8_t* g_pSysScriptData = nullptr;
size_t g_nSysScriptSize = 0;
bool g_bScriptParsed = false;
SHORT g_nScriptVersion[6];
LONG* g_pVar = nullptr;
SHORT g_nVarMax = 0;
WCHAR* g_pText = nullptr;
LONG g_lTextSize = 0;
LONG* g_pTextAddr = nullptr;
LONG g_lTextSlots = 0;
// Next free place in g_pText. It starts at 1 because a 0 in g_pTextAddr means that the slot has no
// text yet.
LONG g_lTextCharIndex = 1;
MESSAGE* g_pMessage = nullptr;
SHORT g_nMsgMax = 0;
SCRIPT_CMD** g_pPage = nullptr;
SHORT g_nPageCountMax = 0;
// The text figure is the count the system script declares in record 0x1202; the other two count
// the 0x1302 and page begin records met during the parse.
SHORT g_nSysSrpText = 0, g_nSysSrpMsg = 0, g_nSysSrpPage = 0;
INT g_iMachineType = 0;
const uint8_t* g_pFontLattice = nullptr;
int g_nCurSysLug = 0;
uint32_t g_dwDataIndex = 0;

namespace {

// The order matters: g_nCurSysLug runs from 1 to 10 and picks the entry one lower, so 3 selects
// "CHT".
const char* const kTags[] = {"CHS", "EN", "CHT", "VTN", "JPS", "KOR", "RUS", "ITA", "TUR", "KMR"};
const char kDefaultDir[] = "../../res/480X272/";
// The parse XORs the user script in place, and a second XOR would scramble it again. This flag
// makes later walks over the same buffer read it as it is.
bool g_bUserDecrypted = false;
bool g_bResources = false;
size_t g_nUserEnd = 0, g_nSysEnd = 0; // bytes descrambled (the records that were read)
bool* g_pPageSys = nullptr;           // the page's record lies in the system script
LONG g_lPageSlots = 0;                // entries of g_pPage and g_pPageSys

void trace_err(const char* func, const char* msg)
{
    zv_trace_print3(zv_trace_default(), ZV_TRACE_LEVEL_ERR, func, "%s", msg);
}

uint8_t xor_of(const uint8_t* p, size_t n)
{
    uint8_t x = 0;
    for (size_t i = 0; i < n; ++i)
        x ^= p[i];
    return x;
}

// Reads a whole file; null when it cannot be opened, is empty or is read short.
uint8_t* read_whole(const char* path, size_t* size)
{
    int32_t len = 0;
    int sz = fs_stat_size(path);
    auto* buf = static_cast<uint8_t*>(fs_file_alloc(path, &len));
    if (!buf)
        return nullptr;
    if (len <= 0 || len != sz) {
        fs_file_free(buf);
        return nullptr;
    }
    *size = (size_t)len;
    return buf;
}

// The last byte must equal the XOR of all bytes before it: 01 02 is closed by 03. n must be at
// least 1, which read_whole ensures by refusing empty files.
bool check_xor(const uint8_t* p, size_t n)
{
    uint8_t x = xor_of(p, n - 1);
    if (x != p[n - 1]) {
        printf("Check error %02X\n", x);
        fflush(stdout);
        return false;
    }
    return true;
}

// The key position follows from the record's offset in the file, not from the records read before
// it. At offset 160 the first eight bytes use key bytes 160 to 167 and the other eight use 0 to 7.
void descramble(uint8_t* rec, size_t file_offset)
{
    for (size_t i = 0; i < 16; ++i)
        rec[i] ^= g_byEncrypt[(file_offset + i) % 168];
}

// Copies the record out rather than casting the pointer, so the byte buffer need not meet the
// structure's alignment.
inline SCRIPT_CMD rec_at(const uint8_t* base, size_t off)
{
    SCRIPT_CMD c;
    memcpy(&c, base + off, sizeof c);
    return c;
}

// The system script lies in the directory of the user's script and shares its language tag:
// "/a/Main(EN).srp" leads to "/a/SysDefHmi(EN).srp". The tag is searched for in the whole path,
// the first match in kTags order wins, and a path without one gets CHS.
std::string sys_script_path(const char* srp)
{
    if (!srp) {
        int n = g_nCurSysLug >= 1 && g_nCurSysLug <= 10 ? g_nCurSysLug - 1 : 0;
        return std::string(kDefaultDir) + "/SysDefHmi(" + kTags[n] + ").srp";
    }
    std::string p(srp);
    size_t cut = p.rfind('/');
    if (cut == std::string::npos)
        cut = p.rfind('\\');
    // A bare name finds its system script beside it.
    std::string dir = cut == std::string::npos ? std::string(".") : p.substr(0, cut);
    const char* tag = "CHS";
    for (const char* t : kTags)
        if (p.find(std::string("(") + t + ")") != std::string::npos) {
            tag = t;
            break;
        }
    return dir + "/SysDefHmi(" + tag + ").srp";
}

std::string backup_path(const char* srp)
{
    if (!srp)
        return std::string(kDefaultDir) + "/Brimvale.sbk";
    std::string p(srp);
    size_t slash = p.find_last_of("/\\");
    size_t dot = p.rfind('.');
    // A dot counts as the start of an extension only when it follows the last separator:
    // "/a.b/main" becomes "/a.b/main.sbk", not "/a.sbk".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        p.resize(dot);
    return p + ".sbk";
}

// Writes the backup's bytes to a temporary file beside the script and
// renames it over the script, so that a failure leaves the script as it was.
void repair_script(const std::string& path, const uint8_t* data, size_t size)
{
    std::string tmp = path + ".tmpXXXXXX";
    int fd = mkstemp(&tmp[0]);
    if (fd < 0)
        return;
    size_t done = 0;
    // write may take fewer bytes than asked for, so the loop goes on from where the last call
    // stopped.
    while (done < size) {
        ssize_t w = write(fd, data + done, size - done);
        if (w <= 0)
            break;
        done += (size_t)w;
    }
    // mkstemp creates the file readable by its owner only; the script that it replaces has to be
    // readable by others too.
    fchmod(fd, 0644);
    // The data must reach the disk before the rename; otherwise a power loss could leave the
    // script's name on a file with missing contents.
    bool ok = done == size && fsync(fd) == 0;
    close(fd);
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0)
        unlink(tmp.c_str());
}

} // namespace

/* ---- loading ---------------------------------------------------------------- */

static void free_tables(void);

// Descrambles one 16-byte record with a running key index, so calls must follow the records in
// file order, starting with g_dwDataIndex at 0. The parse here uses descramble instead, which
// needs no such state.
void DecryptScript(PBYTE pScriptData)
{
    for (int i = 0; i < 16; ++i) {
        pScriptData[i] ^= g_byEncrypt[g_dwDataIndex % 168];
        g_dwDataIndex += 1;
    }
}

// Paths the system could not open anyway are refused before anything is built from them.
static bool path_too_long(const char* func, const char* path, size_t room)
{
    // `room` leaves space for what is appended later, such as the system script's name or the
    // temporary suffix. strnlen stops at PATH_MAX, so an overlong string is not scanned further. A
    // null path passes, since it selects the default files.
    if (path && strnlen(path, PATH_MAX) + room < PATH_MAX)
        return false;
    if (path)
        trace_err(func, "path too long");
    return path != nullptr;
}

// The new file is read and checked before anything is released, so a failure up to there leaves
// the old system script and the tables in place.
bool LoadSysScript(const char* pSrpPath)
{
    if (path_too_long("LoadSysScript", pSrpPath, 32))
        return false;
    std::string path = sys_script_path(pSrpPath);
    fs_file_revert(path.c_str());
    size_t size = 0;
    uint8_t* data = read_whole(path.c_str(), &size);
    if (!data)
        return false;
    if (!check_xor(data, size)) {
        fs_file_free(data);
        return false;
    }
    // The page index and the current page point into the scripts as they
    // were parsed; they go with the script they point into, and a page can
    // be entered again once the new scripts are parsed.
    free_tables();
    g_bScriptParsed = false;
    fs_file_free(g_pSysScriptData);
    g_pSysScriptData = data;
    g_nSysScriptSize = size;
    return true;
}

// A missing user script returns false and keeps the old user buffer, though the tables have
// already gone with the old system script. If the file exists but cannot be read or fails its
// check, the old buffer is dropped and the backup is tried.
bool LoadScript(const char* pSrpPath)
{
    if (!LoadSysScript(pSrpPath))
        return false;
    g_dwDataIndex = 0;
    std::string path = pSrpPath ? std::string(pSrpPath) : std::string(kDefaultDir) + "/Brimvale.srp";
    fs_file_revert(path.c_str());
    size_t size = 0;
    uint8_t* data = read_whole(path.c_str(), &size);
    if (!data && access(path.c_str(), F_OK) != 0)
        return false;
    FreePage();
    fs_file_free(g_pScriptData);
    g_pScriptData = nullptr;
    g_nScriptSize = 0;
    g_bScriptParsed = false;
    // The new buffer holds scrambled bytes, so the next parse has to descramble it.
    g_bUserDecrypted = false;
    memset(g_nScriptVersion, 0, sizeof g_nScriptVersion);
    if (data && check_xor(data, size)) {
        g_pScriptData = data;
        g_nScriptSize = size;
        return true;
    }
    fs_file_free(data);
    std::string bak = backup_path(pSrpPath);
    size_t bsize = 0;
    uint8_t* b = read_whole(bak.c_str(), &bsize);
    if (!b)
        return false;
    if (xor_of(b, bsize - 1) != b[bsize - 1]) {
        fs_file_free(b);
        return false;
    }
    // The repair has to come before any parse: parsing descrambles this buffer in place, while the
    // file must hold the scrambled bytes. The result of the repair is not needed, as the backup is
    // used from memory either way.
    repair_script(path, b, bsize);
    g_pScriptData = b;
    g_nScriptSize = bsize;
    return true;
}

/* ---- parsing ---------------------------------------------------------------- */

namespace {

// Steps through the 16-byte records of one script. With `decrypt` set, each record is descrambled
// in the buffer itself before it is copied out, so a buffer may be walked that way only once.
// After next() `off` lies behind the record, which therefore starts at off - 16. A file of 49
// bytes gives size 48 and three records.
struct Walk {
    uint8_t* base;
    size_t size; // record bytes: the file less its XOR byte
    size_t off = 0;
    bool decrypt;
    bool next(SCRIPT_CMD& c)
    {
        if (off + 16 > size)
            return false;
        if (decrypt)
            descramble(base + off, off);
        c = rec_at(base, off);
        off += 16;
        return true;
    }
};

// Both halves go through uint16_t so that a negative low half does not spread its sign into the
// high one: lo -1 and hi 1 give 0x0001FFFF.
LONG u32of(SHORT lo, SHORT hi) { return (LONG)(uint32_t)(((uint32_t)(uint16_t)hi << 16) | (uint16_t)lo); }

// Appends up to six characters to the text of `slot`. The first chunk fixes the slot's address and
// later chunks simply continue at g_lTextCharIndex, so the chunks of one text must follow each
// other. An eight-character text takes two records: six characters, then two and the closing 0.
// False means a bad slot or a full text area.
bool text_chunk(const SCRIPT_CMD& c, LONG slot)
{
    if (!g_pText || !g_pTextAddr || slot < 0 || slot >= g_lTextSlots)
        return false;
    if (g_pTextAddr[slot] == 0) {
        // A text whose last chunk was filled to the sixth character may have no 0 of its own. It
        // is closed here, before the next text begins, or the two would read as one.
        if (g_lTextCharIndex > 1 && g_pText[g_lTextCharIndex - 1] != 0) {
            if (g_lTextCharIndex >= g_lTextSize)
                return false;
            g_pText[g_lTextCharIndex++] = 0;
        }
        g_pTextAddr[slot] = g_lTextCharIndex;
    }
    for (int i = 0; i < 6; ++i) {
        if (g_lTextCharIndex >= g_lTextSize)
            return false;
        g_pText[g_lTextCharIndex++] = (WCHAR)c.nData[i];
        if (c.nData[i] == 0)
            break;
    }
    return true;
}

// calloc may return null for a count of 0; asking for one element keeps null as the sign of
// failure or of a table not yet made.
template <class T>
T* zalloc(size_t n)
{
    return static_cast<T*>(calloc(n ? n : 1, sizeof(T)));
}

// Message IDs count from 1. One outside the table fails the whole parse instead of being skipped.
bool message(const SCRIPT_CMD& c)
{
    if (!g_pMessage || c.nID < 1 || c.nID > g_nMsgMax)
        return false;
    g_pMessage[c.nID - 1].nMsgType = c.nData[0];
    g_pMessage[c.nID - 1].nTextID = c.nData[1];
    return true;
}

} // namespace

// Parses the system script into tables that are also large enough for the user's entries. That is
// why the user script is walked first, for its counts alone: system entries come first and
// InitScript adds the user's behind them. If either script is absent it succeeds without making
// tables.
static bool InitSysScript(void)
{
    g_lTextCharIndex = 1;
    g_nSysSrpText = g_nSysSrpMsg = g_nSysSrpPage = 0;
    if (!g_pScriptData || !g_pSysScriptData)
        return true;
    // First pass over the user script: its sizes.
    LONG userLen = 0, userCount = 0, userPages = 0;
    bool main = false;
    Walk u{g_pScriptData, g_nScriptSize - 1, 0, !g_bUserDecrypted};
    SCRIPT_CMD c;
    while (u.next(c)) {
        if (c.nCmd == 0)
            break;
        if (c.nCmd == 0x1201)
            userLen = u32of(c.nData[0], c.nData[1]);
        else if (c.nCmd == 0x1202 && c.nData[0] > 0)
            userCount = c.nData[0];
        else if (c.nCmd == 0x2201 && main)
            userPages = c.nData[0] > 0 ? c.nData[0] : 0;
        else if (c.nCmd == 0x1001)
            g_iMachineType = (INT)c.nData[0] * 65536 + c.nData[1];
        else if (c.nCmd == 0x1002)
            memcpy(g_nScriptVersion, c.nData, 12);
        else if (c.nCmd == 0x2101 && c.nData[0] == 0)
            main = true;
        else if (c.nCmd == 0x2101 && c.nData[0] == 1)
            break;
    }
    // The main pass reads the same records, descrambled by now.
    g_bUserDecrypted = true;
    g_nUserEnd = u.off;
    // The limit on each length keeps the sums and allocation sizes below small.
    if (userLen < 0 || userLen > 0x7FFFFF)
        return false;

    LONG sysLen = 0;
    main = false;
    g_dwDataIndex = 0;
    Walk s{g_pSysScriptData, g_nSysScriptSize - 1, 0, true};
    while (s.next(c)) {
        switch (c.nCmd) {
        case 0x1201:
            sysLen = u32of(c.nData[0], c.nData[1]);
            // A second length record is refused, as a new area would lose the texts already
            // stored. The same test on the other tables relies on free_tables having set their
            // pointers to null before a parse.
            if (sysLen < 0 || sysLen > 0x7FFFFF || g_pText)
                return false;
            // The extra place is index 0, which no text uses. With lengths of 100 and 50, texts
            // occupy places 1 to 150.
            g_lTextSize = sysLen + userLen + 1;
            g_pText = zalloc<WCHAR>((size_t)g_lTextSize + 1); // a 0 past the end closes a text that fills it
            break;
        case 0x1202:
            if (c.nData[0] > 0) {
                if (g_pTextAddr)
                    return false;
                g_nSysSrpText = c.nData[0];
                // System and user texts share one address table: 30 system and 200 user texts give
                // 230 slots.
                g_lTextSlots = userCount + c.nData[0];
                g_pTextAddr = zalloc<LONG>((size_t)g_lTextSlots);
            }
            break;
        case 0x1203:
            if (!text_chunk(c, c.nID - 1))
                return false;
            break;
        case 0x1301:
            if (c.nData[0] > 0) {
                if (g_pMessage)
                    return false;
                g_nMsgMax = c.nData[0];
                g_pMessage = zalloc<MESSAGE>((size_t)g_nMsgMax);
            }
            break;
        case 0x1302:
            g_nSysSrpMsg += 1;
            if (!message(c))
                return false;
            break;
        case 0x2101:
            if (c.nData[0] == 1) {
                g_nSysEnd = s.off;
                return true;
            }
            main = c.nData[0] == 0 ? true : main;
            break;
        case 0x2201:
            if (main && c.nData[0] > 0) {
                // The sum is checked as LONG because g_nPageCountMax is a SHORT and could not hold
                // more than 32767.
                if (g_pPage || (LONG)userPages + c.nData[0] > 32767)
                    return false;
                g_nPageCountMax = (SHORT)(userPages + c.nData[0]);
                g_lPageSlots = g_nPageCountMax;
                g_pPage = zalloc<SCRIPT_CMD*>((size_t)g_lPageSlots);
                g_pPageSys = zalloc<bool>((size_t)g_lPageSlots);
            }
            break;
        case 0x2202:
            if (main && c.nData[0] == 0) {
                g_nSysSrpPage += 1;
                if (!g_pPage || c.nID < 1 || c.nID > g_lPageSlots)
                    return false;
                // The index keeps the address of the begin record inside the script buffer, not a
                // copy, so the buffer must outlive the table.
                g_pPage[c.nID - 1] = reinterpret_cast<SCRIPT_CMD*>(g_pSysScriptData + s.off - 16);
                g_pPageSys[c.nID - 1] = true;
            }
            break;
        default:
            break;
        }
        if (c.nCmd == 0) {
            g_nSysEnd = s.off;
            return true;
        }
    }
    return false; // no end record: a partial script
}

// Adds the user script's records to what InitSysScript prepared. Where the system script brought
// no texts, messages or pages of a kind, the user's own count records create that table here
// instead. It succeeds only on reaching an end record; on failure InitResource discards the
// partial tables.
static bool InitScript(void)
{
    if (!g_pScriptData)
        return true;
    if (!InitSysScript())
        return false;
    if (g_nSysSrpText < 1)
        g_lTextCharIndex = 1;
    // User text IDs are shifted behind the system's: with 30 system texts, user text 1 goes to
    // slot 30. GetTextAddr applies the same shift when reading.
    const LONG ofs = g_nSysSrpText > 0 ? g_nSysSrpText : 0;
    g_dwDataIndex = 0;
    bool main = false, own_texts = false;
    // When InitSysScript has already walked the user script, the flag is set and the records are
    // read without a second XOR.
    Walk u{g_pScriptData, g_nScriptSize - 1, 0, !g_bUserDecrypted};
    SCRIPT_CMD c;
    while (u.next(c)) {
        switch (c.nCmd) {
        case 0:
            g_nUserEnd = u.off;
            g_bUserDecrypted = true;
            return true;
        case 0x1101:
            if (g_pVar || c.nData[0] < 0)
                return false;
            g_nVarMax = c.nData[0];
            g_pVar = zalloc<LONG>((size_t)g_nVarMax);
            break;
        case 0x1102:
            if (!g_pVar || c.nID < 1 || c.nID > g_nVarMax)
                return false;
            g_pVar[c.nID - 1] = u32of(c.nData[0], c.nData[1]);
            break;
        case 0x1201:
            if (g_nSysSrpText < 1) {
                LONG len = u32of(c.nData[0], c.nData[1]);
                if (own_texts || len < 0 || len > 0x7FFFFF)
                    return false;
                // A system script with an empty text table has made an area
                // that holds none of its texts: the user's table replaces it.
                free(g_pText);
                g_lTextSize = len + 1;
                g_pText = zalloc<WCHAR>((size_t)g_lTextSize + 1); // a 0 past the end closes a text that fills it
                own_texts = true;
            }
            break;
        case 0x1202:
            if (g_nSysSrpText < 1 && c.nData[0] > 0) {
                if (g_pTextAddr)
                    return false;
                g_lTextSlots = c.nData[0];
                g_pTextAddr = zalloc<LONG>((size_t)g_lTextSlots);
            }
            break;
        case 0x1203:
            if (!text_chunk(c, c.nID - 1 + ofs))
                return false;
            break;
        case 0x1301:
            // A system script may size the message table without filling it; that empty table is
            // replaced. Once the system script has supplied messages, the user's count and message
            // records are both passed over.
            if (g_nSysSrpMsg == 0 && c.nData[0] > 0) {
                free(g_pMessage);
                g_nMsgMax = c.nData[0];
                g_pMessage = zalloc<MESSAGE>((size_t)g_nMsgMax);
            }
            break;
        case 0x1302:
            if (g_nSysSrpMsg == 0 && !message(c))
                return false;
            break;
        case 0x2101:
            if (c.nData[0] == 1) {
                g_nUserEnd = u.off;
                g_bUserDecrypted = true;
                // The font data begins directly behind this record, so the pointer lives only as
                // long as g_pScriptData.
                g_pFontLattice = g_pScriptData + u.off;
                return true;
            }
            if (c.nData[0] == 0)
                main = true;
            break;
        case 0x2201:
            if (main && c.nData[0] > 0 && g_nSysSrpPage == 0) {
                if (g_pPage)
                    return false;
                // The page count is the system script's: without its record
                // no page can be entered, though the user's pages are indexed.
                g_lPageSlots = c.nData[0];
                g_pPage = zalloc<SCRIPT_CMD*>((size_t)g_lPageSlots);
                g_pPageSys = zalloc<bool>((size_t)g_lPageSlots);
            }
            break;
        case 0x2202:
            // The first IDs belong to the system pages: with 4 of them, a user record with ID 4 is
            // ignored and ID 5 fills slot 4. As the count is never negative, the test also rules
            // out IDs below 1.
            if (main && c.nData[0] == 0 && c.nID > g_nSysSrpPage) {
                if (!g_pPage || c.nID > g_lPageSlots)
                    return false;
                g_pPage[c.nID - 1] = reinterpret_cast<SCRIPT_CMD*>(g_pScriptData + u.off - 16);
                g_pPageSys[c.nID - 1] = false;
            }
            break;
        case 0x1001:
            g_iMachineType = (INT)c.nData[0] * 65536 + c.nData[1];
            break;
        case 0x1002:
            memcpy(g_nScriptVersion, c.nData, 12);
            break;
        default:
            break;
        }
    }
    return false; // no end record
}

/* The records of a page: from its begin record up to what the parse read. */
bool ScriptPageRange(SHORT nPage, const SCRIPT_CMD** first, const SCRIPT_CMD** end)
{
    // A slot stays null when its page had no begin record. The count and the slots are tested
    // separately because they differ when only the user script has pages. On false the outputs are
    // left untouched.
    if (!g_pPage || nPage < 1 || nPage > g_nPageCountMax || nPage > g_lPageSlots || !g_pPage[nPage - 1])
        return false;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(g_pPage[nPage - 1]);
    // The end is that of the script's parsed records, not of the page, so a caller has to
    // recognise the page's end itself. It must be taken from the buffer that holds the page's
    // record.
    const uint8_t* e = g_pPageSys[nPage - 1] ? g_pSysScriptData + g_nSysEnd : g_pScriptData + g_nUserEnd;
    *first = reinterpret_cast<const SCRIPT_CMD*>(p);
    *end = reinterpret_cast<const SCRIPT_CMD*>(e);
    return true;
}

PWCHAR GetTextAddr(SHORT nTextID)
{
    if (nTextID == 0 || !g_pText || !g_pTextAddr)
        return nullptr;
    LONG id = nTextID;
    // With the offset in force, the ID counts from the first user text: 30 system texts turn ID 5
    // into 35, which is slot 34. The sum is made in a LONG so that it cannot overflow a SHORT.
    if (g_nSrpTextOfsEnable && !(g_nScriptKeyID > 0 && g_nSrpTextOffset == 0))
        id += g_nSysSrpText;
    if (id < 1 || id > g_lTextSlots)
        return nullptr;
    LONG pos = g_pTextAddr[id - 1];
    // Position 0 marks a slot that received no text. The pointer returned leads into g_pText and
    // is valid until the tables are freed.
    if (pos <= 0 || pos >= g_lTextSize)
        return nullptr;
    return g_pText + pos;
}

// Drops what the parse made but keeps both script buffers. The pointers must become null, since
// the parse takes a table that exists for a repeated count record and fails.
static void free_tables(void)
{
    FreePage();
    free(g_pVar);
    g_pVar = nullptr;
    g_nVarMax = 0;
    free(g_pText);
    g_pText = nullptr;
    g_lTextSize = 0;
    free(g_pTextAddr);
    g_pTextAddr = nullptr;
    g_lTextSlots = 0;
    free(g_pMessage);
    g_pMessage = nullptr;
    g_nMsgMax = 0;
    free(g_pPage);
    g_pPage = nullptr;
    free(g_pPageSys);
    g_pPageSys = nullptr;
    g_lPageSlots = 0;
    g_nPageCountMax = 0;
    g_nSysSrpText = g_nSysSrpMsg = g_nSysSrpPage = 0;
    g_lTextCharIndex = 1;
    g_pFontLattice = nullptr;
}

// The tables go first because the page index and g_pFontLattice point into the buffers freed after
// them.
void FreeScript(void)
{
    free_tables();
    fs_file_free(g_pScriptData);
    g_pScriptData = nullptr;
    g_nScriptSize = 0;
    fs_file_free(g_pSysScriptData);
    g_pSysScriptData = nullptr;
    g_nSysScriptSize = 0;
    g_bScriptParsed = false;
    g_bUserDecrypted = false;
}

/* ---- resources ---------------------------------------------------------------- */

bool InitResource(const char* pResDir, unsigned short xSize, unsigned short ySize)
{
    // Parsing again would meet the existing tables and XOR the system script a second time.
    // Loading a script or FreeScript clears the flag.
    if (g_bScriptParsed) {
        trace_err("InitResource", "the script is parsed already");
        return false;
    }
    if (path_too_long("InitResource", pResDir, 32))
        return false;
    // Screen sizes end up in the int16_t fields of rtgui_rect, which hold at most 32767.
    if (xSize == 0 || ySize == 0 || xSize > 32767 || ySize > 32767) {
        trace_err("InitResource", "Range error");
        return false;
    }
    InitParam();
    if (g_pScriptData) {
        if (!InitScript()) {
            free_tables();
            trace_err("InitResource", "the script's records do not fit its counts");
            return false;
        }
        g_bScriptParsed = true;
    }
    gnapp_lcd_init();
    // Without a directory the call ends here with false, although the script has been parsed and
    // g_bScriptParsed is set.
    if (!pResDir)
        return false;
    if (!gnapp_lcd_fb_alloc(xSize, ySize)) {
        trace_err("InitResource", "Not enough memory");
        return false;
    }
    if (!gnapp_font_load(pResDir))
        return false;
    // The outcome of loading images is not tested; only the frame buffer and the font decide
    // success.
    gnapp_image_load(pResDir);
    g_bResources = true;
    return true;
}

void DeinitResource(void)
{
    gnapp_image_unload();
    gnapp_font_unload();
    gnapp_lcd_fb_free();
    gnapp_lcd_deinit();
    FreeParam();
    g_bResources = false;
}

bool HmiReady(void) { return g_bResources && gnapp_lcd_get_guibuf(); }

/* ---- pages ---------------------------------------------------------------------- */

bool EnterPage(unsigned short nCurPage)
{
    // The count is compared as unsigned short, where a negative one would look large; the test for
    // less than 1 excludes that.
    if (!g_pParam || !HmiReady() || nCurPage < 1 || nCurPage > (unsigned short)g_nPageCountMax ||
        g_nPageCountMax < 1) {
        zv_trace_print3(zv_trace_default(), ZV_TRACE_LEVEL_ERR, "EnterPage", "Range error");
        return false;
    }
    g_bRefreshTitle = 1;
    // The old page is released while g_pParam[1] still holds its number; the new number is stored
    // before CreatePage runs.
    FreePage();
    g_pParam[1] = nCurPage;
    return CreatePage();
}

void RefreshPage(void)
{
    if (!HmiReady())
        return;
    for (PWidgetItem it = g_pWidgetList; it; it = static_cast<PWidgetItem>(it->pNext)) {
        if (!it->pWidget)
            continue;
        // The flag is set before drawing so that the widget is due for a redraw even if nothing
        // about it has changed.
        static_cast<CWidget*>(it->pWidget)->bRefresh = 1;
        DrawWidget(it->pWidget);
    }
}

// An open message window comes first and gives 1, then an open key window gives its own ID, then
// the page number from the low 16 bits of g_pParam[1]. A key ID without its widget list gives 0,
// not the page below it.
short GetRealCurrentPage(void)
{
    if (g_nScriptMsgID > 0 && g_pMsgWidgetList)
        return 1;
    if (g_nScriptKeyID != 0 && g_pKeyWidgetList)
        return g_nScriptKeyID;
    if (g_nScriptKeyID != 0 || !g_pPageWidgetList || !g_pParam)
        return 0;
    return (short)(g_pParam[1] & 0xFFFF);
}

// Copies raw bytes of six SHORTs without a terminator. The result is 12 even if less or nothing
// was copied, so a call with a null buffer tells the size needed.
int GetScriptVersion(char* pBuffer, int nMax)
{
    if (pBuffer && nMax > 0)
        memcpy(pBuffer, g_nScriptVersion, (size_t)(nMax < 12 ? nMax : 12));
    return 12;
}

long GetWidgetsStatus(unsigned char* pBuffer, long nMax)
{
    short page = GetRealCurrentPage();
    // Number 1 selects the message list, 0 and 2 to 4 the key list, and other numbers the page
    // list.
    PWidgetItem list = page == 1 ? g_pMsgWidgetList : (page >= 2 && page <= 4) || page == 0 ? g_pKeyWidgetList
                                                                                           : g_pPageWidgetList;
    long n = __GetWidgetsStatus(reinterpret_cast<CHAR*>(pBuffer), nMax, list, nullptr);
    return n < 0 ? 0 : n;
}

/* ---- frame buffer copies ------------------------------------------------------------- */

void* GetFrameBuffer(void) { return gnapp_lcd_get_guibuf(); }

static size_t fb_bytes(void) { return (size_t)gnapp_lcd_width() * gnapp_lcd_height() * 2; }

// A maxSize of -1 means no limit, so the buffer must then hold the whole frame: 261120 bytes at
// 480 by 272. A smaller limit cuts the copy at that byte, even in the middle of a row.
int CopyFrameBuffer(unsigned char* pBuffer, int maxSize)
{
    uint16_t* fb = gnapp_lcd_get_guibuf();
    if (!fb || !pBuffer || (maxSize < 0 && maxSize != -1))
        return 0;
    size_t total = fb_bytes();
    size_t n = (maxSize != -1 && (size_t)maxSize <= total) ? (size_t)maxSize : total;
    memcpy(pBuffer, fb, n);
    return (int)n;
}

int CopyFrameBufferBMP(unsigned char* pBuffer, int maxSize)
{
    uint16_t* fb = gnapp_lcd_get_guibuf();
    if (!fb || !pBuffer || (maxSize < 0 && maxSize != -1))
        return 0;
    unsigned w = gnapp_lcd_width(), h = gnapp_lcd_height();
    if (zv_bitmap_rgb565_header(pBuffer, w, h, (unsigned)maxSize) != 70)
        return 0;
    // BMP rows are padded to a multiple of 4 bytes. With an even width, rows of 2-byte pixels
    // already fit and are copied in one piece.
    if (w % 2 == 0)
        return 70 + CopyFrameBuffer(pBuffer + 70, maxSize == -1 ? -1 : maxSize - 70);
    // An odd width needs two padding bytes: 3 pixels take 6 bytes and are stored as 8. Only whole
    // rows are written here, and the loop ends before one that would pass maxSize.
    size_t row = (size_t)w * 2, padded = row + 2, out = 0;
    for (unsigned y = 0; y < h; ++y) {
        if (maxSize != -1 && 70 + out + padded > (size_t)maxSize)
            break;
        memcpy(pBuffer + 70 + out, fb + (size_t)w * y, row);
        pBuffer[70 + out + row] = pBuffer[70 + out + row + 1] = 0;
        out += padded;
    }
    return (int)(70 + out);
}

// Writes the layout that DrawImages reads: four bytes of position, here 0 and 0, then the encoded
// image with its header. The result is the full size even when the copy was cut, so a value above
// maxSize tells the caller to retry with a larger buffer.
long CopyFrameBufferImage(unsigned char* pBuffer, long maxSize)
{
    uint16_t* fb = gnapp_lcd_get_guibuf();
    if (!fb || !pBuffer || maxSize < 4)
        return 0;
    rtgui_rect r = {0, 0, (int16_t)gnapp_lcd_width(), (int16_t)gnapp_lcd_height()};
    gnapp_rle* e = gnapp_rle_create(fb, gnapp_lcd_width(), &r);
    if (!e) {
        trace_err("CopyFrameBufferImage", "Not enough memory");
        return 0;
    }
    memset(pBuffer, 0, 4);
    long len = e->len;
    long n = len < maxSize - 4 ? len : maxSize - 4;
    memcpy(pBuffer + 4, e, (size_t)n);
    gnapp_rle_destroy(e);
    return 4 + len;
}

void DrawImages(unsigned char* pBuffer, long lSize)
{
    if (!pBuffer || lSize <= 0 || !HmiReady())
        return;
    long pos = 0;
    // An entry needs at least 13 bytes: 4 of position, 8 of header and 1 of data. Fewer left over
    // are ignored.
    while (lSize - pos >= 13) {
        const uint8_t* p = pBuffer + pos;
        int x = p[0] | (p[1] << 8), y = p[2] | (p[3] << 8);
        gnapp_rle_header hd;
        memcpy(&hd, p + 4, 8);
        // The header's length includes its own 8 bytes but not the 4 of position, so a length of
        // 20 puts the next entry 24 bytes on. An entry that would pass the end stops the loop,
        // while those before it stay drawn.
        long len = hd.len;
        if (len < 9 || 4 + len > lSize - pos) {
            zv_trace_print(zv_trace_default(), "<4>the image damaged!");
            return;
        }
        rtgui_rect all = {0, 0, (int16_t)(hd.w > 32767 ? 32767 : hd.w), (int16_t)(hd.h > 32767 ? 32767 : hd.h)};
        gnapp_rle_display2(&hd, p + 12, (size_t)len - 8, &all, x, y);
        pos += 4 + len;
    }
}

// lSize carries the encoded size in, which must match the header's length exactly, and the
// bitmap's size out; on failure it is unchanged. The caller owns the result and releases it with
// DestroyImageBmp.
void* CreateImageBmp(unsigned char* pBuffer, long* lSize)
{
    if (!pBuffer || !lSize || *lSize < 9)
        return nullptr;
    gnapp_rle_header hd;
    memcpy(&hd, pBuffer, 8);
    if ((long)hd.len != *lSize)
        return nullptr;
    // Refused before allocation when the nodes cannot cover the image.
    if ((uint64_t)hd.w * hd.h > gnapp_rle_capacity((size_t)*lSize - 9))
        return nullptr;
    // Rounds a row up to 4 bytes: width 3 gives (6 + 3) & ~3 = 8. calloc leaves the padding zero,
    // so the row copies below need not write it.
    size_t R = ((size_t)hd.w * 2 + 3) & ~(size_t)3, size = 70 + R * hd.h;
    auto* out = static_cast<uint8_t*>(calloc(size, 1));
    if (!out)
        return nullptr;
    zv_bitmap_rgb565_header(out, hd.w, hd.h, (unsigned)-1);
    if (hd.w && hd.h) {
        // Decode into a tight buffer, then lay the rows out padded.
        std::vector<uint16_t> px((size_t)hd.w * hd.h, 0);
        rtgui_rect all = {0, 0, (int16_t)(hd.w > 32767 ? 32767 : hd.w), (int16_t)(hd.h > 32767 ? 32767 : hd.h)};
        __gnapp_rle_display2(&hd, pBuffer + 8, (size_t)*lSize - 8, &all, 0, 0, px.data(), hd.w, hd.h);
        for (size_t y = 0; y < hd.h; ++y)
            memcpy(out + 70 + R * y, px.data() + (size_t)hd.w * y, (size_t)hd.w * 2);
    }
    *lSize = (long)size;
    return out;
}

void DestroyImageBmp(unsigned char* pBuffer) { free(pBuffer); }
