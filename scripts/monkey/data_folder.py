"""The data folder a run plays in and what may change in it: dictionaries
registered the way a user registers them (kelmo-dict register), and the
check after each burst. Only Setting.dat may change, and only into a
3,560-byte record that loads; every other file under the run's folder of
data and dictionaries keeps its size, time and content. The one other
state Setting.dat may be in is empty: the program's first start creates it
so, and it stays empty until the user first changes a setting."""

import hashlib
import os
import shutil
import subprocess
import tempfile
import time

SETTINGS_SIZE = 3560

# name, file in the build's demo folder, register options
DEMO_SET = [
    ("Demo English-Japanese (PDIC 5)", "demo-pdic5.dic", []),
    ("Demo English-Japanese (KDIC)", "demo-kdic.pdb", ["--index-encoding", "japanese", "--term-encoding", "japanese"]),
    ("Demo Western (PDIC 4)", "demo-western-pdic4.dic", ["--index-encoding", "western", "--term-encoding", "western"]),
]
SCENARIOS = ("demo", "none", "gone")


class DataFolder:
    def __init__(self, run_folder, tool, demo_folder, edict):
        self.data = os.path.join(run_folder, "data")
        self.dictionaries = os.path.join(run_folder, "dictionaries")
        self.tool = tool
        self.demo_folder = demo_folder
        self.edict = edict
        self.settings = os.path.join(self.data, "Setting.dat")
        self._snapshot = {}

    def _register(self, name, path, options):
        subprocess.run([self.tool, "register", name, path, *options, "--data-dir", self.data],
                       check=True, stdout=subprocess.DEVNULL)

    def prepare(self, scenario):
        """demo: the demo set and EDICT; none: nothing registered and no
        Setting.dat; gone: the demo set and one more, current, whose file
        has been removed."""
        os.makedirs(self.data)
        os.makedirs(self.dictionaries)
        if scenario == "none":
            self.take_snapshot()
            return
        for name, file, options in DEMO_SET:
            copy = os.path.join(self.dictionaries, file)
            shutil.copyfile(os.path.join(self.demo_folder, file), copy)
            self._register(name, copy, options)
        if scenario == "demo":
            copy = os.path.join(self.dictionaries, "edict.dic")
            shutil.copyfile(self.edict, copy)
            self._register("EDICT", copy, [])
            subprocess.run([self.tool, "select", "3", "--data-dir", self.data], check=True,
                           stdout=subprocess.DEVNULL)
        else:
            gone = os.path.join(self.dictionaries, "gone.dic")
            shutil.copyfile(os.path.join(self.demo_folder, "demo-pdic5.dic"), gone)
            self._register("Gone", gone, [])
            subprocess.run([self.tool, "select", "3", "--data-dir", self.data], check=True,
                           stdout=subprocess.DEVNULL)
            os.remove(gone)
        self.take_snapshot()

    def _files(self):
        found = {}
        for top in (self.data, self.dictionaries):
            for folder, _, names in os.walk(top):
                for name in names:
                    path = os.path.join(folder, name)
                    if path == self.settings:
                        continue
                    status = os.lstat(path)
                    found[path] = (status.st_size, status.st_mtime_ns, status.st_mode)
        return found

    def take_snapshot(self):
        self._snapshot = self._files()
        self._had_settings = os.path.exists(self.settings)
        self._settings_saved = self._had_settings and os.path.getsize(self.settings) == SETTINGS_SIZE
        self._digests = {path: _digest(path) for path, (size, _, _) in self._snapshot.items() if size < 1 << 20}

    def problems(self):
        """What is wrong with the folder now, as a list of sentences."""
        found = []
        now = self._files()
        for path in sorted(set(now) | set(self._snapshot)):
            if path not in now:
                found.append(f"{path} was removed")
            elif path not in self._snapshot:
                found.append(f"{path} appeared")
            elif now[path] != self._snapshot[path] or (
                    path in self._digests and _digest(path) != self._digests[path]):
                found.append(f"{path} changed")
        if os.path.exists(self.settings):
            size = os.path.getsize(self.settings)
            if size == SETTINGS_SIZE:
                self._settings_saved = True
            if size != SETTINGS_SIZE and (size != 0 or self._settings_saved):
                found.append(f"Setting.dat is {size} bytes")
            elif size == 0:
                pass
            elif not self._settings_load():
                found.append("Setting.dat does not load")
        elif self._had_settings:
            found.append("Setting.dat was removed")
        return found

    def _settings_load(self):
        # The program holds Setting.dat without sharing while it reads or
        # saves, and through the box DICT > Delete asks its question in,
        # which can outlast any wait. A save replaces the file whole,
        # so a copy is always one record: the copy is what is loaded.
        with tempfile.TemporaryDirectory(prefix="monkey-settings-") as copy:
            try:
                shutil.copyfile(self.settings, os.path.join(copy, "Setting.dat"))
            except FileNotFoundError:
                return False
            result = subprocess.run([self.tool, "list", "--data-dir", copy], stdout=subprocess.DEVNULL,
                                    stderr=subprocess.PIPE, text=True)
            return result.returncode == 0


def _digest(path):
    with open(path, "rb") as file:
        return hashlib.sha1(file.read()).hexdigest()
