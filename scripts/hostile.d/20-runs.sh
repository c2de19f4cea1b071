# Runs that must end and stop (sourced by scripts/hostile): designs whose
# costs or steps the selection could not walk through, projects of more
# layers than a construction holds, are refused at once; counts of
# combinations are exact or said to be more than 10^18; Ctrl+C ends `select`
# with 130 within half a second while it checks and while it writes a long
# listing; passing variants that do not fit in memory end it with a Russian
# message.

# runs_project FILE LINE=VALUE...: a copy of the sample highway with lines
# of its layer block replaced (line 34 is the layer count; each layer takes
# six lines from line 35: name, Hmin, Hmax, step, price, code).
runs_project() {
  local file="$1"
  shift
  awk -v edits="$*" '
    BEGIN { n = split(edits, e, " ")
            for (i = 1; i <= n; i++) { split(e[i], kv, "="); v[kv[1]] = kv[2] } }
    NR in v { printf "%s\r\n", v[NR]; next }
    { print }
  ' "$sample" >"$file"
}

# runs_huge FILE N: the sample highway with N layers: its slab at 22 cm, N - 2
# layers of sand at 30 cm and its subgrade; one combination.
runs_huge() {
  awk -v n="$2" '
    { row = $0; sub(/\r$/, "", row) }
    NR <= 33 { print; next }
    NR == 34 { printf "%d\r\n", n; next }
    NR >= 35 && NR <= 40 { slab[NR - 34] = row; next }
    NR >= 47 && NR <= 52 { sand[NR - 46] = row; next }
    NR >= 53 && NR <= 58 {
      soil[NR - 52] = row
      if (NR == 58) {
        printf "%s\r\n22\r\n22\r\n0\r\n%s\r\n%s\r\n", slab[1], slab[5], slab[6]
        for (i = 0; i < n - 2; i++) {
          printf "%s\r\n30\r\n30\r\n0\r\n%s\r\n%s\r\n", sand[1], sand[5], sand[6]
        }
        for (k = 1; k <= 6; k++) printf "%s\r\n", soil[k]
      }
      next
    }
    NR > 40 && NR < 53 { next }
    { print }
  ' "$sample" >"$1"
}

