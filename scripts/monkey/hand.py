"""Plays one event of events.py on the X display, on the program's windows
as they are now: the device screen (found by its 3:4 shape and scaled by
its width) or another window of the program, such as the file dialog."""

import subprocess
import time

from events import DEVICE_HEIGHT, DEVICE_WIDTH, MENU_BAR_TOP

STEP = 0.004  # between the parts of one event, so the program sees them apart
ITEM_HEIGHT = 22  # about a drop-down item, in device pixels


class Hand:
    def __init__(self, display, environment, through_window_manager):
        self.display = display
        self.environment = environment
        self.through_window_manager = through_window_manager
        self.clipboard_owner = None

    def stop(self):
        if self.clipboard_owner:
            self.clipboard_owner.kill()
            self.clipboard_owner.wait()
            self.clipboard_owner = None

    # -- pieces --------------------------------------------------------------

    def _pause(self, seconds=STEP):
        self.display.flush()
        time.sleep(seconds)

    def _press_key(self, keysym, modifiers):
        found = self.display.keycode(keysym)
        if not found:
            return
        extra = ("Shift_L",) if found[1] and "Shift_L" not in modifiers else ()
        held = list(modifiers) + list(extra)
        for modifier in held:
            self.display.key(modifier, True)
        self.display.key(keysym, True)
        self.display.key(keysym, False)
        for modifier in reversed(held):
            self.display.key(modifier, False)
        self._pause()

    def _type(self, text):
        for character in text:
            self._press_key("space" if character == " " else character, ())

    def _click(self, x, y, button=1, count=1):
        self.display.move(x, y)
        self._pause(0.005)
        for _ in range(count):
            self.display.button(button, True)
            self._pause(0.01)
            self.display.button(button, False)
            self._pause(0.015)

    def _hold(self, x, y, seconds):
        self.display.move(x, y)
        self._pause(0.005)
        self.display.button(1, True)
        self._pause(seconds)
        self.display.button(1, False)
        self._pause()

    def _drag(self, start, end, steps):
        self.display.move(*start)
        self._pause(0.005)
        self.display.button(1, True)
        self._pause()
        for step in range(1, steps + 1):
            self.display.move(start[0] + (end[0] - start[0]) * step / steps,
                              start[1] + (end[1] - start[1]) * step / steps)
            self._pause(0.004)
        self.display.button(1, False)
        self._pause()

    def _paste(self, text, into_search):
        self.stop()
        self.clipboard_owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard"],
                                                stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                                stderr=subprocess.DEVNULL, env=self.environment)
        self.clipboard_owner.stdin.write(text.encode())
        self.clipboard_owner.stdin.close()
        time.sleep(0.03)
        self._press_key("v", ("Control_L",))
        if into_search:
            self._press_key("Return", ())

    # -- one event -------------------------------------------------------------

    def play(self, event, device, other):
        """device: (window, (x, y, width, height)) of the device screen;
        other: the same for the topmost other window of the program, or None."""
        window, (left, top, width, height) = device
        scale = width / DEVICE_WIDTH

        def at(x, y):
            return left + x * scale, top + y * scale

        kind = event[0]
        if kind == "key":
            self._press_key(event[1], event[2])
        elif kind == "word":
            self._type(event[1])
            if event[2]:
                self._press_key("Return", ())
        elif kind == "japanese":
            self._paste(event[1], event[2])
        elif kind == "click":
            self._click(*at(event[1], event[2]), button=event[3])
        elif kind == "double":
            self._click(*at(event[1], event[2]), count=2)
        elif kind == "hold":
            self._hold(*at(event[1], event[2]), event[3])
        elif kind == "drag":
            self._drag(at(event[1], event[2]), at(event[3], event[4]), event[5])
        elif kind == "menu":
            _, button, item, shift = event
            x = (button + 0.5) * DEVICE_WIDTH / 4
            self._click(*at(x, (MENU_BAR_TOP + DEVICE_HEIGHT) / 2))
            if item is not None:
                self._pause(0.05)
                self._click(*at(x + shift, MENU_BAR_TOP - ITEM_HEIGHT / 2 - item * ITEM_HEIGHT))
        elif kind == "close":
            self.display.request_close(window, self.through_window_manager)
            self._pause(0.05)
        elif kind.startswith("other_"):
            target = other or device
            _, (other_left, other_top, other_width, other_height) = target
            if kind == "other_key":
                # Without a window manager only a click gives a window the
                # keyboard: on its margin, where nothing is hit.
                self._click(other_left + 3, other_top + other_height / 2)
                self._press_key(event[1], event[2])
            else:
                point = (other_left + event[1] * other_width, other_top + event[2] * other_height)
                self._click(*point, count=2 if kind == "other_double" else 1)
