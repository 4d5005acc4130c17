// Waits for a window of the given title to show on the X display, waits until
// its picture holds still, saves it as PNG and, when asked, asks the window to
// close as a window manager would. The program in the window knows nothing of it.
// Asked to, it first gives another window the keyboard focus and types a key into
// it, or clicks into it at a point, as a user would to open the window to be
// grabbed. A window whose meters never hold still is grabbed once it shows.
// Qt's headers come before Xlib's, whose macros (Bool, Status) they would clash with.
#include <QImage>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const auto pollInterval = std::chrono::milliseconds(100);
// The picture counts as drawn once this many grabs in a row came out alike.
const int stillGrabs = 3;

std::string titleOf(Display* display, Window window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data)
            == Success
        && data) {
        title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
        return title;
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// The first viewable window of the tree below the given one with this title.
std::optional<Window> findWindow(Display* display, Window parent, const std::string& title)
{
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        // A window whose document has unsaved changes puts "* " before its title.
        const std::string shown = titleOf(display, children[i]);
        if (shown == title || shown == "* " + title)
            found = children[i];
        else
            found = findWindow(display, children[i], title);
    }
    if (children)
        XFree(children);
    return found;
}

// One colour channel of an X pixel as 0 to 255, whatever the visual's layout.
int channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    const unsigned long value = (pixel & mask) >> __builtin_ctzl(mask);
    const unsigned long top = mask >> __builtin_ctzl(mask);
    return int(value * 255 / top);
}

// What the screen shows where the window lies: its own contents and whatever
// covers it, as a user would see it.
QImage grab(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return {};
    const Window root = DefaultRootWindow(display);
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
    XImage* picture = XGetImage(display, root, x, y, unsigned(attributes.width), unsigned(attributes.height),
                                AllPlanes, ZPixmap);
    if (!picture)
        return {};
    QImage image(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int row = 0; row < attributes.height; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int column = 0; column < attributes.width; ++column) {
            const unsigned long pixel = XGetPixel(picture, column, row);
            line[column] = qRgb(channel(pixel, picture->red_mask), channel(pixel, picture->green_mask),
                                channel(pixel, picture->blue_mask));
        }
    }
    XDestroyImage(picture);
    return image;
}

// Windows come and go while the tree is walked (menus, tooltips, a window closing):
// a request on one that has gone fails that request alone, which the caller sees in
// its result. Any other error ends the program as Xlib's own handler would.
int tolerateVanishedWindows(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow || error->error_code == BadDrawable || error->error_code == BadMatch)
        return 0;
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "screengrab: X error %s (request %d)\n", text, int(error->request_code));
    std::exit(1);
}

void askToClose(Display* display, Window window)
{
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// A key press and release, as the keyboard would send them to the focused window.
void typeKey(Display* display, Window window, const char* key)
{
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(display, XStringToKeysym(key));
    for (int type : {KeyPress, KeyRelease}) {
        event.type = type;
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XFlush(display);
}

int usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s [--close] [--timeout SECONDS] [--still SECONDS | --once] [--key KEY | --click X,Y --in TITLE] TITLE "
                 "OUTPUT.png\n",
                 program);
    return 2;
}

// A press and release of the first mouse button at the window's point, through the
// X server's input as the mouse would give them.
void clickAt(Display* display, Window window, int x, int y)
{
    // On top first, so that the point is the window's and not another's above it.
    XRaiseWindow(display, window);
    XSync(display, False);
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    // A hand takes its time: the program sees the pointer arrive before the press,
    // and the press before the release.
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(pollInterval);
    XTestFakeButtonEvent(display, Button1, True, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(pollInterval);
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    XFlush(display);
}

} // namespace

int main(int argc, char** argv)
{
    bool close = false;
    bool once = false;
    double timeoutSeconds = 60;
    double stillSeconds = 0;
    const char* key = nullptr;
    const char* click = nullptr;
    const char* inTitle = nullptr;
    int next = 1;
    for (; next < argc && std::strncmp(argv[next], "--", 2) == 0; ++next) {
        if (std::strcmp(argv[next], "--close") == 0)
            close = true;
        else if (std::strcmp(argv[next], "--once") == 0)
            once = true;
        else if (std::strcmp(argv[next], "--timeout") == 0 && next + 1 < argc)
            timeoutSeconds = std::atof(argv[++next]);
        else if (std::strcmp(argv[next], "--still") == 0 && next + 1 < argc)
            stillSeconds = std::atof(argv[++next]);
        else if (std::strcmp(argv[next], "--key") == 0 && next + 1 < argc)
            key = argv[++next];
        else if (std::strcmp(argv[next], "--click") == 0 && next + 1 < argc)
            click = argv[++next];
        else if (std::strcmp(argv[next], "--in") == 0 && next + 1 < argc)
            inTitle = argv[++next];
        else
            return usage(argv[0]);
    }
    int clickX = 0;
    int clickY = 0;
    if (click && std::sscanf(click, "%d,%d", &clickX, &clickY) != 2)
        return usage(argv[0]);
    if (argc - next != 2 || (key && click) || !(key || click) != !inTitle || (once && stillSeconds > 0))
        return usage(argv[0]);
    // A picture that changes while a slow calculation runs may stand still for a
    // while before; a longer stillness asks for it to stay so that long.
    const int stillNeeded = once ? 1 : std::max(stillGrabs, int(stillSeconds * 1000 / pollInterval.count()));
    const std::string title = argv[next];
    const char* output = argv[next + 1];

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "screengrab: no X display\n");
        return 1;
    }
    XSetErrorHandler(tolerateVanishedWindows);
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    if (inTitle) {
        std::optional<Window> target;
        while (!target && Clock::now() < deadline) {
            target = findWindow(display, DefaultRootWindow(display), inTitle);
            std::this_thread::sleep_for(pollInterval);
        }
        if (!target) {
            std::fprintf(stderr, "screengrab: no window titled \"%s\" to type or click into within %g s\n", inTitle,
                         timeoutSeconds);
            XCloseDisplay(display);
            return 1;
        }
        if (key)
            typeKey(display, *target, key);
        else
            clickAt(display, *target, clickX, clickY);
    }
    std::optional<Window> window;
    QImage last;
    int alike = 0;
    while (Clock::now() < deadline && alike < stillNeeded) {
        std::this_thread::sleep_for(pollInterval);
        if (!window) {
            window = findWindow(display, DefaultRootWindow(display), title);
            continue;
        }
        const QImage image = grab(display, *window);
        alike = !image.isNull() && (once || image == last) ? alike + 1 : 0;
        last = image;
    }
    int status = 0;
    if (alike < stillNeeded) {
        std::fprintf(stderr, "screengrab: no still window titled \"%s\" within %g s\n", title.c_str(), timeoutSeconds);
        status = 1;
    } else if (!last.save(QString::fromLocal8Bit(output), "PNG")) {
        std::fprintf(stderr, "screengrab: cannot write %s\n", output);
        status = 1;
    }
    if (close && window)
        askToClose(display, *window);
    XCloseDisplay(display);
    return status;
}
