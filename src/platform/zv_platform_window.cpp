/*
 * Shows or hides a window's taskbar entry and tests an X connection for errors, with libxcb loaded
 * at run time so that the program starts without it. Both calls go through xcb(), which fills one
 * process-wide table of function pointers. setTaskbarEntry opens a connection of its own, resolves
 * two atoms, reads the window's attributes, then messages the window manager or writes the
 * property, and disconnects. The structs and constants take the place of libxcb's headers and must
 * match its layouts.
 */
#include "zv_platform_window.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <type_traits>

namespace zvplatform {

namespace {

// The few libxcb entry points used, with the wire layouts they take.
struct XcbConnection;
struct XcbCookie {
    unsigned int sequence;
};
struct XcbAtomReply {
    uint8_t response_type, pad0;
    uint16_t sequence;
    uint32_t length;
    uint32_t atom;
};
// Order and widths fix the offsets: map_state has to stay at byte 26, so the unused fields before
// it must remain.
struct XcbAttributesReply {
    uint8_t response_type, backing_store;
    uint16_t sequence;
    uint32_t length;
    uint32_t visual;
    uint16_t klass;
    uint8_t bit_gravity, win_gravity;
    uint32_t backing_planes, backing_pixel;
    uint8_t save_under, map_is_installed, map_state, override_redirect;
    uint32_t colormap, all_event_masks, your_event_mask;
    uint16_t do_not_propagate_mask, pad0;
};
// Just the first field of a longer library struct: use it through the library's pointer, and do
// not step through an array of it.
struct XcbScreen {
    uint32_t root;
};
struct XcbScreenIterator {
    XcbScreen* data;
    int rem;
    int index;
};
// Adds up to 32 bytes (1+1+2+4+4+20), the fixed size of an X event, which xcb_send_event reads
// from the pointer.
struct XcbClientMessage {
    uint8_t response_type, format;
    uint16_t sequence;
    uint32_t window, type;
    uint32_t data32[5];
};

constexpr uint8_t kClientMessage = 33;
constexpr uint8_t kMapStateViewable = 2;
constexpr uint32_t kAtomAtom = 4;
constexpr uint8_t kPropModeReplace = 0;
constexpr uint32_t kSubstructureNotify = 0x80000;
constexpr uint32_t kSubstructureRedirect = 0x100000;

// The casts from dlsym hide a wrong signature from the compiler, so check each one against libxcb
// when changing it.
struct Xcb {
    XcbConnection* (*connect)(const char*, int*);
    int (*connectionHasError)(XcbConnection*);
    void (*disconnect)(XcbConnection*);
    int (*flush)(XcbConnection*);
    const void* (*getSetup)(XcbConnection*);
    XcbScreenIterator (*setupRootsIterator)(const void*);
    XcbCookie (*internAtom)(XcbConnection*, uint8_t, uint16_t, const char*);
    XcbAtomReply* (*internAtomReply)(XcbConnection*, XcbCookie, void**);
    XcbCookie (*getWindowAttributes)(XcbConnection*, uint32_t);
    XcbAttributesReply* (*getWindowAttributesReply)(XcbConnection*, XcbCookie, void**);
    XcbCookie (*changeProperty)(XcbConnection*, uint8_t, uint32_t, uint32_t, uint32_t, uint8_t, uint32_t,
                                const void*);
    XcbCookie (*sendEvent)(XcbConnection*, uint8_t, uint32_t, uint32_t, const char*);
};

// Loaded once; null when the library or one of its symbols is missing.
const Xcb* xcb()
{
    static Xcb table;
    static const Xcb* loaded = nullptr;
    static std::once_flag once;
    // A failed load is not tried again. The library stays open, so the pointers remain valid.
    std::call_once(once, [] {
        void* lib = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return;
        bool ok = true;
        auto bind = [&](auto& fn, const char* name) {
            void* sym = dlsym(lib, name);
            // One missing symbol keeps ok false for the rest, so a partly filled table is not
            // handed out.
            ok = ok && sym;
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(sym);
        };
        bind(table.connect, "xcb_connect");
        bind(table.connectionHasError, "xcb_connection_has_error");
        bind(table.disconnect, "xcb_disconnect");
        bind(table.flush, "xcb_flush");
        bind(table.getSetup, "xcb_get_setup");
        bind(table.setupRootsIterator, "xcb_setup_roots_iterator");
        bind(table.internAtom, "xcb_intern_atom");
        bind(table.internAtomReply, "xcb_intern_atom_reply");
        bind(table.getWindowAttributes, "xcb_get_window_attributes");
        bind(table.getWindowAttributesReply, "xcb_get_window_attributes_reply");
        bind(table.changeProperty, "xcb_change_property");
        bind(table.sendEvent, "xcb_send_event");
        if (ok)
            loaded = &table;
    });
    return loaded;
}

uint32_t atom(const Xcb* x, XcbConnection* c, const char* name)
{
    // The 0 lets the server create a name it does not know yet, so a result of 0 means that no
    // reply came. Waits for the server's answer; the reply is the caller's to free.
    XcbAtomReply* reply = x->internAtomReply(c, x->internAtom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const uint32_t value = reply ? reply->atom : 0;
    std::free(reply);
    return value;
}

} // namespace

bool displayConnectionBroken(void* connection)
{
    // False for a null connection and when libxcb cannot be loaded, so false does not prove that
    // the connection works.
    const Xcb* x = connection ? xcb() : nullptr;
    return x && x->connectionHasError(static_cast<XcbConnection*>(connection)) != 0;
}

// Ok means that the request was handed over; whether the window manager follows it is not checked.
Status setTaskbarEntry(unsigned long window, bool shown)
{
    const char* display = std::getenv("DISPLAY");
    const Xcb* x = xcb();
    if (!x || !display || !*display)
        return Status::Unsupported;
    XcbConnection* c = x->connect(nullptr, nullptr);
    // xcb_connect returns an object even when connecting failed, so the error has to be asked for,
    // and the object still needs a disconnect.
    if (!c || x->connectionHasError(c)) {
        if (c)
            x->disconnect(c);
        return Status::Unsupported;
    }

    Status status = Status::Ok;
    const uint32_t state = atom(x, c, "_NET_WM_STATE");
    const uint32_t skip = atom(x, c, "_NET_WM_STATE_SKIP_TASKBAR");
    XcbAttributesReply* attributes =
        x->getWindowAttributesReply(c, x->getWindowAttributes(c, uint32_t(window)), nullptr);
    if (!state || !skip || !attributes) {
        status = Status::Failed;
    } else if (attributes->map_state == kMapStateViewable) {
        // A mapped window: the window manager owns the state; ask it.
        XcbClientMessage message{};
        message.response_type = kClientMessage;
        message.format = 32;
        message.window = uint32_t(window);
        message.type = state;
        message.data32[0] = shown ? 0 : 1; // remove or add
        message.data32[1] = skip;
        message.data32[3] = 1;             // from an application
        const XcbScreenIterator roots = x->setupRootsIterator(x->getSetup(c));
        // Goes to the root window with both substructure masks because the window manager listens
        // there.
        x->sendEvent(c, 0, roots.data->root, kSubstructureNotify | kSubstructureRedirect,
                     reinterpret_cast<const char*>(&message));
    } else if (!shown) {
        // Not mapped yet: the property is read when it is (a window without
        // it has its entry).
        x->changeProperty(c, kPropModeReplace, uint32_t(window), state, kAtomAtom, 32, 1, &skip);
    }
    std::free(attributes);
    // Requests wait in a buffer; without the flush, disconnecting could drop them.
    x->flush(c);
    x->disconnect(c);
    return status;
}

} // namespace zvplatform
