# Saves: what --output names (links, devices, FIFOs, nothing), saves killed
# half-way, a full file system. Sourced by scripts/hostile.

saves="$work/saves"
mkdir -p "$saves"

# The report the tool writes for a project, made once as a reference.
cli loads "$sample" -o "$saves/highway.txt"
cli loads "$local_sample" -o "$saves/local.txt"

if wanted "save: symlink"; then
  mkdir -p "$saves/links/archive"
  printf 'old\r\n' >"$saves/links/archive/report.txt"
  ln -s archive/report.txt "$saves/links/first"
  ln -s first "$saves/links/second"
  cli loads "$sample" -o "$saves/links/second"
  got="rc=$RC"
  [ -L "$saves/links/second" ] && [ -L "$saves/links/first" ] && got="$got links"
  cmp -s "$saves/links/archive/report.txt" "$saves/highway.txt" && got="$got target-written"
  check "save: symlink chain writes its target, links stay" "rc=0 links target-written" "$got"

  ln -s nowhere.txt "$saves/links/dangling"
  cli loads "$sample" -o "$saves/links/dangling"
  check "save: dangling symlink is refused" \
    "rc=1 Файл \"$saves/links/dangling\" - символическая ссылка на несуществующий файл \"$saves/links/nowhere.txt\"; файл не записан no-file" \
    "rc=$RC $ERR $([ -e "$saves/links/nowhere.txt" ] && echo file || echo no-file)"
fi

if wanted "save: --output /dev/null"; then
  if is_root; then
    cli loads "$sample" -o /dev/null
    check "save: --output /dev/null as root keeps the device" "rc=0 char-device" \
      "rc=$RC $([ -c /dev/null ] && echo char-device || echo replaced)"
  else
    skip "save: --output /dev/null as root keeps the device" "needs root"
  fi
fi

if wanted "save: --output /dev/full"; then
  cli loads "$sample" -o /dev/full
  check "save: --output /dev/full exits 1 with the message" \
    "rc=1 Недостаточно места на диске для записи файла \"/dev/full\" char-device" \
    "rc=$RC $ERR $([ -c /dev/full ] && echo char-device || echo replaced)"
fi

if wanted "save: -o ''"; then
  cli loads "$sample" -o ''
  check "save: -o '' is a usage error" "rc=2 Ошибка в командной строке: --output: не задано имя файла" \
    "rc=$RC $(head -n 1 <<<"$ERR")"
fi

if wanted "save: fifo"; then
  mkfifo "$saves/fifo"
  cli loads "$sample" -o "$saves/fifo"
  check "save: fifo without a reader is refused at once" \
    "rc=1 Из канала \"$saves/fifo\" никто не читает; файл не записан" "rc=$RC $ERR"
  # The reader holds the FIFO open before the tool starts: no race.
  exec {reader}<>"$saves/fifo"
  cli loads "$sample" -o "$saves/fifo"
  got="$(timeout 5 head -c "$(stat -c %s "$saves/highway.txt")" <&"$reader" | cmp -s - "$saves/highway.txt" && echo report)"
  exec {reader}<&-
  check "save: fifo with a reader gets the report" "rc=0 report fifo" \
    "rc=$RC $got $([ -p "$saves/fifo" ] && echo fifo || echo replaced)"
fi

if wanted "save: killed"; then
  # Saves killed with SIGKILL at random moments of their run: the target is
  # always the old report or the new one, whole, and no temporary is left.
  killed="$saves/killed"
  mkdir -p "$killed"
  start=$(date +%s%N)
  "$cli" --decimal-separator , report "$sample" -o "$killed/probe.txt" >/dev/null 2>&1
  span=$((($(date +%s%N) - start) / 1000))  # microseconds
  rm -f "$killed/probe.txt"
  "$cli" --decimal-separator , report "$sample" -o "$saves/report-new.txt" >/dev/null 2>&1
  whole=0
  for _ in $(seq 50); do
    cp "$saves/highway.txt" "$killed/report.txt"
    "$cli" --decimal-separator , report "$sample" -o "$killed/report.txt" >/dev/null 2>&1 &
    pid=$!
    moment=$(((RANDOM * 32768 + RANDOM) % (span + 1)))
    sleep "$(printf '%d.%06d' $((moment / 1000000)) $((moment % 1000000)))"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    if cmp -s "$killed/report.txt" "$saves/highway.txt" ||
      cmp -s "$killed/report.txt" "$saves/report-new.txt"; then
      whole=$((whole + 1))
    fi
  done
  left=$(find "$killed" -name '.*.tmp' | wc -l)
  check "save: 50 killed saves leave the old or the new file whole" "50 whole" "$whole whole"
  check "save: 50 killed saves leave no temporary" "0 left" "$left left"
fi

if wanted "save: full file system"; then
  if is_root; then
    small="$work/small"
    mkdir -p "$small"
    if mount -t tmpfs -o size=1m tmpfs "$small"; then
      cleanups+=("umount '$small'")
      printf 'old report\r\n' >"$small/report.txt"
      dd if=/dev/zero of="$small/fill" bs=4k 2>/dev/null
      cli loads "$sample" -o "$small/report.txt"
      check "save: report on a full file system fails and keeps the old" \
        "rc=1 Недостаточно места на диске для записи файла \"$small/report.txt\" kept" \
        "rc=$RC $ERR $(printf 'old report\r\n' | cmp -s - "$small/report.txt" && echo kept || echo changed)"
    else
      skip "save: report on a full file system fails and keeps the old" "tmpfs cannot be mounted"
    fi
  else
    skip "save: report on a full file system fails and keeps the old" "needs root"
  fi
fi
