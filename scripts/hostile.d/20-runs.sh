# Runs that must end and stop (sourced by scripts/hostile): designs whose
# costs or steps the selection could not walk through are refused at once;
# Ctrl+C ends `select` with 130 within half a second in every phase, from
# reading the ranges of a huge design to writing a long listing; passing
# variants that do not fit in memory end it with a Russian message.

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

# runs_checking PID: whether the selection's two workers run;
# runs_checked PID: whether they are gone again.
runs_checking() { [ "$(runs_threads "$1")" -ge 3 ]; }
runs_checked() { [ "$(runs_threads "$1")" -le 1 ]; }

# runs_catches_sigint PID: whether the process has its own SIGINT handler
# (the selection's, installed when it begins).
runs_catches_sigint() {
  local mask
  mask="$(sed -n 's/^SigCgt:[[:space:]]*//p' /proc/"$1"/status 2>/dev/null)"
  [ -n "$mask" ] && (((16#$mask >> 1) & 1))
}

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

# A design of 200 000 layers (a project file holds no more than 16 MB): one
# combination, shown only by the wait cursor, whose check alone would take
# hours. Ctrl+C while its ranges are read (the selection has taken Ctrl+C
# over), while the two workers check it, and, with the slab check alone, during
# the report at the maximum thicknesses that explains why it fails.
while IFS='|' read -r name options phase; do
  wanted "$name" || continue
  [ -f "$work/huge.rrc" ] || runs_huge "$work/huge.rrc" 200000
  (
    ulimit -v $((4096 * 1024))
    exec "$cli" --decimal-separator , select "$work/huge.rrc" --jobs 2 --options "$options" \
      >/dev/null 2>"$work/huge.err"
  ) &
  pid=$!
  reached=no
  case "$phase" in
    ranges) runs_until 60 runs_catches_sigint "$pid" && reached=yes ;;
    check) runs_until 60 runs_checking "$pid" && reached=yes ;;
    report)
      runs_until 60 runs_checking "$pid" && runs_until 120 runs_checked "$pid" && reached=yes
      ;;
  esac
  if [ "$reached" = yes ] && [ -d "/proc/$pid" ]; then
    runs_interrupt "$pid"
    check "$name" "exit 130 within 0.5 s" "$(runs_verdict "$RC" "$MS")"
  else
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    check "$name" "the $phase phase" "not reached"
  fi
done <<EOF
run: Ctrl+C in a huge design while its ranges are read|27|ranges
run: Ctrl+C in a huge design during its one check|27|check
run: Ctrl+C in a huge design during the report at the maximum thicknesses|1|report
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
