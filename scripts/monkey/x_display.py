"""The X display as the monkey's hand and eye: XTest input, the program's
windows found by their process id, a ping that only a live event loop
answers, the close request a desktop sends, and a screen grab as PNG.
Plain ctypes over libX11 and libXtst, so nothing beyond Debian's X
libraries is needed."""

import ctypes
import ctypes.util
import select
import struct
import time
import zlib

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")

Window = ctypes.c_ulong
Atom = ctypes.c_ulong


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("message_type", Atom),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


class _Attributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", Window), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class _Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XDefaultRootWindow.restype = Window
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XInternAtom.restype = Atom
_x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x11.XStringToKeysym.restype = ctypes.c_ulong
_x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
_x11.XKeysymToKeycode.restype = ctypes.c_ubyte
_x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XKeycodeToKeysym.restype = ctypes.c_ulong
_x11.XKeycodeToKeysym.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int]
_x11.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                            ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
_x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(_Attributes)]
_x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, Window, Window, ctypes.c_int, ctypes.c_int,
                                       ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                       ctypes.POINTER(Window)]
_x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int,
                                    Atom, ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int),
                                    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                    ctypes.POINTER(ctypes.c_void_p)]
_x11.XCreateSimpleWindow.restype = Window
_x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
_x11.XFree.argtypes = [ctypes.c_void_p]
_x11.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_Event)]
_x11.XSelectInput.argtypes = [ctypes.c_void_p, Window, ctypes.c_long]
_x11.XPending.argtypes = [ctypes.c_void_p]
_x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
_x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XGetImage.restype = ctypes.POINTER(_Image)
_x11.XGetImage.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                           ctypes.c_ulong, ctypes.c_int]
_xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
_xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
_xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]

# Windows vanish between a query and its use; such errors are expected here.
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, error: 0)
_x11.XSetErrorHandler(_ERROR_HANDLER)

_CLIENT_MESSAGE = 33
_SUBSTRUCTURE_NOTIFY = 1 << 19
_SUBSTRUCTURE_REDIRECT = 1 << 20
_IS_VIEWABLE = 2
_Z_PIXMAP = 2


