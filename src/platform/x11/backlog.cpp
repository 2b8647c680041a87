// The X server's backlog of input, cut down before SDL takes it in, and the
// close box found in it at once.
//
// SDL's X11 layer searches the whole of Xlib's event queue for every key
// release it handles (to tell a held key's repeats from real releases), and
// reads on from the server as it searches, so a backlog of n events costs it
// n² steps: 20,000 queued key presses kept the game from its next frame for
// tens of seconds, and the close box behind them with it. No player builds
// such a queue; a program that floods the window does. When a look before SDL
// reads finds more than a few frames' input, the whole backlog is taken in and,
// beyond backlog_limit events, the oldest key presses, button presses and
// pointer moves are dropped with their releases (what the game would read of
// them is stale anyway), so SDL only ever searches a short queue; a close
// request anywhere in it is reported, and the kit ends the game before
// anything is translated. Window, focus and every other event stay, in order.
// While SDL takes the queue in, input can keep arriving (a live flood); SDL
// reads it on as it works, so the kit looks again every few dozen events SDL
// queues (kit_input.cpp).
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>
#include <vector>

#include "platform/x11/backlog.h"
#include "platform/x11/x11.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/extensions/XI2.h>
#endif

namespace kit {

void choose_dropped(std::vector<BacklogEntry>& entries, const BacklogKeeps& keeps) {
    using Kind = BacklogKind;
    int key_presses = 0, button_presses = 0, moves = 0, raw = 0;
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        switch (e->kind) {
            case Kind::key_press: e->dropped = ++key_presses > keeps.key_presses; break;
            case Kind::button_press: e->dropped = ++button_presses > keeps.button_presses; break;
            case Kind::raw_pointer: e->dropped = ++raw > keeps.pointer_moves; break;
            default: break;
        }
    }
    bool key_release_owed[256] = {};  // its press was dropped, so the release goes too
    bool button_release_owed[256] = {};
    for (BacklogEntry& e : entries) {
        switch (e.kind) {
            case Kind::key_press: key_release_owed[e.code] = e.dropped; break;
            case Kind::button_press: button_release_owed[e.code] = e.dropped; break;
            case Kind::key_release:
                e.dropped = key_release_owed[e.code];
                key_release_owed[e.code] = false;
                break;
            case Kind::button_release:
                e.dropped = button_release_owed[e.code];
                button_release_owed[e.code] = false;
                break;
            default: break;
        }
    }
    bool places_button = false;  // the next pointer event kept after this one is a button's
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        if ((e->kind == Kind::button_press || e->kind == Kind::button_release) && !e->dropped) {
            places_button = true;
        } else if (e->kind == Kind::pointer_move) {
            e->dropped = ++moves > keeps.pointer_moves && !places_button;
            places_button = false;
        }
    }
}

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// A player's input between two looks at the queue (a frame, or one read) is a
// few dozen events; a long stall gathers a few hundred pointer moves.
constexpr std::size_t backlog_limit = 1024;
// A look that finds more than this may be the front of a backlog the server
// is still sending: enough to ask the server for the rest.
constexpr std::size_t backlog_hint = 64;
using Kind = BacklogKind;
using Entry = BacklogEntry;

struct Backlog {
    Display* display = nullptr;  // the connection the atoms below belong to
    Atom wm_protocols = None;
    Atom wm_delete_window = None;
    int xinput_opcode = -1;
    std::vector<Entry> entries;  // the queue as last looked through
    std::vector<XEvent> kept;
};

Backlog& backlog() {
    static Backlog b;
    return b;
}

void learn_display(Display* display) {
    Backlog& b = backlog();
    if (b.display == display) return;
    b.display = display;
    b.wm_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    b.wm_delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    int first_event = 0, first_error = 0;
    if (!XQueryExtension(display, "XInputExtension", &b.xinput_opcode, &first_event, &first_error)) {
        b.xinput_opcode = -1;
    }
}

Entry entry_of(const XEvent& e) {
    const Backlog& b = backlog();
    switch (e.type) {
        case KeyPress: return {Kind::key_press, static_cast<std::uint8_t>(e.xkey.keycode)};
        case KeyRelease: return {Kind::key_release, static_cast<std::uint8_t>(e.xkey.keycode)};
        case ButtonPress: return {Kind::button_press, static_cast<std::uint8_t>(e.xbutton.button)};
        case ButtonRelease: return {Kind::button_release, static_cast<std::uint8_t>(e.xbutton.button)};
        case MotionNotify: return {Kind::pointer_move};
        case GenericEvent:
            if (e.xcookie.extension == b.xinput_opcode && e.xcookie.evtype == XI_Motion) {
                return {Kind::pointer_move};  // SDL takes the pointer's moves from XInput
            }
            if (e.xcookie.extension == b.xinput_opcode &&
                (e.xcookie.evtype == XI_RawMotion || e.xcookie.evtype == XI_RawButtonPress ||
                 e.xcookie.evtype == XI_RawButtonRelease)) {
                return {Kind::raw_pointer};
            }
            return {};
        case ClientMessage:
            if (e.xclient.message_type == b.wm_protocols && e.xclient.format == 32 &&
                static_cast<Atom>(e.xclient.data.l[0]) == b.wm_delete_window) {
                return {Kind::close_request};
            }
            return {};
        default: return {};
    }
}

// Notes every queued event in order and takes none (a predicate that never
// matches walks Xlib's whole queue once, after reading what the server has sent).
Bool note_event(Display*, XEvent* event, XPointer) {
    backlog().entries.push_back(entry_of(*event));
    return False;
}

// Takes the queue out and puts back what choose_dropped keeps, in order (each
// put-back goes to the front). An XInput event's data is claimed while it is
// out, so that taking the next event does not free it.
void drop_marked(Display* display, Backlog& b) {
    b.kept.clear();
    for (const Entry& e : b.entries) {
        XEvent event;
        XNextEvent(display, &event);
        if (e.dropped) continue;
        if (event.type == GenericEvent) XGetEventData(display, &event.xcookie);
        b.kept.push_back(event);
    }
    for (auto e = b.kept.rbegin(); e != b.kept.rend(); ++e) {
        XPutBackEvent(display, &*e);  // copies a claimed event's data
        if (e->type == GenericEvent && e->xcookie.data) XFreeEventData(display, &e->xcookie);
    }
}

}  // namespace

bool x11::cut_window_backlog(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    learn_display(display);
    Backlog& b = backlog();
    XEvent unused;
    // Reads what the server has sent and looks through the whole queue (which
    // other calls may have filled while waiting for a reply), taking nothing.
    b.entries.clear();
    XCheckIfEvent(display, &unused, note_event, nullptr);
    if (b.entries.size() <= backlog_hint) return false;

    // The server sends a backlog a socket's worth at a time, and SDL reads on
    // while it works through the queue: so the whole backlog is taken in first
    // (a round trip to the server brings everything it has sent before it),
    // and then cut once.
    XSync(display, False);
    b.entries.clear();
    XCheckIfEvent(display, &unused, note_event, nullptr);
    for (const Entry& e : b.entries) {
        if (e.kind == Kind::close_request) return true;
    }
    const std::size_t queued = static_cast<std::size_t>(XEventsQueued(display, QueuedAlready));
    if (queued < b.entries.size()) b.entries.resize(queued);  // never waits for an event
    if (b.entries.size() > backlog_limit) {
        choose_dropped(b.entries);
        drop_marked(display, b);
    }
    return false;
}

#else

bool x11::cut_window_backlog(SDL_Window*) { return false; }

#endif

}  // namespace kit
