#!/usr/bin/env bash
# The window program against goldendict, side by side on one machine: both
# start with EDICT open (ours as PDIC 5 at the default block size 1024,
# goldendict's as StarDict from the same word list), started in turns under
# Xvfb. Reported per program: median time from exec to its main window
# shown (found visible by xdotool, the same way for both), and its resident
# memory once the window is up and idle; then the ratios. goldendict is the
# Debian package of that name (scripts/setup-debian.sh installs it).
#
# usage: bench/program_vs_goldendict.sh [ROUNDS] [WORK_FOLDER]   (default 15, build/release/bench-program)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v goldendict >/dev/null || { echo "goldendict is not installed (apt-get install goldendict)" >&2; exit 2; }
rounds=${1:-15}
# shellcheck source=bench/word_lists.sh
. bench/word_lists.sh build/release/bench-program "${2:-}"
cmake --build --preset release -j "$(nproc)" --target kelmo >/dev/null
kelmo=$PWD/build/release/src/app/kelmo
[ "$work/edict.pdic5" -nt "$work/edict.tsv" ] || "$tool" build --format pdic5 "$work/edict.tsv" "$work/edict.pdic5"
[ "$work/stardict/edict/edict.ifo" -nt "$work/edict.tsv" ] ||
    python3 bench/stardict_from_word_list.py "$work/edict.tsv" "$work/stardict/edict" edict
rm -rf "$work/kelmo-data" && mkdir -p "$work/kelmo-data"
"$tool" register EDICT "$work/edict.pdic5" --data-dir "$work/kelmo-data" >/dev/null
# goldendict keeps its settings and indexes under HOME: give it its own.
home=$work/goldendict-home
rm -rf "$home" && mkdir -p "$home/.goldendict"
cat >"$home/.goldendict/config" <<XML
<config>
 <paths><path recursive="1">$work/stardict</path></paths>
 <preferences><checkForNewReleases>0</checkForNewReleases><enableTrayIcon>0</enableTrayIcon>
  <startToTray>0</startToTray><scanPopupEnabled>0</scanPopupEnabled></preferences>
</config>
XML

xvfb-run -a -s "-screen 0 1280x1024x24" python3 - "$rounds" "$kelmo" "$work/kelmo-data" "$home" <<'PY'
import os, statistics, subprocess, sys, time
rounds, kelmo, data, home = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
programs = {
    "kelmo": {"argv": [kelmo, "--data-dir", data], "env": {"QT_QPA_PLATFORM": "xcb"}, "window": ["--name", "^Kelmo$"]},
    "goldendict": {"argv": ["goldendict"], "env": {"HOME": home}, "window": ["--class", "goldendict"]},
}

def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0

def start_once(program):
    env = dict(os.environ, **program["env"])
    begin = time.perf_counter()
    child = subprocess.Popen(program["argv"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shown = None
    while shown is None and time.perf_counter() - begin < 30:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(child.pid), *program["window"]],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        if found.stdout.strip():
            shown = (time.perf_counter() - begin) * 1000
    time.sleep(1.0)  # idle, its first frames painted
    memory = resident_kib(child.pid)
    child.terminate()
    try:
        child.wait(5)
    except subprocess.TimeoutExpired:
        child.kill()
        child.wait()
    return shown, memory

# One start each first: goldendict builds its index of the dictionary then.
for program in programs.values():
    start_once(program)
results = {name: [] for name in programs}
for round_number in range(rounds):
    names = list(programs) if round_number % 2 == 0 else list(reversed(programs))
    for name in names:
        results[name].append(start_once(programs[name]))
medians = {}
for name, runs in results.items():
    shown = [s for s, _ in runs if s is not None]
    memory = [m for _, m in runs]
    medians[name] = (statistics.median(shown) if shown else float("nan"), statistics.median(memory))
    print(f"{name:10s} window shown, median of {len(shown)}: {medians[name][0]:7.1f} ms"
          f"   resident memory, idle: {medians[name][1] / 1024:6.1f} MiB")
k, g = medians["kelmo"], medians["goldendict"]
print(f"kelmo/goldendict: start {k[0] / g[0]:.3f}x   memory {k[1] / g[1]:.3f}x")
PY
