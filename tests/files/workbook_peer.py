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
import sys

from spreadsheet_peer import edit_in_place, fail


def edit(workdir, book, assignments):
    edits = []
    for a in assignments:
        target, _, value = a.partition("=")
        sheet, _, cell = target.rpartition("!")
        if not sheet or not cell:
            fail("not SHEET!CELL=VALUE: " + a)
        edits.append((sheet, cell, value))
    edit_in_place(book, edits, os.path.abspath(workdir))


def main(argv):
    if len(argv) >= 4 and argv[1] == "edit":
        edit(argv[2], argv[3], argv[4:])
    elif len(argv) >= 4 and argv[1] == "app":
        edit(argv[2], argv[-1], argv[3:-1])
    else:
        fail(__doc__)


if __name__ == "__main__":
    main(sys.argv)
