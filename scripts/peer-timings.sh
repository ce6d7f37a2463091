#!/usr/bin/env bash
# Times EVantor beside FeatherPad and Kate, both from Debian's packages, on
# one virtual X display, interleaved round by round so that all three see
# the same machine:
#   start-up   from the start of the process until its window shows and the
#              process has fallen idle (nothing of it running for 300 ms);
#   open FILE  the same, with a repository file of 11 KB, 1 MB and 30 MB
#              given on the command line.
# No peer can report its first paint from outside, so every program is
# timed the same way: to its window shown and the work after it done.
# EVantor's own program takes no file argument yet; its file is opened by
# the benchmark probe (build/bench/window_probe show FILE), which
# builds the same window and runs the same Open command before it shows.
# Pass --evantor-takes-file once `evantor FILE` opens FILE itself.
#
# Not part of CI: it installs Kate, which brings a large part of KDE.
# Usage: scripts/peer-timings.sh [--evantor-takes-file] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."

takesFile=0
if [ "${1:-}" = "--evantor-takes-file" ]; then
  takesFile=1
  shift
fi
rounds="${1:-5}"
build="${BUILD:-build}"

sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
missing=()
for tool in Xvfb:xvfb xauth:xauth xdotool:xdotool featherpad:featherpad kate:kate dbus-run-session:dbus; do
  command -v "${tool%%:*}" >/dev/null || missing+=("${tool##*:}")
done
if [ "${#missing[@]}" -gt 0 ]; then
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target evantor window_probe

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat > "$work/peers.py" <<'PYTHON'
import os, statistics, subprocess, sys, time

work, build, rounds, takes_file = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4] == "1"

# The benchmarks' generated repository (tests/support/GeneratedRepository.h).
def repository(entries):
    parts = []
    for i in range(entries):
        n = str(100000 + i)
        parts.append(f"[C:\\Projects\\Templates\\Unit{n}]\r\nType=FormTemplate\r\nName=Template {n}\r\n"
                     f"Page=Forms\r\nIcon=C:\\Projects\\Templates\\Unit{n}.ico\r\nDescription=Generated entry {n}\r\n"
                     "Author=Bench\r\nDefaultMainForm=0\r\nDefaultNewForm=0\r\nAncestor=\r\n\r\n")
    parts.append("[Repository Pages]\r\nForms=\r\nDialogs=\r\nProjects=\r\nData Modules=\r\n")
    return "".join(parts).encode("cp1252")

files = {}
for label, entries in (("11 KB", 48), ("1 MB", 4400), ("30 MB", 130000)):
    path = os.path.join(work, f"repository-{entries}.dro")
    with open(path, "wb") as f:
        f.write(repository(entries))
    files[label] = path

evantor = os.path.join(build, "src/app/evantor")
probe = os.path.join(build, "bench/window_probe")
home = os.path.join(work, "home")
os.makedirs(home, exist_ok=True)
env = dict(os.environ, QT_QPA_PLATFORM="xcb", HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
           XDG_DATA_HOME=os.path.join(home, ".local/share"), XDG_CACHE_HOME=os.path.join(home, ".cache"))

def command(program, file):
    if program == "EVantor":
        if file is None:
            return [evantor]
        return [evantor, file] if takes_file else [probe, "show", file]
    if program == "FeatherPad":
        return ["featherpad"] + ([file] if file else [])
    return ["kate", "-n"] + ([file] if file else [])

def cpu_and_state(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12]), fields[0]

def visible(pid):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                         capture_output=True, text=True).stdout
    return bool(out.strip())

def timed(cmd):
    start = time.monotonic()
    process = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while not visible(process.pid):
            if process.poll() is not None:
                raise RuntimeError(f"{cmd[0]} ended before it showed a window")
            if time.monotonic() - start > 300:
                raise RuntimeError(f"{cmd[0]} showed no window")
            time.sleep(0.01)
        ticks, _ = cpu_and_state(process.pid)
        busy = time.monotonic()
        while time.monotonic() - busy < 0.3:
            time.sleep(0.01)
            now, state = cpu_and_state(process.pid)
            if now != ticks or state == "R":
                ticks, busy = now, time.monotonic()
        return busy - start
    finally:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()

programs = ("EVantor", "FeatherPad", "Kate")
cases = [("start-up", None)] + [(f"open {label}", path) for label, path in files.items()]
times = {(case, program): [] for case, _ in cases for program in programs}
for program in programs:  # a first run of each fills caches and writes first-run settings
    timed(command(program, None))
for r in range(rounds):
    for case, path in cases:
        for program in programs:
            times[(case, program)].append(timed(command(program, path)))
    print(f"round {r + 1} of {rounds} done", file=sys.stderr)

with open("/proc/loadavg") as f:
    load = f.read().split()[:3]
print(f"{rounds} rounds, medians in ms; load average {' '.join(load)}; {os.cpu_count()} cores")
print(f"{'case':<14}{'EVantor':>10}{'FeatherPad':>12}{'Kate':>10}{'EV/FP':>8}{'EV/Kate':>9}")
for case, _ in cases:
    m = {p: statistics.median(times[(case, p)]) * 1e3 for p in programs}
    print(f"{case:<14}{m['EVantor']:>10.0f}{m['FeatherPad']:>12.0f}{m['Kate']:>10.0f}"
          f"{m['EVantor'] / m['FeatherPad']:>8.2f}{m['EVantor'] / m['Kate']:>9.2f}")
PYTHON
xvfb-run -a -s "-screen 0 1280x900x24" dbus-run-session -- \
  python3 "$work/peers.py" "$work" "$build" "$rounds" "$takesFile"
