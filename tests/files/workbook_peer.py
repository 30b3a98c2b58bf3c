#!/usr/bin/python3
"""LibreOffice as the user of the data-input workbook.

  workbook_peer.py edit WORKDIR BOOK SHEET!CELL=VALUE...
      Opens BOOK in LibreOffice (headless, through UNO), sets each cell (a number when VALUE
      parses as one, else a text), saves in place in the workbook's own format and closes.
  workbook_peer.py app WORKDIR SHEET!CELL=VALUE... BOOK
      The same with the workbook last, so that the script can stand in for the spreadsheet
      application (VANTROSK_SPREADSHEET="workbook_peer.py app WORKDIR CELL=VALUE").

WORKDIR holds a private LibreOffice profile and TMPDIR, so runs never share state. Exit status 0
on success, 1 on a failure, 2 when LibreOffice or python3-uno is missing.
"""

import os
import shutil
import subprocess
import sys
import time

SOFFICE_TIMEOUT = 120  # seconds for one LibreOffice session


def fail(message, status=1):
    print("workbook_peer: " + message, file=sys.stderr)
    sys.exit(status)


def edit(workdir, book, assignments):
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if not soffice:
        fail("LibreOffice (soffice) is not installed; scripts/install-deps.sh --test installs it", 2)
    try:
        import uno
        from com.sun.star.beans import PropertyValue
        from com.sun.star.connection import NoConnectException
    except ImportError:
        fail("python3-uno is not installed for " + sys.executable + "; scripts/install-deps.sh --test installs it", 2)
    edits = []
    for a in assignments:
        target, _, value = a.partition("=")
        sheet, _, cell = target.rpartition("!")
        if not sheet or not cell or not _:
            fail("not SHEET!CELL=VALUE: " + a)
        edits.append((sheet, cell, value))

    workdir = os.path.abspath(workdir)
    tmp = os.path.join(workdir, "tmp")
    os.makedirs(tmp, exist_ok=True)
    env = dict(os.environ, TMPDIR=tmp, HOME=workdir)
    folder, name = os.path.split(os.path.abspath(book))
    lock = os.path.join(folder, ".~lock." + name + "#")
    pipe = "vantrosk_workbook_%d" % os.getpid()
    profile = "file://" + os.path.join(workdir, "lo-profile")
    proc = subprocess.Popen([soffice, "-env:UserInstallation=" + profile, "--headless", "--norestore", "--nologo",
                             "--nodefault", "--accept=pipe,name=%s;urp;" % pipe],
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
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


def main(argv):
    if len(argv) >= 4 and argv[1] == "edit":
        edit(argv[2], argv[3], argv[4:])
    elif len(argv) >= 4 and argv[1] == "app":
        edit(argv[2], argv[-1], argv[3:-1])
    else:
        fail(__doc__)


if __name__ == "__main__":
    main(sys.argv)
