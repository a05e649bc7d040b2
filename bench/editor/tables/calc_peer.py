"""The sheets of SheetBench.cpp built in a headless spreadsheet program through its Python bridge; prints, for
each sheet in turn, the median time of calculateAll() over the runs (start-up and building excluded) and the
checksum of all values, one line per sheet.

  calc_peer.py RUNS ROWSxCOLUMNS/INPUTS...     e.g. calc_peer.py 20 100x100/1 1000x12/2

Run by formula-peer.sh with the system Python (the bridge module is installed for it), which holds it and the
program it starts to one core. The program's threaded calculation of formula groups (and OpenCL) is switched off
in the fresh profile it starts with, read back through its configuration before anything is measured, and the
threads that took processor time during the measured calculations are counted and reported on stderr."""
import os
import statistics
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.connection import NoConnectException

def name(row, column):
    letters = ""
    column += 1
    while column > 0:
        column, rest = divmod(column - 1, 26)
        letters = chr(ord("A") + rest) + letters
    return f"{letters}{row + 1}"


def sheet_cell(inputs, r, c):
    if c < inputs:
        return str((r * 7) % 50 + 1 if c == 0 else (r * 3) % 20 + 1)
    left = name(r, c - 1)
    number = name(r, 0)
    kind = (c - inputs + 1) % 3
    if kind == 1:
        return f"={left}*2+{number}+1"
    if kind == 2:
        return f"=MOD(SUM({name(max(r - 2, 0), c - 2)}:{left}),1000)"
    return f"=IF({left}>500,{left}-500,{left}+{number})"


# The settings that keep the program's calculation on one thread, written into the fresh profile and checked.
SINGLE_THREAD_SETTINGS = (
    ("/org.openoffice.Office.Calc/Formula/Calculation", "UseThreadedCalculationForFormulaGroups"),
    ("/org.openoffice.Office.Common/Misc", "UseOpenCL"),
)


def write_profile(profile):
    user = os.path.join(profile, "user")
    os.makedirs(user, exist_ok=True)
    items = "".join(
        f'<item oor:path="{path}"><prop oor:name="{name}" oor:op="fuse"><value>false</value></prop></item>\n'
        for path, name in SINGLE_THREAD_SETTINGS)
    with open(os.path.join(user, "registrymodifications.xcu"), "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                  '<oor:items xmlns:oor="http://openoffice.org/2001/registry" '
                  'xmlns:xs="http://www.w3.org/2001/XMLSchema" '
                  'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">\n' + items + "</oor:items>\n")


def check_single_threaded(context):
    provider = context.ServiceManager.createInstanceWithContext(
        "com.sun.star.configuration.ConfigurationProvider", context)
    for path, name in SINGLE_THREAD_SETTINGS:
        node = uno.createUnoStruct("com.sun.star.beans.PropertyValue")
        node.Name, node.Value = "nodepath", path
        access = provider.createInstanceWithArguments("com.sun.star.configuration.ConfigurationAccess", (node,))
        if access.getPropertyValue(name):
            raise SystemExit(f"the spreadsheet program still has {path}/{name} on")


def stat_fields(path):
    with open(path, encoding="ascii", errors="replace") as stat:
        return stat.read().rsplit(")", 1)[1].split()


def thread_times(pid):
    """Processor time (clock ticks) of each thread of a process and of the processes it started (the launcher
    starts the program itself as its child)."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                children.setdefault(int(stat_fields(f"/proc/{entry}/stat")[1]), []).append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
    times, pending = {}, [pid]
    while pending:
        process = pending.pop()
        pending.extend(children.get(process, []))
        try:
            tasks = os.listdir(f"/proc/{process}/task")
        except OSError:
            continue
        for tid in tasks:
            try:
                fields = stat_fields(f"/proc/{process}/task/{tid}/stat")
                times[tid] = int(fields[11]) + int(fields[12])  # utime + stime
            except (OSError, IndexError, ValueError):
                pass
    return times


def connect(pipe):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    for _ in range(300):
        try:
            return resolver.resolve(f"uno:pipe,name={pipe};urp;StarOffice.ComponentContext")
        except NoConnectException:
            time.sleep(0.1)
    raise SystemExit("the spreadsheet program did not answer")


def measure(desktop, hidden, runs, rows, columns, inputs, pid):
    document = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (hidden,))
    sheet = document.Sheets.getByIndex(0)
    area = sheet.getCellRangeByPosition(0, 0, columns - 1, rows - 1)
    # The bridge takes formulas with ";" between function arguments.
    area.setFormulaArray(
        tuple(tuple(sheet_cell(inputs, r, c).replace(",", ";") for c in range(columns)) for r in range(rows)))
    document.calculateAll()
    times = []
    before = thread_times(pid)
    for _ in range(runs):
        start = time.perf_counter()
        document.calculateAll()
        times.append((time.perf_counter() - start) * 1000.0)
    after = thread_times(pid)
    bridge = []
    for _ in range(runs):
        start = time.perf_counter()
        document.isModified()
        bridge.append((time.perf_counter() - start) * 1000.0)
    used = sorted((after[tid] - before.get(tid, 0) for tid in after), reverse=True)
    busy = [ticks for ticks in used if ticks > 0.05 * used[0]] if used and used[0] > 0 else []
    print(f"calc_peer: {rows}x{columns}: {len(busy)} thread(s) of the program computed "
          f"(clock ticks {' '.join(map(str, busy))}); "
          f"a call through the bridge alone takes {statistics.median(bridge):.3f} ms", file=sys.stderr)
    values = area.getDataArray()
    checksum = sum(sum(row) for row in values)
    document.close(True)
    return statistics.median(times), checksum


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 20
    shapes = []
    for shape in sys.argv[2:] or ["100x100/1"]:
        size, inputs = shape.split("/")
        rows, columns = size.split("x")
        shapes.append((int(rows), int(columns), int(inputs)))
    pipe = f"velmora_peer_{os.getpid()}"
    profile = tempfile.mkdtemp(prefix="velmora_peer_profile_")
    write_profile(profile)
    office = subprocess.Popen(
        ["soffice", "--headless", "--invisible", "--nologo", "--norestore", f"-env:UserInstallation=file://{profile}",
         f"--accept=pipe,name={pipe};urp;"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        context = connect(pipe)
        check_single_threaded(context)
        desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        hidden = uno.createUnoStruct("com.sun.star.beans.PropertyValue")
        hidden.Name, hidden.Value = "Hidden", True
        for rows, columns, inputs in shapes:
            median, checksum = measure(desktop, hidden, runs, rows, columns, inputs, office.pid)
            print(f"{median:.3f} {checksum:.0f}")
        try:
            desktop.terminate()
        except Exception:  # the bridge goes away with the program
            pass
    finally:
        try:
            office.wait(timeout=20)
        except subprocess.TimeoutExpired:
            office.kill()
        subprocess.run(["rm", "-rf", profile], check=False)


if __name__ == "__main__":
    main()
