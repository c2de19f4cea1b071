# The window's cases and the drawing reader (sourced by scripts/hostile): the
# real windows driven by their Qt tests on the offscreen platform, each
# bounded as any case here. Skipped when the build has no tests.

tests="$build/tests"

# qt_case NAME PROGRAM FUNCTION...: the test functions of a window's test
# program; PASS when all of them pass, each with all its rows of data.
qt_case() {
  local name="$1" program="$2"
  shift 2
  if ! wanted "$name"; then
    return
  fi
  if [ ! -x "$tests/$program" ]; then
    skip "$name" "no $tests/$program (a build with its tests)"
    return
  fi
  run -t 120 -m 4096 env QT_QPA_PLATFORM=offscreen "$tests/$program" "$@"
  # A function of several rows of data passes once every row has.
  check "$name" "rc=0 $# passed" \
    "rc=$RC $(grep '^PASS   : ' <<<"$OUT" | grep -v 'TestCase()' | sed 's/(.*//' | sort -u |
      wc -l) passed"
}

qt_case "window: a second window's save asks before replacing the file" \
  MainWindowFilesTest saveOverAnotherProgramsChangeAsks
qt_case "window: codifier not writable, neither catalogue file changes" \
  CatalogueWindowTest materialNotAddedWhenTheCodifierCannotBeWritten
qt_case "window: costs the walk cannot tell apart are refused" \
  SelectionWindowTest costsTooLargeForTheWalkAreRefused
qt_case "window: threads refused, the selection runs, shows progress, stops" \
  SelectionWindowTest refusedThreadsRunTheSelectionOnTheWindowsThread \
  refusedThreadsStillShowProgressAndStop

qt_case "window: calculation commands off the window's thread, focus back" \
  CommandRunTest calculationCommandsRunOffTheWindowsThread
qt_case "window: a long command shows the progress window and stops" \
  CommandRunTest longCommandShowsTheProgressWindowAndStops
qt_case "window: every kind of error is said in Russian, the window goes on" \
  CommandRunTest everyKindOfErrorIsSaidInRussian
qt_case "window: a layer past the limit is refused before its dialog" \
  CommandRunTest addRefusesALayerPastTheLimit
qt_case "window: a picture beyond the memory says so, not black" \
  CommandRunTest pictureBeyondTheMemorySaysSo

if wanted "drawing: DXF insert bomb"; then
  if [ -x "$tests/DxfTest" ]; then
    # Nine levels of ten inserts: over a billion lines, refused by counting
    # before anything is expanded, in a tenth of the memory a view would take.
    run -t 10 -m 512 "$tests/DxfTest" --gtest_filter=DxfReader.RefusesInsertsThatExpandBeyondTheLimit
    check "drawing: DXF insert bomb is refused at once in bounded memory" "rc=0 1 passed" \
      "rc=$RC $(grep -c '^\[       OK \]' <<<"$OUT") passed"
  else
    skip "drawing: DXF insert bomb is refused at once in bounded memory" "no $tests/DxfTest"
  fi
fi
