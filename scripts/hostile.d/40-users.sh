# Another user in the game (sourced by scripts/hostile): a read-only file, a
# link another user left in a shared folder, and a user out of processes, so
# that no thread is to be had. Switching users takes root.

users="$work/users"
mkdir -p "$users"

# The user nobody, for a command `run` runs: setpriv $as_nobody COMMAND...
as_nobody=(--reuid=65534 --regid=65534 --clear-groups)

if wanted "save: read-only"; then
  printf 'old report\r\n' >"$users/readonly.txt"
  chmod 444 "$users/readonly.txt"
  cli loads "$sample" -o "$users/readonly.txt"
  check "save: read-only report is refused and kept" \
    "rc=1 Файл \"$users/readonly.txt\" доступен только для чтения kept" \
    "rc=$RC $ERR $(printf 'old report\r\n' | cmp -s - "$users/readonly.txt" && echo kept || echo changed)"
fi

if wanted "save: another user's link"; then
  if is_root; then
    # A folder everyone may write, as /tmp, where nobody left a link to a
    # file of root's: following it would let nobody choose what root writes.
    chmod 755 "$work" "$users"
    mkdir -p "$users/shared"
    chmod 1777 "$users/shared"
    printf 'root file\r\n' >"$users/victim.txt"
    setpriv "${as_nobody[@]}" ln -s ../victim.txt "$users/shared/link"
    cli loads "$sample" -o "$users/shared/link"
    check "save: another user's link in a shared folder is refused" \
      "rc=1 Файл \"$users/shared/link\" - символическая ссылка другого пользователя в общей папке; файл не записан kept link" \
      "rc=$RC $ERR $(printf 'root file\r\n' | cmp -s - "$users/victim.txt" && echo kept || echo changed) $([ -L "$users/shared/link" ] && echo link || echo replaced)"
  else
    skip "save: another user's link in a shared folder is refused" "needs root"
  fi
fi

if wanted "run: threads refused"; then
  # One process for the user: every thread the tool asks for is refused, and
  # the selection runs on the one it has, listing what it lists with threads.
  cli select "$sample"
  listing="$OUT"
  if is_root; then
    chmod 755 "$work"
    run setpriv "${as_nobody[@]}" bash -c 'ulimit -u 1 && exec "$0" "$@"' "$cli" --decimal-separator , select "$sample"
  else
    run bash -c 'ulimit -u 1 && exec "$0" "$@"' "$cli" --decimal-separator , select "$sample"
  fi
  check "run: threads refused on the command line, the same listing" "rc=0 same listing" \
    "rc=$RC $([ -n "$OUT" ] && [ "$OUT" = "$listing" ] && echo same listing || echo "other listing: $(head -c 200 <<<"$ERR")")"
fi
