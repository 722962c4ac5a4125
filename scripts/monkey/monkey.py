#!/usr/bin/env python3
"""One monkey run: a fresh Xvfb (and openbox, with --wm openbox), the real
kelmo on a fresh data folder, the seed's events in bursts, and after every
burst the checks: the program is alive or ended with 0 after an event that
may end it (then it is started again), it answers within 2 s, the data
folder holds nothing but an allowed change, and under the sanitizers no
report was written. A failure prints the seed, the event index and the
command that replays it, grabs the screen and exits 1."""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from data_folder import SCENARIOS, DataFolder  # noqa: E402
from events import DEVICE_HEIGHT, DEVICE_WIDTH, make_events, may_end_program  # noqa: E402
from hand import Hand  # noqa: E402
from x_display import XDisplay  # noqa: E402

ANSWER_TIME = 2.0
LSAN_SUPPRESSIONS = "leak:libfontconfig\nleak:libdbus-1\n"


class Failure(Exception):
    pass


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="build folder (dev or asan)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--events", type=int, default=1000)
    parser.add_argument("--burst", type=int, default=20, help="events between checks")
    parser.add_argument("--wm", choices=("none", "openbox"), default="none")
    parser.add_argument("--dictionaries", choices=SCENARIOS, default="demo")
    parser.add_argument("--edict", required=True, help="EDICT built as a PDIC 5 file")
    parser.add_argument("--sanitized", action="store_true", help="the build is the sanitizer build")
    parser.add_argument("--work", required=True, help="folder for the run (made afresh)")
    parser.add_argument("--replay", type=int, metavar="EVENT", default=None,
                        help="play the seed's events up to EVENT, printing each and grabbing after each burst")
    parser.add_argument("--replay-command", default="", help="how the wrapper replays this run")
    options = parser.parse_args()
    options.build = os.path.abspath(options.build)
    options.edict = os.path.abspath(options.edict)
    options.work = os.path.abspath(options.work)
    return options