# runs_threads PID: how many threads the process has (0 once it is gone).
runs_threads() {
  local tasks=(/proc/"$1"/task/*)
  [ -e "${tasks[0]}" ] && echo "${#tasks[@]}" || echo 0
}

# runs_checking PID: whether the selection's two workers run.
runs_checking() { [ "$(runs_threads "$1")" -ge 3 ]; }

# runs_until SECONDS CONDITION...: waits, looking every 20 ms, until the
# condition holds; fails when the time runs out.
runs_until() {
  local deadline=$(($(date +%s%N) + $1 * 1000000000))
  shift
  until "$@"; do
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep 0.02
  done
}

# runs_interrupt PID: sends SIGINT and waits for the end (a hanging process
# is killed after 10 s); sets RC and MS, the milliseconds from the signal to
# the end.
runs_interrupt() {
  local pid="$1" start watchdog
  start="$(date +%s%N)"
  kill -INT "$pid"
  (
    for _ in $(seq 100); do sleep 0.1; done
    kill -KILL "$pid"
  ) 2>/dev/null &
  watchdog=$!
  wait "$pid"
  RC=$?
  MS=$((($(date +%s%N) - start) / 1000000))
  kill "$watchdog" 2>/dev/null
  wait "$watchdog" 2>/dev/null
}

# runs_verdict RC MS: what an interrupted run gave, as the checks compare it.
runs_verdict() {
  if [ "$2" -le 500 ]; then echo "exit $1 within 0.5 s"; else echo "exit $1 after $2 ms"; fi
}

# The walks the selection could not finish: each refused at once, naming
# the layer.
runs_cost="Стоимость конструкции слишком велика для подбора: уменьшите цену или толщину слоя"
runs_step="слишком мал для его толщины: толщины с таким шагом неразличимы. Увеличьте шаг перебора."
runs_slab="\"Бетон цементный дорожный класса Btb 4,0\""
runs_base="\"Щебеночно-песчаная смесь, обработанная цементом, М 60\""
while IFS='|' read -r name edits expected; do
  if wanted "$name"; then
    # shellcheck disable=SC2086
    runs_project "$work/walk.rrc" $edits
    cli select "$work/walk.rrc" --max-combinations 1000000
    check "$name" "1: $expected" "$RC: $ERR"
  fi
done <<EOF
run: price 1e12 refused before the walk|39=1e12|$runs_cost $runs_slab
run: fixed thickness 1e17 cm refused|42=1e17 43=1e17|$runs_cost $runs_base
run: price 1e308 refused|39=1e308|$runs_cost $runs_slab
run: step below one ulp of the thickness refused|38=0,000000000000001|Шаг перебора слоя $runs_slab $runs_step
run: one ulp at 1e17 cm refused|42=1e17 43=100000000000000100 44=1|Шаг перебора слоя $runs_base $runs_step
EOF

# Ctrl+C while the listing of 624 340 variants is written (the first lines
# have come), as text and as JSON.
for format in text json; do
  name="run: Ctrl+C during a long listing ($format)"
  wanted "$name" || continue
  runs_project "$work/long.rrc" 36=18 37=37 38=0,1 42=14 43=20 44=0,1 48=60 49=159 50=1
  rm -f "$work/listing"
  mkfifo "$work/listing"
  extra=()
  [ "$format" = json ] && extra=(--json)
  (
    ulimit -v $((2048 * 1024))
    exec "$cli" --decimal-separator , select "$work/long.rrc" --max-combinations 100000000 \
      "${extra[@]}" >"$work/listing" 2>"$work/listing.err"
  ) &
  pid=$!
  exec {listing}<"$work/listing"
  # The listing is written after the selection ends: its first line has come.
  if IFS= read -r -t 120 -u "$listing" _; then
    (cat <&"$listing" >/dev/null) &
    drain=$!
    runs_interrupt "$pid"
    wait "$drain"
    check "$name" "exit 130 within 0.5 s" "$(runs_verdict "$RC" "$MS")"
  else
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    check "$name" "a listing" "none within 120 s"
  fi
  exec {listing}<&-
done

# Projects of more layers than a construction holds (100): refused as they
# are read, at once and in bounded memory, by every command, with the count
# and the limit (a project of 5 000 layers took 12 s and 800 MB to report,
# one of 20 000 291 s and 12,6 GB to select, one of 200 000 did not hear
# Ctrl+C). 100 layers are read, and their report grows with them.
runs_nb=$'\xc2\xa0'
while IFS='|' read -r name layers said; do
  wanted "$name" || continue
  runs_huge "$work/many.rrc" "$layers"
  got=""
  for command in select report loads "check shear" "record -o $work/many.pdf"; do
    read -r -a words <<<"$command"
    run -t 5 -m 512 "$cli" --decimal-separator , "${words[0]}" "$work/many.rrc" "${words[@]:1}"
    [ "$RC:$ERR" = "1:Неверный формат файла данных: в строке 34 $said, а в конструкции может быть не больше 100 слоев" ] &&
      got="$got ${words[0]}"
  done
  check "$name" " select report loads check record" "$got"
done <<EOF
run: 101 layers refused as read by every command|101|задан 101 слой
run: 20 000 layers refused at once by every command|20000|задано 20${runs_nb}000 слоев
run: 200 000 layers refused at once by every command|200000|задано 200${runs_nb}000 слоев
EOF

name="run: 100 layers report in size that grows with them"
if wanted "$name"; then
  sizes=()
  for layers in 25 50 100; do
    runs_huge "$work/layers-$layers.rrc" "$layers"
    run -t 10 -m 512 "$cli" --decimal-separator , report "$work/layers-$layers.rrc" \
      -o "$work/layers-$layers.txt"
    sizes+=("$(stat -c %s "$work/layers-$layers.txt" 2>/dev/null || echo 0)")
  done
  # Twice the layers, at most 2,2 times the report (4 times, were it square).
  got="linear"
  if [ "${sizes[0]}" -eq 0 ] || [ $((sizes[1] * 10)) -gt $((sizes[0] * 22)) ] ||
    [ $((sizes[2] * 10)) -gt $((sizes[1] * 22)) ]; then
    got="sizes ${sizes[*]}"
  fi
  check "$name" "linear" "$got"
fi

# Ctrl+C while the two workers check a selection of 1 165 100 combinations.
name="run: Ctrl+C during the checks of a long selection"
if wanted "$name"; then
  runs_project "$work/long.rrc" 36=18 37=37 38=0,1 42=14 43=20 44=0,1 48=60 49=159 50=1
  (
    ulimit -v $((2048 * 1024))
    exec "$cli" --decimal-separator , select "$work/long.rrc" --jobs 2 \
      --max-combinations 100000000 >/dev/null 2>"$work/long.err"
  ) &
  pid=$!
  if runs_until 60 runs_checking "$pid" && [ -d "/proc/$pid" ]; then
    runs_interrupt "$pid"
    check "$name" "exit 130 within 0.5 s" "$(runs_verdict "$RC" "$MS")"
  else
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    check "$name" "the check phase" "not reached"
  fi
fi

# Counts of combinations beyond 64 bits: exact up to 10^18, said to be more
# beyond, never rounded (3,6·10^18 was 3599999999999999424) nor held at
# 9·10^18. Each layer from 1 cm by 1 cm.
runs_e18="1${runs_nb}000${runs_nb}000${runs_nb}000${runs_nb}000${runs_nb}000${runs_nb}000"
while IFS='|' read -r name edits expected; do
  wanted "$name" || continue
  # shellcheck disable=SC2086
  runs_project "$work/count.rrc" $edits
  cli select "$work/count.rrc"
  check "$name" "1: $expected" "$RC: ${ERR%% вариантов конструкции*}"
done <<EOF
run: 10^18 combinations counted exactly|36=1 37=1000000 38=1 42=1 43=1000000 44=1 48=1 49=1000000 50=1|При заданных параметрах возможны $runs_e18
run: 3,6·10^18 combinations said to be more than 10^18|36=1 37=3600000 38=1 42=1 43=1000000 44=1 48=1 49=1000000 50=1|При заданных параметрах возможно больше $runs_e18
run: 10^45 combinations said to be more than 10^18|36=1 37=1000000000000000 38=1 42=1 43=1000000000000000 44=1 48=1 49=1000000000000000 50=1|При заданных параметрах возможно больше $runs_e18
EOF

# Passing variants that do not fit under a 130 MB address space (the tool,
# which links Qt Gui for the calculation record, starts in about 90 MB and
# selects the sample in less than 20 MB more; its 624 340 variants need about
# 100 MB): the count found and the advice, never "std::bad_alloc". One worker:
# each thread's own heap would take a part of so small a space. The count is
# grouped by threes with no-break spaces and agrees with its noun.
name="run: variants that do not fit in memory are said in Russian"
if wanted "$name"; then
  runs_project "$work/long.rrc" 36=18 37=37 38=0,1 42=14 43=20 44=0,1 48=60 49=159 50=1
  run -t 120 -m 130 "$cli" --decimal-separator "," select "$work/long.rrc" \
    --max-combinations 100000000 --jobs 1
  said="$(sed -E 's/^(Найден [0-9  ]+ вариант, удовлетворяющий|Найдено [0-9  ]+ варианта?о?в?, удовлетворяющих) условиям; их список не помещается в памяти\. Уменьшите диапазон толщин либо увеличьте шаг перебора\.$/the count and the advice/' <<<"$ERR")"
  check "$name" "1: the count and the advice" "$RC: $said"
fi
