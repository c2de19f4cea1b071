# Input: absurd numbers, control characters, folders, damaged catalogue
# files, endless and huge project files, the command line's whole numbers.
# Sourced by scripts/hostile.

inputs="$work/input"
mkdir -p "$inputs"

# shows_inf: "shows-inf" when the outputs of the last run print an infinity
# or a not-a-number, "clean" otherwise.
shows_inf() {
  if grep -Eqiw 'inf|infinity|nan' <<<"$OUT$ERR"; then echo shows-inf; else echo clean; fi
}

# with_line N TEXT: the sample highway with its line N (1-based) replaced by
# TEXT, its backslash escapes read (so "\0" is a NUL), on standard output.
with_line() {
  head -n "$(($1 - 1))" "$sample"
  printf '%b\r\n' "$2"
  tail -n "+$(($1 + 1))" "$sample"
}

# The subgrade of the sample is its fourth layer: its minimum and maximum
# thickness on lines 54 and 55; the sand above it has its maximum on line 49.
for thickness in 1e4000 "$(printf '9%.0s' $(seq 4000))"; do
  label="1e4000"
  [ "${#thickness}" -gt 100 ] && label="4000-digit"
  name="input: $label subgrade thickness is refused, nothing shows inf"
  wanted "$name" || continue
  project="$inputs/thick-$label.rrc"
  { head -n 53 "$sample"; printf '%s\r\n%s\r\n' "$thickness" "$thickness"; tail -n +56 "$sample"; } >"$project"
  got=""
  for command in "select" "select --json" "report" "check deflect" "loads"; do
    read -r -a words <<<"$command"
    cli "${words[0]}" "$project" "${words[@]:1}"
    got="$got ${command// /-}:$RC:$(shows_inf)"
    if [ "$command" = select ]; then
      # Named with its field and its layer, the layer's name cut off.
      [ "${ERR%% слоя 4 *}" = "Неверное числовое значение \"$thickness\" в поле \"Мин. толщина слоя, см\"" ] &&
        got="$got exact-message"
    fi
  done
  # The load collection reads no layer: it runs.
  check "$name" \
    "select:1:clean exact-message select---json:1:clean report:1:clean check-deflect:1:clean loads:0:clean" \
    "${got# }"
done

if wanted "input: NUL inside a number is quoted visibly"; then
  with_line 49 '28\0' >"$inputs/nul.rrc"
  cli select "$inputs/nul.rrc"
  check "input: NUL inside a number is quoted visibly" \
    "rc=1 Неверное числовое значение \"28\\x00\" в поле \"Макс. толщина слоя, см\"" "rc=$RC ${ERR%% слоя 3 *}"
fi

if wanted "input: leading blank stays in the quote"; then
  with_line 49 ' 22,5x' >"$inputs/blank.rrc"
  cli report "$inputs/blank.rrc"
  check "input: leading blank stays in the quote" \
    "rc=1 Неверное числовое значение \" 22,5x\" в поле \"Макс. толщина слоя, см\"" "rc=$RC ${ERR%% слоя 3 *}"
fi

if wanted "input: integer line without a number"; then
  # Line 63, shoulder strengthening, a flag: "l" where 1 was meant.
  with_line 63 'l' >"$inputs/letter.rrc"
  cli loads "$inputs/letter.rrc"
  check "input: integer line without a number names the file, the line and the text" \
    "rc=1 Invalid numeric input: файл \"$inputs/letter.rrc\", строка 63, записано \"l\"" \
    "rc=$RC $ERR"
fi

if wanted "input: folder as project"; then
  mkdir -p "$inputs/folder.rrc"
  cli loads "$inputs/folder.rrc"
  check "input: folder as project says it is a folder" \
    "rc=1 \"$inputs/folder.rrc\" является папкой, а не файлом проекта" "rc=$RC $ERR"
fi

if wanted "input: /dev/zero as project"; then
  run -t 10 -m 256 "$cli" --decimal-separator , loads /dev/zero
  check "input: /dev/zero as project is refused at once in bounded memory" \
    "rc=1 Файл \"/dev/zero\" слишком велик (больше 16 МБ)" "rc=$RC $ERR"
fi

if wanted "input: 58 MB of line ends"; then
  # Through a pipe: nothing lands on the disk. A layer count the line ends
  # would back took 3.2 GB before.
  run -t 10 -m 256 "$cli" --decimal-separator , select <(
    head -n 33 "$sample"
    printf '9000000\r\n'
    head -c 58M /dev/zero | tr '\0' '\n'
  )
  check "input: 58 MB of line ends are refused at once in bounded memory" \
    "rc=1 слишком велик (больше 16 МБ)" "rc=$RC ${ERR##*\" }"
fi

if wanted "input: 1 GiB object-name line"; then
  run -t 10 -m 256 "$cli" --decimal-separator , loads <(
    head -n 78 "$sample"
    head -c 1G /dev/zero | tr '\0' 'x'
    printf '\r\n'
    tail -n +80 "$sample"
  )
  check "input: 1 GiB object-name line is refused at once in bounded memory" \
    "rc=1 слишком велик (больше 16 МБ)" "rc=$RC ${ERR##*\" }"
  # A sparse file of the same size is refused by its size, unread.
  truncate -s 1G "$inputs/sparse.rrc"
  run -t 10 -m 256 "$cli" --decimal-separator , loads "$inputs/sparse.rrc"
  check "input: 1 GiB sparse project is refused by its size" \
    "rc=1 Файл \"$inputs/sparse.rrc\" слишком велик (больше 16 МБ)" "rc=$RC $ERR"
  rm -f "$inputs/sparse.rrc"
  # A line the format cannot hold, in a file small enough to be read.
  with_line 79 "$(head -c 70000 /dev/zero | tr '\0' 'x')" >"$inputs/long-line.rrc"
  cli loads "$inputs/long-line.rrc"
  check "input: 70 000-character object-name line names its line" \
    "rc=1 Неверный формат файла данных: строка 79 длиннее 65536 знаков" "rc=$RC $ERR"
