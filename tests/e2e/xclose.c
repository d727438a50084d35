/* Asks the X11 window with the given name to close, the way a window
 * manager's close box does: a WM_DELETE_WINDOW client message. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <string.h>

/* The search is depth first and tests a window before its children, so the first exact match in
   tree order wins. 0 means that no window in the subtree has the name. */
static Window findByName(Display* display, Window window, const char* name)
{
    char* title = NULL;
    if (XFetchName(display, window, &title) && title) {
        int same = strcmp(title, name) == 0;
        XFree(title);
        if (same) return window;
    }
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    Window found = 0;
    /* Xlib allocates the child list, so it is freed here even when a match has ended the loop
       early. */
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) found = findByName(display, children[i], name);
        if (children) XFree(children);
    }
    return found;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: xclose WINDOW-NAME\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xclose: cannot open display\n");
        return 1;
    }
    Window window = findByName(display, DefaultRootWindow(display), argv[1]);
    if (!window) {
        fprintf(stderr, "xclose: no window named %s\n", argv[1]);
        return 1;
    }
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    /* Format 32 makes Xlib take the data as longs, so both atom and time go in data.l. */
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    /* Xlib may still hold the sent event in its output buffer; closing the display flushes it to
       the server before the program exits. */
    XCloseDisplay(display);
    return 0;
}
