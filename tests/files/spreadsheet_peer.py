#!/usr/bin/python3
"""Real spreadsheet programs as peers of the workbook tests.

  spreadsheet_peer.py check-openpyxl BOOK EXPECTED.json
      Reads BOOK with openpyxl and compares sheet names, values and colours with EXPECTED.
  spreadsheet_peer.py convert BOOK OUTDIR WORKDIR
      LibreOffice headless converts BOOK to OUTDIR, keeping the macro-enabled workbook type.
  spreadsheet_peer.py edit BOOK SHEET CELL VALUE WORKDIR
      LibreOffice opens BOOK through UNO, sets CELL (e.g. "B3") of SHEET, saves in place, closes.

WORKDIR holds a private LibreOffice profile and TMPDIR, so runs never share state. Exit status 0
on success, 1 on a mismatch or failure, 2 when a peer program is missing.
"""

import json
import os
import shutil
import subprocess
import sys
import time

SOFFICE_TIMEOUT = 120  # seconds for one LibreOffice run


def fail(message, status=1):
    print(message, file=sys.stderr)
    sys.exit(status)


def find_soffice():
    path = shutil.which("soffice") or shutil.which("libreoffice")
    if not path:
        fail("LibreOffice (soffice) is not installed; scripts/install-deps.sh --test installs it", 2)
    return path


def lo_environment(workdir):
    tmp = os.path.join(workdir, "tmp")
    os.makedirs(tmp, exist_ok=True)
    env = dict(os.environ, TMPDIR=tmp, HOME=workdir)
    return env


def profile_url(workdir):
    return "file://" + os.path.abspath(os.path.join(workdir, "lo-profile"))


def remove_stale_lock(book):
    folder, name = os.path.split(os.path.abspath(book))
    lock = os.path.join(folder, ".~lock." + name + "#")
    if os.path.exists(lock):
        os.remove(lock)
    return lock


def check_openpyxl(book, expected_file):
    try:
        import openpyxl
    except ImportError:
        fail("openpyxl is not installed for " + sys.executable +
             "; scripts/install-deps.sh --test installs python3-openpyxl", 2)
    with open(expected_file, encoding="utf-8") as f:
        expected = json.load(f)
    wb = openpyxl.load_workbook(book)
    problems = []
    names = [ws.title for ws in wb.worksheets]
    if names != [s["name"] for s in expected["sheets"]]:
        problems.append("sheet names %r, expected %r" % (names, [s["name"] for s in expected["sheets"]]))
    for sheet in expected["sheets"]:
        if sheet["name"] not in wb.sheetnames:
            continue
        ws = wb[sheet["name"]]
        for cell in sheet["cells"]:
            c = ws[cell["ref"]]
            where = "%s!%s" % (sheet["name"], cell["ref"])
            if cell["kind"] == "number":
                if not isinstance(c.value, (int, float)) or abs(c.value - float(cell["value"])) > 1e-9 * max(1, abs(c.value)):
                    problems.append("%s: value %r, expected the number %s" % (where, c.value, cell["value"]))
            elif c.value != cell["value"]:
                problems.append("%s: value %r, expected %r" % (where, c.value, cell["value"]))
            fill = c.fill.fgColor.rgb if c.fill.patternType == "solid" else None
            if fill != cell["fill"]:
                problems.append("%s: fill %r, expected %r" % (where, fill, cell["fill"]))
            font = c.font.color.rgb if c.font.color is not None and c.font.color.type == "rgb" else None
            if font != cell["font"]:
                problems.append("%s: text colour %r, expected %r" % (where, font, cell["font"]))
    if problems:
        fail("openpyxl read the workbook differently:\n  " + "\n  ".join(problems))
    print("openpyxl: %d sheets match" % len(names))


def convert(book, outdir, workdir):
    soffice = find_soffice()
    os.makedirs(outdir, exist_ok=True)
    remove_stale_lock(book)
    cmd = [soffice, "-env:UserInstallation=" + profile_url(workdir), "--headless", "--norestore", "--nologo",
           "--convert-to", "xlsm:Calc MS Excel 2007 VBA XML", "--outdir", outdir, book]
    try:
        run = subprocess.run(cmd, env=lo_environment(workdir), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             timeout=SOFFICE_TIMEOUT, text=True)
    except subprocess.TimeoutExpired:
        fail("LibreOffice did not finish the conversion within %d s" % SOFFICE_TIMEOUT)
    out = os.path.join(outdir, os.path.basename(book))
    if run.returncode != 0 or not os.path.exists(out):
        fail("LibreOffice conversion failed (status %d):\n%s" % (run.returncode, run.stdout))
    print(out)


def edit_in_place(book, edits, workdir):
    """LibreOffice opens BOOK through UNO, sets each (sheet, cell, value) (a number when the value
    parses as one, else a text), saves in place in the workbook's own format and closes."""
    soffice = find_soffice()
    try:
        import uno
        from com.sun.star.beans import PropertyValue
        from com.sun.star.connection import NoConnectException
    except ImportError:
        fail("python3-uno is not installed for " + sys.executable + "; scripts/install-deps.sh --test installs it", 2)
    folder, name = os.path.split(os.path.abspath(book))
    lock = os.path.join(folder, ".~lock." + name + "#")
    pipe = "vantrosk_test_%d" % os.getpid()
    proc = subprocess.Popen([soffice, "-env:UserInstallation=" + profile_url(workdir), "--headless", "--norestore",
                             "--nologo", "--nodefault", "--accept=pipe,name=%s;urp;" % pipe],
                            env=lo_environment(workdir), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.time() + SOFFICE_TIMEOUT
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        ctx = None
        while ctx is None:
            try:
                ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            except NoConnectException:
                if time.time() > deadline or proc.poll() is not None:
                    fail("could not connect to LibreOffice")
                time.sleep(0.2)
        desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        hidden = PropertyValue()
        hidden.Name, hidden.Value = "Hidden", True
        doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(book)), "_blank", 0, (hidden,))
        if doc is None:
            fail("LibreOffice could not open " + book)
        for sheet, cell, value in edits:
            target = doc.Sheets.getByName(sheet).getCellRangeByName(cell)
            try:
                target.setValue(float(value))
            except ValueError:
                target.setString(value)
        doc.store()  # in place, in the document's own format
        doc.close(True)
        try:
            desktop.terminate()
        except Exception:  # the bridge goes away while terminating
            pass
        proc.wait(timeout=max(1, deadline - time.time()))
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    if os.path.exists(lock):
        fail("LibreOffice left its lock file " + lock + " behind")


def edit(book, sheet, cell, value, workdir):
    remove_stale_lock(book)
    edit_in_place(book, [(sheet, cell, value)], workdir)
    print("edited %s!%s" % (sheet, cell))


def main(argv):
    if len(argv) == 4 and argv[1] == "check-openpyxl":
        check_openpyxl(argv[2], argv[3])
    elif len(argv) == 5 and argv[1] == "convert":
        convert(argv[2], argv[3], argv[4])
    elif len(argv) == 7 and argv[1] == "edit":
        edit(argv[2], argv[3], argv[4], argv[5], argv[6])
    else:
        fail(__doc__, 1)


if __name__ == "__main__":
    main(sys.argv)
