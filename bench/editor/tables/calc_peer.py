"""The sheets of SheetBench.cpp built in a headless spreadsheet program through its Python bridge; prints, for
each sheet in turn, the median time of calculateAll() over the runs (start-up and building excluded) and the
checksum of all values, one line per sheet.

  calc_peer.py RUNS ROWSxCOLUMNS/INPUTS...     e.g. calc_peer.py 20 100x100/1 1000x12/2

Run by formula-peer.sh with the system Python (the bridge module is installed for it)."""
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


def connect(pipe):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    for _ in range(300):
        try:
            return resolver.resolve(f"uno:pipe,name={pipe};urp;StarOffice.ComponentContext")
        except NoConnectException:
            time.sleep(0.1)
    raise SystemExit("the spreadsheet program did not answer")


def measure(desktop, hidden, runs, rows, columns, inputs):
    document = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (hidden,))
    sheet = document.Sheets.getByIndex(0)
    area = sheet.getCellRangeByPosition(0, 0, columns - 1, rows - 1)
    # The bridge takes formulas with ";" between function arguments.
    area.setFormulaArray(
        tuple(tuple(sheet_cell(inputs, r, c).replace(",", ";") for c in range(columns)) for r in range(rows)))
    document.calculateAll()
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        document.calculateAll()
        times.append((time.perf_counter() - start) * 1000.0)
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
    office = subprocess.Popen(
        ["soffice", "--headless", "--invisible", "--nologo", "--norestore", f"-env:UserInstallation=file://{profile}",
         f"--accept=pipe,name={pipe};urp;"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        context = connect(pipe)
        desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        hidden = uno.createUnoStruct("com.sun.star.beans.PropertyValue")
        hidden.Name, hidden.Value = "Hidden", True
        for rows, columns, inputs in shapes:
            median, checksum = measure(desktop, hidden, runs, rows, columns, inputs)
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
