"""The monkey's events: a list made from the seed alone, so the same seed
gives the same events on every run (and --replay repeats them). Points
are device pixels of the 240 x 320 screen (they may lie outside it, for
drags across its edges) or, for another window of the program such as the
file dialog, fractions of that window."""

import random

DEVICE_WIDTH, DEVICE_HEIGHT = 240, 320
NAV_BAR_BOTTOM, MENU_BAR_TOP = 26, 294

LETTERS = [chr(c) for c in range(ord("a"), ord("z") + 1)]
DIGITS = [str(d) for d in range(10)]
PUNCTUATION = ["minus", "equal", "bracketleft", "bracketright", "semicolon", "apostrophe", "grave",
               "backslash", "comma", "period", "slash", "space"]
FUNCTION_KEYS = [f"F{n}" for n in range(1, 13)]
EDITING = ["Tab", "Escape", "Return", "KP_Enter", "Up", "Down", "Left", "Right", "Delete", "BackSpace",
           "Home", "End", "Prior", "Next", "Insert", "Menu"]
MODIFIERS = [((), 55), (("Shift_L",), 15), (("Control_L",), 15), (("Alt_L",), 7),
             (("Control_L", "Shift_L"), 4), (("Alt_L", "Shift_L"), 2), (("Control_L", "Alt_L"), 2)]
WORDS = ["apple", "book", "cat", "dog", "water", "run", "light", "zebra", "a", "test", "hello",
         "Apple", "caf", "naive", "xylophone", "the", "zzzz", "aaaa", "quick brown fox", "12345"]
JAPANESE = ["日本", "食べる", "水", "ありがとう", "カタカナ", "漢字", "東京", "猫", "あ", "ー",
            "日本語の辞書", "ｶﾀｶﾅ", "〜", "犬 ねこ", "水\n火"]

# Kinds and their weights in a run.
KINDS = [("key", 36), ("word", 7), ("japanese", 3), ("click", 18), ("double", 5), ("hold", 2.5),
         ("drag", 6), ("menu", 12), ("ok", 4), ("other", 6), ("close", 0.3)]


def _weighted(rng, table):
    total = sum(weight for _, weight in table)
    pick = rng.uniform(0, total)
    for value, weight in table:
        pick -= weight
        if pick <= 0:
            return value
    return table[-1][0]


def _device_point(rng):
    """A point on the device screen, more often where the controls are."""
    area = _weighted(rng, [("nav", 10), ("search", 20), ("button", 8), ("result", 35), ("menu", 12),
                           ("any", 15)])
    if area == "nav":
        return rng.uniform(0, DEVICE_WIDTH), rng.uniform(0, NAV_BAR_BOTTOM)
    if area == "search":
        return rng.uniform(0, 170), rng.uniform(NAV_BAR_BOTTOM, NAV_BAR_BOTTOM + 25)
    if area == "button":
        return rng.uniform(170, DEVICE_WIDTH), rng.uniform(NAV_BAR_BOTTOM, NAV_BAR_BOTTOM + 25)
    if area == "result":
        return rng.uniform(0, DEVICE_WIDTH), rng.uniform(NAV_BAR_BOTTOM + 26, MENU_BAR_TOP)
    if area == "menu":
        return rng.uniform(0, DEVICE_WIDTH), rng.uniform(MENU_BAR_TOP, DEVICE_HEIGHT)
    return rng.uniform(0, DEVICE_WIDTH), rng.uniform(0, DEVICE_HEIGHT)


def _key_event(rng):
    group = _weighted(rng, [(LETTERS, 35), (DIGITS, 10), (PUNCTUATION, 12), (FUNCTION_KEYS, 8),
                            (EDITING, 35)])
    return ("key", rng.choice(group), _weighted(rng, MODIFIERS))


def make_event(rng):
    kind = _weighted(rng, KINDS)
    if kind == "key":
        return _key_event(rng)
    if kind == "word":
        return ("word", rng.choice(WORDS), rng.random() < 0.7)
    if kind == "japanese":
        return ("japanese", rng.choice(JAPANESE), rng.random() < 0.6)
    if kind == "click":
        return ("click", *_device_point(rng), 3 if rng.random() < 0.08 else 1)
    if kind == "double":
        return ("double", *_device_point(rng))
    if kind == "hold":
        return ("hold", *_device_point(rng), round(rng.uniform(0.1, 1.5), 2))
    if kind == "drag":
        x0, y0 = _device_point(rng)
        if rng.random() < 0.4:
            # Across an edge: the end lies up to 60 pixels beyond the screen.
            x1 = rng.uniform(-60, DEVICE_WIDTH + 60)
            y1 = rng.choice([rng.uniform(-60, 0), rng.uniform(DEVICE_HEIGHT, DEVICE_HEIGHT + 60),
                             rng.uniform(0, DEVICE_HEIGHT)])
        else:
            x1, y1 = _device_point(rng)
        return ("drag", x0, y0, x1, y1, rng.randint(3, 12))
    if kind == "menu":
        # One of the four buttons of the bar, then maybe an item of its drop-down.
        button = rng.randrange(4)
        item = rng.randrange(9) if rng.random() < 0.8 else None
        return ("menu", button, item, rng.uniform(-25, 45))
    if kind == "ok":
        return ("click", rng.uniform(200, 238), rng.uniform(3, 23), 1)
    if kind == "other":
        # Another window of the program (the file dialog), where one is up.
        action = _weighted(rng, [("click", 60), ("double", 25), ("key", 15)])
        if action == "key":
            return ("other_key", *_key_event(rng)[1:])
        return ("other_" + action, rng.random(), rng.random())
    return ("close",)


def make_events(seed, count):
    rng = random.Random(seed)
    return [make_event(rng) for _ in range(count)]


def may_end_program(event):
    """Whether the event can lead to the end of the program with exit 0:
    the close request, Alt+F4 under a window manager, and the menu bar,
    whose FILE > EXIT may be chosen by this event or by keys after it."""
    kind = event[0]
    if kind in ("close", "menu"):
        return True
    if kind in ("click", "double", "hold") and event[2] >= MENU_BAR_TOP:
        return True
    return kind in ("key", "other_key") and event[1] == "F4" and "Alt_L" in event[2]