fi

# The catalogue files of the cases below, written as another program might:
# the codifier with a name holding escape codes, the extra materials with a
# modulus no double holds.
python3 - "$inputs" <<'EOF'
import os, struct, sys

def dbf(path, fields, rows):
    """A dBASE III+ table: fields as (name, type, width, decimals), rows as
    lists of the field texts already encoded."""
    header_length = 32 + 32 * len(fields) + 1
    record_length = 1 + sum(f[2] for f in fields)
    out = bytearray(struct.pack("<B3BIHH20x", 3, 126, 12, 15, len(rows), header_length,
                                record_length))
    for name, kind, width, decimals in fields:
        out += struct.pack("<11sc4xBB14x", name.encode(), kind.encode(), width, decimals)
    out += b"\r"
    for row in rows:
        out += b" "
        for (name, kind, width, decimals), text in zip(fields, row):
            out += text.ljust(width) if kind == "C" else text.rjust(width)
    out += b"\x1a"
    with open(path, "wb") as f:
        f.write(out)

folder = sys.argv[1]
tree = [("LEVEL", "N", 12, 0), ("CODE", "N", 12, 0), ("NAME", "C", 64, 0),
        ("FLAGS", "N", 12, 0), ("TAG", "N", 12, 0)]
extra = [(name, "N", 12, decimals) for name, decimals in [
    ("CODE", 0), ("E1", 2), ("E2", 2), ("E3", 2), ("E2ST", 2), ("PHI", 3), ("PHIST", 3),
    ("CN", 3), ("CNST", 3), ("GAMMA", 3), ("M", 3), ("ALPHA", 3), ("R0", 3), ("H", 2),
    ("TYPE", 0), ("PAR1", 3), ("PAR2", 3), ("PAR3", 3)]]
name = "Щебень\x1b[31m красный\x07\x1b]0;взлом".encode("cp866")
for sub in ("escape", "huge"):
    os.makedirs(f"{folder}/{sub}", exist_ok=True)
dbf(f"{folder}/escape/MatTreeRigidConstruction.dbf", tree,
    [[b"1", b"10001", name, b"0", b"0"]])
dbf(f"{folder}/huge/ExtraMatRigidConstruction.dbf", extra,
    [[b"10001", b"1e400"] + [b"0"] * 16])
EOF

if wanted "input: 1e400 modulus of an extra material"; then
  cli --catalogue "$inputs/huge" materials
  check "input: 1e400 modulus of an extra material is refused naming the file" \
    "rc=1 Ошибка загрузки дополнительных материалов из файла \"$inputs/huge/ExtraMatRigidConstruction.dbf\": Неверное число \"1e400\" в поле E1 записи 1 файла $inputs/huge/ExtraMatRigidConstruction.dbf clean no-output" \
    "rc=$RC $(tr '\n' ' ' <<<"$ERR" | sed 's/ $//') $(shows_inf) $([ -z "$OUT" ] && echo no-output)"
fi

if wanted "input: ESC in a material name"; then
  cli --catalogue "$inputs/escape" materials
  got="rc=$RC"
  grep -q $'\x1b' <<<"$OUT" && got="$got raw-escape"
  grep -q $'\x07' <<<"$OUT" && got="$got raw-bell"
  grep -qF '10001  Щебень\x1B[31m красный\x07\x1B]0;взлом' <<<"$OUT" && got="$got shown"
  check "input: ESC in a material name is shown, not sent to the terminal" "rc=0 shown" "$got"
fi

if wanted "input: damaged user catalogue"; then
  mkdir -p "$inputs/xdg/durovia"
  printf 'damaged' >"$inputs/xdg/durovia/MatTreeRigidConstruction.dbf"
  run env XDG_DATA_HOME="$inputs/xdg" "$cli" --decimal-separator , materials
  check "input: damaged user catalogue names the file and the way back" \
    "rc=1 Ошибка загрузки кодификатора материалов из файла \"$inputs/xdg/durovia/MatTreeRigidConstruction.dbf\": | $inputs/xdg/durovia/MatTreeRigidConstruction.dbf не является файлом dBASE III+ | Это копия кодификатора в папке данных пользователя: если удалить ее, программа вернется к поставляемому кодификатору (изменения кодификатора при этом пропадут)" \
    "rc=$RC $(sed ':a;N;$!ba;s/\n/ | /g' <<<"$ERR")"
  rm "$inputs/xdg/durovia/MatTreeRigidConstruction.dbf"
  run env XDG_DATA_HOME="$inputs/xdg" "$cli" --decimal-separator , materials
  check "input: deleting the damaged user catalogue brings back the shipped one" \
    "rc=0 Кодификатор материалов ($build/bin/MatTreeRigidConstruction.dbf)" "rc=$RC $(head -n 1 <<<"$OUT")"
fi

if wanted "input: --max-combinations 1e9"; then
  cli select "$sample" --max-combinations 1e9
  check "input: --max-combinations 1e9 is a usage error in Russian" \
    "rc=2 Ошибка в командной строке: --max-combinations: значение \"1e9\" должно быть целым числом от 1 до 1000000000" \
    "rc=$RC $(head -n 1 <<<"$ERR")"
fi