class XDisplay:
    def __init__(self, name):
        self.display = _x11.XOpenDisplay(name.encode())
        if not self.display:
            raise RuntimeError(f"cannot open display {name}")
        self.root = _x11.XDefaultRootWindow(self.display)
        self.width = _x11.XDisplayWidth(self.display, 0)
        self.height = _x11.XDisplayHeight(self.display, 0)
        # The ping's answer goes to the root window.
        _x11.XSelectInput(self.display, self.root, _SUBSTRUCTURE_NOTIFY)
        self._keycodes = {}
        self._drag_source = 0

    def close(self):
        _x11.XCloseDisplay(self.display)

    def atom(self, name):
        return _x11.XInternAtom(self.display, name.encode(), 0)

    # -- input -------------------------------------------------------------

    def keycode(self, keysym_name):
        """(keycode, needs_shift) for a keysym name, or None when the keyboard map lacks it."""
        if keysym_name not in self._keycodes:
            keysym = _x11.XStringToKeysym(keysym_name.encode())
            code = _x11.XKeysymToKeycode(self.display, keysym) if keysym else 0
            found = None
            if code:
                found = (code, _x11.XKeycodeToKeysym(self.display, code, 0) != keysym)
            self._keycodes[keysym_name] = found
        return self._keycodes[keysym_name]

    def key(self, keysym_name, press):
        found = self.keycode(keysym_name)
        if found:
            _xtst.XTestFakeKeyEvent(self.display, found[0], 1 if press else 0, 0)

    def move(self, x, y):
        x = max(0, min(self.width - 1, int(x)))
        y = max(0, min(self.height - 1, int(y)))
        _xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)

    def button(self, number, press):
        _xtst.XTestFakeButtonEvent(self.display, number, 1 if press else 0, 0)

    def flush(self):
        _x11.XFlush(self.display)

    def sync(self):
        _x11.XSync(self.display, 0)

    # -- windows -----------------------------------------------------------

    def _children(self, window):
        root, parent = Window(), Window()
        children = ctypes.POINTER(Window)()
        count = ctypes.c_uint()
        if not _x11.XQueryTree(self.display, window, ctypes.byref(root), ctypes.byref(parent),
                               ctypes.byref(children), ctypes.byref(count)):
            return []
        found = [children[i] for i in range(count.value)]
        if children:
            _x11.XFree(children)
        return found

    def _first_value(self, window, atom):
        """The first 32-bit value of a window's property, None when it has
        none, and -1 for a property of another format."""
        kind, form = Atom(), ctypes.c_int()
        items, after = ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        if _x11.XGetWindowProperty(self.display, window, atom, 0, 1, 0, 0, ctypes.byref(kind), ctypes.byref(form),
                                   ctypes.byref(items), ctypes.byref(after), ctypes.byref(data)) != 0:
            return None
        value = None if kind.value == 0 else -1
        if data.value:
            if items.value and form.value == 32:
                value = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0]
            _x11.XFree(data)
        return value

    def has_property(self, window, atom):
        return self._first_value(window, atom) is not None

    def area(self, window):
        """(x, y, width, height) on the screen of a viewable window, else None."""
        attributes = _Attributes()
        if not _x11.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)):
            return None
        if attributes.map_state != _IS_VIEWABLE:
            return None
        x, y, child = ctypes.c_int(), ctypes.c_int(), Window()
        _x11.XTranslateCoordinates(self.display, window, self.root, 0, 0, ctypes.byref(x), ctypes.byref(y),
                                   ctypes.byref(child))
        return (x.value, y.value, attributes.width, attributes.height)

    def hidden_windows_of(self, pid):
        """The process's windows that a window manager holds out of sight:
        iconified, or on another desktop."""
        found = []
        state = self.atom("WM_STATE")

        def visit(window, depth):
            for child in self._children(window):
                if self._first_value(child, self.atom("_NET_WM_PID")) == pid:
                    if self._first_value(child, state) is not None and not self.area(child):
                        found.append(child)
                elif depth < 3:
                    visit(child, depth + 1)

        visit(self.root, 0)
        return found

    def bring_back(self, window):
        """What a pager or task bar does on a click: goes to the window's
        desktop and asks the window manager to show it and make it active."""
        desktop = self._first_value(window, self.atom("_NET_WM_DESKTOP"))
        self._client_message(self.root, "_NET_CURRENT_DESKTOP", [desktop if desktop not in (None, -1, 0xFFFFFFFF) else 0, 0],
                             mask=_SUBSTRUCTURE_NOTIFY | _SUBSTRUCTURE_REDIRECT)
        self._client_message(window, "_NET_ACTIVE_WINDOW", [2, 0, 0], target=self.root,
                             mask=_SUBSTRUCTURE_NOTIFY | _SUBSTRUCTURE_REDIRECT)

    def windows_of(self, pid):
        """The viewable windows that carry the process's _NET_WM_PID, topmost
        last, as (window, (x, y, width, height)); window managers' frames are
        looked through."""
        found = []

        def visit(window, depth):
            for child in self._children(window):
                if self._first_value(child, self.atom("_NET_WM_PID")) == pid:
                    area = self.area(child)
                    if area and area[2] > 8 and area[3] > 8:
                        found.append((child, area))
                elif depth < 3:
                    visit(child, depth + 1)

        visit(self.root, 0)
        return found

    # -- requests a desktop makes ------------------------------------------

    def _client_message(self, window, kind, values, target=None, mask=0):
        event = _Event()
        event.client.type = _CLIENT_MESSAGE
        event.client.window = window
        event.client.message_type = self.atom(kind)
        event.client.format = 32
        for i, value in enumerate(values):
            event.client.data[i] = value
        _x11.XSendEvent(self.display, target or window, 0, mask, ctypes.byref(event))
        self.flush()

    def request_close(self, window, through_window_manager):
        """The close a desktop asks for: through the window manager's
        _NET_CLOSE_WINDOW where one runs, else WM_DELETE_WINDOW directly."""
        if through_window_manager:
            self._client_message(window, "_NET_CLOSE_WINDOW", [0, 2], target=self.root,
                                 mask=_SUBSTRUCTURE_NOTIFY | _SUBSTRUCTURE_REDIRECT)
        else:
            self._client_message(window, "WM_PROTOCOLS", [self.atom("WM_DELETE_WINDOW"), 0])

    def answers(self, window, x, y, timeout):
        """True when the window's event loop answers in time: a drag of
        text from a window of ours enters it at (x, y) on the screen, and the
        program must say whether it would take it (XdndStatus) before the
        drag leaves again. Only a live GUI thread says so; nothing is dropped."""
        if not self._drag_source:
            self._drag_source = _x11.XCreateSimpleWindow(self.display, self.root, 0, 0, 1, 1, 0, 0, 0)
        source = self._drag_source
        text = self.atom("text/plain")
        self._client_message(window, "XdndEnter", [source, 5 << 24, text, 0, 0])
        self._client_message(window, "XdndPosition", [source, 0, (int(x) << 16) | int(y), 0,
                                                      self.atom("XdndActionCopy")])
        status = self.atom("XdndStatus")
        deadline = time.monotonic() + timeout
        event = _Event()
        fd = _x11.XConnectionNumber(self.display)
        answered = False
        while not answered:
            while _x11.XPending(self.display):
                _x11.XNextEvent(self.display, ctypes.byref(event))
                if event.type == _CLIENT_MESSAGE and event.client.message_type == status:
                    answered = True
            left = deadline - time.monotonic()
            if answered or left <= 0:
                break
            select.select([fd], [], [], min(left, 0.05))
        self._client_message(window, "XdndLeave", [source, 0, 0, 0, 0])
        return answered

    # -- the eye -----------------------------------------------------------

    def grab_png(self, path):
        image = _x11.XGetImage(self.display, self.root, 0, 0, self.width, self.height, 0xFFFFFFFF, _Z_PIXMAP)
        if not image:
            return False
        picture = image.contents
        stride = picture.bytes_per_line
        raw = ctypes.string_at(picture.data, stride * picture.height)
        rows = []
        for y in range(picture.height):
            line = raw[y * stride: y * stride + picture.width * 4]
            # BGRX to RGB.
            rgb = bytearray(picture.width * 3)
            rgb[0::3] = line[2::4]
            rgb[1::3] = line[1::4]
            rgb[2::3] = line[0::4]
            rows.append(b"\0" + bytes(rgb))
        width, height = picture.width, picture.height
        _destroy_image(image)

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n")
            out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
            out.write(chunk(b"IDAT", zlib.compress(b"".join(rows), 6)))
            out.write(chunk(b"IEND", b""))
        return True


def _destroy_image(image):
    # XDestroyImage is a macro; the image's own destroy function is its first
    # function pointer after the fields above, so free the two blocks instead.
    _x11.XFree(ctypes.cast(image.contents.data, ctypes.c_void_p))
    _x11.XFree(ctypes.cast(image, ctypes.c_void_p))
