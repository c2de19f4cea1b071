"""Dumps a .docx as python-docx reads it, for the results-sheet tests.

    docx_dump.py FILE.docx

Prints the body in document order: each paragraph as "P: text", each table
as "T<n>: cell | cell | ..." lines, one per row, with the cells as the file
holds them (a merged cell once); the paragraphs of a cell are joined by "/".
"""
import sys

import docx
from docx.table import Table, _Cell
from docx.text.paragraph import Paragraph


def cell_text(tc, table):
    return "/".join(p.text for p in _Cell(tc, table).paragraphs)


def main(path):
    document = docx.Document(path)
    body = document.element.body
    tables = 0
    for child in body.iterchildren():
        tag = child.tag.rsplit("}", 1)[-1]
        if tag == "p":
            print("P: " + Paragraph(child, document).text)
        elif tag == "tbl":
            tables += 1
            table = Table(child, document)
            for row in table.rows:
                print("T%d: %s" % (tables, " | ".join(cell_text(tc, table) for tc in row._tr.tc_lst)))


if __name__ == "__main__":
    sys.stdout.reconfigure(encoding="utf-8")
    main(sys.argv[1])