class Run:
    def __init__(self, options):
        self.options = options
        self.work = options.work
        # The seed's list is the same at every length, so a replay makes it
        # up to the failing event.
        self.events = make_events(options.seed, options.events if options.replay is None else options.replay + 1)
        self.processes = []
        self.program = None
        self.starts = 0
        self.program_log = os.path.join(self.work, "kelmo.log")
        self.sanitizer_folder = os.path.join(self.work, "sanitizer")
        self.slow = 3.0 if options.sanitized else 1.0

    # -- the desktop -----------------------------------------------------------

    def start_desktop(self):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        self.processes.append(xvfb)
        os.close(write_end)
        with os.fdopen(read_end) as reader:
            number = reader.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.display_name = ":" + number
        self.environment = self._environment()
        if self.options.wm == "openbox":
            self.processes.append(subprocess.Popen(["openbox", "--sm-disable"], env=self.environment,
                                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.display = XDisplay(self.display_name)
        if self.options.wm == "openbox":
            check = self.display.atom("_NET_SUPPORTING_WM_CHECK")
            deadline = time.monotonic() + 10
            while not self.display.has_property(self.display.root, check):
                if time.monotonic() > deadline:
                    raise Failure("openbox did not start")
                time.sleep(0.05)
        self.hand = Hand(self.display, self.environment, self.options.wm == "openbox")

    def _environment(self):
        home = os.path.join(self.work, "home")
        runtime = os.path.join(self.work, "runtime")
        for folder in (home, runtime, self.sanitizer_folder):
            os.makedirs(folder, exist_ok=True)
        os.chmod(runtime, 0o700)
        keep = {name: os.environ[name] for name in ("PATH", "LANG", "LC_ALL") if name in os.environ}
        environment = dict(keep, DISPLAY=self.display_name, HOME=home, XDG_RUNTIME_DIR=runtime,
                           XDG_CONFIG_HOME=os.path.join(home, ".config"),
                           XDG_CACHE_HOME=os.path.join(home, ".cache"),
                           XDG_DATA_HOME=os.path.join(home, ".local/share"),
                           QT_QPA_PLATFORM="xcb", DBUS_SESSION_BUS_ADDRESS="unix:path=" + runtime + "/no-bus")
        if self.options.sanitized:
            suppressions = os.path.join(self.work, "lsan.supp")
            with open(suppressions, "w") as file:
                file.write(LSAN_SUPPRESSIONS)
            log = os.path.join(self.sanitizer_folder, "report")
            environment["ASAN_OPTIONS"] = f"log_path={log}:detect_leaks=1"
            environment["UBSAN_OPTIONS"] = f"log_path={log}:print_stacktrace=1"
            environment["LSAN_OPTIONS"] = f"suppressions={suppressions}:print_suppressions=0"
        return environment

    # -- the program -----------------------------------------------------------

    def kelmo_command(self):
        return [os.path.join(self.options.build, "src/app/kelmo"), "--data-dir", self.data.data]

    def start_program(self):
        self.starts += 1
        log = open(self.program_log, "a")
        log.write(f"--- start {self.starts}\n")
        log.flush()
        # The file dialog opens in the working folder: the dictionaries'.
        self.program = subprocess.Popen(self.kelmo_command(), env=self.environment, cwd=self.data.dictionaries,
                                        stdout=log, stderr=log, stdin=subprocess.DEVNULL)
        log.close()
        deadline = time.monotonic() + 15 * self.slow
        while time.monotonic() < deadline:
            if self.program.poll() is not None:
                raise Failure(f"kelmo ended with {self.program.returncode} while starting")
            if self.device_window():
                return
            time.sleep(0.05)
        raise Failure("kelmo's window did not appear")

    def windows(self):
        return self.display.windows_of(self.program.pid)

    def device_window(self):
        """The device screen: the program's window of the screen's shape."""
        for window, area in reversed(self.windows()):
            if abs(area[2] * DEVICE_HEIGHT - area[3] * DEVICE_WIDTH) <= DEVICE_HEIGHT and area[2] >= DEVICE_WIDTH:
                return window, area
        return None

    def other_window(self, device):
        others = [found for found in self.windows() if found[0] != device[0]]
        return others[-1] if others else None

    # -- checks ----------------------------------------------------------------

    def check(self, index, may_end):
        """The checks after the burst that ended at event `index`."""
        self.display.sync()
        code = self.program.poll()
        if code is not None:
            self.check_sanitizer(index)
            if code != 0:
                raise Failure(f"kelmo ended with {_describe(code)}")
            if not may_end:
                raise Failure("kelmo ended with 0, but no event of the burst could end it")
            self.check_folder()
            self.start_program()
            return
        device = self.device_window()
        if device is None:
            # Iconified, or left on another desktop, through the window
            # manager's own menu or keys: the user brings it back.
            for window in self.display.hidden_windows_of(self.program.pid):
                self.display.bring_back(window)
            time.sleep(ANSWER_TIME * self.slow)
            device = self.device_window()
            if device is None and self.program.poll() is None:
                raise Failure("kelmo's device window is not shown")
            if device is None:
                return self.check(index, may_end)
        window, (left, top, width, _) = device
        scale = width / DEVICE_WIDTH
        if not self.display.answers(window, left + 60 * scale, top + 10 * scale, ANSWER_TIME * self.slow):
            if self.program.poll() is not None:
                return self.check(index, may_end)
            raise Failure(f"kelmo did not answer within {ANSWER_TIME * self.slow:.0f} s{self._stacks()}")
        self.check_folder()
        self.check_sanitizer(index)

    def check_second_start(self):
        """A second start finds the running one and ends with 0 at once."""
        try:
            result = subprocess.run(self.kelmo_command(), env=self.environment, cwd=self.data.dictionaries,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                    timeout=ANSWER_TIME * self.slow + 2)
        except subprocess.TimeoutExpired:
            raise Failure("a second start did not end") from None
        if result.returncode != 0 and self.program.poll() is None:
            raise Failure(f"a second start ended with {_describe(result.returncode)}")

    def check_folder(self):
        problems = self.data.problems()
        if problems:
            raise Failure("data folder: " + "; ".join(problems))

    def check_sanitizer(self, index):
        reports = sorted(os.listdir(self.sanitizer_folder))
        if reports:
            text = ""
            for name in reports:
                with open(os.path.join(self.sanitizer_folder, name), errors="replace") as file:
                    text += file.read()
            raise Failure("sanitizer report:\n" + text[:6000])

    def _stacks(self):
        """What a hung program is doing: its open files (a blocking read
        names its file there) and, where gdb is installed, its stacks."""
        folder = f"/proc/{self.program.pid}/fd"
        files = []
        for name in sorted(os.listdir(folder), key=int):
            try:
                files.append(f"{name} -> {os.readlink(os.path.join(folder, name))}")
            except OSError:
                pass
        text = "\nopen files: " + ", ".join(files)
        if shutil.which("gdb"):
            result = subprocess.run(["gdb", "-p", str(self.program.pid), "-batch", "-ex", "thread apply all bt 30"],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=60)
            text += "\n" + result.stdout[-6000:]
        return text

    # -- the run ---------------------------------------------------------------

    def play(self):
        options = self.options
        self.data = DataFolder(self.work, os.path.join(options.build, "tools/kelmo-dict/kelmo-dict"),
                               os.path.join(options.build, "demo"), options.edict)
        self.data.prepare(options.dictionaries)
        self.start_desktop()
        self.start_program()
        started = time.monotonic()
        ending_bursts = [False, False]
        index = -1
        try:
            for first in range(0, len(self.events), options.burst):
                burst = self.events[first:first + options.burst]
                ending_bursts = [ending_bursts[1], any(may_end_program(event) for event in burst)]
                for index in range(first, first + len(burst)):
                    event = self.events[index]
                    if options.replay is not None:
                        print(f"  {index}: {event}", flush=True)
                    device = self.device_window()
                    if device is None:
                        break
                    self.hand.play(event, device, self.other_window(device))
                self.check(index, any(ending_bursts))
                if (first // options.burst) % 10 == 9:
                    self.check_second_start()
                    self.check(index, any(ending_bursts))
                if options.replay is not None:
                    self.grab(f"replay-{index:06d}.png")
            elapsed = time.monotonic() - started
            self.finish(index)
        except Failure as failure:
            self.grab("failure.png")
            print(f"FAIL seed {options.seed} ({options.wm}, {options.dictionaries}"
                  f"{', sanitizers' if options.sanitized else ''}) at event {index}: {failure}")
            print(f"  last events: {self.events[max(0, index - 5):index + 1]}")
            print(f"  replay: {options.replay_command} --replay {options.seed}:{index}")
            print(f"  grab and logs: {self.work}")
            return 1
        played = len(self.events)
        print(f"ok seed {options.seed} ({options.wm}, {options.dictionaries}"
              f"{', sanitizers' if options.sanitized else ''}): {played} events in {elapsed:.1f} s "
              f"({played / elapsed:.0f}/s), {self.starts} start(s)")
        return 0

    def finish(self, index):
        """The desktop's close request ends the last start with 0. A window
        that a modal dialog blocks takes no close (as on any desktop), so
        Escape goes to what is in front first."""
        code = None
        for _ in range(6):
            device = self.device_window()
            if device is None:
                break
            other = self.other_window(device)
            self.hand.play(("other_key", "Escape", ()) if other else ("key", "Escape", ()), device, other)
            self.display.request_close(device[0], self.options.wm == "openbox")
            try:
                code = self.program.wait(timeout=2 * self.slow)
                break
            except subprocess.TimeoutExpired:
                continue
        if code is None:
            try:
                code = self.program.wait(timeout=5 * self.slow)
            except subprocess.TimeoutExpired:
                raise Failure("kelmo did not end on the close request") from None
        self.check_sanitizer(index)
        if code != 0:
            raise Failure(f"kelmo ended with {_describe(code)} on the close request")
        self.check_folder()

    def grab(self, name):
        try:
            self.display.grab_png(os.path.join(self.work, name))
        except Exception:  # a grab is a help, never the verdict
            pass

    def stop(self):
        self.hand.stop() if hasattr(self, "hand") else None
        if self.program and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


def _describe(code):
    if code < 0:
        return f"signal {signal.Signals(-code).name}"
    return f"exit {code}"


def main():
    options = parse_arguments()
    if os.path.exists(options.work):
        shutil.rmtree(options.work)
    os.makedirs(options.work)
    run = Run(options)
    try:
        status = run.play()
    except Failure as failure:
        print(f"FAIL seed {options.seed} ({options.wm}, {options.dictionaries}) before the first event: {failure}")
        status = 1
    finally:
        run.stop()
    if status == 0 and options.replay is None:
        shutil.rmtree(options.work, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
