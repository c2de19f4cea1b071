"""Reads DXF files with ezdxf and prints what an independent reader sees:
the audit's errors, the header's code page, the layers and the model space."""
import sys

import ezdxf

for path in sys.argv[1:]:
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    for error in auditor.errors:
        print("ERROR", error.code, error.message)
    print(doc.dxfversion, doc.header.get("$DWGCODEPAGE"))
    for layer in sorted(doc.layers, key=lambda layer: layer.dxf.name):
        if layer.dxf.name == "Defpoints":  # ezdxf adds it on loading
            continue
        print("LAYER", layer.dxf.name, layer.dxf.color, layer.dxf.linetype)
    for entity in doc.modelspace():
        line = [entity.dxftype(), entity.dxf.layer]
        if entity.dxftype() == "TEXT":
            line.append(entity.dxf.text)
        if entity.dxftype() == "INSERT":
            block = doc.blocks.get(entity.dxf.name)
            line.append(str(len(block)))
        print(" ".join(line))
