"""Prints the fields and records of dBASE files as an independent reader sees them."""
import sys

from dbfread import DBF

for path in sys.argv[1:]:
    table = DBF(path, encoding="cp866", char_decode_errors="strict", load=True)
    if table.header.dbversion != 3:
        sys.exit(f"{path}: version byte {table.header.dbversion}")
    print(" ".join(table.field_names))
    for record in table:
        print("|".join(str(value) for value in record.values()))
